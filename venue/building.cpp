/*
 * Runs a room of the venue: visitors wait in lines, walk to free service positions and are timed
 * there until the service ends. Update drives EngineStep, while arrivals come in through the
 * OnMonsterReachTarget event and turn a reserved position into a running one. SetData has to run
 * before visitors are taken, as it sizes the tickers and creates the lines. The rest pays for and
 * completes an unlock, plays pooled effects and runs the output bubble, whose collection uses a
 * send lock on the controller that other rooms also obey.
 */
#include "venue/building.h"

#include <algorithm>
#include <cmath>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/coroutiner.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/real_time.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/time.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/room_services.h"

namespace OrvelGame {

// Gives 0 until SetData has supplied a row, so log lines and lookups made earlier carry id 0.
int Building::BuildId() const { return m_BuildData ? m_BuildData->Id() : 0; }

// A room without a row or without the setting component counts as locked.
bool Building::IsUnlocked() const {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting != nullptr && m_BuildData != nullptr && SettingExtension::IsBuildingUnlocked(*setting, m_BuildData->Id());
}

void Building::OnCreate() { CachedTransform = &GetTransform(); }

// The counts go back to 1 on each enable, so larger counts have to be set again after the room was
// switched off and on.
void Building::OnEnable() {
    Subscribe<&Building::OnMonsterReachTarget>(this);
    QueueCount = 1;
    UnlockedQueueCount = 1;
    UnlockedServiceCount = 1;
}

void Building::OnDisable() {
    // The behaviour's routines stop with it.
    UnsubscribeAll();
    ReturnFirework();
    ReturnPlayingEffects();
    // A disabled room never sees its collection reply: do not leave every room locked.
    IRoomController* controller = RoomServices::Controller();
    // m_CollectionLockedAt is set only by the room that sent the request, so disabling another
    // room leaves the lock alone.
    if (m_CollectionLockedAt && controller != nullptr && controller->LockSendMSG()) {
        Engine::Log::Warning("Building {0}: disabled while its collection was pending; collection is open again.", BuildId());
        controller->SetLockSendMSG(false);
    }
    m_CollectionLockedAt.reset();
}

void Building::ShowEffectFirework() {
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr || !CachedTransform) {
        Engine::Log::Warning("Building {0}: no controller; the firework is not shown.", BuildId());
        return;
    }
    // The callback may find the room destroyed or disabled, so it holds a Ref instead of this; in
    // that case the effect goes straight back to the controller.
    Engine::Ref<Building> self(this);
    controller->TakeEffect(OrvelKit::AssetUtility::GetEffectEntityAsset(kFireworkEffect), CachedTransform->Owner(),
                           [self](Engine::SceneObject* effect) {
                               Building* room = self.Get();
                               if (room != nullptr && room->IsActiveAndEnabled()) room->PlayFirework(effect);
                               else if (effect != nullptr && RoomServices::Controller())
                                   RoomServices::Controller()->ReturnEffect(effect);
                           });
}

void Building::PlayFirework(Engine::SceneObject* effect) {
    if (effect == nullptr) return;
    ReturnFirework();  // one firework at a time
    m_EffectFirework = effect;
    Engine::ParticleSystem* particles = effect->GetComponentInChildren<Engine::ParticleSystem>(true);
    if (particles) particles->Play();
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_Firework);
    StartRoutine(FireworkCo(Engine::Ref<Engine::SceneObject>(effect)));
}

// Waits for the firework's particles to stop. The effect is taken by value so that it lives in the
// coroutine, where the wait condition refers to it. If the effect or its particle system
// disappears, the wait ends as well.
Engine::Routine Building::FireworkCo(Engine::Ref<Engine::SceneObject> effect) {
    co_await Engine::NextFrame{};
    co_await Engine::WaitUntil([&effect] {
        const Engine::ParticleSystem* p = effect ? effect->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
        return p == nullptr || p->IsStopped();
    });
    // A newer firework may have replaced this one during the wait; the comparison keeps this
    // routine from returning the newer one early.
    if (m_EffectFirework == effect.Get()) ReturnFirework();
}

void Building::ReturnFirework() {
    Engine::SceneObject* effect = m_EffectFirework.Get();
    // The member is cleared before the effect is handed over, so a second call finds nothing and
    // cannot return it twice.
    m_EffectFirework.Reset();
    if (effect == nullptr) return;
    if (IRoomController* controller = RoomServices::Controller()) controller->ReturnEffect(effect);
}

