/*
 * Turns the room's levels into seats, service time, income and success rate by looking up config
 * rows, and keeps the seat facilities, decorations and coach figure in the scene in step with
 * them. SetData does the first fill, and Upgrade and OnUpdateRoom refresh it when levels move.
 * Templates load asynchronously, so the callbacks recheck the room's state before they place
 * anything. Objects gained by an upgrade wait in NeedDelayEffectObjects, and a new coach behind
 * UnlockedCoach, until DelayConstructEffectCo reveals them. CurPrefabAsset names the wanted
 * facility set, while CurPrefab holds the template PlaceFacility copies.
 */
#include "venue/exercise_room.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/coach_tables.h"
#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/state/dr_buff2.h"
#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/resource_extension.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/scene_layout.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/asset.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "venue/room_decorations.h"
#include "venue/room_props.h"
#include "venue/room_services.h"
#include "venue/venue_random.h"

namespace OrvelGame {

namespace {
Framework::SettingComponent* Setting() { return OrvelKit::GameInstance::Setting(); }
}  // namespace

void ExerciseRoom::OnCreate() {
    Building::OnCreate();
    // The number of anchors found here caps SeatCount and sizes ServiceObjects, so a seat level
    // beyond the anchors in the scene opens no extra seat.
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "ServicePositions")) ServicePositions.emplace_back(t);
    if (Engine::SceneObject* c = Owner().Find("CoachPosition")) CoachPosition = &c->GetTransform();
    BubbleObject = Owner().Find("Bubble");
}

// Drops what an earlier use of the object left behind. With CurPrefabAsset empty, the next
// UpdateServiceObjects counts as a first fill, and a facility load still running from before finds
// a different name and gives up.
void ExerciseRoom::OnEnable() {
    Building::OnEnable();
    BlockPickIdle = false;
    NeedDelayEffectObjects.clear();
    SuccessfulDebuff = 0.0f;
    UnlockedCoach = false;
    CurPrefab.reset();
    Coach.Reset();
    CurPrefabAsset.reset();
    FunctionCards.clear();
    ServiceObjects.assign(ServicePositions.size(), {});
    Subscribe<&ExerciseRoom::OnUpdateRoom>(this);
}

void ExerciseRoom::OnDisable() {
    Building::OnDisable();
    for (auto& o : ServiceObjects)
        if (o) o->Destroy();
    if (Coach) Coach->Owner().Destroy();
}

// The server's levels, as the building and coach records mirror them.
int ExerciseRoom::GetLevel(int track) const {
    const GameController& game = GameController::Instance();
    switch (track) {
        case 1: return game.GetBuildingLevel(BuildId());
        case 2: return game.GetExerciseBuildingHoleLevel(BuildId());
        case 3: return game.GetExerciseBuildingTimeLevel(BuildId());
        case 4: return game.GetExerciseBuildingCoachLevel(BuildId());
        default: return 0;
    }
}

const OrvelKit::DRExercise* ExerciseRoom::Step(int track, int level) const {
    const auto* rows = Rows<OrvelKit::DRExercise>();
    const OrvelKit::DRExercise* row = rows ? OrvelKit::FindExerciseStep(*rows, BuildId(), track, level) : nullptr;
    if (row == nullptr) Engine::Log::Error("Exercise room {0}: no \"Exercise\" row for track {1} at level {2}.", BuildId(), track, level);
    return row;
}

// The result is still null when the table is missing or has no usable row for the track, so
// callers carry their own fallback: zero seats, zero income or the fallback service time.
const OrvelKit::DRExercise* ExerciseRoom::InEffect(int track, int level) const {
    const auto* rows = Rows<OrvelKit::DRExercise>();
    const OrvelKit::DRExercise* row = rows ? OrvelKit::NearestExerciseStep(*rows, BuildId(), track, level) : nullptr;
    return m_MissingRows.Check(row, "Exercise room", BuildId(), "Exercise", track, level);
}

int ExerciseRoom::SeatCount() const {
    const OrvelKit::DRExercise* row = InEffect(OrvelKit::kTrackSeats, GetLevel(OrvelKit::kTrackSeats));
    // The range check comes before the cast because converting a NaN or infinite float to int is
    // undefined. The cast drops the fraction and the anchors set the cap: with 8 anchors, an
    // Effect of 3.7 gives 3 seats and 12 gives 8.
    if (row == nullptr || !std::isfinite(row->Effect()) || row->Effect() < 0.0f) return 0;
    return std::min(static_cast<int>(row->Effect()), static_cast<int>(ServicePositions.size()));
}

int ExerciseRoom::FacilityCount(int seats) const {
    // In the double-seat subtype one object serves two seats, rounded up so that an odd seat still
    // gets its object: 5 seats need (5 + 1) / 2 = 3 objects. UpdateSeatVisible then hides the
    // unused half of the last one.
    return m_BuildData && m_BuildData->Subtype() == kDoubleSeatSubtype ? (seats + 1) / 2 : seats;
}

