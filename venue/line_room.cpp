/*
 * Runs a room of three service lines whose open state is worked out from the levels and rows the
 * derived class supplies. OnEnable and each item update go through UpdateLines, which refreshes
 * m_LineOpen and the counts, shows or hides the scene parts and then moves visitors out of closed
 * lines. PositionOpen and LineOpen read that cached state, not the levels. Upgrade takes the price
 * and notes a newly opened line in NewLines, which DelayEffectCo later reads and empties. Line
 * indexes are 0-based here, while Num in the rows is 1-based.
 */
#include "venue/line_room.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/room_tables.h"
#include "config/state/dr_buff2.h"
#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_layout.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "venue/room_services.h"

namespace OrvelGame {

namespace {

template <typename Row>
const Framework::DataTable<Row>* LevelTable() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<Row>() : nullptr;
}

template <typename Row>
LineLevelRow ToLevelRow(const Row& r) {
    return {r.Num(), r.Lv(), r.Efficiency(), r.Type(), r.Cost(), r.Fame(), r.FameAdd()};
}

template <typename Row>
std::vector<LineLevelRow> ReadRows() {
    std::vector<LineLevelRow> rows;
    if (const Framework::DataTable<Row>* table = LevelTable<Row>())
        for (const auto& r : table->Rows()) rows.push_back(ToLevelRow(*r));
    return rows;
}

// The row in effect for that line number and level, without copying the table (read every frame).
template <typename Row, typename Find>
std::optional<LineLevelRow> FindRow(Find find, int num, int lv) {
    if (const Framework::DataTable<Row>* table = LevelTable<Row>())
        if (const Row* r = find(OrvelKit::RowView<Row>(table->Rows()), num, lv)) return ToLevelRow(*r);
    return std::nullopt;
}

}  // namespace

std::vector<LineLevelRow> CounterLevelRows() { return ReadRows<OrvelKit::DRCounter>(); }
std::vector<LineLevelRow> FittingRoomLevelRows() { return ReadRows<OrvelKit::DRFittingRoom>(); }
std::optional<LineLevelRow> CounterLevelRow(int num, int lv) {
    return FindRow<OrvelKit::DRCounter>(&OrvelKit::NearestCounterStep, num, lv);
}
std::optional<LineLevelRow> FittingRoomLevelRow(int num, int lv) {
    return FindRow<OrvelKit::DRFittingRoom>(&OrvelKit::NearestFittingStep, num, lv);
}

void LineRoom::OnCreate() {
    Building::OnCreate();
    // A null anchor would still take its place in the list, so that index i means the same line in
    // all three lists.
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "ServicePositions")) ServicePositions.emplace_back(t);
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Lines"))
        Lines.emplace_back(t ? &t->Owner() : nullptr);
    if (Engine::SceneObject* map = Owner().Parent())
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(*map, QueueAnchors())) QueuePositions.emplace_back(t);
    if (ServicePositions.size() < kLines || Lines.size() < kLines || QueuePositions.size() < kLines)
        Engine::Log::Error("Room of type {0}: the scene has {1} service positions, {2} lines and {3} queue spots; {4} of each are needed.",
                           BuildType(), ServicePositions.size(), Lines.size(), QueuePositions.size(), kLines);
}

void LineRoom::OnEnable() {
    Building::OnEnable();
    Subscribe<&LineRoom::OnItemUpdate>(this);
    // Set before UpdateLines, as CountLines caps the open lines with it.
    QueueCount = kLines;
    NewLines.clear();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* builds = tables ? tables->GetDataTable<OrvelKit::DRBuild>() : nullptr;
    const int type = BuildType();
    const OrvelKit::DRBuild* row = builds ? builds->GetDataRow([type](const OrvelKit::DRBuild& r) { return r.Type() == type; }) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("Room of type {0}: the \"Build\" table has no row of that type; the room serves nobody.", type);
        UnlockedQueueCount = UnlockedServiceCount = 0;
        return;
    }
    SetData(*row);
    UpdateLines();
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting != nullptr && SettingExtension::GetGuideStepId(*setting) > 9) StartRoutine(InitMonsterCo());
}

int LineRoom::GetLevel(int line) const { return LineLevel(line); }

