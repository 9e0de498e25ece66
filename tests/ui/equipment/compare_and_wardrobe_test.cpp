// The comparison and its sell confirmation over a table of worn and new
// values, the tick that stops the confirmations, the wardrobe (pages, the
// lock preview, the change through the cloud function with the default and
// the fake backend client) and every equipment form built whole from its
// template.
#include <gtest/gtest.h>

#include <cmath>

#include "cloud/cloud_player_equip.h"
#include "platform/sdk/fake_backend_client.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/appearance_form.h"
#include "ui/equipment/equip_compare_form.h"
#include "ui/equipment/equip_form.h"

namespace EquipTest {
namespace {

using OrvelGame::CloudPlayerEquip;

// Stages a worn and a pending weapon directly in the player record, so each comparison is set by
// two numbers. The requests received by the loopback server then show what was decided.
class EquipCompare : public EquipFixture {
protected:
    // The record's worn weapon (value worn, none for 0) and pending weapon.
    void SetPieces(int worn, int fresh) {
        auto record = Info().Equip();
        ASSERT_TRUE(record);
        // Both pieces share type and quality and differ in id and in common attribute 1, so that
        // attribute alone decides the comparison.
        const auto piece = [](int id, int value) {
            OrvelGame::EquipInfo e(1, 0);
            e.Id = id;
            e.Type = 2;
            e.Quality = 2;
            e.Attribute.CommonAtti[1] = value;
            return e.ToJsonText();
        };
        (*record->MutableList(CloudPlayerEquip::Key::Equips))[1] = worn ? piece(2, worn) : std::string();
        (*record->MutableList(CloudPlayerEquip::Key::UnSelectEquips))[2] = piece(10, fresh);
        // The lists are edited on the record first and handed over here in one update. The worn
        // piece sits at index 1 and the pending one at index 2; a worn value of 0 leaves an empty
        // string, meaning no piece.
        Info().UpdateEquip(record);
    }
    std::size_t Sent() { return Requests<M::U2GS_ChangeEquip>().size(); }
};

// The rule under test: a press that keeps the stronger piece is sent at once, one that gives it up
// is asked about first, and equal values or an empty slot never ask.
TEST_F(EquipCompare, EquipAndSellActAtOnceOrAskByTheValues) {
    LogIn();
    Server().Withhold(M::MSG_U2GS_ChangeEquip);  // the comparison stays open
    struct Case {
        int worn, fresh;
        const char* press;
        const char* asked;  // the confirmation's term, or nullptr when sent at once
        bool arrow;
    };
    // For 100 against 120, equipping is sent and selling asks; for 100 against 80 it is the other
    // way round. The arrow shows only when a worn piece has a different value.
    const Case cases[] = {
        {100, 120, "EquipBtn", nullptr, true},         {100, 120, "SellBtn", "Tips_EquipSell", true},
        {100, 80, "SellBtn", nullptr, true},           {100, 80, "EquipBtn", "Tips_EquipChange", true},
        {100, 100, "EquipBtn", nullptr, false},        {100, 100, "SellBtn", nullptr, false},
        {0, 100, "EquipBtn", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.worn) + " vs " + std::to_string(c.fresh) + " " + c.press);
        SetPieces(c.worn, c.fresh);
        Engine::SceneObject* compare = OpenById(UIFormType::U_EquipCompare, Framework::AnyRef(OrvelUI::BoxedInt(2)));
        ASSERT_TRUE(compare);
        // With nothing worn there is nothing to weigh the new piece against, so the sell button
        // and the tips are hidden and only equipping remains.
        EXPECT_EQ(Shown(*compare, "SellBtn"), c.worn != 0);
        EXPECT_EQ(Shown(*compare, "TipsPanel"), c.worn != 0);
        EXPECT_EQ(Shown(*compare, "NewCommonAttiPanel/Arrow"), c.arrow);
        if (c.arrow) {
            const auto sprite = W(*compare, "NewCommonAttiPanel/Arrow").GetComponent<Framework::Image>()->Sprite();
            ASSERT_TRUE(sprite);
            // The arrow judges the new piece: 120 over 100 points up, 80 under 100 uses the other
            // sprite.
            EXPECT_EQ(sprite->name, c.fresh > c.worn ? "icon_arrow_up" : "icon_arrow");
        }
        // Requests add up over the whole table, so each case measures its own growth from here. It
        // must be read before the press.
        const std::size_t before = Sent();
        ASSERT_TRUE(Click(*compare, c.press));
        if (c.asked == nullptr) {
            // The server records the request on its own thread.
            ASSERT_TRUE(Until([&] { return Sent() == before + 1; }));
            // One message serves both buttons: true equips the pending piece, false sells it.
            EXPECT_EQ(Requests<M::U2GS_ChangeEquip>().back().m_change, std::string_view(c.press) == "EquipBtn");
            EXPECT_EQ(recorder->sounds.back(), std::string_view(c.press) == "EquipBtn" ? 29 : 28);
            EXPECT_EQ(Form(UIFormType::U_SellConfirm), nullptr);
        } else {
            ASSERT_TRUE(Until([] { return Form(UIFormType::U_SellConfirm) != nullptr; }));
            // The open confirmation must not have sent anything yet; the request waits for the
            // player's answer.
            EXPECT_EQ(Sent(), before);
            Engine::SceneObject* confirm = Form(UIFormType::U_SellConfirm);
            ASSERT_TRUE(confirm);
            EXPECT_EQ(Text(*confirm, "DesTxt"), c.asked);
            OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_SellConfirm);
        }
        // The answer is withheld, so nothing else closes the comparison. It has to be gone before
        // the next case puts new pieces in the record.
        OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_EquipCompare);
        Frames(2);
    }
}

