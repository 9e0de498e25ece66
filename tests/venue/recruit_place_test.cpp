// The recruit place on the room fixture's manual clock (1/32 s a frame): the
// spawn rhythm with accelerations and the advert speed-up, the spawn gates,
// acceleration prices and refusals on a manual UTC wall clock, the visitor
// list with its counts and hiding at the exit, and the click.
#include <gtest/gtest.h>

#include <map>

#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "game/game_events.h"
#include "game/monster_data.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/time.h"
#include "tests/venue/room_fixture.h"
#include "venue/recruit_place.h"

namespace {

using OrvelGame::MonsterStep;
using OrvelGame::RecruitPlace;
using Cost = OrvelGame::_CostType;

class FakeRecruitGame final : public OrvelGame::IRecruitGame {
public:
    bool ready = true, genMonster = true, adSpeedUp = false;
    double income = 0.0;  // coins per second
    bool ControllerReady() const override { return ready; }
    bool GuideLetsVisitorsCome() const override { return genMonster; }
    bool AdTrainingSpeedUpActive() const override { return adSpeedUp; }
    double TotalIncomeRatePerSecond() const override { return income; }
};

// Only the recruit place's building level (building 3) is asked for.
class FakeGameState final : public OrvelGame::IGameStateQueries {
public:
    int recruitLevel = 1;
    int GetBuildingLevel(int id) const override { return id == 3 ? recruitLevel : 0; }
    int GetExerciseBuildingHoleLevel(int) const override { return 0; }
    int GetExerciseBuildingTimeLevel(int) const override { return 0; }
    int GetLeisureBuildingHoleLevel(int) const override { return 0; }
    int GetLeisureBuildingTimeLevel(int) const override { return 0; }
    std::int64_t GetBuildingLastOutputTime(int) const override { return 0; }
    int GetExerciseBuildingCoachLevel(int) const override { return 0; }
    int GetLeisureBuildingItemLevel(int, int) const override { return 0; }
    int GetReceptionLevel(int) const override { return 0; }
    int GetFittingLevel(int) const override { return 0; }
    int GetShopBuildingItemLevel(int) const override { return 0; }
    bool IsLandUnlocked(int) const override { return false; }
    void AddGuideStep(int) override {}
    bool IsPassConditionTask(int) const override { return false; }
};

// A visitor double that keeps still: its show skips the visitor's own flow,
// which would walk it out of this venue without rooms at once.
class StillVisitor final : public VenueTest::VisitorDouble {
protected:
    void OnShow(const Framework::AnyRef& userData) override { OrvelGame::AIEntity::OnShow(userData); }
};

class RecruitPlaceTest : public VenueTest::RoomFixture {
protected:
    static constexpr std::int64_t kStartMs = 1'800'000'000'000;  // ms since 1970, UTC, a whole second

    RecruitPlaceTest() {
        // Level 1: 6 visitors a minute; level 2: a broken Duration.
        LoadTable<OrvelKit::DRRecruit>("\t1\t6\t1\t0\n\t2\t0\t1\t0\n");
        // Id CostType Cost Duration(s) Speed: coins (Cost in minutes of income), jade, advert.
        LoadTable<OrvelKit::DRRecruitAccelerate>("\t1\t1\t0\t60\t1\n\t2\t2\t20\t3600\t1\n\t3\t3\t0\t900\t0.5\n");
        OrvelGame::IRecruitGame::Install(&game);
        OrvelGame::StateSources::Install(&state, nullptr);
        Engine::WallClock::Install(&wall);
    }
    ~RecruitPlaceTest() override {
        OrvelGame::IRecruitGame::Install(nullptr);
        OrvelGame::StateSources::Uninstall();
        Engine::WallClock::Install(nullptr);
    }

