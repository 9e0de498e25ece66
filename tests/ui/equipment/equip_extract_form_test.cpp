// The refining form (70) on the whole game against the loopback server, for
// a helmet ("Refining" Type 1: no lock 5 of resource 107; one lock 10 of 107
// and 10 jade): the lock count's price, the locks and candidates as the
// server answers them, keep and replace, and the refusals the form makes.
#include <gtest/gtest.h>

#include "game/player.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/equip_extract_form.h"
#include "ui/equipment/equip_vocabulary.h"

namespace EquipTest {
namespace {

class Refining : public EquipFixture {
protected:
    // A level-10 helmet at +10 with these lines (RandomProp ids), locked as given.
    void WearHelmet(std::vector<std::pair<int, bool>> lines) {
        Loopback::EquipSlot slot{1, 10, Loopback::Equip{1, 10, 3, 40}, {}};
        for (std::size_t i = 0; i < lines.size(); ++i)
            slot.refinement.push_back({static_cast<std::int8_t>(i), lines[i].second, lines[i].first, 0});
        world.player.equipSlots.push_back(slot);
    }
    Engine::SceneObject* OpenExtract() {
        return OpenById(UIFormType::U_EquipExtract, Framework::AnyRef(OrvelUI::PooledVarInt32::Create(0)));
    }
};

TEST_F(Refining, EveryLineLockedOrNoneOpenRefusesWithoutARequest) {
    WearHelmet({{2, true}, {3, true}});
    LogIn();
    Engine::SceneObject* form = OpenExtract();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Shown(*form, "Old1/Lock"));
    EXPECT_FALSE(Shown(*form, "Old1/Unlock"));
    EXPECT_TRUE(Shown(*form, "Old3/Empty"));
    EXPECT_FALSE(Shown(*form, "Old3/Name"));
    EXPECT_FALSE(W(*form, "Old3").GetComponent<Framework::Button>()->Interactable());
    EXPECT_FALSE(Shown(*form, "NewAttributePanel"));
    EXPECT_FALSE(Shown(*form, "RemainBtn"));
    // Two locks: 15 of 107 and 20 jade; the third pair is no cost.
    EXPECT_EQ(Text(*form, "Cost1/Amount"), "15");
    EXPECT_EQ(Text(*form, "Cost2/Amount"), "20");
    EXPECT_FALSE(Shown(*form, "Cost3"));
    ASSERT_TRUE(Click(*form, "ExtractBtn"));
    Frames(2);
    EXPECT_TRUE(TermShown("LessThanOneExtract"));
    EXPECT_TRUE(Requests<M::U2GS_RefiningEquip>().empty());
}

TEST_F(Refining, ALockMovesThePriceAndReplaceKeepsTheLockedLine) {
    WearHelmet({{2, false}, {3, false}});
    SetBalance(107, 100);
    SetBalance(2, 500);
    LogIn();
    Engine::SceneObject* form = OpenExtract();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "Cost1/Amount"), "5");
    EXPECT_FALSE(Shown(*form, "Cost2"));
    EXPECT_TRUE(Shown(*form, "Old1/Unlock"));
    ASSERT_TRUE(Click(*form, "Old1"));
    ASSERT_TRUE(Until([&] { return Shown(*form, "Old1/Lock"); }));
    EXPECT_FALSE(Shown(*form, "Old1/Unlock"));
    ASSERT_EQ(Requests<M::U2GS_RefiningPropertyLock>().size(), 1u);
    EXPECT_TRUE(Requests<M::U2GS_RefiningPropertyLock>()[0].m_lock);
    EXPECT_EQ(Requests<M::U2GS_RefiningPropertyLock>()[0].m_index, 0);
    EXPECT_EQ(Text(*form, "Cost1/Amount"), "10");
    EXPECT_TRUE(Shown(*form, "Cost2"));
    EXPECT_EQ(Text(*form, "Cost2/Amount"), "10");

    // Refine: one request for a double press; the candidate is line 2's alone.
    ASSERT_TRUE(Click(*form, "ExtractBtn"));
    ASSERT_TRUE(Click(*form, "ExtractBtn"));
    ASSERT_TRUE(Until([&] { return Shown(*form, "NewAttributePanel"); }));
    ASSERT_TRUE(Until([&] { return Requests<M::U2GS_RefiningEquip>().size() == 1u; }));
    Frames(3);
    EXPECT_EQ(Requests<M::U2GS_RefiningEquip>().size(), 1u);
    EXPECT_TRUE(Shown(*form, "RemainBtn"));
    EXPECT_TRUE(Shown(*form, "ReplaceBtn"));
    EXPECT_TRUE(Shown(*form, "New1/Empty"));
    EXPECT_TRUE(Shown(*form, "New2/Name"));
    const int candidate = Info().EquipList()[0]->Attribute.ReplaceAtti[1].Id;
    EXPECT_NE(candidate, 0);
    // The balances are the server's: the one price paid once.
    EXPECT_TRUE(Until([] { return OrvelGame::Player::Instance().GetItemNum(107) == 90; }));
    EXPECT_EQ(OrvelGame::Player::Instance().GetItemNum(2), 490);

    // A lock press while a candidate waits: the tip, no request.
    ASSERT_TRUE(Click(*form, "Old2"));
    Frames(2);
    EXPECT_TRUE(TermShown("ExistChange"));
    EXPECT_EQ(Requests<M::U2GS_RefiningPropertyLock>().size(), 1u);

    ASSERT_TRUE(Click(*form, "ReplaceBtn"));
    ASSERT_TRUE(Until([&] { return !Shown(*form, "NewAttributePanel"); }));
    EXPECT_FALSE(Shown(*form, "RemainBtn"));
    const auto& piece = Info().EquipList()[0]->Attribute;
    EXPECT_EQ(piece.SpecialAtti[0].Id, 2);
    EXPECT_EQ(piece.SpecialAtti[1].Id, candidate);
    EXPECT_EQ(piece.ReplaceAtti[1].Id, 0);
}

TEST_F(Refining, KeepDropsTheCandidatesAndTheLinesStay) {
    WearHelmet({{2, false}});
    SetBalance(107, 100);
    LogIn();
    Engine::SceneObject* form = OpenExtract();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Click(*form, "ExtractBtn"));
    ASSERT_TRUE(Until([&] { return Shown(*form, "NewAttributePanel"); }));
    ASSERT_TRUE(Click(*form, "RemainBtn"));
    ASSERT_TRUE(Until([&] { return !Shown(*form, "NewAttributePanel"); }));
    ASSERT_EQ(Requests<M::U2GS_ChangeRefining>().size(), 1u);
    EXPECT_FALSE(Requests<M::U2GS_ChangeRefining>()[0].m_suc);
    EXPECT_EQ(Info().EquipList()[0]->Attribute.SpecialAtti[0].Id, 2);
    EXPECT_EQ(Info().EquipList()[0]->Attribute.ReplaceAtti[0].Id, 0);
    EXPECT_EQ(Text(*form, "Old1/Name"), "RefineBase");
}

}  // namespace
}  // namespace EquipTest
