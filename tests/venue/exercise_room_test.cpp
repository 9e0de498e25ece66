// The exercise room on room fixtures: the success roll, decorations and
// function cards by level, seats and double seats, income, the local upgrade,
// the server update and the coach.
#include "venue/exercise_room.h"

#include <gtest/gtest.h>


#include <string>

#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/subscriptions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "room_fixture.h"
#include "venue/venue_random.h"

namespace {

using OrvelGame::ExerciseRoom;
using OrvelGame::MonsterStep;
using VenueTest::VisitorDouble;

// Builds rooms 4 and 5 on small config tables. Levels are written to the data nodes first, and a
// room reads them when it is made or when Update raises the server's event. Most expected figures
// in the tests can be worked out from the rows loaded in the constructor.
class ExerciseRoomTest : public VenueTest::RoomFixture {
protected:
    ExerciseRoomTest() {
        // Room 4: level rows 1..40 (Income = level, cost 100 coins, fame +2);
        // seats 3.9 (Income 15) then 4; service times 6.5 s then 0.5 s.
        std::string exercise;
        // The row id runs on across both rooms. The third column picks what a row upgrades: 1 the
        // room level, 2 the seats, 3 the service time; the fourth is the level within that group.
        int id = 1;
        for (int lv = 1; lv <= 40; ++lv)
            exercise += "\t" + std::to_string(id++) + "\t4\t1\t" + std::to_string(lv) + "\t0\t1\t100\t0\t" + std::to_string(lv) + "\t0\t2\n";
        exercise += "\t" + std::to_string(id++) + "\t4\t2\t1\t3.9\t1\t0\t0\t15\t0\t0\n";
        exercise += "\t" + std::to_string(id++) + "\t4\t2\t2\t4\t1\t100\t0\t16\t0\t0\n";
        exercise += "\t" + std::to_string(id++) + "\t4\t3\t1\t6.5\t1\t0\t0\t0\t0\t0\n";
        exercise += "\t" + std::to_string(id++) + "\t4\t3\t2\t0.5\t1\t100\t0\t0\t0\t0\n";
        // Room 5 (double seats): 3 seats, 5 s.
        exercise += "\t" + std::to_string(id++) + "\t5\t1\t1\t0\t1\t0\t0\t1\t0\t0\n";
        exercise += "\t" + std::to_string(id++) + "\t5\t2\t1\t3\t1\t0\t0\t0\t0\t0\n";
        exercise += "\t" + std::to_string(id++) + "\t5\t3\t1\t5\t1\t0\t0\t0\t0\t0\n";
        LoadTable<OrvelKit::DRExercise>(exercise);
        // Id Room Index Icon Name Effect1 Effect2 Effect3 Des Prefab Type Scale Position
        LoadTable<OrvelKit::DRDecorate>(
            "\t41\t4\t0\t\t\t1\t0\t-0.3\t\tSeat_A\t1\t\t\n"
            "\t42\t4\t1\t\t\t2\t7\t0.1\t\tPlant\t2\t\t\n"
            "\t51\t5\t0\t\t\t0\t0\t0\t\tSeat_D\t1\t\t\n"
            "\t43\t4\t2\t\t\t3\t9\t0\t\tSeat_B\t1\t\t\n"
            "\t44\t4\t3\t\t\t0\t0\t0\t\tSeat_B\t1\t\t\n"
            "\t45\t4\t4\t\t\t0\t0\t0\t\tSeat_B\t1\t\t\n");
        // Room 4 owns the cards worth 5, 7 and 11. The 100 belongs to room 5 and sits between
        // them, so a lookup that ignored the room would give a plainly wrong power.
        LoadTable<OrvelKit::DRFunctionCard>("\t1\t4\t\t\t\t5\n\t2\t5\t\t\t\t100\n\t3\t4\t\t\t\t7\n\t4\t4\t\t\t\t11\n");
        LoadTable<OrvelKit::DRCoach>("\t1\t4\t\t\t\tCoach_1\n");
        std::string ups;
        // Five levels for coach 1. An upgrade costs 10 of currency 2, and the 0.05 and 3 are what
        // the coach adds to the success rate and the power.
        for (int lv = 1; lv <= 5; ++lv) ups += "\t" + std::to_string(lv) + "\t1\t" + std::to_string(lv) + "\t2\t10\t0.1\t0.05\t3\t0\t0\n";
        LoadTable<OrvelKit::DRCoachUpgrade>(ups);
        for (const char* seat : {"Seat_A", "Seat_B", "Seat_D", "Coach_1", "Facility/Exercise1_0", "Facility/Exercise2_0"}) {
            // Keeps what follows the last slash: "Facility/Exercise1_0" becomes "Exercise1_0".
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "Seat_A" stays whole.
            const std::string name = std::string(seat).substr(std::string(seat).rfind('/') + 1);
            resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset(seat), [name](Engine::SceneObject& o) {
                o.SetName(name);
                // The second base starts hidden on every template, so a test that finds it active
                // knows the room switched it on.
                Engine::SceneObject::Create(ExerciseRoom::kSecondSeatBase, &o).SetActive(false);
            });
        }
        nodes.SetData<Framework::VarInt16>("player.guide", 1);  // no restore unless a test asks
    }