    RecruitPlace& Place() {
        if (place == nullptr) place = &world.CreateObject("RecruitPlace").AddComponent<RecruitPlace>();
        return *place;
    }
    // Gaps between the spawns asked for so far, in seconds of game time.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < controller.spawns.size(); ++i)
            gaps.push_back(controller.spawns[i].time - controller.spawns[i - 1].time);
        return gaps;
    }
    VenueTest::VisitorDouble& ShowMonster(int flag) {
        OrvelKit::EntityData* data = OrvelGame::MonsterData::Create(0, {0.0f, 0.0f, 0.0f}, false, flag);
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<StillVisitor>(id, kVisitor, "Role", 0, Framework::AnyRef(data)));
        world.RunFrame();
        auto* v = entities.GetEntity<StillVisitor>(id);
        EXPECT_NE(v, nullptr);
        return *v;
    }
    void Reach(OrvelGame::Monster& visitor) {
        events.Fire(Framework::AnyRef(&visitor), OrvelGame::MonsterReachTargetArgs::Acquire());
        world.RunFrame();
    }

    FakeRecruitGame game;
    FakeGameState state;
    Engine::ManualWallClock wall{kStartMs};
    RecruitPlace* place = nullptr;
};

TEST_F(RecruitPlaceTest, SpawnsAtTheRhythmOfTheLevelAcceleratedAndSpedUp) {
    struct Case {
        bool accelerate;
        bool adSpeedUp;
        double gap;  // s, game time: 60 / 6, halved by Speed 1, doubled by the speed-up
    };
    const Case cases[] = {{false, false, 10.0}, {true, false, 5.0}, {true, true, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "accelerate " << c.accelerate << ", speed-up " << c.adSpeedUp);
        settings.RemoveAllSettings();
        controller.spawns.clear();
        player.balances[1] = 100;
        if (c.accelerate) {
            ASSERT_TRUE(Place().StartAccelerate(Cost::Coin));
        }
        game.adSpeedUp = c.adSpeedUp;
        Place().SetEnabled(true);
        RunUntil([&] { return controller.spawns.size() >= 4; }, 40 * 32);
        ASSERT_EQ(controller.spawns.size(), 4u);
        for (double gap : Gaps()) EXPECT_DOUBLE_EQ(gap, c.gap);
        const auto& first = controller.spawns.front();
        EXPECT_EQ(first.mode, 1);
        EXPECT_FALSE(first.ad);
        EXPECT_EQ(first.room, 0);
        Place().SetEnabled(false);
    }
}

TEST_F(RecruitPlaceTest, SpawnsOnlyWhileTheTutorialAndTheControllerAllowIt) {
    struct Case {
        int step;
        bool ready, genMonster;
        bool spawns;
    };
    const Case cases[] = {
        {11, true, true, true}, {1, true, true, false}, {11, false, true, false}, {11, true, false, false}, {5, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " ready " << c.ready << " gen " << c.genMonster);
        controller.spawns.clear();
        guide.step = c.step;
        game.ready = c.ready;
        game.genMonster = c.genMonster;
        Place().SetEnabled(true);
        world.RunFrames(64);  // 2 s
        EXPECT_EQ(controller.spawns.size(), c.spawns ? 1u : 0u);
        if (!c.spawns) {
            // Allowed again: the visitor comes at the end of the next frame.
            guide.step = 11;
            game.ready = game.genMonster = true;
            world.RunFrame();
            EXPECT_EQ(controller.spawns.size(), 1u);
        }
        Place().SetEnabled(false);
    }
}

TEST_F(RecruitPlaceTest, ALevelWithoutAPositiveDurationSpawnsNothing) {
    state.recruitLevel = 2;
    Place();
    world.RunFrames(32 * 30);
    EXPECT_TRUE(controller.spawns.empty());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Recruit: level 2 has Duration 0"));

    state.recruitLevel = 7;  // no such row
    Place().SetEnabled(false);
    Place().SetEnabled(true);
    world.RunFrames(32);
    EXPECT_TRUE(controller.spawns.empty());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Recruit has no row for recruit level 7"));
}

