// The player's go-to targets, red-dot checks, demon reveal and island tests.
#include <string>
#include <vector>

#include "fake_building_map.h"
#include "platform/engine/time.h"
#include "player_fixture.h"

namespace {

using namespace OrvelGame;

// The red-dot checks compare task state in the data nodes with targets in the tables. The helpers
// write the nodes and each test loads the rows it needs.
class PlayerTasks : public GameTest::PlayerFixture {
protected:
    // The slot chooses the node and the id chooses the table row, so writing to a slot again
    // replaces its task.
    void DailySlot(int slot, int id, int progress, bool claimed) {
        nodes.SetData(*DataNodePath::DailyTask::Path(slot), VarDailyTaskInfo::Wrap(Task(id, progress, claimed)));
    }
    void SevenDays(int id, int progress, bool claimed) {
        // Unlike daily tasks, these nodes are keyed by the task id itself.
        nodes.SetData(*DataNodePath::SevenDaysTask::Path(id), Var7DaysTaskInfo::Wrap(Task(id, progress, claimed)));
    }
    static Network::Messages::TaskData Task(int id, int progress, bool claimed) {
        Network::Messages::TaskData t;
        t.m_id = static_cast<std::int16_t>(id);
        t.m_curValue = progress;
        t.m_finish = claimed;
        return t;
    }
    // 7DaysTask: Id, Days, Sort, Type, Param, Target, Des, RewardType, RewardValue, Activity.
    static std::string SevenRow(int id, int days, int type, int target) {
        // Days and target are the cells that matter to the opening and claiming tests; sort,
        // parameter and reward are fixed.
        return "\t" + std::to_string(id) + "\t" + std::to_string(days) + "\t0\t" + std::to_string(type) + "\t0\t" +
               std::to_string(target) + "\td\t1\t1\t1\n";
    }
    static std::int64_t Ms(const Engine::DateTime& d) { return Engine::UnixMillisecondsFromDateTime(d); }
    void Times(const Engine::DateTime& created, const Engine::DateTime& server) {
        // The two nodes use different units: creation time is in milliseconds and server time in
        // seconds, hence the division.
        nodes.SetData<Framework::VarInt64>("player.createTime", Ms(created));
        nodes.SetData<Framework::VarInt64>("player.serverTime", Ms(server) / 1000);
    }
};

TEST_F(PlayerTasks, DailyRedDotAtOrPastTheTargetWhileUnclaimed) {
    // DailyTask: Id, Type, SubType, Des, Target, Item, Num, Activity.
    LoadTable<OrvelKit::DRDailyTask>("\t1\t1\t1\td\t10\t1\t1\t1\n\t2\t1\t1\td\t5\t1\t1\t1\n");
    EXPECT_FALSE(player.HasCanClaimRewardDailyTask());  // no slots at all
    // Neither slot lights the dot: 9 is below the target of 10, and task 2 has reached its 5 but
    // is claimed. The slots between them have no node and are passed over.
    DailySlot(0, 1, 9, false);
    DailySlot(3, 2, 5, true);
    EXPECT_FALSE(player.HasCanClaimRewardDailyTask());
    DailySlot(5, 1, 12, false);  // past the target
    EXPECT_TRUE(player.HasCanClaimRewardDailyTask());

    DailySlot(5, 99, 12, false);  // no row: skipped, logged
    EXPECT_FALSE(player.HasCanClaimRewardDailyTask());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no DailyTask row"));
}

TEST_F(PlayerTasks, SevenDaysRowsOpenByTheEventDayInTheLocalTimeZone) {
    // The event day counts from 0 while the Days cell counts from 1, so row 1 is open on day 0 and
    // row 2 from day 1.
    LoadTable<OrvelKit::DR7DaysTask>(SevenRow(1, 1, 2, 5) + SevenRow(2, 2, 2, 5));
    Engine::ManualWallClock wall(0, 2 * 3600);  // local time is UTC + 2 h
    Engine::WallClock::Install(&wall);
    // Created 1 March 23:30 UTC (2 March 01:30 local); now 2 March 21:00 UTC (23:00 local):
    // the first day of the event still, though a second UTC date.
    Times({2026, 3, 1, 23, 30}, {2026, 3, 2, 21, 0});
    EXPECT_EQ(player.SevenDaysEventDay(), 0);
    SevenDays(2, 5, false);
    EXPECT_FALSE(player.HasCanClaimReward7DaysTask());  // day 2's row is not open
    SevenDays(1, 6, false);
    EXPECT_TRUE(player.HasCanClaimReward7DaysTask());
    SevenDays(1, 6, true);
    EXPECT_FALSE(player.HasCanClaimReward7DaysTask());

    // 22:00 UTC is 00:00 on 3 March local time, one local date after creation. Row 1 is claimed by
    // now, so the dot comes from row 2, whose node was written earlier.
    Times({2026, 3, 1, 23, 30}, {2026, 3, 2, 22, 0});  // local midnight: day 1, row 2 opens
    EXPECT_EQ(player.SevenDaysEventDay(), 1);
    EXPECT_TRUE(player.HasCanClaimReward7DaysTask());
    Engine::WallClock::Install(nullptr);
}

TEST_F(PlayerTasks, SevenDaysFightLevelNeedsOnlyOneAndBoxesSkipClaimedBits) {
    LoadTable<OrvelKit::DR7DaysTask>(SevenRow(1, 1, static_cast<int>(SevenDaysTaskType::FightLv), 10));
    Times({2026, 3, 1, 10, 0}, {2026, 3, 1, 12, 0});
    // The row's target is 10, but for this type a progress of 1 already counts as done and 0 does
    // not.
    SevenDays(1, 0, false);
    EXPECT_FALSE(player.HasCanClaimReward7DaysTask());
    SevenDays(1, 1, false);
    EXPECT_TRUE(player.HasCanClaimReward7DaysTask());
    // Claiming the task leaves the activity boxes as the only thing that can light the dot.
    SevenDays(1, 1, true);

    ParamUtility::sevenDaysTaskTarget = {10, 20, 30};
    ParamUtility::sevenDaysTaskRewards = {std::array{1, 5}, std::array{1, 6}, std::array{1, 7}};
    EXPECT_FALSE(player.HasCanClaimReward7DaysTask());  // no activity node
    // Bits 0 and 2 are set, so the first and third boxes are claimed and only the second, with its
    // target of 20, is open.
    nodes.SetData<Framework::VarSByte>("player.7daysTask.reward", 0b101);
    struct Case {
        int activity;
        bool lit;
    };
    // 25 reaches the open box. 19 reaches only the claimed first one. 35 reaches all three, and
    // the second is still unclaimed.
    for (const Case& c : {Case{25, true}, Case{19, false}, Case{35, true}}) {
        nodes.SetData<Framework::VarInt16>("player.7daysTask.activity", static_cast<std::int16_t>(c.activity));
        EXPECT_EQ(player.HasCanClaimReward7DaysTask(), c.lit) << c.activity;
    }
    nodes.SetData<Framework::VarSByte>("player.7daysTask.reward", 0b111);
    EXPECT_FALSE(player.HasCanClaimReward7DaysTask());
}

// Stands in for the figures on screen: it records what is shown and hidden, and reports each new
// figure to the player from inside ShowDemon. Without that report the player would have no entity
// to count or hide later.
struct RecordingPresenter final : IDemonPresenter {
    std::vector<std::pair<int, Engine::Vector3>> shown;
    std::vector<int> hidden;
    // Counts down, so the first two figures get -1 and -2.
    int nextEntity = -1;
    void ShowDemon(int roleId, const Engine::Vector3& position) override {
        shown.emplace_back(roleId, position);
        Player::Instance().AddShownDemonEntity(roleId, nextEntity--);
    }
    void HideEntity(int entityId) override { hidden.push_back(entityId); }
};

TEST_F(PlayerTasks, DemonRevealUnlocksByFameAndShowsEveryDemonForm) {
    // Demon: Id, RoleID, Lv, Ability, Cost, Fame.
    LoadTable<OrvelKit::DRDemon>("\t1\t5\t1\t1\t0\t0\n\t2\t6\t1\t1\t0\t50\n\t3\t7\t1\t1\t0\t500\n\t4\t8\t1\t1\t0\t0\n");
    RecordingPresenter presenter;
    Player::SetDemonPresenter(&presenter);
    GameTest::FakeMap map;
    map.demonPositions = {{5, {1, 0, 0}}, {6, {2, 0, 0}}, {7, {3, 0, 0}}};  // role 8 has none
    // Role 5 is already owned at level 2, so it needs a figure but no unlocking.
    info.demonLevels[5] = 2;
    SetBalance(CostType::Fame, 100);

    // Before condition guide 8 no figure shows, even for role 5.
    player.LoadUnlockedDemon(map);
    EXPECT_TRUE(presenter.shown.empty());
    // Role 6 costs 50 fame and 100 is there, so unlocking also waits for the condition guide, not
    // just the figures.
    EXPECT_EQ(info.demonLevels[6], 0);

    info.conditionGuides[8] = true;
    player.AddNewUnlockOrUpgradeDemonRoleId(6);
    player.AddNewUnlockOrUpgradeDemonRoleId(6);
    // The stopped reveal kept role 5 in the list; no duplicates.
    EXPECT_EQ(player.NewUnlockOrUpgradeDemonRoleCount(), 2);
    EXPECT_EQ(player.GetNewUnlockOrUpgradeDemonRoleIdAt(1), 6);
    player.LoadUnlockedDemon(map);
    EXPECT_EQ(info.demonLevels[6], 1);  // fame 100 reaches 50
    EXPECT_EQ(info.demonLevels[7], 0);  // 500 is out of reach
    // A missing position costs role 8 its figure only; it is still unlocked, since it needs 0
    // fame.
    EXPECT_EQ(info.demonLevels[8], 1);
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].first, 5);  // in list order
    EXPECT_EQ(presenter.shown[1].first, 6);
    EXPECT_EQ(presenter.shown[1].second, Engine::Vector3(2, 0, 0));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no demon position"));
    EXPECT_TRUE(player.NoNeedShowDemon());
    EXPECT_EQ(player.ShownDemonEntityCount(), 2);

    // Loading again hides the two old figures before showing new ones, so the count stays 2 and
    // does not grow to 4.
    player.LoadUnlockedDemon(map);  // the earlier figures go first
    EXPECT_EQ(presenter.hidden, (std::vector<int>{-1, -2}));
    EXPECT_EQ(player.ShownDemonEntityCount(), 2);
}

