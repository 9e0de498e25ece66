// The exam rooms on room fixtures: places by seat level, exam length and
// coins, the exam bar and result text, pass and fail, the highest-power
// record, the server update and the tutorial's block.
#include "venue/test_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/state/state_sources.h"
#include "game/game_events.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/widget_graphic.h"
#include "room_fixture.h"

namespace {

using OrvelGame::MonsterStep;
using OrvelGame::TestRoom;
using VenueTest::VisitorDouble;

// Fixture for exam rooms 9 and 10. A test makes a room with MakeExam, queues visitor doubles with
// Candidate and takes one to its place with Arrive; Plays then counts how often a result tween ran
// at a place.
class TestRoomTest : public VenueTest::RoomFixture {
protected:
    TestRoomTest() {
        // Room 9: 30 coins an exam, places 1 to 3, 4 s; room 10: 20 coins and no time row.
        LoadTable<OrvelKit::DRExercise>(
            "\t1\t9\t1\t1\t30\t1\t0\t0\t0\t0\t0\n"
            "\t2\t9\t2\t1\t1\t1\t0\t0\t0\t0\t0\n"
            "\t3\t9\t2\t2\t2\t1\t100\t0\t0\t0\t1\n"
            "\t4\t9\t2\t3\t3\t1\t100\t0\t0\t0\t0\n"
            "\t5\t9\t3\t1\t4\t1\t0\t0\t0\t0\t0\n"
            "\t6\t10\t1\t1\t20\t1\t0\t0\t0\t0\t0\n");
        // The installed pointer goes to a member of the fixture, so the destructor has to
        // uninstall it before that member is gone. Several tests read the power record back
        // through the same playerInfo.
        OrvelGame::StateSources::Install(nullptr, &playerInfo);
        nodes.SetData<Framework::VarInt16>("player.guide", 1);
    }
    ~TestRoomTest() override { OrvelGame::StateSources::Uninstall(); }

    // Builds an exam room in the order its data needs: building state first, then the objects from
    // the layout, the result tweens, the component and its queue and service places, and the table
    // row last. Id 9 uses the anchors named Test1..., any other id those named Test2.... With
    // unlock false the row goes through SetData alone.
    TestRoom& MakeExam(int id, int seatLevel, bool unlock = true) {
        SetBuilding(id, 0, 1, seatLevel, 1);
        const std::string name = id == 9 ? "Test1" : "Test2";
        Engine::SceneObject& object = Engine::SceneObject::Create(name, map);
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/" + name + ".prefab", object));
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(object, "TargetTexts")) {
            t->Owner().AddComponent<Engine::TweenAnimation>("Success");
            t->Owner().AddComponent<Engine::TweenAnimation>("Fail");
        }
        TestRoom& room = object.AddComponent<TestRoom>();
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(*map, name + "QueuePoints")) room.QueuePositions.emplace_back(t);
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(*map, name + "Points")) room.ServicePositions.emplace_back(t);
        const OrvelKit::DRBuild& row = *tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id);
        if (unlock) room.SetDataAndUnlock(row);
        else room.SetData(row);
        return room;
    }
    // Puts a visitor double into a line of the room. Power and target are set before Enqueue,
    // whose return value, the line chosen, becomes the visitor's queue index.
    VisitorDouble& Candidate(TestRoom& room, int power, int target = 100) {
        VisitorDouble& v = ShowVisitor();
        v.buildingId = room.BuildId();
        v.power = power;
        v.targetPower = target;
        v.SetStep(MonsterStep::Test1Queue);
        v.SetQueueIndex(room.Enqueue(v));
        return v;
    }
    // Dispatched, it walks to its place (the double stands where it is put) and arrives.
    void Arrive(TestRoom& room, VisitorDouble& v) {
        // The service index is used as an array index below, so a dispatch must have come first.
        // The ASSERT leaves only this helper when it fails; the calling test carries on.
        RunUntil([&] { return !v.dispatches.empty(); }, 8);
        ASSERT_FALSE(v.dispatches.empty());
        v.GetTransform().SetPosition(room.ServicePositions[v.ServiceIndex()]->Position());
        OrvelGame::RaiseEvent(Framework::AnyRef(&v), OrvelGame::MonsterReachTargetArgs::Acquire());
        world.RunFrame();
    }
    int Plays(TestRoom& room, int place, const char* id) {
        return Engine::TweenAnimation::Find(room.TargetTextArray[place]->Owner(), id)->PlayCount();
    }
};

