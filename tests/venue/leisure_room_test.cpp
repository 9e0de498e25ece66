// Leisure rooms on room fixtures: income of a visit, seats and paired seats,
// decorations and the shown list, seats built at once or queued for the
// map's replay, the bubble, restored visitors and the bath room's pool spots.
#include "venue/leisure_room.h"

#include <gtest/gtest.h>

#include "kit/asset_utility.h"

#include "config/state/dr_buff2.h"
#include "config/state/setting_extension.h"
#include "leisure_rooms_fixture.h"
#include "venue/room_registry.h"

namespace {

using OrvelGame::LeisureBathRoom;
using OrvelGame::LeisureRoom;
using OrvelGame::MonsterStep;

// Places leisure rooms whose server state and item levels are set up beforehand, then watches what
// they build and pay. State changes reach a placed room through building updates or item upgrade
// events, and results are read from the recorded player changes, the controller's lists and the
// settings.
class LeisureRoomTest : public VenueTest::LeisureRoomsFixture {
protected:
    // Room 12 (or 14) unlocked at the seat and time levels, items at their levels.
    LeisureRoom& MakeRoom(int id, int seatLevel, int timeLevel, int item1, int item2, std::int64_t lastOutput = 0) {
        // Building and item state go in before SetData below, because the room builds its first
        // seats and decorations from them.
        SetBuilding(id, lastOutput, 1, seatLevel, timeLevel);
        SetItem(0, 1, item1);
        SetItem(0, 2, item2);
        LeisureRoom& room = Place<LeisureRoom>(id == 14 ? "Leisure3" : "Leisure1");
        Engine::SceneObject* decorate = room.Owner().Find("Decorate");
        // Both decoration variants start hidden, so one found active later was switched on by the
        // room.
        for (const char* name : {"Deco11", "Deco12"}) Engine::SceneObject::Create(name, decorate).SetActive(false);
        room.SetData(Row(id));
        world.RunFrames(3);  // the seats and placeholders load
        return room;
    }
    std::vector<int> Seen() { return OrvelGame::SettingExtension::GetLeisureRoomUnlockedDecorateIdList(settings); }
    // The count runs on for as long as the list is not cleared, across rooms too.
    int Effects() const { return static_cast<int>(controller.effectsTaken.size()); }
};

TEST_F(LeisureRoomTest, AllItemsAtZeroEarnNothingAndBuildNoSeat) {
    LeisureRoom& room = MakeRoom(12, 1, 1, 0, 0);
    EXPECT_TRUE(room.ItemData.empty());
    EXPECT_EQ(room.GetMonsterIncoming(), 0.0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, LeisureRoom::kNoSeatAsset));
    EXPECT_FALSE(room.ServiceObjects[0]);  // no seat; placeholders from the first closed pair on
    ASSERT_TRUE(room.ServiceObjects[1]);
    EXPECT_EQ(room.ServiceObjects[1]->Name(), "Leisure1_0");
    VenueTest::VisitorDouble& v = ShowVisitor();
    EXPECT_FALSE(room.EndService(v));
    // The visit is still booked, as a change of 0 in currency 1, and the visitor is still told of
    // its 0 coins.
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{0, 1}}));
    EXPECT_EQ(v.coins, std::vector<int>{0});
}

TEST_F(LeisureRoomTest, AVisitPaysTheItemsIncomeTimesTheMultipliers) {
    LeisureRoom& room = MakeRoom(12, 2, 1, 1, 1);
    player.adMultiple = 2.0f;
    OrvelGame::DRBuff2::LeisureIncomeRate = 1.5f;
    playerInfo.incomeRate = 1.25f;
    // (4 + 6) x 2 x 1.5 x 1.25
    EXPECT_DOUBLE_EQ(room.GetMonsterIncoming(), 37.5);
    EXPECT_EQ(room.GetLevel(1), 2);  // the sum of the item levels
    // The minute figure is worked out in whole coins for one seat: 37.5 is cut to 37, and 37 x 60
    // / 4 gives 555. The figure per second keeps the fraction and counts all 5 seats: 37.5 x 5 / 4
    // = 46.875.
    EXPECT_EQ(room.GetIncomingPerMinute(), 37 * 60 / 4);
    EXPECT_DOUBLE_EQ(room.CalculateTotalIncomePerSecond(), 37.5 * 5 / 4);
    VenueTest::VisitorDouble& v = ShowVisitor();
    room.EndService(v);
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{37, 1}}));

    // A service time of 0 is a table error: the rooms' fallback of 2 s serves instead.
    SetBuilding(12, 0, 1, 2, 2);
    // No update is raised after the time level goes to 2, so the room has to look the time up when
    // asked. Halving 4 s to 2 s doubles both figures, to 93.75 a second and 1110 a minute.
    EXPECT_FLOAT_EQ(room.GetServiceTime(0), OrvelGame::Building::kFallbackServiceSeconds);
    EXPECT_DOUBLE_EQ(room.CalculateTotalIncomePerSecond(), 37.5 * 5 / 2);
    EXPECT_EQ(room.GetIncomingPerMinute(), 37 * 60 / 2);
}

