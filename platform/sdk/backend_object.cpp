/*
 * Copies backend objects deeply and turns them into JSON and back. Values travel with a type tag,
 * so an int and a long stay distinct after a round trip. Encoding has two routes meant to give the
 * same text: Encode builds a json tree, while WriteObject and its helpers append straight to a
 * string, so a change to one belongs in the other. Decoding runs from Parse through Decode to
 * DecodeObject and DecodeValue, which throw on malformed input; Decode turns that into nullptr and
 * a message. New objects come from a process-wide registry, so a class must be registered before
 * its objects are decoded.
 */
#include "platform/sdk/backend_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/json_integer.h"
#include "platform/engine/json_text.h"

namespace Sdk {

namespace {

// Copying the variant alone would leave both values sharing their nested objects, since those are
// held by shared pointer. Lists and maps are rebuilt entry by entry for the same reason. A null
// object pointer stays a null object pointer.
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

void CopyValue(BackendValue& to, const BackendValue& from);

// to becomes a copy of from, keeping the entries (and so the storage) of the
// keys both hold; copyEntry copies one value over another.
template <typename Map, typename CopyEntry>
void CopyMap(Map& to, const Map& from, CopyEntry copyEntry) {
    // Walks both sorted maps side by side, once each. With to holding a, c and from holding b, c:
    // a is erased, b is inserted before c, and c is copied over in place.
    auto t = to.begin();
    for (const auto& [key, value] : from) {
        while (t != to.end() && to.key_comp()(t->first, key)) t = to.erase(t);
        if (t != to.end() && t->first == key) {
            copyEntry(t->second, value);
            ++t;
        } else {
            // The hint is the new key's successor, so no search is needed, and t still stands at
            // that larger key for the next round. The entry starts as a default value that
            // copyEntry then fills.
            copyEntry(to.emplace_hint(t, key, typename Map::mapped_type{})->second, value);
        }
    }
    // What is left has keys beyond the last one in from. An empty from therefore clears the map.
    to.erase(t, to.end());
}

void CopyList(BackendList& to, const BackendList& from) {
    // Cutting the surplus first keeps from[i] in range below. From 5 items to 3, two are dropped
    // and three copied over; from 1 to 3, one is copied over and two are cloned.
    if (to.size() > from.size()) to.erase(to.begin() + static_cast<std::ptrdiff_t>(from.size()), to.end());
    for (std::size_t i = 0; i < to.size(); ++i) CopyValue(to[i], from[i]);
    for (std::size_t i = to.size(); i < from.size(); ++i) to.push_back(CloneValue(from[i]));
}

// to becomes what CloneValue(from) gives, in place where both hold the same type.
void CopyValue(BackendValue& to, const BackendValue& from) {
    // Different types have no storage worth keeping, and the std::get calls below would throw on a
    // mismatch.
    if (to.index() != from.index()) {
        to = CloneValue(from);
        return;
    }
    if (const auto* text = std::get_if<std::string>(&from)) {
        std::get<std::string>(to) = *text;
    } else if (const auto* list = std::get_if<BackendList>(&from)) {
        CopyList(std::get<BackendList>(to), *list);
    } else if (const auto* map = std::get_if<BackendMap>(&from)) {
        CopyMap(std::get<BackendMap>(to), *map, CopyValue);
    } else if (const auto* object = std::get_if<BackendObjectPtr>(&from)) {
        BackendObjectPtr& target = std::get<BackendObjectPtr>(to);
        // An equal index says only that both hold an object pointer: target may still be null
        // while the source is not.
        if (*object == nullptr) target = nullptr;
        else (*object)->CloneInto(target);
    } else {
        // Only values without nested parts remain here, so plain assignment is already a full
        // copy.
        to = from;
    }
}

std::map<std::string, BackendFactory>& Registry() {
    // Built at first use, so classes can be registered even from static initialisers that run
    // before this file's own.
    static std::map<std::string, BackendFactory> registry;
    return registry;
}

std::int64_t Millis(BackendTime t) {
    // The cast cuts toward zero, so any part of a time finer than a millisecond is lost in the
    // encoded form.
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
            // A null object is written as a plain null, so decoding gives back the null value and
            // not an empty object pointer.
            return o ? nlohmann::json{{"type", "object"}, {"value", o->Encode()}} : nlohmann::json{{"type", "null"}};
        }
    };
    return std::visit(Visitor{}, static_cast<const BackendValue::variant&>(v));
}

