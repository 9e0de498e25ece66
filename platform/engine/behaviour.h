// Behaviours: components with an enabled flag, per-frame steps and routines.
//
// Steps, in the order the world calls them:
//   OnCreate    once, when the behaviour first sits on an active object (at
//               AddComponent or at the activation that follows)
//   OnEnable    each time it becomes enabled and active in the hierarchy
//   Start       once, at the start of the frame after it was first enabled
//   Update      every frame while enabled and active, after the framework modules
//   LateUpdate  every frame, after the routine step
//   OnDisable   each time it stops being enabled and active; stops its routines
//   OnDestroy   once, when it is destroyed at the end of the frame (if OnCreate ran)
// An exception thrown from a step is logged as an error and the frame goes on.
#pragma once
#include <cstddef>

#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace Engine {

class Behaviour : public Component, public RoutineHost {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in its hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const { return enabledState_; }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), RoutineHost(other), enabled_(other.enabled_) {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Not overridden, these mark the behaviour so the frame loop stops calling them.
    virtual void Update() { defaultUpdate_ = true; }
    virtual void LateUpdate() { defaultLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    bool CanHostRoutines() const override { return enabledState_ && !IsDestroyPending(); }
    const char* HostName() const override;

private:
    friend class World;
    friend class SceneObject;
    Behaviour* AsBehaviour() override { return this; }

    bool enabled_ = true;
    bool created_ = false;       // OnCreate ran
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;  // OnDestroy ran
    bool defaultUpdate_ = false;
    bool defaultLateUpdate_ = false;
    std::size_t updateIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace Engine
