/*
 * Ties a component's life to its world: creation lists it in the world's registry, adds its frame
 * module if it has a priority, then runs the derived hook; destruction undoes this in reverse. The
 * two world pointers record which steps took effect, so only those are undone.
 */
#include "platform/framework/component.h"

#include <algorithm>
#include <typeinfo>

#include "platform/engine/log.h"

namespace Framework {

FrameworkComponent::~FrameworkComponent() {
    // Covers a component destroyed without OnDestroy, which otherwise has already cleared
    // registry_.
    if (registry_) ComponentRegistry::Unregister(*registry_, *this);
}

void FrameworkComponent::OnCreate() {
    Engine::World& world = Owner().GetWorld();
    // A refused duplicate leaves registry_ null but still gets its module and its
    // OnComponentCreate call.
    if (ComponentRegistry::Register(world, *this)) registry_ = &world;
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
    if (registry_) {
        ComponentRegistry::Unregister(*registry_, *this);
        registry_ = nullptr;
    }
}

namespace {
struct Registered {
    std::vector<FrameworkComponent*> entries;
};
}  // namespace

const std::vector<FrameworkComponent*>& ComponentRegistry::All() {
    static const std::vector<FrameworkComponent*> none;
    Engine::World* world = Engine::World::Current();
    return world ? Entries(*world) : none;
}

std::vector<FrameworkComponent*>& ComponentRegistry::Entries(Engine::World& world) {
    return world.Local<Registered>().entries;
}

bool ComponentRegistry::Register(Engine::World& world, FrameworkComponent& component) {
    auto& entries = Entries(world);
    // Compares the dynamic types exactly, so a class and one derived from it can both be listed.
    for (FrameworkComponent* c : entries)
        if (typeid(*c) == typeid(component)) {
            Engine::Log::Error("Framework component type '{0}' is already registered.", typeid(component).name());
            return false;
        }
    entries.push_back(&component);
    return true;
}

void ComponentRegistry::Unregister(Engine::World& world, FrameworkComponent& component) {
    auto& entries = Entries(world);
    entries.erase(std::remove(entries.begin(), entries.end(), &component), entries.end());
}

}  // namespace Framework