    // The id must be in the DRBuild table, as the row is dereferenced without a check.
    const OrvelKit::DRBuild& Row(int id) { return *tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id); }

    // The order matters: levels go in before SetData, which sets the room up from them, and the
    // plant and the queue position must exist by then too. With waitForFacilities false the caller
    // gets the room before any frame has run, while its templates are still loading.
    ExerciseRoom& MakeRoom(int id, int level, int seatLevel = 1, int timeLevel = 1, bool waitForFacilities = true) {
        SetBuilding(id, 0, level, seatLevel, timeLevel);
        Engine::SceneObject& object = Engine::SceneObject::Create(id == 4 ? "Exercise1" : "Exercise2", map);
        EXPECT_TRUE(layout->Build(id == 4 ? "Assets/GameMain/Entities/Rooms/Exercise1.prefab" : "Assets/GameMain/Entities/Rooms/Exercise2.prefab",
                                  object));
        Engine::SceneObject::Create("Plant", object.Find("Decorate")).SetActive(false);
        ExerciseRoom& room = object.AddComponent<ExerciseRoom>();
        room.QueuePositions.emplace_back(&Engine::SceneObject::Create("Queue", map).GetTransform());
        room.SetData(Row(id));
        if (waitForFacilities) world.RunFrames(3);  // the facilities load
        return room;
    }
    // Changes the stored levels alone; a room that already exists follows after Update or a direct
    // call to one of its update methods.
    void SetLevels(int id, int level, int seatLevel, int timeLevel) { SetBuilding(id, 0, level, seatLevel, timeLevel); }
    // The frames after the event give newly requested seats time to load before the caller looks
    // at them.
    void Update(std::vector<std::int8_t> ids) {
        auto* e = OrvelGame::Event::BuildingUpdateArgs::Create(std::move(ids));
        OrvelGame::RaiseEvent(Framework::AnyRef(), e);
        world.RunFrames(3);
    }
    void SetCoachLevel(int level) {
        Network::Messages::Coach c;
        c.m_id = 1;
        c.m_level = static_cast<std::int8_t>(level);
        nodes.SetData(*OrvelGame::DataNodePath::Coach::Path(1), OrvelGame::VarCoachInfo::Wrap(c));
    }
    // A seed whose first draw in [0, 1] lies in (low, high].
    static std::uint32_t SeedDrawingIn(float low, float high) {
        // The search leaves the shared generator one draw past the seed it found, so the caller
        // has to set the returned seed again to get that draw. The range is open at low and closed
        // at high.
        for (std::uint32_t seed = 1; seed < 100000; ++seed) {
            OrvelGame::VenueRandom::SetSeed(seed);
            const float r = OrvelGame::VenueRandom::Range(0.0f, 1.0f);
            if (r > low && r <= high) return seed;
        }
        // Marks the test as failed but lets it go on with seed 0.
        ADD_FAILURE() << "no seed draws in (" << low << ", " << high << "]";
        return 0;
    }
};

