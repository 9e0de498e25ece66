// The booth and the show room on room fixtures: the booth's income, arrow
// hint, items and collection; the show room's income, local upgrade,
// delayed construction, panels and performances.
#include <gtest/gtest.h>

#include "config/state/setting_extension.h"
#include "leisure_rooms_fixture.h"
#include "kit/subscriptions.h"
#include "venue/booth_room.h"
#include "venue/lock_panel.h"
#include "venue/show_room.h"

namespace {

using OrvelGame::BoothRoom;
using OrvelGame::MonsterStep;
using OrvelGame::ShowRoom;
using VenueTest::FakePlayer;

class BoothRoomTest : public VenueTest::LeisureRoomsFixture {
protected:
    // Row ids are item times 100 plus level, so item 2's level 3 is row 203, costing 30, earning
    // 30 and needing fame 3. The fixed pattern lets the tests below work out costs and incomes by
    // hand.
    BoothRoomTest() {
        // Idle (Id Room ItemID Lv Icon Name Des Item1 Cost Item2 Income Stockpile Fame FameAdd Scale Position):
        // items 1 and 2, levels 1 to 12; level L costs 10 L of currency 1 and needs fame L; Income 10 L.
        std::string idle;
        for (int item = 1; item <= 2; ++item)
            for (int lv = 1; lv <= 12; ++lv)
                idle += "\t" + std::to_string(item * 100 + lv) + "\t23\t" + std::to_string(item) + "\t" + std::to_string(lv) + "\tIcon" +
                        std::to_string(item) + "\tN\tD\t1\t" + std::to_string(10 * lv) + "\t1\t" + std::to_string(10 * lv) + "\t0\t" +
                        std::to_string(lv) + "\t0\t\t\n";
        LoadTable<OrvelKit::DRIdle>(idle);
        // The base income: the first "Exercise" row of room 23 (Income 30).
        LoadTable<OrvelKit::DRExercise>("\t1\t23\t1\t1\t0\t1\t0\t0\t30\t0\t0\n\t2\t23\t1\t2\t0\t1\t0\t0\t99\t0\t0\n");
    }
    // Builds a booth with the given item levels, where 0 means that no level is stored. The
    // building and item data are written before the component is placed, so the booth finds them
    // when it starts. The reference is good only until the booth's owner is destroyed.
    BoothRoom& MakeBooth(int item1, int item2, std::int64_t lastOutput = 0) {
        SetBuilding(23, lastOutput);
        if (item1 > 0) SetItem(3, 1, item1);
        if (item2 > 0) SetItem(3, 2, item2);
        BoothRoom& booth = Place<BoothRoom>("Booth");
        booth.SetData(Row(23));
        world.RunFrames(2);
        return booth;
    }
};

TEST_F(BoothRoomTest, IncomeIsTheItemsIncomeTimesTheMultipliersPlusTheBase) {
    player.adMultiple = 2.0f;
    {
        // A booth without items has nothing to multiply. The ad multiple is already 2 here, so a
        // base that was multiplied too would show as 60.
        BoothRoom& empty = MakeBooth(0, 0);
        EXPECT_DOUBLE_EQ(empty.GetMonsterIncoming(), 30.0);  // the base alone, whatever the ad multiple
        EXPECT_EQ(empty.CalculateTotalIncomePerSecond(), 0.0);
        empty.Owner().Destroy();
        world.RunFrame();
    }
    playerInfo.incomeRate = 1.5f;
    BoothRoom& booth = MakeBooth(1, 2);
    // This comes to 2 * 30 * 1.5 + 30 = 120. The base is added after both multipliers; multiplying
    // it as well would give 180. The per-minute figure below is the same 120.
    EXPECT_DOUBLE_EQ(booth.GetMonsterIncoming(), 2.0 * (10 + 20) * 1.5 + 30);
    EXPECT_EQ(booth.GetIncomingPerMinute(), 120);
    EXPECT_EQ(booth.UnlockedServiceCount, 0);
    EXPECT_EQ(booth.GetAvailableServiceCount(), 1);
}

// Each case sits on one edge of the rules. In the first, 99 coins and fame 99 would easily buy
// item 2's level 1, so the hidden arrow proves that item 1 at 9 does not open item 2. In the
// third, 10 coins cannot pay the 110 for item 1's level 11, so the arrow can come from item 2
// alone.
TEST_F(BoothRoomTest, TheArrowHintsOnlyAtItemsThatCanBeOpenedOrRaised) {
    struct Case {
        int item1, item2;
        std::int64_t coins, fame;
        bool arrow;
        const char* why;
    } cases[] = {
        {9, 0, 99, 99, false, "item 1's level 10 costs 100; item 2 is not openable yet"},
        {9, 0, 100, 10, true, "item 1's level 10 is affordable"},
        {10, 0, 10, 1, true, "item 1 at 10 opens item 2, whose level 1 costs 10"},
        {10, 0, 9, 99, false, "item 2's level 1 costs 10"},
        {10, 0, 10, 0, false, "item 2's level 1 needs fame 1"},
        {11, 12, 120, 12, true, "one below the top uses the top row"},
        {12, 12, 1000, 1000, false, "both at the top"},
    };
    for (const Case& c : cases) {
        player.balances = {{1, c.coins}, {4, c.fame}};
        BoothRoom& booth = MakeBooth(c.item1, c.item2);
        // MakeBooth skips an item given as 0 and leaves any stored level alone. Removing the node
        // and writing it back only when the case has a level makes 0 mean "no node", whatever case
        // ran before.
        nodes.RemoveNode(*OrvelGame::DataNodePath::Item::Path(*OrvelGame::DataNodePath::ItemKey(3, 2)));
        if (c.item2 > 0) SetItem(3, 2, c.item2);
        world.RunFrame();
        EXPECT_EQ(booth.CheckShowArrow(), c.arrow) << c.why;
        // The arrow object is checked as well as the computed answer, because CheckShowArrow could
        // be right while the object on screen was never switched.
        EXPECT_EQ(booth.Arrow->ActiveSelf(), c.arrow) << c.why;
        booth.Owner().Destroy();
        world.RunFrame();
    }
}

TEST_F(BoothRoomTest, AConfirmedItemLevelShowsTheItemAtOnceAndRecordsIt) {
    BoothRoom& booth = MakeBooth(1, 0);
    // The item's object is switched off by hand, so it can be active later only if the event
    // handling turned it on. The level is stored before the event is raised, and a handler that
    // reads the data finds it there.
    booth.Items[1]->SetActive(false);
    SetItem(3, 2, 1);
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::BuildingItemLevelUpdateEventArgs::Create(3, 2, 1));
    world.RunFrames(2);
    EXPECT_TRUE(booth.Items[1]->ActiveSelf());
    // Item 1 is in the list from the booth's own start and item 2 from the event. No effect is
    // taken and nothing is queued for a delayed replay, unlike the show room's upgrades.
    EXPECT_EQ(OrvelGame::SettingExtension::GetBoothRoomUnlockedDecorateIdList(settings), (std::vector<int>{1, 2}));
    EXPECT_TRUE(controller.effectsTaken.empty());
    EXPECT_EQ(booth.ItemDatas.size(), 2u);
    EXPECT_FALSE(booth.HasDelayConstructEffect());
}

