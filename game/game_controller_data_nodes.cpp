// GameController: the data-node defaults and getters.
#include "game/game_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/game_enums.h"
#include "game/data_node_access.h"
#include "game/data_node_paths.h"
#include "kit/game_instance.h"
#include "kit/timer_component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

using NodeAccess::Find;
using NodeAccess::Nodes;
using NodeAccess::Table;

// Reads game state kept in data nodes and turns it into balances, times, levels, unlock states and
// offline income. The getters look a node up by its typed path and fall back to a fixed result,
// often 0, when it is missing, so a caller cannot always tell an absent node from a stored 0.
// InitDefaultDataNode seeds the resource balances and ClearDataNodes drops the nodes. Times are
// range-checked before they are added or subtracted, and the income sums saturate instead of
// overflowing.
std::int64_t ReadResourceBalance(int costTypeId) {
    const auto* v = Find<DataNodePath::Resource>(costTypeId);
    return v ? v->Value() : 0;
}

// Writes a balance of 0 for each table row that has a path, over any balance already there, so it
// has to run before real balances are stored. When the table is not loaded nothing is written, and
// ReadResourceBalance still answers 0 for the missing nodes.
void GameController::InitDefaultDataNode() {
    const auto* resources = Table<OrvelKit::DRResources>();
    Framework::DataNodeComponent* nodes = Nodes();
    if (resources == nullptr || !resources->Loaded()) {
        Engine::Log::Error("未能正确读取DRResources表");
        return;
    }
    if (nodes == nullptr) return;
    for (const auto& row : resources->Rows()) {
        if (std::optional<std::string> path = DataNodePath::Resource::Path(row->Id()))
            nodes->SetData<DataNodePath::Resource::Var>(*path, 0);
    }
}

// Afterwards the node getters give their fallback results. UnlockedMonsterCount is a field and not
// a node, so a count already held there stays.
void GameController::ClearDataNodes() {
    if (Framework::DataNodeComponent* nodes = Nodes()) nodes->Clear();
}

std::int64_t GameController::GetLastAsynServerTime() const {
    const auto* v = Find<DataNodePath::ServerTime>();
    return v ? v->Value() : 0;
}

// Both times are range-checked first, so the subtraction cannot overflow. The result is 0 when
// either time is missing or refused, and negative when the logout time is later than the server
// time.
std::int64_t GameController::GetOfflineIntervalTime() const {
    const auto* server = Find<DataNodePath::ServerTime>();
    const auto* logout = Find<DataNodePath::LastLogoutTime>();
    if (server == nullptr || logout == nullptr) return 0;
    const std::optional<std::int64_t> now = CheckServerSeconds(server->Value(), "the server time");
    const std::optional<std::int64_t> left = CheckServerSeconds(logout->Value(), "the last logout time");
    return now && left ? *now - *left : 0;
}

// Adds the game-server timer's count to the stored time: 1000 and a count of 25 give 1025. A
// missing or refused time counts as 0, which leaves the bare count.
std::int64_t GameController::ServerTimeNow() const {
    const OrvelKit::TimerComponent* timers = OrvelKit::GameInstance::TimerMgr();
    const std::int64_t last = CheckServerSeconds(GetLastAsynServerTime(), "the server time").value_or(0);
    return Engine::SaturatingAdd(last, timers ? timers->GetTimerCount(GameServerTimerName) : 0);
}

// Accepts 0 up to the largest date-time, in whole seconds, and turns anything else into nullopt so
// that each caller picks its own fallback. Zero passes as a time.
std::optional<std::int64_t> GameController::CheckServerSeconds(std::int64_t seconds, std::string_view source) {
    if (seconds >= 0 && seconds <= Engine::MaxDateTimeMilliseconds / 1000) return seconds;
    static std::map<std::string, std::int64_t, std::less<>> logged;  // the bad value last logged per source
    auto it = logged.find(source);
    // A bad value is logged only when it differs from the last bad one of the same source, which
    // keeps repeated reads from flooding the log: -5, -5, -7 gives two entries. A good value in
    // between does not reset this.
    if (it == logged.end() || it->second != seconds) {
        Engine::Log::Error("The game server sent {0} as {1}, which is no time; it is read as none.", seconds, source);
        logged.insert_or_assign(std::string(source), seconds);
    }
    return std::nullopt;
}

