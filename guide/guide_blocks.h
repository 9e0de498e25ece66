// The building blocks every tutorial script is made of: one line of dialogue
// with its taps, a hand pointing at a button or at a spot of the venue until
// the player has acted there, a darkened area for a while or until a tap, and
// a wait for a tap on the overlay. A script starts one on the guide object and
// waits for it (co_await). None of them touches Guiding or the step.
//
// Sizes handed to the scene forms are screen pixels; scripts scale sizes
// authored for the 1080 x 1920 screen with StretchRect first. A block whose
// overlay closes under it ends at its next wait without its clean-up (the
// hand, the button and the camera go with the forms and the scene).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "guide/guide_form.h"
#include "platform/engine/camera.h"
#include "platform/engine/routine.h"
#include "platform/engine/tween.h"

namespace OrvelKit::UI {
class SeniorButton;
}
namespace OrvelUI {
class UpgradeButton;
}

namespace OrvelGuide {

using Condition = std::function<bool()>;

class GuideBlocks {
public:
    static constexpr std::string_view kHandMoveId = "GuideHandMove";
    static constexpr std::string_view kHandZoomId = "GuideHandZoom";
    static constexpr float kHandMoveSeconds = 0.5f;  // scaled
    static constexpr float kLineSeconds = 1.0f;      // the typewriter, scaled

    // The hand to a world position in 0.5 s (linear), scaling to 1 (quadratic out) meanwhile.
    static Engine::Tween DoMove(Engine::SceneObject& hand, Engine::Vector3 position);
    // The pulse: to 1.1 and back in 0.5 s each way, for ever.
    static Engine::Tween DoScale(Engine::SceneObject& hand);
    // The camera's projection (the main camera when none is given).
    static Engine::Vector3 WorldToScreenPoint(Engine::Vector3 position, const Engine::Camera* camera = nullptr);
    // A size authored for 1080 x 1920 on the current screen.
    static Engine::Vector2 StretchRect(Engine::Vector2 size);
    static float StreachHeight(float height);

    // One dialogue line with its speaker: a tap while it types shows it whole,
    // a further tap goes on; a tap once it is whole goes on at once.
    static Engine::Routine ChangeGuideDescCo(Engine::Ref<GuideForm> form, const OrvelKit::DRGuide* row);
    static Engine::Routine ChangeGuideDescCor(Engine::Ref<GuideForm> form, std::string term);
    static Engine::Routine WaitForGuideFormClicked(Engine::Ref<GuideForm> form);

    // The hand over a button until it is clicked (hand raised by handYOffset,
    // hole raised by yOffset, template units; mask 0.5 with blackMask).
    static Engine::Routine ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                         Engine::Ref<Framework::Button> button, float handYOffset, float yOffset, bool blackMask);
    static Engine::Routine ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                         Engine::Ref<OrvelUI::UpgradeButton> button, float handYOffset, float yOffset, bool blackMask);
    // The hand over any UI object, camera locked, until each condition in turn holds.
    static Engine::Routine ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                         Engine::Ref<Engine::RectTransform> target, std::vector<Condition> conditions);
    // The hand over a spot of the venue (size in screen pixels), camera locked, until each condition holds.
    static Engine::Routine ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Vector3 worldCenter, Engine::Vector2 size,
                                         Engine::Ref<Engine::Camera> camera, std::vector<Condition> conditions);
    // The hand over a spot of the venue for seconds of game time; every touch passes.
    static Engine::Routine ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Vector3 worldPosition, float seconds);

    // All but a UI object darkened until the overlay is tapped (camera locked).
    static Engine::Routine ShowClipArea(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                        Engine::Ref<Engine::RectTransform> target);
    // All but a spot of the venue darkened for seconds of game time; taps are caught.
    static Engine::Routine ShowClipArea(Engine::Ref<GuideForm> form, Engine::Vector3 worldCenter, Engine::Vector2 size,
                                        Engine::Ref<Engine::Camera> camera, float seconds);

    // The main camera's rig lock (nothing without a rig).
    static void SetCameraForceLock(bool locked);
};

}  // namespace OrvelGuide
