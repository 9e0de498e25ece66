// The loopback server's daily and seven-day task rules over the sample tables
// (data/DataTables/DailyTask.txt, 7DaysTask.txt and the Param rows
// DailyTask_RewardTarget 100, DailyTask_RewardNum 50, SevenDaysTask_RewardTarget
// 20,40,60,80,100 and SevenDaysTask_RewardNum 2,50;2,100;11,1;2,200;11,2), in the
// world's time zone of UTC+8.
#include "tools/loopback_server/loopback_tasks.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/log.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/tools/loopback_server/sample_world.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Balance;
using LoopbackTest::Decode;

constexpr std::int64_t kZone = 8 * 3600;
constexpr std::int64_t kDay = 20'800;  // days since 1970
// Seconds since 1970 of a local time on day kDay + days.
constexpr std::int64_t At(int days, int hours, int minutes = 0, int seconds = 0) {
    return (kDay + days) * 86400 + hours * 3600 + minutes * 60 + seconds - kZone;
}

class LoopbackTasks : public LoopbackTest::SampleWorld {
protected:
    LoopbackTasks() {
        // jade (2) 10, boxes (11) 0
        player.account.timeZone = kZone;
        player.createTime = At(0, 9);
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Ask(const M::BaseMessage& request, std::int64_t now) {
        auto frames = Loopback::ApplyTaskRequest(player, &tables, request, now);
        EXPECT_TRUE(frames);
        return frames ? Decode(*frames) : std::vector<std::unique_ptr<M::BaseMessage>>{};
    }
    // The last frame of an answer as T.
    template <typename T>
    static const T& Last(const std::vector<std::unique_ptr<M::BaseMessage>>& frames) {
        return static_cast<const T&>(*frames.back());
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Report(const M::BaseMessage& request, std::int64_t now) {
        const Loopback::PlayerState before = player;
        return Decode(Loopback::CountTaskProgress(before, player, tables, request, now));
    }
    M::GS2U_SubmitDailyTask ClaimDaily(int id, std::int64_t now) {
        M::U2GS_SubmitDailyTask r;
        r.m_id = static_cast<std::int16_t>(id);
        return Last<M::GS2U_SubmitDailyTask>(Ask(r, now));
    }

};

TEST_F(LoopbackTasks, TheDaysSixAreDrawnFromTheKindsTheServerCountsAndRenewAtTheAccountsMidnight) {
    const auto first = Ask(M::U2GS_DailyTask{}, At(1, 23));
    const auto& list = Last<M::GS2U_DailyTask>(first);
    ASSERT_EQ(list.m_task.size(), 6u);
    std::set<int> ids;
    for (const M::TaskData& t : list.m_task) {
        ids.insert(t.m_id);
        EXPECT_TRUE(t.m_id != 5 && (t.m_id <= 6 || t.m_id >= 11)) << t.m_id;  // DailyTask rows: SubType = Id
        EXPECT_EQ(t.m_curValue, 0);
    }
    EXPECT_EQ(ids.size(), 6u);
    player.dailyTasks.activity = 30;
    player.dailyTasks.chest = true;
    player.dailyTasks.tasks[0] = {player.dailyTasks.tasks[0].id, 2, true};
    const Loopback::DailyTaskState kept = player.dailyTasks;
    EXPECT_EQ(Last<M::GS2U_DailyTask>(Ask(M::U2GS_DailyTask{}, At(1, 23, 59, 59))).m_activity, 30);
    EXPECT_EQ(player.dailyTasks, kept);
    // Local midnight: a new draw, the activity and the chest start again; a request of
    // another kind pushes the new list.
    const auto pushed = Report(M::U2GS_Resources{}, At(2, 0));
    ASSERT_EQ(pushed.size(), 1u);
    const auto& renewed = Last<M::GS2U_DailyTask>(pushed);
    EXPECT_EQ(renewed.m_activity, 0);
    EXPECT_FALSE(renewed.m_reward);
    for (const M::TaskData& t : renewed.m_task) EXPECT_FALSE(t.m_finish);
    EXPECT_EQ(player.dailyTasks.day, kDay + 2);
}

TEST_F(LoopbackTasks, DailyClaimsAndTheChestAreGrantedOnlyWhenDue) {
    // Task 12: watch 3 adverts, 10 jade, 30 activity; task 1: 4 room levels.
    player.dailyTasks = {kDay + 1, {{12, 0, false}, {1, 0, false}}, 0, false, 1};
    player.mainTask = 15;  // the main task of one advert
    const std::int64_t now = At(1, 12);
    struct Refused {
        int id;
        const char* why;
    };
    for (const Refused r : {Refused{7, "not one of the day's tasks"}, Refused{12, "not reached"}}) {
        const auto reply = ClaimDaily(r.id, now);
        EXPECT_FALSE(reply.m_suc) << r.id;
        EXPECT_EQ(reply.m_activity, 0);
        EXPECT_TRUE(Engine::Log::Contains(r.why));
    }
    for (int watched = 1; watched <= 3; ++watched) {
        const auto updates = Report(M::U2GS_AD{}, now);
        ASSERT_EQ(updates.size(), 2u);
        const auto& main = static_cast<const M::GS2U_UpdateTask&>(*updates[0]);
        EXPECT_EQ(main.m_id, 15);
        EXPECT_EQ(main.m_curValue, watched);
        const auto& daily = static_cast<const M::GS2U_UpdateDailyTask&>(*updates[1]);
        EXPECT_EQ(daily.m_id, 12);
        EXPECT_EQ(daily.m_curValue, watched);
    }
    auto granted = ClaimDaily(12, now);
    EXPECT_TRUE(granted.m_suc);
    EXPECT_EQ(granted.m_activity, 30);
    EXPECT_EQ(Balance(player, 2), 20);
    EXPECT_FALSE(ClaimDaily(12, now).m_suc);
    EXPECT_EQ(Balance(player, 2), 20);

    // The chest at 100 activity: 50 boxes, once a day.
    EXPECT_FALSE(Last<M::GS2U_DailyReward>(Ask(M::U2GS_DailyReward{}, now)).m_suc);
    player.dailyTasks.activity = 100;
    EXPECT_TRUE(Last<M::GS2U_DailyReward>(Ask(M::U2GS_DailyReward{}, now)).m_suc);
    EXPECT_EQ(Balance(player, 11), 50);
    EXPECT_FALSE(Last<M::GS2U_DailyReward>(Ask(M::U2GS_DailyReward{}, now)).m_suc);
    EXPECT_EQ(Balance(player, 11), 50);
}

TEST_F(LoopbackTasks, SevenDayClaimsWaitForTheirDayAndChestsForTheirActivity) {
    const std::int64_t dayOne = At(0, 20);
    const auto frames = Ask(M::U2GS_7DaysTask{}, dayOne);
    const auto& list = Last<M::GS2U_7DaysTask>(frames);
    ASSERT_EQ(list.m_task.size(), 21u);
    EXPECT_EQ(list.m_task[0].m_curValue, 1);  // task 1: log in on day 1
    auto claim = [&](int id, std::int64_t now) {
        M::U2GS_Submit7DaysTask r;
        r.m_id = static_cast<std::int16_t>(id);
        return Last<M::GS2U_Submit7DaysTask>(Ask(r, now));
    };
    auto chest = [&](int index) {
        M::U2GS_7DaysReward r;
        r.m_index = static_cast<std::int8_t>(index);
        return Last<M::GS2U_7DaysReward>(Ask(r, dayOne)).m_suc;
    };
    player.sevenDaysTasks.tasks[3].curValue = 4;  // task 4 of day 2, reached
    EXPECT_FALSE(claim(4, dayOne).m_suc);
    EXPECT_TRUE(Engine::Log::Contains("its day has not come"));
    EXPECT_TRUE(claim(4, At(1, 0)).m_suc);  // the next local day
    const auto first = claim(1, dayOne);
    EXPECT_TRUE(first.m_suc);
    EXPECT_EQ(first.m_activity, 20);  // 10 and 10
    EXPECT_FALSE(claim(1, dayOne).m_suc);
    EXPECT_EQ(Balance(player, 2), 40);  // 10 + 20 + 10
    EXPECT_FALSE(chest(1));             // 40 needed
    EXPECT_TRUE(chest(0));              // 50 jade
    EXPECT_FALSE(chest(0));
    EXPECT_EQ(Balance(player, 2), 90);
    EXPECT_EQ(player.sevenDaysTasks.chest, 1);
    EXPECT_FALSE(chest(5));  // five chests
}

TEST_F(LoopbackTasks, LoginGiftsFollowTheLoginDaysInOrder) {
    // 7Days: day 1 100 coins, day 2 200 jade, day 3 300 ore, day 7 (Type 0) 700 jade.
    player.loginDay = 0;  // a new player's (the sample world's player has claimed all seven)
    player.sevenDayReward = 0;
    Loopback::CountLoginDay(player, At(0, 10));
    Loopback::CountLoginDay(player, At(0, 23));  // the same day counts once
    EXPECT_EQ(player.loginDay, 1);
    auto gift = [&](int day) {
        M::U2GS_7DayReward r;
        r.m_loginDay = static_cast<std::int8_t>(day);
        return Last<M::GS2U_7Day>(Ask(r, At(0, 12))).m_reward;
    };
    EXPECT_EQ(gift(2), 0);  // not the next day
    EXPECT_EQ(gift(1), 1);
    EXPECT_EQ(Balance(player, 1), 1100);
    EXPECT_EQ(gift(1), 1);  // claimed
    EXPECT_EQ(gift(2), 1);  // login day 1 only
    EXPECT_TRUE(Engine::Log::Contains("its login day has not come"));
    Loopback::CountLoginDay(player, At(1, 0));
    EXPECT_EQ(player.loginDay, 2);
    EXPECT_EQ(gift(2), 3);
    EXPECT_EQ(Balance(player, 2), 210);
    // Days may be caught up to min(login day, 7); the seventh pays jade.
    player.loginDay = 12;
    for (int day = 3; day <= 7; ++day) EXPECT_EQ(gift(day), static_cast<std::int8_t>((1 << day) - 1)) << day;
    EXPECT_EQ(Balance(player, 2), 210 + 500 + 700);
    EXPECT_EQ(gift(8), 127);
    player.sevenDayReward = 5;  // a gap
    EXPECT_EQ(gift(3), 5);
    EXPECT_TRUE(Engine::Log::Contains("have a gap"));
}

}  // namespace
