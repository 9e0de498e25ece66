// The scene-object singleton: the first live behaviour of class T registers
// itself as Instance; a later copy destroys its whole scene object at once.
//
//   class InputController : public OrvelKit::SceneSingleton<InputController> { ... };
// Heirs that override OnCreate or OnDestroy call the base step.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace OrvelKit {

template <typename T>
class SceneSingleton : public Engine::Behaviour {
public:
    // nullptr when none is registered or the registered one has been destroyed.
    static T* Instance() { return instance_.Get(); }
    static bool InstanceExists() { return instance_.Get() != nullptr; }

protected:
    SceneSingleton() = default;
    SceneSingleton(const SceneSingleton& other) : Engine::Behaviour(other) {}

    static void SetInstance(T* instance) { instance_ = instance; }

    void OnCreate() override {
        if (InstanceExists()) {
            Owner().Destroy();
            return;
        }
        instance_ = static_cast<T*>(this);
    }

    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    }

private:
    static inline Engine::Ref<T> instance_;
};

}  // namespace OrvelKit
