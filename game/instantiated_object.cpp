/*
 * Saves the object's local transform at construction, puts it back on each spawn, and holds the
 * object by a reference that may go empty, which both overrides check.
 */
#include "game/instantiated_object.h"

#include "platform/engine/transform.h"

namespace OrvelGame {

InstantiatedObject::InstantiatedObject(std::string templatePath, Engine::SceneObject& object) : object_(&object) {
    const Engine::Transform& t = object.GetTransform();
    position_ = t.LocalPosition();
    scale_ = t.LocalScale();
    rotation_ = t.LocalRotation();
    // The path becomes the pool name and the object the pooled target.
    Initialize(std::move(templatePath), Framework::AnyRef(&object));
}

void InstantiatedObject::OnSpawn() {
    Engine::SceneObject* object = object_.Get();
    // The object may have been destroyed elsewhere while pooled; then there is nothing to restore.
    if (object == nullptr) return;
    Engine::Transform& t = object->GetTransform();
    t.SetLocalPosition(position_);
    t.SetLocalScale(scale_);
    t.SetLocalRotation(rotation_);
}

void InstantiatedObject::Release(bool) {
    if (Engine::SceneObject* object = object_.Get()) object->Destroy();
    object_.Reset();
}

}  // namespace OrvelGame
