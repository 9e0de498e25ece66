// Identity and lifetime of engine objects (scene objects and components), and
// Ref<T>, the handle that tells when its object is gone.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace Engine {

class Object;

namespace Detail {
struct Lifeline {
    Object* object = nullptr;
};
}  // namespace Detail

class Object {
public:
    Object();
    // A copy is a new object: identity and lifetime are never copied.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    int InstanceId() const { return id_; }
    // Destroy() was called; the object goes away at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

private:
    template <typename T>
    friend class Ref;
    friend class World;
    friend class SceneObject;
    friend class Component;

    const std::shared_ptr<Detail::Lifeline>& Lifeline() const;

    mutable std::shared_ptr<Detail::Lifeline> lifeline_;  // made on the first Ref
    int id_;
    bool destroyPending_ = false;
};

// A handle to an object that may be destroyed while the handle lives. Get()
// answers nullptr once the object has been destroyed (at the end of the frame
// in which Destroy() was called). Only making a handle from a T* needs T defined;
// holding, copying, comparing and Get() work where T is only declared.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            life_ = static_cast<const Object*>(object)->Lifeline();
            object_ = object;
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life_ && life_->object ? object_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The handle was set and its object has been destroyed since.
    bool IsDestroyed() const { return life_ && !life_->object; }
    void Reset() {
        life_.reset();
        object_ = nullptr;
    }
    // Asks the cache for what Get() and the object's first members read, without reading them:
    // loops over many handles call it a few entries ahead.
    void Prefetch() const {
        __builtin_prefetch(life_.get());
        __builtin_prefetch(object_);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<Detail::Lifeline> life_;
    T* object_ = nullptr;  // the object as a T, valid while life_->object is set
};

}  // namespace Engine