std::optional<LineLevelRow> LineRoom::ServiceRow(int line, int level) const {
    const std::optional<LineLevelRow> r = LevelRow(line + 1, level);
    if (!r) {
        if (m_MissingRows.First(line, level))
            Engine::Log::Error("Room of type {0}: no level row for line {1}; the line stays closed.", BuildType(), line + 1);
        return std::nullopt;
    }
    // Written as a negation so that NaN fails as well; a zero would otherwise become the divisor
    // in GetServiceTime.
    if (!(r->Efficiency > 0.0f) || !std::isfinite(r->Efficiency)) {
        if (m_MissingRows.First(line, level))
            Engine::Log::Error("Room of type {0}: line {1} level {2} has Efficiency {3}; the line stays closed.", BuildType(), line + 1,
                               r->Lv, r->Efficiency);
        return std::nullopt;
    }
    if (r->Lv == level) m_MissingRows.Found(line);
    else if (m_MissingRows.First(line, level))
        Engine::Log::Error("Room of type {0}: no level row for line {1} at level {2}; the row of level {3} stays in effect.", BuildType(),
                           line + 1, level, r->Lv);
    return r;
}

float LineRoom::GetServiceTime(int position) const {
    // A closed line's desk still finishes a visitor that was on its way when it closed.
    const std::optional<LineLevelRow> row = ServiceRow(position, std::max(GetLevel(position), 1));
    if (!row) return 0.0f;  // no usable row at all: the service ends at once
    // An Efficiency of 20 at a rate of 1 gives 3 seconds.
    return 60.0f / row->Efficiency * DRBuff2::CounterFittingTimeRate;
}

bool LineRoom::PositionOpen(int p) const { return Building::PositionOpen(p) && p < kLines && m_LineOpen[static_cast<std::size_t>(p)]; }

bool LineRoom::LineOpen(int q) const { return Building::LineOpen(q) && q < kLines && m_LineOpen[static_cast<std::size_t>(q)]; }

double LineRoom::GetMonsterIncoming() const {
    const IPlayer* player = RoomServices::Player();
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    if (player == nullptr || info == nullptr) {
        Engine::Log::Warning("Room of type {0}: no player or player record; a visitor pays nothing.", BuildType());
        return 0.0;
    }
    return static_cast<double>(player->CurrentAdIncomeMultiple()) * IncomeParam() * static_cast<double>(info->IncomeRate());
}

bool LineRoom::EndService(Monster& visitor) {
    const double income = GetMonsterIncoming();
    // Cuts the fraction, so 12.9 pays 12. The clamp keeps the cast within the range of int, as
    // casting a larger value is undefined, and NaN or infinity pays 0.
    const int n = std::isfinite(income) ? static_cast<int>(std::clamp(std::trunc(income), -2147483648.0, 2147483647.0)) : 0;
    if (IPlayer* player = RoomServices::Player()) player->AddCoin(n, false);
    visitor.ShowCoinEffect(n);
    return false;
}

// Counts up to the highest open line, not the number of open ones: with only index 2 open, top is
// 3. Closed lines below it are kept out by PositionOpen and LineOpen, which look at m_LineOpen for
// the single index.
void LineRoom::CountLines() {
    int top = 0;
    for (int i = 0; i < kLines; ++i) {
        m_LineOpen[static_cast<std::size_t>(i)] = LineLevel(i) >= 1 && ServiceRow(i, LineLevel(i)).has_value();
        if (m_LineOpen[static_cast<std::size_t>(i)]) top = i + 1;
    }
    UnlockedQueueCount = std::min(top, QueueCount);
    UnlockedServiceCount = std::min<int>(UnlockedQueueCount, static_cast<int>(ServicePositions.size()));
}

void LineRoom::RequeueClosedLines() {
    for (int q = 0; q < kLines; ++q) {
        const auto line = QueueDict.find(q);
        if (LineOpen(q) || line == QueueDict.end() || line->second.empty()) continue;
        // The waiting list is taken out whole before anyone is queued again, because Enqueue could
        // otherwise alter the list while it is being walked.
        std::vector<MonsterHandle> waiting = std::move(line->second);
        line->second.clear();
        for (const MonsterHandle& h : waiting) {
            Monster* m = h.Get();
            if (m == nullptr) continue;
            // Visitors are queued again in their waiting order, so those at the front of the
            // closed line get the first chance at a free place. A negative result means no line
            // took the visitor.
            const int joined = Enqueue(*m);
            if (joined >= 0) m->SetQueueIndex(joined);
            else QueueDict[q].push_back(h);  // every open line is full: it waits where it is
        }
    }
}

// CountLines has to run first: both the visibility loop and RequeueClosedLines decide by
// m_LineOpen.
void LineRoom::UpdateLines() {
    CountLines();
    for (int i = 0; i < kLines; ++i) {
        const bool open = m_LineOpen[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(Lines.size()) && Lines[i]) Lines[i]->SetActive(open);
        ShowLineParts(i, open);
    }
    RequeueClosedLines();
}

