// The backend service's objects: a server class name and a map from keys to
// typed values (null, bool, 32- and 64-bit integers, float, double, text,
// date-time, list, nested object), with the object id, the service's created
// and updated times and an access list. Typed records derive from it.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sdk {

class BackendObject;
struct BackendValue;
using BackendTime = std::chrono::system_clock::time_point;
using BackendList = std::vector<BackendValue>;
using BackendObjectPtr = std::shared_ptr<BackendObject>;

struct BackendValue : std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                   BackendTime, BackendList, BackendObjectPtr> {
    using variant::variant;
    bool IsNull() const { return index() == 0; }
};

class BackendObject {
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

    // The text form: class, id, times and every value with its type.
    nlohmann::json Encode() const;

protected:
    // An empty object of the same record class (typed records override it).
    virtual BackendObjectPtr MakeEmpty() const { return std::make_shared<BackendObject>(className_); }

private:
    std::string className_;
    std::string objectId_;
    std::optional<BackendTime> createdAt_, updatedAt_;
    std::map<std::string, BackendValue, std::less<>> values_;
    std::map<std::string, Access> access_;
};

}  // namespace Sdk