TEST_F(ExerciseRoomTest, SuccessRollAgainstRateWithoutCoach) {
    ExerciseRoom& room = MakeRoom(4, 9);
    EXPECT_FLOAT_EQ(room.SuccessfulDebuff, -0.3f);
    // 1 plus the debuff of -0.3. At level 9 only the first decoration row is in effect.
    EXPECT_FLOAT_EQ(room.GetSuccessfulRate(), 0.7f);
    struct Case {
        float low, high;
        bool success;
    };
    // One draw just under the rate of 0.7 and one just over it, so the comparison is tested close
    // to its edge.
    for (const Case c : {Case{0.68f, 0.69f, true}, Case{0.71f, 0.72f, false}}) {
        VisitorDouble& v = ShowVisitor();
        // Seeded after the visitor is shown, so anything drawn while showing it cannot use up the
        // draw meant for the roll.
        OrvelGame::VenueRandom::SetSeed(SeedDrawingIn(c.low, c.high));
        EXPECT_TRUE(room.EndService(v));
        EXPECT_EQ(v.wins, c.success ? 1 : 0) << c.low;
        EXPECT_EQ(v.loses, c.success ? 0 : 1) << c.low;
        EXPECT_EQ(v.powerGains, c.success ? std::vector<int>{10} : std::vector<int>{}) << c.low;
    }
    // A rate of 1 or more always succeeds.
    OrvelGame::DRBuff2::ExerciseSuccessRate = 0.3f;
    VisitorDouble& v = ShowVisitor();
    // The rate is now 1 - 0.3 + 0.3 = 1, so even a draw at the top of the range has to win.
    OrvelGame::VenueRandom::SetSeed(SeedDrawingIn(0.999f, 1.0f));
    room.EndService(v);
    EXPECT_EQ(v.wins, 1);
}

TEST_F(ExerciseRoomTest, DecorationRowsByRoomLevel) {
    struct Case {
        int level;
        float debuff;
        double income;  // level + seat row 15 + Effect1 of the rows in effect
        bool plant;
    };
    // One row from the start and another every ten levels: 9 / 10 + 1 = 1 row, 10 / 10 + 1 = 2
    // rows. At level 10 the debuff is -0.3 + 0.1 = -0.2 and the income 10 + 15 + 1 + 2 = 28. Level
    // 19 still has two rows.
    for (const Case c : {Case{9, -0.3f, 9 + 15 + 1, false}, Case{10, -0.2f, 10 + 15 + 1 + 2, true}, Case{19, -0.2f, 19 + 15 + 3, true}}) {
        ExerciseRoom& room = MakeRoom(4, c.level);
        EXPECT_NEAR(room.SuccessfulDebuff, c.debuff, 1e-6) << c.level;
        EXPECT_DOUBLE_EQ(room.GetMonsterIncoming(), c.income) << c.level;
        EXPECT_EQ(room.Owner().Find("Decorate/Plant")->ActiveSelf(), c.plant) << c.level;
        room.Owner().Destroy();
        world.RunFrame();
    }
    // The plant's construction played once and its id is kept.
    ASSERT_NE(OrvelKit::GameInstance::Setting(), nullptr);
    const std::vector<int> seen = OrvelGame::SettingExtension::GetExerciseRoomUnlockedDecorateIdList(settings, 4);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 42), seen.end());
    // The rooms of level 10 and level 19 both show the plant, yet the effect is taken once: the
    // second room finds id 42 already in the settings.
    EXPECT_EQ(std::count(controller.effectsTaken.begin(), controller.effectsTaken.end(),
                         OrvelKit::AssetUtility::GetEffectEntityAsset(ExerciseRoom::kUnlockEffect)),
              1);
}

