// The persisted keys (exact texts, stored types, defaults), the id lists, the
// time texts, the counters across a day change, the account name, and the
// facades over a fake game state and a fake player record.
#include <functional>
#include <optional>
#include <regex>
#include <thread>
#include <variant>

#include "config/data_rows.h"
#include "kit/utilities.h"
#include "state_fixture.h"

using OrvelGame::CounterType;
using OrvelGame::TodayType;
using OrvelKit::Utilities;

namespace StateTest {
namespace {

using Stored = std::variant<int, float, std::string>;

// One row of the key test. The alternative held by stored also states the expected type, since it
// decides which typed getter the test reads the key with.
struct KeyCase {
    std::string key;
    std::function<void(Framework::SettingComponent&)> write;
    Stored stored;  // bools are kept as the ints 1 and 0
};

using SE = OrvelGame::SettingExtension;
using S = Framework::SettingComponent;

// The fixture supplies the store, the fake game state, the player record, the data nodes and a
// clock. In the keys below, Ann is the record's player id and the first number is the map. The
// clock starts at 2026-03-14 12:00 UTC, with local time two hours ahead.
class SettingExtensionTest : public StateFixture {};

TEST_F(SettingExtensionTest, EachSetterWritesOneKeyOfItsExactTextAndType) {
    // Hour, minute and second have one digit each, so the stored text shows that they are padded
    // to "09:05:07".
    const Engine::DateTime rrAcce{2026, 3, 14, 9, 5, 7};
    const Engine::DateTime passGuide{2026, 1, 2, 3, 4, 5};
    // The key texts are the saved format: changing one would orphan values that are already
    // stored. Not every key carries the player id. UnlockedDecorate_1_10, for instance, holds only
    // map and room, so players using the same store share it, while keys ending in Ann are
    // separate for each player.
    const std::vector<KeyCase> cases = {
        {"PlayerLvOpen", [](S& s) { SE::SetIsPlayLvPackOpen(s, true); }, 1},
        {"ProtocolConfirmed", [](S& s) { SE::SetIsProtocolConfirmed(s, true); }, 1},
        {"ReadPrivacy", [](S& s) { SE::SetReadPrivacy(s, true); }, 1},
        {"FirstCollectedEquipIds_Ann", [](S& s) { SE::AddFirstCollectedEquipId(s, 5); }, "5"},
        {"GameVersion", [](S& s) { SE::SetGameVersion(s, 12); }, 12},
        {"AdEffectEndTime_1_4_Ann", [](S& s) { SE::SetAdEffectEndTime(s, 4, "2026/03/14 13:00:00"); },
         "2026/03/14 13:00:00"},
        {"CurrentRewardTaskTipShown_1_42_Ann", [](S& s) { SE::SetCurrentRewardTaskTipShown(s, 42, true); }, 1},
        {"RrAcce_1_2_Ann", [&](S& s) { SE::SetRecruitAccelerateStartTime(s, 2, rrAcce); }, "2026-03-14 09:05:07"},
        {"UnlockedDecorate_1_10", [](S& s) { SE::SetExerciseRoomUnlockedDecorateIdList(s, 10, {3, 4}); }, "3,4"},
        {"UnlockedLeisureItems_1", [](S& s) { SE::SetLeisureRoomUnlockedDecorateIdList(s, {1}); }, "1"},
        {"UnlockedShowItems_1", [](S& s) { SE::SetShowRoomUnlockedDecorateIdList(s, {2, 9}); }, "2,9"},
        {"UnlockedBoothItems_1", [](S& s) { SE::SetBoothRoomUnlockedDecorateIdList(s, {}); }, ""},
        {"PendUnlockBuild_1", [](S& s) { SE::SetPendingUnlockedBuildIdArray(s, std::vector<int>{7, 8}); }, "7,8"},
        {"CurrentBattleChapter_1_Ann", [](S& s) { SE::SetCurrentBattleChapter(s, 3); }, 3},
        {"RoleNewUnlock_1_6_Ann", [](S& s) { SE::SetRoleIsNewUnlock(s, 6, false); }, 0},
        {"RewardEventShowEndTime_1_2_Ann", [](S& s) { SE::SetRewardEventShowEndTime(s, 2, "2026/03/15 00:00:00"); },
         "2026/03/15 00:00:00"},
        {"RewardEventActiveEndTime_1_2_Ann",
         [](S& s) { SE::SetRewardEventActiveEndTime(s, 2, "2026/03/15 01:30:00"); }, "2026/03/15 01:30:00"},
        {"CurrentRewardEventId_1_Ann", [](S& s) { SE::SetCurrentRewardEventId(s, 4); }, 4},
        {"RewardEventConditionInterval_1_2_Ann", [](S& s) { SE::SetRewardEventConditionInterval(s, 2, 3, 9); },
         "3,9"},
        {"RewardEventChooseWatchAD_1_2_Ann", [](S& s) { SE::SetRewardEventChooseWatchAD(s, 2, true); }, 1},
        {"RewardEventEstimateReward_1_2_Ann", [](S& s) { SE::SetRewardEventEstimateReward(s, 2, 12.5); }, "12.5"},
        {"RewardEventTimesUp_1_2_Ann", [](S& s) { SE::SetRewardEventTimesUp(s, 2, true); }, 1},
        {"QVFirstRun", [](S& s) { SE::SetFirstRun(s, false); }, 0},
        {"IsLoggedOut", [](S& s) { SE::SetLoggedOut(s, true); }, 1},
        {"IsSwitchedAccount", [](S& s) { SE::SetSwitchedAccount(s, true); }, 1},
        {"IsGuideMonster_1_Ann", [](S& s) { SE::SetGuideMonster(s, false); }, 0},
        {"PassTaskGuideTime_1_Ann", [&](S& s) { SE::SetPassTaskGuideTime(s, passGuide); }, "2026-01-02 03:04:05"},
        // The UTC date, not the local one (which is the same day here).
        {"TodayFreeCoinClaimTimes_1_2026-03-14_Ann", [](S& s) { SE::SetTodayFreeCoinClaimTimes(s, 2); }, 2},
        {"LastDrawDate_1_2026-03-14_Ann", [&](S& s) { SE::SetLastDrawDate(s, wall.UtcNow()); },
         "2026-03-14 12:00:00"},
        {"DrawFailRate_1_Ann", [](S& s) { SE::SetDrawFailR(s, 0.25f); }, 0.25f},
        // The local now: two hours ahead of UTC.
        {"Today_3_Ann", [](S& s) { SE::SetToday(s, TodayType::Lotus); }, "2026-03-14 14:00:00"},
        {"Count_1_7_Ann", [](S& s) { SE::AddCount(s, CounterType::PassBattle, 2); }, 2},
        {"Count_2_7_Ann", [](S& s) { SE::AddCount(s, CounterType::PassBattle, 2, 2); }, 2},
        {"TodayCount_1_9_Ann", [](S& s) { SE::ClearTodayCount(s, CounterType::Lotus); }, 0},
        {"kAccount", [](S& s) { SE::SetAccount(s, "me"); }, "me"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        // An empty store for every case lets the count of 1 prove that the setter wrote this key
        // and nothing else.
        setting.RemoveAllSettings();
        c.write(setting);
        EXPECT_EQ(setting.Count(), 1u);
        ASSERT_TRUE(setting.HasSetting(c.key));
        if (const int* i = std::get_if<int>(&c.stored)) {
            EXPECT_EQ(setting.GetInt(c.key, -99), *i);
        } else if (const float* f = std::get_if<float>(&c.stored)) {
            EXPECT_EQ(setting.GetFloat(c.key, -99.0f), *f);
        } else {
            EXPECT_EQ(setting.GetString(c.key, "<none>"), std::get<std::string>(c.stored));
        }
    }
}

TEST_F(SettingExtensionTest, AbsentKeysReadAsTheirDefaultsAndReadingStoresNothing) {
    EXPECT_FALSE(SE::IsPlayLvPackOpen(setting));
    // For these two flags the caller supplies the default, so both answers are tried to show that
    // it is passed through.
    EXPECT_TRUE(SE::IsProtocolConfirmed(setting, true));
    EXPECT_FALSE(SE::IsProtocolConfirmed(setting, false));
    EXPECT_TRUE(SE::HasReadPrivacy(setting, true));
    EXPECT_FALSE(SE::HasReadPrivacy(setting, false));
    // An absent list has two forms. This one and the pending builds give nullopt, while the
    // unlocked lists give an empty vector, so callers have to test them differently.
    EXPECT_EQ(SE::GetFirstCollectedEquipIds(setting), std::nullopt);
    EXPECT_EQ(SE::GetGameVersion(setting), -1);
    EXPECT_EQ(SE::GetAdEffectEndTime(setting, 4), "");
    EXPECT_FALSE(SE::IsCurrentRewardTaskTipShown(setting, 42));
    EXPECT_EQ(SE::GetRecruitAccelerateStartTime(setting, 2), Utilities::Date::MinValue());
    EXPECT_TRUE(SE::GetExerciseRoomUnlockedDecorateIdList(setting, 10).empty());
    EXPECT_TRUE(SE::GetLeisureRoomUnlockedDecorateIdList(setting).empty());
    EXPECT_TRUE(SE::GetShowRoomUnlockedDecorateIdList(setting).empty());
    EXPECT_TRUE(SE::GetBoothRoomUnlockedDecorateIdList(setting).empty());
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(setting), std::nullopt);
    // A role counts as newly unlocked until false is stored for it. First run and the monster
    // guide also default to true.
    EXPECT_TRUE(SE::GetRoleIsNewUnlock(setting, 6));
    EXPECT_EQ(SE::GetRewardEventShowEndTime(setting, 2), "");
    EXPECT_EQ(SE::GetRewardEventActiveEndTime(setting, 2), "");
    EXPECT_EQ(SE::GetCurrentRewardEventId(setting), 1);
    // The absent interval still has two entries, so a caller can index both without checking the
    // size.
    EXPECT_EQ(SE::GetRewardEventConditionInterval(setting, 2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(SE::IsRewardEventChooseWatchAD(setting, 2));
    EXPECT_EQ(SE::GetRewardEventEstimateReward(setting, 2), 0.0);
    EXPECT_FALSE(SE::IsRewardEventTimesUp(setting, 2));
    EXPECT_TRUE(SE::IsFirstRun(setting));
    EXPECT_FALSE(SE::IsLoggedOut(setting));
    EXPECT_FALSE(SE::IsSwitchedAccount(setting));
    EXPECT_TRUE(SE::IsGuideMonster(setting));
    EXPECT_EQ(SE::GetPassTaskGuideTime(setting), Utilities::Date::MinValue());
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting), 0);
    EXPECT_EQ(SE::GetDrawFailR(setting), 0.0f);
    EXPECT_EQ(SE::GetToday(setting, TodayType::Lotus), Utilities::Date::MinValue());
    EXPECT_EQ(SE::GetCount(setting, CounterType::PassBattle), 0);
    // Three getters are left out of this test because they do store on reading: GetAccount saves
    // the name it makes, GetCurrentBattleChapter saves the first chapter, and GetTodayCount resets
    // the counter and its day stamp.
    EXPECT_EQ(setting.Count(), 0u);
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, ""));
}

