/*
 * Runs a stage room whose look, stand count, performance length and income follow from one
 * building level and the "Show" and "ShowDecorate" rows. Start or a repeated OnEnable leads into
 * SetData, which shows either the lock panel or the stands and decorations. Row lookups go through
 * RowInEffect for current values and through Step for the price of the next level. Upgrade pays
 * locally and hands the reached level to the refresh methods, because GetLevel still returns the
 * old one. ConstructAnimCo plays the unlock sequence and ends in the same refreshes or in Unlock.
 */
#include "venue/show_room.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/scene_layout.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "venue/lock_panel.h"
#include "venue/room_decorations.h"
#include "venue/room_services.h"

namespace OrvelGame {

void ShowRoom::OnCreate() {
    Building::OnCreate();
    // The anchor order sets the service index used by ServicePositions, ServiceObjects and
    // GetShowPosition.
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "ServicePositions")) ServicePositions.emplace_back(t);
    LockPanelObject = Owner().Find("LockPanel");
    UnlockPanel = Owner().Find("UnlockPanel");
    // Adding the component here lets GetLockPanel find one whenever the scene has the object.
    if (LockPanelObject) LockPanelObject->GetOrAddComponent<LockPanel>();
}

void ShowRoom::OnEnable() {
    Building::OnEnable();
    // OnDisable destroyed the facilities, so the remembered prefab and the object slots are
    // emptied before SetData builds them again.
    CurPrefabAsset.reset();
    CurPrefab.reset();
    ServiceObjects.assign(ServicePositions.size(), {});
    NeedDelayEffectObjects.clear();
    // Shown again with the map: the start hook does not run twice.
    if (m_BuildData != nullptr) SetData(*m_BuildData);
}

void ShowRoom::OnDisable() {
    Building::OnDisable();
    DestroyFacilities();
}

void ShowRoom::Start() {
    // One stand is the starting count; for an unlocked room UpdateServiceObjects replaces it with
    // the count of the level.
    QueueCount = UnlockedQueueCount = UnlockedServiceCount = 1;
    const auto* rows = Rows<OrvelKit::DRBuild>();
    // Without a table the iterator is only a default value, and the null test below comes first so
    // that it is not compared.
    const auto row = rows ? std::find_if(rows->begin(), rows->end(), [](const auto& r) { return r->Type() == kBuildType; })
                          : decltype(rows->begin()){};
    if (rows == nullptr || row == rows->end()) {
        Engine::Log::Error("Show room: the \"Build\" table has no row of type {0}; the room stays unset.", kBuildType);
        return;
    }
    SetData(**row);
}

LockPanel* ShowRoom::GetLockPanel() const { return LockPanelObject ? LockPanelObject->GetComponent<LockPanel>() : nullptr; }

Engine::Transform* ShowRoom::GetShowPosition(int serviceIndex) const {
    if (serviceIndex < 0 || serviceIndex >= static_cast<int>(ServicePositions.size()) || !ServicePositions[serviceIndex]) return nullptr;
    const Engine::SceneObject& place = ServicePositions[serviceIndex]->Owner();
    // Child(0) is taken twice, so both levels are tested first; a place with no child, or whose
    // first child is empty, gives nullptr.
    if (place.ChildCount() == 0 || place.Child(0).ChildCount() == 0) return nullptr;
    return &place.Child(0).Child(0).GetTransform();
}

// The kind is ignored: stands, time and level all advance with the building level, so Upgrade
// counts the next step of any kind from it.
int ShowRoom::GetLevel(int) const { return GameController::Instance().GetBuildingLevel(BuildId()); }

// Finds the row of exactly this level, unlike RowInEffect, which accepts a near one. Upgrade needs
// the exact row because its costs and rewards belong to that step alone.
const OrvelKit::DRShow* ShowRoom::Step(int kind, int level) const {
    const auto* rows = Rows<OrvelKit::DRShow>();
    const OrvelKit::DRShow* row = rows ? OrvelKit::FindShowStep(*rows, BuildId(), kind, level) : nullptr;
    if (row == nullptr) Engine::Log::Error("Show room {0}: no \"Show\" row of kind {1} at level {2}.", BuildId(), kind, level);
    return row;
}