std::vector<const OrvelKit::DRDecorate*> ExerciseRoom::DecorateRows() const {
    const auto* rows = Rows<OrvelKit::DRDecorate>();
    return rows ? OrvelKit::RoomDecorations(*rows, BuildId()) : std::vector<const OrvelKit::DRDecorate*>{};
}

std::vector<const OrvelKit::DRDecorate*> ExerciseRoom::ReachedDecorateRows() const {
    std::vector<const OrvelKit::DRDecorate*> rows = DecorateRows();
    const int need = OrvelKit::DecorationCountAt(GetLevel(OrvelKit::kTrackLevel));
    // All or nothing: if the level needs 3 rows and the table has 2, the result is empty rather
    // than the two present. Decoration income and the decorations' share of the success rate then
    // count as zero.
    if (static_cast<int>(rows.size()) < need) {
        Engine::Log::Error("Exercise room {0}: level {1} needs {2} \"Decorate\" rows, the table has {3}.", BuildId(),
                           GetLevel(OrvelKit::kTrackLevel), need, rows.size());
        return {};
    }
    rows.resize(static_cast<std::size_t>(need));
    return rows;
}

float ExerciseRoom::GetServiceTime(int) const {
    const OrvelKit::DRExercise* row = InEffect(OrvelKit::kTrackTime, GetLevel(OrvelKit::kTrackTime));
    // A missing, zero, negative or non-finite Effect falls back to the constant, because the
    // income methods divide by this time. The seat argument is ignored: all seats of a room take
    // equally long.
    return row && row->Effect() > 0.0f && std::isfinite(row->Effect()) ? row->Effect() : kFallbackServiceSeconds;
}

int ExerciseRoom::PickIdleServiceIndex() const { return BlockPickIdle ? -1 : Building::PickIdleServiceIndex(); }

double ExerciseRoom::GetMonsterIncoming() const {
    const OrvelKit::DRExercise* lv = InEffect(OrvelKit::kTrackLevel, GetLevel(OrvelKit::kTrackLevel));
    const OrvelKit::DRExercise* hole = InEffect(OrvelKit::kTrackSeats, GetLevel(OrvelKit::kTrackSeats));
    int decorate = 0;
    for (const OrvelKit::DRDecorate* d : ReachedDecorateRows()) decorate += d->Effect1();
    const int a = lv ? lv->Income() : 0, b = hole ? hole->Income() : 0;
    Engine::Log::Error("建筑收益为 lv = {0} hole = {1} decorate = {2}", a, b, decorate);
    // Income of one finished service on one seat. A missing row adds 0, and widening a to double
    // first keeps the sum of a and b from overflowing int.
    return static_cast<double>(a) + b + decorate;
}

// Rate for a single seat, worked out in whole seconds: income 100 with a time of 7.9 s gives 100 *
// 60 / 7 = 857. A time below one second truncates to 0 and returns 0 instead of dividing by it.
// The product is taken in long long so that the factor 60 does not overflow int.
int ExerciseRoom::GetIncomingPerMinute() const {
    const double income = GetMonsterIncoming();
    const float time = GetServiceTime(1);
    if (!std::isfinite(income) || !std::isfinite(time)) return 0;
    const long long seconds = static_cast<long long>(time);
    if (seconds == 0) return 0;
    return static_cast<int>(static_cast<long long>(income) * 60 / seconds);
}

double ExerciseRoom::CalculateTotalIncomePerSecond() const {
    if (!IsUnlocked()) return 0.0;
    const float time = GetServiceTime(1);
    // Written as a negated comparison so that NaN is rejected too. Unlike the per-minute figure,
    // this one counts the available seats and keeps fractions: income 30 on 4 seats at 8 s gives
    // 15 per second.
    if (!(time > 0.0f) || !std::isfinite(time)) return 0.0;
    return GetMonsterIncoming() * GetAvailableServiceCount() / time;
}

std::optional<int> ExerciseRoom::GetCoachPowerAdd() const {
    return Coach ? std::optional<int>(Coach->GetPowerAdd()) : std::nullopt;
}

Engine::SceneObject* ExerciseRoom::GetFacilityObject(int position) const {
    // Two neighbouring seats share an object in the double-seat subtype, so positions 4 and 5 both
    // give object 2. The result can be null for a seat in range whose facility has not been placed
    // yet.
    const int k = m_BuildData && m_BuildData->Subtype() == kDoubleSeatSubtype ? position / 2 : position;
    return k >= 0 && k < static_cast<int>(ServiceObjects.size()) ? ServiceObjects[k].Get() : nullptr;
}

bool ExerciseRoom::ShouldHandleReachEvent(const Monster& visitor) const {
    const int i = visitor.ServiceIndex();
    if (visitor.Step() != MonsterStep::Exercising || visitor.TargetBuildingId() != BuildId()) return false;
    // The seat must still be registered to this very visitor. A matching index alone is not
    // enough, since the seat may have been handed to someone else in the meantime.
    if (i < 0 || i >= static_cast<int>(ServicingObject.size()) || ServicingObject[i].Get() != &visitor) return false;
    Engine::Transform* point = visitor.GetServicePosition(ServicePositions[i].Get());
    return point != nullptr && glm::length(point->Position() - visitor.GetTransform().Position()) < kReachDistance;
}

