// The daily and seven-day task records, daily-task availability and the seeded picks.
#include <algorithm>
#include <memory>
#include <vector>

#include "fake_building_map.h"
#include "game/task_records.h"
#include "platform/engine/random.h"
#include "player_fixture.h"

namespace {

using namespace OrvelGame;
using D = DailyTaskType;

// Checks the task records first on their own, then against the venue state their availability
// depends on, and last the seeded picks made from lists. Availability is asked of a throwaway
// record, so its answer comes from the fixture's map, guide flags and current mode, and each
// change a test makes there stays in force until it ends. The pick tests seed the shared
// generator, let the code draw, then seed it again and repeat the draws by hand to get the
// expected result.
TEST(TaskRecords, ProgressStopsAtReachedAndOnlyAReachedRecordIsClaimed) {
    DailyTaskInfo daily = DailyTaskInfo::Create(4, 2, 12, 10);
    daily.SetClaimed();
    EXPECT_FALSE(daily.Claimed());
    daily.UpdateProgress(6);
    daily.UpdateProgress(5);
    // 6 + 5 gives 11, one past the target of 10: progress is not cut off at the target.
    EXPECT_EQ(daily.Progress(), 11);
    daily.SetReached();
    daily.UpdateProgress(3);
    // Once reached, the record ignores the 3, which would otherwise make 14.
    EXPECT_EQ(daily.Progress(), 11);
    daily.SetClaimed();
    EXPECT_TRUE(daily.Claimed());
    EXPECT_EQ(daily.Quality(), 2);
    EXPECT_EQ(daily.Type(), 12);
    EXPECT_EQ(daily.Target(), 10);

    SevenDaysTaskInfo seven = SevenDaysTaskInfo::Create(3, 12, 1);
    seven.SetClaimed();
    EXPECT_FALSE(seven.Claimed());
    seven.UpdateProgress(1);
    seven.SetReached();
    seven.UpdateProgress(1);
    seven.SetClaimed();
    EXPECT_EQ(seven.Progress(), 1);
    EXPECT_TRUE(seven.Claimed());
}

class MainModeStandIn final : public ModeBase {
public:
    explicit MainModeStandIn(bool tournamentShown) : tournament_(tournamentShown) {}
    bool IsMainMode() const override { return true; }
    // Event 1 is the only one that can be reported as shown, so the flag alone decides the two
    // JoinedTournament results below.
    bool IsFirstRewardEventShown(int eventId) const override { return tournament_ && eventId == 1; }
    void OnEnter() override {}
    void OnUpdate(float) override {}
    void OnLeave() override {}
    void OnDestroy() override {}

private:
    bool tournament_;
};

class DailyPicks : public GameTest::PlayerFixture {
protected:
    DailyPicks() { controller.SetBuildingMap(&map); }
    // Id, quality and target are fillers; only the type varies between calls.
    bool Enabled(D type) const { return DailyTaskInfo::Create(1, 1, static_cast<int>(type), 1).Enable(); }
    GameTest::FakeMap map;
};

TEST_F(DailyPicks, AvailabilityFollowsTheMapTheGuidesAndTheMode) {
    EXPECT_FALSE(Enabled(D::BeatMonster));
    EXPECT_TRUE(Enabled(D::JoinedArticleMeeting));
    EXPECT_TRUE(Enabled(D::WatchAD));
    EXPECT_TRUE(Enabled(D::Undefined));
    for (D type : {D::UpgradeBuildingLevel, D::UpgradeBuildingPosition, D::UpgradeBuildingTime,
                   D::UpgradeBuildingCoach, D::UpgradeDemonLevel, D::GainLotus, D::GainOre, D::JoinedTournament,
                   D::DrawBlessing, D::JoinBattle, D::OpenEquipmentBox})
        EXPECT_FALSE(Enabled(type)) << static_cast<int>(type);

    // Tracks are matched by number: with only track 2 listed, the position task opens and the
    // level task stays shut.
    map.upgradeTracks = {2};
    EXPECT_TRUE(Enabled(D::UpgradeBuildingPosition));
    EXPECT_FALSE(Enabled(D::UpgradeBuildingLevel));
    map.lotusFigure = map.caveUnlocked = true;
    EXPECT_TRUE(Enabled(D::GainLotus));
    EXPECT_TRUE(Enabled(D::GainOre));
    info.conditionGuides = {{8, true}, {10, true}, {11, true}};
    EXPECT_TRUE(Enabled(D::UpgradeDemonLevel));
    EXPECT_FALSE(Enabled(D::JoinBattle));  // not in the main mode

    // The map and guide flags set above still hold, so the mode is the only thing that changes for
    // JoinBattle.
    player.SetCurrentMode(std::make_unique<MainModeStandIn>(false));
    EXPECT_TRUE(Enabled(D::DrawBlessing));
    EXPECT_TRUE(Enabled(D::JoinBattle));
    EXPECT_TRUE(Enabled(D::OpenEquipmentBox));
    EXPECT_FALSE(Enabled(D::JoinedTournament));
    player.SetCurrentMode(std::make_unique<MainModeStandIn>(true));
    EXPECT_TRUE(Enabled(D::JoinedTournament));
}

TEST_F(DailyPicks, GetRandomDrawsDistinctElementsFromTheSeededGenerator) {
    const std::vector<int> items{10, 11, 12, 13, 14};
    // Asking for more than the list holds gives no result, whereas asking for 0 gives a result
    // that is an empty list.
    EXPECT_FALSE(ListExtension::GetRandom(items, 6));
    EXPECT_EQ(ListExtension::GetRandom(items, 0), std::vector<int>{});

    Engine::Random::InitState(42);
    const std::vector<int> all = *ListExtension::GetRandom(items, 5);
    std::vector<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    // Equality after sorting shows that a full draw is a permutation, with no element drawn twice.
    EXPECT_EQ(sorted, items);

    // The same seed draws the same picks: first position, then from what remains.
    Engine::Random::InitState(42);
    std::vector<int> left = items, expected;
    for (int i = 0; i < 3; ++i) {
        // The upper bound is exclusive, so the index stays inside the list as it shrinks from 5 to
        // 4 to 3 choices.
        const int at = Engine::Random::Range(0, static_cast<int>(left.size()));
        expected.push_back(left[static_cast<std::size_t>(at)]);
        left.erase(left.begin() + at);
    }
    // The loop has used up three draws, so the generator must be seeded again before the real
    // call.
    Engine::Random::InitState(42);
    EXPECT_EQ(*ListExtension::GetRandom(items, 3), expected);
}

TEST_F(DailyPicks, DailyPicksTakeEnabledRecordsOfTheQuality) {
    // Qualities 1, 2, 1, 1, 2; record 4 (type 8) is never enabled.
    const std::vector<DailyTaskInfo> records{
        DailyTaskInfo::Create(1, 1, static_cast<int>(D::WatchAD), 5),
        DailyTaskInfo::Create(2, 2, static_cast<int>(D::WatchAD), 5),
        DailyTaskInfo::Create(3, 1, static_cast<int>(D::JoinedArticleMeeting), 5),
        DailyTaskInfo::Create(4, 1, static_cast<int>(D::BeatMonster), 5),
        DailyTaskInfo::Create(5, 2, static_cast<int>(D::WatchAD), 5),
    };
    auto ids = [](const std::vector<DailyTaskInfo>& list) {
        std::vector<int> out;
        for (const auto& r : list) out.push_back(r.Id());
        return out;
    };
    // 6 is more than the five records in the whole list, so there is no result.
    EXPECT_FALSE(ListExtension::GetRandomDailyTaskInfos(records, 1, 6));
    // Only two records have quality 2; asking for 3 returns both of them instead of failing.
    EXPECT_EQ(ids(*ListExtension::GetRandomDailyTaskInfos(records, 2, 3)), (std::vector<int>{2, 5}));  // in list order
    EXPECT_EQ(ids(*ListExtension::GetRandomDailyTaskInfos(records, 1, 2)), (std::vector<int>{1, 3}));

    Engine::Random::InitState(7);
    const std::vector<int> picked = ids(*ListExtension::GetRandomDailyTaskInfos(records, 1, 1));
    Engine::Random::InitState(7);
    // The range is 2 because records 1 and 3 are the only candidates; counting the disabled record
    // 4 would make it 3 and change the draw.
    const int at = Engine::Random::Range(0, 2);
    EXPECT_EQ(picked, (std::vector<int>{at == 0 ? 1 : 3}));
}

}  // namespace
