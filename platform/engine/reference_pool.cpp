/*
 * Recycles objects through one process-wide registry that holds a collection per concrete type.
 * Acquire gives ownership to the caller, and Release takes it back after Clear(). The mutex guards
 * the collections and counters, but factories, Clear() and the destructors run by ClearAll execute
 * without it, because they may call the pool again and the mutex is not recursive.
 */
#include "platform/engine/reference_pool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine/log.h"

namespace Engine {
namespace {

// __cxa_demangle allocates its result with malloc, hence free. When it fails, the raw type name is
// used.
std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

struct Collection {
    ReferencePoolInfo info;
    std::vector<std::unique_ptr<IReference>> unused;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, Collection> collections;

    // The caller must hold the mutex. An unknown type gets an empty collection, so even asking
    // Info about it adds it to AllInfos.
    Collection& Of(const std::type_info& type) {
        auto [it, added] = collections.try_emplace(std::type_index(type));
        if (added) it->second.info.typeName = Demangle(type);
        return it->second;
    }
};

// Never destroyed, so objects released from other static destructors still
// have a pool to go to; unused objects stay reachable from here.
Registry& Pool() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

IReference* ReferencePool::Acquire(const std::type_info& type, Factory make) {
    Registry& pool = Pool();
    {
        std::lock_guard lock(pool.mutex);
        Collection& c = pool.Of(type);
        ++c.info.acquired;
        ++c.info.inUse;
        if (!c.unused.empty()) {
            // The object released last is reused first; release() passes ownership from the pool
            // to the caller.
            IReference* reference = c.unused.back().release();
            c.unused.pop_back();
            c.info.unused = c.unused.size();
            reference->m_Acquired = true;
            return reference;
        }
        ++c.info.created;
    }
    // Made outside the lock: a constructor may acquire pooled objects itself.
    IReference* reference = make();
    reference->m_Acquired = true;
    return reference;
}

void ReferencePool::Release(IReference* reference) {
    if (!reference) {
        Log::Error("Reference pool: releasing a null reference is refused.");
        return;
    }
    // The object's dynamic type, so a release through a base pointer still finds the collection of
    // its concrete type.
    const std::type_info& type = typeid(*reference);
    Registry& pool = Pool();
    {
        std::lock_guard lock(pool.mutex);
        Collection& c = pool.Of(type);
        if (!reference->m_Acquired) {
            // This search only words the message; the release is refused either way.
            bool pooled = std::any_of(c.unused.begin(), c.unused.end(),
                                      [&](const auto& p) { return p.get() == reference; });
            std::string message = "Reference pool: " + std::string(pooled ? "double release of a '" : "release of a '") +
                                  c.info.typeName + (pooled ? "'." : "' that the pool did not hand out.");
#ifndef NDEBUG
            throw std::logic_error(message);
#else
            Log::Error("{0}", message);
            return;
#endif
        }
        // Lowered before the lock is dropped, so a second Release during Clear() is already
        // refused.
        reference->m_Acquired = false;
    }
    // Cleared outside the lock: a Clear() may release the objects it holds.
    reference->Clear();
    std::lock_guard lock(pool.mutex);
    Collection& c = pool.Of(type);
    // Added only after Clear(), so no other thread can acquire a half-reset object.
    c.unused.emplace_back(reference);
    c.info.unused = c.unused.size();
    ++c.info.released;
    --c.info.inUse;
}

ReferencePoolInfo ReferencePool::Info(const std::type_info& type) {
    Registry& pool = Pool();
    std::lock_guard lock(pool.mutex);
    return pool.Of(type).info;
}

std::vector<ReferencePoolInfo> ReferencePool::AllInfos() {
    Registry& pool = Pool();
    std::lock_guard lock(pool.mutex);
    std::vector<ReferencePoolInfo> infos;
    for (const auto& [type, c] : pool.collections) infos.push_back(c.info);
    // The hash map has no useful order; sorting by name keeps listings steady.
    std::sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) { return a.typeName < b.typeName; });
    return infos;
}

void ReferencePool::ClearAll() {
    std::vector<std::unique_ptr<IReference>> doomed;
    {
        Registry& pool = Pool();
        std::lock_guard lock(pool.mutex);
        for (auto& [type, c] : pool.collections) {
            for (auto& p : c.unused) doomed.push_back(std::move(p));
            c.unused.clear();
            c.info.unused = 0;
        }
    }
    // Destroyed outside the lock, in case a destructor touches the pool.
}

}  // namespace Engine