float ExerciseRoom::GetSuccessfulRate() const {
    // The sum starts from 1.0 and is not clamped. With a coach effect of 0.1, decorations at -0.4
    // and no buff the rate is 0.7, so EndService counts rolls up to 0.7 as a success; at 1 or more
    // no roll fails.
    return (Coach ? Coach->GetSuccessRateEffect() : 0.0f) + 1.0f + SuccessfulDebuff + DRBuff2::ExerciseSuccessRate;
}

int ExerciseRoom::GetPower() const {
    int power = m_BuildData ? m_BuildData->Power() : 0;
    for (const OrvelKit::DRFunctionCard* c : FunctionCards) power += c->Power();
    // The coach counts from the moment its component exists, not from the level alone, so its
    // power is absent while the figure is still loading. GetSuccessfulRate treats it the same way.
    if (Coach) power += Coach->GetPowerAdd();
    return power;
}

bool ExerciseRoom::EndService(Monster& visitor) {
    const float r = VenueRandom::Range(0.0f, 1.0f);
    if (GetSuccessfulRate() >= r) {
        visitor.AddPower(GetPower());
        visitor.PlayWin();
    } else {
        visitor.PlayLose();
    }
    return true;
}

void ExerciseRoom::Update() {
    FollowCoachLevel();
    EngineStep(Engine::Time::DeltaTime());
    UpdateBubble(Engine::Time::DeltaTime());
}

void ExerciseRoom::OnClick(const Framework::PointerEventData&) {
    if (!IsUnlocked()) return;
    // Collecting takes priority: when TryCollect handles the click, the room form stays closed.
    if (TryCollect()) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Room, Framework::AnyRef(m_BuildData));
}

Monster* ExerciseRoom::GetQueueFirstMonster() const {
    // Visitors wait in one line, stored under key 0. A missing line and an empty one both give
    // null, and find leaves the map as it is.
    const auto line = QueueDict.find(0);
    return line == QueueDict.end() || line->second.empty() ? nullptr : line->second.front().Get();
}

// ---- set-up ----

void ExerciseRoom::SetData(const OrvelKit::DRBuild& row) {
    Building::SetData(row);
    UnlockedCoach = false;
    // Slots are per facility, not per seat: 8 anchors give 4 slots in the double-seat subtype. The
    // sizing must come before the fills below, which clamp to this size. A locked room stops right
    // after it and is filled later by OnUpdateRoom.
    ServiceObjects.assign(static_cast<std::size_t>(row.Subtype() == kDoubleSeatSubtype ? ServicePositions.size() / 2
                                                                                       : ServicePositions.size()),
                          {});
    if (!IsUnlocked()) return;
    InitServiceObjects();
    UpdateServiceObjects(false, false);
    UpdateDecorates(false);
    InitCoach();
    // Records the level InitCoach has just handled, so that FollowCoachLevel does not take it for
    // a change on the next frame and request the figure again.
    m_CoachLevelSeen = CoachLevel();
    UpdateFunctionCards();
    InitBubble(BubbleObject.Get());
    RoomProps::SetBubbleIcon(BubbleObject.Get(), row.OutputID());
    const Framework::SettingComponent* s = Setting();
    if (s != nullptr && SettingExtension::GetGuideStepId(*s) > 9) StartRoutine(RestoreCo());
}

void ExerciseRoom::UpdateFunctionCards() {
    // The list is rebuilt from nothing, so repeated calls do not add a card's power twice.
    FunctionCards.clear();
    const int level = GetLevel(OrvelKit::kTrackLevel);
    if (level < OrvelKit::kLevelsPerFunctionCard) return;
    if (const auto* rows = Rows<OrvelKit::DRFunctionCard>())
        FunctionCards = OrvelKit::FunctionCardsReached(*rows, BuildId(), level);
}

// The ids of decorations already shown are kept in the settings under the building id, so they
// outlive the room object.
std::vector<int> ExerciseRoom::LoadSeen() const {
    const Framework::SettingComponent* s = Setting();
    return s ? SettingExtension::GetExerciseRoomUnlockedDecorateIdList(*s, BuildId()) : std::vector<int>{};
}

void ExerciseRoom::StoreSeen(const std::vector<int>& seen) const {
    if (Framework::SettingComponent* s = Setting()) SettingExtension::SetExerciseRoomUnlockedDecorateIdList(*s, BuildId(), seen);
}