const OrvelKit::DRShow* ShowRoom::RowInEffect(int kind, int level) const {
    // Every kind reads the building level, and the stand and time kinds may
    // have fewer rows than the level kind: past its top a kind keeps its top row.
    const auto* rows = Rows<OrvelKit::DRShow>();
    const OrvelKit::DRShow* row = rows ? OrvelKit::NearestShowStep(*rows, BuildId(), kind, level) : nullptr;
    // The top tells an expected fallback from a gap. If the time kind ends at level 30 and the
    // building is at 45, the level 30 row is checked against 30; the level kind is checked against
    // 45 itself.
    const int top = rows ? OrvelKit::MaxShowLevel(*rows, BuildId(), kind) : 0;
    // Above a shorter kind's top its top row is the expected one, not a miss.
    return m_MissingRows.Check(row, "Show room", BuildId(), "Show", kind, kind != OrvelKit::kTrackLevel && row != nullptr && level > top && row->Lv() == top ? top : level);
}

int ShowRoom::StandsAt(int level) const {
    const OrvelKit::DRShow* row = RowInEffect(OrvelKit::kTrackSeats, level);
    // NaN, infinity and negative values are refused before the cast, since converting a float that
    // does not fit an int is undefined. An Effect of 3.9 gives 3 stands, capped at the number of
    // service positions.
    if (row == nullptr || !std::isfinite(row->Effect()) || row->Effect() < 0.0f) return 0;
    return std::min(static_cast<int>(row->Effect()), static_cast<int>(ServicePositions.size()));
}

int ShowRoom::SeatCount() const { return StandsAt(GetLevel(OrvelKit::kTrackLevel)); }

std::vector<const OrvelKit::DRShowDecorate*> ShowRoom::DecorateRows() const {
    const auto* rows = Rows<OrvelKit::DRShowDecorate>();
    return rows ? OrvelKit::RoomShowDecorations(*rows, BuildId()) : std::vector<const OrvelKit::DRShowDecorate*>{};
}

float ShowRoom::GetServiceTime(int) const {
    const OrvelKit::DRShow* row = RowInEffect(OrvelKit::kTrackTime, GetLevel(OrvelKit::kTrackLevel));
    // Zero, negative and non-finite lengths are replaced by the fallback, because the income per
    // second divides by this value.
    return row && row->Effect() > 0.0f && std::isfinite(row->Effect()) ? row->Effect() : kFallbackServiceSeconds;
}

double ShowRoom::GetMonsterIncoming() const {
    const int lv = GetLevel(OrvelKit::kTrackLevel);
    const OrvelKit::DRShow* row = RowInEffect(OrvelKit::kTrackLevel, lv);
    const int base = row && std::isfinite(row->Effect()) ? static_cast<int>(row->Effect()) : 0;
    int bonus = 0;
    const std::vector<const OrvelKit::DRShowDecorate*> rows = DecorateRows();
    // Row 0 counts from the start and one more row joins per decoration step. At ten levels per
    // step, level 25 gives 25 / 10 = 2, so rows 0, 1 and 2 add their Effect1; the second condition
    // stops at the end of a shorter table.
    for (int i = 0; i <= lv / OrvelKit::kLevelsPerDecoration && i < static_cast<int>(rows.size()); ++i) bonus += rows[i]->Effect1();
    IPlayer* player = RoomServices::Player();
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    // A missing player or record counts as a factor of 1, so the table's income stays visible. For
    // example, base 100 and bonus 20 with an ad factor of 2 and a rate of 1.5 give 360.
    const float ad = player ? player->CurrentAdIncomeMultiple() : 1.0f;
    const float rate = info ? info->IncomeRate() : 1.0f;
    return static_cast<double>(ad * static_cast<float>(bonus + base) * rate);
}

double ShowRoom::CalculateTotalIncomePerSecond() const {
    if (!IsUnlocked()) return 0.0;
    const float time = GetServiceTime(1);
    // Written as a negated comparison so that NaN is caught as well as zero and negative lengths.
    if (!(time > 0.0f) || !std::isfinite(time)) {
        Engine::Log::Error("Show room {0}: the performance length {1} s cannot divide the income; it counts 0.", BuildId(), time);
        return 0.0;
    }
    // With 360 coins per performance, 3 available stands and 20 seconds, the result is 54 coins
    // per second.
    return GetMonsterIncoming() * GetAvailableServiceCount() / time;
}

Engine::SceneObject* ShowRoom::GetFacilityObject(int position) const {
    return position >= 0 && position < static_cast<int>(ServiceObjects.size()) ? ServiceObjects[position].Get() : nullptr;
}

bool ShowRoom::ShouldHandleReachEvent(const Monster& visitor) const {
    const int i = visitor.ServiceIndex();
    // A visitor has arrived only while in the Showing step and while its place is still held by
    // that same visitor; a stale index, or a place given to someone else, is refused.
    if (visitor.Step() != MonsterStep::Showing) return false;
    return i >= 0 && i < static_cast<int>(ServicingObject.size()) && ServicingObject[i].Get() == &visitor;
}

