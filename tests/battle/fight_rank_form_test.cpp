// The battle rank list (59) and the chapter screen's rank panel in the whole
// game, against the scripted backend client: the season's "Rank" records and
// the player's "Adventure" record.
#include <gtest/gtest.h>

#include <memory>

#include "battle/fight_forms.h"
#include "battle/fight_rank_form.h"
#include "cloud/cloud_player.h"
#include "cloud/player_info.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/sdk/fake_backend_client.h"
#include "tests/battle/game_fixture.h"

namespace {

using OrvelGame::CloudRank;
using OrvelGame::PlayerInfo;
using OrvelGame::Battle::FightForm;
using OrvelGame::Battle::FightRankForm;
using OrvelGame::Battle::ItemRank;
using OrvelKit::UIFormType;

// Tests the rank display at three levels: the list form opened with a ready-made vector,
// InsertOwnRank on bare records, and the chapter screen's panel filled from a fake backend. The
// two tests that open forms log in first and give the player the id below, so a record carrying
// that id is taken as the player's own. Small helpers build the records and read colours and
// sprite names off the rows.
constexpr const char* kMe = "me";

std::shared_ptr<CloudRank> Rank(const char* id, const char* name, int count, int ranking, int season = 1) {
    auto r = std::make_shared<CloudRank>();
    r->SetPlayerId(id);
    r->SetNickName(name);
    r->SetCount(count);
    r->SetRanking(ranking);
    r->SetSeason(season);
    return r;
}

Engine::Color Colour(const char* hex) { return OrvelKit::Utilities::Format::ParseColor(hex); }

class FightRankTest : public BattleTest::GameFixture {
protected:
    // The body runs before the member fake is destroyed and before the base tears down the running
    // game, so the game is not left with a pointer to a dead client.
    ~FightRankTest() override { Sdk::IBackendClient::Install(nullptr); }
    // The id can only be set once logging in has produced the server record. A failed ASSERT in
    // here ends this helper alone; the calling test carries on.
    void LogInAsMe() {
        LogIn();
        ASSERT_TRUE(PlayerInfo::Instance().PlayerServerInfo());
        PlayerInfo::Instance().PlayerServerInfo()->SetObjectId(kMe);
    }
    static Engine::Color TextColour(Engine::SceneObject& row, std::string_view name) {
        return TextAt(row, name)->GetColor();
    }
    // Gives "(none)" while the image has no sprite yet, so the result can be polled. The named
    // node must exist and carry an Image.
    static std::string Sprite(Engine::SceneObject& row, std::string_view name) {
        const auto* image = row.FindDeep(name)->GetComponent<Framework::Image>();
        return image->Sprite() ? image->Sprite()->name : "(none)";
    }
    Sdk::FakeBackendClient fake;
};

TEST_F(FightRankTest, TheTopRowsTakeTheirPlacesLookAndTheOwnRowFollowsTheList) {
    LogInAsMe();
    struct Case {
        const char* secondId;  // the second record's player
        const char* ownRank;
        const char* ownCount;
    };
    for (const Case& c : {Case{"p2", "-", "0"}, Case{kMe, "2", "20"}}) {
        SCOPED_TRACE(c.secondId);
        // The form is handed the address of this local vector, so the vector is built before
        // opening and the form is closed before the iteration ends.
        FightRankForm::Ranks ranks{Rank("p1", "Ann", 30, 1), Rank(c.secondId, "Bo", 20, 2), Rank("p3", "Cy", 10, 5),
                                   Rank("p4", "Di", 5, 6)};
        Engine::SceneObject* form = Open(UIFormType::U_FightRank, Framework::AnyRef(&ranks));
        ASSERT_TRUE(form);
        UIKit::UITableView* table = Logic<FightRankForm>(UIFormType::U_FightRank)->Table();
        ASSERT_EQ(table->NumberOfCells(), 4);
        // The first three rows use the top cell and later rows the other one; the two kinds also
        // differ in this value, 180 against 120.
        EXPECT_EQ(table->Holder(0).scalar, 180.0f);
        EXPECT_EQ(table->Holder(3).scalar, 120.0f);
        ItemRank* third = table->GetLoadedCell<ItemRank>(2);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->reuseIdentifier(), "RankTop");
        EXPECT_EQ(table->GetLoadedCell<ItemRank>(3)->reuseIdentifier(), "RankOther");
        // Ranking 5 in a top row: the third place's colour, the sprites of 5.
        EXPECT_EQ(third->Owner().FindDeep("m_ImgBackground")->GetComponent<Framework::Image>()->GetColor(), Colour("#D87950"));
        // The picture may arrive some frames after the row does, hence the polling.
        ASSERT_TRUE(Until([&] { return Sprite(third->Owner(), "m_ImgRank") == "U_FightRank5"; }));
        EXPECT_EQ(Sprite(third->Owner(), "m_ImgFrame"), "U_FightRankFrame5");
        EXPECT_EQ(Text(third->Owner(), "m_TxtRank"), "5");
        EXPECT_EQ(table->GetLoadedCell<ItemRank>(0)->Owner().FindDeep("m_ImgBackground")->GetComponent<Framework::Image>()->GetColor(),
                  Colour("#FFBD30"));
        // The player's own record is drawn in the current colour.
        Engine::SceneObject& second = table->GetLoadedCell<ItemRank>(1)->Owner();
        // This compares pointers, not characters: it holds because the second case stores kMe
        // itself. Another literal spelling "me" need not be equal.
        EXPECT_EQ(TextColour(second, "m_TxtName"), Colour(c.secondId == kMe ? "#57BAFF" : "#FFFCEE"));
        EXPECT_EQ(Text(second, "m_TxtName"), "Bo");
        Engine::SceneObject& own = *form->FindDeep("m_RankCurrent");
        EXPECT_EQ(Text(own, "m_TxtRank"), c.ownRank);
        // The count is passed to the text as a parameter, so it is read there and not from the
        // finished string. Without an own record the row shows "-" and "0".
        EXPECT_EQ(TextAt(own, "m_TxtLevel")->Parameters().front().second, c.ownCount);
        // Open is satisfied by any form of this type, so one left over from the first case would
        // be taken for the second.
        CloseForm(UIFormType::U_FightRank);
    }
}