TEST_F(SettingExtensionTest, ValuesReadBackAsWritten) {
    SE::SetRecruitAccelerateStartTime(setting, 1, Engine::DateTime{2025, 12, 31, 23, 59, 58});
    const Engine::DateTime back = SE::GetRecruitAccelerateStartTime(setting, 1);
    EXPECT_EQ(Engine::FormatDateTime(back), "2025-12-31 23:59:58");
    // The stored text has no weekday, so it must be worked out from the date when the text is
    // parsed. Sunday is 0.
    EXPECT_EQ(back.dayOfWeek, 3);  // a Wednesday
    SE::SetExerciseRoomUnlockedDecorateIdList(setting, 10, {3, -4, 12});
    EXPECT_EQ(SE::GetExerciseRoomUnlockedDecorateIdList(setting, 10), (std::vector<int>{3, -4, 12}));
    // The room id is part of the key, so the list saved for room 10 is not visible for room 11.
    EXPECT_TRUE(SE::GetExerciseRoomUnlockedDecorateIdList(setting, 11).empty());
    SE::SetRewardEventConditionInterval(setting, 2, 3, 9);
    EXPECT_EQ(SE::GetRewardEventConditionInterval(setting, 2), (std::vector<int>{3, 9}));
    SE::SetRoleIsNewUnlock(setting, 6, false);
    EXPECT_FALSE(SE::GetRoleIsNewUnlock(setting, 6));
    EXPECT_TRUE(SE::GetRoleIsNewUnlock(setting, 7));
    SE::SetDrawFailR(setting, 0.375f);
    // 0.375 is 3/8 and exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(SE::GetDrawFailR(setting), 0.375f);
}

