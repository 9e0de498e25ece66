// Framework components and their registry.
//
// Every framework component (and every kit service built the same way) is a
// behaviour placed on the start-up scene's shell object. When it is created it
// registers under its type, so the shell finds it with
// ComponentRegistry::Get<T>() (nullptr when the scene lacks one). A component
// that updates each frame passes its ModulePriority to the constructor and
// overrides ModuleUpdate: it then runs among the world's framework modules,
// before any behaviour's Update, in the order fixed in module_priority.h.
//
//   class TimerComponent final : public Framework::FrameworkComponent {
//   public:
//       TimerComponent() : FrameworkComponent(Framework::ModulePriority::Base) {}
//   protected:
//       void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
//   };
//   shell.AddComponent<TimerComponent>();
//   auto* timers = Framework::ComponentRegistry::Get<TimerComponent>();
#pragma once
#include <optional>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/world.h"

namespace Framework {

class FrameworkComponent : public Engine::Behaviour {
public:
    FrameworkComponent(const FrameworkComponent&) = delete;  // never cloned
    FrameworkComponent& operator=(const FrameworkComponent&) = delete;
    ~FrameworkComponent() override;

    // The module priority, or nothing for a component without a per-frame update.
    std::optional<int> ModulePriority() const { return priority_; }

protected:
    FrameworkComponent() = default;
    explicit FrameworkComponent(int modulePriority) : priority_(modulePriority) {}

    // Once per frame among the framework modules, from creation to destruction
    // (also while disabled).
    virtual void ModuleUpdate(float elapseSeconds, float realElapseSeconds) {  // seconds, scaled / unscaled
        (void)elapseSeconds;
        (void)realElapseSeconds;
    }
    // Called after registration and before unregistration; use these instead
    // of OnCreate / OnDestroy, which the base keeps for itself.
    virtual void OnComponentCreate() {}
    virtual void OnComponentDestroy() {}

    void OnCreate() final;
    void OnDestroy() final;

private:
    class Module final : public Engine::FrameModule {
    public:
        explicit Module(FrameworkComponent& owner) : owner_(owner) {}
        void Update(float deltaTime, float unscaledDeltaTime) override { owner_.ModuleUpdate(deltaTime, unscaledDeltaTime); }

    private:
        FrameworkComponent& owner_;
    };

    Module module_{*this};
    std::optional<int> priority_;
    Engine::World* world_ = nullptr;  // the world the module is registered with
    Engine::World* registry_ = nullptr;  // the world whose registry lists this component
};

// The look-up of registered components by type. Each world has its own: a
// component registers with the world it lives in, and the static calls answer
// for the current world (nothing while no world exists), so a world torn down
// and built again starts with an empty registry. One component per concrete
// type and world: a second one is refused with a logged error and stays unlisted.
class ComponentRegistry {
public:
    // The current world's first registered component of type T (or derived from it); nullptr when none.
    template <typename T>
    static T* Get() {
        for (FrameworkComponent* c : All())
            if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Every component registered with the current world, in registration order.
    static const std::vector<FrameworkComponent*>& All();

private:
    friend class FrameworkComponent;
    static std::vector<FrameworkComponent*>& Entries(Engine::World& world);
    static bool Register(Engine::World& world, FrameworkComponent& component);
    static void Unregister(Engine::World& world, FrameworkComponent& component);
};

}  // namespace Framework