namespace Text = Engine::JsonText;

// The text of EncodeValue(v).dump() appended to out; false where a text (a key or
// a value) is not valid UTF-8.
bool WriteValue(std::string& out, const BackendValue& v);

// Entries follow the map's own order. On false, out keeps the text written so far, and the caller
// has to discard it.
bool WriteMap(std::string& out, const BackendMap& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        if (!Text::AppendKey(out, key) || !WriteValue(out, value)) return false;
    }
    out += '}';
    return true;
}

// The text of o.Encode().dump(); the keys in the order the json object sorts them.
bool WriteObject(std::string& out, const BackendObject& o) {
    out += R"({"className":)";
    if (!Text::AppendString(out, o.ClassName())) return false;
    // A time that is not set leaves its key out altogether, as in Encode; it is not written as
    // null.
    if (o.CreatedAt()) {
        out += R"(,"createdAt":)";
        Text::AppendInteger(out, Millis(*o.CreatedAt()));
    }
    out += R"(,"objectId":)";
    if (!Text::AppendString(out, o.ObjectId())) return false;
    if (o.UpdatedAt()) {
        out += R"(,"updatedAt":)";
        Text::AppendInteger(out, Millis(*o.UpdatedAt()));
    }
    out += R"(,"values":)";
    if (!WriteMap(out, o.Values())) return false;
    out += '}';
    return true;
}

// The visitor behind WriteValue.
struct ValueWriter {
    std::string& out;
    // {"type":"<type>","value":<what write appends>}
    template <typename Write>
    bool Typed(std::string_view type, Write write) const {
        // The type is appended without escaping, so it must stay a plain word such as those passed
        // below.
        out += R"({"type":")";
        out += type;
        out += R"(","value":)";
        if (!write()) return false;
        out += '}';
        return true;
    }
    bool operator()(std::monostate) const {
        out += R"({"type":"null"})";
        return true;
    }
    // The comma expression yields true after the append. Bools, numbers and dates thus count as
    // written; only texts, and the values that contain them, can report failure.
    bool operator()(bool b) const { return Typed("bool", [&] { return Text::AppendBool(out, b), true; }); }
    bool operator()(std::int32_t i) const {
        return Typed("int", [&] { return Text::AppendInteger(out, i), true; });
    }
    bool operator()(std::int64_t i) const {
        return Typed("long", [&] { return Text::AppendInteger(out, i), true; });
    }
    // The tree holds a float as the double it widens to.
    bool operator()(float f) const { return Typed("float", [&] { return Text::AppendDouble(out, f), true; }); }
    bool operator()(double d) const { return Typed("double", [&] { return Text::AppendDouble(out, d), true; }); }
    bool operator()(const std::string& s) const {
        return Typed("string", [&] { return Text::AppendString(out, s); });
    }
    bool operator()(BackendTime t) const {
        return Typed("date", [&] { return Text::AppendInteger(out, Millis(t)), true; });
    }
    bool operator()(const BackendList& l) const {
        return Typed("list", [&] {
            out += '[';
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i > 0) out += ',';
                if (!WriteValue(out, l[i])) return false;
            }
            out += ']';
            return true;
        });
    }
    bool operator()(const BackendMap& m) const { return Typed("map", [&] { return WriteMap(out, m); }); }
    bool operator()(const BackendObjectPtr& o) const {
        if (o == nullptr) return (*this)(std::monostate{});
        return Typed("object", [&] { return WriteObject(out, *o); });
    }
};