// The lock belongs to the controller, not the booth. It is taken by the first click and released
// only by an update that names building 23 by itself.
TEST_F(BoothRoomTest, CollectionHoldsEveryOtherUntilTheBoothsUpdate) {
    SetServerTime(5000);
    BoothRoom& booth = MakeBooth(1, 0, 1000);
    world.RunFrames(40);
    ASSERT_TRUE(booth.BubbleShown());
    booth.OnClick({});
    // Without the lock this click would add a second {23} to the recorded collections.
    booth.OnClick({});  // held back by the lock
    EXPECT_EQ(controller.collections, (std::vector<std::vector<std::int8_t>>{{23}}));
    EXPECT_TRUE(controller.lock);
    // An update for 23 together with 12 does not count as the answer to this collection, so the
    // lock must survive it. Only the single-building update below frees it, hides the bubble and
    // starts the one flight.
    RaiseBuildingUpdate({23, 12});  // not the booth alone
    EXPECT_TRUE(controller.lock);
    RaiseBuildingUpdate({23});
    EXPECT_FALSE(controller.lock);
    EXPECT_FALSE(booth.BubbleShown());
    EXPECT_EQ(controller.flights, std::vector<int>{1});
}

class ShowRoomTest : public VenueTest::LeisureRoomsFixture {
protected:
    // Each level gets three rows, one for each kind: income, stands and performance seconds. Going
    // from level 4 to 5 is therefore the one step that adds a stand, and the stand test relies on
    // it.
    ShowRoomTest() {
        // Show (Id Room Type Lv Effect Cost Fame FameAdd): income 70 + lv; stands 2 below level 5, then 3;
        // 3 s performances; levels 0 to 30, costing 10 coins, fame lv, granting 1.
        std::string show;
        int id = 1;
        for (int lv = 0; lv <= 30; ++lv) {
            const std::string tail = "\t10\t" + std::to_string(lv) + "\t1\n";
            show += "\t" + std::to_string(id++) + "\t22\t1\t" + std::to_string(lv) + "\t" + std::to_string(70 + lv) + tail;
            show += "\t" + std::to_string(id++) + "\t22\t2\t" + std::to_string(lv) + "\t" + (lv < 5 ? "2" : "3") + tail;
            show += "\t" + std::to_string(id++) + "\t22\t3\t" + std::to_string(lv) + "\t3" + tail;
        }
        LoadTable<OrvelKit::DRShow>(show);
        // ShowDecorate (Id Room Icon Name Effect1 Effect2 Effect3 Des Prefab Type Scale Position).
        LoadTable<OrvelKit::DRShowDecorate>(
            "\t2200\t22\t\t\t5\t0\t0\t\tFacility/Stage_1\t1\t\t\n"
            "\t2201\t22\t\t\t10\t8\t0\t\tLight1\t2\t\t\n"
            "\t2202\t22\t\t\t20\t16\t0\t\tLight2\t2\t\t\n"
            "\t2203\t22\t\t\t30\t24\t0\t\tFacility/Stage_2\t1\t\t\n");
        Engine::SceneObject* decorate = RoomObject("ShowRoom").Find("Unlock/Decorate");
        // The lights carry the names in the Prefab column and start switched off, so an active
        // light is the room's doing.
        for (const char* name : {"Light1", "Light2"}) Engine::SceneObject::Create(name, decorate).SetActive(false);
        events.Subscribe<&ShowRoomTest::OnDecorate>(this);
    }
    void OnDecorate(const Framework::AnyRef&, const OrvelGame::ShowDecorateUnlockArgs& e) { decorated.push_back(e.DecorateData->Id()); }
    // An empty level stores no building, which leaves the room locked. Level 0 is different: it is
    // an unlocked room that already earns. The queue position is added before the frames run, so
    // it is in place when the room starts.
    ShowRoom& MakeShow(std::optional<int> level) {
        if (level) SetBuilding(22, 0, *level);
        Engine::SceneObject& object = RoomObject("ShowRoom");
        ShowRoom& room = object.AddComponent<ShowRoom>();
        room.QueuePositions.emplace_back(&Engine::SceneObject::Create("Queue", map).GetTransform());
        world.RunFrames(3);  // the start hook, the stands
        return room;
    }
    Engine::SceneObject* Light(int n) { return RoomObject("ShowRoom").Find("Unlock/Decorate/Light" + std::to_string(n)); }
    std::vector<int> decorated;
};