TEST_F(EquipCompare, TheTickStopsTheConfirmationsUntilTheGameStartsAgain) {
    LogIn();
    Server().Withhold(M::MSG_U2GS_ChangeEquip);
    // The flag lives outside the forms, so the test sets it here and again at its end, neither
    // relying on nor leaving behind a switched-off confirmation.
    Info().EquipSellTips = true;
    SetPieces(100, 120);
    Engine::SceneObject* compare = OpenById(UIFormType::U_EquipCompare, Framework::AnyRef(OrvelUI::BoxedInt(2)));
    ASSERT_TRUE(compare);
    ASSERT_TRUE(Click(*compare, "SellBtn"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_SellConfirm) != nullptr; }));
    Frames(3);
    Engine::SceneObject& confirm = *Form(UIFormType::U_SellConfirm);
    EXPECT_FALSE(Shown(confirm, "TipsObj"));
    ASSERT_TRUE(Click(confirm, "TipsBtn"));
    EXPECT_TRUE(Shown(confirm, "TipsObj"));
    // Counted after the tick was pressed, so only a sound made by the confirm button would change
    // it.
    const std::size_t sounds = recorder->sounds.size();
    ASSERT_TRUE(Click(confirm, "ConfirmBtn"));
    // Both forms close although the server's answer is withheld, so confirming does not wait for a
    // reply.
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_SellConfirm) == nullptr && Form(UIFormType::U_EquipCompare) == nullptr; }));
    ASSERT_TRUE(Until([&] { return Requests<M::U2GS_ChangeEquip>().size() == 1u; }));  // received on the server's thread
    EXPECT_FALSE(Requests<M::U2GS_ChangeEquip>()[0].m_change);
    EXPECT_EQ(recorder->sounds.size(), sounds);  // no sound on this road
    // Confirming with the tick set clears the flag, and this is what lets the next choice through
    // unasked.
    EXPECT_FALSE(Info().EquipSellTips);
    // Later an unwise choice acts at once.
    SetPieces(100, 80);
    compare = OpenById(UIFormType::U_EquipCompare, Framework::AnyRef(OrvelUI::BoxedInt(2)));
    ASSERT_TRUE(compare);
    // Taking 80 over 100 asks in the table test above; with the flag cleared the request goes out
    // and no confirmation opens.
    ASSERT_TRUE(Click(*compare, "EquipBtn"));
    ASSERT_TRUE(Until([&] { return Requests<M::U2GS_ChangeEquip>().size() == 2u; }));
    EXPECT_EQ(Form(UIFormType::U_SellConfirm), nullptr);
    Info().EquipSellTips = true;
}

