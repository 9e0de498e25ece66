// A pooled effect object instantiated from a template, held by the pool
// "AllInstantiatedObjects" under its template path with the local position,
// scale and rotation it had when it was made, so a reused object starts as new.
#pragma once
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/object_pool.h"

namespace OrvelGame {

class InstantiatedObject final : public Framework::ObjectBase {
public:
    InstantiatedObject(std::string templatePath, Engine::SceneObject& object);

    Engine::SceneObject* Object() const { return object_.Get(); }
    Engine::Vector3 SavedLocalPosition() const { return position_; }
    Engine::Vector3 SavedLocalScale() const { return scale_; }
    Engine::Quaternion SavedLocalRotation() const { return rotation_; }

    // Back to the saved transform when taken from the pool.
    void OnSpawn() override;
    // Destroys the scene object when the pool drops it (if it still exists).
    void Release(bool isShutdown) override;

private:
    Engine::Ref<Engine::SceneObject> object_;
    Engine::Vector3 position_{0.0f};
    Engine::Vector3 scale_{1.0f};
    Engine::Quaternion rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace OrvelGame