// Binds the room to its row and starts it empty: all positions free, no holders and no queued
// visitors. The row is kept by pointer, so it must outlive its use here. Lines are created for 0
// to QueueCount - 1, and Enqueue skips a line that has no entry. UpdateLockStatus comes last
// because it reads m_BuildData.
void Building::SetData(const OrvelKit::DRBuild& row) {
    ServiceTicker.assign(ServicePositions.size(), kFree);
    ServicingObject.assign(ServicePositions.size(), MonsterHandle());
    m_BuildData = &row;
    const std::string& facility = row.IntialFacility();
    const std::size_t slash = facility.rfind('/');
    // Keeps what follows the last slash: "a/b/c" gives "c", and a name without a slash is kept
    // whole.
    InitFacilityName = slash == std::string::npos ? facility : facility.substr(slash + 1);
    QueueDict.clear();
    for (int q = 0; q < QueueCount; ++q) QueueDict[q].reserve(static_cast<std::size_t>(std::max(0, row.Queue())));
    UpdateLockStatus();
}

BuildingUpgradeResult Building::Upgrade(int) { return {true, false, 0, 1}; }

// A locked room is made inactive as a whole object, not just hidden.
void Building::UpdateLockStatus() { Owner().SetActive(IsUnlocked()); }

// This base version only tells the player what is lacking, fame before currency. It neither pays
// nor unlocks, and its result is false on each path; payment happens in DelayUnlockPartOne.
bool Building::Unlock(bool) {
    if (IsUnlocked() || m_BuildData == nullptr) return false;
    IPlayer* player = RoomServices::Player();
    IRoomController* controller = RoomServices::Controller();
    if (player == nullptr || controller == nullptr) {
        Engine::Log::Warning("Building {0}: no player or controller; the unlock check is skipped.", BuildId());
        return false;
    }
    if (player->GetItemNum(kFameId) < m_BuildData->Fame()) controller->ShowNotEnoughFameTip();
    else if (player->GetItemNum(m_BuildData->Resources()) < m_BuildData->Cost()) controller->ShowNotEnoughCoinTip();
    return false;
}

// Takes the lowest open position whose ticker is below -1. kFree (-2) passes, while kReserved
// (-0.999999) and running tickers do not, so a place that a visitor is walking to is not given
// away again. The result is -1 when none is free.
int Building::PickIdleServiceIndex() const {
    const int n = static_cast<int>(ServiceTicker.size());
    for (int i = 0; i < n; ++i)
        if (ServiceTicker[i] < -1.0f && PositionOpen(i)) return i;
    return -1;
}

int Building::Enqueue(Monster& visitor) {
    if (UnlockedQueueCount < 1 || m_BuildData == nullptr) return -1;
    // Visitors that are gone must leave first, or they would take up room and push the new one's
    // spot back.
    DropGoneVisitors();
    // Also a ceiling: a line of 1000 or more is not chosen, whatever the row allows.
    std::size_t best = 1000;
    int chosen = -1;
    for (int q = 0; q < UnlockedQueueCount; ++q) {
        if (!LineOpen(q)) continue;
        const auto line = QueueDict.find(q);
        if (line == QueueDict.end()) continue;
        const std::size_t size = line->second.size();
        if (static_cast<long long>(size) < m_BuildData->Queue() && size < best) {
            best = size;
            chosen = q;
        }
    }
    if (chosen < 0) return -1;
    if (chosen >= static_cast<int>(QueuePositions.size()) || !QueuePositions[chosen]) {
        Engine::Log::Error("Building {0}: line {1} has no queue spot; the visitor is not queued.", BuildId(), chosen);
        return -1;
    }
    QueueDict[chosen].push_back(visitor.Handle());
    Engine::Vector3 spot = QueuePositions[chosen]->Position();
    // best is the length before the visitor joined. With two already waiting and QueueDis 1, the
    // newcomer stands 2 units behind the spot.
    spot.z -= QueueDis * static_cast<float>(best);
    visitor.MoveTo(spot, true);
    return chosen;
}

