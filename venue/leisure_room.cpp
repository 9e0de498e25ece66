/*
 * Runs a room whose visitors take a seat, stay for a service time and pay at the end. SetData ties
 * the room to its table row and, if it is unlocked, builds facilities, decorations and the first
 * visitors; ConstructAnimCo builds the first two for a room being opened. Seats, service time and
 * income come from table rows and the levels in GameController. ItemData is a snapshot of the
 * current item rows: UpdateItemData has to run before UpdateItems or UpdateServiceObjects, or they
 * work from old rows. Event handlers redraw what an upgrade changed.
 */
#include "venue/leisure_room.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/state/dr_buff2.h"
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
#include "venue/booth_room.h"
#include "venue/room_decorations.h"
#include "venue/room_props.h"
#include "venue/room_registry.h"
#include "venue/room_services.h"
#include "venue/show_room.h"

namespace OrvelGame {

namespace {
constexpr int kPairedSubtypeA = 1, kPairedSubtypeB = 5;
constexpr const char* kRightChairA = "ChairR";
constexpr const char* kRightChairB = "Chair_BottomR";
}  // namespace

void LeisureRoom::OnCreate() {
    Building::OnCreate();
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "ServicePositions")) ServicePositions.emplace_back(t);
    BubbleObject = Owner().Find("Bubble");
}

void LeisureRoom::OnEnable() {
    Building::OnEnable();
    Subscribe<&LeisureRoom::OnItemUpgrade>(this);
    Subscribe<&LeisureRoom::OnUpgrade>(this);
    Subscribe<&LeisureRoom::OnUpdateRoom>(this);
}

// False until m_BuildData is set, so FacilityCount and FacilityParent give the paired layout only
// after SetData has assigned the row.
bool LeisureRoom::PairedSeats() const {
    return m_BuildData && (m_BuildData->Subtype() == kPairedSubtypeA || m_BuildData->Subtype() == kPairedSubtypeB);
}

// Pairs round up: 5 seats need (5 + 1) / 2 = 3 objects, the last with one seat in use.
int LeisureRoom::FacilityCount(int seats) const { return PairedSeats() ? (seats + 1) / 2 : seats; }

std::vector<const OrvelKit::DRLeisure*> LeisureRoom::Rows(int kind) const {
    std::vector<const OrvelKit::DRLeisure*> out;
    if (const auto* rows = Building::Rows<OrvelKit::DRLeisure>())
        for (const auto& r : *rows)
            if (r->Room() == BuildId() && r->Type() == kind) out.push_back(r.get());
    return out;
}

const OrvelKit::DRLeisure* LeisureRoom::Step(int kind, int level) const {
    const auto* rows = Building::Rows<OrvelKit::DRLeisure>();
    return rows ? OrvelKit::FindLeisureStep(*rows, BuildId(), kind, level) : nullptr;
}

// The item track has no level of its own: it is the sum over the ItemData snapshot, so items at 2,
// 3 and 1 give 6, and it moves only after UpdateItemData. Seat and time levels are read from
// GameController on each call.
int LeisureRoom::GetLevel(int kind) const {
    if (kind == OrvelKit::kTrackLevel) {
        int sum = 0;
        for (const OrvelKit::DRItem* row : ItemData) sum += row->Lv();
        return sum;
    }
    const GameController& game = GameController::Instance();
    if (kind == OrvelKit::kTrackSeats) return game.GetLeisureBuildingHoleLevel(BuildId());
    if (kind == OrvelKit::kTrackTime) return game.GetLeisureBuildingTimeLevel(BuildId());
    return 0;
}

// Callers must be ready for null, and each has its own fallback: no seats in SeatCount,
// kFallbackServiceSeconds in GetServiceTime, no redraw in UpdateServiceObjects.
const OrvelKit::DRLeisure* LeisureRoom::InEffect(int kind, int level) const {
    const auto* rows = Building::Rows<OrvelKit::DRLeisure>();
    const OrvelKit::DRLeisure* row = rows ? OrvelKit::NearestLeisureStep(*rows, BuildId(), kind, level) : nullptr;
    return m_MissingRows.Check(row, "Leisure room", BuildId(), "Leisure", kind, level);
}

