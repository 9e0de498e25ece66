// Object pools: named pools of reusable objects (form instances, entity
// instances) of one class each. Every object is spawned by one user at a time.
//
// An object is registered (usually spawned at once), spawned by name when a
// free one exists, and unspawned when its user is done. At each auto-release
// pass (every AutoReleaseInterval seconds) unspawned objects unused for longer
// than ExpireTime are released, then more of them, lowest priority and least
// recently used first, until the pool holds no more than Capacity. Locked
// objects and objects whose CustomCanReleaseFlag is false are kept. Times are
// seconds of the unscaled frame clock.
#pragma once
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/any_ref.h"

namespace Framework {

// The base of a pooled object: its name, its target (the thing it pools) and
// the steps the pool calls.
class ObjectBase {
public:
    virtual ~ObjectBase() = default;

    const std::string& Name() const { return name_; }
    const AnyRef& Target() const { return target_; }
    bool Locked() const { return locked_; }
    int Priority() const { return priority_; }
    double LastUseTime() const { return lastUseTime_; }  // seconds, unscaled
    // False keeps the object from release whatever its age.
    virtual bool CustomCanReleaseFlag() const { return true; }

protected:
    ObjectBase() = default;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // Call from the derived constructor (or before Register).
    void Initialize(std::string name, AnyRef target, bool locked = false, int priority = 0) {
        name_ = std::move(name);
        target_ = std::move(target);
        locked_ = locked;
        priority_ = priority;
    }

    virtual void OnSpawn() {}
    virtual void OnUnspawn() {}
    // The pool drops the object: free what the target holds. isShutdown is true
    // when the whole pool (or the app) is going away.
    virtual void Release(bool isShutdown) = 0;

private:
    template <typename T>
    friend class ObjectPool;

    std::string name_;
    AnyRef target_;
    bool locked_ = false;
    int priority_ = 0;
    double lastUseTime_ = 0.0;  // seconds, unscaled
    bool spawned_ = false;
};

// What the component needs of a pool of any object class.
class ObjectPoolBase {
public:
    virtual ~ObjectPoolBase() = default;
    const std::string& Name() const { return name_; }
    virtual const std::type_info& ObjectType() const = 0;
    virtual std::size_t Count() const = 0;
    virtual std::size_t CanReleaseCount() const = 0;
    bool AllowMultiSpawn() const { return false; }

    float AutoReleaseInterval() const { return autoReleaseInterval_; }  // seconds, unscaled
    void SetAutoReleaseInterval(float seconds) { autoReleaseInterval_ = seconds; }
    int Capacity() const { return capacity_; }
    void SetCapacity(int capacity) { capacity_ = std::max(capacity, 0); }
    float ExpireTime() const { return expireTime_; }  // seconds, unscaled
    void SetExpireTime(float seconds) { expireTime_ = std::max(seconds, 0.0f); }
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    // Expired objects, then down to the capacity.
    virtual void Release() = 0;
    // Every unspawned object that may be released, whatever its age.
    virtual void ReleaseAllUnused() = 0;
    // Releases every object, spawned or not, with isShutdown.
    virtual void Shutdown() = 0;

    void Update(float realElapseSeconds) {  // seconds, unscaled
        autoReleaseTime_ += realElapseSeconds;
        if (autoReleaseTime_ < autoReleaseInterval_) return;
        autoReleaseTime_ = 0.0f;
        Release();
    }

protected:
    ObjectPoolBase(std::string name, float autoReleaseInterval, int capacity, float expireTime, int priority)
        : name_(std::move(name)),
          autoReleaseInterval_(autoReleaseInterval),
          capacity_(std::max(capacity, 0)),
          expireTime_(std::max(expireTime, 0.0f)),
          priority_(priority) {}

private:
    std::string name_;
    float autoReleaseInterval_;  // seconds, unscaled
    int capacity_;
    float expireTime_;  // seconds, unscaled
    int priority_;
    float autoReleaseTime_ = 0.0f;  // seconds, unscaled, since the last pass
};

template <typename T>
class ObjectPool final : public ObjectPoolBase {
    static_assert(std::is_base_of_v<ObjectBase, T>, "pooled objects derive from ObjectBase");

public:
    ObjectPool(std::string name, float autoReleaseInterval, int capacity, float expireTime, int priority)
        : ObjectPoolBase(std::move(name), autoReleaseInterval, capacity, expireTime, priority) {}
    ~ObjectPool() override { Shutdown(); }