// Offers free positions to the line heads, at most one head per line in a call. The lines are
// visited in a circle from m_NextLine: with three lines and m_NextLine 1 the order is 1, 2, 0.
// Lines are looked up by number, so the keys of QueueDict must run from 0 without gaps, as SetData
// creates them.
void Building::UpdateQueueMonsters() {
    const int lines = static_cast<int>(QueueDict.size());
    // Fixed before the loop, because m_NextLine changes inside it when a head is sent.
    const int first = lines > 0 ? m_NextLine % lines : 0;
    for (int k = 0; k < lines; ++k) {
        const int q = (first + k) % lines;
        std::vector<MonsterHandle>& line = QueueDict[q];
        if (line.empty()) continue;
        Monster* head = line.front().Get();
        if (head == nullptr) continue;  // dropped at the next step
        const int p = PickIdleServiceIndex();
        // A head still walking up to its spot is not sent on; its line waits for a later frame.
        if (p < 0 || head->Moving()) continue;
        const MonsterStep step = head->Step();
        // Visitors in these two steps accept only the position that matches their own QueueIndex.
        // If another one is the first free place, their line waits.
        if ((step == MonsterStep::RecruitQueue || step == MonsterStep::ChagingQueue) && p != head->QueueIndex()) continue;
        if (p >= static_cast<int>(ServicePositions.size()) || !ServicePositions[p]) {
            Engine::Log::Error("Building {0}: service position {1} is missing.", BuildId(), p);
            continue;
        }
        if (Engine::Transform* target = head->GetServicePosition(ServicePositions[p].Get(), GetFacilityObject(p)))
            head->MoveTo(target->Position(), true);
        // Reserved at once, so that the next line in this same loop is offered a different
        // position.
        ServiceTicker[p] = kReserved;
        ServicingObject[p] = head->Handle();
        line.erase(line.begin());
        m_NextLine = (q + 1) % lines;
        head->GoingtoServicePoint(p);
        if (q < static_cast<int>(QueuePositions.size()) && QueuePositions[q]) {
            const Engine::Vector3 spot = QueuePositions[q]->Position();
            // The others move up: the new head goes to the spot itself and the next ones stand
            // QueueDis apart behind it. This k counts visitors and hides the outer k, which counts
            // lines.
            for (std::size_t k = 0; k < line.size(); ++k) {
                if (Monster* m = line[k].Get()) {
                    Engine::Vector3 at = spot;
                    at.z -= static_cast<float>(k) * QueueDis;
                    m->MoveTo(at, true);
                }
            }
        }
    }
}

// Empties lines and positions of visitors whose handles no longer lead to them. It runs at the
// start of EngineStep and in Enqueue, so free places and line lengths are current before they are
// used.
void Building::DropGoneVisitors() {
    for (auto& [q, line] : QueueDict) std::erase_if(line, [](const MonsterHandle& h) { return h.Get() == nullptr; });
    for (std::size_t i = 0; i < ServicingObject.size() && i < ServiceTicker.size(); ++i) {
        if (ServicingObject[i].IsStale()) {
            // Hidden on its way or in service: the place is free again, nothing is paid.
            ServicingObject[i].Reset();
            ServiceTicker[i] = kFree;
        }
    }
}

// The event names only the visitor, so ShouldHandleReachEvent decides whether the arrival belongs
// to this room; the base version declines. An accepted visitor's ServiceIndex must lie within the
// tickers.
void Building::OnMonsterReachTarget(const Framework::AnyRef& sender, const MonsterReachTargetArgs&) {
    Monster* visitor = sender.As<Monster>();
    if (visitor == nullptr || !visitor->Available() || !ShouldHandleReachEvent(*visitor)) return;
    const int index = visitor->ServiceIndex();
    if (index < 0 || index >= static_cast<int>(ServiceTicker.size())) {
        Engine::Log::Error("Building {0}: a visitor arrived for service position {1}, which the room lacks.", BuildId(), index);
        return;
    }
    // A repeated arrival event must not restart the clock of a service under way.
    if (ServiceTicker[index] >= 0.0f) return;  // already running
    // Just above 0, because EngineStep advances only tickers greater than 0; a start at exactly 0
    // would never move.
    ServiceTicker[index] = kRunningStart;
    ServicingObject[index] = visitor->Handle();
    visitor->StartService(GetServiceTime(index));
    StartService(*visitor);
}

void Building::Update() { EngineStep(Engine::Time::DeltaTime()); }

// The order matters: vanished visitors and closed positions free their places before
// UpdateQueueMonsters hands places out, and the tickers move last. A place that is freed by a
// ticker is therefore offered in the next step.
void Building::EngineStep(float elapseSeconds) {
    DropGoneVisitors();
    CheckCollectionLock();
    EndClosedServices();
    UpdateQueueMonsters();
    const int n = static_cast<int>(ServiceTicker.size());
    for (int i = 0; i < n; ++i)
        if (ServiceTicker[i] > 0.0f && PositionOpen(i)) AdvanceTicker(i, elapseSeconds);
}