void LineRoom::OnItemUpdate(const Framework::AnyRef&, const Event::ItemsUpdateEventArgs&) {
    UpdateLines();
    AfterItemUpdate();
}

// Tries to buy the next level of one line. The first check to fail sets FailedReason: 3 at the top
// level or without a row or player, 1 for too little of the cost currency, 2 for too little fame.
// A player short of both therefore gets 1. Nothing is taken until all checks have passed.
BuildingUpgradeResult LineRoom::Upgrade(int line) {
    BuildingUpgradeResult result;
    const int lv = GetLevel(line);
    int max = 0;
    const std::vector<LineLevelRow> rows = LevelRows();
    for (const LineLevelRow& r : rows)
        if (r.Num == line + 1) max = std::max(max, r.Lv);
    if (lv >= max) {
        result.FailedReason = 3;
        return result;
    }
    // Needs the exact next level, unlike ServiceRow: with rows 1, 2 and 4, a line at level 2 is
    // below max but fails here for want of row 3.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const LineLevelRow& r) { return r.Num == line + 1 && r.Lv == lv + 1; });
    IPlayer* player = RoomServices::Player();
    if (row == rows.end() || player == nullptr) {
        Engine::Log::Error("Room of type {0}: line {1} cannot go to level {2} (no row or no player).", BuildType(), line + 1, lv + 1);
        result.FailedReason = 3;
        return result;
    }
    if (player->GetItemNum(row->Type) < row->Cost) {
        result.FailedReason = 1;
        return result;
    }
    if (player->GetItemNum(kFameId) < row->Fame) {
        if (IRoomController* controller = RoomServices::Controller()) controller->ShowNotEnoughFameTip();
        result.FailedReason = 2;
        return result;
    }
    player->AddItem(-row->Cost, row->Type, false);
    if (row->FameAdd > 0) player->AddFame(row->FameAdd, false);
    // Only the step to level 1 opens a line, so higher levels leave nothing for DelayEffectCo to
    // play.
    if (row->Lv == 1 && line >= 0 && line < static_cast<int>(Lines.size())) NewLines.push_back(Lines[line]);
    result.Successful = true;
    result.IsFullLevel = row->Lv == max;
    result.Level = row->Lv;
    return result;
}

// Brings back three rows of visitors, one per service index in each row. UnlockedServiceCount is
// read anew on each pass, so a change during the waits moves the loop's end.
Engine::Routine LineRoom::InitMonsterCo() {
    std::vector<Engine::Vector3> anchors;
    if (Engine::SceneObject* map = Owner().Parent())
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(*map, RestoreAnchors())) anchors.push_back(t ? t->Position() : Engine::Vector3{0.0f});
    co_await Engine::WaitSeconds{RestoreWait()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < UnlockedServiceCount; ++i) {
            if (RestoreWaitsEndOfFrame()) co_await Engine::EndOfFrame{};
            else co_await Engine::WaitSeconds{RestoreWait()};
            IRoomController* controller = RoomServices::Controller();
            if (controller == nullptr || i >= static_cast<int>(anchors.size())) {
                Engine::Log::Warning("Room of type {0}: visitor {1} of row {2} cannot be restored.", BuildType(), i, j);
                continue;
            }
            Engine::Vector3 at = anchors[i];
            // Spaces the rows one unit apart along z: an anchor at z 5 gives 4, 3 and 2.
            at.z -= static_cast<float>(j + 1);
            controller->ShowMonster(BirthMode(), false, at, i);
        }
        if (j < 2) co_await Engine::WaitSeconds{RestoreWait()};
    }
}

Engine::Routine LineRoom::DelayEffectCo() {
    // Matches by scene object, as NewLines holds references and not indexes; a null entry never
    // counts as new.
    const auto isNew = [this](int i) {
        return i < static_cast<int>(Lines.size()) && Lines[i] &&
               std::find(NewLines.begin(), NewLines.end(), Lines[i]) != NewLines.end();
    };
    for (int i = 1; i < static_cast<int>(Lines.size()); ++i)
        if (isNew(i)) Lines[i]->SetActive(true);
    co_await Engine::WaitSeconds{1.0f};
    for (int i = 1; i < static_cast<int>(Lines.size()); ++i)
        if (isNew(i)) OnLineOpened(i);
    // Cleared only now, since isNew reads the list in both loops; from here HasDelayEffect is
    // false.
    NewLines.clear();
    co_await Engine::WaitSeconds{0.1f};
    CountLines();
}

}  // namespace OrvelGame