TEST_F(ExerciseRoomTest, TooFewDecorationRowsIsATableErrorWithNeutralFigures) {
    // Room 4 has rows for levels up to 49; level 50 needs a sixth.
    SetLevels(4, 50, 1, 1);
    // Made at level 40, which needs 40 / 10 + 1 = 5 rows, exactly what room 4 has, so the error
    // comes from the later step to level 50.
    ExerciseRoom& room = MakeRoom(4, 40);
    SetLevels(4, 50, 1, 1);
    room.UpdateDecorates(false);
    EXPECT_FLOAT_EQ(room.SuccessfulDebuff, 0.0f);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "needs 6 \"Decorate\" rows"));
}

TEST_F(ExerciseRoomTest, FunctionCardsEveryTwentyLevels) {
    // The number of cards is the level divided by 20, rounded down: 39 gives one, 40 gives two and
    // 19 none. The 10 is the power without cards.
    EXPECT_EQ(MakeRoom(4, 39).GetPower(), 10 + 5);
    EXPECT_EQ(MakeRoom(4, 40).GetPower(), 10 + 5 + 7);
    EXPECT_EQ(MakeRoom(4, 19).FunctionCards.size(), 0u);
}

TEST_F(ExerciseRoomTest, TheBubbleShowsTheRoomsOutput) {
    UseSampleIcons();
    ExerciseRoom& room = MakeRoom(4, 1);  // OutputID 1: coins
    EXPECT_EQ(BubbleIcon(room.Owner()), "UI/UICommon/Icon_Coin");
}

TEST_F(ExerciseRoomTest, SeatsAndDoubleSeats) {
    ExerciseRoom& room = MakeRoom(4, 1);
    EXPECT_EQ(room.UnlockedServiceCount, 3);  // Effect 3.9
    for (int k = 0; k < 3; ++k) EXPECT_EQ(room.ServiceObjects[k]->Name(), "Seat_A") << k;
    EXPECT_EQ(room.ServiceObjects[3]->Name(), "Exercise1_0");  // the initial facility on the free seat

    ExerciseRoom& twin = MakeRoom(5, 1);
    // With two places to an object, three unlocked places fill the first object and half of the
    // second, so the second base shows on object 0 but not on object 1. Place 3 belongs to object
    // 3 / 2 = 1.
    ASSERT_EQ(twin.ServiceObjects.size(), 3u);  // six positions, paired
    EXPECT_EQ(twin.UnlockedServiceCount, 3);
    EXPECT_TRUE(twin.ServiceObjects[0]->Find(ExerciseRoom::kSecondSeatBase)->ActiveSelf());
    EXPECT_FALSE(twin.ServiceObjects[1]->Find(ExerciseRoom::kSecondSeatBase)->ActiveSelf());
    EXPECT_EQ(twin.GetFacilityObject(3), twin.ServiceObjects[1].Get());
}

TEST_F(ExerciseRoomTest, IncomePerMinuteTruncatesTheServiceTime) {
    // The 25 is level 9 + seat row 15 + decoration 1. Dividing by the full 6.5 s would give about
    // 230; 0.5 s truncates to 0, and the result is then 0 instead of a division by zero.
    EXPECT_EQ(MakeRoom(4, 9, 1, 1).GetIncomingPerMinute(), 250);  // 25 x 60 / 6
    EXPECT_EQ(MakeRoom(4, 9, 1, 2).GetIncomingPerMinute(), 0);    // 0.5 s
}

TEST_F(ExerciseRoomTest, LocalUpgrade) {
    player.balances = {{1, 1000}, {4, 100}};
    ExerciseRoom& room = MakeRoom(4, 19, 1, 2);
    // The service time is already at its last row, level 2, so the upgrade is refused with reason
    // 3 before anything is charged.
    const OrvelGame::BuildingUpgradeResult full = room.Upgrade(3);
    EXPECT_FALSE(full.Successful);
    EXPECT_EQ(full.FailedReason, 3);
    EXPECT_TRUE(player.changes.empty());

    const OrvelGame::BuildingUpgradeResult up = room.Upgrade(1);
    EXPECT_TRUE(up.Successful);
    EXPECT_EQ(up.Level, 20);
    EXPECT_FALSE(up.IsFullLevel);
    using C = VenueTest::FakePlayer::Change;
    // Reaching level 20 brings in decoration row 20 / 10 = 2, counted from 0. That is row 43,
    // whose Effect2 of 9 is paid in currency 4 like the fame.
    EXPECT_EQ(player.changes, (std::vector<C>{{-100, 1}, {2, 4}, {9, 4}}));  // cost, FameAdd, Effect2 of row 2

    // 50 coins do not cover the cost of 100, which is reason 1.
    player.balances[1] = 50;
    EXPECT_EQ(room.Upgrade(1).FailedReason, 1);
}

