// The season reward calendar (60) in the whole game against the loopback
// server. The sample "SeasonReward" rows give Type 1 (odd seasons) equipment
// 1, 2 and 3 and Type 2 (even ones) 9, 10 and 11, each for Ranks "11", "23"
// and "49", in Periods 7, 14 and 28; equipment 2 and 10 are weapons (Type 2).
#include <gtest/gtest.h>

#include <chrono>

#include "battle/season_forms.h"
#include "battle/season_time.h"
#include "cloud/player_info.h"
#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "kit/ui_form_type.h"
#include "tests/battle/game_fixture.h"

namespace {

using OrvelGame::PlayerInfo;
using OrvelGame::Battle::ItemSeasonReward;
using OrvelGame::Battle::ItemSeasonSection;
using OrvelKit::UIFormType;
namespace Path = OrvelGame::DataNodePath;

// Checks the season reward calendar by replacing the season record in PlayerInfo, opening the real
// forms and reading their nodes back. The login fills that record itself, so a test that wants its
// own season calls SetSeason after LogIn and before Open. The calendar's sections are then found
// as components under the open form. One test bypasses the form's timing by calling Show with its
// own clock value, and the rank label is tested without a game at all.
constexpr std::int64_t kMarch1 = 1'772'323'200;  // 2026-03-01 00:00:00 UTC
constexpr std::int64_t kDay = 86'400;

class SeasonFormsTest : public BattleTest::GameFixture {
protected:
    // PlayerInfo is a singleton that outlives the fixture, so the record is dropped here;
    // otherwise the next test would start with this one's season.
    ~SeasonFormsTest() override { PlayerInfo::Instance().SetSeason(nullptr); }
    // Takes start in whole seconds since the epoch, unlike the OpenTime node, which holds
    // milliseconds.
    static void SetSeason(int no, std::int64_t start) {
        auto season = std::make_shared<OrvelGame::CloudSeason>();
        season->SetNo(no);
        season->SetStart(Sdk::BackendTime(std::chrono::seconds(start)));
        PlayerInfo::Instance().SetSeason(season);
    }
    // Gives an empty list when the form is not open, so a size check fails cleanly instead of
    // following a null pointer. Inactive sections are included.
    std::vector<ItemSeasonSection*> Sections() {
        Engine::SceneObject* form = Form(UIFormType::U_SeasonReward);
        return form ? form->GetComponentsInChildren<ItemSeasonSection>(true) : std::vector<ItemSeasonSection*>{};
    }
};

TEST_F(SeasonFormsTest, TheLoginFillsTheSeasonRecordAndTheChapterScreenShowsItsButtonOnlyThen) {
    LogIn();
    const auto& season = PlayerInfo::Instance().Season();
    ASSERT_TRUE(season);
    EXPECT_EQ(season->No(), 1);
    const auto* open = OrvelKit::GameInstance::DataNode()->GetData<Path::OpenTime::Var>(std::string(Path::OpenTime::Pattern_));
    ASSERT_TRUE(open);
    const auto seconds = [](Sdk::BackendTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count(); };
    EXPECT_EQ(seconds(season->Start()), open->Value() / 1000);
    // Season 1 is odd and so uses Type 1, whose Periods are 7, 14 and 28: the season ends 28 days
    // after the opening, not 7 + 14 + 28.
    EXPECT_EQ(seconds(season->End()), open->Value() / 1000 + 28 * kDay);  // the largest Period of Type 1

    // The order matters: the first pass uses the record from the login, and the second clears it
    // for good.
    for (bool record : {true, false}) {
        SCOPED_TRACE(record);
        if (!record) PlayerInfo::Instance().SetSeason(nullptr);
        Engine::SceneObject* fight = Open(UIFormType::U_Fight);
        ASSERT_TRUE(fight);
        EXPECT_EQ(Shown(*fight, "m_BtnSeasonReward"), record);
        CloseForm(UIFormType::U_Fight);
    }
}

TEST_F(SeasonFormsTest, TheSectionsFollowTheSeasonsTypeAndItsPeriods) {
    LogIn();
    struct Case {
        int season;
        int type;
        int firstEquip;
    };
    // Season numbers beyond 2 show that the type comes from parity: 3 is odd, giving Type 1 and
    // equipment 1 first; 4 is even, giving Type 2 and equipment 9.
    for (const Case& c : {Case{3, 1, 1}, Case{4, 2, 9}}) {
        SCOPED_TRACE(c.season);
        SetSeason(c.season, kMarch1);
        ASSERT_TRUE(Open(UIFormType::U_SeasonReward));
        const std::vector<ItemSeasonSection*> sections = Sections();
        ASSERT_EQ(sections.size(), 3u);
        // Periods are cumulative last days, counted from the start: 7, 14 and 28 give days 1 to 7,
        // 8 to 14 and 15 to 28, and the label names the last day inclusively.
        const char* periods[] = {"03.01-03.07", "03.08-03.14", "03.15-03.28"};
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(sections[i]->Data());
            EXPECT_EQ(Text(sections[i]->Owner(), "m_TxtPeriod"), periods[i]);
            const auto& rows = sections[i]->Data()->Rewards();
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows[0]->Type(), c.type);
            EXPECT_EQ(rows[0]->Reward(), c.firstEquip);
        }
        CloseForm(UIFormType::U_SeasonReward);
    }
}