// Shows an object with its effect at once, or hides it and queues it for DelayConstructEffectCo. A
// queued object stays hidden until that routine runs, and the search keeps it from being queued
// twice and playing its effect twice.
void ExerciseRoom::Construct(Engine::SceneObject& object, bool delayAnim) {
    if (!delayAnim) {
        PlayConstructEffect(object);
        return;
    }
    const Engine::Ref<Engine::SceneObject> ref(&object);
    if (std::find(NeedDelayEffectObjects.begin(), NeedDelayEffectObjects.end(), ref) == NeedDelayEffectObjects.end())
        NeedDelayEffectObjects.push_back(ref);
    object.SetActive(false);
}

void ExerciseRoom::UpdateDecorates(bool delayAnim) {
    // Summed afresh on each call, otherwise every refresh would stack the same decorations again.
    // Each reached row adds its Effect3, but type 2 rows alone have a scene object to show here;
    // type 1 rows are the seat facilities that UpdateServiceObjects places.
    SuccessfulDebuff = 0.0f;
    SeenDecorations seen(LoadSeen());
    const auto construct = [this, delayAnim](Engine::SceneObject& object) { Construct(object, delayAnim); };
    for (const OrvelKit::DRDecorate* row : ReachedDecorateRows()) {
        SuccessfulDebuff += row->Effect3();
        if (row->Type() == 2) ShowSceneDecoration(*this, "Decorate/" + row->Prefab(), row->Id(), seen, construct);
    }
    if (seen.Changed()) StoreSeen(seen.Ids());
}

// Fills slot k from CurPrefab. In the double-seat subtype slot k stands at seat 2k, so slot 2 uses
// seat 4, and hangs under the parent of that seat where there is one. The slot is overwritten
// without destroying its content, so callers must empty it first. Without a template nothing
// happens and the slot stays as it was.
void ExerciseRoom::PlaceFacility(int k) {
    if (!CurPrefab || k < 0 || k >= static_cast<int>(ServiceObjects.size())) return;
    const int position = m_BuildData && m_BuildData->Subtype() == kDoubleSeatSubtype ? 2 * k : k;
    if (position >= static_cast<int>(ServicePositions.size()) || !ServicePositions[position]) return;
    Engine::SceneObject& seat = ServicePositions[position]->Owner();
    Engine::SceneObject* parent = m_BuildData && m_BuildData->Subtype() == kDoubleSeatSubtype && seat.Parent() ? seat.Parent() : &seat;
    ServiceObjects[k] = CurPrefab->Instantiate(parent);
}

