// The treasures on the whole game, on a manual wall clock: the list's marks,
// the unlock paid with ore at once, the timed upgrade's progress and its end,
// the finishing advert, the effect texts, the seven-day treasure, previous
// and next, and what a second login keeps. Values from the sample "Treasure"
// and "Buff" tables: type 1 costs 50 ore for level 1 (Buff 60, no wait) and
// 200 for level 2 (Buff 120, 1800 s); type 3's level 1 has Buff 0.05.
#include <gtest/gtest.h>

#include "config/state/setting_extension.h"
#include "game/events/all_events.h"
#include "game/game_events.h"
#include "game/game_procedures.h"
#include "platform/framework/procedure_component.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/native_host.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/treasure_forms.h"

namespace EquipTest {
namespace {

using OrvelUI::TreasureForm;
using OrvelUI::TreasureUpgradeForm;
using SE = OrvelGame::SettingExtension;
constexpr int kOre = 109;

// Puts the game on a wall clock that moves only through Advance, so upgrades lasting half an hour
// can be checked to the second. The ore and the buildings go into the server's world in the
// constructor, before any test logs in.
class Treasures : public EquipFixture {
protected:
    Treasures() {
        Engine::WallClock::Install(&wall);
        SetBalance(kOre, 500);
        // The treasure building: exercise room 6 (Type 4, Position 2), after room 5.
        for (int id : {5, 6}) world.player.buildings.push_back({static_cast<std::int8_t>(id), 1, 1, 1, 0});
    }
    // The clock is a member of this fixture, so it is uninstalled before it is destroyed.
    ~Treasures() override { Engine::WallClock::Install(nullptr); }

    static Framework::SettingComponent& Settings() { return *OrvelKit::GameInstance::Setting(); }
    // Gives "(none)" both when the widget has no text and when the text has no such parameter.
    static std::string Param(Engine::SceneObject& root, std::string_view path, std::string_view key) {
        auto* t = W(root, path).GetComponent<Framework::Text>();
        if (t != nullptr)
            for (const auto& [k, v] : t->Parameters())
                if (k == key) return v;
        return "(none)";
    }
    static float Fill(Engine::SceneObject& root, std::string_view path) {
        return W(root, path).GetComponent<Framework::Image>()->FillAmount();
    }
    Engine::SceneObject* OpenList() {
        Engine::SceneObject* main = Form(UIFormType::U_Game);
        if (main == nullptr || !Click(*main, "TreasureButton")) return nullptr;
        if (!Until([] { return Form(UIFormType::U_Treasure) != nullptr; })) return nullptr;
        Frames(3);
        return Form(UIFormType::U_Treasure);
    }
    // The detail of a treasure row, through its cell on the list.
    Engine::SceneObject* OpenDetail(Engine::SceneObject& list, int id) {
        // The cells are numbered by treasure id, so the id alone leads to the widget.
        if (!Click(W(list, "TreasureItem" + std::to_string(id)), "ItemButton")) return nullptr;
        if (!Until([] { return Form(UIFormType::U_TreasureUpgrade) != nullptr; })) return nullptr;
        Frames(3);
        return Form(UIFormType::U_TreasureUpgrade);
    }
    void Advance(int seconds) {
        // The clock counts milliseconds; widening before the multiplication keeps long spans from
        // overflowing an int. Frames by themselves do not move this clock.
        wall.Advance(std::int64_t{seconds} * 1000);
        Frames(8);  // more than one 0.2 s poll
    }

    // Starts at the real time and then stands still until Advance is called.
    Engine::ManualWallClock wall{Engine::SystemWallClock().UnixMilliseconds()};
};

// Takes treasure 1 from unowned to level 2 and compares the two kinds of purchase: level 1 applies
// within the click, level 2 only once its 1800 s have passed on the wall clock.
TEST_F(Treasures, TheFirstLevelIsBoughtAtOnceAndTheNextRipensOnTheWallClock) {
    LogIn();
    Engine::SceneObject* list = OpenList();
    ASSERT_TRUE(list);
    // Nothing owned; 500 ore buys every first level.
    EXPECT_EQ(Param(*list, "OwnText", "Int1"), "0");
    EXPECT_EQ(Param(*list, "OwnText", "Int2"), "12");
    // An unowned treasure that can be bought carries the tip; the arrow is for an owned one that
    // can be raised.
    EXPECT_TRUE(Shown(*list, "TreasureItem1/Tip"));
    EXPECT_FALSE(Shown(*list, "TreasureItem1/Arrow"));
    EXPECT_EQ(Text(*list, "TreasureItem1/NameText"), "UnkonwnName");
    Engine::SceneObject* detail = OpenDetail(*list, 1);
    ASSERT_TRUE(detail);
    // Treasure 1 is the first row, so there is nothing to step back to.
    EXPECT_FALSE(Shown(*detail, "PrevButton"));
    EXPECT_TRUE(Shown(*detail, "NextButton"));
    EXPECT_EQ(Param(*detail, "BuffText", "Float"), "+0");
    EXPECT_EQ(Text(*detail, "UpgradeButton/m_TxtCostValue"), "50");
    ASSERT_TRUE(Click(*detail, "UpgradeButton"));
    // Read straight after the click with no wait, since level 1 has no upgrade time.
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 1);
    EXPECT_EQ(recorder->sounds.back(), 26);
    EXPECT_FALSE(Shown(*detail, "UpgradePanel"));
    EXPECT_EQ(Param(*detail, "LvText", "Int"), "1");
    EXPECT_EQ(Param(*detail, "BuffText", "Float"), "+60");
    EXPECT_EQ(Text(*detail, "NameText"), "Treasure1_Name");
    EXPECT_EQ(Text(*detail, "UpgradeButton/m_TxtCostValue"), "200");

