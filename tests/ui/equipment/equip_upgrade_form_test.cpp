// The strengthening form (69) on the whole game against the loopback server:
// a helmet ("EquipProperty" Position 1: +1 gives 5 for 200 coins and 2 of
// resource 102, +10 gives 500 and is the top), the costs coloured against the
// balances, the press and its refusals, the refining lines drawn from
// "RandomProp" (2: base 5% of Attack, 3: strengthen 8% of Attack; lines open
// at +5, +10, ... by Param "RefiningLevel"), and +5 opening the first line.
#include <gtest/gtest.h>

#include "game/player.h"
#include "platform/framework/localization_component.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/equip_extract_form.h"
#include "ui/equipment/equip_growth_parts.h"
#include "ui/equipment/equip_upgrade_form.h"

namespace EquipTest {
namespace {

using OrvelUI::EquipUpgradeForm;

// Logs into a whole game per test and drives the form by widget paths. The server's world has to
// hold the equipment and balances first, so each test calls WearHelmet and SetBalance before
// LogIn, and OpenUpgrade after it.
class Strengthening : public EquipFixture {
protected:
    // A helmet of level 10 at that strengthening, with refining line ids.
    void WearHelmet(int strengthen, std::vector<int> lines = {}) {
        // The first 1 is the slot's position and the 10 in the inner Equip is the piece's level,
        // which caps the strengthening. The closing 40 is the base value the form shows under
        // "BaseAttributePanel/Value".
        Loopback::EquipSlot slot{1, static_cast<std::int16_t>(strengthen), Loopback::Equip{1, 10, 3, 40}, {}};
        // The place in the list becomes the line's index, counted from 0, while the widgets count
        // from 1. With {99, 2, 3}, id 99 lands on Line1, 2 on Line2 and 3 on Line3.
        for (std::size_t i = 0; i < lines.size(); ++i)
            slot.refinement.push_back({static_cast<std::int8_t>(i), false, lines[i], 0});
        world.player.equipSlots.push_back(slot);
    }
    // The equipment screen, then form 69 through the slot.
    Engine::SceneObject* OpenUpgrade(std::string_view slot = "Slot1") {
        // A step that fails returns null at once, so a test has to assert the result before it
        // reads a widget.
        Engine::SceneObject* equip = OpenEquip();
        if (equip == nullptr || !Click(*equip, slot)) return nullptr;
        if (!Until([] { return Form(UIFormType::U_EquipUpgrade) != nullptr; })) return nullptr;
        // Until only waits for the form to exist; these frames let it run before its texts are
        // read.
        Frames(3);
        return Form(UIFormType::U_EquipUpgrade);
    }
    static Engine::Color Colour(Engine::SceneObject& root, std::string_view path) {
        return W(root, path).GetComponent<Framework::Text>()->GetColor();
    }
    // Localised texts are checked by their parameters, since Text gives the key and not the
    // filled-in number. A missing name comes back as "(none)", which fails a comparison with a
    // readable value.
    static std::string Param(Engine::SceneObject& root, std::string_view path, const char* name) {
        for (const auto& [key, value] : W(root, path).GetComponent<Framework::Text>()->Parameters())
            if (key == name) return value;
        return "(none)";
    }
};

// Walks one strengthening from refusal to payment: the stones are short, a server command fills
// the gap, then two presses have to cost only one step. The form, the player's record, the
// equipment screen and the balances are all checked afterwards.
TEST_F(Strengthening, AFreshPieceShowsItsNextStepAndAPressPaysOnceAndShowsTheServersLevel) {
    WearHelmet(0);
    SetBalance(1, 200);  // exactly the coins
    SetBalance(102, 1);  // one stone short
    LogIn();
    Engine::SceneObject* form = OpenUpgrade();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "FramePanel/Strengthen"), "+0");
    EXPECT_EQ(Param(*form, "FramePanel/StrengthenLevel", "Int1"), "0");
    EXPECT_EQ(Param(*form, "FramePanel/StrengthenLevel", "Int2"), "10");
    EXPECT_EQ(Text(*form, "BaseAttributePanel/Name"), "BasicAttribute1");
    EXPECT_EQ(Text(*form, "BaseAttributePanel/Value"), "40");
    EXPECT_EQ(Text(*form, "SpecialAttributePanel/Current"), "0");
    EXPECT_EQ(Text(*form, "SpecialAttributePanel/Next"), "5");
    // Green marks a step still to be gained; at the top the same text is expected in black.
    EXPECT_EQ(Colour(*form, "SpecialAttributePanel/Next"), (Engine::Color{0.0f, 0.6f, 0.0f, 1.0f}));
    EXPECT_TRUE(Shown(*form, "SpecialAttributePanel/Arrow"));
    EXPECT_TRUE(Shown(*form, "CostItemsPanel"));
    EXPECT_EQ(Text(*form, "Cost1/Amount"), "200");
    EXPECT_EQ(Colour(*form, "Cost1/Amount"), OrvelUI::kCostEnoughColor);
    EXPECT_EQ(Text(*form, "Cost2/Amount"), "2");
    // The helmet asks for 2 stones and the player holds 1, while the 200 coins match their cost
    // exactly and still count as enough.
    EXPECT_EQ(Colour(*form, "Cost2/Amount"), OrvelUI::kCostShortColor);

