/*
 * Keeps the installed seam in one global pointer and routes the kit's UI questions through it,
 * with the event-system seam as the fallback. Callers ask Current again each time, so Install
 * takes effect from the next call on.
 */
#include "kit/ui_input_seam.h"

#include "kit/utilities.h"
#include "platform/framework/widget_event_system.h"
#include "platform/engine/scene_object.h"

namespace OrvelKit {
namespace {
UIInputSeam* g_Seam = nullptr;  // main thread only
}  // namespace

UIInputSeam* UIInputSeam::Current() { return g_Seam ? g_Seam : &EventSystemDefault(); }
void UIInputSeam::Install(UIInputSeam* seam) { g_Seam = seam; }

bool Utilities::UI::IsPositionOverUI(Engine::Vector2 screenPosition) {
    UIInputSeam* seam = UIInputSeam::Current();
    if (!seam) return false;
    for (Engine::SceneObject* hit : seam->RaycastAll(screenPosition)) {
        if (!hit) continue;
        // Hits that are neither, such as a plain image on another canvas, do not count and the
        // search goes on.
        if (seam->IsInteractableButton(*hit)) return true;
        if (IsOnOverlayCanvas(*hit)) return true;
    }
    return false;
}

bool Utilities::UI::IsOnOverlayCanvas(const Engine::SceneObject& object) {
    return Framework::IsOnOverlayCanvas(object);
}

void Utilities::CreateEventSystemIfNull(Engine::SceneObject* parent) {
    if (UIInputSeam* seam = UIInputSeam::Current()) seam->CreateEventSystemIfNull(parent);
}

}  // namespace OrvelKit