void Building::EndClosedServices() {
    // A visitor still walking to a closed place starts there and ends the frame after.
    for (int i = 0; i < static_cast<int>(ServiceTicker.size()); ++i)
        if (ServiceTicker[i] > 0.0f && !PositionOpen(i)) FinishService(i);
}

// The visitor is fetched before the handle is reset, and the place is free before the hooks run,
// so an EndService override already sees it as available. If the override returns false, the
// visitor's own EndService follows; if the visitor is gone, only the place is freed.
void Building::FinishService(int index) {
    Monster* visitor = ServicingObject[index].Get();
    ServiceTicker[index] = kFree;
    ServicingObject[index].Reset();
    if (visitor != nullptr && !EndService(*visitor)) visitor->EndService();
}

// Moves one running service on. Up to and including 1.5 s it follows frame time; after that a
// guide block holds it still, and otherwise a quick finish adds 1 s per frame whatever the frame's
// length. From 1.6 s of a 5 s service the ticker goes 2.6, 3.6, 4.6, 5.6 and ends on the fourth
// frame.
void Building::AdvanceTicker(int index, float elapseSeconds) {
    Monster* visitor = ServicingObject[index].Get();
    float& t = ServiceTicker[index];
    if (t <= kPlainServiceSeconds) t += elapseSeconds;
    else if (visitor != nullptr && visitor->BlockServiceByGuide()) {
    } else if (visitor != nullptr && visitor->QuickFinish()) t += kQuickFinishStep;
    else t += elapseSeconds;
    const float s = GetServiceTime(index);
    // Progress can exceed 1 on the last call: 5.6 s of 5 s gives 1.12. t refers into ServiceTicker
    // and is read again afterwards, so a ServiceTick override must not resize that vector.
    ServiceTick(index, t / s);
    if (t > s) FinishService(index);
}

void Building::OnPointerClick(const Framework::PointerEventData& e) {
    IPlayer* player = RoomServices::Player();
    // Without a player nothing suppresses the click, and it goes on to the drag check.
    if (player != nullptr && player->IgnoreSceneClick()) return;
    if (glm::length(e.position - e.pressPosition) >= kClickSlop) return;
    OnClick(e);
}

void Building::OnClick(const Framework::PointerEventData&) { Engine::Log::Info("[OnClick][Building:{0}]", BuildId()); }

bool Building::DelayUnlockPartOne() {
    if (IsUnlocked() || m_BuildData == nullptr) return false;
    return DelayUnlockPartOne(*m_BuildData);
}

// Begins an unlock from the row alone, so no Building object is needed. All checks come before the
// first change, so a refusal takes nothing. Fame is only a threshold and is not spent, while Cost
// is taken from the row's own currency: a Cost of 500 is passed to AddItem as -500. The room's
// unlocked state is written later, in DelayUnlockPartTwo.
bool Building::DelayUnlockPartOne(const OrvelKit::DRBuild& row) {
    const int id = row.Id();
    IPlayer* player = RoomServices::Player();
    IRoomController* controller = RoomServices::Controller();
    if (player == nullptr || controller == nullptr) {
        Engine::Log::Warning("Building {0}: no player or controller; the room cannot be unlocked.", id);
        return false;
    }
    if (player->GetItemNum(kFameId) < row.Fame()) {
        controller->ShowNotEnoughFameTip();
        return false;
    }
    // The row's own currency, as the lock panel checks it.
    const int currency = row.Resources();
    if (player->GetItemNum(currency) < row.Cost()) {
        controller->ShowNotEnoughCoinTip();
        return false;
    }
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // The watch runs on Coroutiner and not on a room, as the room may not exist yet. It starts
        // only if the form got a serial id.
        if (const std::optional<int> serial = OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Block))
            OrvelKit::Coroutiner::Start(BlockFormWatch(*serial, id));
    } else {
        Engine::Log::Warning("Building {0}: no UI component; input is not blocked during the unlock.", id);
    }
    player->AddItem(-row.Cost(), currency, false);
    if (row.FameAdd() > 0) player->AddFame(row.FameAdd(), false);
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
        // No stored list counts as an empty one; the new id goes to the end, behind rooms already
        // waiting.
        std::vector<int> ids = SettingExtension::GetPendingUnlockedBuildIdArray(*setting).value_or(std::vector<int>{});
        ids.push_back(id);
        SettingExtension::SetPendingUnlockedBuildIdArray(*setting, ids);
    } else {
        Engine::Log::Error("Building {0}: no setting component; the unlock tour is not queued.", id);
    }
    return true;
}