TEST_F(SettingExtensionTest, FlagsReadBackUnderShortAndVeryLongPlayerIds) {
    // A long id makes a key past the reads' own buffer: it is built whole, not cut.
    const std::string longId(200, 'x');
    // The two long ids differ only in their last character. If a key were cut at a buffer's size,
    // both would share one key, and the third pass would read the false written by the second
    // instead of the default true.
    for (const std::string& id : {std::string("Ann"), longId, longId + "y"}) {
        record.playerId = id;
        EXPECT_TRUE(SE::IsGuideMonster(setting)) << id.size();
        EXPECT_TRUE(SE::GetRoleIsNewUnlock(setting, 6)) << id.size();
        SE::SetGuideMonster(setting, false);
        SE::SetRoleIsNewUnlock(setting, 6, false);
        EXPECT_FALSE(SE::IsGuideMonster(setting)) << id.size();
        EXPECT_FALSE(SE::GetRoleIsNewUnlock(setting, 6)) << id.size();
    }
    EXPECT_TRUE(setting.HasSetting("IsGuideMonster_1_" + longId));
    EXPECT_TRUE(setting.HasSetting("RoleNewUnlock_1_6_" + longId + "y"));
}

TEST_F(SettingExtensionTest, EstimatedRewardIsKeptToTwoDecimals) {
    // The text is rounded, not cut, and has no trailing zeros: -1.256 becomes "-1.26", 2.0 becomes
    // "2" and 0.004 becomes "0".
    const std::vector<std::pair<double, std::string>> cases = {
        {12.5, "12.5"}, {2.0, "2"}, {3.14159, "3.14"}, {0.004, "0"}, {-1.256, "-1.26"}, {0.0, "0"}};
    for (const auto& [value, text] : cases) {
        SE::SetRewardEventEstimateReward(setting, 2, value);
        EXPECT_EQ(setting.GetString("RewardEventEstimateReward_1_2_Ann"), text) << value;
        // The value read back is the rounded one, so 3.14159 returns as 3.14 and the lost digits
        // cannot be recovered.
        EXPECT_DOUBLE_EQ(SE::GetRewardEventEstimateReward(setting, 2), std::stod(text)) << value;
    }
}

TEST_F(SettingExtensionTest, FirstCollectedEquipmentList) {
    EXPECT_TRUE(SE::AddFirstCollectedEquipId(setting, 5));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann"), "5");
    EXPECT_TRUE(SE::AddFirstCollectedEquipId(setting, 7));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann"), "5,7");
    // The result tells whether the list changed. A duplicate and the id 0 are both refused, and
    // the stored text keeps its order.
    EXPECT_FALSE(SE::AddFirstCollectedEquipId(setting, 5));
    EXPECT_FALSE(SE::AddFirstCollectedEquipId(setting, 0));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann"), "5,7");
    EXPECT_EQ(SE::GetFirstCollectedEquipIds(setting), (std::vector<int>{5, 7}));

    EXPECT_FALSE(SE::RemoveFirstCollectedEquipId(setting, 9));  // not listed: nothing stored
    EXPECT_FALSE(SE::RemoveFirstCollectedEquipId(setting, 0));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann"), "5,7");
    EXPECT_TRUE(SE::RemoveFirstCollectedEquipId(setting, 5));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann"), "7");
    EXPECT_TRUE(SE::RemoveFirstCollectedEquipId(setting, 7));
    EXPECT_TRUE(setting.HasSetting("FirstCollectedEquipIds_Ann"));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann", "<none>"), "");
    EXPECT_EQ(SE::GetFirstCollectedEquipIds(setting), std::nullopt);
    EXPECT_FALSE(SE::RemoveFirstCollectedEquipId(setting, 7));

    // Another player's list is its own.
    record.playerId = "Bo";
    EXPECT_EQ(SE::GetFirstCollectedEquipIds(setting), std::nullopt);
    EXPECT_TRUE(SE::AddFirstCollectedEquipId(setting, 7));
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Bo"), "7");
}

