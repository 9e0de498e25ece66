// SettingExtension: the game's values kept in the device's preference store
// (through the settings component), the level and unlock queries over the
// server state (through StateSources), and a little in-memory state.
//
//   SettingExtension::AddCount(*GameInstance::Setting(), CounterType::PassBattle, 1);
//
// Keys are the patterns below with their placeholders filled in order: map id
// (callers pass 1), subject id, player id (the player record's PlayerId, empty
// and logged while no record is installed). Times written here are texts
// "yyyy-MM-dd HH:mm:ss"; a few callers hand in their own texts, stored as given.
// A stored text that does not parse is logged and reads as the key's default.
// Main thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/game_enums.h"
#include "config/state/state_sources.h"
#include "platform/engine/time.h"

namespace Framework {
class SettingComponent;
}

namespace OrvelGame {

class SettingExtension {
public:
    using Setting = Framework::SettingComponent;
    using Time = Engine::DateTime;

    // ---- keys ----
    static constexpr std::string_view kPlayerLvOpen = "PlayerLvOpen";                   // bool
    static constexpr std::string_view kProtocolConfirmed = "ProtocolConfirmed";         // bool
    static constexpr std::string_view kReadPrivacy = "ReadPrivacy";                     // bool
    static constexpr std::string_view kFirstCollectedEquipIds = "FirstCollectedEquipIds_{0}";  // player; ids text
    static constexpr std::string_view GameVersion = "GameVersion";                      // int
    static constexpr std::string_view GuideStepId = "GuideStepId";                      // presence only
    static constexpr std::string_view kAdEffectEndTime = "AdEffectEndTime_{0}_{1}_{2}";  // map, ad type, player
    static constexpr std::string_view kCurrentRewardTaskTipShown = "CurrentRewardTaskTipShown_{0}_{1}_{2}";
    static constexpr std::string_view kRrAcce = "RrAcce_{0}_{1}_{2}";  // map, _CostType, player; time text
    static constexpr std::string_view kUnlockedDecorate = "UnlockedDecorate_{0}_{1}";  // map, building
    static constexpr std::string_view kUnlockedLeisureItems = "UnlockedLeisureItems_{0}";
    static constexpr std::string_view kUnlockedShowItems = "UnlockedShowItems_{0}";
    static constexpr std::string_view kUnlockedBoothItems = "UnlockedBoothItems_{0}";
    static constexpr std::string_view kPendUnlockBuild = "PendUnlockBuild_{0}";
    static constexpr std::string_view kCurrentBattleChapter = "CurrentBattleChapter_{0}_{1}";  // map, player
    static constexpr std::string_view kRoleIsNewUnlock = "RoleNewUnlock_{0}_{1}_{2}";        // map, role, player
    static constexpr std::string_view kRewardEventShowEndTime = "RewardEventShowEndTime_{0}_{1}_{2}";
    static constexpr std::string_view kRewardEventActiveEndTime = "RewardEventActiveEndTime_{0}_{1}_{2}";
    static constexpr std::string_view kCurrentRewardEventId = "CurrentRewardEventId_{0}_{1}";
    static constexpr std::string_view kRewardEventConditionInterval = "RewardEventConditionInterval_{0}_{1}_{2}";
    static constexpr std::string_view kRewardEventChooseWatchAD = "RewardEventChooseWatchAD_{0}_{1}_{2}";
    static constexpr std::string_view kRewardEventEstimateReward = "RewardEventEstimateReward_{0}_{1}_{2}";
    static constexpr std::string_view kRewardEventTimesUp = "RewardEventTimesUp_{0}_{1}_{2}";
    static constexpr std::string_view kFirstRun = "QVFirstRun";
    static constexpr std::string_view kIsLoggedout = "IsLoggedOut";
    static constexpr std::string_view kIsSwitchedAccount = "IsSwitchedAccount";
    static constexpr std::string_view kIsGuideMonster = "IsGuideMonster_{0}_{1}";      // map, player
    static constexpr std::string_view kPassTaskGuideTime = "PassTaskGuideTime_{0}_{1}";  // map, player
    static constexpr std::string_view kTodayFreeCoinClaimTimes = "TodayFreeCoinClaimTimes_{0}_{1}_{2}";  // map, UTC date, player
    static constexpr std::string_view kLastDrawDate = "LastDrawDate_{0}_{1}_{2}";  // map, UTC date, player
    static constexpr std::string_view kDrawFailRate = "DrawFailRate_{0}_{1}";      // map, player; float
    static constexpr std::string_view kToday = "Today_{0}_{1}";                     // TodayType, player
    static constexpr std::string_view kCounter = "Count_{0}_{1}_{2}";               // map, CounterType, player
    static constexpr std::string_view kTodayCounter = "TodayCount_{0}_{1}_{2}";     // map, CounterType, player
    static constexpr std::string_view kAccount = "kAccount";