TEST_F(TestRoomTest, TheBubbleShowsTheRoomsOutput) {
    UseSampleIcons();
    TestRoom& room = MakeExam(9, 1);  // OutputID 1: coins
    EXPECT_EQ(BubbleIcon(room.Owner()), "UI/UICommon/Icon_Coin");
}

TEST_F(TestRoomTest, FailedExamPaysCoinsWithoutJade) {
    TestRoom& room = MakeExam(9, 1);
    EXPECT_FLOAT_EQ(room.GetServiceTime(0), 4.0f);
    // Power 80 against the default target of 100, so the bar should peak at 80 / 100 = 0.8.
    VisitorDouble& v = Candidate(room, 80);
    Arrive(room, v);
    ASSERT_EQ(v.services, std::vector<float>{4.0f});
    EXPECT_TRUE(room.TargetTextArray[0]->Owner().ActiveSelf());
    EXPECT_EQ(room.TargetTextArray[0]->GetText(), "100");
    float highest = 0.0f;
    // The condition doubles as a sampler: it keeps the bar's maximum while the exam runs, since
    // the bar is back at 0 once the visitor has lost.
    RunUntil([&] {
        highest = std::max(highest, room.Bar(0));
        return v.loses > 0;
    });
    EXPECT_NEAR(highest, 0.8f, 0.01f);  // power / target at the end of the exam
    EXPECT_EQ(Plays(room, 0, "Fail"), 1);
    EXPECT_EQ(Plays(room, 0, "Success"), 0);
    EXPECT_EQ(v.wins, 0);
    using C = VenueTest::FakePlayer::Change;
    // A failed exam still pays its 30 coins (type 1). The second change that a pass brings, one
    // jade (type 2), must be absent.
    EXPECT_EQ(player.changes, (std::vector<C>{{30, 1}}));
    EXPECT_FALSE(room.TargetTextArray[0]->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(room.Bar(0), 0.0f);
}

// The boundary case: 100 against 100 counts as a pass, so the comparison has to include equality.
TEST_F(TestRoomTest, PowerEqualToTheTargetPasses) {
    TestRoom& room = MakeExam(9, 1);
    VisitorDouble& v = Candidate(room, 100);
    Arrive(room, v);
    RunUntil([&] { return v.wins > 0; });
    EXPECT_EQ(Plays(room, 0, "Success"), 1);
    EXPECT_EQ(v.roleChanges, 1);
    using C = VenueTest::FakePlayer::Change;
    EXPECT_EQ(player.changes, (std::vector<C>{{30, 1}, {1, 2}}));  // coins, one jade
    EXPECT_TRUE(v.coins.empty());
    // The cast drops a fraction of a frame; the extra frame makes sure the full 0.8 s have gone
    // by.
    world.RunFrames(static_cast<int>(0.8 / kStep) + 1);
    EXPECT_EQ(v.coins, std::vector<int>{30});  // the coin effect 0.8 s later
}

TEST_F(TestRoomTest, HighestPowerRecord) {
    struct Case {
        int recorded, power, kept;
    };
    // The larger value stays: a record of 120 survives a power of 110, while a record of 90 rises
    // to 110.
    for (const Case c : {Case{120, 110, 120}, Case{90, 110, 110}}) {
        playerInfo.monsterPowers[1] = c.recorded;
        TestRoom& room = MakeExam(9, 1);
        VisitorDouble& v = ShowVisitor();
        v.power = c.power;
        // EndService is called directly, without a line or an exam, so only the record keeping is
        // under test.
        room.EndService(v);
        EXPECT_EQ(playerInfo.monsterPowers[1], c.kept) << c.recorded;
        // The next case builds room 9 again under the same object name on the same map, so the old
        // room has to go first.
        room.Owner().Destroy();
        world.RunFrame();
    }
}

TEST_F(TestRoomTest, TargetPowerZeroIsATableErrorAndNoPass) {
    TestRoom& room = MakeExam(9, 1);
    VisitorDouble& v = Candidate(room, 50, 0);
    Arrive(room, v);
    // Waiting for either result lets a wrong pass end the wait too; the check that follows then
    // tells the two apart.
    RunUntil([&] { return v.loses + v.wins > 0; });
    EXPECT_EQ(v.loses, 1);
    EXPECT_FLOAT_EQ(room.Bar(0), 0.0f);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "TargetPower 0"));
}

