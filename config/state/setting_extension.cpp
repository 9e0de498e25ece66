/*
 * Gives the game one static interface to player state that is kept in four places: local settings,
 * the player record, the game-state queries and the data nodes. Settings-backed methods build a
 * text key from a pattern plus map, item and often player id, then read or write through the
 * helpers below, so a getter and its setter must format the same key. The others keep the Setting
 * parameter but forward to their source, and fall back to a fixed default such as 0, false or the
 * minimum time when it is missing. Some getters also write: the day counters, the battle chapter
 * and the account store a value on the way.
 */
#include "config/state/setting_extension.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <random>

#include <fmt/format.h>

#include "config/data_rows.h"
#include "config/exchange_extension.h"
#include "config/param_utility.h"
#include "config/row_io.h"
#include "config/data_table_extension.h"
#include "config/state/dr_buff2.h"
#include "config/uconvert.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame {

namespace {

using Time = SettingExtension::Time;
using OrvelKit::Utilities;

// The pattern is only known at run time, so fmt can't check it while compiling: a pattern that
// asks for more arguments than are passed throws. Arguments fill the pattern by position, which is
// why the order at each call matters.
template <typename... Args>
std::string Key(std::string_view pattern, const Args&... args) {
    return fmt::format(fmt::runtime(pattern), args...);
}

// Key's text in a buffer of its own, for the reads made while visitors come
// and go; a key longer than the buffer is built as a string.
class KeyText {
public:
    template <typename... Args>
    explicit KeyText(std::string_view pattern, const Args&... args) {
        // format_to_n stops at the buffer's end but reports the size the full text would have. A
        // size of 128 therefore still fits, while 129 means the buffer holds a cut-off key and the
        // text has to be built again as a string.
        const auto written = fmt::format_to_n(buffer_, sizeof buffer_, fmt::runtime(pattern), args...);
        if (written.size <= sizeof buffer_) {
            view_ = std::string_view(buffer_, written.size);
        } else {
            long_ = Key(pattern, args...);
            view_ = long_;
        }
    }
    // view_ points into this object's own buffer or string, so a copy would keep looking at the
    // original's memory. For the same reason a KeyText made inside a call's argument list is good
    // only until that full expression ends.
    KeyText(const KeyText&) = delete;
    KeyText& operator=(const KeyText&) = delete;
    operator std::string_view() const { return view_; }

private:
    // Not zero-terminated: the length lives in view_ alone.
    char buffer_[128];
    std::string long_;
    std::string_view view_;
};

// Looked up afresh on each call and not kept here. The text in what only goes into the warning, so
// that the log tells which request found no record; callers must still test for null and choose
// their own default.
IPlayerRecord* Record(std::string_view what) {
    IPlayerRecord* record = StateSources::PlayerRecord();
    if (record == nullptr) Engine::Log::Warning("SettingExtension: no player record for {0}.", what);
    return record;
}

// The counterpart of Record for values that the running game state answers: the same warning and
// the same null for the caller to handle.
IGameStateQueries* GameState(std::string_view what) {
    IGameStateQueries* game = StateSources::Game();
    if (game == nullptr) Engine::Log::Warning("SettingExtension: no game state for {0}.", what);
    return game;
}

// The player id of the keys; empty (logged) without a player record.
std::string PlayerId() {
    IPlayerRecord* record = Record("the player id");
    return record ? record->PlayerId() : std::string();
}

// Zero padding keeps the text at ten characters for four-digit years (month 3 gives "03").
// SetLastDrawDate relies on that fixed width when it compares key lengths.
std::string DateText(const Engine::DateTime& d) { return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day); }
std::string UtcDate() { return DateText(Engine::WallClock::Current().UtcNow()); }