    static constexpr int StringBuilderCapacity = 1024;
    static constexpr int SeniorIslandId = 1;
    static constexpr int LeisureIslandId = 2;
    static constexpr int ShowIslandId = 3;

    // The step GetGuideStepId answers once the tutorial was skipped.
    static constexpr int SkippedGuideStep = 999;

    // This thread's text builder, emptied (capacity StringBuilderCapacity).
    static std::string& GetAvailableStringBuilder();

    // ---- flags ----
    static bool IsPlayLvPackOpen(const Setting& setting);
    static void SetIsPlayLvPackOpen(Setting& setting, bool value);
    static bool IsProtocolConfirmed(const Setting& setting, bool defaultValue);
    static void SetIsProtocolConfirmed(Setting& setting, bool value);
    static bool HasReadPrivacy(const Setting& setting, bool defaultValue);
    static void SetReadPrivacy(Setting& setting, bool value);
    static bool IsFirstRun(const Setting& setting);  // true when absent
    static void SetFirstRun(Setting& setting, bool value);
    static bool IsLoggedOut(const Setting& setting);
    static void SetLoggedOut(Setting& setting, bool value);
    static bool IsSwitchedAccount(const Setting& setting);
    static void SetSwitchedAccount(Setting& setting, bool value);

    // ---- newly collected equipment (badges) ----
    // None for an absent or empty text (and, logged, for one that is not a list of integers).
    static std::optional<std::vector<int>> GetFirstCollectedEquipIds(const Setting& setting);
    // False for id 0 and for an id already listed.
    static bool AddFirstCollectedEquipId(Setting& setting, int id);
    // False for id 0, for no list and for an id not listed (then nothing is stored).
    static bool RemoveFirstCollectedEquipId(Setting& setting, int id);

    static int GetGameVersion(const Setting& setting);  // -1 when absent
    static void SetGameVersion(Setting& setting, int version);

    // ---- ads, tips, recruiting ----
    static std::string GetAdEffectEndTime(const Setting& setting, int adType, int mapId = 1);
    static void SetAdEffectEndTime(Setting& setting, int adType, std::string_view endTime, int mapId = 1);
    static bool IsCurrentRewardTaskTipShown(const Setting& setting, int taskId, int mapId = 1);
    static void SetCurrentRewardTaskTipShown(Setting& setting, int taskId, bool shown, int mapId = 1);
    static Time GetRecruitAccelerateStartTime(const Setting& setting, int costType, int mapId = 1);
    static void SetRecruitAccelerateStartTime(Setting& setting, int costType, const Time& start, int mapId = 1);

    // ---- decorations and items already shown; pending unlock shows ----
    static std::vector<int> GetExerciseRoomUnlockedDecorateIdList(const Setting& setting, int buildId, int mapId = 1);
    static void SetExerciseRoomUnlockedDecorateIdList(Setting& setting, int buildId, const std::vector<int>& ids,
                                                      int mapId = 1);
    static std::vector<int> GetLeisureRoomUnlockedDecorateIdList(const Setting& setting, int mapId = 1);
    static void SetLeisureRoomUnlockedDecorateIdList(Setting& setting, const std::vector<int>& ids, int mapId = 1);
    static std::vector<int> GetShowRoomUnlockedDecorateIdList(const Setting& setting, int mapId = 1);
    static void SetShowRoomUnlockedDecorateIdList(Setting& setting, const std::vector<int>& ids, int mapId = 1);
    static std::vector<int> GetBoothRoomUnlockedDecorateIdList(const Setting& setting, int mapId = 1);
    static void SetBoothRoomUnlockedDecorateIdList(Setting& setting, const std::vector<int>& ids, int mapId = 1);
    static std::optional<std::vector<int>> GetPendingUnlockedBuildIdArray(const Setting& setting, int mapId = 1);
    // None removes the key.
    static void SetPendingUnlockedBuildIdArray(Setting& setting, const std::optional<std::vector<int>>& ids,
                                               int mapId = 1);

    // ---- battle event, roles ----
    // A stored 0 (or none) is replaced by the first "BattleChapter" row's Id, stored under map 1.
    static int GetCurrentBattleChapter(Setting& setting, int mapId = 1);
    static void SetCurrentBattleChapter(Setting& setting, int chapter, int mapId = 1);
    static bool GetRoleIsNewUnlock(const Setting& setting, int roleId, int mapId = 1);  // true when absent
    static void SetRoleIsNewUnlock(Setting& setting, int roleId, bool isNew, int mapId = 1);