bool ShowRoom::EndService(Monster& visitor) {
    // The income is cut to whole coins once, so the paid sum and the coin effect show the same
    // number.
    const int n = static_cast<int>(GetMonsterIncoming());
    if (IPlayer* player = RoomServices::Player()) player->AddCoin(n, false);
    else Engine::Log::Warning("Show room {0}: no player; the performance's {1} coins are not paid.", BuildId(), n);
    visitor.ShowCoinEffect(n);
    return false;
}

// Visitors sent here are served like at any other room (queue, stand, pay).
void ShowRoom::Update() { EngineStep(Engine::Time::DeltaTime()); }

void ShowRoom::OnClick(const Framework::PointerEventData&) {
    if (!IsUnlocked()) {
        // While the room is locked the click belongs to the lock panel, and the room's form stays
        // shut.
        if (LockPanel* panel = GetLockPanel()) panel->UnlockClick();
        return;
    }
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Show, Framework::AnyRef(m_BuildData));
}

// ---- set-up ----

void ShowRoom::SetData(const OrvelKit::DRBuild& row) {
    Building::SetData(row);
    // Resizing keeps the objects already in their slots when SetData runs again; OnEnable is the
    // place that empties them.
    ServiceObjects.resize(ServicePositions.size());
    if (LockPanel* panel = GetLockPanel()) panel->SetData(row);
    if (IsUnlocked()) {
        InitServiceObjects();
        if (LockPanelObject) LockPanelObject->SetActive(false);
        if (UnlockPanel) UnlockPanel->SetActive(true);
        // Nothing is delayed here, so UnlockedServiceCount takes the stand count at once.
        UpdateServiceObjects(false, false);
        UpdateDecorates(false);
        return;
    }
    // Until the show island's land is unlocked, neither the lock panel nor the unlock panel is
    // visible.
    if (LockPanelObject) LockPanelObject->SetActive(GameController::Instance().IsLandUnlocked(SettingExtension::ShowIslandId));
    if (UnlockPanel) UnlockPanel->SetActive(false);
}

void ShowRoom::InitServiceObjects() { InitPlaceholders(SeatCount()); }

std::vector<int> ShowRoom::LoadSeen() const {
    const Framework::SettingComponent* s = OrvelKit::GameInstance::Setting();
    return s ? SettingExtension::GetShowRoomUnlockedDecorateIdList(*s) : std::vector<int>{};
}

void ShowRoom::StoreSeen(const std::vector<int>& ids) const {
    if (Framework::SettingComponent* s = OrvelKit::GameInstance::Setting()) SettingExtension::SetShowRoomUnlockedDecorateIdList(*s, ids);
}

void ShowRoom::UpdateServiceObjects(bool delayAnim, bool byUnlock, std::optional<int> level) {
    const int lv = level.value_or(GetLevel(OrvelKit::kTrackLevel));
    const int n = StandsAt(lv);
    // A delayed refresh leaves the count of open stands alone, so the new stand is not opened by
    // this call.
    if (!delayAnim) UnlockedServiceCount = n;
    const std::vector<const OrvelKit::DRShowDecorate*> rows = DecorateRows();
    const OrvelKit::DRShowDecorate* stand = nullptr;
    // Walks down from the highest decoration reached to the nearest stand row, Type 1. At level 34
    // with ten levels per step the search starts at row 3; if row 3 is Type 2 and row 2 is Type 1,
    // row 2 gives the stand.
    if (!rows.empty())
        for (int i = std::min(lv / OrvelKit::kLevelsPerDecoration, static_cast<int>(rows.size()) - 1); i >= 0 && stand == nullptr; --i)
            if (rows[i]->Type() == 1) stand = rows[i];
    if (stand == nullptr) {
        Engine::Log::Error("Show room {0}: no stand row in \"ShowDecorate\" up to level {1}.", BuildId(), lv);
        return;
    }
    FacilityRefresh r;
    r.asset = stand->Prefab();
    r.seenId = stand->Id();
    r.count = n;
    r.seats = n;
    r.delayAnim = delayAnim;
    r.byUnlock = byUnlock;
    RefreshFacilities(r);
}

