// The kit's JSON helper for the framework: objects to and from JSON text
// through nlohmann::json's to_json / from_json of the class.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json.hpp>

namespace OrvelKit {

class JsonTextHelper {
public:
    template <typename T>
    static std::string ToJson(const T& value) {
        return nlohmann::json(value).dump();
    }
    // Nothing when the text is not JSON or not a T.
    template <typename T>
    static std::optional<T> ToObject(std::string_view json) {
        const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
        if (doc.is_discarded()) return std::nullopt;
        try {
            return doc.get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
    // Reading by a run-time type is not supported.
    [[noreturn]] static void ToObject(const std::type_info& objectType, std::string_view json) {
        (void)objectType;
        (void)json;
        throw std::logic_error("ToObject(Type objectType, string json)");
    }
};

}  // namespace OrvelKit