// Stored time text, or the minimum time when absent, empty or unreadable (logged).
Time ReadTime(const Framework::SettingComponent& setting, const std::string& key) {
    const std::string text = setting.GetString(key);
    if (text.empty()) return Utilities::Date::MinValue();
    const std::optional<OrvelKit::DateTime> parsed = OrvelKit::ParseGeneralDateTime(text);
    if (!parsed) {
        Engine::Log::Error("Setting '{0}' holds '{1}', which is not a time; read as none.", key, text);
        return Utilities::Date::MinValue();
    }
    // Ticks count from the calendar's own start, so the epoch is subtracted first; 10,000 ticks
    // make one millisecond. A time 25,000 ticks after the epoch becomes 2 ms, the rest being
    // dropped.
    constexpr std::int64_t kUnixEpochTicks = OrvelKit::DateTime::FromCivil(1970, 1, 1).ticks;
    return Engine::DateTimeFromUnixMilliseconds((parsed->ticks - kUnixEpochTicks) / 10'000);
}

// The text written here has to stay readable for ParseGeneralDateTime, since ReadTime turns
// anything else into the minimum time.
void WriteTime(Framework::SettingComponent& setting, const std::string& key, const Time& time) {
    setting.SetString(key, Engine::FormatDateTime(time));
}

// A comma-joined id list: none for an absent or empty text and (logged) for one
// holding a piece that is not an integer.
std::optional<std::vector<int>> ReadIds(const Framework::SettingComponent& setting, const std::string& key) {
    const std::string text = setting.GetString(key);
    if (text.empty()) return std::nullopt;
    std::optional<std::vector<int>> ids = OrvelKit::DataTableExtension::ParseIntArray(text);
    if (!ids) Engine::Log::Error("Setting '{0}' holds '{1}', which is not a list of ids; read as none.", key, text);
    return ids;
}

// For callers that need no difference between a list never stored, an unreadable one and an empty
// one: all three come back as an empty vector.
std::vector<int> ReadIdList(const Framework::SettingComponent& setting, const std::string& key) {
    return ReadIds(setting, key).value_or(std::vector<int>{});
}

// {3, 7} is stored as "3,7". An empty vector is stored as an empty text, which ReadIds then
// reports as none, so an empty list does not survive a round trip as a list.
void WriteIds(Framework::SettingComponent& setting, const std::string& key, const std::vector<int>& ids) {
    setting.SetString(key, fmt::format("{}", fmt::join(ids, ",")));
}

// "0.##": half away from zero to two decimals, no trailing zeros.
std::string HundredthsText(double value) {
    // Rounding is done here because fmt's own rounding treats halves differently. The zero test
    // also catches small negatives: -0.004 rounds to -0, which would otherwise print with a minus
    // sign. NaN, infinity and values that overflow when multiplied by 100 become "0" too.
    const double hundredths = std::round(value * 100.0);
    if (!std::isfinite(hundredths) || hundredths == 0.0) return "0";
    std::string text = fmt::format("{:.2f}", hundredths / 100.0);
    // The two decimals guarantee a point, and it stops the erasing before the whole part: 100 goes
    // "100.00", "100.", "100", while 12.5 goes "12.50", "12.5". Without decimals, 100 would shrink
    // to "1".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// A millisecond time node as a UTC time, or none when the node or its value is absent.
std::optional<Time> MillisecondNode(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (nodes == nullptr) return std::nullopt;
    const auto* value = nodes->GetData<Framework::VarInt64>(path);
    if (value == nullptr) return std::nullopt;
    // Integer division drops the part below a second: 1,500,999 becomes 1,500,000.
    return Engine::DateTimeFromUnixMilliseconds(value->Value() / 1000 * 1000);
}

// Both steps saturate, so a huge cooldown or a time near the limit sticks at the end of the 64-bit
// range instead of overflowing, which is undefined for signed integers.
Time Earlier(const Time& time, std::int64_t seconds) {
    return Engine::DateTimeFromUnixMilliseconds(
        Engine::SaturatingSub(Engine::UnixMillisecondsFromDateTime(time), Engine::SaturatingMul(seconds, 1000)));
}

// Keeps an absent node apart from a stored 0. GetGuideStepId treats both as step 1, whereas
// GetCurrentRewardTaskId replaces only the absent one.
std::optional<std::int16_t> Int16Node(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* value = nodes ? nodes->GetData<Framework::VarInt16>(path) : nullptr;
    if (value == nullptr) return std::nullopt;
    return value->Value();
}

// Null when there is no table component, and also when the component returns no table for T, so
// callers need just one test.
template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// 64 bits from the OS random source as 16 hex digits.
std::string RandomHex64() {
    std::uint64_t bits = 0;
    std::size_t got = 0;
    auto* out = reinterpret_cast<unsigned char*>(&bits);
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal. The loop resumes
    // after the bytes already received, and an interruption counts as no progress, not as a
    // failure.
    while (got < sizeof bits) {
        const ssize_t n = getrandom(out + got, sizeof bits - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Engine::Log::Error("SettingExtension: the OS random source failed; using the random device.");
            std::random_device device;
            // Replaces all 64 bits, including any that had already arrived. Each draw supplies 32
            // bits; the cast before the shift keeps the upper half from being shifted out of a
            // 32-bit value.
            bits = (std::uint64_t{device()} << 32) | device();
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Padding keeps the length at 16: the value 255 gives fourteen zeros followed by "ff".
    return fmt::format("{:016x}", bits);
}

}  // namespace

// Hands out one string per thread, emptied on each call so that its storage can be reused. The
// reference stays the same, so a second call on the same thread wipes the text of the first:
// finish with it, or copy it, before calling anything that may ask for the builder again.
std::string& SettingExtension::GetAvailableStringBuilder() {
    thread_local std::string builder = [] {
        std::string s;
        s.reserve(StringBuilderCapacity);
        return s;
    }();
    builder.clear();
    return builder;
}

// ---- flags ----

bool SettingExtension::IsPlayLvPackOpen(const Setting& s) { return s.GetBool(kPlayerLvOpen, false); }
// The flags in this section use keys without a player id, so they belong to the settings as a
// whole and not to one account.
void SettingExtension::SetIsPlayLvPackOpen(Setting& s, bool v) { s.SetBool(kPlayerLvOpen, v); }
// The caller chooses what an absent answer means, here and for the privacy flag; the other flags
// in this section have a fixed default.
bool SettingExtension::IsProtocolConfirmed(const Setting& s, bool d) { return s.GetBool(kProtocolConfirmed, d); }
void SettingExtension::SetIsProtocolConfirmed(Setting& s, bool v) { s.SetBool(kProtocolConfirmed, v); }
bool SettingExtension::HasReadPrivacy(const Setting& s, bool d) { return s.GetBool(kReadPrivacy, d); }
void SettingExtension::SetReadPrivacy(Setting& s, bool v) { s.SetBool(kReadPrivacy, v); }
// Absent reads as true, so a fresh install counts as a first run until SetFirstRun stores false.
bool SettingExtension::IsFirstRun(const Setting& s) { return s.GetBool(kFirstRun, true); }
void SettingExtension::SetFirstRun(Setting& s, bool v) { s.SetBool(kFirstRun, v); }
bool SettingExtension::IsLoggedOut(const Setting& s) { return s.GetBool(kIsLoggedout, false); }
void SettingExtension::SetLoggedOut(Setting& s, bool v) { s.SetBool(kIsLoggedout, v); }
bool SettingExtension::IsSwitchedAccount(const Setting& s) { return s.GetBool(kIsSwitchedAccount, false); }
void SettingExtension::SetSwitchedAccount(Setting& s, bool v) { s.SetBool(kIsSwitchedAccount, v); }

// ---- newly collected equipment ----

std::optional<std::vector<int>> SettingExtension::GetFirstCollectedEquipIds(const Setting& s) {
    // None covers a missing, an empty and an unreadable text alike. Removing the last id stores an
    // empty text, so the list then reads as none again.
    return ReadIds(s, Key(kFirstCollectedEquipIds, PlayerId()));
}

// Appends id to this player's list and returns true only when something was stored; 0 and an id
// already listed are refused. With "3,7" stored, adding 9 writes "3,7,9"; with nothing stored it
// writes "9" without a leading comma. An unreadable list counts as none and is replaced by the new
// id alone.
bool SettingExtension::AddFirstCollectedEquipId(Setting& s, int id) {
    if (id == 0) return false;
    const std::optional<std::vector<int>> ids = GetFirstCollectedEquipIds(s);
    // Taken only after the list has been read, and held until SetString: the key and id helpers
    // used in between do not touch the shared builder.
    std::string& text = GetAvailableStringBuilder();
    if (ids) {
        if (std::ranges::find(*ids, id) != ids->end()) return false;
        fmt::format_to(std::back_inserter(text), "{}", fmt::join(*ids, ","));
    }
    if (!text.empty()) text += ',';
    fmt::format_to(std::back_inserter(text), "{}", id);
    s.SetString(Key(kFirstCollectedEquipIds, PlayerId()), text);
    return true;
}

// Rebuilds the text from the ids that stay, in their old order: removing 7 from "3,7,9" writes
// "3,9". Every copy of id goes. When id is not in the list nothing is written and the result is
// false.
bool SettingExtension::RemoveFirstCollectedEquipId(Setting& s, int id) {
    if (id == 0) return false;
    const std::optional<std::vector<int>> ids = GetFirstCollectedEquipIds(s);
    if (!ids || ids->empty()) return false;
    std::string& text = GetAvailableStringBuilder();
    bool found = false;
    for (int other : *ids) {
        if (other == id) {
            found = true;
            continue;
        }
        if (!text.empty()) text += ',';
        fmt::format_to(std::back_inserter(text), "{}", other);
    }
    if (!found) return false;
    s.SetString(Key(kFirstCollectedEquipIds, PlayerId()), text);
    return true;
}

// -1 tells that no version was ever stored.
int SettingExtension::GetGameVersion(const Setting& s) { return s.GetInt(GameVersion, -1); }
void SettingExtension::SetGameVersion(Setting& s, int v) { s.SetInt(GameVersion, v); }

// ---- ads, tips, recruiting ----

std::string SettingExtension::GetAdEffectEndTime(const Setting& s, int adType, int mapId) {
    // The key takes the map before the ad type although the parameters come the other way round.
    // Both are ints, so swapping them would compile and silently address another entry; the keyed
    // pairs below follow the same order.
    return s.GetString(Key(kAdEffectEndTime, mapId, adType, PlayerId()));
}
void SettingExtension::SetAdEffectEndTime(Setting& s, int adType, std::string_view endTime, int mapId) {
    s.SetString(Key(kAdEffectEndTime, mapId, adType, PlayerId()), endTime);
}
bool SettingExtension::IsCurrentRewardTaskTipShown(const Setting& s, int taskId, int mapId) {
    return s.GetBool(Key(kCurrentRewardTaskTipShown, mapId, taskId, PlayerId()), false);
}
void SettingExtension::SetCurrentRewardTaskTipShown(Setting& s, int taskId, bool shown, int mapId) {
    s.SetBool(Key(kCurrentRewardTaskTipShown, mapId, taskId, PlayerId()), shown);
}
// The minimum time means that no start is stored for this cost type.
Time SettingExtension::GetRecruitAccelerateStartTime(const Setting& s, int costType, int mapId) {
    return ReadTime(s, Key(kRrAcce, mapId, costType, PlayerId()));
}
void SettingExtension::SetRecruitAccelerateStartTime(Setting& s, int costType, const Time& start, int mapId) {
    WriteTime(s, Key(kRrAcce, mapId, costType, PlayerId()), start);
}

// ---- decorations, items, pending unlocks ----

std::vector<int> SettingExtension::GetExerciseRoomUnlockedDecorateIdList(const Setting& s, int buildId, int mapId) {
    // The decoration lists in this section are keyed by map, and here by building as well, but not
    // by player.
    return ReadIdList(s, Key(kUnlockedDecorate, mapId, buildId));
}
void SettingExtension::SetExerciseRoomUnlockedDecorateIdList(Setting& s, int buildId, const std::vector<int>& ids,
                                                             int mapId) {
    WriteIds(s, Key(kUnlockedDecorate, mapId, buildId), ids);
}
std::vector<int> SettingExtension::GetLeisureRoomUnlockedDecorateIdList(const Setting& s, int mapId) {
    return ReadIdList(s, Key(kUnlockedLeisureItems, mapId));
}
void SettingExtension::SetLeisureRoomUnlockedDecorateIdList(Setting& s, const std::vector<int>& ids, int mapId) {
    WriteIds(s, Key(kUnlockedLeisureItems, mapId), ids);
}
std::vector<int> SettingExtension::GetShowRoomUnlockedDecorateIdList(const Setting& s, int mapId) {
    return ReadIdList(s, Key(kUnlockedShowItems, mapId));
}
void SettingExtension::SetShowRoomUnlockedDecorateIdList(Setting& s, const std::vector<int>& ids, int mapId) {
    WriteIds(s, Key(kUnlockedShowItems, mapId), ids);
}
std::vector<int> SettingExtension::GetBoothRoomUnlockedDecorateIdList(const Setting& s, int mapId) {
    return ReadIdList(s, Key(kUnlockedBoothItems, mapId));
}
void SettingExtension::SetBoothRoomUnlockedDecorateIdList(Setting& s, const std::vector<int>& ids, int mapId) {
    WriteIds(s, Key(kUnlockedBoothItems, mapId), ids);
}
// None means nothing is pending; an empty stored text gives the same answer.
std::optional<std::vector<int>> SettingExtension::GetPendingUnlockedBuildIdArray(const Setting& s, int mapId) {
    return ReadIds(s, Key(kPendUnlockBuild, mapId));
}
void SettingExtension::SetPendingUnlockedBuildIdArray(Setting& s, const std::optional<std::vector<int>>& ids,
                                                      int mapId) {
    const std::string key = Key(kPendUnlockBuild, mapId);
    // None deletes the key, while an empty vector leaves it in place with an empty text. The
    // getter reads both as none.
    if (!ids) {
        s.RemoveSetting(key);
        return;
    }
    WriteIds(s, key, *ids);
}

// ---- battle event, roles ----

int SettingExtension::GetCurrentBattleChapter(Setting& s, int mapId) {
    const int chapter = s.GetInt(Key(kCurrentBattleChapter, mapId, PlayerId()), 0);
    // 0 stands for no chapter yet, so it can't serve as a chapter id. The fallback is the id of
    // the table's first row in row order, not the smallest id, and storing it is why this getter
    // needs writable settings.
    if (chapter != 0) return chapter;
    const auto* table = Table<OrvelKit::DRBattleChapter>();
    if (table == nullptr || table->Rows().empty()) {
        Engine::Log::Error("SettingExtension: no \"BattleChapter\" rows for the first battle chapter.");
        return 0;
    }
    SetCurrentBattleChapter(s, table->Rows().front()->Id(), 1);
    return s.GetInt(Key(kCurrentBattleChapter, mapId, PlayerId()), 0);
}
void SettingExtension::SetCurrentBattleChapter(Setting& s, int chapter, int mapId) {
    s.SetInt(Key(kCurrentBattleChapter, mapId, PlayerId()), chapter);
}
bool SettingExtension::GetRoleIsNewUnlock(const Setting& s, int roleId, int mapId) {
    // A role with no entry counts as new until the setter stores false. KeyText keeps this read
    // from allocating for the key as long as it fits the buffer.
    return s.GetBool(KeyText(kRoleIsNewUnlock, mapId, roleId, PlayerId()), true);
}
void SettingExtension::SetRoleIsNewUnlock(Setting& s, int roleId, bool isNew, int mapId) {
    s.SetBool(Key(kRoleIsNewUnlock, mapId, roleId, PlayerId()), isNew);
}

// ---- reward events ----

std::string SettingExtension::GetRewardEventShowEndTime(const Setting& s, int eventId, int mapId) {
    return s.GetString(Key(kRewardEventShowEndTime, mapId, eventId, PlayerId()));
}
void SettingExtension::SetRewardEventShowEndTime(Setting& s, int eventId, std::string_view endTime, int mapId) {
    s.SetString(Key(kRewardEventShowEndTime, mapId, eventId, PlayerId()), endTime);
}
std::string SettingExtension::GetRewardEventActiveEndTime(const Setting& s, int eventId, int mapId) {
    return s.GetString(Key(kRewardEventActiveEndTime, mapId, eventId, PlayerId()));
}
void SettingExtension::SetRewardEventActiveEndTime(Setting& s, int eventId, std::string_view endTime, int mapId) {
    s.SetString(Key(kRewardEventActiveEndTime, mapId, eventId, PlayerId()), endTime);
}
// Without an entry the player is at event 1.
int SettingExtension::GetCurrentRewardEventId(const Setting& s, int mapId) {
    return s.GetInt(Key(kCurrentRewardEventId, mapId, PlayerId()), 1);
}
void SettingExtension::SetCurrentRewardEventId(Setting& s, int eventId, int mapId) {
    s.SetInt(Key(kCurrentRewardEventId, mapId, PlayerId()), eventId);
}
// Stored as one text with min first, so 5 and 10 become "5,10". The order is not checked; the
// getter returns the numbers as they were given.
void SettingExtension::SetRewardEventConditionInterval(Setting& s, int eventId, int min, int max, int mapId) {
    s.SetString(Key(kRewardEventConditionInterval, mapId, eventId, PlayerId()), fmt::format("{0},{1}", min, max));
}
std::vector<int> SettingExtension::GetRewardEventConditionInterval(const Setting& s, int eventId, int mapId) {
    const std::string text = s.GetString(Key(kRewardEventConditionInterval, mapId, eventId, PlayerId()));
    // An absent interval is parsed from "0,0", so callers that index the minimum and the maximum
    // still find two elements.
    return OrvelKit::UConvert::ParseIntArray(text.empty() ? std::string_view("0,0") : std::string_view(text));
}
bool SettingExtension::IsRewardEventChooseWatchAD(const Setting& s, int eventId, int mapId) {
    return s.GetBool(Key(kRewardEventChooseWatchAD, mapId, eventId, PlayerId()), false);
}
void SettingExtension::SetRewardEventChooseWatchAD(Setting& s, int eventId, bool chosen, int mapId) {
    s.SetBool(Key(kRewardEventChooseWatchAD, mapId, eventId, PlayerId()), chosen);
}
void SettingExtension::SetRewardEventEstimateReward(Setting& s, int eventId, double reward, int mapId) {
    s.SetString(Key(kRewardEventEstimateReward, mapId, eventId, PlayerId()), HundredthsText(reward));
}
double SettingExtension::GetRewardEventEstimateReward(const Setting& s, int eventId, int mapId) {
    const std::string key = Key(kRewardEventEstimateReward, mapId, eventId, PlayerId());
    const std::string text = s.GetString(key);
    // Absent is a normal state and gives 0 silently; only a text that is present but not a number
    // is logged.
    if (text.empty()) return 0.0;
    const std::optional<double> value = OrvelKit::ParseDoubleCell(text);
    if (!value) {
        Engine::Log::Error("Setting '{0}' holds '{1}', which is not a number; read as 0.", key, text);
        return 0.0;
    }
    return *value;
}
bool SettingExtension::IsRewardEventTimesUp(const Setting& s, int eventId, int mapId) {
    return s.GetBool(Key(kRewardEventTimesUp, mapId, eventId, PlayerId()), false);
}
void SettingExtension::SetRewardEventTimesUp(Setting& s, int eventId, bool timesUp, int mapId) {
    s.SetBool(Key(kRewardEventTimesUp, mapId, eventId, PlayerId()), timesUp);
}

// ---- tutorial marks ----

bool SettingExtension::IsGuideMonster(const Setting& s, int mapId) {
    // Defaults to true, so the mark holds until SetGuideMonster stores false.
    return s.GetBool(KeyText(kIsGuideMonster, mapId, PlayerId()), true);
}
void SettingExtension::SetGuideMonster(Setting& s, bool value, int mapId) {
    s.SetBool(Key(kIsGuideMonster, mapId, PlayerId()), value);
}
Time SettingExtension::GetPassTaskGuideTime(const Setting& s, int mapId) {
    return ReadTime(s, Key(kPassTaskGuideTime, mapId, PlayerId()));
}
void SettingExtension::SetPassTaskGuideTime(Setting& s, const Time& time, int mapId) {
    WriteTime(s, Key(kPassTaskGuideTime, mapId, PlayerId()), time);
}

// ---- draws ----

int SettingExtension::GetTodayFreeCoinClaimTimes(const Setting& s, int mapId) {
    // The UTC date is part of the key, so no reset is needed: after midnight UTC the lookup meets
    // an absent key and the count begins at 0. The setter builds its key from the date at the
    // moment of its own call.
    return s.GetInt(Key(kTodayFreeCoinClaimTimes, mapId, UtcDate(), PlayerId()), 0);
}
void SettingExtension::SetTodayFreeCoinClaimTimes(Setting& s, int times, int mapId) {
    s.SetInt(Key(kTodayFreeCoinClaimTimes, mapId, UtcDate(), PlayerId()), times);
}
void SettingExtension::SetLastDrawDate(Setting& s, const Time& time, int mapId) {
    // One key a day would pile up unread: today's replaces this player's earlier ones.
    const std::string player = PlayerId();
    const std::string today = Key(kLastDrawDate, mapId, UtcDate(), player);
    // Must keep matching the start of kLastDrawDate, or the clean-up below finds nothing. The
    // underscore after the map number keeps map 1 from matching the keys of map 12.
    const std::string prefix = Key("LastDrawDate_{0}_", mapId);
    const std::string suffix = "_" + player;
    // The equal length protects other players whose id merely ends alike: for player "7", a key
    // ending in "_7" that belongs to player "a_7" is two characters longer and is kept. Today's
    // own key is skipped, since the write below replaces its value.
    for (const std::string& name : s.GetAllSettingNames())
        if (name != today && name.size() == today.size() && name.starts_with(prefix) && name.ends_with(suffix))
            s.RemoveSetting(name);
    WriteTime(s, today, time);
}
float SettingExtension::GetDrawFailR(const Setting& s, int mapId) {
    return s.GetFloat(Key(kDrawFailRate, mapId, PlayerId()), 0.0f);
}
void SettingExtension::SetDrawFailR(Setting& s, float rate, int mapId) {
    s.SetFloat(Key(kDrawFailRate, mapId, PlayerId()), rate);
}

// ---- counters ----

Time SettingExtension::GetToday(const Setting& s, TodayType todayType) {
    return ReadTime(s, Key(kToday, static_cast<int>(todayType), PlayerId()));
}
void SettingExtension::SetToday(Setting& s, TodayType todayType) {
    // Stamps the local date, as GetTodayCount compares local dates. The draw keys above go by UTC
    // instead, so the two kinds of day can change at different hours.
    WriteTime(s, Key(kToday, static_cast<int>(todayType), PlayerId()), Engine::WallClock::Current().LocalNow());
}
// Adds to the stored total, so a negative count lowers it. This counter has no date and runs on
// until ClearCount.
void SettingExtension::AddCount(Setting& s, CounterType type, int count, int mapId) {
    s.SetInt(Key(kCounter, mapId, static_cast<int>(type), PlayerId()), count + GetCount(s, type, mapId));
}
int SettingExtension::GetCount(const Setting& s, CounterType type, int mapId) {
    return s.GetInt(Key(kCounter, mapId, static_cast<int>(type), PlayerId()), 0);
}
void SettingExtension::ClearCount(Setting& s, CounterType type, int mapId) {
    s.SetInt(Key(kCounter, mapId, static_cast<int>(type), PlayerId()), 0);
}
int SettingExtension::GetTodayCount(Setting& s, TodayType todayType, CounterType counterType, int mapId) {
    const std::string key = Key(kTodayCounter, mapId, static_cast<int>(counterType), PlayerId());
    // A day change is noticed here, on the first read, and not by a timer. A type never stamped
    // reads as the minimum time, which is a different date too, so it takes the same path: stamp
    // today, then store 0.
    if (!Utilities::Date::IsSameDate(GetToday(s, todayType), Engine::WallClock::Current().LocalNow())) {
        SetToday(s, todayType);
        s.SetInt(key, 0);
    }
    return s.GetInt(key, 0);
}
void SettingExtension::AddTodayCount(Setting& s, TodayType todayType, CounterType counterType, int count,
                                     int mapId) {
    // Goes through GetTodayCount so that a pending day change is handled before adding. If the
    // stamp is from yesterday with 4 counted, adding 2 stores 2 and not 6; adding 1 later the same
    // day stores 3.
    const int today = GetTodayCount(s, todayType, counterType, mapId);
    s.SetInt(Key(kTodayCounter, mapId, static_cast<int>(counterType), PlayerId()), count + today);
}
// Leaves the date stamp alone, so counting goes on from 0 within the same day.
void SettingExtension::ClearTodayCount(Setting& s, CounterType counterType, int mapId) {
    s.SetInt(Key(kTodayCounter, mapId, static_cast<int>(counterType), PlayerId()), 0);
}

// ---- account ----

std::string SettingExtension::GetAccount(Setting& s) {
    // The first call without a stored name makes a random one and saves it, so later calls return
    // the same account. Storing an empty account has the effect that the next call generates a new
    // one.
    std::string account = s.GetString(kAccount);
    if (!account.empty()) return account;
    account = fmt::format("Orvel_{0}", RandomHex64());
    s.SetString(kAccount, account);
    return account;
}
void SettingExtension::SetAccount(Setting& s, std::string_view account) { s.SetString(kAccount, account); }

// ---- facades ----

int SettingExtension::GetGuideStepId(const Setting& s) {
    // Only the presence of the setting matters, not its value: once it exists the tutorial counts
    // as skipped, whatever the server node says. Otherwise the node decides, with absent or 0 read
    // as step 1.
    if (s.HasSetting(GuideStepId)) return SkippedGuideStep;
    const std::optional<std::int16_t> step = Int16Node("player.guide");
    return step && *step != 0 ? *step : 1;
}

// Sends the step to the game state and leaves the settings untouched, so it never triggers the
// skip test in GetGuideStepId.
void SettingExtension::SetGuideStepId(Setting&, int stepId) {
    if (IGameStateQueries* game = GameState("sending the tutorial step")) game->AddGuideStep(stepId);
}

bool SettingExtension::IsPassConditionGuide(const Setting&, int type) {
    IPlayerRecord* record = Record("a condition guide");
    return record && record->GetConditionGuide(type);
}

void SettingExtension::SetPassConditionGuide(Setting& s, int type, bool flag) {
    IPlayerRecord* record = Record("a condition guide");
    if (record == nullptr) return;
    // Written before the loop so that the flag just set is counted. If 0 to 7 were already passed
    // and type is 8, the loop runs through and the tutorial moves on to step 11; the first chapter
    // not passed ends the method without sending a step.
    record->SetConditionGuide(type, flag);
    constexpr int kChapters = 9;  // conditional chapters 0 to 8
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        if (!record->GetConditionGuide(chapter)) return;
    }
    SetGuideStepId(s, 11);
}

bool SettingExtension::IsPassConditionTask(const Setting&, int taskId) {
    IGameStateQueries* game = GameState("a task condition");
    return game && game->IsPassConditionTask(taskId);
}

// A building is unlocked when its data node exists; the node's content is not read. A negative id
// is refused before a path is built, and missing data nodes give false without a log entry.
bool SettingExtension::IsBuildingUnlocked(const Setting&, int buildId, int) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    // Asked for every room by every deciding visitor: the path is written on the stack.
    return nodes && buildId >= 0 && nodes->GetNode(KeyText("player.building.{}", buildId)) != nullptr;
}

// Queues count from 0 here and from 1 in the game state, so queueIndex 0 asks for reception 1. The
// fitting rooms below shift in the same way.
int SettingExtension::GetCounterLevel(const Setting&, int queueIndex, int) {
    IGameStateQueries* game = GameState("a reception level");
    return game ? game->GetReceptionLevel(queueIndex + 1) : 0;
}

int SettingExtension::GetFittingRoomLevel(const Setting&, int queueIndex, int) {
    IGameStateQueries* game = GameState("a fitting-room level");
    return game ? game->GetFittingLevel(queueIndex + 1) : 0;
}

int SettingExtension::GetExerciseRoomLevel(const Setting&, int buildId, int upType, int) {
    IGameStateQueries* game = GameState("an exercise-room level");
    if (game == nullptr) return 0;
    // upType selects which of the room's separate levels is wanted: 1 the building, 2 its holes, 3
    // its time, 4 its coaches. Any other value gives 0, the same result as a missing game state
    // but without a warning.
    switch (upType) {
        case 1: return game->GetBuildingLevel(buildId);
        case 2: return game->GetExerciseBuildingHoleLevel(buildId);
        case 3: return game->GetExerciseBuildingTimeLevel(buildId);
        case 4: return game->GetExerciseBuildingCoachLevel(buildId);
        default: return 0;
    }
}

std::int64_t SettingExtension::GetExerciseLastOutputTime(const Setting&, int buildId, int) {
    IGameStateQueries* game = GameState("a last output time");
    return game ? game->GetBuildingLastOutputTime(buildId) : 0;
}

int SettingExtension::GetLeisureRoomLevel(const Setting&, int buildId, int upType, int) {
    IGameStateQueries* game = GameState("a leisure-room level");
    if (game == nullptr) return 0;
    // Numbered as for the exercise rooms, but without a coach level: 4 gives 0 here.
    switch (upType) {
        case 1: return game->GetBuildingLevel(buildId);
        case 2: return game->GetLeisureBuildingHoleLevel(buildId);
        case 3: return game->GetLeisureBuildingTimeLevel(buildId);
        default: return 0;
    }
}

int SettingExtension::GetLeisureItemLevel(const Setting&, int buildId, int itemId, int) {
    IGameStateQueries* game = GameState("a leisure item level");
    return game ? game->GetLeisureBuildingItemLevel(buildId, itemId) : 0;
}

// Reuses the exercise-room lookup but lets only types 1 to 3 through, so asking for the coach
// level (4) gives 0 instead of the value that lookup would return.
int SettingExtension::GetTestRoomLevel(const Setting& s, int buildId, int upType, int mapId) {
    return upType >= 1 && upType <= 3 ? GetExerciseRoomLevel(s, buildId, upType, mapId) : 0;
}

// A show room has just the building level, so the upgrade type is ignored.
int SettingExtension::GetShowRoomLevel(const Setting&, int buildId, int, int) {
    IGameStateQueries* game = GameState("a show-room level");
    return game ? game->GetBuildingLevel(buildId) : 0;
}

int SettingExtension::GetCoachLevel(const Setting&, int buildId, int) {
    IGameStateQueries* game = GameState("a coach level");
    return game ? game->GetExerciseBuildingCoachLevel(buildId) : 0;
}

int SettingExtension::GetIdleItemLevel(const Setting&, int itemId, int) {
    IGameStateQueries* game = GameState("a booth item level");
    return game ? game->GetShopBuildingItemLevel(itemId) : 0;
}

int SettingExtension::GetRecruitLevel(const Setting&, int) {
    // Recruiting is levelled as a building, and this is the building id it is asked under.
    constexpr int kRecruitPlace = 3;
    IGameStateQueries* game = GameState("the recruiting level");
    return game ? game->GetBuildingLevel(kRecruitPlace) : 0;
}

namespace {
// Shared by the three island queries below. Without a game state an island counts as locked.
bool IslandUnlocked(int island) {
    IGameStateQueries* game = GameState("an island");
    return game && game->IsLandUnlocked(island);
}
}  // namespace

bool SettingExtension::GetSeniorIsLandUnlocked(const Setting&, int) { return IslandUnlocked(SeniorIslandId); }
bool SettingExtension::GetLeisureIsLandUnlocked(const Setting&, int num, int) {
    // Each leisure island lies ten ids after the one before: num 0 is LeisureIslandId itself and
    // num 2 is LeisureIslandId + 20.
    return IslandUnlocked(num * 10 + LeisureIslandId);
}
bool SettingExtension::GetShowIsLandUnlocked(const Setting&, int) { return IslandUnlocked(ShowIslandId); }

// Reads the data node, while the setter below writes to the player record. Only an absent node
// gives task 1; a stored 0 is returned as 0.
int SettingExtension::GetCurrentRewardTaskId(const Setting&) { return Int16Node("player.mainTask").value_or(1); }

void SettingExtension::SetCurrentRewardTaskId(Setting&, int taskId) {
    if (IPlayerRecord* record = Record("the reward task")) record->SetRewardTask(taskId);
}

// ---- the player record ----

int SettingExtension::GetDemonLevel(const Setting&, int roleId) {
    IPlayerRecord* record = Record("a demon level");
    return record ? record->GetDemonLevel(roleId) : 0;
}
void SettingExtension::SetDemonLevel(Setting&, int roleId, int level) {
    if (IPlayerRecord* record = Record("a demon level")) record->SetDemonLevel(roleId, level);
}
bool SettingExtension::GetCollectionItemRewardClaimed(const Setting&, int roleId, int phase) {
    IPlayerRecord* record = Record("a collection reward");
    return record && record->IsCollectionRewardClaimed(roleId, phase);
}
void SettingExtension::SetCollectionItemRewardClaimed(Setting&, int roleId, int phase, bool claimed) {
    if (IPlayerRecord* record = Record("a collection reward")) record->SetCollectionRewardClaimed(roleId, phase, claimed);
}

int SettingExtension::GetMonsterMaxPower(const Setting&, int roleId) {
    IPlayerRecord* record = Record("a monster's power");
    const int power = record ? record->GetMonsterPower(roleId) : 0;
    // 0 means that the record holds no power for this role, or that there is no record; either way
    // the role's initial power from the table is used. The fallback is only returned and not
    // stored, so a changed table row takes effect at once.
    if (power != 0) return power;
    const auto* roles = Table<OrvelKit::DRRole>();
    const OrvelKit::DRRole* row = roles ? roles->GetDataRow(roleId) : nullptr;
    if (row == nullptr) {
        Engine::Log::Warning("SettingExtension: no \"Role\" row {0} for its initial power.", roleId);
        return 0;
    }
    return row->InitialPower();
}
void SettingExtension::SetMonsterMaxPower(Setting&, int roleId, int value) {
    if (IPlayerRecord* record = Record("a monster's power")) record->SetMonsterPower(roleId, value);
}

int SettingExtension::GetBuffLevel(const Setting&, int type) {
    IPlayerRecord* record = Record("a buff level");
    return record ? record->GetBuffLevel(type) : 0;
}

void SettingExtension::SetBuffLevel(Setting&, int type, int level) {
    IPlayerRecord* record = Record("a buff level");
    if (record == nullptr) return;
    // The record must be written first, because UpdateGlobalConst reads the level back from it;
    // the other way round the multiplier would follow the old level. That call also ties this
    // method to the main thread.
    record->SetBuffLevel(type, level);
    // Only the six kinds with a multiplier lead to a recompute; the level of any other kind is
    // stored and nothing else happens.
    switch (static_cast<BuffType>(type)) {
        case BuffType::ExerciseIncome:
        case BuffType::LeisureIncome:
        case BuffType::CounterFittingTime:
        case BuffType::ExerciseSuccessRate:
        case BuffType::BuffProduce:
        case BuffType::BuffMaxCapacity: DRBuff2::UpdateGlobalConst(static_cast<BuffType>(type)); break;
        default: break;
    }
}

IPlayerRecord::Clock::time_point SettingExtension::GetBuffUpgradeStartTime(const Setting&, int type) {
    IPlayerRecord* record = Record("a buff upgrade");
    return record ? record->GetBuffUpgradeStartTime(type) : IPlayerRecord::Clock::time_point::min();
}

void SettingExtension::SetBuffUpgradeStartTime(Setting&, int type, IPlayerRecord::Clock::time_point start) {
    // The minimum time point is what the getter returns when there is no record, so passing that
    // result back in must not overwrite a real start time.
    if (start == IPlayerRecord::Clock::time_point::min()) return;
    if (IPlayerRecord* record = Record("a buff upgrade")) record->SetBuffUpgradeStartTime(type, start);
}

// ---- dates from the server state ----

Time SettingExtension::GetLastLotusDate(const Setting&) {
    const std::optional<Time> next = MillisecondNode("player.nexLotusTime");
    if (!next) return Utilities::Date::MinValue();
    // The server gives the next time, so the last one is that minus the cooldown. LotusCD is in
    // minutes: 30 gives 1,800 seconds. It is widened to 64 bits before multiplying so that the
    // product can't overflow an int.
    return Earlier(*next, std::int64_t{ParamUtility::LotusCD} * 60);
}

Time SettingExtension::GetLastDrawDate(const Setting&) {
    // Works from the server's next draw time and not from the setting that SetLastDrawDate writes.
    // DefaultDrawCD is in seconds and is scaled as a double, so a fraction counts: 0.5 takes off
    // 500 ms. The saturating conversion keeps an oversized product within 64 bits.
    const std::optional<Time> next = MillisecondNode("activity.draw.nextTime");
    if (!next) return Utilities::Date::MinValue();
    return Engine::DateTimeFromUnixMilliseconds(Engine::SaturatingSub(
        Engine::UnixMillisecondsFromDateTime(*next), Engine::SaturatingInt64(ParamUtility::DefaultDrawCD * 1000.0)));
}

}  // namespace OrvelGame
