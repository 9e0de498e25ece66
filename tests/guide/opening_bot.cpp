/*
 * Plays the guide by reading what its overlay asks for and answering with taps through the UI
 * probe. Frame() makes at most one tap, runs the world for a frame, and then records a changed
 * step and calls the step hook. PlayUntil() repeats Frame() until a condition holds or time runs
 * out, and then prints what Waiting() reports. The state remembered from the last press or spot
 * tap decides whether the same target may be tapped again.
 */
#include "tests/guide/opening_bot.h"

#include <cstdio>

#include "config/state/setting_extension.h"
#include "game/guide.h"
#include "guide/guide_form.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_graphic.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"
#include "venue/building_map.h"

namespace GuideTest {

namespace {

using SE = OrvelGame::SettingExtension;

OrvelGuide::GuideForm* Overlay() {
    return OrvelKit::UIExtension::GetUIFormByType<OrvelGuide::GuideForm>(*OrvelKit::GameInstance::UI(),
                                                                        OrvelKit::UIFormType::U_Guide);
}

// Null when there is no main camera, so the caller tests the result before reading it.
OrvelKit::CameraController* CameraRig() {
    Engine::Camera* camera = Engine::Camera::Main();
    return camera ? camera->Owner().GetComponent<OrvelKit::CameraController>() : nullptr;
}

// The first room's track as the server last reported it.
int RoomTrack(int upType) { return SE::GetExerciseRoomLevel(*OrvelKit::GameInstance::Setting(), 4, upType); }

}  // namespace

void OpeningBot::Frame() {
    ++frame_;
    OrvelGuide::GuideForm* overlay = Overlay();
    // At most one act every few frames, as a hand would.
    if (!idle_ && overlay != nullptr && frame_ % 4 == 0) {
        // The hook gets the step as it stands before the tap, because the tap itself may move the
        // guide on.
        const auto act = [&] {
            if (acting_) acting_(OrvelGame::Guide::Instance().StepId());
        };
        // A waiting line outranks a hole: while a click action is set, neither of the branches
        // below is tried, even if touches pass.
        if (overlay->m_ClickAction) {
            act();
            // A line waits: tap the dialogue panel.
            Engine::SceneObject* panel = overlay->Owner().FindDeep("DialogPanel");
            // With the panel missing or hidden, the tap goes to the point (20, 20) instead.
            const Engine::Vector2 at = panel && panel->ActiveInHierarchy() ? Framework::RectCenterOnScreen(*panel->GetRectTransform())
                                                                          : Engine::Vector2{20.0f, 20.0f};
            probe_.TapAt(at);
            // Counts taps, not lines, so it can exceed the size of Lines() when one line takes
            // several taps.
            ++lineTaps_;
            // Read after the tap. If "Wel" was stored and "Welcome" now shows, the entry becomes
            // "Welcome" and no second one is added. A stored empty text is likewise replaced by
            // whatever comes next, since every string starts with it.
            const std::string& shown = overlay->Message()->GetText();
            // A line seen again while it types (a tap the moving camera's input dropped) replaces its start.
            if (!lines_.empty() && shown.starts_with(lines_.back())) lines_.back() = shown;
            else lines_.push_back(shown);
        } else if (overlay->PassEvent() && overlay->TouchArea() != nullptr) {
            // A button pressed again only once the last press was answered, as a player watching the form.
            const std::array<int, 3> state{RoomTrack(1), RoomTrack(2), SE::GetCounterLevel(*OrvelKit::GameInstance::Setting(), 0)};
            // A different button is pressed at once. The same one waits for a level to change, for
            // example from {1, 1, 1} to {2, 1, 1}; time alone never brings a second press.
            if (overlay->TouchArea() != pressed_.Get() || state != pressedState_) {
                pressed_ = Engine::Ref<Engine::RectTransform>(overlay->TouchArea());
                // Stored as it was before the tap, so a level raised by the tap itself already
                // counts as the answer.
                pressedState_ = state;
                act();
                Point(overlay->TouchArea()->Owner().Name());
                probe_.TapAt(Framework::RectCenterOnScreen(*overlay->TouchArea()));
            }
        } else if (overlay->PassEvent() && !overlay->TouchRect().IsZero()) {
            // A spot of the venue tapped again once the venue answered the last tap, or after a
            // few seconds of the player's time (a tap the moving camera's input dropped): a
            // server's answer may take many frames on a loaded machine.
            const OrvelGuide::ScreenRect r = overlay->TouchRect();
            const std::array<float, 4> spot{r.x, r.y, r.width, r.height};
            const int rooms = VenueRig::GameRig::Map() ? VenueRig::GameRig::Map()->GetUnlockedExerciseRoomCount() : 0;
            const auto now = std::chrono::steady_clock::now();
            // The spot is compared exactly, so a hole that shifts at all with the camera counts as
            // new. An unchanged spot with an unchanged room count waits the full three seconds.
            if (spot != tappedSpot_ || rooms != tappedRooms_ || now - tappedAt_ >= kRetapAfter) {
                tappedSpot_ = spot;
                tappedRooms_ = rooms;
                tappedAt_ = now;
                act();
                Point(kVenueSpot);
                // The middle of the hole: x 100 with width 40 gives 120.
                Engine::SceneObject* took = probe_.TapAt({r.x + r.width / 2.0f, r.y + r.height / 2.0f});
                spotTaker_ = took ? took->Name() : "nothing";
            }
        }
    }
    // Runs even when idle or without an overlay, so the game goes on while the bot does nothing.
    // The step is read afterwards to catch changes made during the frame.
    rig_.world.RunFrame();
    const int step = OrvelGame::Guide::Instance().StepId();
    if (step != lastStep_) {
        // This is -1 for the first step seen.
        const int from = lastStep_;
        stepsSeen_.push_back(step);
        lastStep_ = step;
        // Without a camera controller the step gets no entry. A step entered twice is listed twice
        // in stepsSeen_, but here the later visit overwrites the earlier one.
        if (OrvelKit::CameraController* camera = CameraRig())
            cameraAtStep_[step] = {camera->ForceLock(), camera->FollowTarget() != nullptr};
        // Called last, so a hook that reads the bot's records already finds the new step in them.
        if (stepChanged_) stepChanged_(from, step);
    }
}

void OpeningBot::Point(const std::string& what) {
    // Only neighbours are merged: A, A, B, A is kept as A, B, A.
    if (pointed_.empty() || pointed_.back() != what) pointed_.push_back(what);
}

bool OpeningBot::PlayUntil(const std::function<bool()>& holds, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The deadline is tested between frames, so a frame begun in time is finished and its
    // condition still counts, even if it ends late.
    while (std::chrono::steady_clock::now() < end) {
        Frame();
        if (holds()) return true;
    }
    std::fprintf(stderr, "%s\n", Waiting().c_str());
    return false;
}

std::string OpeningBot::Waiting() const {
    const OrvelGuide::GuideForm* overlay = Overlay();
    std::string out = "The bot waits at step " + std::to_string(OrvelGame::Guide::Instance().StepId()) + " on frame " + std::to_string(frame_);
    if (overlay == nullptr) return out + ": no overlay";
    out += overlay->m_ClickAction ? ", a line to tap" : "";
    out += overlay->PassEvent() ? ", passing touches" : "";
    if (overlay->TouchArea() != nullptr) out += ", pointing at " + overlay->TouchArea()->Owner().Name();
    const OrvelGuide::ScreenRect r = overlay->TouchRect();
    out += ", hole " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
    out += pressed_.Get() ? ", last pressed " + pressed_.Get()->Owner().Name() : "";
    out += ", the last spot tap taken by " + spotTaker_;
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        const Engine::Vector3 at = camera->Owner().GetTransform().Position();
        out += ", camera at " + std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z);
    }
    out += ", pointed:";
    for (const std::string& p : pointed_) out += " " + p;
    return out;
}

}  // namespace GuideTest