// Covers two kinds of missing data: a comparison opened with no pending piece, and a server result
// whose equipment id is not in the table.
TEST_F(EquipCompare, ComparisonWithNothingPendingLogsAndCloses) {
    LogIn();
    // Opened without the waiting helper, because the form is expected to close itself; the frames
    // below give it time to do so.
    OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_EquipCompare, Framework::AnyRef(OrvelUI::BoxedInt(2)));
    Frames(10);
    EXPECT_EQ(Form(UIFormType::U_EquipCompare), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no piece is pending"));
    // A result naming no equipment row stores nothing and ends the opening.
    M::GS2U_OpenBox opened;
    opened.m_equip = Piece(999, 1, 1, 20);
    // The equipment screen must be open before the result arrives, since its opening state is what
    // the last check reads.
    ASSERT_TRUE(OpenEquip());
    Server().Send(opened);
    ASSERT_TRUE(Until([] { return Engine::Log::Contains(Engine::LogLevel::Error, "names no equipment row"); }));
    EXPECT_FALSE(Info().UnSelectEquip()[2]);
    // -1 means no box is being opened. If it stayed at a box index, the screen would still count
    // as opening.
    EXPECT_EQ(FormAs<OrvelUI::EquipForm>(UIFormType::U_Equip)->OpeningBoxIndex(), -1);
}

// Opens the wardrobe on a chosen page and controls which pieces count as collected, which decides
// between the lock text and the change button.
class Wardrobe : public EquipFixture {
protected:
    OrvelUI::AppearanceForm* Open(int page) {
        if (!OpenById(UIFormType::U_Appearance, Framework::AnyRef(OrvelUI::PooledVarInt32::Create(page)))) return nullptr;
        return FormAs<OrvelUI::AppearanceForm>(UIFormType::U_Appearance);
    }
    // Pieces collected, as the record keeps them.
    void Collect(std::vector<int> ids) {
        // Replaces the whole list of unlocked pieces, so ids from an earlier call are not kept.
        auto record = Info().Equip();
        Sdk::BackendList list;
        for (int id : ids) list.emplace_back(std::int32_t{id});
        record->Set(CloudPlayerEquip::Key::UnLockedEquips, std::move(list));
        Info().UpdateEquip(record);
    }
    // Gathered from the form on each call, so a test sees the cells of the page now shown. On the
    // coat page index 0 is coat 3 and index 1 is coat 11.
    std::vector<OrvelUI::ItemEquip*> Cells(Engine::SceneObject& form) {
        std::vector<OrvelUI::ItemEquip*> cells;
        form.GetComponentsInChildren(cells, false);
        return cells;
    }
};