TEST_F(SettingExtensionTest, PendingUnlockArrayIsRemovedWhenAbsent) {
    SE::SetPendingUnlockedBuildIdArray(setting, std::vector<int>{7, 8});
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(setting), (std::vector<int>{7, 8}));
    // nullopt deletes the key itself, unlike the equipment list, where removing the last id leaves
    // an empty text behind.
    SE::SetPendingUnlockedBuildIdArray(setting, std::nullopt);
    EXPECT_FALSE(setting.HasSetting("PendUnlockBuild_1"));
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(setting), std::nullopt);
    SE::SetPendingUnlockedBuildIdArray(setting, std::nullopt);  // already absent: still fine
    EXPECT_FALSE(setting.HasSetting("PendUnlockBuild_1"));
    SE::SetPendingUnlockedBuildIdArray(setting, std::vector<int>{});  // an empty array reads as none
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(setting), std::nullopt);
}

TEST_F(SettingExtensionTest, MalformedStoredTextsAreLoggedAndReadAsTheDefault) {
    // Each text breaks a different rule: a letter among the ids, an empty piece, the wrong
    // separator, no date at all, a day that does not exist, an hour past 23 and a letter after a
    // number.
    setting.SetString("FirstCollectedEquipIds_Ann", "5,x");
    setting.SetString("UnlockedDecorate_1_10", "3,,4");
    setting.SetString("PendUnlockBuild_1", "7;8");
    setting.SetString("RrAcce_1_2_Ann", "yesterday");
    // This text has the right shape, so only a check against the calendar can refuse it: February
    // 2026 has 28 days.
    setting.SetString("PassTaskGuideTime_1_Ann", "2026-02-30 10:00:00");
    setting.SetString("Today_3_Ann", "2026-03-14 25:00:00");
    setting.SetString("RewardEventEstimateReward_1_2_Ann", "1.5k");

    EXPECT_EQ(SE::GetFirstCollectedEquipIds(setting), std::nullopt);
    // One bad piece discards the whole list; the valid 3 and 4 are not returned.
    EXPECT_TRUE(SE::GetExerciseRoomUnlockedDecorateIdList(setting, 10).empty());
    EXPECT_EQ(SE::GetPendingUnlockedBuildIdArray(setting), std::nullopt);
    EXPECT_EQ(SE::GetRecruitAccelerateStartTime(setting, 2), Utilities::Date::MinValue());
    EXPECT_EQ(SE::GetPassTaskGuideTime(setting), Utilities::Date::MinValue());
    EXPECT_EQ(SE::GetToday(setting, TodayType::Lotus), Utilities::Date::MinValue());
    EXPECT_EQ(SE::GetRewardEventEstimateReward(setting, 2), 0.0);
    for (std::string_view key : {"FirstCollectedEquipIds_Ann", "UnlockedDecorate_1_10", "PendUnlockBuild_1",
                                 "RrAcce_1_2_Ann", "PassTaskGuideTime_1_Ann", "Today_3_Ann",
                                 "RewardEventEstimateReward_1_2_Ann"}) {
        // The message must contain the full key, since that is what leads from a log line to the
        // stored value.
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, key)) << key;
    }
    // A bad list is replaced on the next add rather than kept.
    EXPECT_TRUE(SE::AddFirstCollectedEquipId(setting, 9));
    // The result is "9" and not "5,9": ids that were still readable in the bad text are dropped
    // along with it.
    EXPECT_EQ(setting.GetString("FirstCollectedEquipIds_Ann"), "9");
    // The caller's own "yyyy/MM/dd HH:mm:ss" form also reads as a time.
    setting.SetString("RrAcce_1_2_Ann", "2026/03/14 08:30:00");
    // Slashes are accepted when reading, while FormatDateTime writes dashes, so the text that
    // comes out differs from the one that went in.
    EXPECT_EQ(Engine::FormatDateTime(SE::GetRecruitAccelerateStartTime(setting, 2)), "2026-03-14 08:30:00");
}