TEST_F(PlayerTasks, OneGoToTargetAtATime) {
    // Row 7 has type 5, parameter 12 and target 3, the values read back below.
    LoadTable<OrvelKit::DRTask>("\t7\t5\t12\t3\td\t1\t10\n");
    LoadTable<OrvelKit::DRDailyTask>("\t1\t1\t4\td\t10\t1\t1\t1\n");
    player.SetGotoMainTask(tables.GetDataTable<OrvelKit::DRTask>()->GetDataRow(7));
    EXPECT_EQ(player.GotoMainTaskType(), 5);
    EXPECT_EQ(player.GotoTaskParam(), 12);
    EXPECT_EQ(player.GotoTaskTarget(), 3.0f);
    player.SetGotoDailyTask(tables.GetDataTable<OrvelKit::DRDailyTask>()->GetDataRow(1));
    EXPECT_EQ(player.GotoMainTask(), nullptr);
    // With no main task set the type reads 0, so callers need no null check of their own.
    EXPECT_EQ(player.GotoMainTaskType(), 0);
    EXPECT_EQ(player.GotoDailyTaskType(), 4);
    // Even a null target clears the others, so this call also works as a reset.
    player.SetGoto7DaysTask(nullptr);
    EXPECT_EQ(player.GotoDailyTask(), nullptr);
}