TEST_F(ShowRoomTest, APerformanceEarnsTheLevelRowPlusTheDecorationsReached) {
    playerInfo.incomeRate = 2.0f;
    ShowRoom& room = MakeShow(0);
    EXPECT_DOUBLE_EQ(room.GetMonsterIncoming(), (70 + 5) * 2.0);  // row 0's Effect1 counts from level 0
    SetBuilding(22, 0, 20);
    EXPECT_DOUBLE_EQ(room.GetMonsterIncoming(), (90 + 5 + 10 + 20) * 2.0);
    // The level was changed without refreshing the stands, so the room still has the 2 opened at
    // level 0, each performing for 3 s: 250 * 2 / 3, about 166.7. With the 3 stands of level 20 it
    // would be 250.
    EXPECT_DOUBLE_EQ(room.CalculateTotalIncomePerSecond(), (90 + 5 + 10 + 20) * 2.0 * 2 / 3);
    EXPECT_EQ(room.GetIncomingPerMinute(), 0);
}

TEST_F(ShowRoomTest, TheLocalUpgradeChecksItsCostsAndATenthLevelGrantsItsDecoration) {
    ShowRoom& room = MakeShow(19);
    ASSERT_EQ(room.ServiceObjects[0]->Name(), "Stage_1");
    EXPECT_TRUE(Light(1)->ActiveSelf());
    EXPECT_FALSE(Light(2)->ActiveSelf());
    EXPECT_EQ(controller.effectsTaken.size(), 1u);  // Light1 is new to the shown list
    controller.effectsTaken.clear();

    struct Refusal {
        std::int64_t coins, fame;
        int reason;
    };
    // Level 20 costs 10 coins and needs fame 20. Each refusal is one short in a single currency,
    // which ties reason 1 to coins and reason 2 to fame.
    for (const Refusal r : {Refusal{9, 20, 1}, Refusal{10, 19, 2}}) {
        player.balances = {{1, r.coins}, {4, r.fame}};
        const OrvelGame::BuildingUpgradeResult result = room.Upgrade(1);
        EXPECT_FALSE(result.Successful);
        EXPECT_EQ(result.FailedReason, r.reason);
    }
    EXPECT_TRUE(player.changes.empty());

    // These are exactly the required amounts, so both limits are inclusive.
    player.balances = {{1, 10}, {4, 20}};
    const OrvelGame::BuildingUpgradeResult result = room.Upgrade(1);
    EXPECT_TRUE(result.Successful);
    EXPECT_EQ(result.Level, 20);
    EXPECT_FALSE(result.IsFullLevel);
    world.RunFrame();
    EXPECT_EQ(decorated, std::vector<int>{2202});
    // The changes are the cost of 10 coins, 1 fame from the level row and 16 fame from decoration
    // 2202's Effect2, in that order.
    EXPECT_EQ(player.changes, (std::vector<FakePlayer::Change>{{-10, 1}, {1, 4}, {16, 4}}));
    // With the form open the new decoration waits, hidden, for the replay.
    EXPECT_FALSE(Light(2)->ActiveSelf());
    ASSERT_TRUE(room.HasDelayConstructEffect());
    EXPECT_TRUE(controller.effectsTaken.empty());

    // From 20 to 21: no decoration level, nothing refreshed.
    SetBuilding(22, 0, 20);
    // The queue is compared with its earlier length, not with zero, because the second light is
    // still waiting for its replay.
    const std::size_t queued = room.NeedDelayEffectObjects.size();
    player.changes.clear();
    player.balances = {{1, 10}, {4, 21}};
    EXPECT_TRUE(room.Upgrade(1).Successful);
    world.RunFrame();
    EXPECT_EQ(decorated.size(), 1u);
    EXPECT_EQ(room.NeedDelayEffectObjects.size(), queued);
    EXPECT_EQ(player.changes, (std::vector<FakePlayer::Change>{{-10, 1}, {1, 4}}));

    // Level 30 is the last row, so there is nothing left to buy and the refusal has its own
    // reason.
    SetBuilding(22, 0, 30);
    EXPECT_EQ(room.Upgrade(1).FailedReason, 3);
}

