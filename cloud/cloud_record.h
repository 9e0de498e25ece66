// The conventions of the typed cloud records: a record is a backend object of
// its server class; typed reads give the stored value only when it has exactly
// the property's type, else the default.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/backend_client.h"
#include "platform/sdk/backend_object.h"

namespace OrvelGame {

template <typename Self>
class CloudRecord : public Sdk::BackendObject {
public:
    using BackendObject::BackendObject;

    static std::shared_ptr<Self> Create() { return std::make_shared<Self>(); }
    // A query on the record's server class.
    static Sdk::BackendQuery GetQuery() { return Sdk::BackendQuery(Self::CClassName); }
    std::shared_ptr<Self> CloneRecord() const { return std::static_pointer_cast<Self>(Clone()); }

protected:
    Sdk::BackendObjectPtr MakeEmpty() const override { return std::make_shared<Self>(); }

    std::string Text(std::string_view key) const { return Read<std::string>(key, std::string()); }
    template <typename Record>
    std::shared_ptr<Record> Nested(std::string_view key) const {
        const Sdk::BackendValue* v = Get(key);
        const auto* object = v ? std::get_if<Sdk::BackendObjectPtr>(v) : nullptr;
        return object ? std::dynamic_pointer_cast<Record>(*object) : nullptr;
    }
};

// An element of an untyped list as a 32-bit integer: 32- and 64-bit integers
// within range; anything else is none.
std::optional<std::int32_t> CloudListInt(const Sdk::BackendValue& v);
// The error logged for an element of the list under key that CloudListInt refuses.
void LogNotCloudListInt(const Sdk::BackendObject& record, std::string_view key);
// each(v) for every element of the list under key that CloudListInt takes, in
// order, the others logged; nothing for a missing list.
template <typename Each>
void ForEachCloudListInt(const Sdk::BackendObject& record, std::string_view key, Each&& each) {
    if (const Sdk::BackendList* list = record.ReadList(key)) {
        for (const Sdk::BackendValue& e : *list) {
            if (std::optional<std::int32_t> v = CloudListInt(e)) each(*v);
            else LogNotCloudListInt(record, key);
        }
    }
}
// Every element of the list under key that CloudListInt takes, in order; a
// missing list is empty.
std::vector<std::int32_t> CloudIntList(const Sdk::BackendObject& record, std::string_view key);
Sdk::BackendList ToCloudList(const std::vector<std::int32_t>& values);

}  // namespace OrvelGame