void ShowRoom::UpdateDecorates(bool delayAnim, std::optional<int> level) {
    const int lv = level.value_or(GetLevel(OrvelKit::kTrackLevel));
    const std::vector<const OrvelKit::DRShowDecorate*> rows = DecorateRows();
    SeenDecorations seen(LoadSeen());
    const auto construct = [this, delayAnim](Engine::SceneObject& object) { Construct(object, delayAnim); };
    // Type 2 rows are scene decorations and add up, while UpdateServiceObjects picks a single Type
    // 1 row from the same list.
    for (int i = 0; i <= lv / OrvelKit::kLevelsPerDecoration && i < static_cast<int>(rows.size()); ++i)
        if (rows[i]->Type() == 2) ShowSceneDecoration(*this, "Unlock/Decorate/" + rows[i]->Prefab(), rows[i]->Id(), seen, construct);
    // The list is written back once after the loop, and only when a decoration was newly seen.
    if (seen.Changed()) StoreSeen(seen.Ids());
}

// ---- the local upgrade ----

BuildingUpgradeResult ShowRoom::Upgrade(int kind) {
    // FailedReason is 1 for too little of the building's resource, 2 for too little fame and 3
    // when there is no next step or a needed object is absent. All tests come before the first
    // payment, so a refused upgrade takes nothing.
    BuildingUpgradeResult result;
    const auto* rows = Rows<OrvelKit::DRShow>();
    const int lv = GetLevel(kind);
    const int max = rows ? OrvelKit::MaxShowLevel(*rows, BuildId(), kind) : 0;
    const OrvelKit::DRShow* next = lv < max ? Step(kind, lv + 1) : nullptr;
    IPlayer* player = RoomServices::Player();
    if (next == nullptr || player == nullptr || m_BuildData == nullptr) {
        result.FailedReason = 3;
        return result;
    }
    if (player->GetItemNum(m_BuildData->Resources()) < next->Cost()) {
        result.FailedReason = 1;
        return result;
    }
    if (player->GetItemNum(kFameId) < next->Fame()) {
        result.FailedReason = 2;
        return result;
    }
    player->AddCoin(-next->Cost(), false);
    if (next->FameAdd() > 0) player->AddFame(next->FameAdd(), false);
    const bool decorationLevel = kind == OrvelKit::kTrackLevel && OrvelKit::DecorationGainedAt(next->Lv()) >= 0;
    if (decorationLevel) {
        const std::vector<const OrvelKit::DRShowDecorate*> decorations = DecorateRows();
        const int index = OrvelKit::DecorationGainedAt(next->Lv());
        if (index < static_cast<int>(decorations.size())) {
            auto* e = ShowDecorateUnlockArgs::Acquire();
            e->DecorateData = decorations[index];
            RaiseEvent(Framework::AnyRef(this), e);
            // Effect2 is a single fame reward for reaching the row, while its Effect1 enters each
            // later income through GetMonsterIncoming.
            player->AddFame(decorations[index]->Effect2(), false);
        } else {
            Engine::Log::Error("Show room {0}: no \"ShowDecorate\" row {1} for level {2}.", BuildId(), index, next->Lv());
        }
    }
    // A level step between two decorations changes no scene object and needs no refresh.
    if (kind == OrvelKit::kTrackSeats || decorationLevel) {
        // The server's level has not moved yet: the refresh builds what the reached level shows.
        UpdateDecorates(true, next->Lv());
        UpdateServiceObjects(true, false, next->Lv());
    }
    result.Successful = true;
    result.IsFullLevel = next->Lv() == max;
    result.Level = next->Lv();
    return result;
}

// ---- unlock ----

void ShowRoom::ShowUnlockEffect(bool pending) {
    // The panels are swapped before the routine starts, so the restarted tween plays on an active
    // object.
    if (UnlockPanel) UnlockPanel->SetActive(true);
    if (LockPanelObject) LockPanelObject->SetActive(false);
    StartRoutine(ConstructAnimCo(pending));
}

// The timeline is 2 seconds of building, the firework, the unlock 0.3 seconds later and the
// U_Block form closed after another 0.5, about 2.8 seconds in total.
Engine::Routine ShowRoom::ConstructAnimCo(bool pending) {
    if (UnlockPanel)
        if (auto* animation = UnlockPanel->GetComponent<Engine::TweenAnimation>()) animation->DORestart();
    co_await Engine::WaitSeconds{2.0f};
    ShowEffectFirework();
    co_await Engine::WaitSeconds{0.3f};
    OrvelKit::Utilities::SetBuildingConstructing(false);
    // A pending unlock is finished by its second part, so stands and decorations are refreshed
    // here; the other branch leaves the whole unlock to Unlock.
    if (pending) {
        DelayUnlockPartTwo();
        UpdateServiceObjects(false, true);
        UpdateDecorates(false);
    } else {
        Unlock(false);
    }
    co_await Engine::WaitSeconds{0.5f};
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_Block);
}

}  // namespace OrvelGame