int LeisureRoom::SeatCount() const {
    // Without its seat item (level 0) the room has no seat.
    const int level = GetLevel(OrvelKit::kTrackSeats);
    const OrvelKit::DRLeisure* row = level >= 1 ? InEffect(OrvelKit::kTrackSeats, level) : nullptr;
    // Non-finite values are turned away before the cast to int, which is undefined for them. The
    // result is then capped by the anchors: an Effect of 6 with 4 positions gives 4.
    if (row == nullptr || !std::isfinite(row->Effect()) || row->Effect() < 0.0f) return 0;
    return std::min(static_cast<int>(row->Effect()), static_cast<int>(ServicePositions.size()));
}

float LeisureRoom::GetServiceTime(int) const {
    const int level = GetLevel(OrvelKit::kTrackTime);
    const OrvelKit::DRLeisure* row = InEffect(OrvelKit::kTrackTime, level);
    return row && row->Effect() > 0.0f && std::isfinite(row->Effect()) ? row->Effect() : kFallbackServiceSeconds;
}

// ---- income ----

template <typename F>
void LeisureRoom::ForEachCurrentItemRow(F&& f) const {
    // Joins two tables: a leisure level row names an item, and of that item's rows only one whose
    // Lv equals the level in GameController goes to f. The outer loop runs over item rows, so an
    // item named by several level rows does not have its income counted again.
    const auto* items = Building::Rows<OrvelKit::DRItem>();
    if (items == nullptr) return;
    const auto* rows = Building::Rows<OrvelKit::DRLeisure>();
    // An item of the room: named by the Effect of one of its level rows.
    const auto listed = [&](int itemId) {
        if (rows != nullptr)
            for (const auto& r : *rows)
                if (r->Room() == BuildId() && r->Type() == OrvelKit::kTrackLevel && static_cast<int>(r->Effect()) == itemId)
                    return true;
        return false;
    };
    const GameController& game = GameController::Instance();
    for (const auto& row : *items)
        if (listed(row->ItemID()) && row->Lv() == game.GetLeisureBuildingItemLevel(BuildId(), row->ItemID())) f(*row);
}

std::vector<const OrvelKit::DRItem*> LeisureRoom::CurrentItemRows() const {
    std::vector<const OrvelKit::DRItem*> out;
    ForEachCurrentItemRow([&out](const OrvelKit::DRItem& row) { out.push_back(&row); });
    return out;
}

void LeisureRoom::UpdateItemData() { ItemData = CurrentItemRows(); }

// Coins for one visit: the Income of the current item rows, summed and multiplied by the rates. A
// sum of 40 with an ad multiple of 2, a LeisureIncomeRate of 1 and an income rate of 1.5 would
// give 120. A missing player or info counts as 1.
double LeisureRoom::GetMonsterIncoming() const {
    int sum = 0;  // the item levels are the server's, read on every use
    ForEachCurrentItemRow([&sum](const OrvelKit::DRItem& row) { sum += row.Income(); });
    IPlayer* player = RoomServices::Player();
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    const float ad = player ? player->CurrentAdIncomeMultiple() : 1.0f;
    const float rate = info ? info->IncomeRate() : 1.0f;
    const float income = ad * static_cast<float>(sum) * DRBuff2::LeisureIncomeRate * rate;
    return static_cast<double>(income);
}

// Covers one seat, in whole numbers: income and seconds are both cut before dividing, so 100 coins
// at 7.9 s give 100 * 60 / 7 = 857. A time under one second is cut to 0 and yields 0.
int LeisureRoom::GetIncomingPerMinute() const {
    const double income = GetMonsterIncoming();
    const float time = GetServiceTime(1);
    if (!std::isfinite(income) || !std::isfinite(time)) return 0;
    const long long seconds = static_cast<long long>(time);
    if (seconds == 0) return 0;
    return static_cast<int>(static_cast<long long>(income) * 60 / seconds);
}

// Unlike GetIncomingPerMinute this counts the available seats and keeps fractions: 100 coins, 3
// seats and 6 s give 50 per second.
double LeisureRoom::CalculateTotalIncomePerSecond() const {
    if (!IsUnlocked()) return 0.0;
    const float time = GetServiceTime(1);
    if (!(time > 0.0f) || !std::isfinite(time)) {
        Engine::Log::Error("Leisure room {0}: the service time {1} s cannot divide the income; it counts 0.", BuildId(), time);
        return 0.0;
    }
    return GetMonsterIncoming() * GetAvailableServiceCount() / time;
}