TEST_F(SettingExtensionTest, CountersAndTodayCountersAcrossADayChange) {
    SE::AddCount(setting, CounterType::OpenEquipmentBox, 2);
    SE::AddCount(setting, CounterType::OpenEquipmentBox, 3);
    EXPECT_EQ(SE::GetCount(setting, CounterType::OpenEquipmentBox), 5);
    // Each counter type has its own number in the key, so adding to one leaves the other at 0.
    EXPECT_EQ(SE::GetCount(setting, CounterType::PassBattle), 0);
    // Clearing makes the counter read 0 again; the 5 from the two additions is not kept anywhere.
    SE::ClearCount(setting, CounterType::OpenEquipmentBox);
    EXPECT_EQ(SE::GetCount(setting, CounterType::OpenEquipmentBox), 0);

    // Local time is UTC + 2 h: 2026-03-14 14:00 local.
    SE::AddTodayCount(setting, TodayType::Lotus, CounterType::Lotus, 2);
    // The second addition falls on the same local day, so it adds to the first: 2 + 1 = 3.
    SE::AddTodayCount(setting, TodayType::Lotus, CounterType::Lotus, 1);
    EXPECT_EQ(SE::GetTodayCount(setting, TodayType::Lotus, CounterType::Lotus), 3);
    EXPECT_EQ(setting.GetString("Today_3_Ann"), "2026-03-14 14:00:00");

    // Advance takes milliseconds. The clock moves from 12:00 to 21:00 UTC, one hour short of local
    // midnight.
    wall.Advance(9LL * 3600 * 1000);  // 23:00 local, 21:00 UTC: the same local day
    EXPECT_EQ(SE::GetTodayCount(setting, TodayType::Lotus, CounterType::Lotus), 3);
    wall.Advance(1LL * 3600 * 1000);  // 00:00 local on the 15th, still the 14th in UTC
    // The raw value has to be looked at before GetTodayCount runs, because that call does the
    // reset: nothing happens at midnight itself. Reading on the new day stores 0 and moves the day
    // stamp, as the lines after it check.
    EXPECT_EQ(setting.GetInt("TodayCount_1_9_Ann"), 3);  // yesterday's value is still stored
    EXPECT_EQ(SE::GetTodayCount(setting, TodayType::Lotus, CounterType::Lotus), 0);
    EXPECT_EQ(setting.GetInt("TodayCount_1_9_Ann", -1), 0);
    EXPECT_EQ(setting.GetString("Today_3_Ann"), "2026-03-15 00:00:00");
    // The stamp now belongs to the 15th, so this addition starts from 0 and gives 4, not 3 + 4.
    SE::AddTodayCount(setting, TodayType::Lotus, CounterType::Lotus, 4);
    EXPECT_EQ(SE::GetTodayCount(setting, TodayType::Lotus, CounterType::Lotus), 4);
    SE::ClearTodayCount(setting, CounterType::Lotus);
    EXPECT_EQ(SE::GetTodayCount(setting, TodayType::Lotus, CounterType::Lotus), 0);

    // The free-coin claims follow the UTC date: a new key at UTC midnight.
    SE::SetTodayFreeCoinClaimTimes(setting, 2);
    // Local time is already the 15th, but it is 22:00 UTC on the 14th, so the key still carries
    // the 14th. Daily counters and free-coin claims therefore roll over two hours apart here.
    EXPECT_EQ(setting.GetInt("TodayFreeCoinClaimTimes_1_2026-03-14_Ann"), 2);
    wall.Advance(2LL * 3600 * 1000);  // 00:00 UTC on the 15th
    // No reset takes place for the claims. The new date gives a key that does not exist yet, which
    // reads as 0.
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting), 0);
    SE::SetTodayFreeCoinClaimTimes(setting, 1);
    EXPECT_EQ(setting.GetInt("TodayFreeCoinClaimTimes_1_2026-03-15_Ann"), 1);
    EXPECT_EQ(setting.GetInt("TodayFreeCoinClaimTimes_1_2026-03-14_Ann"), 2);  // old keys stay
}

TEST_F(SettingExtensionTest, AnAbsentDayStampResetsTheCounter) {
    setting.SetInt("TodayCount_1_8_Ann", 6);
    // The 6 has no matching day stamp, so it cannot be shown to belong to today and is dropped.
    // The read also writes the stamp, so later reads on this day keep their count.
    EXPECT_EQ(SE::GetTodayCount(setting, TodayType::StargazerAtNight, CounterType::StargazerAtNight), 0);
    EXPECT_EQ(setting.GetString("Today_2_Ann"), "2026-03-14 14:00:00");
}

TEST_F(SettingExtensionTest, AccountNameIsRandomAndMadeOnce) {
    const std::string account = SE::GetAccount(setting);
    // Sixteen hex digits hold the full 64 bits of the draw, so small numbers must be padded with
    // zeros to match.
    EXPECT_TRUE(std::regex_match(account, std::regex("Orvel_[0-9a-f]{16}"))) << account;
    // The first read stores the name it made. Without that, every call would return a different
    // account.
    EXPECT_EQ(setting.GetString("kAccount"), account);
    EXPECT_EQ(SE::GetAccount(setting), account);

    setting.RemoveAllSettings();
    const std::string other = SE::GetAccount(setting);
    EXPECT_NE(other, account);  // a 64-bit draw: equal only by a 2^-64 chance

    SE::SetAccount(setting, "mine");
    EXPECT_EQ(SE::GetAccount(setting), "mine");
    // An empty name counts as no name, so the next read makes a new one instead of returning the
    // empty text.
    SE::SetAccount(setting, "");  // cleared on logout: a new name on the next read
    const std::string fresh = SE::GetAccount(setting);
    EXPECT_TRUE(std::regex_match(fresh, std::regex("Orvel_[0-9a-f]{16}"))) << fresh;
}

TEST_F(SettingExtensionTest, WithoutAPlayerRecordTheIdIsEmptyAndLogged) {
    // Keeps the game state installed but takes the player record away, so the two sources are
    // tested apart. Both are removed further down.
    OrvelGame::StateSources::Install(&game, nullptr);
    SE::AddCount(setting, CounterType::PassBattle, 1);
    // The counter is still written, under a key that ends in the underscore because the player id
    // is empty. Everything stored without a record lands under such keys.
    EXPECT_EQ(setting.GetInt("Count_1_7_", -1), 1);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no player record"));
    EXPECT_EQ(SE::GetDemonLevel(setting, 3), 0);
    EXPECT_FALSE(SE::IsPassConditionGuide(setting, 0));
    // Setters that write to the record have nowhere to write and must return quietly. Getters
    // answer 0, false or the smallest time point.
    SE::SetBuffLevel(setting, 3, 2);
    SE::SetPassConditionGuide(setting, 0, true);
    EXPECT_EQ(SE::GetBuffUpgradeStartTime(setting, 3), OrvelGame::IPlayerRecord::Clock::time_point::min());
    EXPECT_TRUE(game.sentSteps.empty());

    // Now the game state is gone too, so levels read as 0, islands as locked and tasks as not
    // passed. Sending a guide step only logs a warning.
    OrvelGame::StateSources::Uninstall();
    EXPECT_EQ(SE::GetExerciseRoomLevel(setting, 10, 1), 0);
    EXPECT_FALSE(SE::GetSeniorIsLandUnlocked(setting));
    EXPECT_FALSE(SE::IsPassConditionTask(setting, 1));
    SE::SetGuideStepId(setting, 4);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no game state"));
}