// Picks the facility set for the room level, then takes one of two paths. A changed set clears the
// seats in use and loads the new template, whose callback refills them; an unchanged set just
// fills the seats that are new. delayAnim holds the effects back for DelayConstructEffectCo, and
// byUnlock makes even a first fill play them.
void ExerciseRoom::UpdateServiceObjects(bool delayAnim, bool byUnlock) {
    const int seats = SeatCount();
    if (seats < 1) {
        Engine::Log::Error("Exercise room {0}: the seat level gives no seat.", BuildId());
        return;
    }
    // In a delayed refresh UnlockedServiceCount keeps the old number until DelayConstructEffectCo
    // raises it with the reveal. The difference from seats further down shows that a seat has just
    // been gained.
    if (!delayAnim) UnlockedServiceCount = seats;
    const int n = std::min<int>(FacilityCount(seats), static_cast<int>(ServiceObjects.size()));
    const std::vector<const OrvelKit::DRDecorate*> rows = DecorateRows();
    const OrvelKit::DRDecorate* facility = nullptr;
    if (!rows.empty()) {
        // Starts at the row the level points to and walks back to the nearest type 1 row. With 10
        // levels per row, level 34 starts at index 3; if rows 3 and 2 are of type 2, row 1
        // supplies the facility. The clamp keeps a high level inside a short table.
        const int top = std::min<int>(GetLevel(OrvelKit::kTrackLevel) / OrvelKit::kLevelsPerDecoration, static_cast<int>(rows.size()) - 1);
        for (int i = top; i >= 0 && facility == nullptr; --i)
            if (rows[i]->Type() == 1) facility = rows[i];
    }
    if (facility == nullptr) {
        Engine::Log::Error("Exercise room {0}: no seat facility row in \"Decorate\".", BuildId());
        return;
    }
    // Must be read before CurPrefabAsset is assigned below. An empty optional differs from any
    // string, so the first call goes down the loading path whatever the prefab is called.
    const bool first = !CurPrefabAsset.has_value();
    if (facility->Prefab() != CurPrefabAsset) {
        CurPrefabAsset = facility->Prefab();
        for (int k = 0; k < n; ++k) {
            if (!ServiceObjects[k]) continue;
            // Taken off the waiting list before it is destroyed, so the list keeps no reference to
            // an object that is gone.
            std::erase(NeedDelayEffectObjects, ServiceObjects[k]);
            ServiceObjects[k]->Destroy();
            ServiceObjects[k].Reset();
        }
        Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
        if (resource == nullptr) return;
        // The load may finish after the room is destroyed, so the callback holds a Ref and stops
        // when it comes back null.
        Engine::Ref<ExerciseRoom> self(this);
        const std::string asset = *CurPrefabAsset;
        const int facilityId = facility->Id();
        m_FacilityLoading = true;
        OrvelKit::ResourceExtension::LoadPrefab(
            *resource, OrvelKit::AssetUtility::GetEntityAsset(asset),
            [self, asset, facilityId, first, byUnlock, delayAnim](const std::string&, std::shared_ptr<const Framework::TemplateAsset> t,
                                                                const std::string& error) {
                ExerciseRoom* room = self.Get();
                if (room == nullptr || room->CurPrefabAsset != asset) return;  // a later fill took over
                // Cleared only after the name check: an outdated callback must leave the flag
                // alone, because it then belongs to the newer load.
                room->m_FacilityLoading = false;
                // The seats in use now: a seat refresh may have come while the template loaded.
                const int n = std::min<int>(room->FacilityCount(room->SeatCount()), static_cast<int>(room->ServiceObjects.size()));
                if (!t) {
                    Engine::Log::Error("Exercise room {0}: facility {1} did not load: {2}", room->BuildId(), asset, error);
                    return;
                }
                room->CurPrefab = t;
                SeenDecorations seen(room->LoadSeen());
                for (int k = 0; k < n; ++k) {
                    if (room->ServiceObjects[k]) {  // a placeholder on a seat opened while the template loaded
                        std::erase(room->NeedDelayEffectObjects, room->ServiceObjects[k]);
                        room->ServiceObjects[k]->Destroy();
                    }
                    room->PlaceFacility(k);
                    seen.Remember(facilityId);
                    // A first fill without an unlock, as from SetData, places seats quietly
                    // because the room was already built. A changed set, or a room just unlocked,
                    // goes through Construct.
                    if (room->ServiceObjects[k] && !(first && !byUnlock)) room->Construct(*room->ServiceObjects[k], delayAnim);
                }
                if (seen.Changed()) room->StoreSeen(seen.Ids());
                room->UpdateSeatVisible(n);
            });
        return;
    }
    // Until the callback runs, CurPrefab may still be the template of the previous set, so placing
    // seats now would mix two sets.
    if (m_FacilityLoading) return;  // the set's template places the seats in use when it arrives
    // Fills empty slots from the top down and stops at the first one that holds an object. With n
    // = 5 and slots 3 and 4 empty, it places 4, then 3, and ends with k = 2, the slot examined
    // next.
    int k = n - 1;
    bool createdAbove = false;
    for (; k >= 0 && !ServiceObjects[k]; --k) {
        PlaceFacility(k);
        if (ServiceObjects[k]) {
            Construct(*ServiceObjects[k], delayAnim);
            createdAbove = true;
        }
    }
    if (k >= 0 && ServiceObjects[k]) {
        // A seat that has just opened may still hold the placeholder from InitServiceObjects,
        // recognised by the start of its name, and is swapped for the real facility. The empty
        // check matters because every name starts with an empty prefix, which would replace real
        // facilities too.
        if (!InitFacilityName.empty() && ServiceObjects[k]->Name().starts_with(InitFacilityName)) {
            ServiceObjects[k]->Destroy();
            ServiceObjects[k].Reset();
            PlaceFacility(k);
            if (ServiceObjects[k]) Construct(*ServiceObjects[k], delayAnim);
        } else if (delayAnim && UnlockedServiceCount != seats && !createdAbove &&
                   std::find(NeedDelayEffectObjects.begin(), NeedDelayEffectObjects.end(), ServiceObjects[k]) ==
                       NeedDelayEffectObjects.end()) {
            // Covers a seat gained without a new object: going from 3 to 4 seats in the
            // double-seat subtype needs 2 objects both times. The existing object is queued for
            // the effect but not hidden, as its first seat is already in use.
            NeedDelayEffectObjects.push_back(ServiceObjects[k]);
        }
    }
    UpdateSeatVisible(n);
}

// Puts the initial facility as a placeholder on the slots beyond those in use. Just the empty
// slots are filled, so a real facility that arrived while this template loaded is kept.
void ExerciseRoom::InitServiceObjects() {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr || m_BuildData == nullptr || m_BuildData->IntialFacility().empty()) return;
    const int n = std::min<int>(FacilityCount(SeatCount()), static_cast<int>(ServiceObjects.size()));
    Engine::Ref<ExerciseRoom> self(this);
    OrvelKit::ResourceExtension::LoadPrefab(
        *resource, OrvelKit::AssetUtility::GetEntityAsset(m_BuildData->IntialFacility()),
        [self, n](const std::string& path, std::shared_ptr<const Framework::TemplateAsset> t, const std::string& error) {
            ExerciseRoom* room = self.Get();
            if (room == nullptr) return;
            if (!t) {
                Engine::Log::Error("Exercise room {0}: initial facility {1} did not load: {2}", room->BuildId(), path, error);
                return;
            }
            // PlaceFacility takes its template from CurPrefab, so the placeholder is swapped in
            // for this loop and the previous one put back. Without that, seats opened later would
            // be built from the placeholder.
            const std::shared_ptr<const Framework::TemplateAsset> current = room->CurPrefab;
            room->CurPrefab = t;
            for (int k = n; k < static_cast<int>(room->ServiceObjects.size()); ++k)
                if (!room->ServiceObjects[k]) room->PlaceFacility(k);
            room->CurPrefab = current;
        });
}

