// The backend service's objects: a server class name and a map from keys to
// typed values (null, bool, 32- and 64-bit integers, float, double, text,
// date-time, list, nested object), with the object id, the service's created
// and updated times and an access list. Typed records derive from it.
#pragma once
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sdk {

class BackendObject;
struct BackendValue;
using BackendTime = std::chrono::system_clock::time_point;
// ms since 1970 (UTC) as a backend time, held within what the clock's ticks can hold.
BackendTime BackendTimeFromMilliseconds(std::int64_t ms);
using BackendList = std::vector<BackendValue>;
using BackendMap = std::map<std::string, BackendValue, std::less<>>;
using BackendObjectPtr = std::shared_ptr<BackendObject>;
using BackendFactory = std::function<BackendObjectPtr()>;

struct BackendValue : std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                   BackendTime, BackendList, BackendMap, BackendObjectPtr> {
    using variant::variant;
    bool IsNull() const { return index() == 0; }
};

class BackendObject : public std::enable_shared_from_this<BackendObject> {
public:
    explicit BackendObject(std::string className) : className_(std::move(className)) {}
    virtual ~BackendObject() = default;

    const std::string& ClassName() const { return className_; }
    const std::string& ObjectId() const { return objectId_; }
    void SetObjectId(std::string id) { objectId_ = std::move(id); }
    // The service's times; none for an object the service never saved.
    std::optional<BackendTime> CreatedAt() const { return createdAt_; }
    std::optional<BackendTime> UpdatedAt() const { return updatedAt_; }
    void SetTimes(std::optional<BackendTime> created, std::optional<BackendTime> updated) {
        createdAt_ = created;
        updatedAt_ = updated;
    }

    // nullptr when the key is absent.
    const BackendValue* Get(std::string_view key) const;
    void Set(std::string_view key, BackendValue value) { values_[std::string(key)] = std::move(value); }
    void Remove(std::string_view key);
    const std::map<std::string, BackendValue, std::less<>>& Values() const { return values_; }

    // The value when it holds exactly T, else fallback (absent or of another type).
    template <typename T>
    T Read(std::string_view key, T fallback) const {
        const BackendValue* v = Get(key);
        if (v == nullptr) return fallback;
        if (const T* t = std::get_if<T>(v)) return *t;
        return fallback;
    }
    // The list under key, or nullptr when absent or not a list.
    const BackendList* ReadList(std::string_view key) const;
    BackendList* MutableList(std::string_view key);

    struct Access {
        bool read = false, write = false;
    };
    void SetAccess(const std::string& userId, bool read, bool write) { access_[userId] = Access{read, write}; }
    const std::map<std::string, Access>& AccessList() const { return access_; }

    // A deep copy: nested objects are copied too, keeping their record classes.
    BackendObjectPtr Clone() const;
    // Makes to what Clone() would give, reusing to's storage (its strings, lists,
    // maps and nested objects) where to is an object of this record class that
    // nobody else holds; otherwise to gets a fresh Clone(). Only the stored state
    // is copied: a record class's own members of a reused to keep their values,
    // so callers reuse only copies that nobody changes.
    template <typename T>
    void CloneInto(std::shared_ptr<T>& to) const {
        static_assert(std::is_base_of_v<BackendObject, T> && !std::is_const_v<T>);
        if (to && to.use_count() == 1 && typeid(*to) == typeid(*this)) {
            to->CopyStoredState(*this);
        } else {
            to = std::static_pointer_cast<T>(Clone());
        }
    }

    // The text form: class, id, times and every value with its type.
    nlohmann::json Encode() const;
    std::string EncodeText() const { return Encode().dump(); }
    // The bytes of EncodeText() written into out (replacing what it held) without
    // building the json tree, so a kept out allocates nothing once it is large
    // enough. Throws what EncodeText() throws (a json type_error for text that is
    // not valid UTF-8).
    void EncodeTextInto(std::string& out) const;
    // Reads a text form back; objects of a registered class come back as their
    // record class. None (with the reason in error) for text that does not
    // parse, a malformed value, or a class other than expectedClass when given.
    static BackendObjectPtr Parse(std::string_view text, std::string* error = nullptr,
                                  std::string_view expectedClass = {});
    static BackendObjectPtr Decode(const nlohmann::json& form, std::string* error = nullptr);

    // Record classes by server class name, for decoding (process-wide; the
    // cloud component registers them once).
    static void RegisterClass(const std::string& className, BackendFactory factory);
    static void ClearRegisteredClasses();
    static BackendObjectPtr Make(const std::string& className);

protected:
    // An empty object of the same record class (typed records override it).
    virtual BackendObjectPtr MakeEmpty() const { return std::make_shared<BackendObject>(className_); }

private:
    // Copies from's class, id, times, access list and values over this object's.
    void CopyStoredState(const BackendObject& from);

    std::string className_;
    std::string objectId_;
    std::optional<BackendTime> createdAt_, updatedAt_;
    std::map<std::string, BackendValue, std::less<>> values_;
    std::map<std::string, Access> access_;
};

}  // namespace Sdk