TEST_F(LeisureRoomTest, PairedSeatsHideTheRightChairOfAnOddLastPair) {
    // The same rule is run on two room templates, which name their right chair differently.
    struct Case {
        int room;
        const char* chair;
    };
    for (const Case c : {Case{12, "Chair_BottomR"}, Case{14, "ChairR"}}) {
        LeisureRoom& room = MakeRoom(c.room, 2, 1, 1, 0);  // 5 seats
        EXPECT_EQ(room.UnlockedServiceCount, 5) << c.room;
        ASSERT_EQ(room.ServiceObjects.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(room.ServiceObjects[k]) << c.room << " " << k;
            EXPECT_EQ(room.ServiceObjects[k]->Name(), "Seat_A");
            // Pair k holds seats 2k and 2k + 1. With 5 seats, pairs 0 and 1 are whole, while pair
            // 2 has seat 4 but no seat 5, so its right chair is hidden.
            EXPECT_EQ(room.ServiceObjects[k]->Find(c.chair)->ActiveSelf(), k < 2) << c.room << " " << k;
        }
        // A seat number leads to its pair by halving: seat 4 belongs to object 2, and seat 1
        // shares object 0 with seat 0.
        EXPECT_EQ(room.GetFacilityObject(4), room.ServiceObjects[2].Get());
        EXPECT_EQ(room.GetFacilityObject(1), room.ServiceObjects[0].Get());
        // The room is removed before the next case places its own, so the two never stand on the
        // map together.
        room.Owner().Destroy();
        world.RunFrame();
    }
}

TEST_F(LeisureRoomTest, AFirstLoadRecordsSeenIdsWithoutEffectsAndAnItemUpgradeShowsTheNewVariant) {
    LeisureRoom& room = MakeRoom(12, 1, 1, 1, 1);
    Engine::SceneObject* deco11 = room.Owner().Find("Decorate/Deco11");
    EXPECT_TRUE(deco11->ActiveSelf());
    std::vector<int> seen = Seen();
    // The order in which the ids were recorded does not matter, so they are sorted before the
    // comparison.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 101}));  // the decoration's item, the seat's row
    // What is already owned when the room first loads is not news: it is noted as seen and plays
    // no effect.
    EXPECT_EQ(Effects(), 0);

    // The form reports item 2 at level 2: the old variant goes, the new one is built.
    SetItem(0, 2, 2);
    // The new level is stored before the event is raised, so the room finds item 2 at level 2 when
    // it handles it. Item row 202 belongs to that level, as 201 does to level 1.
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::LeisureItemUpgradeEventArgs::Fill(&Row(12), &ItemRow(202), nullptr));
    world.RunFrames(2);
    EXPECT_FALSE(deco11->ActiveSelf());
    EXPECT_TRUE(room.Owner().Find("Decorate/Deco12")->ActiveSelf());
    // One effect for the variant that appeared; hiding the old one plays none.
    EXPECT_EQ(Effects(), 1);
    // Another room's event changes nothing.
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::LeisureItemUpgradeEventArgs::Fill(&Row(14), &ItemRow(201), nullptr));
    world.RunFrames(2);
    EXPECT_FALSE(deco11->ActiveSelf());
}

