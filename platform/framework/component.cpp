#include "platform/framework/component.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/log.h"

namespace Framework {

FrameworkComponent::~FrameworkComponent() {
    if (registered_) ComponentRegistry::Unregister(*this);
}

void FrameworkComponent::OnCreate() {
    registered_ = ComponentRegistry::Register(*this);
    if (priority_) {
        world_ = &Owner().GetWorld();
        world_->AddModule(module_, *priority_);
    }
    OnComponentCreate();
}

void FrameworkComponent::OnDestroy() {
    OnComponentDestroy();
    if (world_) {
        world_->RemoveModule(module_);
        world_ = nullptr;
    }
    if (registered_) {
        ComponentRegistry::Unregister(*this);
        registered_ = false;
    }
}

std::vector<FrameworkComponent*>& ComponentRegistry::Entries() {
    static std::vector<FrameworkComponent*> entries;
    return entries;
}

bool ComponentRegistry::Register(FrameworkComponent& component) {
    auto& entries = Entries();
    for (FrameworkComponent* c : entries)
        if (typeid(*c) == typeid(component)) {
            Engine::Log::Error("Framework component type '{0}' is already registered.", typeid(component).name());
            return false;
        }
    entries.push_back(&component);
    return true;
}

void ComponentRegistry::Unregister(FrameworkComponent& component) {
    auto& entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), &component), entries.end());
}

}  // namespace Framework