void ExerciseRoom::UpdateSeatVisible(int facilities) {
    if (m_BuildData == nullptr || m_BuildData->Subtype() != kDoubleSeatSubtype) return;
    const int n = std::min<int>(facilities, static_cast<int>(ServiceObjects.size()));
    // All second seats are shown first, which undoes an earlier hide, and then the last one is
    // hidden if the count is odd: with 5 seats on 3 objects, object 2 loses its second seat. Since
    // the count is UnlockedServiceCount, a seat gained in a delayed upgrade stays hidden until the
    // reveal.
    for (int k = 0; k < n; ++k)
        if (ServiceObjects[k])
            if (Engine::SceneObject* base = ServiceObjects[k]->Find(kSecondSeatBase)) base->SetActive(true);
    if (n > 0 && UnlockedServiceCount % 2 == 1 && ServiceObjects[n - 1])
        if (Engine::SceneObject* base = ServiceObjects[n - 1]->Find(kSecondSeatBase)) base->SetActive(false);
}

void ExerciseRoom::PlayConstructEffect(Engine::SceneObject& object) {
    // Construct may have hidden the object while it waited, so it is switched on before the effect
    // plays.
    object.SetActive(true);
    PlayEffectOnce(UnlockEffectPrefab, object);
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_DecorateUnlock);
}

// ---- upgrades and the server update ----

BuildingUpgradeResult ExerciseRoom::Upgrade(int track) {
    BuildingUpgradeResult result;
    const auto* rows = Rows<OrvelKit::DRExercise>();
    const int lv = GetLevel(track);
    const int max = rows ? OrvelKit::MaxExerciseLevel(*rows, BuildId(), track) : 0;
    // FailedReason is 3 at the top level or without a row or player, 1 when the cost item runs
    // short and 2 when fame is too low. All checks come before the payment, so a refused upgrade
    // costs nothing.
    if (lv >= max) {
        result.FailedReason = 3;
        return result;
    }
    const OrvelKit::DRExercise* row = Step(track, lv + 1);
    IPlayer* player = RoomServices::Player();
    if (row == nullptr || player == nullptr) {
        result.FailedReason = 3;
        return result;
    }
    if (player->GetItemNum(row->Type2()) < row->Cost()) {
        result.FailedReason = 1;
        return result;
    }
    // Fame is a threshold and is not spent; the upgrade may even add some through FameAdd.
    if (player->GetItemNum(kFameId) < row->Fame()) {
        if (IRoomController* controller = RoomServices::Controller()) controller->ShowNotEnoughFameTip();
        result.FailedReason = 2;
        return result;
    }
    player->AddItem(-row->Cost(), row->Type2(), false);
    if (row->FameAdd() > 0) player->AddFame(row->FameAdd(), false);
    const int level = lv + 1;
    // A room level changes the scene here only when it brings a decoration row. The refreshes
    // below use delayAnim, so new objects stay hidden until StartDelayConstructEffect is called.
    if (track == OrvelKit::kTrackLevel && OrvelKit::DecorationGainedAt(level) >= 0) {
        const std::vector<const OrvelKit::DRDecorate*> decorations = DecorateRows();
        const int gained = OrvelKit::DecorationGainedAt(level);
        if (gained < static_cast<int>(decorations.size())) player->AddFame(decorations[gained]->Effect2(), false);
        else Engine::Log::Error("Exercise room {0}: no \"Decorate\" row {1} for level {2}.", BuildId(), gained, level);
        if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->PushRes();
        UpdateFunctionCards();
        UpdateDecorates(true);
        UpdateServiceObjects(true, false);
    } else if (track == OrvelKit::kTrackSeats) {
        UpdateDecorates(true);
        UpdateServiceObjects(true, false);
    }
    result.Successful = true;
    result.IsFullLevel = level == max;
    result.Level = level;
    return result;
}

void ExerciseRoom::OnUpdateRoom(const Framework::AnyRef&, const Event::BuildingUpdateArgs& e) {
    // Updates that list several buildings or another room are ignored. What remains after
    // collection replies is treated as a level change or an unlock. A room that was locked in
    // SetData gets its first facilities here, and byUnlock lets them appear with the effect.
    if (e.id_arr.size() != 1 || e.id_arr[0] != BuildId() || !IsUnlocked()) return;
    if (HandleCollectionReply(e)) return;
    UpdateFunctionCards();
    UpdateServiceObjects(false, true);
    UpdateDecorates(false);
}

// ---- coach ----