    // Short of the stones: the tip, nothing sent.
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    Frames(2);
    EXPECT_TRUE(TermShown("Tips_InsufficietMaterials"));
    EXPECT_TRUE(Requests<M::U2GS_StrengthenEquip>().empty());

    // The second stone arrives: the amount turns dark green with the balance.
    Server().SetDeveloperCommands(true);
    OrvelGame::GameController::Instance().GM("addResource 102 1");
    // The new balance comes from the server some frames later, so the colour is waited for and not
    // read at once.
    ASSERT_TRUE(Until([&] { return Colour(*form, "Cost2/Amount") == OrvelUI::kCostEnoughColor; }));
    // A double press sends one request.
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    ASSERT_TRUE(Until([&] { return Text(*form, "FramePanel/Strengthen") == "+1"; }));
    ASSERT_TRUE(Until([&] { return Requests<M::U2GS_StrengthenEquip>().size() == 1u; }));
    // The request carries the slot's position, which starts at 1; the same helmet is entry 0 of
    // EquipList below.
    EXPECT_EQ(Requests<M::U2GS_StrengthenEquip>()[0].m_type, 1);
    // The count is read again after more frames, because a second request could still arrive after
    // the first one had satisfied the wait.
    Frames(3);
    EXPECT_EQ(Requests<M::U2GS_StrengthenEquip>().size(), 1u);
    EXPECT_EQ(Text(*form, "SpecialAttributePanel/Current"), "5");
    // At +1 the former next bonus, 5, has become the current one, and 20 is what +2 gives.
    EXPECT_EQ(Text(*form, "SpecialAttributePanel/Next"), "20");
    EXPECT_EQ(Info().EquipList()[0]->Attribute.upLevel, 1);
    // The equipment screen is still open under the form and has to follow the new level without
    // being reopened.
    EXPECT_EQ(Text(*Form(UIFormType::U_Equip), "Slot1/Strengthen"), "+1");
    // The balances are the server's: both costs paid once.
    EXPECT_TRUE(Until([] { return OrvelGame::Player::Instance().GetItemNum(1) == 0 && OrvelGame::Player::Instance().GetItemNum(102) == 0; }));
}

// Covers the end of the table, where no next step exists, and then a slot at +0, to show that what
// was hidden for the first piece comes back for the second.
TEST_F(Strengthening, TheTopStepShowsTheLastBonusAloneAndAnotherSlotShowsItsPanelAgain) {
    // +10 is both the last step and the level of the piece, so no further strengthening is
    // allowed.
    WearHelmet(10);
    world.player.equipSlots.push_back(Loopback::EquipSlot{2, 0, Loopback::Equip{2, 10, 1, 20}, {}});
    LogIn();
    Engine::SceneObject* form = OpenUpgrade();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "FramePanel/Strengthen"), "+10");
    // With no next step, this widget carries the bonus already reached, 500, and the current value
    // and the arrow are hidden.
    EXPECT_EQ(Text(*form, "SpecialAttributePanel/Next"), "500");
    EXPECT_EQ(Colour(*form, "SpecialAttributePanel/Next"), (Engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(Shown(*form, "SpecialAttributePanel/Current"));
    EXPECT_FALSE(Shown(*form, "SpecialAttributePanel/Arrow"));
    EXPECT_FALSE(Shown(*form, "CostItemsPanel"));
    // At the piece's level: "UpMax" and nothing sent.
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    Frames(2);
    EXPECT_TRUE(TermShown("UpMax"));
    EXPECT_TRUE(Requests<M::U2GS_StrengthenEquip>().empty());
    ASSERT_TRUE(Click(*form, "m_BtnClose"));
    // The old form has to be gone first, or the wait after the next click would be met by it at
    // once.
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipUpgrade) == nullptr; }));

    ASSERT_TRUE(Click(*Form(UIFormType::U_Equip), "Slot2"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipUpgrade) != nullptr; }));
    Frames(3);
    form = Form(UIFormType::U_EquipUpgrade);
    // The index counts from 0, so slot 2 gives 1.
    EXPECT_EQ(FormAs<EquipUpgradeForm>(UIFormType::U_EquipUpgrade)->EquipIndex(), 1);
    EXPECT_EQ(Text(*form, "BaseAttributePanel/Name"), "BasicAttribute2");
    EXPECT_TRUE(Shown(*form, "CostItemsPanel"));
    EXPECT_TRUE(Shown(*form, "SpecialAttributePanel/Current"));
    EXPECT_TRUE(Shown(*form, "SpecialAttributePanel/Arrow"));
    EXPECT_EQ(Text(*form, "SpecialAttributePanel/Next"), "5");
}