// Checks the middle state after an upgrade: the new stand already replaces the placeholder but is
// hidden, and the open count stays at 2 so that no visitor is sent to a stand that cannot be seen.
TEST_F(ShowRoomTest, NewStandsStayHiddenAndTheOpenPlacesKeepTheirCountUntilTheReplay) {
    ShowRoom& room = MakeShow(4);
    ASSERT_EQ(room.UnlockedServiceCount, 2);
    ASSERT_EQ(room.ServiceObjects[2]->Name(), "Stage_0");  // a placeholder
    player.balances = {{1, 100}, {4, 100}};
    ASSERT_TRUE(room.Upgrade(2).Successful);  // stands: 2 -> 3
    world.RunFrames(2);
    EXPECT_EQ(room.UnlockedServiceCount, 2);
    ASSERT_EQ(room.ServiceObjects[2]->Name(), "Stage_1");
    EXPECT_FALSE(room.ServiceObjects[2]->ActiveSelf());
    room.StartDelayConstructEffect();
    RunUntil([&] { return !room.HasDelayConstructEffect(); }, 20);
    EXPECT_TRUE(room.ServiceObjects[2]->ActiveSelf());
    EXPECT_EQ(controller.effectsTaken.size(), 1u);
    SetBuilding(22, 0, 5);  // the server's level follows
    // The queue is already empty here. This second call still brings the open count to 3, now that
    // the stored level is 5.
    room.StartDelayConstructEffect();
    world.RunFrames(5);
    EXPECT_EQ(room.UnlockedServiceCount, 3);
}