// ---- visitors ----

Engine::SceneObject* LeisureRoom::GetFacilityObject(int position) const {
    const int k = PairedSeats() ? position / 2 : position;
    return k >= 0 && k < static_cast<int>(ServiceObjects.size()) ? ServiceObjects[k].Get() : nullptr;
}

// A matching index is not enough: the slot must hold this very visitor, so one whose seat has gone
// to another is turned down.
bool LeisureRoom::ShouldHandleReachEvent(const Monster& visitor) const {
    const int i = visitor.ServiceIndex();
    if (visitor.Step() != MonsterStep::Leisure || visitor.TargetBuildingId() != BuildId()) return false;
    return i >= 0 && i < static_cast<int>(ServicingObject.size()) && ServicingObject[i].Get() == &visitor;
}

bool LeisureRoom::EndService(Monster& visitor) {
    // The amount is worked out when the visit ends, so an item upgraded during the visit already
    // counts; the cut to int drops fractions of a coin.
    const int n = static_cast<int>(GetMonsterIncoming());
    if (IPlayer* player = RoomServices::Player()) player->AddCoin(n, false);
    else Engine::Log::Warning("Leisure room {0}: no player; the visit's {1} coins are not paid.", BuildId(), n);
    visitor.ShowCoinEffect(n);
    return false;
}

void LeisureRoom::Update() {
    EngineStep(Engine::Time::DeltaTime());
    if (BubbleObject) UpdateBubble(Engine::Time::DeltaTime());
}

void LeisureRoom::OnClick(const Framework::PointerEventData&) {
    if (!IsUnlocked()) return;
    if (TryCollect()) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Leisure, Framework::AnyRef(m_BuildData));
}

// ---- set-up ----

void LeisureRoom::SetData(const OrvelKit::DRBuild& row) {
    NeedDelayEffectObjects.clear();
    CurPrefabAsset.reset();
    CurPrefab.reset();
    QueueCount = UnlockedQueueCount = UnlockedServiceCount = 1;
    ItemData.clear();
    ItemData.reserve(10);
    DestroyFacilities();
    m_BuildData = &row;  // PairedSeats reads the subtype
    // One slot per facility: 6 positions make 3 slots when seats are paired, else 6.
    // DestroyFacilities has to come earlier, while the list still names the old objects.
    ServiceObjects.assign(PairedSeats() ? ServicePositions.size() / 2 : ServicePositions.size(), {});
    Building::SetData(row);
    InitBubble(BubbleObject.Get());
    RoomProps::SetBubbleIcon(BubbleObject.Get(), row.OutputID());
    // A locked room ends here with its bubble set up but no facilities; ConstructAnimCo builds
    // them when the room opens.
    if (!IsUnlocked()) return;
    InitServiceObjects();
    UpdateItemData();
    UpdateItems(false, true);
    UpdateServiceObjects(false, false);
    if (Engine::SceneObject* plot = Owner().Parent() ? Owner().Parent()->Parent() : nullptr)
        if (Engine::SceneObject* unlock = plot->Find("Unlock")) unlock->SetActive(true);
    StartRoutine(InitMonsterCo());
}

// With paired seats, facility i stands for positions 2i and 2i + 1 and hangs under the parent of
// the first: facility 1 looks at position 2. Without a parent the position itself serves.
Engine::SceneObject* LeisureRoom::FacilityParent(int i) const {
    if (!PairedSeats()) return FacilityRoom::FacilityParent(i);
    Engine::SceneObject* position = FacilityRoom::FacilityParent(2 * i);
    return position && position->Parent() ? position->Parent() : position;
}

void LeisureRoom::InitServiceObjects() { InitPlaceholders(FacilityCount(SeatCount())); }

