// A bot that plays the tutorial as a player through the hit test: it taps a
// waiting dialogue line, clicks a pointed button and taps a pointed spot of
// the venue, and otherwise lets the venue run.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "config/state/setting_extension.h"
#include "guide_fixture.h"
#include "kit/camera_controller.h"
#include "platform/engine/camera.h"
#include "platform/framework/setting_component.h"

namespace GuideTest {

class GuideBotFixture : public GuideFixture {
protected:
    using SE = OrvelGame::SettingExtension;

    static GuideForm* Overlay() { return OrvelKit::UIExtension::GetUIFormByType<GuideForm>(UI(), UIFormType::U_Guide); }
    static OrvelKit::CameraController* Rig() {
        Engine::Camera* camera = Engine::Camera::Main();
        return camera ? camera->Owner().GetComponent<OrvelKit::CameraController>() : nullptr;
    }

    // The first room's track as the server last reported it (level 1, seats 2).
    static int RoomTrack(int upType) { return SE::GetExerciseRoomLevel(*OrvelKit::GameInstance::Setting(), 4, upType); }

    // One frame of the bot: at most one act every few frames, as a hand would.
    void BotFrame() {
        ++frame_;
        GuideForm* overlay = Overlay();
        if (overlay != nullptr && frame_ % 4 == 0) {
            if (overlay->m_ClickAction) {
                // A line waits: tap the dialogue panel.
                Engine::SceneObject* panel = overlay->Owner().FindDeep("DialogPanel");
                const Engine::Vector2 at = panel && panel->ActiveInHierarchy() ? Framework::RectCenterOnScreen(*panel->GetRectTransform())
                                                                              : Engine::Vector2{20.0f, 20.0f};
                probe->TapAt(at);
                ++lineTaps_;
                const std::string& shown = overlay->Message()->GetText();
                // A line seen again while it types (a tap the moving camera's input dropped) replaces its start.
                if (!lines_.empty() && shown.starts_with(lines_.back())) lines_.back() = shown;
                else lines_.push_back(shown);
            } else if (overlay->PassEvent() && overlay->TouchArea() != nullptr) {
                // A button pressed again only once the last press was answered, as a player watching the form.
                const std::array<int, 3> state{RoomTrack(1), RoomTrack(2),
                                               SE::GetCounterLevel(*OrvelKit::GameInstance::Setting(), 0)};
                if (overlay->TouchArea() != pressed_.Get() || state != pressedState_) {
                    pressed_ = Engine::Ref<Engine::RectTransform>(overlay->TouchArea());
                    pressedState_ = state;
                    probe->TapAt(Framework::RectCenterOnScreen(*overlay->TouchArea()));
                }
            } else if (overlay->PassEvent() && !overlay->TouchRect().IsZero()) {
                const OrvelGuide::ScreenRect& r = overlay->TouchRect();
                probe->TapAt({r.x + r.width / 2.0f, r.y + r.height / 2.0f});
            }
        }
        rig->world.RunFrame();
        const int step = Guide::Instance().StepId();
        if (step != lastStep_) {
            stepsSeen_.push_back(step);
            lastStep_ = step;
            if (OrvelKit::CameraController* camera = Rig()) cameraAtStep_[step] = {camera->ForceLock(), camera->FollowTarget() != nullptr};
        }
    }
    bool PlayUntil(const std::function<bool()>& holds, std::chrono::seconds deadline = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            BotFrame();
            if (holds()) return true;
        }
        return false;
    }
    std::vector<int> StepsSent() {
        std::vector<int> out;
        for (const auto& r : Requests<M::U2GS_UpdateGuide>()) out.push_back(r.m_step);
        return out;
    }

    struct Camera {
        bool locked = false;
        bool following = false;
    };
    std::map<int, Camera> cameraAtStep_;
    std::vector<int> stepsSeen_;
    int lastStep_ = -1;
    int frame_ = 0;
    int lineTaps_ = 0;
    Engine::Ref<Engine::RectTransform> pressed_;
    std::array<int, 3> pressedState_{};
    std::vector<std::string> lines_;  // the dialogue lines tapped, as shown
};

}  // namespace GuideTest