TEST_F(Wardrobe, PagesWrapAndAnUncollectedPiecePreviewsWithTheLockText) {
    LogIn();
    OrvelUI::AppearanceForm* wardrobe = Open(2);
    ASSERT_TRUE(wardrobe);
    Engine::SceneObject& form = wardrobe->Owner();
    EXPECT_EQ(Text(form, "m_TxtEquipTitle"), "Cloth_Name");
    EXPECT_EQ(wardrobe->SelectedEquipIndex(), 0);
    ASSERT_EQ(Cells(form).size(), 2u);  // coats 3 and 11
    // Nothing was collected in this test, so the lock text takes the place of the change button.
    EXPECT_TRUE(Shown(form, "m_TxtLock"));
    EXPECT_FALSE(Shown(form, "m_BtnChange"));
    // Pressing the second coat previews it on the figure (a coat brings its set).
    const int applied = wardrobe->Figure().AppliedCount();
    // Click looks for a child by name under a root. The cell is itself the thing to press, so the
    // search starts at its parent.
    ASSERT_TRUE(Click(*Cells(form)[1]->Owner().Parent(), Cells(form)[1]->Owner().Name()));
    Frames(2);
    EXPECT_EQ(wardrobe->SelectedEquipIndex(), 1);
    EXPECT_TRUE(Cells(form)[1]->IsSelected());
    EXPECT_FALSE(Cells(form)[0]->IsSelected());
    // A higher count shows that the figure was dressed again, without naming the parts it wears.
    EXPECT_GT(wardrobe->Figure().AppliedCount(), applied);
    EXPECT_TRUE(Shown(form, "m_TxtLock"));
    EXPECT_FALSE(Shown(form, "m_BtnChange"));
    // -1 at index 2 means no coat was chosen for show; only a completed change may replace it.
    EXPECT_TRUE(Info().ShowEquipList()[2] == -1);  // previewing keeps nothing
    // Left from page 0 shows the last page; right from there page 0.
    wardrobe->ChangePageIndex(0);
    ASSERT_TRUE(Click(form, "m_BtnLeft"));
    // There are six pages, 0 to 5, so stepping left from 0 lands on 5 and stepping right from 5
    // returns to 0.
    EXPECT_EQ(wardrobe->CurrentPageIndex(), 5);
    EXPECT_EQ(Text(form, "m_TxtEquipTitle"), "Belt_Name");
    ASSERT_TRUE(Click(form, "m_BtnRight"));
    EXPECT_EQ(wardrobe->CurrentPageIndex(), 0);
    // The weapon page's cells turn their icons by 315 degrees.
    wardrobe->ChangePageIndex(1);
    Frames(2);
    ASSERT_FALSE(Cells(form).empty());
    Framework::Image& icon = *W(Cells(form)[0]->Owner(), "m_ImgIcon").GetComponent<Framework::Image>();
    // The remainder folds the angle into the range from -180 to 180, so 315 and -45 both read as
    // -45 and the check does not depend on how the angle is reported.
    EXPECT_NEAR(std::remainder(icon.Rect().LocalEulerAngles().z, 360.0f), -45.0f, 0.01f);
}

TEST_F(Wardrobe, TheChangeFailsWithTheDefaultClientAndTicksTheChosenCellWithTheFakeOne) {
    LogIn();
    // Collected before the wardrobe opens, so that its change button is offered for both coats.
    Collect({3, 11});
    // The equipment screen stays open under the wardrobe, so the end of the test can see its
    // figure dressed again.
    ASSERT_TRUE(OpenEquip());
    auto* equip = FormAs<OrvelUI::EquipForm>(UIFormType::U_Equip);
    OrvelUI::AppearanceForm* wardrobe = Open(2);
    ASSERT_TRUE(wardrobe);
    Engine::SceneObject& form = wardrobe->Owner();
    ASSERT_TRUE(Shown(form, "m_BtnChange"));
    // The backend client is never initialised: the change fails on the next frame.
    ASSERT_TRUE(Click(form, "m_BtnChange"));
    // The change is in flight from the press itself, with no frame in between; this closes the gap
    // in which a second press could start another call.
    EXPECT_TRUE(wardrobe->Changing());
    ASSERT_TRUE(Click(form, "m_BtnChange"));  // ignored while in flight
    ASSERT_TRUE(Until([&] { return !wardrobe->Changing(); }));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Change equip failed"));
    // After a failure the button is offered again and the record is untouched, so the player can
    // retry.
    EXPECT_TRUE(Shown(form, "m_BtnChange"));
    EXPECT_EQ(Info().ShowEquipList()[2], -1);

    // The fake client answers with the record showing coat 3 at index 2.
    Sdk::FakeBackendClient fake;
    Sdk::IBackendClient::Install(&fake);
    // Takes the fake client out on every way out of the test, a failed assertion included. It is
    // declared after the fake and so destroyed before it, which means the installed pointer does
    // not outlive the object.
    struct Restore {
        ~Restore() { Sdk::IBackendClient::Install(nullptr); }
    } restore;
    // The answer is a full record: six lists are carried over from the present one and only the
    // shown coat is changed. A key left out here would be missing from what the form receives.
    auto answer = CloudPlayerEquip::Create();
    auto mine = Info().Equip();
    for (std::string_view key : {CloudPlayerEquip::Key::Equips, CloudPlayerEquip::Key::UnSelectEquips, CloudPlayerEquip::Key::Boxes,
                                 CloudPlayerEquip::Key::BoxesPicked, CloudPlayerEquip::Key::UnLockedEquips, CloudPlayerEquip::Key::ShowEquips})
        answer->Set(key, *mine->Get(key));
    (*answer->MutableList(CloudPlayerEquip::Key::ShowEquips))[2] = std::int32_t{3};
    fake.ScriptCall("ChangeShowEquip", Sdk::BackendValue(Sdk::BackendObjectPtr(answer)));
    // Taken just before the press, so the later comparison counts only dressing caused by this
    // change.
    const int dressed = equip->Figure().AppliedCount();
    ASSERT_TRUE(Click(form, "m_BtnChange"));
    ASSERT_TRUE(Until([&] { return !wardrobe->Changing(); }));
    Frames(2);
    EXPECT_EQ(Info().ShowEquipList()[2], 3);
    // The chosen coat is now the worn one, so the wear text replaces the change button, and the
    // tick sits on coat 3 alone.
    EXPECT_TRUE(Shown(form, "m_TxtWear"));
    EXPECT_FALSE(Shown(form, "m_BtnChange"));
    const auto cells = Cells(form);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(Shown(cells[0]->Owner(), "m_ImgTick"));
    EXPECT_FALSE(Shown(cells[1]->Owner(), "m_ImgTick"));
    EXPECT_GT(equip->Figure().AppliedCount(), dressed);  // the equipment screen redressed
    // Only this last press reached the fake; the failed attempt was made before it was installed.
    ASSERT_EQ(fake.Calls().size(), 1u);
    EXPECT_EQ(fake.Calls()[0].name, "ChangeShowEquip");
}