void LeisureRoom::UpdateServiceObjects(bool delayAnim, bool byUnlock) {
    const auto seat = std::find_if(ItemData.begin(), ItemData.end(), [](const OrvelKit::DRItem* r) { return r->Type() == kSeatItemType; });
    if (seat == ItemData.end() || (*seat)->Prefab().empty()) {
        Engine::Log::Error(kNoSeatAsset);
        return;
    }
    const int level = GetLevel(OrvelKit::kTrackSeats);
    // A level whose row is missing leaves the facilities as they stand; going on would take
    // SeatCount's 0 as the real number of seats.
    if (level >= 1 && InEffect(OrvelKit::kTrackSeats, level) == nullptr) return;
    const int seats = SeatCount();
    // With delayAnim the old count stays in force, so new seats do not count as unlocked yet.
    if (!delayAnim) UnlockedServiceCount = seats;
    FacilityRefresh r;
    r.asset = (*seat)->Prefab();
    r.seenId = (*seat)->Id();
    r.count = FacilityCount(seats);
    r.seats = seats;
    r.delayAnim = delayAnim;
    r.byUnlock = byUnlock;
    r.hideNewSetWhenQueued = false;
    r.queueTopOnSeatChange = true;
    RefreshFacilities(r);
}

// The count is in facility objects, not seats. The right chairs are shown first, so that one
// hidden earlier comes back, then the last is hidden if the seat number is odd: 5 seats on 3
// objects hide the right chair of object 2.
void LeisureRoom::UpdateSeatVisible(int count) {
    if (!PairedSeats()) return;
    const char* chair = m_BuildData->Subtype() == kPairedSubtypeB ? kRightChairB : kRightChairA;
    const int n = std::min<int>(count, static_cast<int>(ServiceObjects.size()));
    for (int k = 0; k < n; ++k)
        if (ServiceObjects[k])
            if (Engine::SceneObject* right = ServiceObjects[k]->Find(chair)) right->SetActive(true);
    if (n > 0 && UnlockedServiceCount % 2 == 1 && ServiceObjects[n - 1])
        if (Engine::SceneObject* right = ServiceObjects[n - 1]->Find(chair)) right->SetActive(false);
}

// No room id goes into this call, so the leisure rooms share one list of seen ids. Without a
// setting component nothing counts as seen, and StoreSeen drops what it is given.
std::vector<int> LeisureRoom::LoadSeen() const {
    const Framework::SettingComponent* s = OrvelKit::GameInstance::Setting();
    return s ? SettingExtension::GetLeisureRoomUnlockedDecorateIdList(*s) : std::vector<int>{};
}

void LeisureRoom::StoreSeen(const std::vector<int>& ids) const {
    if (Framework::SettingComponent* s = OrvelKit::GameInstance::Setting()) SettingExtension::SetLeisureRoomUnlockedDecorateIdList(*s, ids);
}

void LeisureRoom::UpdateItems(bool delayAnim, bool firstLoad) {
    const std::vector<const OrvelKit::DRItem*> rows = ItemData;
    for (const OrvelKit::DRItem* row : rows) UpdateItem(delayAnim, row, firstLoad);
}

void LeisureRoom::UpdateItem(bool delayAnim, const OrvelKit::DRItem* row, bool firstLoad) {
    // Loaded afresh for each row, so ids stored by the previous call are included when this one
    // writes the list back.
    SeenDecorations seen(LoadSeen());
    if (row == nullptr || row->Type2() != kDecorationType2) return;
    const std::string& prefab = row->Prefab();
    if (prefab.empty()) {
        Engine::Log::Error("Leisure room {0}: decoration item row {1} names no object.", BuildId(), row->Id());
        return;
    }
    // The name ends with a one-digit variant; the stem is the name without it.
    const std::string stem = prefab.substr(0, prefab.size() - 1);
    // Clears the variants before the wanted one is shown: for "Table2" the stem is "Table", so
    // Table1 to Table3 are hidden and Table2 is then switched on again. At level 1 there is no
    // earlier variant to hide.
    if (GameController::Instance().GetLeisureBuildingItemLevel(BuildId(), row->ItemID()) > 1) {
        for (int variant = 1; variant <= 3; ++variant)
            if (Engine::SceneObject* old = Owner().Find("Decorate/" + stem + std::to_string(variant))) old->SetActive(false);
    }
    Engine::SceneObject* object = Owner().Find("Decorate/" + prefab);
    if (object == nullptr) {
        Engine::Log::Error("Leisure room {0}: item row {1} names \"Decorate/{2}\", which the room lacks.", BuildId(), row->Id(), prefab);
        return;
    }
    object->SetActive(true);
    const bool shown = seen.Contains(row->ItemID());
    const auto remember = [&] {
        if (seen.Remember(row->ItemID())) StoreSeen(seen.Ids());
    };
    if (object->ChildCount() > 0) {
        // Drops parts of this decoration still queued from an earlier upgrade; otherwise the queue
        // would hold the old variant beside the new one.
        std::erase_if(NeedDelayEffectObjects, [&stem](const Engine::Ref<Engine::SceneObject>& o) {
            return o && o->Parent() && o->Parent()->Name().find(stem) != std::string::npos;
        });
        for (const auto& child : object->Children()) {
            if (delayAnim) {
                QueueDelayed(*child, false);
                // Only unseen parts are hidden once queued; a decoration seen before stays in
                // view.
                if (!shown) child->SetActive(false);
            } else if (!firstLoad) {
                PlayConstructEffect(*child);
            }
        }
        remember();
        return;
    }
    if (delayAnim) {
        // Here the object itself is queued, so its own name is compared with the stem, not its
        // parent's.
        std::erase_if(NeedDelayEffectObjects,
                      [&stem](const Engine::Ref<Engine::SceneObject>& o) { return o && o->Name().find(stem) != std::string::npos; });
        QueueDelayed(*object, false);
        if (shown) return;
        object->SetActive(false);
        remember();
        return;
    }
    if (!firstLoad) PlayConstructEffect(*object);
    remember();
}

