// Player: go-to targets, the red-dot checks, the demon reveal and the island tests.
#include <algorithm>

#include "config/param_utility.h"
#include "game/building_map.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "game/player_settings.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// Null also stands for a missing data-node component, so callers handle it and an absent node with
// one check.
template <typename Path>
const typename Path::Var* Node() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes ? nodes->GetData<typename Path::Var>(Path::Pattern_) : nullptr;
}

template <typename Path>
const typename Path::Var* Node(std::int64_t key) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (nodes == nullptr) return nullptr;
    std::optional<std::string> path = Path::Path(key);
    return path ? nodes->GetData<typename Path::Var>(*path) : nullptr;
}

// Floor division for day numbers before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// The three go-to targets exclude one another: each setter empties all of them and then fills at
// most its own, so null just clears the target. The resets run before the row is read, so task
// must not point into one of these three members.
void Player::SetGotoMainTask(const OrvelKit::DRTask* task) {
    m_GotoMainTask.reset();
    m_GotoDailyTask.reset();
    m_Goto7DaysTask.reset();
    if (task) m_GotoMainTask = *task;
}

void Player::SetGotoDailyTask(const OrvelKit::DRDailyTask* task) {
    m_GotoMainTask.reset();
    m_GotoDailyTask.reset();
    m_Goto7DaysTask.reset();
    if (task) m_GotoDailyTask = *task;
}

void Player::SetGoto7DaysTask(const OrvelKit::DR7DaysTask* task) {
    m_GotoMainTask.reset();
    m_GotoDailyTask.reset();
    m_Goto7DaysTask.reset();
    if (task) m_Goto7DaysTask = *task;
}

void Player::UpdateMainTask() { GameController::Instance().GetMainTask(); }

// Answers at the first daily slot whose task has reached its target and is not finished yet. An
// empty slot is passed over silently, a task without a table row is logged, and neither stops the
// search.
bool Player::HasCanClaimRewardDailyTask() const {
    const auto* rows = Table<OrvelKit::DRDailyTask>();
    for (int slot = 0; slot < DailyTaskSlotCount; ++slot) {
        const auto* v = Node<DataNodePath::DailyTask>(slot);
        if (v == nullptr) continue;
        const Network::Messages::TaskData& record = v->Unwrap();
        const OrvelKit::DRDailyTask* row = rows ? rows->GetDataRow(record.m_id) : nullptr;
        if (row == nullptr) {
            Engine::Log::Error("Daily task slot {0}: task {1} has no DailyTask row; it is skipped.", slot, record.m_id);
            continue;
        }
        // Progress past the target counts as reached too.
        if (!record.m_finish && record.m_curValue >= row->Target()) return true;
    }
    return false;
}

// Counts calendar days in local time, not 24-hour periods. For an account created at 23:00 and
// asked about two hours later, the distance from the creation day's midnight is 82800 + 7200 =
// 90000 s, and 90000 / 86400 gives 1. Day 0 is the creation day, and also the answer when the
// creation time is refused.
int Player::SevenDaysEventDay() const {
    const auto* created = Node<DataNodePath::CreateTime>();  // ms since 1970
    const std::optional<std::int64_t> createdSeconds =
        GameController::CheckServerSeconds(created ? FloorDiv(created->Value(), 1000) : 0, "the account's creation time");
    if (!createdSeconds) return 0;
    const std::int64_t offset = Engine::WallClock::Current().UtcOffsetSeconds();
    const std::int64_t createdLocal = *createdSeconds + offset;  // s
    // Rounding has to go down for negative times too: -3600 s belongs to day -1 with midnight at
    // -86400, where plain division would give day 0, a midnight after the creation.
    const std::int64_t midnight = FloorDiv(createdLocal, kSecondsPerDay) * kSecondsPerDay;
    const std::int64_t nowLocal = Engine::SaturatingAdd(GameController::Instance().ServerTimeNow(), offset);  // s
    // Whole days, truncated toward zero.
    return GameController::SaturateToInt32(Engine::SaturatingSub(nowLocal, midnight) / kSecondsPerDay);
}

bool Player::HasCanClaimReward7DaysTask() const {
    const int day = SevenDaysEventDay();
    if (const auto* rows = Table<OrvelKit::DR7DaysTask>()) {
        for (const auto& row : rows->Rows()) {
            // SevenDaysEventDay starts at 0, hence the + 1: on day 0 rows up to Days 1 count, on
            // day 2 rows up to Days 3. Rows of earlier days stay claimable.
            if (row->Days() > day + 1) continue;
            const auto* v = Node<DataNodePath::SevenDaysTask>(row->Id());
            if (v == nullptr || v->Unwrap().m_finish) continue;
            const int progress = v->Unwrap().m_curValue;
            // For FightLv rows a progress of 1 is enough, whatever their Target column says.
            const int target = row->Type() == static_cast<int>(SevenDaysTaskType::FightLv) ? 1 : row->Target();
            if (progress >= target) return true;
        }
    }
    const auto* activity = Node<DataNodePath::SevenDaysTaskActivity>();
    if (activity == nullptr) return false;
    const auto* reward = Node<DataNodePath::SevenDaysTaskReward>();
    // One bit for each claimed box, bit 0 for box 0: a mask of 5 (binary 101) skips boxes 0 and 2.
    // Without the node nothing counts as claimed. The cast keeps a negative value from setting
    // bits above bit 7.
    const int mask = reward ? static_cast<std::uint8_t>(reward->Value()) : 0;
    const std::vector<int>& targets = ParamUtility::sevenDaysTaskTarget;
    const std::size_t boxes = ParamUtility::sevenDaysTaskRewards.size();
    for (std::size_t i = 0; i < boxes; ++i) {
        // The mask has eight bits, so the test on i treats later boxes as unclaimed and also keeps
        // the shift in range.
        if (i < 8 && ((mask >> i) & 1) != 0) continue;
        if (i >= targets.size()) {
            Engine::Log::Error("Seven-day box {0} has no activity target; it is skipped.", i);
            continue;
        }
        if (activity->Value() >= targets[i]) return true;
    }
    return false;
}