TEST_F(EquipCompare, EveryEquipmentFormBuildsWholeFromItsTemplate) {
    // The world must be filled before the login, which is when the client gets its data. The worn
    // weapon has id 2 and quality 3, and both come back in the detail checks at the end.
    world.player.equipSlots.push_back(Loopback::EquipSlot{2, 0, Loopback::Equip{2, 1, 3, 60}});
    world.player.tempEquip = Loopback::Equip{10, 1, 2, 45};
    LogIn();
    struct Case {
        int id;
        Framework::AnyRef data;
    };
    // The comparison needs the pending piece and the details need the worn one, both staged above;
    // without them these forms would have nothing to show.
    const Case cases[] = {
        {UIFormType::U_Equip, {}},
        {UIFormType::U_EquipCompare, Framework::AnyRef(OrvelUI::BoxedInt(2))},
        {UIFormType::U_SellConfirm, Framework::AnyRef(OrvelUI::BoxedInt(102))},
        {UIFormType::U_EquipInfo, Framework::AnyRef(OrvelUI::PooledVarInt32::Create(1))},
        {UIFormType::U_Appearance, Framework::AnyRef(OrvelUI::PooledVarInt32::Create(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Engine::SceneObject* form = OpenById(c.id, c.data);
        ASSERT_TRUE(form);
        auto* logic = form->GetComponent<OrvelKit::CanvasForm>();
        ASSERT_TRUE(logic);
        // A form can open and still have failed to bind its widgets, so its own init result is
        // checked as well, with its error as the message.
        EXPECT_FALSE(logic->InitFailed()) << logic->InitError();
    }
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template"));
    // The details: the worn weapon's level and its frame and name terms.
    Engine::SceneObject& info = *Form(UIFormType::U_EquipInfo);
    EXPECT_EQ(Text(info, "EquipNameTxt"), "Equip_Name_2");
    EXPECT_EQ(Text(info, "EquipQualityTxt"), "Quality3");
    EXPECT_FALSE(Shown(info, "SpecialAttiPanel"));
}

}  // namespace
}  // namespace EquipTest