TEST(InsertOwnRank, TheOwnPlaceFollowsTheLastRecordCountingAsMuchAndTheRestAreRenumbered) {
    struct Case {
        int count;
        std::size_t at;
        std::vector<int> rankings;  // after the insertion, in list order
    };
    // Records counting 30, 20 and 10, ranked 1, 2 and 4 by the backend.
    for (const Case& c : {Case{0, 3, {1, 2, 3, 4}}, Case{40, 0, {1, 2, 3, 4}}, Case{20, 2, {1, 2, 3, 4}}, Case{25, 1, {1, 2, 3, 4}}}) {
        SCOPED_TRACE(c.count);
        // Built afresh for each case, because the insertion changes both the vector and the
        // rankings inside the shared records.
        std::vector<std::shared_ptr<CloudRank>> ranks{Rank("a", "A", 30, 1), Rank("b", "B", 20, 2), Rank("c", "C", 10, 4)};
        auto own = Rank(kMe, "Me", c.count, 0);
        OrvelGame::Battle::InsertOwnRank(ranks, own);
        ASSERT_EQ(ranks.size(), 4u);
        // Equality of shared pointers: the very record passed in must be in the list, not a copy.
        // Count 25 falls between 30 and 20, at index 1; count 20 ties with B and goes behind it,
        // at index 2.
        EXPECT_EQ(ranks[c.at], own);
        std::vector<int> rankings;
        for (const auto& r : ranks) rankings.push_back(r->Ranking());
        EXPECT_EQ(rankings, c.rankings);
    }
    // Only the records from the last one counting as much are renumbered.
    std::vector<std::shared_ptr<CloudRank>> ranks{Rank("a", "A", 30, 7), Rank("b", "B", 20, 8), Rank("c", "C", 10, 9)};
    // 15 goes in behind B (20), which stands at index 1. Numbering starts at B with its index plus
    // one: B 2, the own record 3, C 4. A lies before that point and keeps 7.
    OrvelGame::Battle::InsertOwnRank(ranks, Rank(kMe, "Me", 15, 0));
    EXPECT_EQ(ranks[0]->Ranking(), 7);
    EXPECT_EQ(ranks[1]->Ranking(), 2);
    EXPECT_EQ(ranks[2]->Ranking(), 3);
    EXPECT_EQ(ranks[3]->Ranking(), 4);
}

TEST_F(FightRankTest, ThePanelShowsTheTopNamesAndTheOwnPlaceOrStaysHiddenWhenTheQueryFails) {
    LogInAsMe();
    Sdk::IBackendClient::Install(&fake);
    // Old belongs to season 2 and has the highest count, 99. If the season were ignored it would
    // take first place from Ann.
    for (auto r : {Rank("p1", "Ann", 30, 1), Rank("p2", "Bo", 20, 2), Rank("p3", "Cy", 10, 3), Rank("p9", "Old", 99, 1, 2)}) fake.AddRow(r);
    auto adventure = std::make_shared<OrvelGame::CloudAdventure>();
    adventure->SetPlayerId(kMe);
    adventure->SetSeason(1);
    adventure->SetCount(15);
    fake.AddRow(adventure);

    // Queued before the screen opens, so that its first Find fails. The failure is used up there,
    // and the second opening below gets its records.
    fake.FailNext("Find", Sdk::BackendError{Sdk::BackendError::NotInitialised, "down"});
    Engine::SceneObject* fight = Open(UIFormType::U_Fight);
    ASSERT_TRUE(fight);
    // Staying hidden cannot be waited for, so a fixed number of frames gives the panel its chance
    // to appear.
    Frames(5);
    EXPECT_FALSE(Shown(*fight, "m_PanelRank"));
    CloseForm(UIFormType::U_Fight);

    fight = Open(UIFormType::U_Fight);
    ASSERT_TRUE(fight);
    ASSERT_TRUE(Until([&] { return Shown(*fight, "m_PanelRank"); }));
    // Adventure count 15: after Bo (20), so third; Cy moves to fourth.
    EXPECT_EQ(Text(*fight, "Name1"), "Ann");
    EXPECT_EQ(Text(*fight, "Name2"), "Bo");
    EXPECT_EQ(Text(*fight, "Name3"), PlayerInfo::Instance().NickName());
    EXPECT_EQ(Text(*fight, "m_TxtRankCurrent"), "3");
    EXPECT_EQ(Text(*fight, "m_TxtRankCurrentName"), PlayerInfo::Instance().NickName());
    // The form's own list holds one entry more than the three names on the panel, which makes Cy's
    // move to fourth visible.
    const auto& ranks = Logic<FightForm>(UIFormType::U_Fight)->Ranks();
    ASSERT_EQ(ranks.size(), 4u);
    EXPECT_EQ(ranks[3]->NickName(), "Cy");
    EXPECT_EQ(ranks[3]->Ranking(), 4);
}

}  // namespace