// Clamps before the cast, because a plain cast would wrap: 3000000000 becomes 2147483647 here
// instead of a negative number.
std::int32_t GameController::SaturateToInt32(std::int64_t amount) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Builds the offline income as output id to amount. Rooms with the same output id are summed into
// one entry, and the result is empty when there is no building map.
std::map<std::int32_t, std::int64_t> GameController::GetOutLineResource() const {
    std::map<std::int32_t, std::int64_t> result;
    const IBuildingMap* map = BuildingMap();
    if (map == nullptr) return result;
    // Read once, so that every room is measured against the same moment.
    const std::int64_t now = ServerTimeNow();
    const std::int64_t limit = ParamUtility::Build_LimitTime;  // minutes

    // The room's output id and amount; nullopt for a room without its row.
    auto amountOf = [&](const IOutputRoom& room) -> std::optional<std::pair<std::int32_t, std::int64_t>> {
        const OrvelKit::DRBuild* row = room.BuildData();
        if (row == nullptr) {
            Engine::Log::Error("Offline income: a placed room has no build row; it is skipped.");
            return std::nullopt;
        }
        // A last output time that is no time counts as now: nothing earned.
        const std::int64_t last =
            CheckServerSeconds(GetBuildingLastOutputTime(row->Id()), "a room's last output time").value_or(now);
        // A last output time later than now gives a negative difference, which the next line turns
        // into 0 minutes.
        const std::int64_t elapsed = Engine::SaturatingSub(now, last);  // s
        // Only full minutes count, up to the limit. With now 10000 and last 9401, 599 s make 9
        // minutes; at 5 per minute the room yields 45, unless the limit is below 9.
        const std::int64_t minutes = elapsed > 0 ? elapsed / 60 : 0;
        return std::pair{row->OutputID(), Engine::SaturatingMul(room.GetIncomingPerMinute(), std::min(limit, minutes))};
    };
    auto add = [&](const std::pair<std::int32_t, std::int64_t>& entry) {
        // The lookup creates the entry with 0 when the id is new, so a room that earned nothing
        // still puts its output id in the result.
        std::int64_t& sum = result[entry.first];
        sum = Engine::SaturatingAdd(sum, entry.second);
    };
    for (const auto& rooms : {map->ExerciseRooms(), map->LeisureRooms(), map->TestRooms()}) {
        for (const IOutputRoom* room : rooms) {
            if (room == nullptr) continue;
            if (auto entry = amountOf(*room)) add(*entry);
        }
    }
    if (const IOutputRoom* booth = map->BoothRoom()) {
        // Unlike the other rooms, the booth adds an entry only when it earned at least 1, so an
        // idle booth leaves no zero entry of its own.
        if (auto entry = amountOf(*booth); entry && entry->second >= 1) add(*entry);
    }
    return result;
}

// The pointer leads into the message held by the node and is not a copy, so read it at once and do
// not keep it across node changes. Null means the building has no node.
const Network::Messages::Building* GameController::FindBuilding(int buildingId) const {
    const auto* v = Find<DataNodePath::Building>(buildingId);
    return v ? &v->Unwrap() : nullptr;
}

int GameController::GetBuildingLevel(int buildingId) const {
    const auto* b = FindBuilding(buildingId);
    return b ? b->m_level : 0;
}

int GameController::GetExerciseBuildingHoleLevel(int buildingId) const {
    const auto* b = FindBuilding(buildingId);
    return b ? b->m_holeLevel : 0;
}

int GameController::GetExerciseBuildingTimeLevel(int buildingId) const {
    const auto* b = FindBuilding(buildingId);
    return b ? b->m_timeLevel : 0;
}

// Leisure and exercise rooms share the same building node and fields, so the lookup is the same
// for both.
int GameController::GetLeisureBuildingHoleLevel(int buildingId) const { return GetExerciseBuildingHoleLevel(buildingId); }

int GameController::GetLeisureBuildingTimeLevel(int buildingId) const { return GetExerciseBuildingTimeLevel(buildingId); }

std::int64_t GameController::GetBuildingLastOutputTime(int buildingId) const {
    const auto* b = FindBuilding(buildingId);
    return b ? b->m_lastOutputTime : 0;
}