// Releases the input block if the unlock takes too long. It keeps only the two ids across the wait
// and asks for the UI again afterwards. A form that has closed by then needs nothing; one still
// loading is closed like an open one.
Engine::Routine Building::BlockFormWatch(int serialId, int buildId) {
    co_await Engine::WaitRealSeconds{kBlockFormTimeout};
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr || !(ui->HasUIForm(serialId) || ui->IsLoadingUIForm(serialId))) co_return;
    Engine::Log::Warning("Building {0}: the room was not built within {1} s of the unlock; input is released.", buildId,
                         kBlockFormTimeout);
    ui->CloseUIForm(serialId);
    if (IRoomController* controller = RoomServices::Controller()) controller->ShowTip(kUnlockTimeoutTip);
}

// The unlocked state is stored before the room is activated and the event raised, so code that
// runs in response already gets true from IsUnlocked when the setting component is there.
void Building::DelayUnlockPartTwo() {
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        SettingExtension::SetBuildingUnlocked(*setting, BuildId(), true);
    Owner().SetActive(true);
    auto* e = BuildingUnlockArgs::Acquire();
    e->Data = m_BuildData;
    RaiseEvent(Framework::AnyRef(this), e);
}

// Unlike the firework, several of these effects can play at the same time; m_PlayingEffects holds
// those not yet given back.
void Building::PlayEffectOnce(std::string_view effectName, Engine::SceneObject& parent) {
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr) {
        Engine::Log::Warning("Building {0}: no controller; the effect {1} is not shown.", BuildId(), effectName);
        return;
    }
    Engine::Ref<Building> self(this);
    controller->TakeEffect(OrvelKit::AssetUtility::GetEffectEntityAsset(effectName), parent, [self](Engine::SceneObject* effect) {
        if (effect == nullptr) return;
        Building* room = self.Get();
        Engine::ParticleSystem* particles = effect->GetComponentInChildren<Engine::ParticleSystem>(true);
        // An effect that cannot be played here, because the room is gone or disabled or there are
        // no particles, goes back immediately.
        if (room == nullptr || !room->IsActiveAndEnabled() || particles == nullptr) {
            if (RoomServices::Controller()) RoomServices::Controller()->ReturnEffect(effect);
            return;
        }
        particles->Play();
        // Recorded before the routine starts, so OnDisable can return the effect if the routine is
        // stopped midway.
        room->m_PlayingEffects.emplace_back(effect);
        room->StartRoutine(room->ReturnWhenStopped(Engine::Ref<Engine::SceneObject>(effect)));
    });
}

Engine::Routine Building::ReturnWhenStopped(Engine::Ref<Engine::SceneObject> effect) {
    co_await Engine::NextFrame{};
    co_await Engine::WaitUntil([&effect] {
        const Engine::ParticleSystem* p = effect ? effect->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
        return p == nullptr || p->IsStopped();
    });
    // The entry leaves the list before the effect is returned, so ReturnPlayingEffects cannot
    // return it a second time. Entries whose object was destroyed are dropped along the way.
    std::erase_if(m_PlayingEffects, [&](const Engine::Ref<Engine::SceneObject>& e) { return !e || e.Get() == effect.Get(); });
    if (effect && RoomServices::Controller()) RoomServices::Controller()->ReturnEffect(effect.Get());
}

void Building::ReturnPlayingEffects() {
    IRoomController* controller = RoomServices::Controller();
    for (const Engine::Ref<Engine::SceneObject>& effect : m_PlayingEffects)
        if (effect && controller) controller->ReturnEffect(effect.Get());
    m_PlayingEffects.clear();
}

// ---- output bubble ----

void Building::InitBubble(Engine::SceneObject* bubble) {
    m_BubbleObject = bubble;
    m_BubbleFillImage = nullptr;
    if (bubble != nullptr) {
        if (Engine::SceneObject* fill = bubble->Find("Mask/Fill")) m_BubbleFillImage = &fill->GetOrAddComponent<Framework::Image>();
        bubble->SetActive(false);
    }
    // The time is looked up by BuildId, so SetData has to come before the bubble is set up.
    m_lastOutputTime = GameController::Instance().GetBuildingLastOutputTime(BuildId());
    m_BubbleFill = 0.0f;
    if (m_BubbleFillImage) m_BubbleFillImage->SetFillAmount(0.0f);
    m_passTime = 0.0f;
}

