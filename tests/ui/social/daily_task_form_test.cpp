// The daily task form in the whole game against the loopback server, with the
// day's tasks set in the world (data/DataTables/DailyTask.txt: task 12 watches
// 3 adverts for 10 jade and 30 activity, task 1 raises rooms 4 times, task 3
// raises room times 6 times).
#include <gtest/gtest.h>

#include <ctime>

#include "cloud/player_info.h"
#include "config/param_utility.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "tools/loopback_server/loopback_tasks.h"
#include "ui/social/daily_task_form.h"

namespace {

namespace M = EquipTest::M;
using OrvelKit::UIFormType;
using OrvelUI::DailyTaskForm;

// Each test describes the day's tasks through LogInWith, then opens the form and works on its
// cells. The reward target is a static parameter, so a value set by one test would carry over into
// the next; it is saved when the fixture is built and put back in the destructor.
class DailyTasks : public EquipTest::EquipFixture {
protected:
    ~DailyTasks() override { OrvelGame::ParamUtility::DailyTask_RewardTarget = savedTarget; }
    void LogInWith(std::vector<Loopback::TaskProgress> tasks, std::int16_t activity) {
        // The world must be filled before LogIn. The record carries the account day computed from
        // the current time, so the tasks belong to the day on which the test runs.
        world.player.dailyTasks = {Loopback::AccountDay(world.player, std::time(nullptr)), std::move(tasks), activity, false, 1};
        LogIn();
    }
    DailyTaskForm* Open() {
        if (OpenById(UIFormType::U_DailyTask) == nullptr) return nullptr;
        return FormAs<DailyTaskForm>(UIFormType::U_DailyTask);
    }
    // The index is the cell's place in the form, not the task's id: cell 0 shows task 12 in both
    // tests.
    static Engine::SceneObject& Cell(DailyTaskForm& form, int i) { return form.Cells()[static_cast<std::size_t>(i)]->Owner(); }
    static std::int64_t ChestBoxes() { return OrvelGame::PlayerInfo::Instance().BoxList()[2]; }

    int savedTarget = OrvelGame::ParamUtility::DailyTask_RewardTarget;
};

TEST_F(DailyTasks, CellsShowTheirTasksAndTheirButtonsClaimOrLeadThere) {
    // Each entry holds id, progress and whether it was claimed: task 12 is complete but unclaimed,
    // task 1 unfinished, task 3 already claimed. That gives the three button labels Claim, Forward
    // and Finish.
    LogInWith({{12, 5, false}, {1, 1, false}, {3, 6, true}}, 0);  // three of six: the rest hidden
    DailyTaskForm* form = Open();
    ASSERT_TRUE(form);
    Engine::SceneObject& ads = Cell(*form, 0);
    EXPECT_EQ(Text(ads, "m_TxtProgress"), "3/3");  // above the target: target/target
    EXPECT_FLOAT_EQ(W(ads, "m_ImgProgress").GetComponent<Framework::Image>()->FillAmount(), 1.0f);
    EXPECT_EQ(Text(ads, "m_TxtConfirm"), "Claim");
    EXPECT_EQ(Text(ads, "m_TxtNum"), "x10");
    EXPECT_EQ(Text(ads, "m_TxtActivity"), "x30");
    EXPECT_EQ(W(ads, "m_ImgIcon").GetComponent<Framework::Image>()->Sprite()->name, "Icon_Jade");
    EXPECT_EQ(Text(Cell(*form, 1), "m_TxtProgress"), "1/4");
    EXPECT_EQ(Text(Cell(*form, 1), "m_TxtConfirm"), "Forward");
    EXPECT_EQ(Text(Cell(*form, 2), "m_TxtConfirm"), "Finish");
    EXPECT_FALSE(W(Cell(*form, 2), "m_BtnConfirm").GetComponent<Framework::Image>()->Enabled());
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(Shown(form->Owner(), "ItemDailyTask" + std::to_string(i))) << i;

    // "Claim" keeps the form open; the server's reply marks the cell and adds the activity.
    ASSERT_TRUE(Click(ads, "m_BtnConfirm"));
    // The label changes on the server's reply, so the wait comes first; checked right after the
    // click, the activity could still be the old 0.
    ASSERT_TRUE(Until([&] { return Text(ads, "m_TxtConfirm") == "Finish"; }));
    EXPECT_EQ(Text(form->Owner(), "m_TxtActivityProgress"), "30/100");
    ASSERT_EQ(Requests<M::U2GS_SubmitDailyTask>().size(), 1u);
    EXPECT_EQ(Requests<M::U2GS_SubmitDailyTask>()[0].m_id, 12);
    EXPECT_NE(Form(UIFormType::U_DailyTask), nullptr);

    // "Forward" starts the go-to and closes.
    ASSERT_TRUE(Click(Cell(*form, 1), "m_BtnConfirm"));
    EXPECT_TRUE(Until([] { return Form(UIFormType::U_DailyTask) == nullptr; }));
    EXPECT_TRUE(Engine::Log::Contains("[DailyTask:1]"));
    // Still the single request for task 12: the forward button submits nothing.
    EXPECT_EQ(Requests<M::U2GS_SubmitDailyTask>().size(), 1u);
}

TEST_F(DailyTasks, TheChestShakesFromOneHundredOpensAtItsTargetAndPaysOnce) {
    LogInWith({{12, 3, false}}, 100);
    // With the target at 120, an activity of 100 is enough for the chest to shake and too little
    // to open it. It is set before the form opens, whose text already shows it.
    OrvelGame::ParamUtility::DailyTask_RewardTarget = 120;
    DailyTaskForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(form->Owner(), "m_TxtActivityProgress"), "100/120");
    EXPECT_TRUE(form->ChestShaking());
    ASSERT_TRUE(Click(form->Owner(), "ActivityRewardBoxBtn"));
    Frames(3);
    EXPECT_TRUE(TermShown("DailyTask_RewardTips"));
    // Below the target the click ends in a tip, and no reward request leaves the client.
    EXPECT_TRUE(Requests<M::U2GS_DailyReward>().empty());

    ASSERT_TRUE(Click(Cell(*form, 0), "m_BtnConfirm"));  // 30 more: 130
    ASSERT_TRUE(Until([&] { return Text(form->Owner(), "m_TxtActivityProgress") == "130/120"; }));
    // Read just before the paying click, so that the later checks measure the reward itself.
    const std::int64_t boxes = ChestBoxes();
    ASSERT_TRUE(Click(form->Owner(), "ActivityRewardBoxBtn"));
    ASSERT_TRUE(Until([&] { return Shown(form->Owner(), "m_ImgActivityClaimed"); }));
    EXPECT_EQ(ChestBoxes(), boxes + 50);
    EXPECT_FALSE(form->ChestShaking());
    EXPECT_FALSE(Shown(form->Owner(), "m_TxtActivityBoxNum"));
    EXPECT_EQ(recorder->sounds.back(), 24);
    // A second reply of the day pays nothing more.
    M::GS2U_DailyReward again;
    again.m_suc = true;
    Server().Send(again);
    const std::size_t sounds = recorder->sounds.size();
    // The new sound shows that the second reply has been handled. Without this wait the box count
    // could be compared before the message arrived, and would pass for the wrong reason.
    ASSERT_TRUE(Until([&] { return recorder->sounds.size() > sounds; }));
    EXPECT_EQ(ChestBoxes(), boxes + 50);
}

}  // namespace