// ---- upgrades and the server's updates ----

BuildingUpgradeResult LeisureRoom::Upgrade(int kind) {
    // The leisure form sends its own requests; this local step is kept for callers that check first.
    BuildingUpgradeResult result;
    // FailedReason is 3 when there is no next step, player or building row, 1 when the resource
    // falls short and 2 when fame does. The checks come before any spending, so a refusal costs
    // nothing.
    const auto* rows = Building::Rows<OrvelKit::DRLeisure>();
    const int lv = GetLevel(kind);
    const int max = rows ? OrvelKit::MaxLeisureLevel(*rows, BuildId(), kind) : 0;
    const OrvelKit::DRLeisure* next = lv < max ? Step(kind, lv + 1) : nullptr;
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
        if (IRoomController* controller = RoomServices::Controller()) controller->ShowNotEnoughFameTip();
        result.FailedReason = 2;
        return result;
    }
    player->AddCoin(-next->Cost(), false);
    if (next->FameAdd() > 0) player->AddFame(next->FameAdd(), false);
    if (kind == OrvelKit::kTrackLevel || kind == OrvelKit::kTrackSeats) {
        UpdateItemData();
        if (kind == OrvelKit::kTrackSeats) UpdateServiceObjects(true, false);
        else UpdateItems(true, false);
    }
    return {true, max == next->Lv(), 0, next->Lv()};
}

void LeisureRoom::OnUpdateRoom(const Framework::AnyRef&, const Event::BuildingUpdateArgs& e) {
    if (e.id_arr.size() != 1 || e.id_arr[0] != BuildId() || !IsUnlocked()) return;
    // Collection replies arrive by the same event and have to be filtered out first; what is left
    // is drawn with byUnlock set.
    if (HandleCollectionReply(e)) return;
    UpdateServiceObjects(false, true);
}

void LeisureRoom::OnItemUpgrade(const Framework::AnyRef&, const LeisureItemUpgradeEventArgs& e) {
    if (e.BuildData == nullptr || m_BuildData == nullptr || e.BuildData->Id() != BuildId()) return;
    // The snapshot is renewed first because UpdateServiceObjects looks for the seat row in it.
    // UpdateItem passes over a row that is null or no decoration.
    UpdateItemData();
    UpdateItem(false, e.Current, false);
    UpdateServiceObjects(true, false);
}

void LeisureRoom::OnUpgrade(const Framework::AnyRef&, const LeisureUpgradeEventArgs& e) {
    if (e.Build == nullptr || m_BuildData == nullptr || e.Build->Id() != BuildId()) return;
    // Other tracks need no redraw here; a new service time, for one, is picked up by
    // GetServiceTime at its next call.
    if (e.Next != nullptr && e.Next->Type() == OrvelKit::kTrackSeats) UpdateServiceObjects(true, false);
}

// ---- routines ----