    const std::type_info& ObjectType() const override { return typeid(T); }
    std::size_t Count() const override { return objects_.size(); }
    std::size_t CanReleaseCount() const override {
        return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return CanRelease(*o); }));
    }

    // Adds an object; spawned means its user has it now (OnSpawn runs).
    T& Register(std::unique_ptr<T> object, bool spawned) {
        T& ref = *object;
        ref.lastUseTime_ = Now();
        objects_.push_back(std::move(object));
        if (spawned) {
            ref.spawned_ = true;
            static_cast<ObjectBase&>(ref).OnSpawn();
        }
        return ref;
    }

    // A free object of this name exists.
    bool CanSpawn(std::string_view name = {}) const { return FindFree(name) != nullptr; }
    // A free object of this name, now spawned; nullptr when none.
    T* Spawn(std::string_view name = {}) {
        T* o = FindFree(name);
        if (!o) return nullptr;
        o->spawned_ = true;
        o->lastUseTime_ = Now();
        static_cast<ObjectBase*>(o)->OnSpawn();
        return o;
    }
    // Gives a spawned object back. An object the pool does not hold, or one
    // that is not spawned, is refused with a logged error.
    bool Unspawn(T* object) {
        if (!object || !Holds(object)) {
            Engine::Log::Error("Can not find target in object pool '{0}'.", Name());
            return false;
        }
        if (!object->spawned_) {
            Engine::Log::Error("Target in object pool '{0}' is not spawned.", Name());
            return false;
        }
        object->spawned_ = false;
        object->lastUseTime_ = Now();
        static_cast<ObjectBase*>(object)->OnUnspawn();
        return true;
    }
    // By target address.
    bool Unspawn(const void* target) { return Unspawn(FindByTarget(target)); }

    bool IsSpawned(const T* object) const { return object && object->spawned_; }
    T* FindByTarget(const void* target) const {
        for (const auto& o : objects_)
            if (o->Target().Is(target)) return o.get();
        return nullptr;
    }
    void SetLocked(T* object, bool locked) {
        if (object && Holds(object)) object->locked_ = locked;
    }
    void SetPriority(T* object, int priority) {
        if (object && Holds(object)) object->priority_ = priority;
    }
    // Releases this one object if it is unspawned and may be released.
    bool ReleaseObject(T* object) {
        if (!object || !Holds(object) || !CanRelease(*object)) return false;
        Drop(object, false);
        return true;
    }

    void Release() override {
        const double now = Now();
        std::vector<T*> candidates;
        for (const auto& o : objects_)
            if (CanRelease(*o)) candidates.push_back(o.get());
        std::vector<T*> keep;
        for (T* o : candidates) {
            if (now - o->lastUseTime_ > ExpireTime())
                Drop(o, false);
            else
                keep.push_back(o);
        }
        std::sort(keep.begin(), keep.end(), [](const T* a, const T* b) {
            if (a->priority_ != b->priority_) return a->priority_ < b->priority_;
            return a->lastUseTime_ < b->lastUseTime_;
        });
        for (T* o : keep) {
            if (objects_.size() <= static_cast<std::size_t>(Capacity())) break;
            Drop(o, false);
        }
    }

    void ReleaseAllUnused() override {
        std::vector<T*> candidates;
        for (const auto& o : objects_)
            if (CanRelease(*o)) candidates.push_back(o.get());
        for (T* o : candidates) Drop(o, false);
    }

    void Shutdown() override {
        std::vector<std::unique_ptr<T>> all = std::move(objects_);
        objects_.clear();
        for (auto& o : all) static_cast<ObjectBase&>(*o).Release(true);
    }

private:
    static double Now() { return Engine::Time::UnscaledNow(); }
    static bool CanRelease(const T& o) { return !o.spawned_ && !o.locked_ && o.CustomCanReleaseFlag(); }

    bool Holds(const T* object) const {
        return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
    }
    T* FindFree(std::string_view name) const {
        for (const auto& o : objects_)
            if (!o->spawned_ && o->Name() == name) return o.get();
        return nullptr;
    }
    void Drop(T* object, bool isShutdown) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
        if (it == objects_.end()) return;
        std::unique_ptr<T> owned = std::move(*it);
        objects_.erase(it);
        static_cast<ObjectBase&>(*owned).Release(isShutdown);
    }

    std::vector<std::unique_ptr<T>> objects_;  // registration order
};

}  // namespace Framework