// Three cases stand side by side: an id without a row, ids with rows, and lines with no id at all.
TEST_F(Strengthening, RefiningLinesReadTheirRowsAndUnopenedOnesTheirLevel) {
    WearHelmet(4, {99, 2, 3});  // 99 names no row
    LogIn();
    Engine::SceneObject* form = OpenUpgrade();
    ASSERT_TRUE(form);
    const Framework::LocalizationComponent* words = OrvelKit::GameInstance::Localization();
    ASSERT_TRUE(words);
    // The attribute's name is passed into the refining text already translated, so the expected
    // value comes from the same localisation.
    const std::string attack = words->GetString("BasicAttribute2");
    EXPECT_FALSE(Shown(*form, "Line1/Name"));
    EXPECT_TRUE(Shown(*form, "Line1/Require"));
    EXPECT_EQ(Param(*form, "Line1/Require", "Int"), "5");
    EXPECT_EQ(W(*form, "Line1/Dot").GetComponent<Framework::Image>()->GetColor(), OrvelUI::kLineClosedColor);
    EXPECT_EQ(W(*form, "Line2/Dot").GetComponent<Framework::Image>()->GetColor(), OrvelUI::kLineOpenColor);
    EXPECT_FALSE(Shown(*form, "Line2/Require"));
    EXPECT_EQ(Text(*form, "Line2/Level"), "lv.2");
    EXPECT_EQ(Text(*form, "Line2/Name"), "RefineBase");
    EXPECT_EQ(Param(*form, "Line2/Name", "String"), attack);
    EXPECT_EQ(Text(*form, "Line2/Value"), "5%");
    EXPECT_EQ(Text(*form, "Line3/Name"), "RefineStrengthen");
    EXPECT_EQ(Text(*form, "Line3/Value"), "8%");
    // Each line needs five more levels than the one before, so the fifth opens at 5 * 5 = 25.
    EXPECT_EQ(Param(*form, "Line5/Require", "Int"), "25");
    // Below the first line's level the refining form stays shut.
    ASSERT_TRUE(Click(*form, "ExtractBtn"));
    Frames(2);
    EXPECT_TRUE(TermShown("NoUnlockAttri"));
    EXPECT_EQ(Form(UIFormType::U_EquipExtract), nullptr);
}

// Follows one line from its opening at +5 through to a refining request, across both forms.
TEST_F(Strengthening, PlusFiveOpensTheFirstLineAndTheRefiningFormRefinesIt) {
    // One step below the first line's level, so a single press opens it.
    WearHelmet(4);
    SetBalance(1, 1000);
    SetBalance(102, 10);
    SetBalance(107, 5);
    LogIn();
    Engine::SceneObject* form = OpenUpgrade();
    ASSERT_TRUE(form);
    EXPECT_FALSE(Shown(*form, "Line1/Name"));
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    // The server's first roll for a helmet is "RandomProp" 5 (base 5% of Hp, level 2).
    ASSERT_TRUE(Until([&] { return Shown(*form, "Line1/Name"); }));
    EXPECT_EQ(Text(*form, "FramePanel/Strengthen"), "+5");
    EXPECT_EQ(Text(*form, "Line1/Level"), "lv.2");
    EXPECT_EQ(Text(*form, "Line1/Value"), "5%");
    EXPECT_EQ(W(*form, "Line1/Dot").GetComponent<Framework::Image>()->GetColor(), OrvelUI::kLineOpenColor);
    // The record keeps the row's id, so the drawn level and percentage can be traced back to the
    // server's roll.
    EXPECT_EQ(Info().EquipList()[0]->Attribute.SpecialAtti[0].Id, 5);

    ASSERT_TRUE(Click(*form, "ExtractBtn"));
    // The refining form takes the place of this one, so form is not used from here on.
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipExtract) != nullptr && Form(UIFormType::U_EquipUpgrade) == nullptr; }));
    Frames(3);
    Engine::SceneObject* extract = Form(UIFormType::U_EquipExtract);
    EXPECT_EQ(Text(*extract, "Old1/Value"), "5%");
    ASSERT_TRUE(Click(*extract, "ExtractBtn"));
    // The form is looked up again on each poll and tested before its panel is read.
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipExtract) && Shown(*Form(UIFormType::U_EquipExtract), "NewAttributePanel"); }));
    ASSERT_EQ(Requests<M::U2GS_RefiningEquip>().size(), 1u);
    EXPECT_EQ(Requests<M::U2GS_RefiningEquip>()[0].m_type, 1);
}

}  // namespace
}  // namespace EquipTest