TEST_F(SettingExtensionTest, GuideStep) {
    EXPECT_EQ(SE::GetGuideStepId(setting), 1);  // no node
    // A node holding 0 is treated like a missing node: the guide starts at step 1 and never
    // reports 0.
    nodes.SetData<Framework::VarInt16>("player.guide", 0);
    EXPECT_EQ(SE::GetGuideStepId(setting), 1);
    nodes.SetData<Framework::VarInt16>("player.guide", 7);
    EXPECT_EQ(SE::GetGuideStepId(setting), 7);
    // A local GuideStepId key overrides the node, which holds 7. The 999 returned is a fixed
    // answer and not the stored number, as the case with a stored 0 shows.
    setting.SetInt("GuideStepId", 999);
    EXPECT_EQ(SE::GetGuideStepId(setting), 999);
    setting.SetInt("GuideStepId", 0);  // only the key's presence counts
    EXPECT_EQ(SE::GetGuideStepId(setting), 999);

    // The setter hands the step to the game state and leaves the local key alone, so the stored 0
    // from before is still there afterwards.
    SE::SetGuideStepId(setting, 12);
    EXPECT_EQ(game.sentSteps, (std::vector<int>{12}));
    EXPECT_EQ(setting.GetInt("GuideStepId"), 0);  // nothing stored locally
}

TEST_F(SettingExtensionTest, ConditionGuidesSendStep11OnceAllNineAreDone) {
    // Chapter 4 is left out although later ones are set, so the step must depend on all nine flags
    // and not on the highest chapter reached.
    for (int chapter : {0, 1, 2, 3, 5, 6, 7, 8}) SE::SetPassConditionGuide(setting, chapter, true);
    EXPECT_TRUE(game.sentSteps.empty());  // chapter 4 is missing
    EXPECT_TRUE(SE::IsPassConditionGuide(setting, 8));
    EXPECT_FALSE(SE::IsPassConditionGuide(setting, 4));
    SE::SetPassConditionGuide(setting, 4, true);
    EXPECT_EQ(game.sentSteps, (std::vector<int>{11}));
    // Taking a flag back sends nothing, so sentSteps still holds the single 11.
    SE::SetPassConditionGuide(setting, 4, false);
    EXPECT_FALSE(SE::IsPassConditionGuide(setting, 4));
    EXPECT_EQ(game.sentSteps, (std::vector<int>{11}));
    // Chapters beyond 8 do not count.
    record.guides = {0, 1, 2, 3, 4, 5, 6, 7};
    // The record now holds nine chapters, but 8 is not among them. A check that merely counted the
    // entries would send step 11 here by mistake.
    SE::SetPassConditionGuide(setting, 9, true);
    EXPECT_EQ(game.sentSteps, (std::vector<int>{11}));
}