    // ---- reward events ----
    static std::string GetRewardEventShowEndTime(const Setting& setting, int eventId, int mapId = 1);
    static void SetRewardEventShowEndTime(Setting& setting, int eventId, std::string_view endTime, int mapId = 1);
    static std::string GetRewardEventActiveEndTime(const Setting& setting, int eventId, int mapId = 1);
    static void SetRewardEventActiveEndTime(Setting& setting, int eventId, std::string_view endTime, int mapId = 1);
    static int GetCurrentRewardEventId(const Setting& setting, int mapId = 1);  // 1 when absent
    static void SetCurrentRewardEventId(Setting& setting, int eventId, int mapId = 1);
    static void SetRewardEventConditionInterval(Setting& setting, int eventId, int min, int max, int mapId = 1);
    // The stored "min,max" read leniently; "0,0" when absent or empty.
    static std::vector<int> GetRewardEventConditionInterval(const Setting& setting, int eventId, int mapId = 1);
    static bool IsRewardEventChooseWatchAD(const Setting& setting, int eventId, int mapId = 1);
    static void SetRewardEventChooseWatchAD(Setting& setting, int eventId, bool chosen, int mapId = 1);
    // Stored as the number in "0.##" form.
    static void SetRewardEventEstimateReward(Setting& setting, int eventId, double reward, int mapId = 1);
    static double GetRewardEventEstimateReward(const Setting& setting, int eventId, int mapId = 1);
    static bool IsRewardEventTimesUp(const Setting& setting, int eventId, int mapId = 1);
    static void SetRewardEventTimesUp(Setting& setting, int eventId, bool timesUp, int mapId = 1);

    // ---- tutorial marks ----
    static bool IsGuideMonster(const Setting& setting, int mapId = 1);  // true when absent
    static void SetGuideMonster(Setting& setting, bool value, int mapId = 1);
    static Time GetPassTaskGuideTime(const Setting& setting, int mapId = 1);
    static void SetPassTaskGuideTime(Setting& setting, const Time& time, int mapId = 1);

    // ---- draws ----
    // A new key each UTC day.
    static int GetTodayFreeCoinClaimTimes(const Setting& setting, int mapId = 1);
    static void SetTodayFreeCoinClaimTimes(Setting& setting, int times, int mapId = 1);
    static void SetLastDrawDate(Setting& setting, const Time& time, int mapId = 1);
    static float GetDrawFailR(const Setting& setting, int mapId = 1);
    static void SetDrawFailR(Setting& setting, float rate, int mapId = 1);

    // ---- counters ----
    // The local date on which the daily counters of todayType were last reset.
    static Time GetToday(const Setting& setting, TodayType todayType);
    static void SetToday(Setting& setting, TodayType todayType);  // local now
    static void AddCount(Setting& setting, CounterType type, int count, int mapId = 1);
    static int GetCount(const Setting& setting, CounterType type, int mapId = 1);
    static void ClearCount(Setting& setting, CounterType type, int mapId = 1);
    // On the first read of a new local day the counter is set to 0 first.
    static int GetTodayCount(Setting& setting, TodayType todayType, CounterType counterType, int mapId = 1);
    static void AddTodayCount(Setting& setting, TodayType todayType, CounterType counterType, int count,
                              int mapId = 1);
    static void ClearTodayCount(Setting& setting, CounterType counterType, int mapId = 1);

    // ---- local account name ----
    // "Orvel_" and 16 hex digits from the OS random source, made once and stored.
    static std::string GetAccount(Setting& setting);
    static void SetAccount(Setting& setting, std::string_view account);

    // ---- facades over the server state ----
    // 999 once the key "GuideStepId" exists; else "player.guide", where none or 0 gives 1.
    static int GetGuideStepId(const Setting& setting);
    static void SetGuideStepId(Setting& setting, int stepId);  // sent to the server only
    static bool IsPassConditionGuide(const Setting& setting, int type);
    // After marking, step 11 is sent once chapters 0 to 8 are all done.
    static void SetPassConditionGuide(Setting& setting, int type, bool flag);
    static bool IsPassConditionTask(const Setting& setting, int taskId);

