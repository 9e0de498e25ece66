// The seven-day task form in the whole game against the loopback server, on a
// manual wall clock in UTC+8, with the server clock and the account's creation
// set in the data nodes (data/DataTables/7DaysTask.txt, chest targets
// 20,40,60,80,100, SevenDaysTask_EndTime 7); and every task form's template.
#include <gtest/gtest.h>

#include "game/data_node_paths.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/social/daily_task_form.h"
#include "ui/social/seven_days_task_form.h"
#include "ui/social/task_form.h"

namespace {

namespace M = EquipTest::M;
using OrvelKit::UIFormType;
using OrvelUI::SevenDaysTaskForm;

// Seconds east of UTC, in the same unit as the Unix times below.
constexpr int kZone = 8 * 3600;
// Local midnight that starts 2027-01-02 in UTC+8, as Unix seconds; the account
// was made at 04:00 local that day (20:00 UTC the day before).
constexpr std::int64_t kCreationDay = 1'798'819'200;
constexpr std::int64_t kCreated = kCreationDay + 4 * 3600;

class SevenDaysTasks : public EquipTest::EquipFixture {
protected:
    // EquipFixture is built first, then wall, so the clock already stands at the account's
    // creation when a test body logs in. The clock takes milliseconds.
    SevenDaysTasks() : wall(kCreated * 1000, kZone) { Engine::WallClock::Install(&wall); }
    // wall is destroyed before the base class, so the global pointer to it is cleared before
    // teardown goes on.
    ~SevenDaysTasks() override { Engine::WallClock::Install(nullptr); }
    // The activity and creation time go into the loopback world before LogIn, so the session
    // starts with them. The node is written after it, so this value is the one in place when a
    // form opens.
    void LogInWith(std::int16_t activity) {
        world.player.sevenDaysTasks.activity = activity;
        world.player.createTime = kCreated;
        LogIn();
        Nodes().SetData<Framework::VarInt64>(OrvelGame::DataNodePath::CreateTime::Pattern_, kCreated * 1000);
    }
    static Framework::DataNodeComponent& Nodes() { return *OrvelKit::GameInstance::DataNode(); }
    // The server clock at a local time: days after the creation day, hours past midnight.
    static void ServerAt(int days, double hours) {
        // This node holds seconds, while CreateTime holds milliseconds. Hours may be fractional:
        // ServerAt(1, 0.5) writes kCreationDay + 86400 + 1800. The wall clock does not move.
        Nodes().SetData<Framework::VarInt64>(OrvelGame::DataNodePath::ServerTime::Pattern_,
                                             kCreationDay + days * 86400 + static_cast<std::int64_t>(hours * 3600));
    }
    // Gives null when the form is not there after four frames, which the test of the event's end
    // relies on.
    SevenDaysTaskForm* Open() {
        OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_7DaysTask);
        Frames(4);
        return FormAs<SevenDaysTaskForm>(UIFormType::U_7DaysTask);
    }
    static Engine::SceneObject& Tab(SevenDaysTaskForm& form, int day) { return W(form.Owner(), "Day" + std::to_string(day)); }
    bool Pick(SevenDaysTaskForm& form, int day) {
        const bool on = probe->Within(W(form.Owner(), "m_TxtDays")).SetToggle("Day" + std::to_string(day), true);
        if (!on) ADD_FAILURE() << probe->LastError();
        Frames(2);
        return on;
    }
    static std::string Param(Engine::SceneObject& root, std::string_view path, std::string_view name) {
        for (const auto& [key, value] : W(root, path).GetComponent<Framework::Text>()->Parameters())
            if (key == name) return value;
        // A missing parameter yields a value that no expectation here uses, so the comparison
        // fails with readable output.
        return "(none)";
    }
    // Sort counts from 1 and the object names from 0: sort 3 is ItemSevenDaysTask2.
    static Engine::SceneObject& Cell(SevenDaysTaskForm& form, int sort) {
        return W(form.Owner(), "ItemSevenDaysTask" + std::to_string(sort - 1));
    }