bool WriteValue(std::string& out, const BackendValue& v) {
    return std::visit(ValueWriter{out}, static_cast<const BackendValue::variant&>(v));
}

// Throws std::runtime_error (or a json error) on a malformed value.
template <typename T>
T Integer(const nlohmann::json& v) {
    if (auto i = Engine::JsonInteger::From<T>(v)) return *i;
    throw std::runtime_error("an integer value is out of range or not an integer");
}

// The largest whole number of milliseconds that converts to the clock's ticks without overflow. If
// the ticks were 64-bit nanoseconds, it would be 9223372036854.
constexpr std::int64_t kBackendTimeLimitMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(BackendTime::duration::max()).count();

// ms since 1970 (UTC), refused outside what the clock's ticks can hold.
BackendTime Millis(const nlohmann::json& v) {
    const std::int64_t ms = Integer<std::int64_t>(v);
    // Checked before the conversion because BackendTimeFromMilliseconds would quietly clamp the
    // value, turning a malformed date into a plausible one.
    if (ms > kBackendTimeLimitMs || ms < -kBackendTimeLimitMs) throw std::runtime_error("a date-time is out of range");
    return BackendTimeFromMilliseconds(ms);
}

double Double(const nlohmann::json& v) {
    // Whole numbers pass too: a 3 in the JSON reads as 3.0.
    if (!v.is_number()) throw std::runtime_error("a floating-point value is not a number");
    return v.get<double>();
}

float Float(const nlohmann::json& v) {
    const double d = Double(v);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with values such as 1e39 that a float cannot hold.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) throw std::runtime_error("a float is out of range");
    return static_cast<float>(d);
}

// Nested lists, maps and objects deeper than this are refused (the reader recurses).
constexpr int kMaxDepth = 32;

BackendObjectPtr DecodeObject(const nlohmann::json& form, int depth);