const OrvelKit::DRCoach* ExerciseRoom::CoachRow() const {
    const auto* rows = Rows<OrvelKit::DRCoach>();
    return rows ? OrvelKit::FindCoachOfRoom(*rows, BuildId()) : nullptr;
}

int ExerciseRoom::CoachLevel() const { return GetLevel(4); }

bool ExerciseRoom::HasCoach() const { return CoachLevel() >= 1 && CoachRow() != nullptr; }

void ExerciseRoom::FollowCoachLevel() {
    // The coach reply only mirrors the level: the room picks it up on the next frame.
    const int level = CoachLevel();
    if (level == m_CoachLevelSeen) return;
    // Stored before the lookups, so a missing row or a failed load is not tried and logged again
    // on each frame. The next try comes when the level changes.
    m_CoachLevelSeen = level;
    if (!Coach) {
        InitCoach();
        return;
    }
    const OrvelKit::DRCoach* coach = CoachRow();
    const auto* ups = Rows<OrvelKit::DRCoachUpgrade>();
    const OrvelKit::DRCoachUpgrade* up = coach && ups ? OrvelKit::FindCoachStep(*ups, coach->Id(), level) : nullptr;
    if (up != nullptr) Coach->SetData(*coach, *up);
}

void ExerciseRoom::InitCoach() {
    const OrvelKit::DRCoach* coach = CoachRow();
    const int level = CoachLevel();
    // Nothing to do without a coach row or a level, or when the figure already stands. The
    // callback tests Coach again because UnlockCoach and FollowCoachLevel can each start a load
    // before the first one ends.
    if (coach == nullptr || level <= 0 || Coach) return;
    const auto* ups = Rows<OrvelKit::DRCoachUpgrade>();
    const OrvelKit::DRCoachUpgrade* up = ups ? OrvelKit::FindCoachStep(*ups, coach->Id(), level) : nullptr;
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (up == nullptr || resource == nullptr || !CoachPosition) {
        Engine::Log::Error("Exercise room {0}: coach {1} at level {2} cannot be shown (no row, resources or coach position).", BuildId(),
                           coach->Id(), level);
        return;
    }
    Engine::Ref<ExerciseRoom> self(this);
    OrvelKit::ResourceExtension::LoadPrefab(
        *resource, OrvelKit::AssetUtility::GetEntityAsset(coach->Prefab()),
        [self, coach, up](const std::string& path, std::shared_ptr<const Framework::TemplateAsset> t, const std::string& error) {
            ExerciseRoom* room = self.Get();
            if (room == nullptr || room->Coach || !room->CoachPosition) return;
            if (!t) {
                Engine::Log::Error("Exercise room {0}: coach {1} did not load: {2}", room->BuildId(), path, error);
                return;
            }
            Engine::SceneObject* figure = t->Instantiate(&room->CoachPosition->Owner());
            if (figure == nullptr) return;
            OrvelGame::Coach& c = figure->GetOrAddComponent<OrvelGame::Coach>();
            room->Coach = &c;
            c.SetData(*coach, *up);
            // A coach just bought stays hidden until DelayConstructEffectCo shows it with its
            // effect. In other cases, such as a room set up with a coach, the figure appears and
            // walks at once.
            if (room->UnlockedCoach) {
                figure->SetActive(false);
            } else {
                figure->SetActive(true);
                c.StartWalk();
            }
        });
}

bool ExerciseRoom::UpgradeCoach() {
    const OrvelKit::DRCoach* coach = CoachRow();
    const auto* ups = Rows<OrvelKit::DRCoachUpgrade>();
    IPlayer* player = RoomServices::Player();
    IRoomController* controller = RoomServices::Controller();
    if (coach == nullptr || ups == nullptr || player == nullptr || controller == nullptr) return false;
    const int level = CoachLevel();
    if (level >= OrvelKit::MaxCoachLevel(*ups, coach->Id())) return false;
    const OrvelKit::DRCoachUpgrade* row = OrvelKit::FindCoachStep(*ups, coach->Id(), level + 1);
    if (row == nullptr) return false;
    if (player->GetItemNum(kFameId) < row->Fame()) {
        controller->ShowNotEnoughFameTip();
        return false;
    }
    if (player->GetItemNum(kJadeId) < row->Cost()) return false;
    // The request carries the id in 8 bits, where 200 would turn into -56 and name another coach.
    // The test stands before the payment so that a refusal takes no jade.
    if (coach->Id() < INT8_MIN || coach->Id() > INT8_MAX) {
        Engine::Log::Error("Exercise room {0}: coach id {1} does not fit the coach request.", BuildId(), coach->Id());
        return false;
    }
    player->AddItem(-row->Cost(), kJadeId, false);
    // Shows the next level's values ahead of the reply. The true returned below means that the
    // request was sent, not that the server has confirmed it.
    if (Coach) Coach->SetData(*coach, *row);
    // The server holds the level: its coach reply is mirrored into "player.coach".
    controller->UpCoach(static_cast<std::int8_t>(coach->Id()));
    return true;
}