TEST_F(TestRoomTest, SeatLevelOpensLinesAndPlaces) {
    TestRoom& room = MakeExam(9, 2);
    EXPECT_EQ(room.QueueCount, 3);
    EXPECT_EQ(room.UnlockedQueueCount, 2);
    EXPECT_EQ(room.UnlockedServiceCount, 2);
    std::vector<int> lines;
    for (int i = 0; i < 6; ++i) lines.push_back(Candidate(room, 1).QueueIndex());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 2), 0);
    EXPECT_GT(std::count(lines.begin(), lines.end(), 0), 0);
    EXPECT_GT(std::count(lines.begin(), lines.end(), 1), 0);

    // A seat level past the three places is a table error: the three stay in use.
    TestRoom& over = MakeExam(10, 4);
    EXPECT_EQ(over.UnlockedServiceCount, 3);
    EXPECT_FLOAT_EQ(over.GetServiceTime(0), TestRoom::kFallbackExamSeconds);  // no time row
}

TEST_F(TestRoomTest, ServerUpdateOfThisRoomFollowsTheSeatLevel) {
    TestRoom& room = MakeExam(9, 1);
    // Changes the stored seat level from 1 to 3 without telling the room; it learns of it only
    // through an update event.
    SetBuilding(9, 0, 1, 3, 1);
    auto raise = [&](std::vector<std::int8_t> ids) {
        OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::BuildingUpdateArgs::Create(std::move(ids)));
        world.RunFrame();
    };
    // A list of two ids leaves the room at one place although its own id is among them. The list
    // holding just id 9 makes it read the seat level again.
    raise({9, 10});
    EXPECT_EQ(room.UnlockedServiceCount, 1);
    raise({9});
    EXPECT_EQ(room.UnlockedServiceCount, 3);
    EXPECT_EQ(room.UnlockedQueueCount, 3);
}

TEST_F(TestRoomTest, GuideBlockHoldsDispatchButTheGuideVisitorStarts) {
    guide.blockTest = true;
    TestRoom& room = MakeExam(9, 1);
    VisitorDouble& queued = Candidate(room, 1);
    world.RunFrames(8);
    EXPECT_TRUE(queued.dispatches.empty());

    // The guide visitor passes by the queue: it stands at place 0 from the start, gets its service
    // index by hand and is handed to the room directly. Its arrival starts an exam while the
    // queued visitor goes on waiting.
    VisitorDouble& guided = ShowVisitor(room.ServicePositions[0]->Position());
    guided.birthMode = TestRoom::kGuideBirthMode;
    guided.SetServiceIndex(0);
    room.SetServicingObjectForGuide(guided);
    OrvelGame::RaiseEvent(Framework::AnyRef(&guided), OrvelGame::MonsterReachTargetArgs::Acquire());
    world.RunFrame();
    EXPECT_EQ(guided.services.size(), 1u);
    EXPECT_TRUE(queued.dispatches.empty());
}

TEST_F(TestRoomTest, RestoresThreeRowsWithBirthModeEight) {
    TestRoom& room = MakeExam(10, 2);
    // Seat level 2 opens two lines, and three rows in each make 2 x 3 = 6 restored visitors.
    RunUntil([&] { return controller.spawns.size() >= 6; }, 200);
    ASSERT_EQ(controller.spawns.size(), 6u);
    for (const auto& s : controller.spawns) {
        EXPECT_EQ(s.mode, 8);
        EXPECT_EQ(s.room, 2);  // the second exam
    }
    // The last of the six belongs to the second open line, index 1, and stands 3 units behind that
    // line's head along z.
    EXPECT_FLOAT_EQ(controller.spawns[5].at.z, room.QueuePositions[1]->Position().z - 3.0f);

    guide.unlockTest1 = true;
    controller.spawns.clear();
    MakeExam(9, 1);
    world.RunFrames(40);
    EXPECT_TRUE(controller.spawns.empty());  // the tutorial's unlock restores nobody
}

}  // namespace
