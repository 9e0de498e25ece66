// The role album on the whole game: the list's cells (lock, phase icon, red
// dot), the detail's phases, bar and claims paid on the device, the third
// claim's showcase, a short table row, what a second login keeps, and the
// jade form. Values from the sample "Role" and "Demon" tables: role 1 has
// targets 100, 300 and 600, RewardCoin 500, 2000, 8000 and RewardGem 5, 10,
// 20, and opens at fame 0; role 2 opens at fame 50 (the world has 5).
#include <gtest/gtest.h>

#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "game/game_procedures.h"
#include "game/player.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/setting_component.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/collection_forms.h"
#include "ui/equipment/treasure_forms.h"
#include "ui/venue/monster_forms.h"

namespace EquipTest {
namespace {

using OrvelUI::CollectionForm;
using OrvelUI::CollectionInfoForm;
using SE = OrvelGame::SettingExtension;
using Keys = OrvelGame::CloudResourceKeys;

// Both helpers are plain functions, so this needs no world and no login. 500 minutes at 20 coins a
// second is 500 * 20 * 60 = 600000.
TEST(CollectionRewards, CoinsAreMinutesOfIncomeCutToWholeAndWrittenByTheirSize) {
    EXPECT_EQ(OrvelUI::PhaseCoins(500, 20.0), 600000);
    EXPECT_EQ(OrvelUI::PhaseCoins(0.5, 3.005), 90);  // 90.15
    struct Case {
        double coins;
        const char* text;
    };
    // The text follows more than one rule: 999.9 rounds up and takes a comma, 6000 and 600000 are
    // written without one, and 1250000 is shortened to 1.2m, its second decimal dropped.
    for (const Case& c : {Case{300.0, "300"}, Case{999.9, "1,000"}, Case{0.0, "0"}, Case{6000.0, "6000"}, Case{600000.0, "600000"},
                          Case{1250000.0, "1.2m"}})
        EXPECT_EQ(OrvelUI::PhaseCoinText(c.coins), c.text) << c.coins;
}

// Tests either walk through the album with OpenAlbum and OpenRole, or open the detail directly
// with a role row. Power and claims are written straight into the settings, so they must be set
// before the form that draws them opens.
class Album : public EquipFixture {
protected:
    static Framework::SettingComponent& Settings() { return *OrvelKit::GameInstance::Setting(); }
    // Hands out the table's own row and not a copy, so its address can be passed to a form and
    // compared later. The id must exist in the table, as the row pointer is dereferenced
    // unchecked.
    static const OrvelKit::DRRole& Role(int id) {
        return *OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRRole>()->GetDataRow(id);
    }
    // Takes the player's way in, through the main screen's button. A null result means a step
    // failed, which the callers turn into a test failure.
    Engine::SceneObject* OpenAlbum() {
        Engine::SceneObject* main = Form(UIFormType::U_Game);
        if (main == nullptr || !Click(*main, "m_BtnCollection")) return nullptr;
        if (!Until([] { return Form(UIFormType::U_Collection) != nullptr; })) return nullptr;
        Frames(3);
        return Form(UIFormType::U_Collection);
    }
    // The index counts from 0 while role ids count from 1, so Cell(0) is role 1. The album must be
    // open, and an index past the list throws.
    static Engine::SceneObject& Cell(int index) {
        return FormAs<CollectionForm>(UIFormType::U_Collection)->ItemList().at(static_cast<std::size_t>(index))->Owner();
    }
    // Needs the album open, since it presses the cell's own button. For a locked role no detail
    // opens and the wait ends in null.
    Engine::SceneObject* OpenRole(int index) {
        if (!Click(Cell(index), "DetailButton")) return nullptr;
        if (!Until([] { return Form(UIFormType::U_CollectionInfo) != nullptr; })) return nullptr;
        Frames(3);
        return Form(UIFormType::U_CollectionInfo);
    }
    // Joins collection and name with a slash, as in "UI/UICommon/bg_card_blue". A missing image or
    // sprite gives "(none)", so a failed comparison prints something readable.
    static std::string Sprite(Engine::SceneObject& root, std::string_view path) {
        auto* image = W(root, path).GetComponent<Framework::Image>();
        return image && image->Sprite() ? image->Sprite()->collection + "/" + image->Sprite()->name : "(none)";
    }
    // The two balances differ after a claim: this one is the count the server gave, Local is the
    // player record, to which claims are added on the device.
    static std::int64_t ServerBalance(int costType) { return OrvelGame::Player::Instance().GetItemNum(costType); }
    static std::int64_t Local(std::string_view key) { return OrvelGame::PlayerInfo::Instance().GetResource(key); }
};

TEST_F(Album, CellsShowLockPhaseAndTheNewRoleDot) {
    LogIn();
    // Power 10 is below every target of role 1: no phase icon, yet the role never opened shows its dot.
    SE::SetMonsterMaxPower(Settings(), 1, 10);
    ASSERT_TRUE(OpenAlbum());
    ASSERT_EQ(FormAs<CollectionForm>(UIFormType::U_Collection)->ItemList().size(), 6u);
    EXPECT_FALSE(Shown(Cell(0), "LockPanel"));
    EXPECT_FALSE(Shown(Cell(0), "PhaseIcon"));
    EXPECT_TRUE(Shown(Cell(0), "TipObject"));
    // Texts are compared as term keys. Below the first target the cell carries the animal name.
    EXPECT_EQ(Text(Cell(0), "NameText"), "Role1_AnimalName");
    // Role 2 needs fame 50: locked, no dot, and a press does nothing.
    Engine::SceneObject& role2 = Cell(1);
    EXPECT_TRUE(Shown(role2, "LockPanel"));
    EXPECT_FALSE(Shown(role2, "NameText"));
    EXPECT_EQ(Text(role2, "FameText"), "50");
    EXPECT_FALSE(Shown(role2, "TipObject"));
    // The press itself succeeds on a locked cell; what must not follow is the detail form, so a
    // few frames pass before its absence is checked.
    ASSERT_TRUE(Click(role2, "DetailButton"));
    Frames(3);
    EXPECT_EQ(Form(UIFormType::U_CollectionInfo), nullptr);
    ASSERT_TRUE(Click(*Form(UIFormType::U_Collection), "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Collection) == nullptr; }));

    // Power 350: phase 2; once opened the role is no longer new, but its two claims keep the dot.
    SE::SetMonsterMaxPower(Settings(), 1, 350);
    // The album was closed before the power changed, so this opening draws the cells from the new
    // value: 350 reaches 100 and 300 but not 600.
    ASSERT_TRUE(OpenAlbum());
    Engine::SceneObject& role1 = Cell(0);
    // Waits for the sprite instead of reading it at once, because it may arrive some frames after
    // the cell is built.
    ASSERT_TRUE(Until([&] { return Sprite(role1, "PhaseIcon") == "UI/UIForms/U_CollectionTarget2"; })) << Sprite(role1, "PhaseIcon");
    EXPECT_TRUE(Shown(role1, "PhaseIcon"));
    ASSERT_TRUE(OpenRole(0));
    EXPECT_FALSE(SE::GetRoleIsNewUnlock(Settings(), 1));
    EXPECT_TRUE(Shown(role1, "TipObject"));
    // Written behind the form's back, so the cell still shows its old dot until something makes it
    // redraw.
    SE::SetCollectionItemRewardClaimed(Settings(), 1, 1, true);
    SE::SetCollectionItemRewardClaimed(Settings(), 1, 2, true);
    ASSERT_TRUE(Click(*Form(UIFormType::U_CollectionInfo), "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_CollectionInfo) == nullptr; }));
    EXPECT_FALSE(Shown(role1, "TipObject"));  // redone when the detail closes
}

TEST_F(Album, TheDetailShowsThePhasesAndAClaimPaysOnce) {
    LogIn();
    SE::SetMonsterMaxPower(Settings(), 1, 350);
    ASSERT_TRUE(OpenAlbum());
    Engine::SceneObject* info = OpenRole(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(Text(*info, "CurPowerText"), "350");
    // The bar is measured against the last target, not the next one: 350 of 600 is about 0.58.
    EXPECT_FLOAT_EQ(W(*info, "ProgressBar").GetComponent<Framework::Image>()->FillAmount(), 350.0f / 600.0f);
    EXPECT_EQ(Text(*info, "PhaseTargetText3"), "600");
    // Each phase shows one state: 100 and 300 are reached and can be claimed, 600 is not and keeps
    // its cover. The card colours below follow the same split.
    EXPECT_TRUE(Shown(*info, "ClaimButton1"));
    EXPECT_TRUE(Shown(*info, "ClaimButton2"));
    EXPECT_FALSE(Shown(*info, "ClaimButton3"));
    EXPECT_TRUE(Shown(*info, "UnReachPanel3"));
    EXPECT_FALSE(Shown(*info, "UnReachPanel1"));
    EXPECT_EQ(Sprite(*info, "RewardItem2"), "UI/UICommon/bg_card_blue");
    EXPECT_EQ(Sprite(*info, "RewardItem3"), "UI/UICommon/bg_card_grey");
    EXPECT_EQ(Text(*info, "GemRewardText1"), "5");

    // Read before the claim, as the expected payment is worked out from it: 500 * rate * 60, cut
    // to whole. With a rate of 0 the payment would be 0 and the balance check would prove nothing.
    const double rate = OrvelGame::Player::Instance().CalculateTotalIncomeRatePerSecond();
    ASSERT_GT(rate, 0.0);
    auto& form = *FormAs<CollectionInfoForm>(UIFormType::U_CollectionInfo);
    ASSERT_TRUE(Click(*info, "ClaimButton1"));
    // Calls the form directly, so the guard being tested is the one in Claim and not the hidden
    // button. Its index counts from 0, while the settings number the same phase 1.
    form.Claim(0);  // a second press in the same frame
    // The record's balances: the server's plus the claim, once.
    EXPECT_EQ(Local(Keys::Coin), ServerBalance(1) + static_cast<std::int64_t>(500 * rate * 60));
    EXPECT_EQ(Local(Keys::Jade), ServerBalance(2) + 5);
    EXPECT_TRUE(SE::GetCollectionItemRewardClaimed(Settings(), 1, 1));
    EXPECT_FALSE(Shown(*info, "ClaimButton1"));
    EXPECT_TRUE(Shown(*info, "ClaimedPanel1"));

    // The claim is kept by a second login.
    Server().CloseConnections();
    // Losing the connection must bring the game back to the login procedure before the walk to the
    // main screen can start again.
    ASSERT_TRUE(Until([] { return OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    ASSERT_TRUE(rig->WalkToMain());
    Frames(5);
    EXPECT_TRUE(SE::GetCollectionItemRewardClaimed(Settings(), 1, 1));
    // The unclaimed second phase guards against a login that marks everything claimed.
    EXPECT_FALSE(SE::GetCollectionItemRewardClaimed(Settings(), 1, 2));
    // The pointer is taken anew, because the detail is opened again after the second login.
    info = OpenById(UIFormType::U_CollectionInfo, Framework::AnyRef(&Role(1)));
    ASSERT_TRUE(info);
    EXPECT_TRUE(Shown(*info, "ClaimedPanel1"));
    EXPECT_TRUE(Shown(*info, "ClaimButton2"));
}

// Power is set to exactly 600, so this also covers the boundary: a target counts as reached when
// the power equals it.
TEST_F(Album, TheThirdClaimOpensTheShowcase) {
    LogIn();
    SE::SetMonsterMaxPower(Settings(), 1, 600);
    Engine::SceneObject* info = OpenById(UIFormType::U_CollectionInfo, Framework::AnyRef(&Role(1)));
    ASSERT_TRUE(info);
    EXPECT_EQ(Sprite(*info, "Icon"), "Role/Human1");
    ASSERT_TRUE(Click(*info, "ClaimButton3"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Evolution) != nullptr; }));
    // Compares addresses: the showcase must receive the very row the detail was opened with.
    EXPECT_EQ(FormAs<OrvelUI::EvolutionForm>(UIFormType::U_Evolution)->RoleData(), &Role(1));
    EXPECT_TRUE(SE::GetCollectionItemRewardClaimed(Settings(), 1, 3));
}

// The row is built by hand because it needs only two targets, rewards and gems. The form gets a
// pointer to this local row, so the test closes the detail and waits for that before the row goes
// out of scope.
TEST_F(Album, ARowWithTwoTargetsShowsTwoPhases) {
    LogIn();
    OrvelKit::DRRole row;
    std::string error;
    ASSERT_TRUE(row.ParseText("\t9\t2\tAnimal1\tSpirit1\tDemon1\tRole1_AnimalName\tRole1_SpiritName\tRole1_DemonName\tRole1_AnimalDes\t"
                              "Role1_SpiritDes\tRole1_DemonDes\t250\t80\t100,300\t0.5,2\t5,10\tHuman1\t8\t14",
                              &error))
        << error;
    SE::SetMonsterMaxPower(Settings(), 9, 250);
    Engine::SceneObject* info = OpenById(UIFormType::U_CollectionInfo, Framework::AnyRef(&row));
    ASSERT_TRUE(info);
    // The short row is reported as an error, yet the form still opens with the phases it has.
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Role 9: Target '100,300' does not hold three values"));
    // With two targets the last is 300, so the bar stands at 250 / 300, about 0.83. The first
    // phase is claimable and the second is not.
    EXPECT_FLOAT_EQ(W(*info, "ProgressBar").GetComponent<Framework::Image>()->FillAmount(), 250.0f / 300.0f);
    EXPECT_TRUE(Shown(*info, "ClaimButton1"));
    EXPECT_TRUE(Shown(*info, "UnReachPanel2"));
    EXPECT_FALSE(Shown(*info, "RewardItem3"));
    EXPECT_FALSE(Shown(*info, "PhaseTargetItem3"));
    // Index 2 is the third phase, which this row lacks; the settings would store it as phase 3.
    FormAs<CollectionInfoForm>(UIFormType::U_CollectionInfo)->Claim(2);  // the missing phase pays nothing
    EXPECT_FALSE(SE::GetCollectionItemRewardClaimed(Settings(), 9, 3));
    ASSERT_TRUE(Click(*info, "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_CollectionInfo) == nullptr; }));
}

TEST_F(Album, TheJadeFormFollowsTheJadeBalance) {
    LogIn();
    Engine::SceneObject* form = OpenById(UIFormType::U_Illustration);
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "m_TxtMana"), "10");
    // Redrawn on a jade change only.
    auto& mana = *W(*form, "m_TxtMana").GetComponent<Framework::Text>();
    // The dash is a marker no balance can produce, so the text shows whether a redraw took place.
    mana.SetText("-");
    using RT = OrvelGame::Constant::ResourceType;
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ResourceChangedEventArgs::Create(RT::Fame, 3));
    Frames(1);
    EXPECT_EQ(mana.GetText(), "-");
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ResourceChangedEventArgs::Create(RT::Jade, 3));
    Frames(1);
    // The event carried 3, yet the text is 10: the form reads the balance again and does not use
    // the event's number.
    EXPECT_EQ(mana.GetText(), "10");
}

TEST_F(Album, EveryTreasureAndAlbumFormBuildsWholeFromItsTemplate) {
    LogIn();
    const auto& treasure = *OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRTreasure>()->GetDataRow(1);
    // Each entry pairs a form with the data it is opened with; an empty one means the form takes
    // none. The upgrade form needs a real treasure row, hence the lookup above.
    ExpectFormsBuild({
        {UIFormType::U_Treasure, {}},
        {UIFormType::U_TreasureUpgrade, Framework::AnyRef(OrvelUI::TreasureUpgradeForm::FormData::Create(treasure, false))},
        {UIFormType::U_Collection, {}},
        {UIFormType::U_CollectionInfo, Framework::AnyRef(&Role(1))},
        {UIFormType::U_Illustration, {}},
    });
    // Reads the treasure form after the whole list was built, so it relies on the helper leaving
    // that form open.
    EXPECT_EQ(FormAs<OrvelUI::TreasureForm>(UIFormType::U_Treasure)->Items().size(), 12u);
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "has no widget"));
}

}  // namespace
}  // namespace EquipTest
