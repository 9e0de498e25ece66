// The season first-clear ranking (72) and a level's list (73) in the whole
// game against the loopback server, through the UI probe. The sample
// "LevelFirst" rows are levels 5, 10, 15, 20, 25 and 30 with Sorts 1 to 5 and
// 9, paying 50 to 300 jade; "ChapterRankSeasonTime" is 7 days. The player is
// in season group 1 (the loopback server opens with the account).
#include <gtest/gtest.h>

#include <tuple>

#include "battle/level_first_forms.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "kit/ui_form_type.h"
#include "tests/battle/game_fixture.h"

namespace {

namespace M = Network::Messages;
namespace Path = OrvelGame::DataNodePath;
using OrvelGame::Battle::ItemLevelFirst;
using OrvelGame::Battle::LevelFirstForm;
using OrvelKit::UIFormType;

constexpr std::int64_t kMarch1 = 1'772'323'200;  // 2026-03-01 00:00:00 UTC
constexpr std::int64_t kDay = 86'400;

class LevelFirstFormsTest : public BattleTest::GameFixture {
protected:
    // Level 5 twice (the first list counts), level 30 (Sort 9) once; the
    // reward of level 5 (bit 0) claimed in a one-byte set.
    void SeedRankings() {
        world.player.seasonRanks = {{1, 4, {{5, {{1, "Ann", 1'000}, {2, "Bo", 2'000}}}, {5, {{1, "Zed", 500}}}, {30, {{1, "Cy", 3'000}}}}}};
        world.player.seasonRankReward = {1};
    }
    // The cells bound for the rows of levels, by level id.
    ItemLevelFirst* Cell(int levelId) {
        Engine::SceneObject* root = Form(UIFormType::U_LevelFirst);
        if (root == nullptr) return nullptr;
        for (ItemLevelFirst* cell : root->GetComponentsInChildren<ItemLevelFirst>(false))
            if (cell->Data() && cell->Data()->ChapterRanksData.m_levelId == levelId) return cell;
        return nullptr;
    }
    int SeasonButtons() {
        Engine::SceneObject* content = Form(UIFormType::U_LevelFirst)->FindDeep("m_Content");
        int shown = 0;
        for (const auto& child : content->Children()) shown += child->ActiveSelf() && !child->IsDestroyPending();
        return shown;
    }
    std::size_t RankingRequests() { return Requests<M::U2GS_SeasonChapterRank>().size(); }
};

TEST_F(LevelFirstFormsTest, TheSeasonButtonsCountTheServersSeasonsAndTheGroupIsTheAccounts) {
    LogIn();
    struct Case {
        int season;
        std::int64_t serverTime;
        int buttons;
        const char* group;
    };
    for (const Case& c : {Case{1, kMarch1, 1, "2026/03/01 - 2026/03/07"},
                          // created exactly 7 days after the opening: season 2, days 7 to 13
                          Case{2, kMarch1 + 7 * kDay, 2, "2026/03/08 - 2026/03/14"},
                          Case{1, kMarch1 + 20 * kDay, 3, "2026/03/01 - 2026/03/07"}}) {
        SCOPED_TRACE(c.group);
        SetNode<Framework::VarInt64>(Path::OpenTime::Pattern_, kMarch1 * 1000);
        SetNode<Framework::VarInt32>(Path::Season::Pattern_, c.season);
        SetNode<Framework::VarInt64>(Path::ServerTime::Pattern_, c.serverTime);
        Engine::SceneObject* form = Open(UIFormType::U_LevelFirst);
        ASSERT_TRUE(form);
        EXPECT_EQ(SeasonButtons(), c.buttons);
        EXPECT_TRUE(Text(*form, "m_TxtGroup").ends_with(c.group)) << Text(*form, "m_TxtGroup");
        EXPECT_FALSE(Shown(*form, "m_SeasonTip"));
        CloseForm(UIFormType::U_LevelFirst);
    }
}

TEST_F(LevelFirstFormsTest, ACellShowsItsFirstClearerAndTheClaimStateOfItsBit) {
    SeedRankings();
    LogIn();
    Engine::SceneObject* form = Open(UIFormType::U_LevelFirst);
    ASSERT_TRUE(form);
    ASSERT_TRUE(Until([&] { return Cell(5) && Cell(10) && Cell(30); }));
    struct Case {
        int levelId;
        const char* name;  // a nickname, or the term shown instead
        bool tip, mask, interactable;
    };
    for (const Case& c : {Case{5, "Ann", false, true, true},              // the first list, claimed
                          Case{10, "LevelFirst_Vacant", false, false, false},  // nobody cleared it
                          Case{30, "Cy", true, false, true}}) {          // Sort 9: byte 1, beyond the one byte
        SCOPED_TRACE(c.levelId);
        Engine::SceneObject& cell = Cell(c.levelId)->Owner();
        const std::string name = Term(cell, "m_TxtName").empty() ? Text(cell, "m_TxtName") : Term(cell, "m_TxtName");
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(Shown(cell, "m_Tip"), c.tip);
        EXPECT_EQ(Shown(cell, "m_Mask"), c.mask);
        EXPECT_EQ(cell.FindDeep("m_BtnReward")->GetComponent<Framework::Button>()->Interactable(), c.interactable);
        EXPECT_TRUE(Shown(cell, "m_Reward"));
    }
    EXPECT_EQ(Text(Cell(30)->Owner(), "m_TxtAwardNum"), "x300");

    // Claiming level 30 on the server sets bit 8 (byte 1): the mark turns into the cover.
    ASSERT_TRUE(Click(Cell(30)->Owner(), "m_BtnReward"));
    ASSERT_TRUE(Until([&] { return Shown(Cell(30)->Owner(), "m_Mask"); }));
    EXPECT_FALSE(Shown(Cell(30)->Owner(), "m_Tip"));
    const auto claims = Requests<M::U2GS_GetSeasonChapterRankReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].m_levelId, 30);
    EXPECT_FALSE(claims[0].m_all);
}

TEST_F(LevelFirstFormsTest, AnotherSeasonHidesTheClaimsAndTheShownSeasonSendsNothing) {
    SeedRankings();
    LogIn();
    // Two seasons open: the server opened eight days before now.
    const auto* now = OrvelKit::GameInstance::DataNode()->GetData<Path::ServerTime::Var>(std::string(Path::ServerTime::Pattern_));
    ASSERT_TRUE(now);
    SetNode<Framework::VarInt64>(Path::OpenTime::Pattern_, (now->Value() - 8 * kDay) * 1000);
    Engine::SceneObject* form = Open(UIFormType::U_LevelFirst);
    ASSERT_TRUE(form);
    auto* logic = Logic<LevelFirstForm>(UIFormType::U_LevelFirst);
    ASSERT_TRUE(Until([&] { return Cell(5) != nullptr; }));
    EXPECT_TRUE(Shown(*form, "m_BtnRewardAll"));

    // The shown season: the drop-down opens and closes, nothing is asked.
    const std::size_t before = RankingRequests();
    ASSERT_TRUE(Click(*form, "m_BtnSeason"));
    EXPECT_TRUE(Shown(*form, "m_SeasonInfo"));
    ASSERT_TRUE(Click(*form, "Season1"));
    EXPECT_FALSE(Shown(*form, "m_SeasonInfo"));
    Frames(3);
    EXPECT_EQ(RankingRequests(), before);

    // Season 2 is not cached: asked with -1, shown once its (empty) ranking arrives.
    ASSERT_TRUE(Click(*form, "m_BtnSeason"));
    ASSERT_TRUE(Click(*form, "Season2"));
    ASSERT_TRUE(Until([&] { return logic->ItemDatas().size() == 6 && logic->ItemDatas()[0]->Season == 2 && Cell(5); }));
    const auto asked = Requests<M::U2GS_SeasonChapterRank>();
    EXPECT_EQ(asked.back().m_season, 2);
    EXPECT_EQ(asked.back().m_seed, -1);
    EXPECT_FALSE(Shown(*form, "m_BtnRewardAll"));
    EXPECT_FALSE(Shown(Cell(5)->Owner(), "m_Reward"));
    EXPECT_EQ(Term(Cell(5)->Owner(), "m_TxtName"), "LevelFirst_Vacant");

    // Back on the own season, cached: shown at once, asked with the cached seed 4.
    const std::size_t asks = RankingRequests();
    ASSERT_TRUE(Click(*form, "m_BtnSeason"));
    ASSERT_TRUE(Click(*form, "Season1"));
    EXPECT_EQ(logic->ItemDatas()[0]->Season, 1);
    ASSERT_TRUE(Until([&] { return RankingRequests() > asks; }));
    EXPECT_EQ(Requests<M::U2GS_SeasonChapterRank>().back().m_seed, 4);
    EXPECT_TRUE(Shown(*form, "m_BtnRewardAll"));
    EXPECT_TRUE(Shown(Cell(5)->Owner(), "m_Reward"));
}

TEST_F(LevelFirstFormsTest, ACellShownTwiceRedrawsOnceForARewardEvent) {
    SeedRankings();
    LogIn();
    ASSERT_TRUE(Open(UIFormType::U_LevelFirst));
    ASSERT_TRUE(Until([&] { return Cell(5) != nullptr; }));
    ItemLevelFirst* cell = Cell(5);
    cell->OnShow(Framework::AnyRef(const_cast<ItemLevelFirst::ItemData*>(cell->Data())));
    const int before = cell->Redraws();
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::SeasonChapterRankRewardEventArgs::Create());
    Frames(2);
    EXPECT_EQ(cell->Redraws(), before + 1);
}

TEST_F(LevelFirstFormsTest, TheInfoListShowsTheRecordsThenNumberedPlaceholders) {
    LogIn();
    SetNode<Framework::VarInt32>(Path::TimeZone::Pattern_, 8 * 3600);
    M::ChapterRanks ranks;
    ranks.m_levelId = 5;
    for (const auto& [rank, name, ms] : {std::tuple{1, "Ann", kMarch1 * 1000 + 90'000}, std::tuple{2, "Bo", (kMarch1 + kDay) * 1000}}) {
        M::ChapterRank r;
        r.m_rank = static_cast<std::int8_t>(rank);
        r.m_nickName = name;
        r.m_time = ms;
        ranks.m_ranks.push_back(r);
    }
    Engine::SceneObject* form = Open(UIFormType::U_LevelFirstInfo, Framework::AnyRef(&ranks));
    ASSERT_TRUE(form);
    Engine::SceneObject* rows = form->FindDeep("m_item_Dailys");
    ASSERT_GE(rows->ChildCount(), 5u);
    struct Row {
        const char* rank;
        const char* name;  // or the term
        const char* time;  // or the term
    };
    const Row expected[] = {{"1", "Ann", "2026/03/01 08:01"},
                            {"2", "Bo", "2026/03/02 08:00"},
                            {"3", "LevelFirst_Vacant", "LevelFirst_Unknown"},
                            {"4", "LevelFirst_Vacant", "LevelFirst_Unknown"},
                            {"5", "LevelFirst_Vacant", "LevelFirst_Unknown"}};
    for (std::size_t p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        Engine::SceneObject& row = rows->Child(p);
        auto shown = [&](std::string_view name) { return Term(row, name).empty() ? Text(row, name) : Term(row, name); };
        EXPECT_EQ(Text(row, "Text_Rank"), expected[p].rank);
        EXPECT_EQ(shown("Text_Name"), expected[p].name);
        EXPECT_EQ(shown("Text_Time"), expected[p].time);
    }
}

}  // namespace
