/*
 * Keeps the available and visible flags in step with a showing: OnShow opens it, SetVisible
 * switches the object in between, and OnHide closes it.
 */
#include "platform/framework/entity_logic.h"

#include "platform/engine/log.h"

namespace Framework {

void EntityLogic::SetVisible(bool visible) {
    if (!available_) {
        Engine::Log::Warning("Entity '{0}' is not available.", Owner().Name());
        return;
    }
    if (visible_ == visible) return;
    visible_ = visible;
    InternalSetVisible(visible);
}

void EntityLogic::OnInit(const AnyRef&) { originalLayer_ = Owner().Layer(); }

void EntityLogic::OnShow(const AnyRef&) {
    available_ = true;
    // Without this, a flag left true would make SetVisible(true) return early and skip
    // InternalSetVisible.
    visible_ = false;
    SetVisible(true);
}

void EntityLogic::OnHide(bool, const AnyRef&) {
    if (RestoresLayerOnHide()) Owner().SetLayer(originalLayer_, true);
    // Must come before available_ is cleared, or SetVisible would only warn and leave the object
    // on.
    SetVisible(false);
    available_ = false;
}

void EntityLogic::OnAttached(EntityLogic&, Engine::Transform&, const AnyRef&) {}
void EntityLogic::OnDetached(EntityLogic&, const AnyRef&) {}
void EntityLogic::OnAttachTo(EntityLogic&, Engine::Transform&, const AnyRef&) {}
void EntityLogic::OnDetachFrom(EntityLogic&, const AnyRef&) {}
void EntityLogic::OnUpdate(float, float) {}

void EntityLogic::InternalSetVisible(bool visible) { Owner().SetActive(visible); }

}  // namespace Framework
