// The reference pool: reusable objects (events, tasks, tips, entity data) kept
// per concrete type. Acquire takes a pooled object or makes a new one; Release
// resets it with Clear() and keeps it for the next Acquire.
#pragma once
#include <concepts>
#include <cstddef>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

class ReferencePool;

// Base of every pooled object. Clear() restores the state of a fresh object.
class IReference {
public:
    virtual ~IReference() = default;
    virtual void Clear() = 0;

protected:
    IReference() = default;
    // A copy is a new object that the pool never handed out.
    IReference(const IReference&) {}
    IReference& operator=(const IReference&) { return *this; }

private:
    friend class ReferencePool;
    bool m_Acquired = false;  // handed out by the pool and not yet released
};

struct ReferencePoolInfo {
    std::string typeName;
    size_t unused = 0;    // objects waiting in the pool
    size_t inUse = 0;     // acquired and not yet released
    size_t acquired = 0;  // Acquire calls so far
    size_t released = 0;  // accepted Release calls so far
    size_t created = 0;   // objects made because the pool was empty
};

class ReferencePool {
public:
    template <std::derived_from<IReference> T>
        requires std::default_initializable<T>
    static T* Acquire() {
        return static_cast<T*>(Acquire(typeid(T), []() -> IReference* { return new T(); }));
    }

    // Resets the object and keeps it for reuse. Releasing nullptr is refused
    // with a logged error. Releasing an object twice, or one the pool did not
    // hand out, is our own code's misuse: with NDEBUG undefined it throws
    // std::logic_error at once; otherwise it is logged and refused.
    static void Release(IReference* reference);

    template <std::derived_from<IReference> T>
    static ReferencePoolInfo Info() {
        return Info(typeid(T));
    }
    static std::vector<ReferencePoolInfo> AllInfos();

    // Frees every unused object; objects in use are untouched.
    static void ClearAll();

private:
    using Factory = IReference* (*)();
    static IReference* Acquire(const std::type_info& type, Factory make);
    static ReferencePoolInfo Info(const std::type_info& type);
};

}  // namespace Engine
