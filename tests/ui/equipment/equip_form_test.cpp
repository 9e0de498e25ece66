// The equipment screen on the whole game: empty slots and the box count, the
// box press and its result routine on the one pending place, the refusals,
// the replaced piece that keeps the slot's strengthening, the quality
// counters of the box tasks, the attribute texts and the red dots. Timings
// are in frames of 1/32 s; the boxes' "Open" lasts 1 s in the template.
#include <gtest/gtest.h>

#include <cmath>

#include "config/state/setting_extension.h"
#include "game/events/all_events.h"
#include "game/game_events.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/equip_compare_form.h"
#include "ui/equipment/equip_form.h"

namespace EquipTest {
namespace {

using OrvelUI::EquipForm;

class EquipScreen : public EquipFixture {};

TEST_F(EquipScreen, NothingWornShowsEmptyFramesAndABoxPressWithoutBoxesOnlyTips) {
    LogIn();
    Engine::SceneObject* form = OpenEquip();
    ASSERT_TRUE(form);
    for (int i = 1; i <= 6; ++i) {
        Engine::SceneObject& slot = W(*form, "Slot" + std::to_string(i));
        EXPECT_EQ(W(slot, "Icon").GetComponent<Framework::Image>()->GetColor().a, 0.0f) << i;
        EXPECT_FALSE(Shown(slot, "Level")) << i;
        EXPECT_FALSE(Shown(slot, "Strengthen")) << i;
        EXPECT_FALSE(Shown(slot, "Reskinned")) << i;
    }
    for (const char* box : {"Box1", "Box2", "Box3"}) {
        EXPECT_EQ(Text(*form, std::string(box) + "/Count"), "x0");
        EXPECT_FALSE(Shown(*form, std::string(box) + "/Pending"));
    }
    // The new curator's attributes: Hp 600, Attack 60, Defence 30, Agile 12.
    EXPECT_EQ(Text(*form, "Common1/Value"), "600");
    EXPECT_EQ(Text(*form, "Common2/Value"), "60");
    EXPECT_EQ(Text(*form, "Common6/Value"), "12");
    ASSERT_TRUE(Click(*form, "Box2"));
    Frames(10);
    EXPECT_TRUE(Requests<M::U2GS_OpenBox>().empty());
    EXPECT_TRUE(TermShown("Tips_InsufficientBox"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Box Count is 0"));
    EXPECT_EQ(FormAs<EquipForm>(UIFormType::U_Equip)->OpeningBoxIndex(), -1);
}

TEST_F(EquipScreen, AWeaponFromTheBoxLandsAtTheThirdPlaceAndLeadsToTheComparison) {
    SetBalance(kBox, 2);
    LogIn();
    // The server gives a blue weapon (row 2), value 100.
    Server().SetReply(M::MSG_U2GS_OpenBox, [](const M::BaseMessage&) {
        M::GS2U_Resources balance;
        M::Resource box;
        box.m_id = kBox;
        box.m_balance = 1;
        balance.m_resources.push_back(box);
        M::GS2U_OpenBox opened;
        opened.m_equip = Piece(2, 1, 3, 100);
        return std::vector<Loopback::Bytes>{Loopback::LoopbackServer::Frame(balance), Loopback::LoopbackServer::Frame(opened)};
    });
    Engine::SceneObject* form = OpenEquip();
    ASSERT_TRUE(form);
    EquipForm& equip = *FormAs<EquipForm>(UIFormType::U_Equip);
    ASSERT_TRUE(Click(*form, "Box1"));
    EXPECT_EQ(equip.OpeningBoxIndex(), 0);
    ASSERT_TRUE(Until([] { return Info().UnSelectEquip()[2].has_value(); }));
    EXPECT_FALSE(Info().UnSelectEquip()[0]);
    EXPECT_EQ(Info().UnSelectEquip()[2]->Id, 2);
    EXPECT_EQ(Info().UnSelectEquip()[2]->Attribute.CommonAtti[1], 100);  // the weapon's Attack
    EXPECT_EQ(recorder->sounds.back(), EquipForm::Sound_BoxOpen);
    Framework::Image& icon = *W(*form, "Box1/Pending").GetComponent<Framework::Image>();
    EXPECT_FALSE(icon.Owner().ActiveSelf());

    // A press while the box opens is ignored: no second request, no comparison.
    ASSERT_TRUE(Click(*form, "Box2"));
    int frames = 1;
    while (!icon.Owner().ActiveSelf() && frames < 40) {
        Frames(1);
        ++frames;
    }
    // 0.4 of the 1 s opening: the icon, turned by -45 degrees, at 1.2 of the row's 0.8 scale.
    EXPECT_NEAR(frames, 13, 1);
    EXPECT_NEAR(std::remainder(icon.Rect().LocalEulerAngles().z, 360.0f), -45.0f, 0.01f);
    EXPECT_NEAR(icon.Rect().LocalScale().x, 0.96f, 1e-5f);
    EXPECT_EQ(Form(UIFormType::U_EquipCompare), nullptr);
    while (Form(UIFormType::U_EquipCompare) == nullptr && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 33, 2);  // after the whole second
    EXPECT_TRUE(Until([&] { return Requests<M::U2GS_OpenBox>().size() == 1u; }));  // received on the server's thread
    EXPECT_EQ(equip.OpeningBoxIndex(), -1);
    auto* compare = FormAs<OrvelUI::EquipCompareForm>(UIFormType::U_EquipCompare);
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->BoxIndex(), 2);
}

TEST_F(EquipScreen, WithAPiecePendingAnyFrameOpensTheComparisonWithoutARequest) {
    SetBalance(kBox, 3);
    world.player.tempEquip = Loopback::Equip{10, 1, 2, 45};  // kept by the server from an earlier session
    LogIn();
    Engine::SceneObject* form = OpenEquip();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Shown(*form, "Box3/Pending"));
    EXPECT_FALSE(Shown(*form, "Box1/Pending"));
    EXPECT_EQ(Text(*form, "Box1/Count"), "x3");
    ASSERT_TRUE(Click(*form, "Box1"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipCompare) != nullptr; }));
    Frames(3);
    EXPECT_TRUE(Requests<M::U2GS_OpenBox>().empty());
    // Nothing worn in the weapon slot: no worn panel, no sell, no arrow; Equip wears it at once.
    Engine::SceneObject& compare = *Form(UIFormType::U_EquipCompare);
    EXPECT_FALSE(Shown(compare, "OldEquipPanel"));
    EXPECT_FALSE(Shown(compare, "SellBtn"));
    EXPECT_FALSE(Shown(compare, "NewCommonAttiPanel/Arrow"));
    EXPECT_EQ(Text(compare, "NewCommonAttiPanel/Name"), "BasicAttribute2");
    EXPECT_EQ(Text(compare, "NewCommonAttiPanel/Value"), "45");
    ASSERT_TRUE(Click(compare, "EquipBtn"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipCompare) == nullptr; }));
    ASSERT_TRUE(Until([&] { return Requests<M::U2GS_ChangeEquip>().size() == 1u; }));  // received on the server's thread
    EXPECT_TRUE(Requests<M::U2GS_ChangeEquip>()[0].m_change);
    Frames(3);
    // Worn: the slot shows it, the frames are shut, Attack 60 + 45.
    EXPECT_EQ(Info().EquipList()[1]->Id, 10);
    EXPECT_FALSE(Info().UnSelectEquip()[2]);
    EXPECT_TRUE(Shown(*form, "Slot2/Level"));
    EXPECT_EQ(Text(*form, "Slot2/Strengthen"), "+0");
    EXPECT_FALSE(Shown(*form, "Box3/Pending"));
    EXPECT_TRUE(Until([&] { return Text(*form, "Common2/Value") == "105"; }));
}