void Player::LoadUnlockedDemon(const IBuildingMap& buildingMap) {
    HideShownDemonEntities();
    if (const auto* demons = Table<OrvelKit::DRDemon>()) {
        for (const auto& row : demons->Rows()) {
            if (row->Lv() != 1) continue;
            if (PlayerSettings::GetDemonLevel(row->RoleID()) == 0) {
                // This leaves the whole method, not just the row: roles collected so far stay in
                // the list, and nothing is shown in this call.
                if (!PlayerSettings::IsPassConditionGuide(8)) return;
                if (GetFame() < row->Fame()) continue;
                PlayerSettings::SetDemonLevel(row->RoleID(), 1);
            }
            AddNewUnlockOrUpgradeDemonRoleId(row->RoleID());
        }
    }
    for (int roleId : m_NewUnlockOrUpgradeDemmonRoleIds) {
        const std::optional<Engine::Vector3> position = buildingMap.ShowDemonPosition(roleId);
        if (!position) {
            Engine::Log::Error("Demon of role {0}: the map has no demon position for it; it is not shown.", roleId);
            continue;
        }
        if (s_DemonPresenter == nullptr) {
            Engine::Log::Warning("Demon of role {0}: nothing shows demon figures yet.", roleId);
            continue;
        }
        s_DemonPresenter->ShowDemon(roleId, *position);
    }
    // Roles that could not be shown are dropped here too; those collected from the table above
    // come back on the next call, since their level is no longer 0.
    m_NewUnlockOrUpgradeDemmonRoleIds.clear();
}

// Keeps each role once, in the order of first adding, so LoadUnlockedDemon does not show a role
// twice when it was queued before.
void Player::AddNewUnlockOrUpgradeDemonRoleId(int roleId) {
    if (std::find(m_NewUnlockOrUpgradeDemmonRoleIds.begin(), m_NewUnlockOrUpgradeDemmonRoleIds.end(), roleId) ==
        m_NewUnlockOrUpgradeDemmonRoleIds.end())
        m_NewUnlockOrUpgradeDemmonRoleIds.push_back(roleId);
}

int Player::GetNewUnlockOrUpgradeDemonRoleIdAt(int index) const {
    if (index < 0 || index >= NewUnlockOrUpgradeDemonRoleCount()) return 0;
    return m_NewUnlockOrUpgradeDemmonRoleIds[static_cast<std::size_t>(index)];
}

void Player::AddShownDemonEntity(int roleId, int entityId) { m_ShownDemonEntities.push_back({roleId, entityId}); }

void Player::HideShownDemonEntities() {
    if (s_DemonPresenter)
        for (const ShownDemon& d : m_ShownDemonEntities) s_DemonPresenter->HideEntity(d.entityId);
    m_ShownDemonEntities.clear();
}

void Player::HideShownDemonEntity(int roleId) {
    for (const ShownDemon& d : m_ShownDemonEntities) {
        if (d.roleId != roleId) continue;
        if (s_DemonPresenter) s_DemonPresenter->HideEntity(d.entityId);
        return;
    }
}

bool Player::IsExerciseRoomIslandUnlocked(int buildId) const {
    const auto* builds = Table<OrvelKit::DRBuild>();
    const OrvelKit::DRBuild* row = builds ? builds->GetDataRow(buildId) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("Building {0} has no Build row; its island counts as locked.", buildId);
        return false;
    }
    // Below position 4 the answer is true without asking about any land; from 4 on, land 1
    // decides.
    return row->Position() < 4 || GameController::Instance().IsLandUnlocked(1);
}

bool Player::IstLeisureRoomIslandUnlocked(int buildId) const {
    const auto* builds = Table<OrvelKit::DRBuild>();
    const OrvelKit::DRBuild* row = builds ? builds->GetDataRow(buildId) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("Building {0} has no Build row; its island counts as locked.", buildId);
        return false;
    }
    // The land number is built from the position: position 3 asks for land 3 * 10 + 2 = 32.
    return GameController::Instance().IsLandUnlocked(row->Position() * 10 + 2);
}

bool Player::IsShowRoomIslandUnlocked() const { return GameController::Instance().IsLandUnlocked(3); }

}  // namespace OrvelGame