TEST_F(RecruitPlaceTest, AccelerationsArePricedAndRefusedWhenShort) {
    using Change = VenueTest::FakePlayer::Change;
    // Coins: income per second x 60 x Cost + 100, truncated; Cost 0 costs 100.
    player.balances[1] = 99;
    EXPECT_FALSE(Place().StartAccelerate(Cost::Coin));
    EXPECT_EQ(controller.coinTips, 1);
    EXPECT_TRUE(player.changes.empty());
    EXPECT_EQ(Place().AccData(), nullptr);
    player.balances[1] = 100;
    EXPECT_TRUE(Place().StartAccelerate(Cost::Coin));
    EXPECT_EQ(player.changes, (std::vector<Change>{{-100, 1}}));
    ASSERT_NE(Place().AccData(), nullptr);
    EXPECT_EQ(Place().AccData()->Id(), 1);

    // Jade: the whole part of Cost, 20.
    settings.RemoveAllSettings();
    player.changes.clear();
    player.balances[2] = 19;
    EXPECT_FALSE(Place().StartAccelerate(Cost::Diamond));
    EXPECT_EQ(controller.materialTips, 1);
    player.balances[2] = 20;
    EXPECT_TRUE(Place().StartAccelerate(Cost::Diamond));
    EXPECT_EQ(player.changes, (std::vector<Change>{{-20, 2}}));
    EXPECT_EQ(Place().AccData()->Id(), 2);
}

TEST_F(RecruitPlaceTest, TheCoinPriceGrowsWithIncome) {
    // 2.5 coins/s x 60 x Cost 0 + 100 stays 100 with the sample row; a row of
    // Cost 0.5 minutes at 2.5 coins/s costs 2.5 x 60 x 0.5 + 100 = 175.
    tables.DestroyDataTable<OrvelKit::DRRecruitAccelerate>();
    LoadTable<OrvelKit::DRRecruitAccelerate>("\t1\t1\t0.5\t60\t1\n");
    game.income = 2.5;
    player.balances[1] = 174;
    EXPECT_FALSE(Place().StartAccelerate(Cost::Coin));
    player.balances[1] = 175;
    EXPECT_TRUE(Place().StartAccelerate(Cost::Coin));
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{-175, 1}}));
}