TEST_F(EquipScreen, AReplacedPieceKeepsTheSlotsStrengtheningAndLines) {
    world.player.equipSlots.push_back(Loopback::EquipSlot{2, 3, Loopback::Equip{2, 1, 1, 20}});
    world.player.tempEquip = Loopback::Equip{10, 1, 4, 80};
    LogIn();
    // A refining line on the worn weapon, as the record keeps it.
    auto record = Info().Equip();
    ASSERT_TRUE(record);
    std::optional<OrvelGame::EquipInfo> worn = Info().EquipList()[1];
    ASSERT_TRUE(worn);
    worn->Attribute.SpecialAtti[0] = OrvelGame::Property{7, 3.5f};
    (*record->MutableList(OrvelGame::CloudPlayerEquip::Key::Equips))[1] = worn->ToJsonText();
    Info().UpdateEquip(record);
    Engine::SceneObject* form = OpenEquip();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "Slot2/Strengthen"), "+3");
    ASSERT_TRUE(Click(*form, "Box2"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_EquipCompare) != nullptr; }));
    Frames(3);
    ASSERT_TRUE(Click(*Form(UIFormType::U_EquipCompare), "EquipBtn"));  // 80 over 20: at once
    ASSERT_TRUE(Until([] { return Info().EquipList()[1] && Info().EquipList()[1]->Id == 10; }));
    Frames(2);
    EXPECT_EQ(Text(*form, "Slot2/Strengthen"), "+3");
    EXPECT_EQ(Info().EquipList()[1]->Attribute.upLevel, 3);
    EXPECT_EQ(Info().EquipList()[1]->Attribute.SpecialAtti[0], (OrvelGame::Property{7, 3.5f}));
    EXPECT_EQ(Info().EquipList()[1]->Attribute.CommonAtti[1], 80);
}

