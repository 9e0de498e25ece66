// The seam between the kit's pointer input and cameras and the UI's pointer
// event system: which scene objects the UI has under a screen position, and
// switching the UI's pointer input on and off. By default it speaks to the
// framework's current event system (Framework::EventSystem::Current()); with
// none in the scene the kit sees no UI (nothing is over the UI, switching does
// nothing). Tests install their own.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace Engine {
class SceneObject;
}

namespace OrvelKit {

class UIInputSeam {
public:
    virtual ~UIInputSeam() = default;

    // The UI objects under a screen position (pixels), topmost first.
    virtual std::vector<Engine::SceneObject*> RaycastAll(Engine::Vector2 screenPosition) = 0;
    // The object is a button that takes clicks now.
    virtual bool IsInteractableButton(const Engine::SceneObject& object) const = 0;
    // Whether the UI receives pointer input.
    virtual bool InputEnabled() const = 0;
    virtual void SetInputEnabled(bool enabled) = 0;
    // When the scene has no event system, makes a scene object "EventSystem"
    // carrying one (under parent when given).
    virtual void CreateEventSystemIfNull(Engine::SceneObject* parent) = 0;

    // The installed seam, else the event-system one; never null.
    static UIInputSeam* Current();
    // Borrows seam (it must outlive its use); nullptr restores the default.
    static void Install(UIInputSeam* seam);
    // The seam over the framework's event system.
    static UIInputSeam& EventSystemDefault();
};

}  // namespace OrvelKit
