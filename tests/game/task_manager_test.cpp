// The main-task evaluator over the server's nodes, for every task type.
#include <string>
#include <vector>

#include "game/task_manager.h"
#include "player_fixture.h"

namespace {

using namespace OrvelGame;

// Fixture that puts one known player state into the data nodes and tables, so each test only has
// to pick a task with Current and read the result of CheckCurrentTask. The expected numbers in the
// tests come straight from the constructor, so changing a level, row or balance there changes what
// several tests should expect.
class MainTasks : public GameTest::PlayerFixture {
protected:
    MainTasks() {
        // The second argument is the building type that task types 5 and 7 branch on. The names
        // given here come back as text parameters, such as "Spa" for building 21.
        LoadTable<OrvelKit::DRBuild>(BuildRow(3, 3) + BuildRow(11, 4, 0, 0, 0, "Gym") + BuildRow(21, 5, 0, 0, 0, "Spa") +
                                     BuildRow(30, 7) + BuildRow(40, 6, 0, 0, 0, "Exam") + BuildRow(50, 8, 0, 0, 0, "Booth") +
                                     BuildRow(205, 4, 0, 0, 0, "Far"));
        // Building 11 has a time of 4.5 at level 6 and building 40 has 2.5 at level 3. There are
        // no other levels, so a target of 7 for building 11 finds no row.
        LoadTable<OrvelKit::DRExercise>("\t1\t11\t3\t6\t4.5\t0\t0\t0\t0\t0\t0\n\t2\t40\t3\t3\t2.5\t0\t0\t0\t0\t0\t0\n");
        LoadTable<OrvelKit::DRLeisure>("\t1\t21\t2\t0\t1\t9\t0\t0\t0\t0\t0\t0\n\t2\t21\t1\t0\t1\t9\t0\t0\t0\t0\t0\t0\n");
        // The level 2 row "Tub+" stands before the level 1 row "Tub", so a lookup that took the
        // first row for item 9 would return the wrong name.
        LoadTable<OrvelKit::DRItem>("\t1\t21\t9\t2\ti\tTub+\td\t0\t0\t0\t0\t0\tp\t0\ts\tq\n"
                                    "\t2\t21\t9\t1\ti\tTub\td\t0\t0\t0\t0\t0\tp\t0\ts\tq\n");
        LoadTable<OrvelKit::DRIdle>("\t1\t50\t2\t1\ti\tFan\td\t0\t0\t0\t0\t0\t0\t0\ts\tq\n");
        // Ties coach 1 to building 11. Task type 14 is given the building as its parameter, and
        // the coach's level is stored under the coach's id.
        LoadTable<OrvelKit::DRCoach>("\t1\t11\ti\tCoach\td\tp\n");
        UnlockBuilding(3, 4);
        // Level 10, then 4, which task type 7 reads, then 6, the time level that type 6 reads.
        // Building 205 is left out on purpose, so it stays locked.
        UnlockBuilding(11, 10, 4, 6);
        UnlockBuilding(21, 1, 5);
        UnlockBuilding(30, 5);
        UnlockBuilding(40, 7, 2, 3);
        UnlockBuilding(50, 8);
        Item(1, 2, 3);  // reception line 2
        Item(2, 1, 2);  // fitting-room line 1
        Item(0, 9, 4);  // leisure item 9
        Item(3, 2, 5);  // booth item 2
        Network::Messages::Coach coach;
        coach.m_id = 1;
        coach.m_level = 2;
        nodes.SetData("player.coach.1", VarCoachInfo::Wrap(coach));
        SetBalance(CostType::Fame, 300);
        Progress(6);
        Chapter(2, 5);
    }
    // The node key is type * 1000 + id, so type 1 with id 2 is stored at "player.item.1002" and
    // type 0 with id 9 at "player.item.9". The message fields are 8 bits wide, so keep the
    // arguments within -128 to 127.
    void Item(int type, int id, int level) {
        Network::Messages::Item item;
        item.m_type = static_cast<std::int8_t>(type);
        item.m_id = static_cast<std::int8_t>(id);
        item.m_level = static_cast<std::int8_t>(level);
        nodes.SetData("player.item." + std::to_string(type * 1000 + id), VarItemInfo::Wrap(item));
    }
    void Progress(int value) { nodes.SetData<Framework::VarInt32>("player.mainTask.progress", value); }
    void Chapter(int chapter, int level) {
        nodes.SetData<Framework::VarSByte>("owner.chapter.chapter", static_cast<std::int8_t>(chapter));
        nodes.SetData<Framework::VarSByte>("owner.chapter.level", static_cast<std::int8_t>(level));
    }
    // Makes the task the current one, with its row as the only Task row.
    void Current(int type, int param, int target) {
        tables.DestroyDataTable<OrvelKit::DRTask>();
        LoadTable<OrvelKit::DRTask>("\t8\t" + std::to_string(type) + "\t" + std::to_string(param) + "\t" +
                                    std::to_string(target) + "\tTask_Des\t1\t10\n");
        nodes.SetData<Framework::VarInt16>("player.mainTask", 8);
    }
    // Returns a visible marker when the parameter is absent, so a missing parameter can't be
    // confused with one set to an empty string.
    std::string Param(const Framework::Text& text, std::string_view name) {
        for (const auto& [n, v] : text.Parameters())
            if (n == name) return v;
        return "<none>";
    }
    TaskManager& tasks = TaskManager::Instance();
};

TEST_F(MainTasks, EveryTypeReadsItsLevelOrProgress) {
    struct Case {
        int type, param, target;
        int status, cur;
    };
    // Where a type appears with two targets, one is met and the next is just out of reach: fame
    // 300 passes 300 and fails 301. Status isn't simply a comparison of value and target: type 23
    // passes with 6 against 100, while types 0 and 25 fail with 0 against 0.
    const std::vector<Case> cases{
        {1, 0, 4, 1, 4},    {1, 0, 5, 0, 4},                                          // recruit level 4
        {2, 2, 3, 1, 3},    {3, 1, 3, 0, 2},                                          // lines
        {4, 0, 205, 0, 0},                                                            // 205 is locked
        {5, 11, 10, 1, 10}, {5, 30, 6, 0, 5},  {5, 40, 7, 1, 7}, {5, 21, 1, 0, 0},   // by B's type
        {6, 11, 6, 1, 6},                                                             // time level
        {7, 50, 8, 1, 8},   {7, 21, 5, 1, 5},  {7, 11, 4, 1, 4}, {7, 30, 1, 0, 0},   // by B's type
        {8, 40, 8, 0, 7},   {9, 40, 2, 1, 2},                                         // exam level, seats
        {10, 0, 300, 1, 300}, {10, 0, 301, 0, 300},                                   // the fame balance
        {11, 9, 4, 1, 4},   {12, 2, 6, 0, 5},  {13, 40, 3, 1, 3}, {14, 11, 2, 1, 2},
        {15, 0, 6, 1, 6},   {16, 3, 7, 0, 6},  {17, 0, 6, 1, 6}, {19, 0, 6, 1, 6},   // progress 6
        {20, 0, 7, 0, 6},   {21, 0, 6, 1, 6},  {22, 0, 6, 1, 6}, {24, 0, 6, 1, 6},
        {18, 2, 5, 0, 0},                                                             // chapter 2 level 5
        {23, 0, 100, 1, 6},                                                           // any progress
        {0, 0, 0, 0, 0},    {25, 0, 0, 0, 0},                                         // never done
    };
    for (const Case& c : cases) {
        Current(c.type, c.param, c.target);
        const TaskStatus s = tasks.CheckCurrentTask(nullptr);
        EXPECT_EQ(s.Status, c.status) << "type " << c.type << " param " << c.param;
        EXPECT_EQ(s.CurValue, c.cur) << "type " << c.type << " param " << c.param;
        // Stops before the dereference below if there is no row. The row is expected even for
        // types 0 and 25, which can't be completed.
        ASSERT_NE(s.Task, nullptr);
        EXPECT_EQ(s.Task->Id(), 8);
    }
}

TEST_F(MainTasks, UnlockPassBattleAndPassLevelEdges) {
    Current(4, 0, 205);
    UnlockBuilding(205);
    EXPECT_EQ(tasks.CheckCurrentTask(nullptr).Status, 1);
    // An unlock task reports only its status; the value stays 0 even once it is done.
    EXPECT_EQ(tasks.CheckCurrentTask(nullptr).CurValue, 0);

    Current(18, 2, 5);
    struct Case {
        int chapter, level, status;
    };
    // The chapter is compared before the level. With a target of 2.5, standing at 2.5 is not yet a
    // pass, 2.6 and 3.1 are, and 1.9 is not despite its higher level. The value repeats the status
    // as 0 or 1.
    for (const Case& c : {Case{2, 5, 0}, Case{2, 6, 1}, Case{3, 1, 1}, Case{1, 9, 0}}) {
        Chapter(c.chapter, c.level);
        const TaskStatus s = tasks.CheckCurrentTask(nullptr);
        EXPECT_EQ(s.Status, c.status) << c.chapter << "." << c.level;
        EXPECT_EQ(s.CurValue, c.status) << c.chapter << "." << c.level;
    }

    Current(23, 0, 100);
    Progress(0);
    EXPECT_EQ(tasks.CheckCurrentTask(nullptr).Status, 0);
    // A missing progress node must read as zero.
    nodes.RemoveNode("player.mainTask.progress");
    EXPECT_EQ(tasks.CheckCurrentTask(nullptr).CurValue, 0);
}

TEST_F(MainTasks, TimeTypesCarryTheTargetLevelsEffect) {
    Current(6, 11, 6);
    EXPECT_FLOAT_EQ(tasks.CheckCurrentTask(nullptr).Time, 4.5f);
    Current(13, 40, 3);
    EXPECT_FLOAT_EQ(tasks.CheckCurrentTask(nullptr).Time, 2.5f);
    // Without a matching exercise row the time falls back to 0.
    Current(6, 11, 7);  // no row at that level
    EXPECT_FLOAT_EQ(tasks.CheckCurrentTask(nullptr).Time, 0.0f);
}

TEST_F(MainTasks, TheTextGetsTheTermAndTheParameters) {
    Framework::Text& text = world.CreateObject("Label").AddComponent<Framework::Text>();
    Current(2, 2, 3);
    tasks.CheckCurrentTask(&text);
    EXPECT_EQ(text.Term(), "Task_Des");
    EXPECT_EQ(Param(text, "String"), "String_Reception_People2");  // no translation loaded
    EXPECT_EQ(Param(text, "Int"), "3");

    Current(11, 9, 4);
    tasks.CheckCurrentTask(&text);
    EXPECT_EQ(Param(text, "String1"), "Spa");
    // Item 9 is at level 4 and so is the target, yet the name comes from the level 1 row.
    EXPECT_EQ(Param(text, "String2"), "Tub");  // the level-1 row
    Current(12, 2, 6);
    tasks.CheckCurrentTask(&text);
    EXPECT_EQ(Param(text, "String1"), "Booth");
    EXPECT_EQ(Param(text, "String2"), "Fan");
    Current(18, 2, 5);
    tasks.CheckCurrentTask(&text);
    EXPECT_EQ(Param(text, "Int1"), "2");
    EXPECT_EQ(Param(text, "Int2"), "5");
    // Here the target, not the parameter, holds the building id. The name is found although 205 is
    // still locked.
    Current(4, 0, 205);
    tasks.CheckCurrentTask(&text);
    EXPECT_EQ(Param(text, "String"), "Far");
}

TEST_F(MainTasks, CurrentTaskAndTheChainBehindIt) {
    LoadTable<OrvelKit::DRTask>("\t1\t1\t0\t1\td\t1\t1\n\t5\t1\t0\t1\td\t1\t1\n\t6\t1\t0\t1\td\t1\t1\n");
    ASSERT_NE(tasks.GetCurrentTask(), nullptr);  // no node: task 1
    EXPECT_EQ(tasks.GetCurrentTask()->Id(), 1);
    nodes.SetData<Framework::VarInt16>("player.mainTask", 5);
    EXPECT_FALSE(tasks.IsPassConditionTask(5));
    nodes.SetData<Framework::VarInt16>("player.mainTask", 6);
    EXPECT_TRUE(tasks.IsPassConditionTask(5));
    // Zero means there is no current task, unlike a missing node, which means task 1. Task 5 then
    // counts as passed although 0 is less than 5, so comparing ids alone would not be enough.
    nodes.SetData<Framework::VarInt16>("player.mainTask", 0);
    EXPECT_TRUE(tasks.IsPassConditionTask(5));
    EXPECT_EQ(tasks.CheckCurrentTask(nullptr).Status, -1);
    nodes.SetData<Framework::VarInt16>("player.mainTask", 7);  // no row
    EXPECT_EQ(tasks.CheckCurrentTask(nullptr).Status, -1);

    // The current id is still 7 here, so the 6 recorded below comes from the argument.
    tasks.FinishCurrentTask(6);
    EXPECT_EQ(info.rewardTask, 6);
}

}  // namespace