bool ExerciseRoom::UnlockCoach() {
    if (Coach || !UpgradeCoach()) return false;
    // Set before InitCoach because the load callback reads it to decide whether to hide the
    // figure. If the reply has not come yet, the level is still 0 and InitCoach does nothing;
    // FollowCoachLevel then loads the figure when the level arrives.
    UnlockedCoach = true;
    InitCoach();
    return true;
}

// ---- routines ----

Engine::Routine ExerciseRoom::RestoreCo() {
    // Brings back three visitors, one per wait, at 1, 2 and 3 units behind the first queue
    // position along z. The controller is looked up anew each round, and a failed round is skipped
    // rather than ending the routine, so later visitors can still appear.
    for (int j = 0; j < 3; ++j) {
        co_await Engine::WaitSeconds{kRestoreWait};
        IRoomController* controller = RoomServices::Controller();
        if (controller == nullptr || QueuePositions.empty() || !QueuePositions[0] || m_BuildData == nullptr) {
            Engine::Log::Warning("Exercise room {0}: visitor {1} cannot be restored.", BuildId(), j);
            continue;
        }
        Engine::Vector3 at = QueuePositions[0]->Position();
        at.z -= static_cast<float>(j + 1);
        controller->ShowMonster(kGuideBirthMode, false, at, m_BuildData->Position());
    }
}

Engine::Routine ExerciseRoom::CreateGuideMonsterCo() {
    co_await Engine::WaitSeconds{kRestoreWait};
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr || QueuePositions.empty() || !QueuePositions[0] || m_BuildData == nullptr) co_return;
    Engine::Vector3 at = QueuePositions[0]->Position();
    at.z -= 1.0f;
    controller->ShowMonster(kGuideBirthMode, false, at, m_BuildData->Position());
}

Engine::Routine ExerciseRoom::DelayConstructEffectCo() {
    if (UnlockedCoach) {
        // Cleared even when the figure has not loaded yet. The callback in InitCoach then finds
        // the flag down and shows the coach itself, without the unlock effect.
        UnlockedCoach = false;
        if (Coach) {
            Coach->Owner().SetActive(true);
            Coach->StartWalk();
            if (CoachPosition) PlayEffectOnce(UnlockCoachEffectPrefab, CoachPosition->Owner());
        }
    }
    co_await Engine::WaitSeconds{0.1f};
    // Works on a copy so that a change to the member list during an effect cannot break the loop.
    // Objects destroyed during the wait are skipped by the null test.
    const std::vector<Engine::Ref<Engine::SceneObject>> pending = NeedDelayEffectObjects;
    for (const auto& o : pending)
        if (o) PlayConstructEffect(*o);
    const int seats = SeatCount();
    // Ends the delay begun in UpdateServiceObjects. The count must be raised before
    // UpdateSeatVisible, which reads it to decide whether the last second seat stays hidden.
    UnlockedServiceCount = seats;
    UpdateSeatVisible(FacilityCount(seats));
    NeedDelayEffectObjects.clear();
}

void ExerciseRoom::ShowUnlockEffect(bool) {
    Owner().SetActive(true);
    StartRoutine(ConstructAnimCo());
}

Engine::Routine ExerciseRoom::ConstructAnimCo() {
    if (Engine::SceneObject* base = Owner().Find("Base"))
        if (auto* skeleton = base->GetComponent<Engine::SkeletonAnimation>(); skeleton && skeleton->GetAnimationState())
            skeleton->GetAnimationState()->SetAnimation(0, "Base", false);
    co_await Engine::WaitSeconds{2.0f};
    ShowEffectFirework();
    co_await Engine::WaitSeconds{0.3f};
    OrvelKit::Utilities::SetBuildingConstructing(false);
    IGuide* guide = RoomServices::Guide();
    IPlayerInfo* info = AccountServices::PlayerInfo();
    const int position = m_BuildData ? m_BuildData->Position() : 0;
    Framework::SettingComponent* setting = Setting();
    // If any of these services is missing, just the guide steps are skipped; the unlock itself
    // still goes on below.
    if (guide != nullptr && info != nullptr && setting != nullptr) {
        // The flags go through the completion rule, as every condition flag.
        if (position == 3) {
            guide->TestGuide();
            SettingExtension::SetPassConditionGuide(*setting, 4, true);
        } else if (position == 2 && !info->GetConditionGuide(3)) {
            SettingExtension::SetPassConditionGuide(*setting, 3, true);
            guide->OreGuide();
        } else if (position == 1 && !info->GetConditionGuide(2)) {
            if (GameController::Instance().GetBuildingLevel(3) == 1) guide->RecruitGuide();
            else guide->ManagementGuide();
        }
    }
    DelayUnlockPartTwo();
    co_await Engine::WaitSeconds{0.5f};
    // The blocking form closes last, about 2.8 seconds after the start (2.0 + 0.3 + 0.5), so it
    // stays up through the animation, the firework and the second unlock part.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_Block);
}

}  // namespace OrvelGame