TEST_F(RecruitPlaceTest, OneAccelerationAtATimeUntilItsDurationHasPassed) {
    EXPECT_TRUE(Place().StartAccelerate(Cost::Ad));
    EXPECT_TRUE(player.changes.empty());  // the advert was watched: nothing to pay
    player.balances[1] = player.balances[2] = 1'000'000;
    for (Cost c : {Cost::Coin, Cost::Diamond, Cost::Ad}) EXPECT_FALSE(Place().StartAccelerate(c));
    EXPECT_TRUE(player.changes.empty());
    EXPECT_EQ(controller.coinTips + controller.materialTips, 0);

    // Two start times running: the first row in table order that is still in
    // force counts (coins for 60 s, then the advert for 900 s).
    Framework::SettingComponent& s = settings;
    OrvelGame::SettingExtension::SetRecruitAccelerateStartTime(s, 1, wall.UtcNow());
    wall.Advance(59'000);
    EXPECT_EQ(Place().AccData()->Id(), 1);
    wall.Advance(1'000);
    EXPECT_EQ(Place().AccData()->Id(), 3);
    wall.Advance(839'000);  // 899 s after the advert's start
    EXPECT_EQ(Place().AccData()->Id(), 3);
    wall.Advance(1'000);
    EXPECT_EQ(Place().AccData(), nullptr);
    EXPECT_TRUE(Place().StartAccelerate(Cost::Coin));
}

TEST_F(RecruitPlaceTest, ListsShownVisitorsCountsThemAndHidesThoseWhoWalkedOut) {
    game.ready = false;  // no spawning in the way
    RecruitPlace& rp = Place();
    VenueTest::VisitorDouble& a = ShowMonster(1);
    VenueTest::VisitorDouble& guideVisitor = ShowMonster(3);
    VenueTest::VisitorDouble& c = ShowMonster(1);
    world.RunFrame();  // the last show's event
    ASSERT_EQ(rp.MonsterList().size(), 3u);
    EXPECT_EQ(rp.GetFirstMonster(), &a);
    EXPECT_EQ(rp.GetTestGuideMonster(), &guideVisitor);

    a.SetStep(MonsterStep::ExerciseQueue);
    guideVisitor.SetStep(MonsterStep::ShowQueue);
    c.SetStep(MonsterStep::Out);
    EXPECT_EQ(rp.GetSceneMonsterCount(), 2);
    EXPECT_EQ(rp.GetQueueMonsterCount(), 2);

    Reach(a);  // not at the exit: ignored here
    EXPECT_EQ(rp.MonsterList().size(), 3u);
    const int cId = c.Id();
    Reach(c);
    EXPECT_EQ(rp.MonsterList().size(), 2u);
    EXPECT_FALSE(entities.HasEntity(cId));

    // Hidden by other means: listed (reading null) until the next enable.
    const int guideId = guideVisitor.Id();
    entities.HideEntity(guideId);
    world.RunFrame();
    EXPECT_EQ(rp.MonsterList().size(), 2u);
    EXPECT_EQ(rp.GetTestGuideMonster(), nullptr);
    EXPECT_EQ(rp.GetQueueMonsterCount(), 1);
    rp.SetEnabled(false);
    rp.SetEnabled(true);
    EXPECT_FALSE(rp.HasFirstMonster());
}

TEST_F(RecruitPlaceTest, UpgradeRaisesTheLevelLocallyUntilTheTop) {
    using R = OrvelGame::BuildingUpgradeResult;
    tables.DestroyDataTable<OrvelKit::DRRecruit>();
    // Id Duration Type Cost: level 2 costs 190 coins, level 3 (the top) 50 jade.
    LoadTable<OrvelKit::DRRecruit>("\t1\t6\t1\t0\n\t2\t6\t1\t190\n\t3\t6\t2\t50\n");
    game.ready = false;
    RecruitPlace& rp = Place();
    player.balances[1] = 189;
    EXPECT_EQ(rp.Upgrade(), R::Failure(R::CostShort));
    EXPECT_TRUE(player.changes.empty());
    player.balances[1] = 190;
    EXPECT_EQ(rp.Upgrade(), R::Success(2, false));
    EXPECT_EQ(rp.RecruitData()->Id(), 2);
    player.balances[2] = 50;
    EXPECT_EQ(rp.Upgrade(), R::Success(3, true));
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{-190, 1}, {-50, 2}}));
    EXPECT_EQ(rp.Upgrade(), R::Failure(R::AtTop));
}

TEST_F(RecruitPlaceTest, ATapOpensTheRecruitForm) {
    game.ready = false;
    tables.DestroyDataTable<OrvelKit::DRBuild>();
    LoadTable<OrvelKit::DRBuild>("\t3\t3\t1\t0\t0\t1\t0\t1\tB3\tN3\tD3\t0\t0\t0\t0\t1\t0\t0\t\t\t\t0\n");
    Framework::PointerEventData drag;
    drag.position = {10.0f, 0.0f};
    Framework::PointerEventData tap;
    tap.position = {9.0f, 0.0f};
    struct Case {
        const Framework::PointerEventData* e;
        bool ignore;
        bool opens;
    };
    const Case cases[] = {{&drag, false, false}, {&tap, true, false}, {&tap, false, true}};
    for (const Case& c : cases) {
        player.ignoreClicks = c.ignore;
        Place().OnPointerClick(*c.e);
        world.RunFrames(3);
        EXPECT_EQ(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Recruit), c.opens) << c.ignore;
    }
}

}  // namespace
