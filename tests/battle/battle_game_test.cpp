// Chapter battles in the whole game (tools/venue_rig) against the loopback
// server: the challenge sent with the battle's enter event plays the server's
// report through the game controller's per-frame call, and a return to login
// in the middle of the replay leaves the mode. The new curator (Attack 60,
// Hp 600, Defence 30, Agile 12, no hit, critical or stun attributes) beats
// level 1 (Attack 60, Agile 12, Defence 25, Hp 360) in 25 attacks whatever
// the draws: 28 a hit against 24.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "battle/battle_mode.h"
#include "cloud/player_info.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/game_procedures.h"
#include "kit/camera_controller.h"
#include "kit/canvas_form.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/ui_component.h"
#include "tools/venue_rig/venue_rig.h"

namespace {

using OrvelGame::Battle::BattleMode;
using OrvelKit::UIFormType;

class BattleGameTest : public ::testing::Test {
protected:
    BattleGameTest() {
        std::optional<Loopback::World> loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
        world.player.mainTask = 15;
    }
    ~BattleGameTest() override {
        if (BattleMode::Instance().Running()) BattleMode::Instance().OnLeave();
    }
    void LogIn() {
        rig.emplace(world);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->WalkToMain());
    }
    bool Until(const std::function<bool()>& holds) { return rig->RunUntil(holds, std::chrono::seconds(60)); }
    // As the chapter screen's challenge button does.
    static void Challenge() {
        OrvelGame::GameController::Instance().ChallengeChapter();
        OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::BattleEnterEventArgs::Create());
    }
    static bool FormOpen(int id) { return OrvelKit::UIExtension::HasUIForm(*OrvelKit::GameInstance::UI(), id); }
    static OrvelKit::CameraController* CameraRig() {
        Engine::Camera* camera = Engine::Camera::Main();
        return camera ? camera->Owner().GetComponentInParent<OrvelKit::CameraController>(true) : nullptr;
    }

    Engine::ScopedLogCapture log;
    Loopback::World world;
    std::optional<VenueRig::GameRig> rig;
};

TEST_F(BattleGameTest, AChallengePlaysTheServersReportToTheWinForm) {
    LogIn();
    const std::int64_t coins = OrvelGame::ReadResourceBalance(1), jade = OrvelGame::ReadResourceBalance(2);
    Challenge();
    ASSERT_TRUE(Until([] { return BattleMode::Instance().Fighting(); }));
    BattleMode& mode = BattleMode::Instance();
    EXPECT_EQ(mode.LevelData()->Id(), 1);
    const int entered = mode.Level();
    ASSERT_NE(CameraRig(), nullptr);
    EXPECT_TRUE(CameraRig()->ForceLock());
    auto* main = OrvelKit::UIExtension::GetUIForm(*OrvelKit::GameInstance::UI(), UIFormType::U_Game);
    ASSERT_NE(main, nullptr);
    const Engine::AlphaGroup* alpha = main->Owner().GetComponent<Engine::AlphaGroup>();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Alpha(), 0.0f);  // hidden behind the stage, not closed
    ASSERT_TRUE(Until([] { return FormOpen(UIFormType::U_FightingWin); }));
    EXPECT_EQ(mode.Round(), 1);  // the label showed the results' rounds; the mode's own count stays
    EXPECT_EQ(mode.Level(), entered + 1);
    EXPECT_EQ(OrvelGame::PlayerInfo::Instance().BattleLevel(), entered + 1);  // kept in the player record
    // The win's rewards came with the report.
    EXPECT_EQ(OrvelGame::ReadResourceBalance(1), coins + 100);
    EXPECT_EQ(OrvelGame::ReadResourceBalance(2), jade + 5);
}

TEST_F(BattleGameTest, AReturnToLoginMidReplayLeavesTheMode) {
    LogIn();
    Challenge();
    ASSERT_TRUE(Until([] { return BattleMode::Instance().Fighting(); }));
    rig->Server().CloseConnections();
    ASSERT_TRUE(Until([] {
        return OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>();
    }));
    EXPECT_FALSE(BattleMode::Instance().Running());
    EXPECT_FALSE(BattleMode::Instance().Fighting());
    EXPECT_EQ(BattleMode::Instance().Scene(), nullptr);
    EXPECT_FALSE(FormOpen(UIFormType::U_FightingWin) || FormOpen(UIFormType::U_FightingLose));
}

}  // namespace