TEST_F(ExerciseRoomTest, ServerUpdateOfOneRoomOnly) {
    ExerciseRoom& room = MakeRoom(4, 1);
    SetLevels(4, 1, 2, 1);  // four seats
    // The fourth seat is already in the stored levels, but a list naming two rooms leaves this one
    // as it is. The same levels take effect once the list holds room 4 alone.
    Update({4, 5});
    EXPECT_EQ(room.UnlockedServiceCount, 3);
    Update({4});
    EXPECT_EQ(room.UnlockedServiceCount, 4);
    EXPECT_EQ(room.ServiceObjects[3]->Name(), "Seat_A");  // the initial facility gave way
}

TEST_F(ExerciseRoomTest, CoachUpgradeAsksTheServer) {
    player.balances = {{2, 15}};
    ExerciseRoom& room = MakeRoom(4, 1);
    EXPECT_TRUE(room.UnlockCoach());
    EXPECT_EQ(controller.coachRequests, std::vector<int>{1});
    using C = VenueTest::FakePlayer::Change;
    EXPECT_EQ(player.changes, (std::vector<C>{{-10, 2}}));
    EXPECT_FALSE(room.Coach);  // the figure waits for the server's coach level

    SetCoachLevel(5);
    // Level 5 is the last coach row, so nothing is sent; the request count further down is still
    // the one from UnlockCoach.
    EXPECT_FALSE(room.UpgradeCoach());  // at the highest level
    ExerciseRoom& coached = MakeRoom(4, 9);
    ASSERT_TRUE(coached.Coach);
    // 1 - 0.3 from the decoration + 0.05 from the coach. The power has no card in it, as level 9
    // is below 20.
    EXPECT_FLOAT_EQ(coached.GetSuccessfulRate(), 0.75f);
    EXPECT_EQ(coached.GetPower(), 10 + 3);
    EXPECT_EQ(controller.coachRequests.size(), 1u);
}

TEST_F(ExerciseRoomTest, RestoresThreeVisitorsBehindTheLine) {
    // Replaces the fixture's 1, which keeps the restore off.
    nodes.SetData<Framework::VarInt16>("player.guide", 10);
    ExerciseRoom& room = MakeRoom(5, 1);
    RunUntil([&] { return controller.spawns.size() >= 3; }, 64);
    ASSERT_EQ(controller.spawns.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(controller.spawns[j].mode, 6);
        EXPECT_EQ(controller.spawns[j].room, 2);  // the row's Position
        // The visitors line up one unit apart behind the first queue position, at z - 1, z - 2 and
        // z - 3.
        EXPECT_FLOAT_EQ(controller.spawns[j].at.z, room.QueuePositions[0]->Position().z - static_cast<float>(j + 1));
    }
}

TEST_F(ExerciseRoomTest, ReachNeedsTheSeatAndTheTrainingStep) {
    ExerciseRoom& room = MakeRoom(4, 1);
    VisitorDouble& v = ShowVisitor();
    v.buildingId = 4;
    v.SetStep(MonsterStep::Exercising);
    v.SetServiceIndex(1);
    room.ServicingObject[1] = v.Handle();
    // The seat counts as reached within a distance between 0.19 and 0.21.
    v.GetTransform().SetPosition(room.ServicePositions[1]->Position() + Engine::Vector3{0.19f, 0.0f, 0.0f});
    EXPECT_TRUE(room.ShouldHandleReachEvent(v));
    v.GetTransform().SetPosition(room.ServicePositions[1]->Position() + Engine::Vector3{0.21f, 0.0f, 0.0f});
    EXPECT_FALSE(room.ShouldHandleReachEvent(v));
    // Back on the exact spot, so the building id is the one thing left that can make the answer
    // false.
    v.GetTransform().SetPosition(room.ServicePositions[1]->Position());
    v.buildingId = 5;
    EXPECT_FALSE(room.ShouldHandleReachEvent(v));
}