    // Level 2: paid now, applied 1800 s later.
    ASSERT_TRUE(Click(*detail, "UpgradeButton"));
    Frames(2);
    EXPECT_TRUE(Shown(*detail, "UpgradePanel"));
    EXPECT_FALSE(Shown(*detail, "UpgradeButton"));
    Advance(450);
    // 450 of 1800 s have passed, which is 0.25. The 1350 s left read 22:30.
    EXPECT_FLOAT_EQ(Fill(*detail, "UpgradeProgress"), 0.25f);
    EXPECT_EQ(Text(*detail, "ProgressText"), "22:30");
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 1);
    // Another treasure's progress is not this one's.
    OrvelGame::BuffEventArgs* other = OrvelGame::BuffEventArgs::Create(OrvelGame::BuffType::DoubleIncomeDuration, 1);
    other->CD = 100;
    other->RemainCD = 10.0f;
    OrvelGame::RaiseEvent(nullptr, other);
    Frames(1);
    EXPECT_FLOAT_EQ(Fill(*detail, "UpgradeProgress"), 0.25f);
    // 450 + 1350 = 1800, so the upgrade ends exactly at its time.
    Advance(1350);
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 2);
    EXPECT_EQ(Param(*detail, "LvText", "Int"), "2");
    EXPECT_FALSE(Shown(*detail, "UpgradePanel"));
    EXPECT_EQ(Param(*detail, "BuffText", "Float"), "+120");

    // Back on the list: owned, and ore for level 3 (450) is there.
    ASSERT_TRUE(Click(*detail, "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_TreasureUpgrade) == nullptr; }));
    EXPECT_EQ(Param(*list, "OwnText", "Int1"), "1");
    EXPECT_FALSE(Shown(*list, "TreasureItem1/Tip"));
    EXPECT_TRUE(Shown(*list, "TreasureItem1/Arrow"));
    EXPECT_EQ(Text(*list, "TreasureItem1/NameText"), "Treasure1_Name");
}

// The wall clock is never advanced here, so the upgrade cannot ripen by itself and level 2 can
// only come from the advert.
TEST_F(Treasures, AWatchedAdvertFinishesTheUpgradeAndAnUnwatchedOneChangesNothing) {
    LogIn();
    // Level 1 is written straight to the settings, so the first press starts the timed step to
    // level 2.
    SE::SetBuffLevel(Settings(), 1, 1);
    Engine::SceneObject* list = OpenList();
    ASSERT_TRUE(list);
    Engine::SceneObject* detail = OpenDetail(*list, 1);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(Click(*detail, "UpgradeButton"));
    // The list redraws when the detail closes: no mark for a running upgrade.
    ASSERT_TRUE(Click(*detail, "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_TreasureUpgrade) == nullptr; }));
    EXPECT_FALSE(Shown(*list, "TreasureItem1/Arrow"));
    EXPECT_FALSE(Shown(*list, "TreasureItem1/Tip"));
    detail = OpenDetail(*list, 1);
    ASSERT_TRUE(detail);
    // The reopened detail has to find the running upgrade again from what is stored.
    EXPECT_TRUE(Shown(*detail, "UpgradePanel"));
    Settings().SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, true);
    ASSERT_TRUE(Click(*detail, "FinishButton"));
    Frames(40);  // the advert's second and more
    // The cancelled advert leaves both the level and the progress panel as they were, so the
    // button can be pressed again.
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 1);
    EXPECT_TRUE(Shown(*detail, "UpgradePanel"));
    Settings().SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, false);
    ASSERT_TRUE(Click(*detail, "FinishButton"));
    ASSERT_TRUE(Until([] { return SE::GetBuffLevel(Settings(), 1) == 2; }));
    Frames(2);
    EXPECT_EQ(Param(*detail, "LvText", "Int"), "2");
    EXPECT_FALSE(Shown(*detail, "UpgradePanel"));
}

