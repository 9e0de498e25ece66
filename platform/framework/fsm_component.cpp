/*
 * Holds the state machines, looks them up by owner type and name, and steps the running ones once
 * per frame. A machine destroyed during that pass is shut down at once but only leaves a null
 * slot, so the loop's indexes stay valid. The end of the pass removes the null slots and frees the
 * parked machines.
 */
#include "platform/framework/fsm_component.h"

#include <algorithm>

namespace Framework {

FsmComponent::~FsmComponent() = default;

std::size_t FsmComponent::Count() const {
    return static_cast<std::size_t>(std::count_if(fsms_.begin(), fsms_.end(), [](const auto& f) { return f != nullptr; }));
}

FsmBase* FsmComponent::Find(const std::type_info& owner, std::string_view name) const {
    for (const auto& f : fsms_)
        if (f && f->OwnerType() == owner && f->Name() == name) return f.get();
    return nullptr;
}

bool FsmComponent::DestroyMachine(FsmBase* fsm) {
    if (!fsm) return false;
    auto it = std::find_if(fsms_.begin(), fsms_.end(), [&](const auto& f) { return f.get() == fsm; });
    // The slot is null from here, so Find skips this machine while its Shutdown runs.
    std::unique_ptr<FsmBase> owned = std::move(*it);
    owned->Shutdown();
    if (updating_) {
        destroyed_.push_back(std::move(owned));  // the update loop may still be inside it
    } else {
        fsms_.erase(it);
    }
    return true;
}

void FsmComponent::ModuleUpdate(float elapseSeconds, float realElapseSeconds) {
    updating_ = true;
    const std::size_t count = fsms_.size();  // machines made during the update start next frame
    // By index, since a machine created inside an Update can reallocate the vector.
    for (std::size_t i = 0; i < count; ++i)
        if (fsms_[i] && fsms_[i]->IsRunning()) fsms_[i]->Update(elapseSeconds, realElapseSeconds);
    updating_ = false;
    std::erase(fsms_, nullptr);
    destroyed_.clear();
}

void FsmComponent::OnComponentDestroy() {
    for (auto& f : fsms_)
        if (f) f->Shutdown();
    fsms_.clear();
    destroyed_.clear();
}

}  // namespace Framework