// The coach is found through the table: the first row whose type equals the building id decides.
// If that row's coach has no node the level is 0, and later rows are not tried.
int GameController::GetExerciseBuildingCoachLevel(int buildingId) const {
    const auto* coaches = Table<OrvelKit::DRCoach>();
    if (coaches == nullptr) return 0;
    for (const auto& row : coaches->Rows()) {
        if (row->Type() != buildingId) continue;
        const auto* v = Find<DataNodePath::Coach>(row->Id());
        return v ? v->Unwrap().m_level : 0;
    }
    return 0;
}

// The type is part of the key, so equal ids of different item types do not collide. A pair that
// yields no key reads as level 0, just like an item without a node.
int GameController::ItemLevel(int type, int id) const {
    std::optional<std::int64_t> key = DataNodePath::ItemKey(type, id);
    if (!key) return 0;
    const auto* v = Find<DataNodePath::Item>(*key);
    return v ? v->Unwrap().m_level : 0;
}

// The building id is ignored, since the item id and its type are enough to find the node.
int GameController::GetLeisureBuildingItemLevel(int, int itemId) const { return ItemLevel(DataNodePath::LeisureItem, itemId); }

int GameController::GetReceptionLevel(int index) const { return ItemLevel(DataNodePath::ReceptionCounter, index); }

int GameController::GetFittingLevel(int index) const { return ItemLevel(DataNodePath::FittingRoomSeat, index); }

int GameController::GetShopBuildingItemLevel(int itemId) const { return ItemLevel(DataNodePath::BoothItem, itemId); }

// The mere presence of the node means unlocked and its value is not read, so creating a node for a
// locked island would unlock it.
bool GameController::IsLandUnlocked(int island) const {
    Framework::DataNodeComponent* nodes = Nodes();
    if (nodes == nullptr) return false;
    std::optional<std::string> path = DataNodePath::Island::Path(island);
    return path && nodes->GetNode(*path) != nullptr;
}

// Returns the number of days taken, 0 to 7, or -1 when the node is missing or the mask has a gap.
int GameController::Get7DayRewordGetDays() const {
    const auto* v = Find<DataNodePath::SevenDayReward>();
    if (v == nullptr) return -1;
    const int mask = v->Value();
    // Days are taken in order, so a valid mask is a run of low bits: 0 is no day, 7 (binary 111)
    // is three days and 127 is all seven. A mask of 5 (binary 101) matches none.
    for (int days = 0; days <= 7; ++days)
        if (mask == (1 << days) - 1) return days;
    return -1;
}

// A missing node gives nullopt, which a caller can tell from a mask of 0, where every stage is
// false.
std::optional<std::array<bool, GameController::BoxStageLen>> GameController::GetBoxStageRewardInfo() const {
    const auto* v = Find<DataNodePath::OwnerBox>();
    if (v == nullptr) {
        Engine::Log::Error("未能找到数据节点，可能的情况是该节点并未在登录成功后初始化");
        return std::nullopt;
    }
    const int mask = v->Unwrap().m_reward;
    std::array<bool, BoxStageLen> stages{};
    // Bit i of the mask belongs to stage i, so a mask of 1 marks the first stage alone.
    for (int i = 0; i < BoxStageLen; ++i) stages[static_cast<std::size_t>(i)] = ((mask >> i) & 1) != 0;
    return stages;
}

int GameController::GetUnlockedMonsterCount() {
    // A count other than 0 is final until the field is set back to 0, so a later rise in fame does
    // not show here. A count of 0 is worked out again on each call.
    if (UnlockedMonsterCount != 0) return UnlockedMonsterCount;
    const auto* demons = Table<OrvelKit::DRDemon>();
    if (demons == nullptr) return 0;
    const std::int64_t fame = ReadResourceBalance(static_cast<int>(CostType::Fame));
    int count = 0;
    // Only level 1 rows count, so rows for higher levels add nothing. Fame equal to the row's
    // requirement is enough.
    for (const auto& row : demons->Rows())
        if (row->Lv() == 1 && row->Fame() <= fame) ++count;
    UnlockedMonsterCount = count;
    return count;
}

// Rounds down to whole seconds, also before the epoch: -1.5 s becomes -2, where a plain cast would
// give -1.
double GameController::ConvertToUnixTimestamp(std::chrono::system_clock::time_point date) {
    return static_cast<double>(std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count());
}

// Keeps the fraction as far as the clock's tick allows. Converting 1.5 to a time and back gives 1,
// because the other direction drops the fraction.
std::chrono::system_clock::time_point GameController::ConvertFromUnixTimestamp(double seconds) {
    return std::chrono::system_clock::time_point{} +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace OrvelGame