TEST_F(SettingExtensionTest, LevelAndUnlockFacades) {
    // The read is a callable so that the whole table can be built first and run in one loop.
    // Results are widened to 64 bits because the last output time sits in the same column as the
    // levels.
    struct Case {
        const char* name;
        std::function<std::int64_t()> read;
        std::int64_t expected;  // see FakeGameState for the codes
    };
    // The fake builds its answers from the arguments, so a wrong room, line or kind changes the
    // number. Room 10 gives 1001, 1002, 1003 and 1006 for kinds 1 to 4, and kinds outside the
    // known range give 0. The show room ignores its kind: 1, 3 and 9 all read 4001.
    const std::vector<Case> cases = {
        {"counter line 0", [&] { return SE::GetCounterLevel(setting, 0); }, 108},
        {"counter line 2", [&] { return SE::GetCounterLevel(setting, 2); }, 308},
        {"fitting line 1", [&] { return SE::GetFittingRoomLevel(setting, 1); }, 209},
        {"exercise level", [&] { return SE::GetExerciseRoomLevel(setting, 10, 1); }, 1001},
        {"exercise seats", [&] { return SE::GetExerciseRoomLevel(setting, 10, 2); }, 1002},
        {"exercise time", [&] { return SE::GetExerciseRoomLevel(setting, 10, 3); }, 1003},
        {"exercise coach", [&] { return SE::GetExerciseRoomLevel(setting, 10, 4); }, 1006},
        {"exercise kind 5", [&] { return SE::GetExerciseRoomLevel(setting, 10, 5); }, 0},
        {"exercise kind 0", [&] { return SE::GetExerciseRoomLevel(setting, 10, 0); }, 0},
        {"last output", [&] { return SE::GetExerciseLastOutputTime(setting, 10); }, 1'700'000'010},
        {"leisure level", [&] { return SE::GetLeisureRoomLevel(setting, 20, 1); }, 2001},
        {"leisure seats", [&] { return SE::GetLeisureRoomLevel(setting, 20, 2); }, 2004},
        {"leisure time", [&] { return SE::GetLeisureRoomLevel(setting, 20, 3); }, 2005},
        {"leisure kind 4", [&] { return SE::GetLeisureRoomLevel(setting, 20, 4); }, 0},
        {"leisure item", [&] { return SE::GetLeisureItemLevel(setting, 20, 6); }, 607},
        {"exam level", [&] { return SE::GetTestRoomLevel(setting, 30, 1); }, 3001},
        {"exam seats", [&] { return SE::GetTestRoomLevel(setting, 30, 2); }, 3002},
        {"exam time", [&] { return SE::GetTestRoomLevel(setting, 30, 3); }, 3003},
        {"exam kind 4", [&] { return SE::GetTestRoomLevel(setting, 30, 4); }, 0},
        {"show kind 1", [&] { return SE::GetShowRoomLevel(setting, 40, 1); }, 4001},
        {"show kind 3", [&] { return SE::GetShowRoomLevel(setting, 40, 3); }, 4001},
        {"show kind 9", [&] { return SE::GetShowRoomLevel(setting, 40, 9); }, 4001},
        {"coach", [&] { return SE::GetCoachLevel(setting, 11); }, 1106},
        {"booth item", [&] { return SE::GetIdleItemLevel(setting, 4); }, 410},
        {"recruit place", [&] { return SE::GetRecruitLevel(setting); }, 301},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;

    game.unlockedIslands = {1, 12};
    EXPECT_TRUE(SE::GetSeniorIsLandUnlocked(setting));
    EXPECT_TRUE(SE::GetLeisureIsLandUnlocked(setting, 1));
    EXPECT_FALSE(SE::GetLeisureIsLandUnlocked(setting, 2));
    EXPECT_FALSE(SE::GetShowIsLandUnlocked(setting));
    // The order shows which island each call asked for: 1 for senior, 12 and 22 for leisure 1 and
    // 2, that is the number times 10 plus 2, and 3 for show.
    EXPECT_EQ(game.askedIslands, (std::vector<int>{1, 12, 22, 3}));

    game.currentMainTask = 5;
    // Tasks before the current one count as passed. Task 4 lies behind task 5, while the current
    // task itself is still open.
    EXPECT_TRUE(SE::IsPassConditionTask(setting, 4));
    EXPECT_FALSE(SE::IsPassConditionTask(setting, 5));

    // The server owns these: the setters leave the answers and the store alone.
    SE::SetExerciseRoomLevel(setting, 10, 1, 50);
    SE::SetSeniorIsLandUnlocked(setting, false);
    SE::SetBuildingUnlocked(setting, 10, true);
    // The level is still the fake's 1001 and not the 50 handed to the setter.
    EXPECT_EQ(SE::GetExerciseRoomLevel(setting, 10, 1), 1001);
    EXPECT_TRUE(SE::GetSeniorIsLandUnlocked(setting));
    EXPECT_EQ(setting.Count(), 0u);
}

TEST_F(SettingExtensionTest, FacadesOverDataNodes) {
    EXPECT_FALSE(SE::IsBuildingUnlocked(setting, 10));
    // The node carries no value; its existence alone marks the building as unlocked.
    nodes.GetOrAddNode("player.building.10");
    EXPECT_TRUE(SE::IsBuildingUnlocked(setting, 10));
    // The id 1 is the beginning of "10", and -10 has the same digits with a sign, so the node name
    // must match the id's whole text.
    EXPECT_FALSE(SE::IsBuildingUnlocked(setting, 1));
    EXPECT_FALSE(SE::IsBuildingUnlocked(setting, -10));
    // The largest int gives the longest positive id text, ten digits, which has to fit whatever
    // the path is built in. Dropping its last digit gives the id that must not be found two lines
    // below.
    nodes.GetOrAddNode("player.building.2147483647");
    EXPECT_TRUE(SE::IsBuildingUnlocked(setting, 2147483647));
    EXPECT_FALSE(SE::IsBuildingUnlocked(setting, 214748364));

    EXPECT_EQ(SE::GetCurrentRewardTaskId(setting), 1);
    nodes.SetData<Framework::VarInt16>("player.mainTask", 23);
    EXPECT_EQ(SE::GetCurrentRewardTaskId(setting), 23);

    // The two cooldowns have different units, so each getter needs its own conversion before it
    // subtracts.
    OrvelGame::ParamUtility::LotusCD = 90;         // minutes
    OrvelGame::ParamUtility::DefaultDrawCD = 600;  // seconds
    // Without a node the answer is MinValue even though a cooldown is set. Nothing is subtracted
    // from it, as that would go below the smallest date.
    EXPECT_EQ(SE::GetLastLotusDate(setting), Utilities::Date::MinValue());
    EXPECT_EQ(SE::GetLastDrawDate(setting), Utilities::Date::MinValue());
    // 2026-03-14 12:00:00.999 UTC: the milliseconds are dropped.
    nodes.SetData<Framework::VarInt64>("player.nexLotusTime", 1'773'489'600'999);
    nodes.SetData<Framework::VarInt64>("activity.draw.nextTime", 1'773'489'600'999);
    // The nodes hold the next allowed time, so the last use is that time less the cooldown: 12:00
    // - 90 minutes = 10:30 here, and 12:00 - 600 seconds = 11:50 for the draw. Both are UTC and
    // not shifted to local time.
    const Engine::DateTime lotus = SE::GetLastLotusDate(setting);
    EXPECT_EQ(Engine::FormatDateTime(lotus), "2026-03-14 10:30:00");
    EXPECT_EQ(lotus.millisecond, 0);
    EXPECT_EQ(Engine::FormatDateTime(SE::GetLastDrawDate(setting)), "2026-03-14 11:50:00");
    // The cooldowns are static and would otherwise stay at 90 and 600 for the tests that follow.
    OrvelGame::ParamUtility::LotusCD = 0;
    OrvelGame::ParamUtility::DefaultDrawCD = 0;
}

TEST_F(SettingExtensionTest, PlayerRecordFacades) {
    SE::SetCurrentRewardTaskId(setting, 8);
    EXPECT_EQ(record.rewardTask, 8);
    SE::SetDemonLevel(setting, 3, 4);
    EXPECT_EQ(SE::GetDemonLevel(setting, 3), 4);
    EXPECT_EQ(SE::GetDemonLevel(setting, 2), 0);
    SE::SetCollectionItemRewardClaimed(setting, 3, 2, true);
    EXPECT_TRUE(SE::GetCollectionItemRewardClaimed(setting, 3, 2));
    EXPECT_FALSE(SE::GetCollectionItemRewardClaimed(setting, 3, 1));

    // The row's id is 3 and its 150 is the initial power, which is the fallback as long as the
    // record has no maximum for that role.
    LoadTable<OrvelKit::DRRole>(
        "\t3\t30\ta\ts\td\tA\tS\tD\tad\tsd\tdd\t150\t900\tt\t1\t2\th\t0\t0\n");
    EXPECT_EQ(SE::GetMonsterMaxPower(setting, 3), 150);  // none recorded: the row's initial power
    SE::SetMonsterMaxPower(setting, 3, 420);
    EXPECT_EQ(SE::GetMonsterMaxPower(setting, 3), 420);
    // Role 4 has neither a recorded maximum nor a table row, so the answer is 0 with a warning
    // that names the table.
    EXPECT_EQ(SE::GetMonsterMaxPower(setting, 4), 0);  // no row either
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Role"));

    using Clock = OrvelGame::IPlayerRecord::Clock;
    const Clock::time_point start = Clock::time_point(std::chrono::seconds(1'773'489'600));
    EXPECT_EQ(SE::GetBuffUpgradeStartTime(setting, 8), Clock::time_point::min());
    SE::SetBuffUpgradeStartTime(setting, 8, start);
    EXPECT_EQ(SE::GetBuffUpgradeStartTime(setting, 8), start);
    // The smallest time point means that no start is recorded, so it is refused as a value. A
    // start that has been set therefore cannot be cleared through this setter.
    SE::SetBuffUpgradeStartTime(setting, 8, Clock::time_point::min());  // ignored
    EXPECT_EQ(SE::GetBuffUpgradeStartTime(setting, 8), start);
    EXPECT_EQ(setting.Count(), 0u);  // all of it lives in the record
}

TEST_F(SettingExtensionTest, BattleChapterDefaultsToTheFirstChapterRow) {
    // The 0 must not be stored. If it were, it would count as the chosen chapter once the table is
    // loaded, and the first row would never be used.
    EXPECT_EQ(SE::GetCurrentBattleChapter(setting), 0);  // no table: logged, nothing stored
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "BattleChapter"));
    EXPECT_FALSE(setting.HasSetting("CurrentBattleChapter_1_Ann"));

    LoadTable<OrvelKit::DRBattleChapter>("\t4\t1\te\ti\n\t2\t1\te\ti\n");
    EXPECT_EQ(SE::GetCurrentBattleChapter(setting), 4);  // the first row, not the lowest id
    // The default is saved on the first successful read, so it stays at 4 until a chapter is set.
    EXPECT_EQ(setting.GetInt("CurrentBattleChapter_1_Ann"), 4);
    SE::SetCurrentBattleChapter(setting, 6);
    EXPECT_EQ(SE::GetCurrentBattleChapter(setting), 6);
}

TEST_F(SettingExtensionTest, TodayDrawTimesAndTheTextBuilder) {
    SE::SetTodayDrawTimes(setting, 3);
    EXPECT_EQ(SE::GetTodayDrawTimes(setting), 3);
    EXPECT_EQ(SE::time, 3);
    // The draw count lives in a static variable and not in the store, so it has to be put back by
    // hand.
    SE::time = 0;
    EXPECT_EQ(setting.Count(), 0u);

    // The builder is handed out by reference and emptied on every call while keeping its capacity.
    // Text from one call is therefore lost at the next on the same thread, and a caller has to
    // copy what it wants to keep.
    std::string& builder = SE::GetAvailableStringBuilder();
    builder = "left over";
    EXPECT_TRUE(SE::GetAvailableStringBuilder().empty());
    EXPECT_GE(builder.capacity(), 1024u);
    const std::string* other = nullptr;
    // The thread is joined before the pointer is read, and only the address is compared. The text
    // behind it belongs to a thread that has ended, so it must not be touched.
    std::thread([&] { other = &SE::GetAvailableStringBuilder(); }).join();
    EXPECT_NE(other, &builder);  // one builder per thread
}

}  // namespace
namespace {

// One run time a day would pile up unread: today's key replaces the player's earlier days.
TEST_F(SettingExtensionTest, TodaysLastDrawDateReplacesThePlayersEarlierDays) {
    SE::SetLastDrawDate(setting, wall.UtcNow());
    // These three keys differ from each other in just one part. The date sits between map and
    // player, so the clean-up has to match both the map before it and the player after it.
    setting.SetString("LastDrawDate_1_2026-03-12_Ann", "2026-03-12 08:00:00");
    setting.SetString("LastDrawDate_1_2026-03-12_Bob", "2026-03-12 08:00:00");  // another player's
    setting.SetString("LastDrawDate_2_2026-03-12_Ann", "2026-03-12 08:00:00");  // another map's
    wall.Advance(24LL * 3600 * 1000);
    SE::SetLastDrawDate(setting, wall.UtcNow());
    // The key of the 14th was written through the setter and the one of the 12th was planted by
    // hand. Both go, so the clean-up covers any earlier day and not just the previous one.
    EXPECT_FALSE(setting.HasSetting("LastDrawDate_1_2026-03-14_Ann"));
    EXPECT_FALSE(setting.HasSetting("LastDrawDate_1_2026-03-12_Ann"));
    EXPECT_TRUE(setting.HasSetting("LastDrawDate_1_2026-03-15_Ann"));
    EXPECT_TRUE(setting.HasSetting("LastDrawDate_1_2026-03-12_Bob"));
    EXPECT_TRUE(setting.HasSetting("LastDrawDate_2_2026-03-12_Ann"));
}

}  // namespace
}  // namespace StateTest