    Engine::ManualWallClock wall;
};

TEST(SevenDaysTaskBar, IsPiecewiseOverTheChestTargets) {
    const std::vector<int> targets{20, 40, 60, 80, 100};
    struct Case {
        int activity;
        float bar;
    };
    // With five targets 20 apart, each expected bar is activity / 100, capped at 1. The cases
    // cover a point below the first target (10), one between two targets (50), one just short of
    // the last (99) and one beyond it (120).
    for (const Case c : {Case{0, 0.0f}, Case{10, 0.1f}, Case{20, 0.2f}, Case{40, 0.4f}, Case{50, 0.5f}, Case{99, 0.99f},
                         Case{100, 1.0f}, Case{120, 1.0f}})
        EXPECT_NEAR(SevenDaysTaskForm::Progress(c.activity, targets), c.bar, 1e-5f) << c.activity;
    EXPECT_FLOAT_EQ(SevenDaysTaskForm::Progress(30, {}), 0.0f);
}

TEST_F(SevenDaysTasks, AReachedChestShakesAndOpensThroughTheServer) {
    // 40 equals the second target exactly, so reaching a target is enough: chests 0 and 1 (20 and
    // 40) are claimable, chest 2 (60) is not.
    LogInWith(40);
    ServerAt(0, 12);
    SevenDaysTaskForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_FLOAT_EQ(form->ActivityFill(), 0.4f);
    EXPECT_EQ(Text(form->Owner(), "m_TxtActivity"), "40");
    EXPECT_TRUE(form->ChestClaimable(0));
    EXPECT_TRUE(form->ChestClaimable(1));
    EXPECT_FALSE(form->ChestClaimable(2));
    EXPECT_EQ(Text(W(form->Owner(), "m_TxtTarget"), "Target2"), "40");
    EXPECT_EQ(Text(W(form->Owner(), "Box2"), "Text_Num"), "x100");
    // Widget names count from 1 and chest indexes from 0, so Box2 is chest 1. Got depends on the
    // server's reply, so frames run until it shows.
    ASSERT_TRUE(Click(W(form->Owner(), "Box2"), "BoxIcon"));
    ASSERT_TRUE(Until([&] { return Shown(W(form->Owner(), "Box2"), "Got"); }));
    EXPECT_FALSE(form->ChestClaimable(1));
    EXPECT_TRUE(form->ChestClaimable(0));
    EXPECT_EQ(recorder->sounds.back(), 24);
}

TEST_F(SevenDaysTasks, TheDayTurnsAtLocalMidnightAndUnlocksItsTab) {
    LogInWith(0);
    ServerAt(0, 23.5);  // 15:30 UTC the day after the UTC creation date
    SevenDaysTaskForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->LoginDay(), 1);
    EXPECT_TRUE(Shown(Tab(*form, 2), "Mask"));
    EXPECT_FALSE(Tab(*form, 2).GetComponent<Framework::Toggle>()->Interactable());
    EXPECT_FALSE(Shown(Tab(*form, 1), "Mask"));
    // 6 days to the end, 0.5 h to midnight: 5 days and 0 hours.
    EXPECT_EQ(Param(form->Owner(), "m_TxtTimeout", "Int1"), "5");
    EXPECT_EQ(Param(form->Owner(), "m_TxtTimeout", "Int2"), "0");
    // The form stays open while the server clock moves one hour over midnight, so it must pick up
    // the new day by itself, without being reopened.
    ServerAt(1, 0.5);
    Frames(2);
    EXPECT_EQ(form->LoginDay(), 2);
    EXPECT_FALSE(Shown(Tab(*form, 2), "Mask"));
    EXPECT_TRUE(Tab(*form, 2).GetComponent<Framework::Toggle>()->Interactable());
    EXPECT_TRUE(Shown(Tab(*form, 3), "Mask"));
}