    static bool IsBuildingUnlocked(const Setting& setting, int buildId, int mapId = 1);
    static int GetCounterLevel(const Setting& setting, int queueIndex, int mapId = 1);      // line from 0
    static int GetFittingRoomLevel(const Setting& setting, int queueIndex, int mapId = 1);  // line from 0
    // upType 1 level, 2 seats, 3 time, 4 coach; any other 0.
    static int GetExerciseRoomLevel(const Setting& setting, int buildId, int upType, int mapId = 1);
    static std::int64_t GetExerciseLastOutputTime(const Setting& setting, int buildId, int mapId = 1);  // s, server clock
    // upType 1 level, 2 seats, 3 time; any other 0.
    static int GetLeisureRoomLevel(const Setting& setting, int buildId, int upType, int mapId = 1);
    static int GetLeisureItemLevel(const Setting& setting, int buildId, int itemId, int mapId = 1);
    static int GetTestRoomLevel(const Setting& setting, int buildId, int upType, int mapId = 1);
    static int GetShowRoomLevel(const Setting& setting, int buildId, int upType, int mapId = 1);  // the level, any kind
    static int GetCoachLevel(const Setting& setting, int buildId, int mapId = 1);
    static int GetIdleItemLevel(const Setting& setting, int itemId, int mapId = 1);
    static int GetRecruitLevel(const Setting& setting, int mapId = 1);  // building 3
    static bool GetSeniorIsLandUnlocked(const Setting& setting, int mapId = 1);              // island 1
    static bool GetLeisureIsLandUnlocked(const Setting& setting, int num, int mapId = 1);    // island num*10+2
    static bool GetShowIsLandUnlocked(const Setting& setting, int mapId = 1);                // island 3

    // The server owns these: the setters do nothing, though callers still call them.
    static void SetBuildingUnlocked(Setting&, int, bool, int = 1) {}
    static void SetCounterLevel(Setting&, int, int, int = 1) {}
    static void SetFittingRoomLevel(Setting&, int, int, int = 1) {}
    static void SetExerciseRoomLevel(Setting&, int, int, int, int = 1) {}
    static void SetLeisureRoomLevel(Setting&, int, int, int, int = 1) {}
    static void SetLeisureItemLevel(Setting&, int, int, int, int = 1) {}
    static void SetTestRoomLevel(Setting&, int, int, int, int = 1) {}
    static void SetShowRoomLevel(Setting&, int, int, int, int = 1) {}
    static void SetCoachLevel(Setting&, int, int, int = 1) {}
    static void SetIdleItemLevel(Setting&, int, int, int = 1) {}
    static void SetRecruitLevel(Setting&, int, int = 1) {}
    static void SetSeniorIsLandUnlocked(Setting&, bool, int = 1) {}
    static void SetLeisureIsLandUnlocked(Setting&, int, bool, int = 1) {}
    static void SetShowIsLandUnlocked(Setting&, bool, int = 1) {}

    // "player.mainTask", 1 when absent.
    static int GetCurrentRewardTaskId(const Setting& setting);
    static void SetCurrentRewardTaskId(Setting& setting, int taskId);  // into the player record

    // ---- the player record ----
    static int GetDemonLevel(const Setting& setting, int roleId);
    static void SetDemonLevel(Setting& setting, int roleId, int level);
    static bool GetCollectionItemRewardClaimed(const Setting& setting, int roleId, int phase);
    static void SetCollectionItemRewardClaimed(Setting& setting, int roleId, int phase, bool claimed);
    // The recorded highest power; when that is 0, the "Role" row's InitialPower.
    static int GetMonsterMaxPower(const Setting& setting, int roleId);
    static void SetMonsterMaxPower(Setting& setting, int roleId, int value);
    static int GetBuffLevel(const Setting& setting, int type);
    // Kinds 3, 4, 5, 7, 8 and 9 then recompute their global multiplier.
    static void SetBuffLevel(Setting& setting, int type, int level);
    static IPlayerRecord::Clock::time_point GetBuffUpgradeStartTime(const Setting& setting, int type);
    // The minimum time is ignored.
    static void SetBuffUpgradeStartTime(Setting& setting, int type, IPlayerRecord::Clock::time_point start);

    // ---- dates from the server state (UTC) ----
    // "player.nexLotusTime" (ms) less ParamUtility::LotusCD minutes; the minimum time when absent.
    static Time GetLastLotusDate(const Setting& setting);
    // "activity.draw.nextTime" (ms) less ParamUtility::DefaultDrawCD seconds; the minimum time when absent.
    static Time GetLastDrawDate(const Setting& setting);

    // ---- in memory ----
    static int GetTodayDrawTimes(const Setting&) { return time; }
    static void SetTodayDrawTimes(Setting&, int times) { time = times; }
    // Today's draw count as the server last reported it (process lifetime).
    static inline int time = 0;
};

}  // namespace OrvelGame