BackendValue DecodeValue(const nlohmann::json& form, int depth) {
    // The root object's values are at depth 1. Items of a list or map lie one deeper, the values
    // of a nested object two deeper, as DecodeObject adds a step of its own. A list at depth 32 is
    // accepted only if it is empty.
    if (depth > kMaxDepth) throw std::runtime_error("values are nested too deeply");
    const std::string& type = form.at("type").get_ref<const std::string&>();
    // Returns before "value" is looked up, because a null form has no such key and at() would
    // throw.
    if (type == "null") return {};
    const nlohmann::json& v = form.at("value");
    if (type == "bool") return v.get<bool>();
    // The tag sets the range: 3000000000 is refused as an int but accepted as a long.
    if (type == "int") return Integer<std::int32_t>(v);
    if (type == "long") return Integer<std::int64_t>(v);
    if (type == "float") return Float(v);
    if (type == "double") return Double(v);
    if (type == "string") return v.get<std::string>();
    if (type == "date") return Millis(v);
    if (type == "list") {
        BackendList list;
        // get_ref throws unless the value really is an array. Looping over the json value directly
        // would take a bare number for a list of one item.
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
    // Make picks the registered type for the class. The class name and the values are required and
    // throw when absent; the object id and both times may be left out.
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

BackendTime BackendTimeFromMilliseconds(std::int64_t ms) {
    // Out-of-range input is held at the nearest limit, since converting it to ticks would
    // overflow. Decoding refuses such input before it gets here.
    const std::int64_t held = std::clamp(ms, -kBackendTimeLimitMs, kBackendTimeLimitMs);
    return BackendTime(std::chrono::duration_cast<BackendTime::duration>(std::chrono::milliseconds(held)));
}

void BackendObject::RegisterClass(const std::string& className, BackendFactory factory) {
    // Registering a name again replaces its earlier factory.
    Registry()[className] = std::move(factory);
}

void BackendObject::ClearRegisteredClasses() { Registry().clear(); }

BackendObjectPtr BackendObject::Make(const std::string& className) {
    auto it = Registry().find(className);
    // An unknown class, an empty factory and a factory that returns null all end in a plain
    // BackendObject carrying the requested name, so an unregistered class still decodes.
    BackendObjectPtr o = it != Registry().end() && it->second ? it->second() : nullptr;
    return o ? o : std::make_shared<BackendObject>(className);
}

BackendObjectPtr BackendObject::Decode(const nlohmann::json& form, std::string* error) {
    // The json library's exceptions derive from std::exception, so a missing key, a wrong type and
    // the errors thrown above all end here. On success error is left untouched.
    try {
        return DecodeObject(form, 0);
    } catch (const std::exception& e) {
        if (error) *error = std::string("malformed backend object: ") + e.what();
        return nullptr;
    }
}

BackendObjectPtr BackendObject::Parse(std::string_view text, std::string* error, std::string_view expectedClass) {
    // The last argument turns exceptions off, so bad text gives a discarded value. Valid JSON that
    // is not an object, such as [1], is refused by the same test.
    nlohmann::json form = nlohmann::json::parse(text, nullptr, false);
    if (form.is_discarded() || !form.is_object()) {
        if (error) *error = "the backend object text does not parse";
        return nullptr;
    }
    BackendObjectPtr o = Decode(form, error);
    // An empty expectedClass accepts any class. The comparison uses the name the finished object
    // reports, which for a registered class is up to its factory.
    if (o && !expectedClass.empty() && o->ClassName() != expectedClass) {
        if (error) *error = "the backend object is of class '" + o->ClassName() + "', not '" + std::string(expectedClass) + "'";
        return nullptr;
    }
    return o;
}

// nullptr means the key is absent; a key stored with a null value gives a pointer to that value.
// The pointer is borrowed and dies with the entry.
const BackendValue* BackendObject::Get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void BackendObject::Remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

// A missing key and a value of another type both give nullptr, so callers cannot tell them apart
// here.
const BackendList* BackendObject::ReadList(std::string_view key) const {
    const BackendValue* v = Get(key);
    return v ? std::get_if<BackendList>(v) : nullptr;
}

// The result points at the stored list itself, so edits change this object directly. An absent key
// is not created.
BackendList* BackendObject::MutableList(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<BackendList>(&it->second);
}

BackendObjectPtr BackendObject::Clone() const {
    // The class name is whatever MakeEmpty gives the new object. Nested values are cloned, so
    // later edits to either object do not reach the other.
    BackendObjectPtr copy = MakeEmpty();
    copy->objectId_ = objectId_;
    copy->createdAt_ = createdAt_;
    copy->updatedAt_ = updatedAt_;
    copy->access_ = access_;
    for (const auto& [key, value] : values_) copy->values_[key] = CloneValue(value);
    return copy;
}

void BackendObject::CopyStoredState(const BackendObject& from) {
    if (this == &from) return;
    // Unlike Clone, this also takes over the class name. The maps are merged in place, which keeps
    // the entries for keys that both objects hold.
    className_ = from.className_;
    objectId_ = from.objectId_;
    createdAt_ = from.createdAt_;
    updatedAt_ = from.updatedAt_;
    CopyMap(access_, from.access_, [](Access& to, const Access& a) { to = a; });
    CopyMap(values_, from.values_, CopyValue);
}

void BackendObject::EncodeTextInto(std::string& out) const {
    // Clearing a string ordinarily keeps its buffer, so a caller that passes the same one
    // repeatedly saves allocations.
    out.clear();
    if (WriteObject(out, *this)) return;
    // Text that is not valid UTF-8: the tree's dump() fails on it as it always has.
    out.clear();
    out = EncodeText();
}

// The access entries are not part of the encoded form, here or in WriteObject, so a decoded object
// does not get them back.
nlohmann::json BackendObject::Encode() const {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) values[key] = EncodeValue(value);
    nlohmann::json out = {{"className", className_}, {"objectId", objectId_}, {"values", std::move(values)}};
    if (createdAt_) out["createdAt"] = Millis(*createdAt_);
    if (updatedAt_) out["updatedAt"] = Millis(*updatedAt_);
    return out;
}

}  // namespace Sdk
