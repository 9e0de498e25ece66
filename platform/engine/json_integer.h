// Integers read from JSON that comes from outside (files, HTTP replies, peers).
// Only a JSON integer within the target type's range is taken: a float, a bool,
// a text or a number out of range is refused, where nlohmann's get<int> would
// cast an out-of-range float (undefined behaviour) and take 1.9 or true.
//
//   int version = 0;
//   if (!Engine::JsonInteger::Read(doc, "InternalResourceVersion", version, "Version list")) return std::nullopt;
#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace Engine::JsonInteger {

enum class Accept {
    Number,        // a JSON integer only
    NumberOrText,  // also a decimal text such as "42" or "-7" (no sign '+', no blanks)
};

namespace Detail {
// The whole text as a decimal integer of type W.
template <typename W>
std::optional<W> ParseDecimal(std::string_view text) {
    W value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
void LogRefused(std::string_view document, std::string_view key, const nlohmann::json& value, std::string_view range);
}  // namespace Detail

// The value as a T, or nothing when it is not an integer within T's range.
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::optional<T> From(const nlohmann::json& value, Accept accept = Accept::Number) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return std::in_range<T>(u) ? std::optional<T>(static_cast<T>(u)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto s = value.get<std::int64_t>();
        return std::in_range<T>(s) ? std::optional<T>(static_cast<T>(s)) : std::nullopt;
    }
    if (accept == Accept::NumberOrText && value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (!text.empty() && text.front() == '-') {
            if (auto s = Detail::ParseDecimal<std::int64_t>(text); s && std::in_range<T>(*s)) return static_cast<T>(*s);
        } else if (auto u = Detail::ParseDecimal<std::uint64_t>(text); u && std::in_range<T>(*u)) {
            return static_cast<T>(*u);
        }
    }
    return std::nullopt;
}

// Reads object[key] into out. An absent key (or an object that is not one)
// leaves out as it is and answers true; a present key that From refuses is
// logged as an error naming the document and answers false, out unchanged.
template <std::integral T>
    requires(!std::same_as<T, bool>)
bool Read(const nlohmann::json& object, std::string_view key, T& out, std::string_view document,
          Accept accept = Accept::Number) {
    if (!object.is_object()) return true;
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (auto v = From<T>(*it, accept)) {
        out = *v;
        return true;
    }
    const std::string range = std::to_string(std::numeric_limits<T>::min()) + " to " + std::to_string(std::numeric_limits<T>::max());
    Detail::LogRefused(document, key, *it, range);
    return false;
}

}  // namespace Engine::JsonInteger
