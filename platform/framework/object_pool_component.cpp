/*
 * Keeps pools of different object classes in one list through their common base, and finds them by
 * the pair of class and name. Pools leave the list before they are shut down, so code run by an
 * object's release step no longer finds them there.
 */
#include "platform/framework/object_pool_component.h"

#include <algorithm>

namespace Framework {

ObjectPoolComponent::~ObjectPoolComponent() = default;

ObjectPoolBase* ObjectPoolComponent::Find(const std::type_info& type, std::string_view name) const {
    for (const auto& p : pools_)
        if (p->ObjectType() == type && p->Name() == name) return p.get();
    return nullptr;
}

bool ObjectPoolComponent::DestroyPool(ObjectPoolBase* pool) {
    auto it = std::find_if(pools_.begin(), pools_.end(), [&](const auto& p) { return p.get() == pool; });
    if (!pool || it == pools_.end()) return false;
    std::unique_ptr<ObjectPoolBase> owned = std::move(*it);
    pools_.erase(it);
    // owned keeps the pool alive through its shutdown and deletes it on return.
    owned->Shutdown();
    return true;
}

std::vector<ObjectPoolBase*> ObjectPoolComponent::GetAllObjectPools(bool sortByPriority) const {
    std::vector<ObjectPoolBase*> out;
    for (const auto& p : pools_) out.push_back(p.get());
    // Lowest priority value comes first; the stable sort leaves equal priorities in creation
    // order.
    if (sortByPriority)
        std::stable_sort(out.begin(), out.end(), [](const ObjectPoolBase* a, const ObjectPoolBase* b) {
            return a->Priority() < b->Priority();
        });
    return out;
}

void ObjectPoolComponent::Release() {
    for (ObjectPoolBase* p : GetAllObjectPools(true)) p->Release();
}

void ObjectPoolComponent::ReleaseAllUnused() {
    for (ObjectPoolBase* p : GetAllObjectPools(true)) p->ReleaseAllUnused();
}

void ObjectPoolComponent::ModuleUpdate(float, float realElapseSeconds) {
    // A pool's release step may create or destroy pools: walk a snapshot.
    std::vector<ObjectPoolBase*>& pools = updating_;  // kept: a steady frame allocates nothing
    pools.clear();
    for (const auto& p : pools_) pools.push_back(p.get());
    // A snapshot pointer may belong to a pool destroyed earlier in this pass, so it is only
    // compared with the live list, and followed once found there.
    for (ObjectPoolBase* p : pools)
        if (std::any_of(pools_.begin(), pools_.end(), [&](const auto& q) { return q.get() == p; }))
            p->Update(realElapseSeconds);
    pools.clear();
}

void ObjectPoolComponent::OnComponentDestroy() {
    std::vector<std::unique_ptr<ObjectPoolBase>> all = std::move(pools_);
    pools_.clear();
    for (auto& p : all) p->Shutdown();
}

}  // namespace Framework