// Steps through the treasures inside one detail form, which is redrawn for each row and not
// reopened.
TEST_F(Treasures, EffectTextsAndTheStepsByIdFollowTheRows) {
    LogIn();
    Engine::SceneObject* list = OpenList();
    ASSERT_TRUE(list);
    Engine::SceneObject* detail = OpenDetail(*list, 1);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(Click(*detail, "NextButton"));
    ASSERT_TRUE(Click(*detail, "NextButton"));
    // Two steps from treasure 1 lead to 3, and the previous button is there now.
    EXPECT_EQ(FormAs<TreasureUpgradeForm>(UIFormType::U_TreasureUpgrade)->TreasureData()->Id(), 3);
    EXPECT_TRUE(Shown(*detail, "PrevButton"));
    ASSERT_TRUE(Click(*detail, "UpgradeButton"));
    // ExerciseIncome is a percentage: 0.05 reads +5.
    EXPECT_EQ(Param(*detail, "BuffText", "Float"), "+5");
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 3), 1);
    // Nine presses, for i from 3 to 11, take the form from treasure 3 to 12, the last, where the
    // next button goes away.
    for (int i = 3; i < 12; ++i) ASSERT_TRUE(Click(*detail, "NextButton"));
    EXPECT_EQ(FormAs<TreasureUpgradeForm>(UIFormType::U_TreasureUpgrade)->TreasureData()->Id(), 12);
    EXPECT_FALSE(Shown(*detail, "NextButton"));
}

// Replaces the seven-day table so that treasure 2 becomes a login reward, then checks that it is
// not offered for ore while its neighbour still is.
TEST_F(Treasures, ASevenDayTreasureIsNotSoldAtLevelZero) {
    LogIn();
    // A seven-day reward of Type 7 naming treasure 2.
    Framework::DataTableComponent& tables = *OrvelKit::GameInstance::DataTable();
    // The table loaded by the game has to go before another of the same row type is created. This
    // happens before the list opens, so the list finds the new rows.
    tables.DestroyDataTable<OrvelKit::DR7Days>();
    auto& days = tables.CreateDataTable<OrvelKit::DR7Days>();
    // Columns are split by tabs and the first one is empty. The second row has id 2, type 7 and
    // then 2, the treasure it names; the first row has another type and must not be picked up.
    const std::string text = "\t1\t1\t0\tUI/UICommon\t7Days_Icon_1\t7Days_Name_1\t100\n\t2\t7\t2\tIcon\tTreasure_2\tTreasure2_Name\t1\n";
    std::string error;
    ASSERT_TRUE(days.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, Framework::DataTableForm::Text, nullptr, error))
        << error;
    Engine::SceneObject* list = OpenList();
    ASSERT_TRUE(list);
    EXPECT_EQ(FormAs<TreasureForm>(UIFormType::U_Treasure)->SevenDayTreasureId(), 2);
    EXPECT_TRUE(Shown(*list, "TreasureItem1/Tip"));
    // 500 ore would pay for this treasure too, so the missing tip comes from the seven-day row and
    // not from the price.
    EXPECT_FALSE(Shown(*list, "TreasureItem2/Tip"));
    Engine::SceneObject* detail = OpenDetail(*list, 2);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(Shown(*detail, "LoginGetText"));
    EXPECT_FALSE(Shown(*detail, "UpgradeButton"));
    // Back on treasure 1 the same form has to swap the login text for the upgrade button again.
    ASSERT_TRUE(Click(*detail, "PrevButton"));
    EXPECT_FALSE(Shown(*detail, "LoginGetText"));
    EXPECT_TRUE(Shown(*detail, "UpgradeButton"));
}

// Drops the connection in the middle of an upgrade and logs in again. Treasure 3 stands for a
// finished level, treasure 1 for a running upgrade.
TEST_F(Treasures, ALevelAndARunningUpgradeOutlastASecondLogin) {
    LogIn();
    SE::SetBuffLevel(Settings(), 1, 1);
    SE::SetBuffLevel(Settings(), 3, 2);
    Engine::SceneObject* list = OpenList();
    ASSERT_TRUE(list);
    Engine::SceneObject* detail = OpenDetail(*list, 1);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(Click(*detail, "UpgradeButton"));
    Advance(600);
    Server().CloseConnections();
    // The game has to fall back to the login by itself before WalkToMain can lead it in again.
    ASSERT_TRUE(Until([] { return OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    ASSERT_TRUE(rig->WalkToMain());
    Frames(5);
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 3), 2);
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 1);
    // The earliest time point stands for no running upgrade, so another value shows that the start
    // was kept.
    EXPECT_NE(SE::GetBuffUpgradeStartTime(Settings(), 1), OrvelGame::IPlayerRecord::Clock::time_point::min());
    // The venue map resumed it from its stored start: 1200 s to go.
    Advance(1199);
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 1);
    Advance(2);
    EXPECT_EQ(SE::GetBuffLevel(Settings(), 1), 2);
}

}  // namespace
}  // namespace EquipTest
