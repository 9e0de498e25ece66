// The coach bonus rows, the decoration summary and the training power
// summary, opened from the exercise-room form or directly.
#include "config/data_rows.h"
#include "kit/utilities.h"
#include "tests/ui/venue/room_form_fixture.h"
#include "ui/venue/decorate_info_form.h"
#include "ui/venue/item_coach_attribute.h"
#include "ui/venue/trainning_info_form.h"

namespace RoomFormTest {
namespace {

using OrvelUI::DecorateInfoForm;
using OrvelUI::ItemCoachAttribute;
using OrvelUI::RoomForm;
using OrvelUI::TrainningInfoForm;

// Flat copy of one visible training entry, so a whole list can be compared in a single
// expectation. The defaulted operator compares type, value and unlocked state member by member,
// and a vector comparison built on it also fixes the order and the number of entries.
struct Entry {
    int type, value;
    bool unlocked;
    friend bool operator==(const Entry&, const Entry&) = default;
};

class RoomSummaries : public RoomFormFixture {
protected:
    // Opens a form directly with the given data and runs three frames before looking it up by its
    // serial. The result is nullptr when the opening was refused or when the form is gone again by
    // then, so callers assert on it. Checks in here are EXPECT, because ASSERT needs a function
    // that returns void.
    template <typename Form>
    Form* OpenForm(int formId, Framework::AnyRef data) {
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, formId, data);
        if (!serial) return nullptr;
        world.RunFrames(3);
        Form* form = ui.GetUIForm<Form>(*serial);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template")) << "the template built whole";
        return form;
    }
    // Takes the first row whose level matches and does not look at the coach, so it suits tests in
    // which the level alone picks the right row. The table keeps ownership of the row; a level
    // without a row gives nullptr.
    const OrvelKit::DRCoachUpgrade* Up(int lv) {
        for (const auto& row : tables.GetDataTable<OrvelKit::DRCoachUpgrade>()->Rows())
            if (row->Lv() == lv) return row.get();
        return nullptr;
    }
    bool Active(Engine::SceneObject& root, std::string_view name) { return W(root, name).ActiveInHierarchy(); }
};

// Coach 1: income rate 0 at levels 1-4, 0.05 at 5, 0.1 at 6 (the top);
// power 12 at the top only.
TEST_F(RoomSummaries, CoachRowsLockUntilTheirStartingLevel) {
    PlaceRoom(4, 1);
    RoomForm* form = Open(4);
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& incomeRow = W(form->Owner(), "m_ItemCoachAttributeIncomeRate");
    Engine::SceneObject& powerRow = W(form->Owner(), "m_ItemCoachAttributePowerAdd");
    auto& income = *incomeRow.GetComponent<ItemCoachAttribute>();
    auto& power = *powerRow.GetComponent<ItemCoachAttribute>();
    incomeRow.SetActive(true);  // the rows sit on the coach board, closed while coaches cannot be unlocked
    W(form->Owner(), "m_CoachBoard").SetActive(true);

    // Level 2 of 6 with the rows of levels 2 and 3, both at rate 0. The row has to search further
    // up for the first level that pays: that is 5 with 0.05, shown as "5" and "+5%".
    income.FreshState(1, 2, 6, Up(2), Up(3));
    EXPECT_FALSE(income.State());
    EXPECT_TRUE(W(incomeRow, "m_LockPanel").ActiveSelf());
    EXPECT_FALSE(W(incomeRow, "m_UnlockPanel").ActiveSelf());
    EXPECT_EQ(Param(TextOf(incomeRow, "m_TxtLevelUnlock")), "5");
    EXPECT_EQ(TextOf(incomeRow, "m_TxtValueUnlock").GetText(), "+5%") << "the value the bonus starts with";

    // The starting level itself already counts as unlocked. Both rows now carry a rate, 0.05 and
    // 0.1, so the arrow joins "+5%" and "+10%" and the single top text stays hidden.
    income.FreshState(1, 5, 6, Up(5), Up(6));
    EXPECT_TRUE(income.State());
    EXPECT_TRUE(W(incomeRow, "m_ArrowPanel").ActiveSelf());
    EXPECT_EQ(TextOf(incomeRow, "m_TxtValueNow").GetText(), "+5%");
    EXPECT_EQ(TextOf(incomeRow, "m_TxtValueNext").GetText(), "+10%");
    EXPECT_FALSE(W(incomeRow, "m_TxtValueMax").ActiveSelf());

    // At the top there is no next row, so nullptr is passed and one text replaces the pair of
    // values.
    income.FreshState(1, 6, 6, Up(6), nullptr);
    EXPECT_FALSE(W(incomeRow, "m_ArrowPanel").ActiveSelf()) << "only the top value";
    EXPECT_TRUE(W(incomeRow, "m_TxtValueMax").ActiveSelf());
    EXPECT_EQ(TextOf(incomeRow, "m_TxtValueMax").GetText(), "+10%");
    // Power is a plain number, printed without the percent sign that the income rate gets.
    power.FreshState(1, 6, 6, Up(6), nullptr);
    EXPECT_EQ(TextOf(powerRow, "m_TxtValueMax").GetText(), "+12");

    // Another coach without the bonus: the row looks its starting level up again.
    income.FreshState(2, 1, 0, nullptr, nullptr);
    // The row object is the one that found level 5 for coach 1, so a starting level kept from
    // before would show here. Zero stands for no starting level, and the row then reads as
    // unlocked even with both data rows null.
    EXPECT_EQ(income.UnlockLevel(), 0);
    EXPECT_TRUE(income.State());
}

// Decoration row k is reached at level 10 k, so levels 9 and 10 test the edge. For level 25 with
// coach 0.2 the income is 1.2 x (25 + 10 + 20 + 30) = 102 and the fame 25 + 6 + 6 + 6 = 43. The
// success rate starts at 100%; row 1 takes 5% off and row 2 adds 10%.
TEST_F(RoomSummaries, DecorationSumsByLevel) {
    struct Case {
        int level, seats, time;
        float coachIncome;
        int income, fame;
        const char* success;
    };
    // Income: trunc((1 + coach) x (level + the reached rows' Effect1 10, 20, 30 ...)).
    // Fame: one per level, 2 per seat level, 3 per time level, and the rows' Effect2 1, 2, 3 ...
    // The most fame: 100 + 16 + 15 + 66 = 197.
    const Case cases[] = {
        {25, 3, 2, 0.2f, 102, 25 + 6 + 6 + 6, "105%"},  // rows 0 to 2
        {9, 1, 1, 0.0f, 19, 9 + 2 + 3 + 1, "100%"},     // row 0 only
        {10, 1, 1, 0.0f, 40, 10 + 2 + 3 + 3, "95%"},    // rows 0 and 1
    };
    PlaceRoom(4, 25, 3, 2);
    // The room stays at level 25 through the loop while the cases use 9 and 10 as well, so the
    // sums have to come from the form data and not from the placed room.
    for (const Case& c : cases) {
        auto* data = DecorateInfoForm::FormData::Create(4, c.level, c.seats, c.time, c.coachIncome, 0.0f);
        auto* form = OpenForm<DecorateInfoForm>(OrvelKit::UIFormType::U_DecorateInfo, Framework::AnyRef(data));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->CurrentAdditionIncome(), c.income) << c.level;
        EXPECT_EQ(form->CurrentAdditionFame(), c.fame) << c.level;
        // The maximum does not depend on the case: the last term, 66, is 1 + 2 + ... + 11 over the
        // eleven decoration rows.
        EXPECT_EQ(form->MaxAdditionFame(), 197);
        EXPECT_EQ(TextOf(form->Owner(), "m_TxtIncome").GetText(), std::to_string(c.income));
        EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtFame"), "Int1"), std::to_string(c.fame));
        EXPECT_EQ(TextOf(form->Owner(), "m_TxtSuccessRate").GetText(), c.success) << c.level;
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(RoomSummaries, DecorationCellsShowEveryRowEarnedOrNot) {
    PlaceRoom(4, 25, 3, 2);
    RoomForm* room = Open(4);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(Click(room->Owner(), "m_BtnDecorateInfo")) << probe.LastError();
    world.RunFrames(3);
    auto* form = OrvelKit::UIExtension::GetUIFormByType<DecorateInfoForm>(ui, OrvelKit::UIFormType::U_DecorateInfo);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Cells().size(), 11u);
    // Same level as the first case above, but opened by the room with a coach rate of 0: 25 + 10 +
    // 20 + 30 = 85.
    EXPECT_EQ(form->CurrentAdditionIncome(), 85) << "no coach, no boost";
    auto cell = [&](int i) -> Engine::SceneObject& { return form->Cells()[static_cast<std::size_t>(i)]->Owner(); };
    const Engine::Color red = OrvelKit::Utilities::Format::ParseColor("#ED5A5A");
    const Engine::Color green = OrvelKit::Utilities::Format::ParseColor("#7EF146");
    // The sign picks the colour: a loss is red, a gain green. A zero change still gets a plus
    // sign, as row 3 shows.
    EXPECT_EQ(TextOf(cell(1), "m_TxtSuccessRate").GetText(), "-5%");
    EXPECT_EQ(TextOf(cell(1), "m_TxtSuccessRate").GetColor(), red);
    EXPECT_EQ(TextOf(cell(2), "m_TxtSuccessRate").GetText(), "+10%");
    EXPECT_EQ(TextOf(cell(2), "m_TxtSuccessRate").GetColor(), green);
    EXPECT_EQ(TextOf(cell(3), "m_TxtSuccessRate").GetText(), "+0%");
    EXPECT_EQ(Param(TextOf(cell(3), "m_TxtLevel")), "30");
    EXPECT_EQ(Param(TextOf(cell(2), "m_TxtIncome")), "30");
    // Level 25 lies between the two rows' levels, 20 and 30, so these neighbours must differ in
    // background.
    EXPECT_EQ(cell(2).GetComponent<Framework::Image>()->Sprite()->name, "bg_decorate_light") << "earned at 20";
    EXPECT_EQ(cell(3).GetComponent<Framework::Image>()->Sprite()->name, "bg_decorate_dark") << "earned at 30";
    Engine::RectTransform& icon = W(cell(2), "m_ImgIcon").GetComponent<Framework::Image>()->Rect();
    // The position is kept from the first opening, and the same icon is read again after the
    // second one. An offset added to the current position instead of the layout position would
    // move the icon further at each opening.
    const Engine::Vector2 first = icon.AnchoredPosition();
    EXPECT_EQ(icon.LocalScale(), Engine::Vector3(0.85f, 0.85f, 1.0f));

    form->Close();
    world.RunFrames(2);
    ASSERT_TRUE(Click(room->Owner(), "m_BtnDecorateInfo")) << probe.LastError();
    world.RunFrames(3);
    EXPECT_EQ(icon.AnchoredPosition(), first) << "the same place at every opening";
}

TEST_F(RoomSummaries, TrainingPowerOfTheRoomItsCoachAndItsCards) {
    PlaceRoom(4, 45);
    RoomForm* room = Open(4);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(Click(room->Owner(), "m_BtnTranningInfo")) << probe.LastError();
    world.RunFrames(3);
    auto* form = OrvelKit::UIExtension::GetUIFormByType<TrainningInfoForm>(ui, OrvelKit::UIFormType::U_TrainningInfo);
    ASSERT_NE(form, nullptr);
    // What is locked adds nothing: the third card's 10 is left out, and 20 + 5 + 8 gives 33.
    EXPECT_EQ(form->AddtionPower(), 33) << "room 20, cards 5 and 8";
    EXPECT_EQ(Param(TextOf(form->Owner(), "m_TxtAddtionPower")), "33");
    // Hidden entries stay in the form's list, so they are filtered out here. The form pointer is
    // captured by reference, which lets the same lambda read the second form after the pointer has
    // been reassigned below.
    auto entries = [&] {
        std::vector<Entry> out;
        for (const auto& e : form->Entries())
            if (e->IsVisible()) out.push_back({e->Data()->Type, e->Data()->Value, e->Unlocked()});
        return out;
    };
    // Type 1 is the room, 2 the coach and 3 a card. The coach entry is shown although it is locked
    // and worth 0.
    EXPECT_EQ(entries(), (std::vector<Entry>{{1, 20, true}, {2, 0, false}, {3, 5, true}, {3, 8, true}, {3, 10, false}}));
    Engine::SceneObject& locked = form->Entries()[4]->Owner();
    EXPECT_TRUE(W(locked, "m_TxtLock").ActiveSelf());
    EXPECT_FALSE(W(locked, "Value").ActiveSelf());
    EXPECT_EQ(locked.GetComponent<Framework::Image>()->Sprite()->name, "bg_buff_lock");
    form->Close();
    world.RunFrames(2);

    // Room 6 has no cards: the room (power 30) and the coach only; the surplus entries hide.
    form = OpenForm<TrainningInfoForm>(OrvelKit::UIFormType::U_TrainningInfo,
                                       Framework::AnyRef(TrainningInfoForm::FormData::Create(2, 6, 45)));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(entries(), (std::vector<Entry>{{1, 30, true}, {2, 0, false}}));
}

TEST_F(RoomSummaries, FormsWithoutTheirDataLogAndClose) {
    // Each form gets three frames to notice the absent data and close itself, and the loop checks
    // that for every id. The log is searched once after the loop, so a message from one of the
    // four forms is enough for it.
    for (int id : {OrvelKit::UIFormType::U_DecorateInfo, OrvelKit::UIFormType::U_TrainningInfo, OrvelKit::UIFormType::U_Room,
                   OrvelKit::UIFormType::U_TranningCardInfo}) {
        OrvelKit::UIExtension::OpenUIForm(ui, id);
        world.RunFrames(3);
        EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, id)) << id;
    }
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "opened without its data"));
}

}  // namespace
}  // namespace RoomFormTest