TEST_F(EquipScreen, TheBoxTasksCountOpenedBoxesAndPiecesByQuality) {
    world.player.mainTask = 11;  // "Task" 11: Type 16, pieces gained
    LogIn();
    ASSERT_TRUE(OpenEquip());
    Framework::SettingComponent& setting = *OrvelKit::GameInstance::Setting();
    using OrvelGame::CounterType;
    using OrvelGame::SettingExtension;
    const CounterType byQuality[] = {CounterType::GainWhiteEquipment, CounterType::GainGreenEquipment,
                                     CounterType::GainBlueEquipment, CounterType::GainPurpleEquipment,
                                     CounterType::GainOrangeEquipment};
    for (int quality = 1; quality <= 8; ++quality) {
        M::GS2U_OpenBox opened;
        opened.m_equip = Piece(1, 1, quality, 20);
        Server().Send(opened);
        ASSERT_TRUE(Until([&] { return Info().UnSelectEquip()[2] && Info().UnSelectEquip()[2]->Quality == quality; }));
        Frames(2);
        for (int q = 1; q <= 5; ++q)
            EXPECT_EQ(SettingExtension::GetCount(setting, byQuality[q - 1]), q <= quality ? 1 : 0) << quality << " " << q;
    }
    EXPECT_EQ(SettingExtension::GetCount(setting, CounterType::OpenEquipmentBox), 0);
}

TEST_F(EquipScreen, AttributeTextsAndRedDots) {
    // A helmet at level 5, not strengthened: the next step (EquipProperty 101)
    // costs 200 coins and 2 of resource 102. Box level 1 at stage 5: the
    // upgrade row is level 2 stage 0, 20 of resource 8.
    world.player.equipSlots.push_back(Loopback::EquipSlot{1, 0, Loopback::Equip{1, 5, 1, 40}});
    world.player.box = Loopback::BoxState{1, 5, 0};
    SetBalance(1, 200);
    SetBalance(102, 2);
    SetBalance(8, 19);
    LogIn();
    // Special attributes as the record holds them: Vertigo (Proptype 1) 12.5, Speed 0.
    auto& attribute = Info().PlayerServerInfo()->AttributeObj;
    ASSERT_TRUE(attribute);
    attribute->SetSpecialAtti(2, 12.5f);
    attribute->SetSpecialAtti(0, 0.0f);
    Engine::SceneObject* form = OpenEquip();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "Special3/Value"), "12.5%");
    EXPECT_EQ(Text(*form, "Special1/Value"), "0");
    EXPECT_TRUE(Shown(*form, "Slot1/Tip"));  // exactly the price
    EXPECT_FALSE(Shown(*form, "Slot2/Tip"));
    EXPECT_FALSE(Shown(*form, "RateBtn/Tip"));
    // One more of resource 8 reaches the price; one coin less loses the slot's.
    Server().SetDeveloperCommands(true);
    OrvelGame::GameController::Instance().GM("addResource 8 1");
    OrvelGame::GameController::Instance().GM("addResource 1 -1");
    ASSERT_TRUE(Until([&] { return Shown(*form, "RateBtn/Tip"); }));
    ASSERT_TRUE(Until([&] { return !Shown(*form, "Slot1/Tip"); }));
}

}  // namespace
}  // namespace EquipTest
