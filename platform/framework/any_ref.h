// AnyRef: a borrowed pointer that remembers its type and, when it points at an
// engine object, tells when that object has been destroyed. Event senders and
// the user data of loads travel as AnyRef, so a handler that runs a frame later
// never reads a visitor or form that is already gone.
#pragma once
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/object.h"

namespace Framework {

class AnyRef {
public:
    AnyRef() = default;
    AnyRef(std::nullptr_t) {}
    template <typename T>
        requires(!std::is_same_v<std::remove_cv_t<T>, void>)
    AnyRef(T* p) : ptr_(const_cast<void*>(static_cast<const void*>(p))), type_(p ? &typeid(T) : nullptr) {
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            if (p) {
                object_ = Engine::Ref<Engine::Object>(const_cast<Engine::Object*>(static_cast<const Engine::Object*>(p)));
                tracked_ = true;
            }
        }
    }

    // The pointer as a T. For an engine object T may be any class the object
    // is; otherwise T must be the type the pointer was given as. nullptr for
    // another type, for no pointer, and once an engine object is destroyed.
    template <typename T>
    T* As() const {
        using U = std::remove_cv_t<T>;
        if (tracked_) {
            Engine::Object* o = object_.Get();
            if (!o) return nullptr;
            if constexpr (std::is_polymorphic_v<U>) return dynamic_cast<U*>(o);
        }
        if (!ptr_ || *type_ != typeid(U)) return nullptr;
        return static_cast<U*>(ptr_);
    }

    // The address, or nullptr (also once an engine object is destroyed).
    void* Get() const { return tracked_ && !object_ ? nullptr : ptr_; }
    // Points at p (compared by address; p must not be null).
    bool Is(const void* p) const { return p != nullptr && Get() == p; }
    explicit operator bool() const { return Get() != nullptr; }
    // Pointed at an engine object that has been destroyed since.
    bool IsDestroyed() const { return tracked_ && !object_; }
    // Was given an engine object (destroyed since or not): a handle of the main thread.
    bool TracksObject() const { return tracked_; }

private:
    void* ptr_ = nullptr;
    const std::type_info* type_ = nullptr;
    Engine::Ref<Engine::Object> object_;
    bool tracked_ = false;
};

}  // namespace Framework