TEST_F(SeasonFormsTest, ASectionRunsFromItsStartUntilItsEndAndIsOverAfterIt) {
    LogIn();
    SetSeason(1, kMarch1);
    ASSERT_TRUE(Open(UIFormType::U_SeasonReward));
    ItemSeasonSection* section = Sections().at(0);
    const auto* rewards = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRSeasonReward>();
    // Only two rows, fewer than the section has items, so the checks after the loop can see a
    // spare item hidden.
    const std::vector<const OrvelKit::DRSeasonReward*> rows{rewards->GetDataRow(1), rewards->GetDataRow(2)};
    // The end is the midnight that begins the seventh day, 2026-03-07, six days after the start.
    const std::int64_t start = kMarch1, end = kMarch1 + 6 * kDay;
    struct Case {
        std::int64_t now;
        bool running, over;
    };
    // The start is inclusive. At exactly the end neither mark is shown, and the section counts as
    // over only from one second later.
    for (const Case& c : {Case{start - 1, false, false}, Case{start, true, false}, Case{end - 1, true, false},
                          Case{end, false, false}, Case{end + 1, false, true}}) {
        SCOPED_TRACE(c.now - start);
        // The same section is shown again for each case, so a mark left over from the previous
        // case would fail the next one.
        section->Show(ItemSeasonSection::SeasonSectionData::Create(1, start, end, rows), c.now);
        EXPECT_EQ(Shown(section->Owner(), "m_ImgCurrent"), c.running);
        EXPECT_EQ(Shown(section->Owner(), "m_ImgTag"), c.over);
    }
    // Two rows for three items: the third stays hidden.
    const auto items = section->Owner().GetComponentsInChildren<ItemSeasonReward>(true);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->Owner().ActiveSelf());
    EXPECT_FALSE(items[2]->Owner().ActiveSelf());
    // Equipment 2 is a weapon: its icon is turned by 140 degrees; equipment 1's is not.
    EXPECT_NEAR(items[1]->Owner().FindDeep("m_ImgIcon")->GetTransform().LocalEulerAngles().z, 140.0f, 0.01f);
    EXPECT_NEAR(items[0]->Owner().FindDeep("m_ImgIcon")->GetTransform().LocalEulerAngles().z, 0.0f, 0.01f);
}

TEST(SeasonRewardRank, TheLabelTakesEachCharactersDigit) {
    Engine::ScopedLogCapture log;
    struct Case {
        const char* rank;
        std::pair<int, int> numbers;
        bool logged;
    };
    // A character that is not a digit, or is missing, gives 0 and logs an error: "x9" becomes 0
    // and 9, "1" becomes 1 and 0.
    for (const Case& c : {Case{"23", {2, 3}, false}, Case{"49", {4, 9}, false}, Case{"x9", {0, 9}, true}, Case{"1", {1, 0}, true}}) {
        SCOPED_TRACE(c.rank);
        // Errors from earlier cases stay counted, so each case compares with the count taken just
        // before its call.
        const std::size_t before = Engine::Log::Count(Engine::LogLevel::Error);
        EXPECT_EQ(ItemSeasonReward::RankNumbers(c.rank), c.numbers);
        EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error) > before, c.logged);
    }
}

}  // namespace
