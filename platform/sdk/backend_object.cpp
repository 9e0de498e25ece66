#include "platform/sdk/backend_object.h"

namespace Sdk {

namespace {

BackendValue CloneValue(const BackendValue& v) {
    if (const auto* object = std::get_if<BackendObjectPtr>(&v)) return *object ? (*object)->Clone() : BackendObjectPtr{};
    if (const auto* list = std::get_if<BackendList>(&v)) {
        BackendList copy;
        copy.reserve(list->size());
        for (const BackendValue& e : *list) copy.push_back(CloneValue(e));
        return copy;
    }
    return v;
}

std::int64_t Millis(BackendTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

nlohmann::json EncodeValue(const BackendValue& v) {
    struct Visitor {
        nlohmann::json operator()(std::monostate) const { return {{"type", "null"}}; }
        nlohmann::json operator()(bool b) const { return {{"type", "bool"}, {"value", b}}; }
        nlohmann::json operator()(std::int32_t i) const { return {{"type", "int"}, {"value", i}}; }
        nlohmann::json operator()(std::int64_t i) const { return {{"type", "long"}, {"value", i}}; }
        nlohmann::json operator()(float f) const { return {{"type", "float"}, {"value", f}}; }
        nlohmann::json operator()(double d) const { return {{"type", "double"}, {"value", d}}; }
        nlohmann::json operator()(const std::string& s) const { return {{"type", "string"}, {"value", s}}; }
        nlohmann::json operator()(BackendTime t) const { return {{"type", "date"}, {"value", Millis(t)}}; }
        nlohmann::json operator()(const BackendList& l) const {
            nlohmann::json items = nlohmann::json::array();
            for (const BackendValue& e : l) items.push_back(EncodeValue(e));
            return {{"type", "list"}, {"value", std::move(items)}};
        }
        nlohmann::json operator()(const BackendObjectPtr& o) const {
            return o ? nlohmann::json{{"type", "object"}, {"value", o->Encode()}} : nlohmann::json{{"type", "null"}};
        }
    };
    return std::visit(Visitor{}, static_cast<const BackendValue::variant&>(v));
}

}  // namespace

const BackendValue* BackendObject::Get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void BackendObject::Remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

const BackendList* BackendObject::ReadList(std::string_view key) const {
    const BackendValue* v = Get(key);
    return v ? std::get_if<BackendList>(v) : nullptr;
}

BackendList* BackendObject::MutableList(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<BackendList>(&it->second);
}

BackendObjectPtr BackendObject::Clone() const {
    BackendObjectPtr copy = MakeEmpty();
    copy->objectId_ = objectId_;
    copy->createdAt_ = createdAt_;
    copy->updatedAt_ = updatedAt_;
    copy->access_ = access_;
    for (const auto& [key, value] : values_) copy->values_[key] = CloneValue(value);
    return copy;
}

nlohmann::json BackendObject::Encode() const {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) values[key] = EncodeValue(value);
    nlohmann::json out = {{"className", className_}, {"objectId", objectId_}, {"values", std::move(values)}};
    if (createdAt_) out["createdAt"] = Millis(*createdAt_);
    if (updatedAt_) out["updatedAt"] = Millis(*updatedAt_);
    return out;
}

}  // namespace Sdk