TEST_F(ExerciseRoomTest, ASeatRefreshWhileTheSeatTemplateLoadsIsPlacedWhenItArrives) {
    ExerciseRoom& room = MakeRoom(4, 1, 1, 1, false);  // 3 seats; their template is still loading
    SetLevels(4, 1, 2, 1);                              // the server's fourth seat arrives first
    // Both the first three seats and the fourth are waiting for the template at this point. The
    // frames run by Update let it arrive, and none of the four may be left empty or with the
    // initial facility.
    Update({4});
    ASSERT_GE(room.ServiceObjects.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(room.ServiceObjects[k].Get(), nullptr);
        EXPECT_EQ(room.ServiceObjects[k]->Name(), "Seat_A");
    }
    EXPECT_EQ(room.UnlockedServiceCount, 4);
}

TEST_F(ExerciseRoomTest, DeferredSeatsWaitForTheRoomForm) {
    ExerciseRoom& room = MakeRoom(4, 1);
    SetLevels(4, 1, 2, 1);  // the server's fourth seat, mirrored before the form closes
    // The deferred seat is created at once but stays hidden and uncounted until
    // StartDelayConstructEffect, so the room still offers three places.
    room.UpdateServiceObjects(true, false);
    Engine::SceneObject* seat = room.ServiceObjects[3].Get();
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->Name(), "Seat_A");
    EXPECT_FALSE(seat->ActiveSelf());
    EXPECT_EQ(room.UnlockedServiceCount, 3);
    EXPECT_TRUE(room.HasDelayConstructEffect());
    const std::size_t effects = controller.effectsTaken.size();
    room.StartDelayConstructEffect();
    // Turns the 0.1 s delay into frames, with two to spare for rounding and for the frame that
    // starts it.
    world.RunFrames(static_cast<int>(0.1 / kStep) + 2);
    EXPECT_TRUE(seat->ActiveSelf());
    EXPECT_EQ(room.UnlockedServiceCount, 4);
    EXPECT_FALSE(room.HasDelayConstructEffect());
    EXPECT_EQ(controller.effectsTaken.size(), effects + 1);
}

// Keeps the row of the last unlock event; null means none has arrived. Listen has to be called
// before the event is raised.
struct UnlockListener : OrvelKit::Subscriber {
    const OrvelKit::DRBuild* data = nullptr;
    void On(const Framework::AnyRef&, const OrvelGame::BuildingUnlockArgs& e) { data = e.Data; }
    void Listen() { Subscribe<&UnlockListener::On>(this); }
};

TEST_F(ExerciseRoomTest, ConstructionAnimationEndsTheUnlock) {
    ExerciseRoom& room = MakeRoom(5, 1);  // Position 2: the ore chapter
    UnlockListener listener;
    listener.Listen();
    // The test sets up the state an unlock starts from, the blocking form and the constructing
    // flag, so that it can see the animation clear both.
    OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Block);
    OrvelKit::Utilities::SetBuildingConstructing(true);
    world.RunFrames(2);
    room.ShowUnlockEffect(false);
    // The end comes in two stages. After 2.3 s the chapter, the flag and the event are done while
    // the form still blocks input; the form closes within another 0.5 s.
    world.RunFrames(static_cast<int>(2.3 / kStep) + 3);
    EXPECT_EQ(guide.chapters, std::vector<std::string>{"Ore"});
    EXPECT_TRUE(playerInfo.conditionGuides[3]);
    EXPECT_FALSE(OrvelKit::Utilities::BuildingConstructing());
    EXPECT_EQ(listener.data, room.Data());
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    world.RunFrames(static_cast<int>(0.5 / kStep) + 3);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
}

