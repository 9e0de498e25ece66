// The object-pool component: pools by object class and name, released at
// their auto-release passes during the framework's update.
//
//   auto& pool = objectPools.CreateSingleSpawnObjectPool<FormInstanceObject>("UI Instance Pool", 60, 16, 60);
//   if (auto* o = pool.Spawn(assetName)) ... else pool.Register(std::make_unique<FormInstanceObject>(...), true);
#pragma once
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/framework/component.h"
#include "platform/framework/framework_exception.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/object_pool.h"

namespace Framework {

class ObjectPoolComponent final : public FrameworkComponent {
public:
    static constexpr float DefaultExpireTime = std::numeric_limits<float>::max();  // seconds: never
    static constexpr int DefaultCapacity = std::numeric_limits<int>::max();

    ObjectPoolComponent() : FrameworkComponent(ModulePriority::ObjectPool) {}
    ~ObjectPoolComponent() override;

    // A second pool of the same class and name is misuse and throws.
    // autoReleaseInterval and expireTime are seconds, unscaled.
    template <typename T>
    ObjectPool<T>& CreateSingleSpawnObjectPool(std::string name, float autoReleaseInterval = DefaultExpireTime,
                                               int capacity = DefaultCapacity, float expireTime = DefaultExpireTime,
                                               int priority = 0) {
        if (Find(typeid(T), name)) throw FrameworkException(fmt::format("Already exist object pool '{0}'.", name));
        auto pool = std::make_unique<ObjectPool<T>>(std::move(name), autoReleaseInterval, capacity, expireTime, priority);
        ObjectPool<T>& ref = *pool;
        pools_.push_back(std::move(pool));
        return ref;
    }
    template <typename T>
    ObjectPool<T>* GetObjectPool(std::string_view name = {}) const {
        return static_cast<ObjectPool<T>*>(Find(typeid(T), name));
    }
    template <typename T>
    bool HasObjectPool(std::string_view name = {}) const {
        return Find(typeid(T), name) != nullptr;
    }
    // Releases every object of the pool (isShutdown) and drops the pool.
    template <typename T>
    bool DestroyObjectPool(std::string_view name = {}) {
        return DestroyPool(Find(typeid(T), name));
    }
    std::size_t Count() const { return pools_.size(); }
    std::vector<ObjectPoolBase*> GetAllObjectPools(bool sortByPriority = false) const;

    // Release / ReleaseAllUnused of every pool, in priority order.
    void Release();
    void ReleaseAllUnused();

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    ObjectPoolBase* Find(const std::type_info& type, std::string_view name) const;
    bool DestroyPool(ObjectPoolBase* pool);

    std::vector<std::unique_ptr<ObjectPoolBase>> pools_;
    std::vector<ObjectPoolBase*> updating_;  // ModuleUpdate's snapshot
};

}  // namespace Framework
