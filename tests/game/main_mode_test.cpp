// The main mode: the venue map and the three kept screens on entry, the line
// counters, readiness on the first update, the demon camera move and leaving.
#include <gtest/gtest.h>

#include "game/game_events.h"
#include "kit/camera_controller.h"
#include "platform/engine/camera.h"
#include "tests/game/scene_fixture.h"

namespace {

using GameTest::g_Scene;
using OrvelGame::BuildType;
using OrvelGame::MainMode;

class MainModeTest : public GameTest::SceneFixture {
protected:
    ~MainModeTest() override {
        if (mode) mode->OnLeave();
    }
    void Enter() {
        mode = std::make_unique<MainMode>();
        OrvelGame::SceneSeams::SetCurrentMode(mode.get());
        mode->OnEnter();
        Frames(4);
    }
    void Queue(BuildType type, int line, int num) {
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::QueueStateChangedArgs::Create(type, line, num));
    }
    std::unique_ptr<MainMode> mode;
};

TEST_F(MainModeTest, EnteringShowsTheMapAndKeepsTheThreeScreens) {
    Enter();
    EXPECT_NE(controller.BuildingMap(), nullptr);
    EXPECT_NE(mode->GameForm(), nullptr);
    EXPECT_NE(mode->ResourceBarForm(), nullptr);
    EXPECT_NE(mode->EffectForm(), nullptr);
    EXPECT_EQ(controller.GameForm(), mode->GameForm());
    EXPECT_FALSE(mode->Ready());
    mode->OnUpdate(0.05f);
    EXPECT_TRUE(mode->Ready());

    mode->OnLeave();
    Frames(2);
    EXPECT_EQ(controller.BuildingMap(), nullptr);
    EXPECT_EQ(mode->GameForm(), nullptr);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Game));
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_ResourceBar));
    mode.reset();
}

TEST_F(MainModeTest, AScreenOpenedBySomeoneElseIsNotKept) {
    mode = std::make_unique<MainMode>();
    OrvelGame::SceneSeams::SetCurrentMode(mode.get());
    ASSERT_TRUE(controller.OpenUIForm(OrvelKit::UIFormType::U_Effect));  // no user data
    Frames(3);
    mode->OnEnter();  // its own effect layer cannot open beside the other
    Frames(4);
    EXPECT_EQ(mode->EffectForm(), nullptr);
    EXPECT_NE(mode->GameForm(), nullptr);
    controller.PlayUIEffectCoin({0, 0, 0});
    EXPECT_TRUE(g_Scene.flights.empty());
}

TEST_F(MainModeTest, LineCountersByTypeAndLine) {
    Enter();
    Queue(BuildType::Reception, 1, +1);
    Queue(BuildType::Reception, 1, +1);
    Queue(BuildType::Reception, 1, -1);  // one reached its counter
    Queue(BuildType::FittingRoom, 2, +1);
    Queue(BuildType::ExerciseRoom, 1, +5);  // other types change nothing
    Queue(BuildType::Reception, 3, +1);     // no such line: logged
    Frames(2);
    EXPECT_EQ(mode->GetReceptionQueueState(1), 1);
    EXPECT_EQ(mode->GetReceptionQueueState(0), 0);
    EXPECT_EQ(mode->GetFittingRoomQueueState(2), 1);
    EXPECT_EQ(mode->GetFittingRoomQueueState(1), 0);
    EXPECT_EQ(mode->GetReceptionQueueState(5), 0);

    // Back to login and in again: a new mode with zeros and the screens reopened.
    mode->OnLeave();
    Frames(2);
    Enter();
    EXPECT_EQ(mode->GetReceptionQueueState(1), 0);
    EXPECT_EQ(mode->GetFittingRoomQueueState(2), 0);
    EXPECT_NE(mode->GameForm(), nullptr);
    EXPECT_NE(mode->ResourceBarForm(), nullptr);
    EXPECT_NE(mode->EffectForm(), nullptr);
}

TEST_F(MainModeTest, TheCameraMovesToTheDemonsOnlyWhenThereAreNewOnes) {
    Engine::SceneObject& cameraObject = world.CreateObject("MainCamera");
    cameraObject.AddComponent<Engine::Camera>().SetMain(true);
    auto& rig = cameraObject.AddComponent<OrvelKit::CameraController>();
    Frames(1);
    Enter();
    ASSERT_EQ(Engine::Camera::Main(), cameraObject.GetComponent<Engine::Camera>());

    player.noNewDemons = true;
    OrvelGame::RaiseEvent(nullptr, OrvelGame::MonsterFormClosedArgs::Crrate());
    Frames(2);
    EXPECT_EQ(g_Scene.loadDemons, 0);
    EXPECT_FALSE(rig.AutoMoving());

    player.noNewDemons = false;
    OrvelGame::RaiseEvent(nullptr, OrvelGame::MonsterFormClosedArgs::Crrate());
    Frames(2);
    EXPECT_EQ(g_Scene.loadDemons, 1);
    EXPECT_TRUE(rig.AutoMoving());  // moving towards the first demon place
}

}  // namespace