TEST_F(LeisureRoomTest, ConfirmedSeatsComeAtOnceWhileAnItemUpgradeQueuesThemForTheReplay) {
    {
        LeisureRoom& room = MakeRoom(12, 1, 1, 1, 0);  // 2 seats: one pair
        ASSERT_EQ(room.ServiceObjects[1]->Name(), "Leisure1_0");
        SetBuilding(12, 0, 1, 2, 1);  // the server: 5 seats
        RaiseBuildingUpdate({12});
        EXPECT_EQ(room.UnlockedServiceCount, 5);
        EXPECT_EQ(room.ServiceObjects[1]->Name(), "Seat_A");
        EXPECT_EQ(room.ServiceObjects[2]->Name(), "Seat_A");
        // Going from 2 to 5 seats adds pairs 1 and 2. Pair 0 stood there before, so it plays no
        // effect.
        EXPECT_EQ(Effects(), 2);
        EXPECT_FALSE(room.HasDelayConstructEffect());
        room.Owner().Destroy();
        world.RunFrame();
    }
    // The first room's two effects are dropped, so the counts below belong to the second room.
    controller.effectsTaken.clear();
    LeisureRoom& room = MakeRoom(12, 1, 1, 1, 0);
    SetBuilding(12, 0, 1, 2, 1);
    // The server state is the same as in the first half; only the event differs, and it is what
    // makes the room queue the new seats instead of opening them.
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::LeisureItemUpgradeEventArgs::Fill(&Row(12), &ItemRow(101), nullptr));
    world.RunFrames(2);
    EXPECT_EQ(room.UnlockedServiceCount, 2);  // the open places wait for the replay
    ASSERT_TRUE(room.HasDelayConstructEffect());
    // Pairs 1 and 2 are queued. Their objects exist but stay inactive, and the seat count stays at
    // 2, so no visitor is sent to a seat that cannot be seen.
    EXPECT_EQ(room.NeedDelayEffectObjects.size(), 2u);
    EXPECT_FALSE(room.ServiceObjects[2]->ActiveSelf());
    EXPECT_EQ(Effects(), 0);
    room.StartDelayConstructEffect();
    RunUntil([&] { return !room.HasDelayConstructEffect(); }, 20);
    EXPECT_EQ(room.UnlockedServiceCount, 5);
    EXPECT_TRUE(room.ServiceObjects[2]->ActiveSelf());
    // The odd last pair keeps its right chair hidden after the replay too, as it holds seat 4
    // alone.
    EXPECT_FALSE(room.ServiceObjects[2]->Find("Chair_BottomR")->ActiveSelf());
    EXPECT_EQ(Effects(), 2);
}

// The server's seat refresh comes while the seats' template still loads: the
// template, when it arrives, builds as many seats as the refresh opened.
TEST_F(LeisureRoomTest, ASeatRefreshWhileTheSeatTemplateLoadsIsBuiltWhenItArrives) {
    // Half a second outlasts the three frames that MakeRoom runs, so the seat template is still
    // loading when the refresh arrives.
    resource.SetLoadLatency(OrvelKit::AssetUtility::GetEntityAsset("Seat_A"), 0.5f);
    LeisureRoom& room = MakeRoom(12, 1, 1, 1, 0);  // 2 seats (one pair) asked for; their template is on its way
    ASSERT_GE(room.ServiceObjects.size(), 3u);
    ASSERT_EQ(room.ServiceObjects[1]->Name(), "Leisure1_0");
    SetBuilding(12, 0, 1, 2, 1);  // the server: 5 seats, three pairs
    RaiseBuildingUpdate({12});
    RunUntil([&] { return room.ServiceObjects[0] && room.ServiceObjects[0]->Name() == "Seat_A"; }, 40);
    // The load began when one pair was wanted. All three must stand once it ends, so the arrival
    // has to go by the current seat count and not by the one at the request.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(room.ServiceObjects[k].Get(), nullptr);
        EXPECT_EQ(room.ServiceObjects[k]->Name(), "Seat_A");
    }
    EXPECT_EQ(room.UnlockedServiceCount, 5);
}