TEST_F(ExerciseRoomTest, CoachWalksToEitherSideInTurn) {
    // The coach level is stored before the room is made, so the coach is there from the start.
    SetCoachLevel(1);
    ExerciseRoom& room = MakeRoom(4, 1);
    ASSERT_TRUE(room.Coach);
    Engine::Transform& t = room.Coach->GetTransform();
    const float x = t.Position().x;
    // Walks of 2.5 and back, each a second long, with "Special" (1 s without
    // a skeleton) between two walks: left first, then right.
    std::vector<float> turns;  // x where the walk turns back
    float last = x, direction = 0.0f;
    for (int frame = 0; frame < 6 * 32; ++frame) {
        world.RunFrame();
        const float now = t.Position().x;
        // Standing still keeps the last direction. The coach comes back from the left moving
        // right, plays "Special" and goes on to the right, so the stop at the start point is not
        // counted as a turn.
        const float d = now < last ? -1.0f : now > last ? 1.0f : direction;
        // The first movement has no earlier direction and so records no turn.
        if (direction != 0.0f && d != direction) turns.push_back(last);
        if (d != direction && now != last) direction = d;
        // Facing is checked between 0.1 and 2.4 from the start, away from the ends of a walk where
        // the figure turns round. A scale of 1 faces left and -1 right.
        if (now != last && std::abs(now - x) < 2.4f && std::abs(now - x) > 0.1f) {
            EXPECT_EQ(t.LocalScale().x, now < last ? 1.0f : -1.0f);  // faces the way it walks
        }
        last = now;
    }
    // Left and back, "Special", then right and back: the turns are 2.5 each side.
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NEAR(turns[0], x - 2.5f, 1e-4);
    EXPECT_NEAR(turns[1], x + 2.5f, 1e-4);
}

}  // namespace

namespace {

TEST_F(ExerciseRoomTest, ServerLevelsTakeEffectWhenTheyArrive) {
    // A confirmed level 40 gains its second card at once: 10 + 5 + 7.
    ExerciseRoom& room = MakeRoom(4, 39);
    EXPECT_EQ(room.GetPower(), 10 + 5);
    SetLevels(4, 40, 1, 1);
    Update({4});
    EXPECT_EQ(room.GetPower(), 10 + 5 + 7);

    // A coach bought through the room appears with the server's coach reply.
    player.balances = {{2, 15}};
    EXPECT_FALSE(room.HasCoach());
    ASSERT_TRUE(room.UnlockCoach());
    // These frames show that time alone does not bring the coach; the stored coach level does,
    // with no building update needed.
    world.RunFrames(3);
    EXPECT_FALSE(room.Coach);
    SetCoachLevel(1);
    world.RunFrames(3);
    EXPECT_TRUE(room.HasCoach());
    ASSERT_TRUE(room.Coach);
    EXPECT_EQ(room.GetPower(), 10 + 5 + 7 + 3);  // the coach level's PowerAdd
}

TEST_F(ExerciseRoomTest, LevelsPastTheTableKeepTheNearestRow) {
    // Both levels lie past their tables, so the last rows apply: 4 seats and 0.5 s.
    ExerciseRoom& room = MakeRoom(4, 1, 9, 7);  // seat rows end at 2, time rows at 2
    EXPECT_EQ(room.UnlockedServiceCount, 4);
    EXPECT_FLOAT_EQ(room.GetServiceTime(0), 0.5f);
    // Gives the room time to look the service time up again, so a message logged on each lookup
    // would push the count above one.
    world.RunFrames(30);
    std::size_t misses = 0;
    for (const Engine::LogLine& l : Engine::Log::Lines())
        if (l.text.find("at level 7; the row of level 2") != std::string::npos) ++misses;
    EXPECT_EQ(misses, 1u);
    EXPECT_FLOAT_EQ(MakeRoom(4, 1, 1, 0).GetServiceTime(0), 6.5f);  // below the table: its first row
}

}  // namespace
