#include "platform/sdk/backend_object.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/json_integer.h"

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
    if (const auto* map = std::get_if<BackendMap>(&v)) {
        BackendMap copy;
        for (const auto& [k, e] : *map) copy.emplace(k, CloneValue(e));
        return copy;
    }
    return v;
}

std::map<std::string, BackendFactory>& Registry() {
    static std::map<std::string, BackendFactory> registry;
    return registry;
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
        nlohmann::json operator()(const BackendMap& m) const {
            nlohmann::json items = nlohmann::json::object();
            for (const auto& [k, e] : m) items[k] = EncodeValue(e);
            return {{"type", "map"}, {"value", std::move(items)}};
        }
        nlohmann::json operator()(const BackendObjectPtr& o) const {
            return o ? nlohmann::json{{"type", "object"}, {"value", o->Encode()}} : nlohmann::json{{"type", "null"}};
        }
    };
    return std::visit(Visitor{}, static_cast<const BackendValue::variant&>(v));
}

// Throws std::runtime_error (or a json error) on a malformed value.
template <typename T>
T Integer(const nlohmann::json& v) {
    if (auto i = Engine::JsonInteger::From<T>(v)) return *i;
    throw std::runtime_error("an integer value is out of range or not an integer");
}

// ms since 1970 (UTC), refused outside what the clock's ticks can hold.
BackendTime Millis(const nlohmann::json& v) {
    const std::int64_t ms = Integer<std::int64_t>(v);
    constexpr auto limit =
        std::chrono::duration_cast<std::chrono::milliseconds>(BackendTime::duration::max()).count();
    if (ms > limit || ms < -limit) throw std::runtime_error("a date-time is out of range");
    return BackendTime(std::chrono::duration_cast<BackendTime::duration>(std::chrono::milliseconds(ms)));
}

double Double(const nlohmann::json& v) {
    if (!v.is_number()) throw std::runtime_error("a floating-point value is not a number");
    return v.get<double>();
}

float Float(const nlohmann::json& v) {
    const double d = Double(v);
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) throw std::runtime_error("a float is out of range");
    return static_cast<float>(d);
}

// Nested lists, maps and objects deeper than this are refused (the reader recurses).
constexpr int kMaxDepth = 32;

BackendObjectPtr DecodeObject(const nlohmann::json& form, int depth);

BackendValue DecodeValue(const nlohmann::json& form, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("values are nested too deeply");
    const std::string& type = form.at("type").get_ref<const std::string&>();
    if (type == "null") return {};
    const nlohmann::json& v = form.at("value");
    if (type == "bool") return v.get<bool>();
    if (type == "int") return Integer<std::int32_t>(v);
    if (type == "long") return Integer<std::int64_t>(v);
    if (type == "float") return Float(v);
    if (type == "double") return Double(v);
    if (type == "string") return v.get<std::string>();
    if (type == "date") return Millis(v);
    if (type == "list") {
        BackendList list;
        for (const auto& e : v.get_ref<const nlohmann::json::array_t&>()) list.push_back(DecodeValue(e, depth + 1));
        return list;
    }
    if (type == "map") {
        BackendMap map;
        for (const auto& [k, e] : v.get_ref<const nlohmann::json::object_t&>()) map.emplace(k, DecodeValue(e, depth + 1));
        return map;
    }
    if (type == "object") return DecodeObject(v, depth + 1);
    throw std::runtime_error("unknown value type '" + type + "'");
}

BackendObjectPtr DecodeObject(const nlohmann::json& form, int depth) {
    BackendObjectPtr o = BackendObject::Make(form.at("className").get<std::string>());
    o->SetObjectId(form.value("objectId", std::string()));
    std::optional<BackendTime> created, updated;
    if (form.contains("createdAt")) created = Millis(form.at("createdAt"));
    if (form.contains("updatedAt")) updated = Millis(form.at("updatedAt"));
    o->SetTimes(created, updated);
    for (const auto& [k, v] : form.at("values").get_ref<const nlohmann::json::object_t&>())
        o->Set(k, DecodeValue(v, depth + 1));
    return o;
}

}  // namespace

void BackendObject::RegisterClass(const std::string& className, BackendFactory factory) {
    Registry()[className] = std::move(factory);
}

void BackendObject::ClearRegisteredClasses() { Registry().clear(); }

BackendObjectPtr BackendObject::Make(const std::string& className) {
    auto it = Registry().find(className);
    BackendObjectPtr o = it != Registry().end() && it->second ? it->second() : nullptr;
    return o ? o : std::make_shared<BackendObject>(className);
}

BackendObjectPtr BackendObject::Decode(const nlohmann::json& form, std::string* error) {
    try {
        return DecodeObject(form, 0);
    } catch (const std::exception& e) {
        if (error) *error = std::string("malformed backend object: ") + e.what();
        return nullptr;
    }
}

BackendObjectPtr BackendObject::Parse(std::string_view text, std::string* error, std::string_view expectedClass) {
    nlohmann::json form = nlohmann::json::parse(text, nullptr, false);
    if (form.is_discarded() || !form.is_object()) {
        if (error) *error = "the backend object text does not parse";
        return nullptr;
    }
    BackendObjectPtr o = Decode(form, error);
    if (o && !expectedClass.empty() && o->ClassName() != expectedClass) {
        if (error) *error = "the backend object is of class '" + o->ClassName() + "', not '" + std::string(expectedClass) + "'";
        return nullptr;
    }
    return o;
}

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