Engine::Routine LeisureRoom::InitMonsterCo() {
    co_await Engine::WaitSeconds{kRestoreWait};
    for (int i = 0; i < kRestoredVisitors; ++i) {
        if (i > 0) co_await Engine::WaitSeconds{kRestoreWait};
        // Controller and queue are looked up anew after each wait, as they can change while the
        // routine sleeps; a failed visitor is skipped and the next still gets a try.
        IRoomController* controller = RoomServices::Controller();
        if (controller == nullptr || QueuePositions.empty() || !QueuePositions[0] || m_BuildData == nullptr) {
            Engine::Log::Warning("Leisure room {0}: visitor {1} cannot be restored.", BuildId(), i);
            continue;
        }
        Engine::Vector3 at = QueuePositions[0]->Position();
        // Visitors are spaced one unit apart along negative z, at -1, -2 and so on from the first
        // queue position, so they do not share a spot.
        at.z -= static_cast<float>(i + 1);
        controller->ShowMonster(kRestoreBirthMode, false, at, m_BuildData->Position() - kFirstPosition);
    }
}

void LeisureRoom::ShowUnlockEffect(bool pending) {
    Owner().SetActive(true);
    StartRoutine(ConstructAnimCo(pending));
    if (Framework::SettingComponent* s = OrvelKit::GameInstance::Setting(); s && !SettingExtension::IsPassConditionGuide(*s, kGuideChapter))
        SettingExtension::SetPassConditionGuide(*s, kGuideChapter, true);
}

// Railing animation at 0 s, firework at 2 s, facilities and decorations at 2.3 s, U_Block closed
// at 2.8 s. The routine itself clears the constructing flag and closes the form, so stopping it
// midway skips those steps.
Engine::Routine LeisureRoom::ConstructAnimCo(bool pending) {
    if (Engine::SceneObject* plot = Owner().Parent() ? Owner().Parent()->Parent() : nullptr) {
        if (Engine::SceneObject* unlock = plot->Find("Unlock")) {
            unlock->SetActive(true);
            if (Engine::SceneObject* railing = unlock->Find("Railing"))
                if (auto* animation = railing->GetComponent<Engine::TweenAnimation>()) animation->DORestart();
        }
    }
    co_await Engine::WaitSeconds{2.0f};
    ShowEffectFirework();
    co_await Engine::WaitSeconds{0.3f};
    OrvelKit::Utilities::SetBuildingConstructing(false);
    if (!pending) InitServiceObjects();
    DelayUnlockPartTwo();
    UpdateItemData();
    UpdateItems(false, false);
    // With pending false the facilities take the delayed path and this call leaves
    // UnlockedServiceCount alone; with pending true the count is set at once.
    UpdateServiceObjects(!pending, true);
    co_await Engine::WaitSeconds{0.5f};
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_Block);
}

// ---- the bath room ----

void LeisureBathRoom::OnCreate() {
    LeisureRoom::OnCreate();
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Pools")) Pools.emplace_back(t);
    if (Engine::SceneObject* o = Owner().Find("EnterU")) EnterU = &o->GetTransform();
    if (Engine::SceneObject* o = Owner().Find("EnterD")) EnterD = &o->GetTransform();
}

// Positions 0, 1, 3 and 5 use EnterU, 2 and 4 use EnterD; zero is the one even position sent to
// EnterU. Either is null when the template lacks the node.
Engine::Transform* LeisureBathRoom::GetPoolEnter(int position) const {
    return position == 0 || position % 2 != 0 ? EnterU.Get() : EnterD.Get();
}

Engine::Transform* LeisureBathRoom::GetPool(int position) const {
    return position >= 0 && position < static_cast<int>(Pools.size()) ? Pools[static_cast<std::size_t>(position)].Get() : nullptr;
}

// ---- registration ----

void RegisterLeisureRooms() {
    RoomRegistry::Register(LeisureRoom::kBuildType, [](Engine::SceneObject& o) -> Building& {
        // Both kinds share one build type, so the template decides: a "Pools" node, whose anchors
        // LeisureBathRoom reads in OnCreate, makes it a bath room.
        if (o.Find("Pools") != nullptr) return o.AddComponent<LeisureBathRoom>();
        return o.AddComponent<LeisureRoom>();
    });
    RoomRegistry::Register(BoothRoom::kBuildType, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<BoothRoom>(); });
    RoomRegistry::Register(ShowRoom::kBuildType, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<ShowRoom>(); });
}

}  // namespace OrvelGame