TEST_F(SevenDaysTasks, ABattleLevelTaskReadsOneStepAndTheSelectedTabRedrawsNothing) {
    LogInWith(0);
    ServerAt(3, 12);  // day 4
    SevenDaysTaskForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->SelectedTab(), 0);
    const std::size_t sounds = recorder->sounds.size();
    ASSERT_TRUE(Pick(*form, 4));
    EXPECT_EQ(recorder->sounds.size(), sounds + 1);
    EXPECT_EQ(recorder->sounds.back(), 13);
    // This reference is kept across the tab changes below: the tabs share their cells, which show
    // the day drawn last.
    Engine::SceneObject& fight = Cell(*form, 3);  // task 12: battle level 20
    // The level goal counts as one step, so an unreached level 20 reads 0/1 and not 0/20.
    EXPECT_EQ(Text(fight, "m_TxtProgress"), "0/1");
    EXPECT_EQ(Text(fight, "m_TxtConfirm"), "Forward");
    // The server's record reaches it; the tab already selected does not redraw.
    auto path = OrvelGame::DataNodePath::SevenDaysTask::Path(12);
    ASSERT_TRUE(path);
    Nodes().GetData<OrvelGame::DataNodePath::SevenDaysTask::Var>(*path)->Unwrap().m_curValue = 20;
    ASSERT_TRUE(Pick(*form, 4));
    EXPECT_EQ(Text(fight, "m_TxtProgress"), "0/1");
    EXPECT_EQ(recorder->sounds.size(), sounds + 1);
    // Leaving the tab and returning draws the cell anew. The stored 20 now meets the required
    // level, so the single step is done.
    ASSERT_TRUE(Pick(*form, 1));
    ASSERT_TRUE(Pick(*form, 4));
    EXPECT_EQ(Text(fight, "m_TxtProgress"), "1/1");
    EXPECT_EQ(Text(fight, "m_TxtConfirm"), "Claim");
}

TEST_F(SevenDaysTasks, TheFormClosesWhenTheEventEndsAndAtOnceAfterIt) {
    LogInWith(0);
    // The end is the local midnight that starts day 6. The countdown drops the half hour and shows
    // 0 days and 2 hours.
    ServerAt(5, 21.5);  // 2.5 h before the end
    SevenDaysTaskForm* form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(Param(form->Owner(), "m_TxtTimeout", "Int1"), "0");
    EXPECT_EQ(Param(form->Owner(), "m_TxtTimeout", "Int2"), "2");
    // 0.01 h is 36 s past the end. The check looks the form up by its type because the form
    // pointer must not be used once the form has closed.
    ServerAt(6, 0.01);
    EXPECT_TRUE(Until([] { return Form(UIFormType::U_7DaysTask) == nullptr; }));
    EXPECT_EQ(Open(), nullptr);
}

TEST_F(SevenDaysTasks, EveryTaskFormOpensFromItsTemplate) {
    LogInWith(0);
    ServerAt(0, 12);
    // Noon of the first day lies inside the event, so the seven-day form stays open long enough to
    // be checked.
    for (int id : {UIFormType::U_Task, UIFormType::U_DailyTask, UIFormType::U_7DaysTask}) {
        ASSERT_TRUE(OpenById(id)) << id;
        auto* canvas = dynamic_cast<OrvelKit::CanvasForm*>(OrvelKit::UIExtension::GetUIFormByType(UI(), id));
        ASSERT_TRUE(canvas);
        EXPECT_FALSE(canvas->InitFailed()) << id;
        OrvelKit::UIExtension::CloseUIFormByType(UI(), id);
        Frames(2);
    }
    EXPECT_FALSE(Engine::Log::Contains("lacks"));
    EXPECT_FALSE(Engine::Log::Contains("has no required"));
}

}  // namespace