TEST_F(PlayerTasks, IslandsByTheBuildingsPosition) {
    // The position cell decides: room 11 has position 3 and room 15 position 4. With no island
    // node at all, the first is open and the second is not.
    LoadTable<OrvelKit::DRBuild>(BuildRow(11, 4, 0, 0, 3) + BuildRow(15, 4, 0, 0, 4) + BuildRow(21, 5, 0, 0, 1));
    EXPECT_TRUE(player.IsExerciseRoomIslandUnlocked(11));
    EXPECT_FALSE(player.IsExerciseRoomIslandUnlocked(15));
    EXPECT_FALSE(player.IstLeisureRoomIslandUnlocked(21));
    EXPECT_FALSE(player.IsShowRoomIslandUnlocked());
    // All three islands open together, so this part shows that they are enough, not which island
    // serves which room.
    for (int island : {1, 12, 3}) nodes.SetData<Framework::VarBoolean>("player.island." + std::to_string(island), true);
    EXPECT_TRUE(player.IsExerciseRoomIslandUnlocked(15));
    EXPECT_TRUE(player.IstLeisureRoomIslandUnlocked(21));
    EXPECT_TRUE(player.IsShowRoomIslandUnlocked());
    // Building 99 has no table row, so it stays locked whatever islands are open.
    EXPECT_FALSE(player.IsExerciseRoomIslandUnlocked(99));
}

}  // namespace
