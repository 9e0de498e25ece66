// Offline income over a fake venue map.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "game/player.h"
#include "fake_building_map.h"
#include "game_fixture.h"

namespace {

using namespace OrvelGame;

using GameTest::FakeMap;
using GameTest::FakeRoom;

constexpr std::int64_t kNow = 1'000'000;  // s, "player.serverTime"

class OfflineIncome : public GameTest::GameFixture {
protected:
    OfflineIncome() {
        // Build rows: Id, then OutputID in the seventh cell. Rooms 11, 12 and 13
        // produce coins (1), room 14 jade (2), the booth 20 coins.
        std::string text;
        for (auto [id, output] : {std::pair{11, 1}, {12, 1}, {13, 1}, {14, 2}, {20, 1}})
            text += "\t" + std::to_string(id) + "\t4\t0\t0\t0\t1\t0\t" + std::to_string(output) +
                    "\ti\tn\td\t0\t0\t0\t0\t0\t0\t0\tp\tf\tc\t0\n";
        LoadTable<OrvelKit::DRBuild>(text);
        nodes.SetData<Framework::VarInt64>("player.serverTime", kNow);
        controller.SetBuildingMap(&map);
    }
    FakeRoom& Room(int id, int perMinute) {
        auto& room = *rooms.emplace_back(std::make_unique<FakeRoom>());
        room.row = tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id);
        room.perMinute = perMinute;
        return room;
    }
    void Collected(int id, std::int64_t secondsAgo) {
        Network::Messages::Building b;
        b.m_id = static_cast<std::int8_t>(id);
        b.m_lastOutputTime = kNow - secondsAgo;
        nodes.SetData(*DataNodePath::Building::Path(id), VarBuildInfo::Wrap(b));
    }

    std::vector<std::unique_ptr<FakeRoom>> rooms;
    FakeMap map;
};

TEST_F(OfflineIncome, ARoomEarnsItsRateForTheWholeMinutesUpToTheLimit) {
    map.exercise = {&Room(11, 10)};
    Collected(11, 3 * 3600);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 1200}}));
    Collected(11, 30);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 0}}));
    Collected(11, 119);  // one whole minute
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 10}}));
}

TEST_F(OfflineIncome, RoomsSharingAnOutputIdAddUpAcrossTheirKinds) {
    map.exercise = {&Room(11, 10), nullptr};
    map.leisure = {&Room(12, 5)};
    map.test = {&Room(14, 3)};
    Collected(11, 3 * 3600);  // 1200
    Collected(12, 10 * 60);   // 50
    Collected(14, 60 * 60);   // 180
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 1250}, {2, 180}}));
}

TEST_F(OfflineIncome, TheBoothCountsOnlyFromOneUnit) {
    FakeRoom& booth = Room(20, 0);
    map.booth = &booth;
    Collected(20, 3 * 3600);
    EXPECT_TRUE(controller.GetOutLineResource().empty());
    booth.perMinute = 1;
    Collected(20, 59);  // no whole minute yet
    EXPECT_TRUE(controller.GetOutLineResource().empty());
    Collected(20, 60);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 1}}));
    map.exercise = {&Room(11, 10)};
    Collected(11, 120);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 21}}));
}

TEST_F(OfflineIncome, EdgesOfTheClockAndOfTheAmounts) {
    map.exercise = {&Room(11, 10)};
    // A last output ahead of the server clock earns nothing, not a debt.
    Collected(11, -3600);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 0}}));
    // A room without a building node counts from time 0: the full limit.
    map.exercise = {&Room(13, 10)};
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 1200}}));
    // Elapsed time beyond 32 bits and a product beyond 32 bits stay exact.
    nodes.SetData<Framework::VarInt64>("player.serverTime", 5'000'000'000);
    map.exercise = {&Room(13, 100'000'000)};
    const auto result = controller.GetOutLineResource();
    EXPECT_EQ(result.at(1), 12'000'000'000);
    EXPECT_EQ(GameController::SaturateToInt32(result.at(1)), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(GameController::SaturateToInt32(-12'000'000'000), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(GameController::SaturateToInt32(-5), -5);
}

static std::size_t NoTimeLines() {
    std::size_t n = 0;
    for (const auto& line : Engine::Log::Lines()) n += line.text.find("which is no time") != std::string::npos;
    return n;
}

// Times beyond 1970 to 9999 from the server: read as none, logged once while they stay.
TEST_F(OfflineIncome, HostileServerTimesAreReadAsNoneAndLoggedOnce) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    map.exercise = {&Room(11, 10)};
    Collected(11, 3600);
    nodes.SetData<Framework::VarInt64>("player.lastLogoutTime", kNow - 50);
    EXPECT_EQ(controller.GetOfflineIntervalTime(), 50);
    EXPECT_EQ(NoTimeLines(), 0u);

    for (std::int64_t bad : {kMax, kMin, std::int64_t{-1}}) {
        SCOPED_TRACE(bad);
        // A bad server clock: now is none (0 here), so nothing has been earned.
        nodes.SetData<Framework::VarInt64>("player.serverTime", bad);
        const std::size_t before = NoTimeLines();
        EXPECT_EQ(controller.ServerTimeNow(), 0);
        EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 0}}));
        EXPECT_EQ(controller.GetOfflineIntervalTime(), 0);
        EXPECT_EQ(Player::Instance().SevenDaysEventDay(), 0);
        EXPECT_EQ(NoTimeLines(), before + 1);  // once, however often it is read
    }
    // A bad last output time or logout time on a sound clock: nothing earned, no interval.
    nodes.SetData<Framework::VarInt64>("player.serverTime", kNow);
    Network::Messages::Building b;
    b.m_id = 11;
    b.m_lastOutputTime = kMin;
    nodes.SetData(*DataNodePath::Building::Path(11), VarBuildInfo::Wrap(b));
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 0}}));
    nodes.SetData<Framework::VarInt64>("player.lastLogoutTime", kMax);
    EXPECT_EQ(controller.GetOfflineIntervalTime(), 0);
    // A creation time of INT64_MIN ms: the event's first day.
    nodes.SetData<Framework::VarInt64>("player.createTime", kMin);
    EXPECT_EQ(Player::Instance().SevenDaysEventDay(), 0);
}

TEST_F(OfflineIncome, TheServerClockIncludesTheGameServerTimer) {
    map.exercise = {&Room(11, 10)};
    Collected(11, 119);
    timers.StartTimer(timers.CreateTimer("GameServerTimer"));
    world.RunFrames(4);  // one second of 0.25 s frames
    EXPECT_EQ(timers.GetTimerCount("GameServerTimer"), 1);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 20}}));
}

TEST_F(OfflineIncome, NoMapOrAGoneMapGivesNothingAndARoomWithoutItsRowIsSkipped) {
    FakeRoom& bad = Room(11, 10);
    bad.row = nullptr;
    map.exercise = {&bad, &Room(12, 10)};
    Collected(12, 3600);
    EXPECT_EQ(controller.GetOutLineResource(), (std::map<std::int32_t, std::int64_t>{{1, 600}}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no build row"));

    controller.ClearBuildingMap();
    EXPECT_TRUE(controller.GetOutLineResource().empty());
    {
        auto gone = std::make_unique<FakeMap>();
        gone->exercise = map.exercise;
        controller.SetBuildingMap(gone.get());
        EXPECT_FALSE(controller.GetOutLineResource().empty());
    }
    EXPECT_EQ(controller.BuildingMap(), nullptr);
    EXPECT_TRUE(controller.GetOutLineResource().empty());
}

}  // namespace