// The sample table's shape: the stand and time kinds end below the level kind.
TEST_F(ShowRoomTest, PastTheTopOfItsKindTheStandsAndThePerformanceLengthKeepTheTopRow) {
    // The fixture's constructor has loaded a "Show" table, so it is dropped before the shorter one
    // is loaded, and the room is made only after that.
    tables.DestroyDataTable<OrvelKit::DRShow>();
    std::string show;
    int id = 1;
    // Show (Id Room Type Lv Effect Cost Fame FameAdd): levels 0 to 30; stands 2, 3 from level 3, to level 4;
    // performances of 20 - lv s to level 10.
    const auto add = [&](int kind, int lv, int effect) {
        show += fmt::format("\t{0}\t22\t{1}\t{2}\t{3}\t10\t0\t1\n", id++, kind, lv, effect);
    };
    for (int lv = 0; lv <= 30; ++lv) add(1, lv, 70);
    for (int lv = 0; lv <= 4; ++lv) add(2, lv, lv < 3 ? 2 : 3);
    for (int lv = 0; lv <= 10; ++lv) add(3, lv, 20 - lv);
    LoadTable<OrvelKit::DRShow>(show);
    Engine::Log::Memory().clear();
    ShowRoom& room = MakeShow(2);
    EXPECT_EQ(room.UnlockedServiceCount, 2);
    EXPECT_FLOAT_EQ(room.GetServiceTime(0), 18.0f);
    // Level 4 is the last stand row. Level 5 is past it but still has its own time row, 20 - 5 =
    // 15 s. Levels 12 and 30 are past both and keep 3 stands and the 10 s of level 10.
    const struct {
        int level, stands;
        float seconds;
    } cases[] = {{4, 3, 16.0f}, {5, 3, 15.0f}, {12, 3, 10.0f}, {30, 3, 10.0f}};
    for (const auto& c : cases) {
        SetBuilding(22, 0, c.level);
        // SetBuilding only stores the level; the stands are counted again when the room is told to
        // refresh.
        room.UpdateServiceObjects(false, false);
        EXPECT_EQ(room.UnlockedServiceCount, c.stands) << c.level;
        EXPECT_FLOAT_EQ(room.GetServiceTime(0), c.seconds) << c.level;
    }
    // Keeping the top row is normal behaviour, so it must not be logged as a missing row. The log
    // was cleared before the room was made, which leaves only this room's lines.
    for (const auto& line : Engine::Log::Memory()) EXPECT_EQ(line.text.find("no \"Show\" row"), std::string::npos) << line.text;
}

TEST_F(ShowRoomTest, ADecorationSeenBeforeIsSwitchedOnWithoutEffectAtTheFirstLoad) {
    // The list holds decoration row ids and must be stored before the room starts. With an empty
    // list the same light takes an effect, as in the upgrade test at level 19.
    OrvelGame::SettingExtension::SetShowRoomUnlockedDecorateIdList(settings, {2201});
    MakeShow(15);
    EXPECT_TRUE(Light(1)->ActiveSelf());
    EXPECT_TRUE(controller.effectsTaken.empty());
}

TEST_F(ShowRoomTest, PanelsFollowTheLockAndTheShowIsland) {
    struct Case {
        bool unlocked, island, lockShown, unlockShown;
    } cases[] = {{false, false, false, false}, {false, true, true, false}, {true, true, false, true}};
    for (const Case& c : cases) {
        // Both nodes outlive the room of the previous pass, so they are removed before the case
        // sets its own.
        nodes.RemoveNode(*OrvelGame::DataNodePath::Building::Path(22));
        nodes.RemoveNode("player.island.3");
        if (c.island) nodes.SetData<Framework::VarBoolean>("player.island.3", true);
        ShowRoom& room = MakeShow(c.unlocked ? std::optional<int>(1) : std::nullopt);
        EXPECT_TRUE(room.Owner().ActiveSelf());
        EXPECT_EQ(room.LockPanelObject->ActiveSelf(), c.lockShown) << c.unlocked << c.island;
        EXPECT_EQ(room.UnlockPanel->ActiveSelf(), c.unlockShown) << c.unlocked << c.island;
        EXPECT_EQ(room.GetLockPanel()->BuildId(), 22);
        // Only the component is destroyed. Its object belongs to the fixture's scene, and the next
        // MakeShow finds it by name and adds a new room to it.
        room.Destroy();
        world.RunFrame();
    }
}

TEST_F(ShowRoomTest, VisitorsPerformOnTheStandsAndArePaid) {
    ShowRoom& room = MakeShow(1);  // 71 + 5 coins, 3 s
    VenueTest::VisitorDouble& v = ShowVisitor();
    v.SetStep(MonsterStep::Showing);
    EXPECT_EQ(room.Enqueue(v), 0);
    world.RunFrame();
    ASSERT_EQ(v.dispatches, std::vector<int>{0});
    EXPECT_EQ(room.GetShowPosition(0), &room.ServicePositions[0]->Owner().Child(0).Child(0).GetTransform());
    // The visitor is the event's sender, which is how the room knows who has arrived. The test
    // double does not walk, so the arrival is reported by hand.
    OrvelGame::RaiseEvent(Framework::AnyRef(&v), OrvelGame::MonsterReachTargetArgs::Acquire());
    RunUntil([&] { return v.ends > 0; }, 400);
    EXPECT_EQ(v.services, std::vector<float>{3.0f});
    // The payment is made once, and the visitor is told the same amount: 71 for level 1 plus 5
    // from decoration 2200.
    EXPECT_EQ(player.changes, (std::vector<FakePlayer::Change>{{76, 1}}));
    EXPECT_EQ(v.coins, std::vector<int>{76});
}

}  // namespace