bool Building::BubbleShown() const { return m_BubbleObject && m_BubbleObject->ActiveSelf(); }

// Does its work at most once per second of scaled time. While no output time is known m_passTime
// keeps growing, so the first call after one arrives is not delayed.
void Building::UpdateBubble(float elapseSeconds) {
    m_passTime += elapseSeconds;
    if (m_passTime < 1.0f || m_lastOutputTime <= 0) return;
    m_passTime = 0.0f;
    const std::int64_t elapsed = GameController::Instance().ServerTimeNow() - m_lastOutputTime;  // s
    if (!BubbleShown()) {
        // The bubble appears only after more than 120 s, so at 121 s in whole seconds. Once shown,
        // it skips this test and only its fill is updated.
        if (elapsed <= kBubbleAfterSeconds) return;
        if (m_BubbleObject) m_BubbleObject->SetActive(true);
    }
    const int limit = ParamUtility::Build_LimitTime;  // minutes
    // The limit is in minutes and elapsed in seconds: with a limit of 60, 900 s give 900 / 3600 =
    // 0.25. The fill stops at 1, and a limit of 0 or less shows a full bubble.
    m_BubbleFill = limit > 0 ? std::min(1.0f, static_cast<float>(elapsed) / (static_cast<float>(limit) * 60.0f)) : 1.0f;
    if (m_BubbleFillImage) m_BubbleFillImage->SetFillAmount(m_BubbleFill);
}

// False means the click was not meant for the bubble and the caller can treat it as an ordinary
// one. From there on the result is true even if nothing is sent, so a held-back collection does
// not turn into another action.
bool Building::TryCollect() {
    if (!IsUnlocked() || !BubbleShown()) return false;
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr) {
        Engine::Log::Warning("Building {0}: no controller; the output is not collected.", BuildId());
        return true;
    }
    if (controller->LockSendMSG()) return true;
    // The request carries ids as signed 8-bit numbers, -128 to 127; a cast of 200 would name room
    // -56.
    if (BuildId() < INT8_MIN || BuildId() > INT8_MAX) {
        Engine::Log::Error("Building {0}: the id does not fit the collection request.", BuildId());
        return true;
    }
    // The flag is set only for a request that really left, so a refused one
    // cannot hold every room's collection back.
    if (controller->GetBuildingResource(std::vector<std::int8_t>{static_cast<std::int8_t>(BuildId())})) {
        controller->SetLockSendMSG(true);
        m_CollectionLockedAt = Engine::RealTime::Now();
    }
    return true;
}

// Acts only in the room that set the lock. If the lock was opened elsewhere, just the stored time
// is dropped; otherwise the lock is released after 10 s of real time, so a paused game clock does
// not prolong it.
void Building::CheckCollectionLock() {
    if (!m_CollectionLockedAt) return;
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr || !controller->LockSendMSG()) {
        m_CollectionLockedAt.reset();
        return;
    }
    if (Engine::RealTime::Now() - *m_CollectionLockedAt < kCollectionLockTimeout) return;
    Engine::Log::Warning("Building {0}: no building update came within {1} s of the collection request; collection is open again.",
                         BuildId(), kCollectionLockTimeout);
    controller->SetLockSendMSG(false);
    m_CollectionLockedAt.reset();
}

// Accepts an update as the reply only if it lists exactly this room and the lock is set; an update
// with several ids returns false and changes nothing here.
bool Building::HandleCollectionReply(const Event::BuildingUpdateArgs& e) {
    if (e.id_arr.size() != 1 || e.id_arr[0] != BuildId()) return false;
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr || !controller->LockSendMSG()) return false;
    controller->SetLockSendMSG(false);
    m_CollectionLockedAt.reset();
    // The new output time restarts the count, so the hidden bubble stays away until more than 120
    // s have passed since it.
    m_lastOutputTime = GameController::Instance().GetBuildingLastOutputTime(BuildId());
    if (m_BubbleObject) m_BubbleObject->SetActive(false);
    Engine::Vector3 start = GetTransform().Position();
    if (const Engine::Camera* camera = Engine::Camera::Main()) start = camera->WorldToScreenPoint(start);
    if (m_BuildData) controller->PlayUIEffectGetResource(m_BuildData->OutputID(), start);
    return true;
}

}  // namespace OrvelGame
