// The toolbox's scene-object helpers.
#include "kit/utilities.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace OrvelKit {

namespace {
struct Construction {
    bool building = false;
};
}  // namespace

// Getter and setter name the same file-local type, so both reach one flag and code elsewhere can
// touch it only through them.
bool Utilities::BuildingConstructing() { return Engine::World::CurrentLocal<Construction>().building; }
void Utilities::SetBuildingConstructing(bool constructing) { Engine::World::CurrentLocal<Construction>().building = constructing; }

Engine::Transform& Utilities::CreateTransform(Engine::SceneObject* parent, std::string_view name) {
    // An empty name, the default, falls back to "GameObject", so the new object never gets an
    // empty name.
    Engine::SceneObject& object = Engine::SceneObject::Create(name.empty() ? "GameObject" : std::string(name), parent);
    return object.GetTransform();
}

}  // namespace OrvelKit
