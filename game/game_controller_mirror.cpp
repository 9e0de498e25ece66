// GameController::AllMsgProc: every server message into data nodes and queued
// events. Per message the nodes are written first and its events queued in
// order (the resources interleave theirs per entry); ReciveServerPacketArgs
// with the message id always comes last. "Replace" stores a new wrapper,
// "in place" assigns the fields of the record a node already holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "game/account_interfaces.h"
#include "game/data_node_access.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/timer_component.h"
#include "platform/engine/log.h"
#include "protocol/messages/message_type.h"
#include "protocol/messages/server_messages.h"

namespace OrvelGame {

namespace M = Network::Messages;
namespace P = DataNodePath;
using NodeAccess::Find;
using NodeAccess::Nodes;
using NodeAccess::Table;

namespace {

// Daily tasks are looked up at list positions 0 to 5.
constexpr int kDailyTaskSlots = 6;
// The seven-day chest mask is a signed 8-bit value: bits 0 to 7.
constexpr int kSevenDaysRewardBits = 8;

// ---- node writes ----

template <typename Path>
void Set(typename Path::Var::ValueType_t value) {
    // An unkeyed path's pattern is used as the node path as it stands, so a keyed path must fail
    // to compile here instead of writing under its raw pattern.
    static_assert(!Path::Keyed);
    // Without a node component the value is dropped silently. Callers of this overload get no
    // result to check.
    if (Framework::DataNodeComponent* nodes = Nodes()) nodes->SetData<typename Path::Var>(Path::Pattern_, std::move(value));
}

// The keyed form reports whether the value was stored. It returns false when there are no nodes or
// the path refuses the key, and OnCityRank and OnSeasonChapterRank use that to skip their
// remaining writes for the same key.
template <typename Path>
bool Set(std::int64_t key, typename Path::Var::ValueType_t value) {
    Framework::DataNodeComponent* nodes = Nodes();
    std::optional<std::string> path = Path::Path(key);
    if (nodes == nullptr || !path) return false;
    nodes->SetData<typename Path::Var>(*path, std::move(value));
    return true;
}

// Replaces the node's data with a wrapper.
template <typename Path>
void Put(std::shared_ptr<typename Path::Var> var) {
    static_assert(!Path::Keyed);
    if (Framework::DataNodeComponent* nodes = Nodes()) nodes->SetData(Path::Pattern_, std::move(var));
}

// Returns false without storing when the key is refused or there are no nodes. OnBuildings and
// OnItems rely on the result so that they do not announce a record that was not kept.
template <typename Path>
bool Put(std::int64_t key, std::shared_ptr<typename Path::Var> var) {
    Framework::DataNodeComponent* nodes = Nodes();
    std::optional<std::string> path = Path::Path(key);
    if (nodes == nullptr || !path) return false;
    nodes->SetData(*path, std::move(var));
    return true;
}

// Tests for the node itself, not for its value, so a node that holds false counts as existing too.
template <typename Path>
bool Exists(std::int64_t key) {
    Framework::DataNodeComponent* nodes = Nodes();
    std::optional<std::string> path = Path::Path(key);
    return nodes != nullptr && path && nodes->GetNode(*path) != nullptr;
}

template <typename Path>
void Remove() {
    static_assert(!Path::Keyed);
    if (Framework::DataNodeComponent* nodes = Nodes()) nodes->RemoveNode(Path::Pattern_);
}

// Lets the rows raise events with the controller reference they are given, as RaiseEvent takes the
// sender as a pointer.
void Raise(GameController& self, Framework::GameEventArgs* e) { RaiseEvent(&self, e); }

// A level the tree cannot hold: logged, the entry is skipped.
bool NegativeLevel(std::string_view what, int id, int level) {
    // Level 0 is accepted. A true result means the caller must skip the write, and the log entry
    // has then been made already.
    if (level >= 0) return false;
    Engine::Log::Error("Server {0} {1} has the negative level {2}; it is ignored.", what, id, level);
    return true;
}

// ---- the season at login ----

// Seasons since the server opened, from 1; nullopt (logged) when the season
// length is not positive or the result has no 32-bit value.
std::optional<std::int32_t> SeasonAt(std::int64_t openTimeMs, std::int64_t createTimeMs) {
    const int daysPerSeason = ParamUtility::ChapterRankSeasonTime;
    // The length comes from configuration and is the divisor below, so zero and negative values
    // have to leave before the division.
    if (daysPerSeason <= 0) {
        Engine::Log::Error("Season not computed: ChapterRankSeasonTime is {0} days.", daysPerSeason);
        return std::nullopt;
    }
    // Dividing before subtracting keeps the difference far inside 64 bits for any two inputs. The
    // cost is sub-second precision: an opening at 1999 ms and a creation at 2000 ms count as 2 - 1
    // = 1 second apart.
    const std::int64_t seconds = createTimeMs / 1000 - openTimeMs / 1000;  // each division truncates
    // Floating-point division keeps part days, so 36 hours become 1.5 days.
    const double days = static_cast<double>(seconds) / 86400.0;
    // With 7-day seasons, a creation 10 days after the opening gives trunc(1.43) + 1 = 2.
    // Truncation goes towards zero, so 3 days before the opening still gives 1, and 10 days before
    // gives -1 + 1 = 0.
    const double season = std::trunc(days / daysPerSeason) + 1.0;
    // This must come before the cast, because converting a double that does not fit the integer
    // type is undefined behaviour.
    if (season < std::numeric_limits<std::int32_t>::min() || season > std::numeric_limits<std::int32_t>::max()) {
        Engine::Log::Error("Season not computed: {0} is out of range.", season);
        return std::nullopt;
    }
    return static_cast<std::int32_t>(season);
}

// ---- rows: connection, login and clock ----

void OnLogin(GameController& self, const M::GS2U_Login& m) {
    // The login row fills the nodes first, then asks for the season ranking, starts the server
    // timer and finally raises the login event, so whoever handles that event finds the login data
    // in place.
    Set<P::NickName>(m.m_nickName);
    Set<P::OpenTime>(m.m_openTime);
    Set<P::LoginDay>(m.m_loginDay);
    Set<P::LastLogoutTime>(m.m_offlineTime);
    Set<P::CreateTime>(m.m_createTime);
    Set<P::ServerTime>(m.m_serverTime);
    Set<P::TimeZone>(m.m_timeZone);
    Set<P::NoAD>(m.m_noAD);
    Set<P::MonthCardTime>(m.m_monthCard);
    Set<P::BoxCardTime>(m.m_box);
    Set<P::FirstRecharge>(m.m_firstRecharge);
    Set<P::FirstRechargeReward>(m.m_firstRechargeReward);
    // When no season can be computed, the season node is left alone and no ranking is asked for.
    // The rest of the login goes on.
    if (std::optional<std::int32_t> season = SeasonAt(m.m_openTime, m.m_createTime)) {
        // The node takes the full 32-bit value, while the request below is limited to 16 bits.
        // Season 40000 would be stored here but not asked for.
        Set<P::Season>(*season);
        // The request carries the season in 16 bits.
        if (*season >= std::numeric_limits<std::int16_t>::min() && *season <= std::numeric_limits<std::int16_t>::max())
            self.SeasonChapterRank(static_cast<std::int16_t>(*season), -1);
        else
            Engine::Log::Error("Season {0} does not fit the ranking request; it is not asked for.", *season);
    }
    // The timer belongs to the server time stored above: both rows that write that node, this one
    // and OnHeartBeat, also reset the timer. Storing a new time without the reset would leave the
    // timer counting from an older one.
    if (OrvelKit::TimerComponent* timers = OrvelKit::GameInstance::TimerMgr()) {
        // A repeated login finds the timer of the earlier one and reuses it instead of creating a
        // second under the same name.
        if (!timers->HasTimer(GameController::GameServerTimerName)) timers->CreateTimer(GameController::GameServerTimerName);
        timers->ResetTimer(GameController::GameServerTimerName);
        timers->StartTimer(GameController::GameServerTimerName);
    } else {
        Engine::Log::Error("The server clock has no timer component.");
    }
    Raise(self, Event::LoginSuccessEventEventArgs::Create());
}

// Stores the new server time and resets the timer with it. Creating and starting the timer is left
// to OnLogin, and the row raises no event of its own.
void OnHeartBeat(GameController&, const M::GS2U_HeartBeat& m) {
    Set<P::ServerTime>(m.m_serverTime);
    if (OrvelKit::TimerComponent* timers = OrvelKit::GameInstance::TimerMgr())
        timers->ResetTimer(GameController::GameServerTimerName);
}

void OnKickOut(GameController& self, const M::GS2U_KickOut& m) {
    Engine::Log::Error("收到服务器kickout消息{0}", m.m_reason);
    // The connection is closed before the logged-out event is raised, so its handlers start from a
    // controller that has already tried to disconnect.
    self.TryCloseConnectServer();
    Raise(self, ChannelLoggedOutEventArgs::Create(0));
}

// The token is stored if none is held yet; a later one leaves the stored token as it is. The
// controller is told of the update in both cases.
void OnReconnectToken(GameController& self, const M::GS2U_ReconnectToken& m) {
    if (Find<P::ServerToken>() == nullptr) Set<P::ServerToken>(m.m_token);
    self.ResponseUpdateTokenOK();
}

void OnReconnectResult(GameController& self, const M::GS2U_ReconnectResult& m) {
    Engine::Log::Error("服务器返回断线重连结果 = {0}", m.m_code);
    // Code 0 needs no action here. Any other value ends the reconnection as failed, and the
    // logged-out event comes from that call, so this row must not raise a second one.
    if (m.m_code != 0) self.EndReconnectWithFail();  // raises the logged-out event
}

void OnLoginDay(GameController&, const M::GS2U_LoginDay& m) { Set<P::LoginDay>(m.m_loginDay); }

void OnGuide(GameController&, const M::GS2U_Guide& m) {
    Set<P::Guide>(m.m_step);
    Engine::Log::Error("服务器发来的当前引导步数 = {0}", m.m_step);
}

// ---- rows: resources and venue ----

void OnResources(GameController& self, const M::GS2U_Resources& m) {
    // For each entry the increase is worked out and announced before the node is overwritten,
    // since the old balance is gone afterwards.
    for (const M::Resource& r : m.m_resources) {
        if (!P::Resource::Path(r.m_id)) continue;  // refused, logged
        const CostType cost = static_cast<CostType>(r.m_id);
        // A resource seen for the first time has no old balance to compare with, so it raises the
        // changed event but no add event. This keeps the first balances after login from appearing
        // as gains.
        if (const auto* old = Find<P::Resource>(r.m_id)) {
            std::int64_t increase = 0;
            // The builtin returns true when the difference does not fit 64 bits. A rise that large
            // is capped at the maximum and a fall becomes 0: from -5e18 to 5e18 the increase is
            // the 64-bit maximum, and the other way round nothing is added.
            if (__builtin_sub_overflow(r.m_balance, old->Value(), &increase))
                increase = r.m_balance > old->Value() ? std::numeric_limits<std::int64_t>::max() : 0;
            // Spending and unchanged balances give an increase of 0 or less and raise just the
            // changed event below. Going from 100 to 130 raises an add of 30, and from 130 to 100
            // none.
            if (increase > 0) Raise(self, Event::ResourceAddEventArgs::Create(cost, increase));
        }
        Set<P::Resource>(r.m_id, r.m_balance);
        // The event carries the balance as a double, which is exact up to 2^53. Code that needs
        // the precise value of a larger balance should read the node.
        Raise(self, Event::ResourceChangedEventArgs::Create(ToResourceType(cost), static_cast<double>(r.m_balance)));
    }
    // Raised once per message after the entries, even when the list was empty or its entries were
    // refused.
    Raise(self, Event::ResourceUpdateArgs::Create());
}

void OnBuildings(GameController& self, const M::GS2U_Buildings& m) {
    const auto* builds = Table<OrvelKit::DRBuild>();
    // Without the table the buildings are still stored below, as there is then no row to check
    // them against. Just the island unlocking is lost.
    if (!m.m_buildings.empty() && builds == nullptr)
        Engine::Log::Error("Buildings arrived without the Build table; no island is unlocked.");
    // Collects the ids that were really written, so the event leaves out entries skipped for a
    // missing row, a negative level or a refused key.
    std::vector<std::int8_t> ids;
    for (const M::Building& b : m.m_buildings) {
        const OrvelKit::DRBuild* row = builds ? builds->GetDataRow(b.m_id) : nullptr;
        if (builds != nullptr && row == nullptr) {
            Engine::Log::Error("Server building {0} has no Build row; it is ignored.", b.m_id);
            continue;
        }
        // The three levels are checked before any field is assigned, so one bad level cannot leave
        // a record half updated.
        if (NegativeLevel("building", b.m_id, b.m_level) || NegativeLevel("building", b.m_id, b.m_holeLevel) ||
            NegativeLevel("building", b.m_id, b.m_timeLevel))
            continue;
        // A held record is updated field by field, so its wrapper stays the same object for
        // whoever keeps a pointer to it.
        if (auto* held = Find<P::Building>(b.m_id)) {
            M::Building& record = held->Unwrap();
            record.m_level = b.m_level;
            record.m_holeLevel = b.m_holeLevel;
            record.m_timeLevel = b.m_timeLevel;
            record.m_lastOutputTime = b.m_lastOutputTime;
        } else {
            // A refused key skips both the island and the id list for this entry.
            if (!Put<P::Building>(b.m_id, VarBuildInfo::Wrap(b))) continue;
            // Islands are unlocked just when a building is stored for the first time. The
            // existence test keeps a second building on the same island from writing the node
            // again.
            if (row != nullptr && !Exists<P::Island>(row->Island())) Set<P::Island>(row->Island(), true);
        }
        ids.push_back(b.m_id);
    }
    Raise(self, Event::BuildingUpdateArgs::Create(std::move(ids)));
}

void OnItems(GameController& self, const M::GS2U_Items& m) {
    bool lastWritten = false;
    for (const M::Item& item : m.m_items) {
        // Reset for each entry, so after the loop the flag describes the last entry alone and not
        // an earlier success.
        lastWritten = false;
        // The node key is derived from type and id together, and there is none for a pair that
        // ItemKey refuses. Such an entry is skipped before its level is looked at.
        std::optional<std::int64_t> key = P::ItemKey(item.m_type, item.m_id);
        if (!key || NegativeLevel("item", static_cast<int>(*key), item.m_level)) continue;
        if (auto* held = Find<P::Item>(*key)) {
            held->Unwrap().m_level = item.m_level;
            held->Unwrap().m_type = item.m_type;
            lastWritten = true;
        } else {
            lastWritten = Put<P::Item>(*key, VarItemInfo::Wrap(item));
        }
    }
    Raise(self, Event::ItemsUpdateEventArgs::Create());
    // A message with a single item is also announced by that item's type, id and level. With one
    // entry the last write is that entry's, so an item refused for level -1 raises the general
    // event but not this one.
    if (m.m_items.size() == 1 && lastWritten) {
        const M::Item& item = m.m_items.front();
        Raise(self, Event::BuildingItemLevelUpdateEventArgs::Create(item.m_type, item.m_id, item.m_level));
    }
}

// Levels of known coaches are changed in place and unknown coaches are stored as new records. A
// negative level skips that coach alone, and the row raises no event of its own.
void OnCoaches(GameController&, const M::GS2U_Coaches& m) {
    for (const M::Coach& c : m.m_coaches) {
        if (NegativeLevel("coach", c.m_id, c.m_level)) continue;
        if (auto* held = Find<P::Coach>(c.m_id))
            held->Unwrap().m_level = c.m_level;
        else
            Put<P::Coach>(c.m_id, VarCoachInfo::Wrap(c));
    }
}

// ---- rows: main, daily and seven-day tasks ----

void OnTask(GameController& self, const M::GS2U_Task& m) {
    Set<P::MainTask>(m.m_id);
    Set<P::MainTaskProgress>(m.m_curValue);
    Raise(self, Event::TaskInfoUpdateEventArgs::Create());
}

// Writes the same two nodes as OnTask, the main task and its progress, but raises the submit
// result with both values so that a listener can tell it from a plain refresh.
void OnSubmitTask(GameController& self, const M::GS2U_SubmitTask& m) {
    Set<P::MainTask>(m.m_id);
    Set<P::MainTaskProgress>(m.m_curValue);
    Raise(self, Event::SubmitMainTaskResultEventArgs::Create(m.m_id, m.m_curValue));
}

void OnUpdateTask(GameController& self, const M::GS2U_UpdateTask& m) {
    // Progress can be updated only after OnTask or OnSubmitTask has created the node. Before that
    // the message is dropped without a log entry.
    auto* progress = Find<P::MainTaskProgress>();
    if (progress == nullptr) return;
    const auto* task = Find<P::MainTask>();
    // The progress node does not say which task it belongs to. The id check keeps late progress of
    // a finished task from being credited to the task that followed it.
    if (task == nullptr || task->Value() != m.m_id) {
        Engine::Log::Error("Progress of task {0} ignored: the main task is {1}.", m.m_id,
                           task ? std::to_string(task->Value()) : std::string("unknown"));
        return;
    }
    progress->SetValue(m.m_curValue);
    Raise(self, Event::UpdateMainTaskEventArgs::Create(m.m_id, m.m_curValue));
}

// The daily task at the first of positions 0 to 5 holding that id, or nullptr.
M::TaskData* FindDailyTask(std::int16_t id) {
    // Positions without a node are passed over. The result points into the node's own record, so
    // callers change the task in place; do not keep it beyond a new daily list, which replaces the
    // wrappers.
    for (int slot = 0; slot < kDailyTaskSlots; ++slot) {
        auto* held = Find<P::DailyTask>(slot);
        if (held != nullptr && held->Unwrap().m_id == id) return &held->Unwrap();
    }
    return nullptr;
}

void OnDailyTask(GameController& self, const M::GS2U_DailyTask& m) {
    if (m.m_task.size() > static_cast<std::size_t>(kDailyTaskSlots))
        Engine::Log::Error("Daily task list of {0} entries: only the first {1} are kept.", m.m_task.size(),
                           kDailyTaskSlots);
    // The node key is the position in the list and not the task id, which is why later updates
    // have to search through FindDailyTask.
    for (std::size_t slot = 0; slot < m.m_task.size() && slot < static_cast<std::size_t>(kDailyTaskSlots); ++slot)
        Put<P::DailyTask>(static_cast<std::int64_t>(slot), VarDailyTaskInfo::Wrap(m.m_task[slot]));
    Set<P::DailyTaskActivity>(m.m_activity);
    Set<P::DailyTaskReward>(m.m_reward);
    Raise(self, Event::DailyTaskInfoEventArgs::Create());
}

void OnUpdateDailyTask(GameController& self, const M::GS2U_UpdateDailyTask& m) {
    M::TaskData* task = FindDailyTask(m.m_id);
    // A task that is not held raises no event either, so listeners do not hear of progress they
    // could not look up.
    if (task == nullptr) return;
    task->m_curValue = m.m_curValue;
    Raise(self, Event::UpdateDailyTaskEventArgs::Create(m.m_id, m.m_curValue));
}

// An unsuccessful submission changes nothing. On success the activity is stored and the event
// raised even if the task itself is not among the held ones.
void OnSubmitDailyTask(GameController& self, const M::GS2U_SubmitDailyTask& m) {
    if (!m.m_suc) return;
    if (M::TaskData* task = FindDailyTask(m.m_id)) task->m_finish = true;
    Set<P::DailyTaskActivity>(m.m_activity);
    Raise(self, Event::DailyTaskInfoUpdateEventArgs::Create(m.m_id, m.m_activity));
}

// Success marks the reward as taken. The value sent with the daily list in OnDailyTask overwrites
// the same node.
void OnDailyReward(GameController& self, const M::GS2U_DailyReward& m) {
    if (!m.m_suc) return;
    Set<P::DailyTaskReward>(true);
    Raise(self, Event::DailyRewardUpdateEventArgs::Create());
}

// These tasks are keyed by their own id, unlike the daily ones, so the update and submit rows
// reach them directly without a search.
void On7DaysTask(GameController&, const M::GS2U_7DaysTask& m) {
    Set<P::SevenDaysTaskActivity>(m.m_activity);
    Set<P::SevenDaysTaskReward>(m.m_reward);
    for (const M::TaskData& task : m.m_task) Put<P::SevenDaysTask>(task.m_id, Var7DaysTaskInfo::Wrap(task));
}

void OnUpdate7DaysTask(GameController& self, const M::GS2U_Update7DaysTask& m) {
    auto* held = Find<P::SevenDaysTask>(m.m_id);
    if (held == nullptr) return;
    held->Unwrap().m_curValue = m.m_curValue;
    Raise(self, Event::Update7DaysTaskEventArgs::Create(m.m_id, m.m_curValue));
}

// As with the daily tasks, a failed submission is ignored, and a missing task record does not hold
// back the activity value or the event.
void OnSubmit7DaysTask(GameController& self, const M::GS2U_Submit7DaysTask& m) {
    if (!m.m_suc) return;
    Set<P::SevenDaysTaskActivity>(m.m_activity);
    if (auto* held = Find<P::SevenDaysTask>(m.m_id)) held->Unwrap().m_finish = true;
    Raise(self, Event::SevenDaysTaskInfoUpdateEventArgs::Create(m.m_id, m.m_suc, m.m_activity));
}

void On7DaysReward(GameController& self, const M::GS2U_7DaysReward& m) {
    if (!m.m_suc) return;
    auto* mask = Find<P::SevenDaysTaskReward>();
    // The mask comes from On7DaysTask. Without it the other chests' state is unknown, so no mask
    // is made up from this one chest.
    if (mask == nullptr) return;
    // The index is a shift count below. A negative one would be undefined behaviour, and a bit
    // above 7 would be lost when the result is narrowed to 8 bits.
    if (m.m_index < 0 || m.m_index >= kSevenDaysRewardBits) {
        Engine::Log::Error("Seven-day chest {0} is outside bits 0 to 7; the mask is kept.", m.m_index);
        return;
    }
    // Going through the unsigned byte keeps a negative mask from spreading its sign into the upper
    // bits. A mask of 5 with chest 1 gives 5 | 2 = 7.
    const unsigned bits = static_cast<std::uint8_t>(mask->Value()) | (1u << m.m_index);
    // Chest 7 sets the sign bit: a mask of 0 becomes 128, which is stored as -128. Test single
    // bits of this node; a comparison such as greater than zero would miss it.
    mask->SetValue(static_cast<std::int8_t>(static_cast<std::uint8_t>(bits)));
    Raise(self, Event::SevenDaysRewardUpdateEventArgs::Create(m.m_index, m.m_suc));
}

void On7Day(GameController& self, const M::GS2U_7Day& m) {
    Set<P::SevenDayReward>(m.m_reward);
    Raise(self, Event::SevenDayRewardUpdateEventArgs::Create());
}

// ---- rows: curator, equipment and box ----

void OnOwner(GameController&, const M::GS2U_Owner& m) {
    // A negative level is refused on its own, while experience, equipment and attributes of the
    // same message are still taken.
    if (!NegativeLevel("curator", 0, m.m_level)) Set<P::OwnerLevel>(m.m_level);
    Set<P::OwnerExp>(m.m_exp);
    // This is the pending equipment that OnChangeEquip later puts on or discards. OnOpenBox fills
    // the same node.
    Put<P::TempEquip>(VarEquipInfo::Wrap(m.m_tempEquip));
    for (const M::EquipType& slot : m.m_equipTypes) Put<P::EquipPos>(slot.m_type, VarEquipTypeInfo::Wrap(slot));
    for (const M::Property& p : m.m_properties) Set<P::Attribute>(p.m_id, p.m_value);
}

// Experience is stored whatever the level is. The level is compared with the held one before it is
// overwritten, so that the channel SDK hears of real changes only.
void OnChangeExp(GameController& self, const M::GS2U_ChangeExp& m) {
    Set<P::OwnerExp>(m.m_exp);
    if (!NegativeLevel("curator", 0, m.m_level)) {
        if (auto* level = Find<P::OwnerLevel>()) {
            const bool changed = level->Value() != m.m_level;
            // Written before the SDK is called, so role data read during that call already shows
            // the new level.
            level->SetValue(m.m_level);
            // From level 4 to 5 is reported; a message that repeats 4 is not. A level stored for
            // the first time, in the branch below, is not reported either.
            if (changed) {
                if (IChannelSDK* sdk = AccountServices::ChannelSDK())
                    sdk->onUpdateRoleInfo();
                else
                    Engine::Log::Warning("The curator's new level is not reported: there is no channel SDK.");
            }
        } else {
            Set<P::OwnerLevel>(m.m_level);
        }
    }
    Raise(self, Event::OwnerExpUpdateEventArgs::Create());
}

void OnChangeProperty(GameController& self, const M::GS2U_ChangeProperty& m) {
    if (m.m_properties.empty()) {
        Engine::Log::Error("馆长属性变化通知时,没有属性数据,请排查");
        return;
    }
    // Attributes not named in the message keep their values, because the nodes are written one by
    // one and none is removed.
    for (const M::Property& p : m.m_properties) Set<P::Attribute>(p.m_id, p.m_value);
    Raise(self, Event::OwnerAttributeUpdateEventArgs::Create());
}

// Replaces the pending equipment with the one just drawn, which OnChangeEquip needs to find when
// the player's decision is answered.
void OnOpenBox(GameController& self, const M::GS2U_OpenBox& m) {
    Put<P::TempEquip>(VarEquipInfo::Wrap(m.m_equip));
    Raise(self, Event::OpenBoxResultEventArgs::Create(m.m_equip));
}

void OnChangeEquip(GameController& self, const M::GS2U_ChangeEquip& m) {
    const auto* pending = Find<P::TempEquip>();
    if (pending == nullptr) return;
    // A copy, because the pending node is removed at the end while the slot record and the event
    // still need the item.
    const M::Equip item = pending->Unwrap();
    const auto* equips = Table<OrvelKit::DREquip>();
    const OrvelKit::DREquip* row = equips ? equips->GetDataRow(item.m_showId) : nullptr;
    // The slot is known only through the Equip row. This is checked before anything changes, so a
    // failure leaves both the pending item and the worn one untouched.
    if (row == nullptr || !P::EquipPos::Path(row->Type())) {
        Engine::Log::Error("Pending equipment {0} has no Equip row with a slot; it is kept.", item.m_showId);
        return;
    }
    const int slot = row->Type();
    // When the change is declined, the slot is left alone, but the event is still raised and the
    // pending item still removed.
    if (m.m_change) {
        if (auto* held = Find<P::EquipPos>(slot)) {
            // Only the item is exchanged. Strengthening level and refining lines belong to the
            // slot and carry over to the new equipment.
            held->Unwrap().m_equip = item;
        } else {
            M::EquipType fresh;
            fresh.m_type = static_cast<std::int8_t>(slot);
            fresh.m_equip = item;
            Put<P::EquipPos>(slot, VarEquipTypeInfo::Wrap(std::move(fresh)));
        }
    }
    Raise(self, Event::ChangeEquipEventArgs::Create(m.m_change, slot, item));
    // With the node gone, a repeated answer finds nothing pending and returns at the top instead
    // of equipping the item twice.
    Remove<P::TempEquip>();
}

// Strengthening is kept on the slot's record, which must exist already; this row does not create
// one. A negative level leaves the old value and raises no event.
void OnChangeStrengthen(GameController& self, const M::GS2U_ChangeStrengthen& m) {
    auto* held = Find<P::EquipPos>(m.m_type);
    if (held == nullptr) {
        Engine::Log::Error("装备强化结果通知时,该部位没有装备数据,请排查");
        return;
    }
    if (NegativeLevel("strengthening of slot", m.m_type, m.m_strengthenLevel)) return;
    held->Unwrap().m_strengthenLevel = m.m_strengthenLevel;
    Raise(self, Event::EquipStrengthenEventArgs::Create(m.m_type));
}

// Lists that later messages add to are held to a size no slot or mailbox
// reaches; a message past it is logged and refused, as a list too long to decode is.
constexpr std::size_t kMaxRefiningLines = 64;  // per slot
// Exactly this many mails are accepted: OnMail refuses a list longer than this, and OnAddMail
// refuses to add once the mailbox has reached it.
constexpr std::size_t kMaxMails = 1000;

// Appends the new lines to those the slot already has, so existing positions stay valid for the
// indexes used by the roll and lock messages.
void OnRefiningActive(GameController& self, const M::GS2U_RefiningActive& m) {
    auto* held = Find<P::EquipPos>(m.m_type);
    if (held == nullptr) return;
    auto& lines = held->Unwrap().m_refinement;
    // Checked against the sum before inserting, so a message is taken whole or not at all. With 60
    // lines held, 4 more are accepted and 5 are refused.
    if (lines.size() + m.m_refiningList.size() > kMaxRefiningLines) {
        Engine::Log::Error("Slot {0} would hold more than {1} refining lines; the new lines are refused.", m.m_type,
                           kMaxRefiningLines);
        return;
    }
    lines.insert(lines.end(), m.m_refiningList.begin(), m.m_refiningList.end());
    Raise(self, Event::EquipRefiningAddHoleEventArgs::Create());
}

// The slot's refining line at a list position, or nullptr outside its lines.
M::Refining* Line(M::EquipType& slot, int position) {
    // The sign is tested before the conversion to an unsigned size. The returned pointer goes into
    // the vector, so it must not be kept across an insertion such as the one in OnRefiningActive.
    if (position < 0 || static_cast<std::size_t>(position) >= slot.m_refinement.size()) return nullptr;
    return &slot.m_refinement[static_cast<std::size_t>(position)];
}

// A roll is stored as a candidate beside the line's current attribute, which stays in force until
// OnChangeRefining settles it.
void OnRefiningEquip(GameController& self, const M::GS2U_RefiningEquip& m) {
    auto* held = Find<P::EquipPos>(m.m_type);
    if (held == nullptr || m.m_refiningList.empty()) return;
    // Positions outside the slot's lines are skipped one by one, and the others in the message
    // still get their candidates.
    for (const M::RefiningNode& node : m.m_refiningList)
        if (M::Refining* line = Line(held->Unwrap(), node.m_index)) line->m_tempId = node.m_id;
    Raise(self, Event::EquipRefiningEventArgs::Create());
}

void OnRefiningPropertyLock(GameController& self, const M::GS2U_RefiningPropertyLock& m) {
    auto* held = Find<P::EquipPos>(m.m_type);
    if (held == nullptr) return;
    // Sets the lock as the server reports it. OnChangeRefining reads it to decide which lines keep
    // their attribute.
    if (M::Refining* line = Line(held->Unwrap(), m.m_index)) line->m_lock = m.m_lock;
    Raise(self, Event::EquipRefiningLockEventArgs::Create());
}

// Settles the last roll. For a line with attribute 11 and candidate 25, success gives 25 and a
// cleared candidate, while refusal keeps 11 and clears the candidate.
void OnChangeRefining(GameController& self, const M::GS2U_ChangeRefining& m) {
    auto* held = Find<P::EquipPos>(m.m_type);
    if (held == nullptr) return;
    for (M::Refining& line : held->Unwrap().m_refinement) {
        if (m.m_suc) {
            // On success a locked line is left entirely as it is. On refusal the lock is not
            // looked at, and candidates are cleared in locked lines too.
            if (line.m_lock) continue;
            // A line opened after the roll has no candidate and keeps its attribute.
            if (line.m_tempId != 0) line.m_id = line.m_tempId;
        }
        line.m_tempId = 0;
    }
    Raise(self, Event::EquipRefiningReplaceEventArgs::Create(m.m_type, m.m_suc));
}

// Replaces the whole box record. The two rows below work on the record stored here and give up
// with a log entry when it is missing.
void OnBox(GameController&, const M::GS2U_Box& m) { Put<P::OwnerBox>(VarBoxInfo::Wrap(m.m_box)); }

void OnBoxStageReward(GameController& self, const M::GS2U_BoxStageReward& m) {
    auto* held = Find<P::OwnerBox>();
    if (held == nullptr) {
        Engine::Log::Error("领取box阶段奖励时，未能找到数据节点，可能的情况是该节点并未在登录成功后初始化");
        return;
    }
    // Taken by reference, so the three assignments change the held record itself. Whatever else it
    // contains is kept.
    M::Box& box = held->Unwrap();
    box.m_stage = m.m_box.m_stage;
    box.m_level = m.m_box.m_level;
    box.m_reward = m.m_box.m_reward;
    Raise(self, Event::BoxInfoUpdateEventArgs::Create());
}

void OnUpBoxStage(GameController& self, const M::GS2U_UpBoxStage& m) {
    auto* held = Find<P::OwnerBox>();
    if (held == nullptr) {
        Engine::Log::Error("更新box阶段时，未能找到数据节点，可能的情况是该节点并未在登录成功后初始化");
        return;
    }
    // Only the stage moves here; level and reward are left as the last full box or stage reward
    // message set them.
    held->Unwrap().m_stage = m.m_stage;
    Raise(self, Event::BoxInfoUpdateEventArgs::Create());
}

// ---- rows: battle chapters, rankings and seasons ----

void OnChapter(GameController& self, const M::GS2U_Chapter& m) {
    Set<P::ChapterChapter>(m.m_chapter);
    Set<P::ChapterLevel>(m.m_part);
    // Asked for after a battle (the win screen's close): its pass count reopens the chapter screen.
    if (self.AnswersChapterInfoAsk()) self.OwnChapterPassAsk().reset();
    else self.OwnChapterPassAsk() = std::pair{m.m_chapter, m.m_part};
    // Requested after the ask has been recorded above, because OnChapterPass compares the answer
    // with that record. For chapter 3, part 2 the pair {3, 2} is noted, and the answer {3, 2} then
    // updates the count without raising an event.
    self.ChapterPass(m.m_chapter, m.m_part);
}

void OnChapterPass(GameController& self, const M::GS2U_ChapterPass& m) {
    // The answer to the chapter info's own pass request: no chapter was passed.
    // Raised, it would open the battle screen over the main screen whenever it
    // came after the main screen had opened. Any other pass is raised.
    const bool ownAnswer = self.OwnChapterPassAsk() == std::pair{m.m_chapter, m.m_part};
    // Cleared after one match, so a later pass of the same chapter and part is raised as a real
    // one. An empty ask equals no pair, and a pass of a different part leaves the ask waiting.
    if (ownAnswer) self.OwnChapterPassAsk().reset();
    // The count is stored in both cases; being the answer to our own request suppresses the event
    // and nothing else.
    Set<P::ChapterPassNum>(m.m_num);
    if (!ownAnswer) Raise(self, Event::ChapterInfoUpdateEventArgs::Create(m.m_chapter, m.m_part));
}

void OnChallengeChapter(GameController& self, const M::GS2U_ChallengeChapter& m) {
    Raise(self, Event::ChallengeChapterEventArgs::Create(m.m_chapter, m.m_part, m.m_report));
}

void OnCityRank(GameController& self, const M::GS2U_CityRank& m) {
    // The first write doubles as the key check. If the ranking type is refused, the other three
    // nodes are skipped, while the event below is still raised.
    if (Set<P::RankSeed>(m.m_type, m.m_seed)) {
        Set<P::RankPos>(m.m_type, m.m_pos);
        Set<P::RankMyTop>(m.m_type, m.m_myTop);
        Put<P::RankRanks>(m.m_type, VarRankInfo::Wrap(m.m_ranks));
    }
    Raise(self, Event::CityRankEventArgs::Create());
}

void OnSelectCity(GameController& self, const M::GS2U_SelectCity&) {
    Raise(self, Event::SelectRankCityEventArgs::Create());
}

void OnSeasonChapterRank(GameController& self, const M::GS2U_SeasonChapterRank& m) {
    const std::int16_t season = m.m_seasonRank.m_season;
    // The ranking is stored under its season only if that season was accepted as a key for the
    // seed.
    if (Set<P::SeasonRankSeed>(season, m.m_seed)) Put<P::SeasonRank>(season, VarSeasonRankInfo::Wrap(m.m_seasonRank));
    // The event carries the ranking itself, so its listeners are served even when the season could
    // not be stored.
    Raise(self, Event::SeasonChapterEventArgs::Create(m.m_seasonRank));
    Raise(self, Event::SeasonChapterRankRewardEventArgs::Create());
}

void OnSeasonChapterRankReward(GameController& self, const M::GS2U_SeasonChapterRankReward& m) {
    Put<P::SeasonRankReward>(std::make_shared<VarByteList>(m.m_reward));
    Raise(self, Event::SeasonChapterRankRewardEventArgs::Create());
}

// ---- rows: mail, shop, invitations and small replies ----

void OnMail(GameController&, const M::GS2U_Mail& m) {
    if (m.m_mails.size() > kMaxMails) {
        Engine::Log::Error("A mail list of {0} mails is more than {1}; it is refused.", m.m_mails.size(), kMaxMails);
        return;
    }
    // The full list replaces the mailbox and creates the node that OnAddMail and OnUpdateMail work
    // on.
    Put<P::OwnerMails>(VarMailsInfo::Wrap(m.m_mails));
}

void OnAddMail(GameController& self, const M::GS2U_AddMail& m) {
    auto* mails = Find<P::OwnerMails>();
    // A mail that arrives before the full list is not kept, so a mailbox is not started from a
    // single mail.
    if (mails == nullptr) return;
    if (mails->Unwrap().size() >= kMaxMails) {
        Engine::Log::Error("The mailbox holds {0} mails; mail {1} is refused.", kMaxMails, m.m_mail.m_uid);
        return;
    }
    mails->Unwrap().push_back(m.m_mail);
    // The new mail is announced as a status entry with status 0, so listeners handle additions and
    // status changes through one event type.
    M::MailStatus added;
    added.m_uid = m.m_mail.m_uid;
    added.m_status = 0;
    Raise(self, Event::UpdateMailEventArgs::Create({added}));
}

void OnUpdateMail(GameController& self, const M::GS2U_UpdateMail& m) {
    if (auto* held = Find<P::OwnerMails>()) {
        std::vector<M::Mail>& mails = held->Unwrap();
        for (const M::MailStatus& status : m.m_statuses) {
            // Searched afresh for each status, because an erase in an earlier round invalidates
            // iterators behind it. A uid that occurs again after its mail was erased is simply not
            // found.
            auto it = std::find_if(mails.begin(), mails.end(), [&](const M::Mail& mail) { return mail.m_uid == status.m_uid; });
            if (it == mails.end()) continue;
            if (status.m_status == 2 || status.m_status == 3)
                mails.erase(it);  // claimed (2) or deleted (3)
            else if (status.m_status == 1)
                it->m_status = 1;
        }
    }
    // Raised with the server's full list of statuses, including those whose mail was not found and
    // even when there is no mailbox.
    Raise(self, Event::UpdateMailEventArgs::Create(m.m_statuses));
}

void OnShopCount(GameController&, const M::GS2U_ShopCount& m) { Put<P::ShopCount>(VarShopCountInfo::Wrap(m.m_counts)); }

void OnShopBuy(GameController& self, const M::GS2U_ShopBuy& m) {
    if (auto* held = Find<P::ShopCount>()) {
        // The first entry with the product id is updated. A product without an entry is not added,
        // though the event below still reports it.
        for (M::ShopCount& entry : held->Unwrap()) {
            if (entry.m_id != m.m_id) continue;
            entry.m_count = m.m_count;
            break;
        }
        // A new wrapper, so a reader that compares wrappers sees the change.
        Put<P::ShopCount>(VarShopCountInfo::Wrap(held->Unwrap()));
    }
    Engine::Log::Debug("购买商品服务器回调:商品id{0} 是否购买成功{1} 购买次数{2}", m.m_id, m.m_suc, m.m_count);
    Raise(self, Event::ShopBuyEventArgs::Create(m.m_id, m.m_suc, m.m_count));
}

// Fills the four invitation nodes without an event of its own. OnInviteReward later overwrites the
// reward node.
void OnInvite(GameController&, const M::GS2U_Invite& m) {
    Set<P::OwnerCode>(m.m_code);
    Set<P::OwnerInvited>(m.m_invited);
    Set<P::OwnerReward>(m.m_reward);
    Put<P::OwnerInvite>(VarInviteInfo::Wrap(m.m_invite));
}

void OnInviteCode(GameController& self, const M::GS2U_InviteCode& m) {
    Raise(self, Event::InviteCodeEventArgs::Create(m.m_suc));
}

void OnInviteReward(GameController& self, const M::GS2U_InviteReward& m) {
    // Kept, so that a reopened invitation form does not offer a claimed row again.
    Set<P::OwnerReward>(m.m_reward);
    Raise(self, Event::InviteRewardEventArgs::Create(m.m_reward));
}

void OnActiveCode(GameController& self, const M::GS2U_ActiveCode& m) {
    Raise(self, Event::ActiveCodeEventArgs::Create(m.m_result));
}

// Updates the node that the login row filled, so a reader sees the claimed state without a new
// login.
void OnFirstRechargeReward(GameController& self, const M::GS2U_FirstRechargeReward& m) {
    Set<P::FirstRechargeReward>(m.m_rewardBit);
    Raise(self, Event::UpdateFirstRechargeRewardEventArgs::Create());
}

// Passes on the status alone. The nickname node written at login is not changed here.
void OnChangeNickname(GameController& self, const M::GS2U_ChangeNickname& m) {
    Raise(self, Event::ChangeNameEventArgs::Create(m.m_status));
}

void OnBroad(GameController& self, const M::GS2U_Broad& m) {
    Raise(self, Event::BroadInfoUpdateEventArgs::Create(m.m_tips));
}

// ---- rows: lotus and lamp draw ----

void OnLotus(GameController& self, const M::GS2U_Lotus& m) {
    Set<P::NexLotusTime>(m.m_nextTime);
    Set<P::LotusTime>(m.m_count);
    Raise(self, Event::LotusUpdateNextTimeEventArgs::Create());
}

void OnLotusStart(GameController& self, const M::GS2U_LotusStart& m) {
    Raise(self, Event::LotusStartEventArgs::Create(m.m_index));
}

void OnLotusEnd(GameController& self, const M::GS2U_LotusEnd&) { Raise(self, Event::LotusEndEventArgs::Create()); }

// Count and next time are both stored and sent with the event, so a form opened later can read the
// nodes while an open one uses the event.
void OnDraw(GameController& self, const M::GS2U_Draw& m) {
    Set<P::DrawCount>(m.m_count);
    Set<P::DrawNextTime>(m.m_nextTime);
    Raise(self, Event::DrawInfoUpdateEventArgs::Create(m.m_count, m.m_nextTime));
}

void OnDrawStart(GameController& self, const M::GS2U_DrawStart& m) {
    Raise(self, Event::DrawStartEventArgs::Create(m.m_data));
}

void OnDrawEnd(GameController& self, const M::GS2U_DrawEnd&) { Raise(self, Event::DrawEndEventArgs::Create()); }

// ---- dispatch ----

template <typename Message>
void Row(GameController& self, const M::BaseMessage& message, void (*handle)(GameController&, const Message&)) {
    // The factory makes each id's own class; anything else is our own misuse.
    if (const auto* typed = dynamic_cast<const Message*>(&message))
        handle(self, *typed);
    else
        Engine::Log::Error("Message {0} is not of its id's class; it is not mirrored.", static_cast<int>(message.GetId()));
}

}  // namespace

// Picks the row by message id, runs it to the end and then reports the id. Row checks the
// message's class before the handler sees it, so a mismatch is logged and the final event is still
// raised.
void GameController::AllMsgProc(Network::Messages::BaseMessage& message) {
    const M::MessageType id = message.GetId();
    switch (id) {
// One name yields the enum value, the message class and the handler, so the three must share it
// exactly. A new message needs its On function above and one line here; a name listed twice fails
// to compile as a duplicate case.
#define ORVEL_MIRROR_ROW(Name)                             \
    case M::MSG_GS2U_##Name:                               \
        Row<M::GS2U_##Name>(*this, message, &On##Name);    \
        break;
        ORVEL_MIRROR_ROW(Login)
        ORVEL_MIRROR_ROW(HeartBeat)
        ORVEL_MIRROR_ROW(KickOut)
        ORVEL_MIRROR_ROW(ReconnectToken)
        ORVEL_MIRROR_ROW(ReconnectResult)
        ORVEL_MIRROR_ROW(LoginDay)
        ORVEL_MIRROR_ROW(Guide)
        ORVEL_MIRROR_ROW(Resources)
        ORVEL_MIRROR_ROW(Buildings)
        ORVEL_MIRROR_ROW(Items)
        ORVEL_MIRROR_ROW(Coaches)
        ORVEL_MIRROR_ROW(Task)
        ORVEL_MIRROR_ROW(SubmitTask)
        ORVEL_MIRROR_ROW(UpdateTask)
        ORVEL_MIRROR_ROW(DailyTask)
        ORVEL_MIRROR_ROW(UpdateDailyTask)
        ORVEL_MIRROR_ROW(SubmitDailyTask)
        ORVEL_MIRROR_ROW(DailyReward)
        ORVEL_MIRROR_ROW(7DaysTask)
        ORVEL_MIRROR_ROW(Update7DaysTask)
        ORVEL_MIRROR_ROW(Submit7DaysTask)
        ORVEL_MIRROR_ROW(7DaysReward)
        ORVEL_MIRROR_ROW(7Day)
        ORVEL_MIRROR_ROW(Owner)
        ORVEL_MIRROR_ROW(ChangeExp)
        ORVEL_MIRROR_ROW(ChangeProperty)
        ORVEL_MIRROR_ROW(OpenBox)
        ORVEL_MIRROR_ROW(ChangeEquip)
        ORVEL_MIRROR_ROW(ChangeStrengthen)
        ORVEL_MIRROR_ROW(RefiningActive)
        ORVEL_MIRROR_ROW(RefiningEquip)
        ORVEL_MIRROR_ROW(RefiningPropertyLock)
        ORVEL_MIRROR_ROW(ChangeRefining)
        ORVEL_MIRROR_ROW(Box)
        ORVEL_MIRROR_ROW(BoxStageReward)
        ORVEL_MIRROR_ROW(UpBoxStage)
        ORVEL_MIRROR_ROW(Chapter)
        ORVEL_MIRROR_ROW(ChapterPass)
        ORVEL_MIRROR_ROW(ChallengeChapter)
        ORVEL_MIRROR_ROW(CityRank)
        ORVEL_MIRROR_ROW(SelectCity)
        ORVEL_MIRROR_ROW(SeasonChapterRank)
        ORVEL_MIRROR_ROW(SeasonChapterRankReward)
        ORVEL_MIRROR_ROW(Mail)
        ORVEL_MIRROR_ROW(AddMail)
        ORVEL_MIRROR_ROW(UpdateMail)
        ORVEL_MIRROR_ROW(ShopCount)
        ORVEL_MIRROR_ROW(ShopBuy)
        ORVEL_MIRROR_ROW(Invite)
        ORVEL_MIRROR_ROW(InviteCode)
        ORVEL_MIRROR_ROW(InviteReward)
        ORVEL_MIRROR_ROW(ActiveCode)
        ORVEL_MIRROR_ROW(FirstRechargeReward)
        ORVEL_MIRROR_ROW(ChangeNickname)
        ORVEL_MIRROR_ROW(Broad)
        ORVEL_MIRROR_ROW(Lotus)
        ORVEL_MIRROR_ROW(LotusStart)
        ORVEL_MIRROR_ROW(LotusEnd)
        ORVEL_MIRROR_ROW(Draw)
        ORVEL_MIRROR_ROW(DrawStart)
        ORVEL_MIRROR_ROW(DrawEnd)
#undef ORVEL_MIRROR_ROW
        default:
            break;  // no row: only counted
    }
    // Outside the switch, so ids without a row are reported too. It stays last so that the events
    // of the message's own row are queued ahead of it.
    RaiseEvent(this, Event::ReciveServerPacket::ReciveServerPacketArgs::Create(id));
}

}  // namespace OrvelGame
