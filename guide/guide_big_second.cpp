// The all-in-one opening: steps 2 to 8 played as stages of one routine, with
// the analytics of steps 2 to 7 on the way, a look at the first exam room
// before the training, and the stored step advanced once at the end. Nothing
// starts it: the driver runs the opening steps one by one.
#include <optional>

#include "guide/guide_driver.h"
#include "guide/guide_script_support.h"
#include "kit/camera_controller.h"
#include "platform/engine/log.h"
#include "venue/building.h"
#include "venue/building_map.h"

namespace OrvelGuide::Scripts {

namespace {

constexpr int kFirstStage = static_cast<int>(OrvelGame::GuideStep::BigSecond);
constexpr int kLastStage = static_cast<int>(OrvelGame::GuideStep::BigSecond8);
constexpr float kExamLook = 1.0f;  // s, the camera's move to the first exam room and the stay there

Engine::Routine LookAtFirstExamRoom() {
    OrvelGame::BuildingMap* map = Map();
    OrvelGame::Building* exam = map ? map->TestRoomSlots[0].Get() : nullptr;
    OrvelKit::CameraController* rig = Rig();
    if (exam == nullptr || rig == nullptr) {
        Engine::Log::Info("Guide: no first exam room on the map; the opening goes on to the training.");
        co_return;
    }
    rig->SetFollowTarget(nullptr);
    rig->AutoMoveTo(exam->Owner().GetTransform().Position(), kExamLook, rig->CurrZoom());
    co_await Engine::WaitSeconds{kExamLook};
}

}  // namespace

Engine::Routine BigSecondCo() {
    G().SetGuiding(true);
    G().ShowMonster = false;
    for (int step = kFirstStage; step <= kLastStage; ++step) {
        if (step == kLastStage) {
            Engine::Routine look = LookAtFirstExamRoom();
            co_await std::move(look);
        }
        std::optional<Engine::Routine> stage = GuideDriver::StepRoutine(step, false);
        if (stage) co_await std::move(*stage);
        if (step < kLastStage) Track(step);
    }
    if (OrvelKit::CameraController* rig = Rig()) {
        rig->SetFollowTarget(nullptr);
        rig->SetForceLock(false);
        rig->ZoomTo(rig->MaxZoom(), false);
    }
    G().GoToNextStep();
    G().SetGuiding(false);
}

}  // namespace OrvelGuide::Scripts
