// The UI seam over the framework's event system: the default seam when no
// other is installed.
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/framework/widget_event_system.h"
#include "platform/framework/widget_selectable.h"

#include "kit/ui_input_seam.h"

namespace OrvelKit {
namespace {

// Answers the UI seam from the framework's current event system, looked up again on each call that
// needs it, so a replaced or removed one takes effect at once. With none, a raycast finds nothing,
// input counts as off and switching it does nothing until CreateEventSystemIfNull makes one.
class EventSystemSeam final : public UIInputSeam {
public:
    std::vector<Engine::SceneObject*> RaycastAll(Engine::Vector2 screenPosition) override {
        std::vector<Engine::SceneObject*> objects;
        Engine::World* world = Engine::World::Current();
        if (!world || !Framework::EventSystem::Current()) return objects;
        // Hits without a graphic have no object to report and are left out; the others keep the
        // raycast's order.
        for (const Framework::RaycastHit& hit : Framework::EventSystem::RaycastAll(*world, screenPosition))
            if (hit.graphic) objects.push_back(&hit.graphic->Owner());
        return objects;
    }
    bool IsInteractableButton(const Engine::SceneObject& object) const override {
        const auto* button = object.GetComponent<Framework::Button>();
        return button && button->IsActiveAndEnabled() && button->IsInteractable();
    }
    bool InputEnabled() const override {
        Framework::EventSystem* es = Framework::EventSystem::Current();
        return es && es->Enabled();
    }
    void SetInputEnabled(bool enabled) override {
        Framework::EventSystem* es = Framework::EventSystem::Current();
        // Written only on a change, so repeating the present state does not reach the event
        // system's setter.
        if (es && es->Enabled() != enabled) es->SetEnabled(enabled);
    }
    void CreateEventSystemIfNull(Engine::SceneObject* parent) override {
        if (Framework::EventSystem::Current()) return;
        Engine::SceneObject& o = Engine::SceneObject::Create("EventSystem", parent);
        // Takes the input of the new object's own world.
        o.AddComponent<Framework::EventSystem>().SetInput(&o.GetWorld().GetInput());
    }
};

}  // namespace

UIInputSeam& UIInputSeam::EventSystemDefault() {
    static EventSystemSeam seam;
    return seam;
}

}  // namespace OrvelKit
