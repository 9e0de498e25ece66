// The visitor's look: skins, walking and idle animations, the animations of
// each service place and its facility, the bath and show sequences, win and
// lose, the progress bar and the pooled effects.
#include <cmath>
#include <deque>

#include "game/game_controller.h"
#include "game/monster_data.h"
#include "kit/asset_utility.h"
#include "platform/engine/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/random.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/time.h"
#include "platform/framework/widget_graphic.h"
#include "venue/building.h"
#include "venue/building_map.h"
#include "venue/monster.h"
#include "venue/monster_rooms.h"
#include "venue/room_services.h"

namespace OrvelGame {

namespace {

constexpr const char* kWin = "Win";
constexpr const char* kLose = "Lose";
constexpr const char* kPossess = "Exercise/Exercise3_Possess";
constexpr const char* kSpecial = "Special";
constexpr const char* kFacilityIdle = "Idle";
constexpr const char* kShower1 = "Leisure/Leisure2_Shower1";
constexpr const char* kShower2 = "Leisure/Leisure2_Shower2";
constexpr const char* kShowWalk = "Show_Walk";
constexpr const char* kShowStop = "Show_Stop";
constexpr const char* kTowel = "Towel";
constexpr const char* kMusicNote = "P_MusicNote";
constexpr const char* kGrow = "Grow";
constexpr float kGrowSpeedSeconds = 3.2f;  // the grow clip's length at speed 1

Engine::ParticleSystem* ParticlesOf(Engine::SceneObject* object) {
    return object ? object->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
}

// The effect assets' paths, built once a name (visitors take effects all the
// time). A deque: a path handed out stays put while later names are added.
const std::string& EffectAsset(std::string_view name) {
    // The search is linear over one entry per distinct name, and a name seen for the first time is
    // appended at the end.
    static std::deque<std::pair<std::string, std::string>> paths;
    for (const auto& [n, path] : paths)
        if (n == name) return path;
    return paths.emplace_back(std::string(name), OrvelKit::AssetUtility::GetEffectEntityAsset(name)).second;
}

// An effect that is gone, or that has no particle system, counts as stopped. The routines that
// wait on this therefore end instead of waiting for a system that can't finish.
bool Stopped(const Engine::Ref<Engine::SceneObject>& effect) {
    const Engine::ParticleSystem* p = ParticlesOf(effect.Get());
    return p == nullptr || p->IsStopped();
}

}  // namespace

// ---- skins and animations ----

void Monster::SetSkin(std::string_view skin) {
    Engine::SkeletonAnimation* skeleton = sAnimation.Get();
    if (skeleton == nullptr || !skeleton->SkeletonDataAsset()) return;
    // The skeleton is initialized again from its own data before the skin is set, and the
    // completion listener goes on last, so it sits on the animation state the visitor is left
    // with. Without it no clip end would reach AnimationComplete, and win, lose, shower and show
    // sequences would stall.
    skeleton->Initialize(skeleton->SkeletonDataAsset());
    if (!skeleton->GetSkeleton()->SetSkin(skin))
        Engine::Log::Error("Visitor {0}: its skeleton has no skin \"{1}\".", Id(), skin);
    skeleton->GetAnimationState()->SetCompleteListener([this](Engine::TrackEntry& e) { AnimationComplete(e, false); });
}

// The listener set in SetSkin captures a bare this, so it is taken off before the visitor goes
// away.
void Monster::OnDestroy() {
    Engine::SkeletonAnimation* skeleton = sAnimation.Get();
    if (Engine::AnimationState* state = skeleton ? skeleton->GetAnimationState() : nullptr) state->SetCompleteListener(nullptr);
    AIEntity::OnDestroy();
}

// SetSkin initializes the skeleton anew, so a visitor already in the role skin is left alone.
void Monster::ChangeToRole() {
    if (SkinName() != kSkinRole) SetSkin(kSkinRole);
}

std::string_view Monster::SkinName() const {
    const Engine::SkeletonAnimation* skeleton = sAnimation.Get();
    return skeleton && skeleton->GetSkeleton() ? std::string_view(skeleton->GetSkeleton()->SkinName()) : std::string_view();
}

std::string_view Monster::CurrentAnimation() const {
    const Engine::SkeletonAnimation* skeleton = sAnimation.Get();
    const Engine::AnimationState* state = skeleton ? skeleton->GetAnimationState() : nullptr;
    const std::shared_ptr<Engine::TrackEntry> entry = state ? state->GetCurrent(0) : nullptr;
    // The name belongs to the skeleton's data, not to the entry: it outlives a replaced entry.
    return entry ? std::string_view(entry->AnimationName()) : std::string_view();
}

// Returns nullptr when there is no valid skeleton to play on. Callers of one-shot clips test this,
// because without an entry no completion will come to move their sequence on.
std::shared_ptr<Engine::TrackEntry> Monster::PlayOn(Engine::SkeletonAnimation* skeleton, std::string_view animation, bool loop) {
    if (skeleton == nullptr || !skeleton->IsValid()) return nullptr;
    return skeleton->GetAnimationState()->SetAnimation(0, animation, loop);
}

std::shared_ptr<Engine::TrackEntry> Monster::Play(std::string_view animation, bool loop) {
    return PlayOn(sAnimation.Get(), animation, loop);
}

// Only Idle and Moving choose a clip here; any other status is just stored and leaves the track to
// the clip its service plays. Walking backward has its own pair, otherwise the step decides: steps
// from ExerciseObserver on, in enum order, use the ClothRole clips and earlier ones the Animal
// clips. Reordering MonsterStep would thus change which clips are played.
void Monster::SetStatus(MonsterStatus status) {
    m_Status = status;
    if (status != MonsterStatus::Idle && status != MonsterStatus::Moving) return;
    const bool idle = status == MonsterStatus::Idle;
    const char* name = nullptr;
    if (BackWard()) name = idle ? "Common_idle_back" : "Common_walk_back";
    else if (static_cast<int>(m_Step) >= static_cast<int>(MonsterStep::ExerciseObserver)) name = idle ? "ClothRole_Idle" : "ClothRole_Walk";
    else name = idle ? "Animal_idle" : "Animal_walk";
    // A clip already running is not set again, since that would restart it on each repeated
    // status.
    if (CurrentAnimation() != name) Play(name, true);
}

// The flag goes up before the clip starts and keeps AnimationComplete from acting on anything but
// the end of Win or Lose. That end, not this call, finishes the service.
void Monster::PlayWinLose(bool win) {
    m_PlayingWinLoseAnim = true;
    const int type = m_BuildData ? m_BuildData->Type() : 0;
    if (type == static_cast<int>(BuildType::ExerciseRoom)) ShowBubble(win ? 3 : 4, BuildType::ExerciseRoom);
    else if (type == static_cast<int>(BuildType::TestPlace)) ShowBubble(win ? 5 : 6, BuildType::TestPlace);
    if (!Play(win ? kWin : kLose, false)) {
        // Nothing would complete: the service ends now rather than never.
        Engine::Log::Error("Visitor {0}: no \"{1}\" animation; the service ends at once.", Id(), win ? kWin : kLose);
        // The flag is lowered before EndService, as on the normal path in AnimationComplete, so
        // later completions are no longer swallowed.
        m_PlayingWinLoseAnim = false;
        EndService();
    }
}

// Moves every clip-driven sequence on by one step. Both the visitor's own track and the facility's
// report here, and fromFacility tells them apart since clip names alone don't say whose they are.
// The modes are tried in order: win or lose first, then the exercise 3 exchange, and each of these
// two swallows all other completions while its flag is up.
void Monster::AnimationComplete(Engine::TrackEntry& entry, bool fromFacility) {
    const std::string& name = entry.AnimationName();
    if (m_PlayingWinLoseAnim) {
        if (!fromFacility && (name == kWin || name == kLose)) {
            m_PlayingWinLoseAnim = false;
            EndService();
        }
        return;
    }
    if (m_Exercise3Animation) {
        // Visitor and facility take turns: the visitor's clip ends, the facility plays its special
        // once, its end starts the visitor's clip again. Both play unlooped, and the exchange runs
        // until EndExerciseAnimation lowers the flag.
        if (!fromFacility && name == kPossess) {
            PlayFacility(kSpecial, false);
        } else if (fromFacility && name == kSpecial) {
            Play(kPossess, false);
        }
        return;
    }
    if (!fromFacility && name == kShower1 && m_InBathRoom) {
        // The shower is over: the towel leaves its place and the visitor walks to the pool entry.
        // Reaching it calls for BathArrive at step 0; ShowTowel puts the towel back later.
        if (Engine::SceneObject* towel = m_FacilityObject ? m_FacilityObject->Find(kTowel) : nullptr) towel->SetActive(false);
        const IBathRoomSpots* bath = BathRoom();
        Engine::Transform* enter = bath ? bath->GetPoolEnter(m_ServiceIndex) : nullptr;
        if (enter == nullptr) {
            Engine::Log::Warning("Visitor {0}: the bath room gives no pool entry for slot {1}.", Id(), m_ServiceIndex);
            return;
        }
        SetStatus(MonsterStatus::Moving);
        MoveTo(enter->Position(), true);
        return;
    }
    if (!fromFacility && name == kShowStop && m_InShowRoom)
        TakeEffect(kFlowerEffect, [this](Engine::SceneObject& effect) { StartRoutine(FlowerPSCo(&effect)); });
}

// ---- services ----

void Monster::StartServicePresentation() {
    TakeEffect(kProgressEffect, [this](Engine::SceneObject& bar) {
        // A bar still held goes back first, so the member never loses track of one. The new bar
        // must be stored before ShowProgress starts, because the routine takes its bar from the
        // member.
        Unspawn(m_ProgressBar);
        m_ProgressBar = &bar;
        StartRoutine(ShowProgress(m_ServiceTime));
    });
    if (m_Step != MonsterStep::Showing) return;
    // The show state is set before the walk begins, so that ShowArrive reads the arrival at the
    // stage as step 1.
    m_InShowRoom = true;
    m_ShowStep = 1;
    Play(kShowWalk, true);
    const auto* stage = dynamic_cast<const IShowRoomSpots*>(ShowRoom());
    if (Engine::Transform* spot = stage ? stage->GetShowPosition(m_ServiceIndex) : nullptr)
        MoveTo(spot->Position(), false);
    else Engine::Log::Warning("Visitor {0}: the show room gives no stage spot for slot {1}.", Id(), m_ServiceIndex);
}

void Monster::EndServicePresentation() {
    // Giving the bar back also ends ShowProgress, which leaves once the member no longer holds its
    // bar.
    Unspawn(m_ProgressBar);
    const int subtype = m_BuildData ? m_BuildData->Subtype() : 0;
    if (m_Step == MonsterStep::Exercising) EndExerciseAnimation(subtype);
    else if (m_Step == MonsterStep::Leisure) EndLeisureAnimation(subtype);
    else if (m_Step == MonsterStep::Showing) m_InShowRoom = false;
}

// Odd slots get 1 and even slots -1, so visitors in neighbouring slots are turned opposite ways:
// slots 0, 1, 2 give -1, 1, -1.
void Monster::FaceBySlot() { LookAt(m_ServiceIndex % 2 == 1 ? 1 : -1); }

void Monster::PlayFacility(std::string_view animation, bool loop) {
    if (std::shared_ptr<Engine::TrackEntry> entry = PlayOn(m_FacilityAnimation.Get(), animation, loop)) ListenToFacilityEntry(entry);
}

// The listener belongs to this one entry, so each facility clip needs its own. The facility's
// track can outlast the visitor's use of it, hence the weak capture: a completion counts only if
// the visitor still exists, has data, and has the same m_ShowSerial as when the clip began.
void Monster::ListenToFacilityEntry(const std::shared_ptr<Engine::TrackEntry>& entry) {
    Engine::Ref<Monster> self(this);
    const int serial = m_ShowSerial;
    entry->AddCompleteListener([self, serial](Engine::TrackEntry& e) {
        Monster* m = self.Get();
        if (m != nullptr && m->m_ShowSerial == serial && m->m_Data != nullptr) m->AnimationComplete(e, true);
    });
}

void Monster::StartExerciseAnimation(int subtype) {
    Engine::SceneObject* facility = m_FacilityObject.Get();
    // PlayFacility and the matching end method work on this reference, so it is renewed before any
    // clip is chosen. Cases that break go on to the facility's looped special after the switch;
    // those that return handle the facility themselves or leave it alone.
    m_FacilityAnimation = facility ? facility->GetComponentInChildren<Engine::SkeletonAnimation>(true) : nullptr;
    switch (subtype) {
    case 1: Play("Exercise/Exercise1_Draw", true); break;
    case 2:
        StartRoutine(Exercise2AnimateCo());
        if (auto* animator = facility ? facility->GetComponentInChildren<Engine::Animator>(true) : nullptr) {
            animator->SetBool(kGrow, true);
            // The speed fits one run of the grow clip to the whole service: a 6.4 s service gives
            // 3.2 / 6.4 = 0.5, half speed. The check keeps a zero service time out of the
            // division.
            if (m_ServiceTime > 0.0f) animator->SetSpeed(kGrowSpeedSeconds / m_ServiceTime);
        }
        return;
    case 3:
        Play(kPossess, false);
        m_Exercise3Animation = true;
        return;
    case 4: Play("Exercise/Exercise4_Cook", true); break;
    case 5: Play("Exercise/Exercise5_Refine", true); break;
    case 6: Play("Exercise/Exercise6_Talk", true); break;
    case 7:
        Play("Exercise/Exercise7_PlayChess", true);
        FaceBySlot();
        return;
    case 8:
        Play("Exercise/Exercise8_PlayInstrument", true);
        if (Engine::ParticleSystem* notes = ParticlesOf(facility ? facility->FindDeep(kMusicNote) : nullptr)) notes->Play();
        return;
    default:
        Engine::Log::Warning("Visitor {0}: exercise subtype {1} has no animation.", Id(), subtype);
        return;
    }
    PlayFacility(kSpecial, true);  // subtypes 1, 4, 5 and 6
}

// Undoes what StartExerciseAnimation left running on the facility, by the same subtype. Subtype 7
// needs nothing, as it only played a clip on the visitor.
void Monster::EndExerciseAnimation(int subtype) {
    Engine::SceneObject* facility = m_FacilityObject.Get();
    switch (subtype) {
    case 1:
    case 4:
    case 5:
    case 6: PlayFacility(kFacilityIdle, false); break;
    case 3:
        // Lowered before the idle clip is played, so the exchange can't start another round.
        m_Exercise3Animation = false;
        PlayFacility(kFacilityIdle, false);
        break;
    case 8:
        if (Engine::ParticleSystem* notes = ParticlesOf(facility ? facility->FindDeep(kMusicNote) : nullptr)) notes->Stop();
        break;
    case 2:
        if (auto* animator = facility ? facility->GetComponentInChildren<Engine::Animator>(true) : nullptr) animator->SetBool(kGrow, false);
        break;
    default: break;
    }
}

void Monster::StartLeisureAnimation(int subtype) {
    Engine::SceneObject* facility = m_FacilityObject.Get();
    m_FacilityAnimation = facility ? facility->GetComponentInChildren<Engine::SkeletonAnimation>(true) : nullptr;
    switch (subtype) {
    case 1:
        FaceBySlot();
        Play("Leisure/Leisure1_Drink", true);
        break;
    case 2:
        // The bath starts from a clean state: the ticker at zero, the first arrival at step 0.
        // m_InBathRoom must be up by the time the shower clip completes, or AnimationComplete
        // would ignore that end and the visitor would never leave the shower.
        m_InBathRoom = true;
        m_BathRoomTicker = 0.0f;
        m_StartBathRoomTicker = true;
        m_BathRoomStep = 0;
        if (!Play(kShower1, false)) Engine::Log::Error("Visitor {0}: no \"{1}\" animation; the bath stays at the shower.", Id(), kShower1);
        break;
    case 3:
        Play("Leisure/Leisure3_Massage", true);
        PlayFacility(kSpecial, true);
        break;
    case 4: Play("Leisure/Leisure4_Throw", true); break;
    case 5:
        Play("Leisure/Leisure5_Watch", true);
        StartRoutine(WatchCo(m_ServiceTime));
        break;
    default: Engine::Log::Warning("Visitor {0}: leisure subtype {1} has no animation.", Id(), subtype); break;
    }
}

void Monster::EndLeisureAnimation(int subtype) {
    if (subtype == 5) Unspawn(m_PWatch);
    else if (subtype == 3) PlayFacility(kFacilityIdle, false);
    else if (subtype == 2 && m_InBathRoom) {
        // Lowering this makes Leisure2AnimCo quit after its wait if the service ends early. The
        // towel is put back here because the visitor may not have reached step 2 of BathArrive,
        // which otherwise does it.
        m_InBathRoom = false;
        m_StartBathRoomTicker = false;
        ShowTowel();
    }
}

// Can be called twice in one bath, at the last arrival and at the service end; a towel already
// showing is not touched.
void Monster::ShowTowel() {
    Engine::SceneObject* towel = m_FacilityObject ? m_FacilityObject->Find(kTowel) : nullptr;
    if (towel != nullptr && !towel->ActiveSelf()) towel->SetActive(true);
}

// The leisure room of BuildData's building among the map's, as a bath room.
const IBathRoomSpots* Monster::BathRoom() const {
    const BuildingMap* map = Map();
    if (map == nullptr || m_BuildData == nullptr) return nullptr;
    // The first room with the matching build id decides. If that room has no bath spots the cast
    // gives nullptr, and callers treat it like a missing room.
    for (const auto& room : map->LeisureRoomSlots)
        if (room && room->BuildId() == m_BuildData->Id()) return dynamic_cast<const IBathRoomSpots*>(room.Get());
    return nullptr;
}

// An arrival while the bath runs: the next step of the sequence.
void Monster::BathArrive() {
    const IBathRoomSpots* bath = BathRoom();
    // The steps follow the walk: 0 is the arrival at the pool entry after the shower, 1 the
    // arrival at the pool spot, 2 the return to the entry. Any later arrival is ignored.
    switch (m_BathRoomStep) {
    case 0: {
        m_BathRoomStep = 1;
        Play(kShower2, true);
        Engine::Transform* pool = bath ? bath->GetPool(m_ServiceIndex) : nullptr;
        if (pool) MoveTo(pool->Position(), false);
        else Engine::Log::Warning("Visitor {0}: the bath room gives no pool spot for slot {1}.", Id(), m_ServiceIndex);
        break;
    }
    case 1:
        // The ticker stops at the pool spot because Leisure2AnimCo subtracts its value from the
        // service time to find how long the visitor may stay in. The Leisure status picks no clip
        // of its own, so the looped one from step 0 goes on.
        m_StartBathRoomTicker = false;
        SetStatus(MonsterStatus::Leisure);
        StartRoutine(Leisure2AnimCo());
        m_BathRoomStep = 2;
        break;
    case 2:
        m_BathRoomStep = 3;
        ShowTowel();
        break;
    default: break;
    }
}

// An arrival while the show runs: to and fro between the stage spot and the slot's anchor.
void Monster::ShowArrive() {
    // One round runs 1, 2, 3 and back to 1. Arriving on stage at 1 plays the stop clip; its end
    // brings the flower effect, whose routine sends the visitor back and sets 3; arriving there
    // walks to the stage again. Arrivals during 2 do nothing.
    if (m_ShowStep == 1) {
        m_ShowStep = 2;
        if (!Play(kShowStop, false)) Engine::Log::Error("Visitor {0}: no \"{1}\" animation; the show stops here.", Id(), kShowStop);
    } else if (m_ShowStep == 3) {
        m_ShowStep = 1;
        Play(kShowWalk, true);
        const auto* stage = dynamic_cast<const IShowRoomSpots*>(ShowRoom());
        if (Engine::Transform* spot = stage ? stage->GetShowPosition(m_ServiceIndex) : nullptr)
            MoveTo(spot->Position(), false);
    }
}

// ---- effects ----

void Monster::TakeEffect(std::string_view name, std::function<void(Engine::SceneObject&)> ready) {
    // Hands an effect to ready, either within this call when the pool has one or later through the
    // callback. From then on ready owns it and must store it or give it back. As ready runs only
    // while the visitor is alive, has data and is in the same showing, the callers' lambdas may
    // capture a bare this.
    IRoomController* controller = RoomServices::Controller();
    if (controller == nullptr) {
        Engine::Log::Warning("Visitor {0}: no controller; the effect {1} is not shown.", Id(), name);
        return;
    }
    const std::string& asset = EffectAsset(name);
    // A pooled effect comes at once: no callback is built for it.
    if (Engine::SceneObject* effect = nullptr; controller->TakePooledEffect(asset, Owner(), effect)) {
        if (effect == nullptr) return;
        // No time has passed since the request, so there is no serial to compare; only a visitor
        // without data makes the effect go back.
        if (m_Data == nullptr) {
            controller->ReturnEffect(effect);
            return;
        }
        ready(*effect);
        return;
    }
    Engine::Ref<Monster> self(this);
    const int serial = m_ShowSerial;
    controller->TakeEffect(asset, Owner(),
                           [self, serial, ready = std::move(ready)](Engine::SceneObject* effect) {
                               if (effect == nullptr) return;
                               Monster* m = self.Get();
                               // The visitor may have gone or been shown anew while the effect
                               // loaded. The effect is then returned, since no member would hold
                               // it and nothing else would release it.
                               if (m == nullptr || m->m_ShowSerial != serial || m->m_Data == nullptr) {
                                   if (IRoomController* c = RoomServices::Controller()) c->ReturnEffect(effect);
                                   return;
                               }
                               ready(*effect);
                           });
}

// The reference is emptied before the effect goes back, so the member never points at an effect
// the pool may give to someone else. An empty reference is fine, which lets callers use this
// without checking first.
void Monster::Unspawn(Engine::Ref<Engine::SceneObject>& held) {
    Engine::SceneObject* effect = held.Get();
    held.Reset();
    if (effect == nullptr) return;
    if (IRoomController* controller = RoomServices::Controller()) controller->ReturnEffect(effect);
}

void Monster::ReleaseEffects() {
    // Clearing the wish sends back a speed-up effect that is still on its way when it arrives.
    m_SpeedUpWanted = false;
    for (Engine::Ref<Engine::SceneObject>* held : {&m_ProgressBar, &m_PCoinPrefab, &m_PSpeedUp, &m_PSpritPrefab, &m_PWatch, &m_EffectFlower})
        Unspawn(*held);
    for (auto& effect : m_EffectValueAdd) Unspawn(effect);
    m_EffectValueAdd.clear();
}

// The wish is kept apart from the effect because the effect may come later than StopSpeedUpEffect.
// An effect already held is simply played again.
void Monster::ShowSpeedUpEffect() {
    m_SpeedUpWanted = true;
    if (Engine::ParticleSystem* p = ParticlesOf(m_PSpeedUp.Get())) {
        p->Play();
        return;
    }
    TakeEffect(kSpeedUpEffect, [this](Engine::SceneObject& effect) {
        // Two requests can be under way at once, or the wish withdrawn meanwhile. The extra effect
        // is wrapped in a local reference and returned, leaving the one in m_PSpeedUp untouched.
        if (!m_SpeedUpWanted || m_PSpeedUp) {
            Engine::Ref<Engine::SceneObject> spare(&effect);
            Unspawn(spare);
            return;
        }
        m_PSpeedUp = &effect;
        if (Engine::ParticleSystem* p = ParticlesOf(&effect)) p->Play();
    });
}

void Monster::StopSpeedUpEffect() {
    m_SpeedUpWanted = false;
    if (Engine::ParticleSystem* p = ParticlesOf(m_PSpeedUp.Get())) p->Stop();
    Unspawn(m_PSpeedUp);
}

// ---- routines ----

Engine::Routine Monster::ShowProgress(float time) {
    // The routine keeps its own reference to the bar and compares it with the member each frame,
    // so a bar that was returned or replaced is no longer written to. t holds the seconds left and
    // runs down from time.
    Engine::Ref<Engine::SceneObject> bar = m_ProgressBar;
    Engine::SceneObject* imageObject = bar ? bar->Find(kProgressImage) : nullptr;
    Framework::Image* image = imageObject ? imageObject->GetComponent<Framework::Image>() : nullptr;
    if (image == nullptr) Engine::Log::Warning("Visitor {0}: the progress bar has no {1} image.", Id(), kProgressImage);
    float t = time;
    for (;;) {
        if (!bar || m_ProgressBar.Get() != bar.Get()) co_return;  // released by the service end
        // The fill is the share of time gone: with time 10 and t 4 it is (10 - 4) / 10 = 0.6.
        if (image != nullptr && time > 0.0f) image->SetFillAmount((time - t) / time);
        // The bar takes the sign of the visitor's x scale, read again each frame because the
        // visitor can turn during the service.
        const float mirrored = GetTransform().LocalScale().x < 0.0f ? -1.0f : 1.0f;
        bar->GetTransform().SetLocalScale({kProgressScale * mirrored, kProgressScale, kProgressScale});
        // Tested after the fill is set, so the last frame shows a full bar. A service time of zero
        // ends on the first pass.
        if (!(t > 0.0f)) {
            Unspawn(m_ProgressBar);
            co_return;
        }
        co_await Engine::NextFrame{};
        const float dt = Engine::Time::DeltaTime();
        // The first kPlainServiceSeconds run at normal speed whatever the flags say. After that a
        // guide block comes first and holds t still, then quick finish takes a fixed step per
        // frame regardless of frame length.
        if (time - t <= Building::kPlainServiceSeconds) t -= dt;
        else if (m_BlockServiceByGuide) {
        } else if (m_QuickFinish) t -= Building::kQuickFinishStep;
        else t -= dt;
    }
}

// The first clip fills a third of the service and the second the rest: with 9 s the change comes
// after 3 s. The step is checked after the wait because the service may have ended by then.
Engine::Routine Monster::Exercise2AnimateCo() {
    Play("Exercise/Exercise2_Farm1", true);
    co_await Engine::WaitSeconds{m_ServiceTime / 3.0f};
    if (m_Step == MonsterStep::Exercising) Play("Exercise/Exercise2_Farm2", true);
}

Engine::Routine Monster::Leisure2AnimCo() {
    // The stay in the pool is what remains after the time already on the ticker and the time kept
    // for walking back. With a 20 s service and 8 s on the ticker it is 12 s less
    // kBathReturnSeconds; if nothing remains, the visitor turns back at once.
    const float wait = m_ServiceTime - m_BathRoomTicker - kBathReturnSeconds;
    if (wait > 0.0f) co_await Engine::WaitSeconds{wait};
    if (!m_InBathRoom) co_return;  // the service ended first
    Play(kShower2, true);
    const IBathRoomSpots* bath = BathRoom();
    if (Engine::Transform* enter = bath ? bath->GetPoolEnter(m_ServiceIndex) : nullptr)
        MoveTo(enter->Position(), false);
    co_await Engine::WaitSeconds{kBathReturnSeconds};
}

// Shows a laugh or a heart, at even odds, after random pauses of 1 to 3 s. Pauses of 2 and then
// 2.5 s in a 5 s service give emojis at about 2 and 4.5 s. Time is counted frame by frame, so each
// one appears on the first frame past its pause.
Engine::Routine Monster::WatchCo(float time) {
    float elapsed = 0.0f, since = 0.0f;
    float interval = Engine::Random::Range(1.0f, 3.0f);
    while (elapsed < time) {
        co_await Engine::NextFrame{};
        const float dt = Engine::Time::DeltaTime();
        elapsed += dt;
        since += dt;
        if (since < interval) continue;
        since = 0.0f;
        interval = Engine::Random::Range(1.0f, 3.0f);
        const char* emoji = Engine::Random::Value() < 0.5f ? kLaughEffect : kHeartEffect;
        TakeEffect(emoji, [this](Engine::SceneObject& effect) { StartRoutine(PlayParticlesCor(&effect)); });
    }
}

// Only one emoji is held at a time: a new one sends the previous back. The reference is taken by
// value, so it lives in the routine's frame as long as the wait condition refers to it.
Engine::Routine Monster::PlayParticlesCor(Engine::Ref<Engine::SceneObject> effect) {
    Unspawn(m_PWatch);
    m_PWatch = effect;
    if (Engine::ParticleSystem* p = ParticlesOf(effect.Get())) p->Play();
    // Stopped is first asked a frame after Play, so a system that has not got going yet isn't
    // taken for a finished one.
    co_await Engine::NextFrame{};
    co_await Engine::WaitUntil([&effect] { return Stopped(effect); });
    // A newer emoji may have taken the member during the wait; that one belongs to its own routine
    // and must stay.
    if (m_PWatch.Get() == effect.Get()) Unspawn(m_PWatch);
}

Engine::Routine Monster::FlowerPSCo(Engine::Ref<Engine::SceneObject> effect) {
    Unspawn(m_EffectFlower);
    m_EffectFlower = effect;
    if (Engine::ParticleSystem* p = ParticlesOf(effect.Get())) p->Play();
    co_await Engine::WaitSeconds{kFlowerWait};
    // The walk back begins after kFlowerWait, without waiting for the particles to end. The
    // service may have finished in the meantime, and then the visitor must not be sent anywhere.
    if (m_InShowRoom && m_ServiceTransform) {
        SetStatus(MonsterStatus::Moving);
        MoveTo(m_ServiceTransform->Position(), true);
        m_ShowStep = 3;
    }
    co_await Engine::WaitUntil([&effect] { return Stopped(effect); });
    if (m_EffectFlower.Get() == effect.Get()) Unspawn(m_EffectFlower);
}

Engine::Routine Monster::PowerCo(int) {
    co_await Engine::NextFrame{};
    TakeEffect(kSpiritEffect, [this](Engine::SceneObject& effect) { StartRoutine(PlaySpiritParticleSystemCor(&effect)); });
}

// Runs like PlayParticlesCor but on its own member, so a spirit effect and an emoji don't push
// each other out.
Engine::Routine Monster::PlaySpiritParticleSystemCor(Engine::Ref<Engine::SceneObject> effect) {
    Unspawn(m_PSpritPrefab);
    m_PSpritPrefab = effect;
    if (Engine::ParticleSystem* p = ParticlesOf(effect.Get())) p->Play();
    co_await Engine::NextFrame{};
    co_await Engine::WaitUntil([&effect] { return Stopped(effect); });
    if (m_PSpritPrefab.Get() == effect.Get()) Unspawn(m_PSpritPrefab);
}

}  // namespace OrvelGame