TEST_F(LeisureRoomTest, TheBubbleShowsAfterMoreThan120SecondsAndATapCollects) {
    SetServerTime(1000);
    LeisureRoom& room = MakeRoom(12, 1, 1, 1, 0, 1000);
    // 1120 - 1000 is exactly 120 s, which is not yet enough; 121 s is. The 40 frames give the room
    // time to look again.
    SetServerTime(1120);
    world.RunFrames(40);
    EXPECT_FALSE(room.BubbleShown());
    SetServerTime(1121);
    world.RunFrames(40);
    EXPECT_TRUE(room.BubbleShown());
    room.OnClick({});
    EXPECT_EQ(controller.collections, (std::vector<std::vector<std::int8_t>>{{12}}));
    // The tap takes the send lock, which is held until the building update answers. That update
    // also hides the bubble and starts the one flight.
    EXPECT_TRUE(controller.lock);
    RaiseBuildingUpdate({12});
    EXPECT_FALSE(controller.lock);
    EXPECT_FALSE(room.BubbleShown());
    EXPECT_EQ(controller.flights, std::vector<int>{1});
}

TEST_F(LeisureRoomTest, ThreeVisitorsAreRestoredInFrontOfTheRoom) {
    MakeRoom(12, 1, 1, 1, 0);
    world.RunFrames(16);  // 0.5 s
    ASSERT_EQ(controller.spawns.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(controller.spawns[i].mode, LeisureRoom::kRestoreBirthMode);
        EXPECT_FALSE(controller.spawns[i].ad);
        // The visitors stand in a line one unit apart, at z -1, -2 and -3.
        EXPECT_FLOAT_EQ(controller.spawns[i].at.z, -1.0f - static_cast<float>(i));
        EXPECT_EQ(controller.spawns[i].room, 0);  // Position 10 is slot 0
    }
}

TEST_F(LeisureRoomTest, AVisitorRelaxesForTheServiceTimeAndPays) {
    LeisureRoom& room = MakeRoom(12, 1, 1, 1, 0);  // 4 coins, 4 s
    VenueTest::VisitorDouble& v = ShowVisitor();
    // The visitor is marked as being in its leisure step and bound for building 12 before it joins
    // the queue.
    v.SetStep(MonsterStep::Leisure);
    v.buildingId = 12;
    EXPECT_EQ(room.Enqueue(v), 0);
    world.RunFrame();
    ASSERT_EQ(v.dispatches, std::vector<int>{0});
    // Being sent to seat 0 does not start the service; the arrival event does, with the visitor as
    // its sender.
    auto* reach = OrvelGame::MonsterReachTargetArgs::Acquire();
    OrvelGame::RaiseEvent(Framework::AnyRef(&v), reach);
    RunUntil([&] { return v.ends > 0; }, 400);
    EXPECT_EQ(v.services, std::vector<float>{4.0f});
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{4, 1}}));
}

TEST_F(LeisureRoomTest, TheBathRoomHasItsPoolSpotsAndIsChosenByItsTemplate) {
    OrvelGame::RegisterLeisureRooms();
    Engine::SceneObject& bath = Engine::SceneObject::Create("Bath", map);
    // The template's objects are built before Create is called: both rooms have the same build
    // type, so what stands under the object decides whether a bath room is made.
    ASSERT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/Leisure2.prefab", bath));
    auto* room = dynamic_cast<LeisureBathRoom*>(OrvelGame::RoomRegistry::Create(LeisureRoom::kBuildType, bath));
    ASSERT_NE(room, nullptr);
    Engine::SceneObject& plain = Engine::SceneObject::Create("Plain", map);
    ASSERT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/Leisure1.prefab", plain));
    Engine::SceneObject* created = &OrvelGame::RoomRegistry::Create(LeisureRoom::kBuildType, plain)->Owner();
    EXPECT_EQ(created->GetComponent<LeisureBathRoom>(), nullptr);
    // The registry is shared by the whole process, so the types are taken out again before other
    // tests run.
    for (int type : {5, 7, 8}) OrvelGame::RoomRegistry::Unregister(type);

    struct Case {
        int position;
        bool upper;
    };
    // Positions 0, 1 and 3 enter the pool from the upper spot, 2 and 4 from the lower one.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, true}, Case{4, false}})
        EXPECT_EQ(room->GetPoolEnter(c.position), c.upper ? room->EnterU.Get() : room->EnterD.Get()) << c.position;
    ASSERT_EQ(room->Pools.size(), 6u);
    EXPECT_EQ(room->GetPool(5), room->Pools[5].Get());
    // Index 5 is the last of six pools; one past it gives null and not an out-of-range read.
    EXPECT_EQ(room->GetPool(6), nullptr);
}

}  // namespace
