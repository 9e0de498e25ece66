/*
 * Runs an exam room in which visitors queue, are tested at numbered places and either pass or fail
 * by comparing Power with TargetPower. Arrays for places, stones, texts, bars and effects share
 * the place index, so one number addresses everything belonging to a visitor's place. StartService
 * sets up that place, ServiceTick moves the bar and shows the verdict, and EndService clears the
 * place, pays and decides the outcome. SetData gives the locked look; SetDataAndUnlock builds on
 * it and then either plays the tutorial unlock or restores a waiting crowd. Upgrade opens places
 * locally, and OnBuildingUpdate later recounts them from the server's level.
 */
#include "venue/test_room.h"

#include <algorithm>
#include <cmath>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/scene_layout.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/time.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/room_props.h"
#include "venue/room_services.h"

namespace OrvelGame {

namespace {
Framework::SettingComponent* Setting() { return OrvelKit::GameInstance::Setting(); }

// Plays on track 0, replacing what runs there, and repeats only if loop is true. A missing object,
// skeleton or animation state is passed over, so callers need no checks of their own.
void PlayLoop(Engine::SceneObject* object, const char* animation, bool loop) {
    if (object == nullptr) return;
    auto* skeleton = object->GetComponent<Engine::SkeletonAnimation>();
    if (skeleton != nullptr && skeleton->GetAnimationState() != nullptr) skeleton->GetAnimationState()->SetAnimation(0, animation, loop);
}

Engine::ParticleSystem* Particles(const Engine::Ref<Engine::SceneObject>& o) {
    return o ? o->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
}
}  // namespace

void TestRoom::OnCreate() {
    Building::OnCreate();
    // A missing anchor still takes a null slot, here and in the lists below, so that the indices
    // of the different lists keep pointing at the same place.
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "PositionObjects")) PositionObjects.emplace_back(t ? &t->Owner() : nullptr);
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Stones")) StoneAnimations.emplace_back(t ? &t->Owner() : nullptr);
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "TargetTexts"))
        TargetTextArray.emplace_back(t ? &t->Owner().GetOrAddComponent<Framework::Text>() : nullptr);
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Progress"))
        ProgressArray.emplace_back(t ? &t->Owner().GetOrAddComponent<Framework::Image>() : nullptr);
    Host = Owner().Find("Host");
    Ground = Owner().Find("Ground");
    BubbleObject = Owner().Find("Bubble");
}

void TestRoom::OnEnable() {
    Building::OnEnable();
    Subscribe<&TestRoom::OnBuildingUpdate>(this);
    TextAnimationPlayingArray.fill(false);
    // The queue lines are fixed at the full number of places; UnlockedQueueCount holds how many
    // are open.
    QueueCount = kPlaces;
}

void TestRoom::OnDisable() {
    Building::OnDisable();
    IRoomController* controller = RoomServices::Controller();
    for (auto& effect : PTest)
        if (effect && controller) controller->ReturnEffect(effect.Get());
    // Emptying the list also settles late loads: their callback finds no slot for its index and
    // gives the effect back.
    PTest.clear();
}

void TestRoom::Update() {
    EngineStep(Engine::Time::DeltaTime());
    UpdateBubble(Engine::Time::DeltaTime());
}

// The server's levels, as the building and coach records mirror them.
int TestRoom::GetLevel(int track) const {
    const GameController& game = GameController::Instance();
    switch (track) {
        case 1: return game.GetBuildingLevel(BuildId());
        case 2: return game.GetExerciseBuildingHoleLevel(BuildId());
        case 3: return game.GetExerciseBuildingTimeLevel(BuildId());
        // An unknown track reads as level 0.
        default: return 0;
    }
}

int TestRoom::PlaceCount() const {
    const int level = GetLevel(OrvelKit::kTrackSeats);
    // A usable place needs an index below kPlaces, a position object and a service position, so
    // the shortest of the three is the limit. Seat level 5 with four position objects gives at
    // most 4 places.
    const int cover = std::min<int>({kPlaces, static_cast<int>(PositionObjects.size()), static_cast<int>(ServicePositions.size())});
    if (level > cover) {
        // The room's every place stays in use.
        if (m_MissingRows.First(OrvelKit::kTrackSeats, level))
            Engine::Log::Error("Exam room {0}: seat level {1} asks for more places than the room's {2}; all {2} are used.", BuildId(),
                               level, cover);
        return cover;
    }
    // The seat level is itself the number of places; a negative one counts as none.
    return std::max(0, level);
}

void TestRoom::SetData(const OrvelKit::DRBuild& row) {
    Building::SetData(row);
    Owner().SetActive(true);  // shown while locked too
    // Places still waiting for their unlock effect are forgotten when the room is set up anew.
    DelayEffectList.clear();
    if (Host) Host->SetActive(true);
    // Host and ground in the "Paint" loop form the locked look, which SetDataAndUnlock replaces.
    PlayLoop(Host.Get(), "Paint", true);
    PlayLoop(Ground.Get(), "Paint", true);
    InitBubble(BubbleObject.Get());
    RoomProps::SetBubbleIcon(BubbleObject.Get(), row.OutputID());
}

// Left empty so that a lock change does not touch the object, which SetData keeps active while
// locked too.
void TestRoom::UpdateLockStatus() {}

void TestRoom::SetDataAndUnlock(const OrvelKit::DRBuild& row) {
    SetData(row);
    IGuide* guide = RoomServices::Guide();
    const bool tutorial = guide != nullptr && guide->IsGuideUnlockTest1();
    if (tutorial) {
        // In the tutorial the host is still present: it leaves by animation, and HostFlyCo
        // performs the unlock at the end. Otherwise the room goes straight to its idle state.
        UnlockEffect();
    } else {
        if (Host) Host->SetActive(false);
        PlayLoop(Ground.Get(), "Idle", true);
    }
    // The slots must exist before the effects are requested, because the callback drops an effect
    // whose index is outside the list.
    PTest.assign(ServicePositions.size(), {});
    if (IRoomController* controller = RoomServices::Controller()) {
        // The callback may run after the room is gone, so it holds a Ref and asks it again instead
        // of capturing the raw pointer.
        Engine::Ref<TestRoom> self(this);
        for (std::size_t i = 0; i < ServicePositions.size(); ++i) {
            if (!ServicePositions[i]) continue;
            controller->TakeEffect(OrvelKit::AssetUtility::GetEffectEntityAsset(kTestEffect), ServicePositions[i]->Owner(),
                                   [self, i](Engine::SceneObject* effect) {
                                       TestRoom* room = self.Get();
                                       // An effect that has lost its room or slot goes back to the
                                       // controller it was taken from.
                                       if (room != nullptr && i < room->PTest.size()) room->PTest[i] = effect;
                                       else if (effect && RoomServices::Controller()) RoomServices::Controller()->ReturnEffect(effect);
                                   });
        }
    }
    for (std::size_t i = 0; i < TargetTextArray.size(); ++i) {
        if (TargetTextArray[i]) TargetTextArray[i]->Owner().SetActive(false);
        SetBar(static_cast<int>(i), 0.0f);
    }
    // The counts are set before ShowPlaces and RestoreCo, which both work from them.
    UnlockedQueueCount = UnlockedServiceCount = PlaceCount();
    ShowPlaces(UnlockedServiceCount);
    if (!tutorial) StartRoutine(RestoreCo());
}

// Opens the first count places and hides none. DOComplete jumps the first tween to its end, so
// places that were already open appear finished; DelayEffectCo restarts it for new ones.
void TestRoom::ShowPlaces(int count) {
    for (int i = 0; i < count && i < static_cast<int>(PositionObjects.size()); ++i) {
        if (!PositionObjects[i]) continue;
        PositionObjects[i]->SetActive(true);
        std::vector<Engine::TweenAnimation*> tweens;
        PositionObjects[i]->GetComponents(tweens);
        if (!tweens.empty()) tweens.front()->DOComplete();
    }
}

Engine::Routine TestRoom::RestoreCo() {
    co_await Engine::WaitSeconds{0.1f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < UnlockedServiceCount; ++i) {
            co_await Engine::WaitSeconds{0.1f};
            // The controller is fetched again after each wait, as it can change while the routine
            // sleeps.
            IRoomController* controller = RoomServices::Controller();
            if (controller == nullptr || i >= static_cast<int>(QueuePositions.size()) || !QueuePositions[i] || m_BuildData == nullptr) {
                Engine::Log::Warning("Exam room {0}: visitor {1} of row {2} cannot be restored.", BuildId(), i, j);
                // A visitor that cannot be placed is skipped, and the rest of the crowd still
                // comes.
                continue;
            }
            Engine::Vector3 at = QueuePositions[i]->Position();
            // Rows stand behind the queue position along z: row 0 is 1 unit away, row 2 is 3 units
            // away.
            at.z -= static_cast<float>(j + 1);
            controller->ShowMonster(kRestoreBirthMode, false, at, m_BuildData->Subtype() == kFirstExamSubtype ? 1 : 2);
        }
        if (j < 2) co_await Engine::WaitSeconds{0.1f};
    }
}

// Starts two animations side by side. The ground changes to its idle loop when "Appear" completes,
// and the host's "Leave" hands over to HostFlyCo, which finishes the unlock.
void TestRoom::UnlockEffect() {
    Engine::SkeletonAnimation* ground = Ground ? Ground->GetComponent<Engine::SkeletonAnimation>() : nullptr;
    Engine::SkeletonAnimation* host = Host ? Host->GetComponent<Engine::SkeletonAnimation>() : nullptr;
    Engine::Ref<TestRoom> self(this);
    if (ground && ground->GetAnimationState())
        if (auto appear = ground->GetAnimationState()->SetAnimation(0, "Appear", false))
            appear->AddCompleteListener([self](Engine::TrackEntry&) {
                if (TestRoom* room = self.Get()) PlayLoop(room->Ground.Get(), "Idle", true);
            });
    std::shared_ptr<Engine::TrackEntry> leave;
    if (host && host->GetAnimationState()) leave = host->GetAnimationState()->SetAnimation(0, "Leave", false);
    if (leave) {
        leave->AddCompleteListener([self](Engine::TrackEntry&) {
            // The animation can complete after the room was hidden or destroyed, so the routine
            // starts only on a room that is still active.
            if (TestRoom* room = self.Get(); room && room->IsActiveAndEnabled()) room->StartRoutine(room->HostFlyCo());
        });
    } else {
        StartRoutine(HostFlyCo());  // a host without its animation flies at once
    }
}

Engine::Routine TestRoom::HostFlyCo() {
    if (Host) {
        const Engine::Vector3 from = Host->GetTransform().Position();
        // The end points are fixed before the loop, so each frame places the host from the start
        // position and no rounding error builds up.
        const Engine::Vector3 to = from + Engine::Vector3{0.0f, kHostFlyHeight, 0.0f};
        float t = 0.0f;
        while (t < 1.0f) {
            co_await Engine::NextFrame{};
            // t adds up seconds, so the flight lasts one second; the cap at 1 makes it end exactly
            // at the top.
            t = std::min(1.0f, t + Engine::Time::DeltaTime());
            // The host is tested again because it may have been destroyed during the frame waited
            // for.
            if (Host) Host->GetTransform().SetPosition(from + (to - from) * t);
        }
        if (Host) Host->SetActive(false);
    }
    ShowEffectFirework();
    // The unlock comes after the flight; a room without a host gets here at once.
    Unlock(false);
}

float TestRoom::GetServiceTime(int) const {
    const auto* rows = Rows<OrvelKit::DRExercise>();
    const int level = GetLevel(OrvelKit::kTrackTime);
    const OrvelKit::DRExercise* row = m_MissingRows.Check(
        rows ? OrvelKit::NearestExerciseStep(*rows, BuildId(), OrvelKit::kTrackTime, level) : nullptr, "Exam room", BuildId(), "Exercise",
        OrvelKit::kTrackTime, level);
    // The negated comparison also catches NaN. The result is therefore positive and finite as long
    // as the fallback is, which the divisions in the income and offline counts need.
    if (row == nullptr || !(row->Effect() > 0.0f) || !std::isfinite(row->Effect())) return kFallbackExamSeconds;
    return row->Effect();
}

int TestRoom::PickIdleServiceIndex() const {
    const IGuide* guide = RoomServices::Guide();
    // While the guide blocks the exam, -1 reports no idle place, so no visitor is given one.
    return guide != nullptr && guide->BlockTest() ? -1 : Building::PickIdleServiceIndex();
}

double TestRoom::GetMonsterIncoming() const {
    const auto* rows = Rows<OrvelKit::DRExercise>();
    const int level = GetLevel(OrvelKit::kTrackLevel);
    const OrvelKit::DRExercise* row = m_MissingRows.Check(
        rows ? OrvelKit::NearestExerciseStep(*rows, BuildId(), OrvelKit::kTrackLevel, level) : nullptr, "Exam room", BuildId(), "Exercise",
        OrvelKit::kTrackLevel, level);
    const IPlayer* player = RoomServices::Player();
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    // Without a row the exam is worth nothing, and a missing player or record below has the same
    // result; the show room counts those factors as 1 instead.
    if (row == nullptr) return 0.0;  // logged: an exam pays nothing
    if (player == nullptr || info == nullptr) {
        Engine::Log::Warning("Exam room {0}: no player or player record; an exam pays nothing.", BuildId());
        return 0.0;
    }
    // Effect 50 with an ad factor of 2 and an income rate of 1.5 pays 150.
    return static_cast<double>(row->Effect()) * player->CurrentAdIncomeMultiple() * info->IncomeRate();
}

int TestRoom::GetIncomingPerMinute() const {
    const double income = GetMonsterIncoming();
    // The length is cut to whole seconds, so one below a second gives 0 and is refused before the
    // division.
    const long long seconds = static_cast<long long>(GetServiceTime(1));
    if (seconds == 0 || !std::isfinite(income)) return 0;
    // Multiplying before dividing keeps the fraction: 150 coins in 20 seconds give 9000 / 20 =
    // 450, and the 64-bit product leaves room for large incomes.
    return static_cast<int>(static_cast<long long>(income) * 60 / seconds);
}

int TestRoom::GetOfflineMonsterChangingCount() const {
    // A minute holds 60 / time exams per place: at 15 seconds and seat level 2 the count is 4 * 2
    // = 8.
    return static_cast<int>(60.0f / GetServiceTime(0) * static_cast<float>(GetLevel(OrvelKit::kTrackSeats)));
}

bool TestRoom::ShouldHandleReachEvent(const Monster& visitor) const {
    const int i = visitor.ServiceIndex();
    // Arrival needs an existing place and a visitor closer to it than kReachDistance.
    const auto near = [&](int place) {
        return place >= 0 && place < static_cast<int>(ServicePositions.size()) && ServicePositions[place] &&
               glm::length(ServicePositions[place]->Position() - visitor.GetTransform().Position()) < kReachDistance;
    };
    // A visitor of the guide is judged by distance alone, without the step, target and place tests
    // that follow.
    if (visitor.BirthMode() == kGuideBirthMode) return near(i);
    const MonsterStep step = visitor.Step();
    // Both exam steps are accepted here, so the target building decides which exam room the
    // visitor belongs to.
    if ((step != MonsterStep::Test1Queue && step != MonsterStep::Test2Queue) || visitor.TargetBuildingId() != BuildId()) return false;
    return i >= 0 && i < static_cast<int>(ServicingObject.size()) && ServicingObject[i].Get() == &visitor && near(i);
}

void TestRoom::SetServicingObjectForGuide(Monster& visitor) {
    // Puts the guide's visitor straight into place 0, overwriting whoever held it.
    if (!ServicingObject.empty()) ServicingObject[0] = visitor.Handle();
}

void TestRoom::SetBar(int place, float value) {
    if (place < 0 || place >= kPlaces) return;
    // The value is kept even when the place has no image, so Bar can still report it.
    m_Bars[place] = value;
    if (place < static_cast<int>(ProgressArray.size()) && ProgressArray[place]) ProgressArray[place]->SetFillAmount(value);
}

float TestRoom::Bar(int place) const { return place >= 0 && place < kPlaces ? m_Bars[place] : 0.0f; }

void TestRoom::PlayStone(int place, const char* animation) {
    if (place >= 0 && place < static_cast<int>(StoneAnimations.size())) PlayLoop(StoneAnimations[place].Get(), animation, true);
}

void TestRoom::StartService(Monster& visitor) {
    const int i = visitor.ServiceIndex();
    if (i < 0 || i >= kPlaces) return;
    if (i < static_cast<int>(PTest.size()))
        if (Engine::ParticleSystem* p = Particles(PTest[i])) p->Play();
    // Clearing the flag lets this visitor's verdict animation play once in ServiceTick.
    TextAnimationPlayingArray[i] = false;
    PlayStone(i, "Change");
    if (i < static_cast<int>(TargetTextArray.size()) && TargetTextArray[i]) {
        TargetTextArray[i]->Owner().SetActive(true);
        TargetTextArray[i]->SetText(OrvelKit::Utilities::Format::FormatFloatValue(visitor.TargetPower()));
    }
    SetBar(i, 0.0f);
}

void TestRoom::ServiceTick(int i, float progress) {
    if (i < 0 || i >= kPlaces || i >= static_cast<int>(ServicingObject.size())) return;
    const Monster* visitor = ServicingObject[i].Get();
    if (visitor == nullptr) return;
    const int target = visitor->TargetPower();
    // A target of zero or less cannot divide the power, so the bar is held at 0.
    if (target <= 0) {
        Engine::Log::Error("Exam room {0}: role {1} has TargetPower {2}; the bar stays empty.", BuildId(), visitor->RoleId(), target);
        SetBar(i, 0.0f);
    } else {
        // The bar grows toward the share of the target that the visitor reaches. Power 80 against
        // 100 stands at 0.4 halfway through and ends at 0.8.
        SetBar(i, static_cast<float>(visitor->Power()) / static_cast<float>(target) * progress);
    }
    // Ticks keep coming after kResultAt, so the flag stops the verdict from restarting with each
    // of them.
    if (progress < kResultAt || TextAnimationPlayingArray[i]) return;
    TextAnimationPlayingArray[i] = true;
    if (i < static_cast<int>(TargetTextArray.size()) && TargetTextArray[i])
        if (Engine::TweenAnimation* a =
                Engine::TweenAnimation::Find(TargetTextArray[i]->Owner(), visitor->Power() >= target ? "Success" : "Fail"))
            a->DORestart();
}

bool TestRoom::EndService(Monster& visitor) {
    const int i = visitor.ServiceIndex();
    // The index guards only the place's display; payment and outcome below go ahead even for a
    // visitor without a valid place.
    if (i >= 0 && i < kPlaces) {
        PlayStone(i, "Idle");
        if (i < static_cast<int>(PTest.size()))
            if (Engine::ParticleSystem* p = Particles(PTest[i])) p->Stop();
        if (i < static_cast<int>(TargetTextArray.size()) && TargetTextArray[i]) TargetTextArray[i]->Owner().SetActive(false);
        SetBar(i, 0.0f);
    }
    if (Framework::SettingComponent* s = Setting())
        if (visitor.Power() > SettingExtension::GetMonsterMaxPower(*s, visitor.RoleId()))
            SettingExtension::SetMonsterMaxPower(*s, visitor.RoleId(), visitor.Power());
    const double income = GetMonsterIncoming();
    // The value is limited to the int range before the cast, which would otherwise be undefined.
    // 150.9 becomes 150, and NaN or infinity becomes 0.
    const int n = std::isfinite(income) ? static_cast<int>(std::clamp(std::trunc(income), -2147483648.0, 2147483647.0)) : 0;
    IPlayer* player = RoomServices::Player();
    // Coins are paid whether the visitor passes or fails; the extra item below is for a pass.
    if (player) player->AddCoin(n, false);
    if (visitor.TargetPower() <= 0)
        Engine::Log::Error("Exam room {0}: role {1} has TargetPower {2}; the visitor does not pass.", BuildId(), visitor.RoleId(),
                           visitor.TargetPower());
    // A target of zero or less counts as a fail, although any power of zero or more would reach
    // it.
    if (visitor.TargetPower() > 0 && visitor.Power() >= visitor.TargetPower()) {
        if (i >= 0 && i < static_cast<int>(ServicePositions.size()) && ServicePositions[i])
            PlayEffectOnce(kPassEffect, ServicePositions[i]->Owner());
        if (player) player->AddItem(1, kJadeId, false);
        // The routine gets a handle, since the visitor may be gone when the 0.8 second wait ends;
        // CoinEffectCo then shows nothing.
        StartRoutine(CoinEffectCo(visitor.Handle(), n));
        visitor.ChangeToRole();
        visitor.PlayWin();
    } else {
        visitor.PlayLose();
    }
    return true;
}

Engine::Routine TestRoom::CoinEffectCo(MonsterHandle visitor, int coins) {
    co_await Engine::WaitSeconds{0.8f};
    if (Monster* v = visitor.Get()) v->ShowCoinEffect(coins);
}

void TestRoom::OnClick(const Framework::PointerEventData&) {
    if (!IsUnlocked()) {
        if (IRoomController* controller = RoomServices::Controller())
            controller->ShowTip(m_BuildData && m_BuildData->Subtype() == kFirstExamSubtype ? "Tips_HandbookUnlock" : "Tips_TestRoom2Unlock");
        return;
    }
    // Collecting comes first, so a click that collects does not open the form as well.
    if (TryCollect()) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Exam, Framework::AnyRef(m_BuildData));
}

void TestRoom::OnBuildingUpdate(const Framework::AnyRef&, const Event::BuildingUpdateArgs& e) {
    // Reacts to updates that name this building and no other.
    if (e.id_arr.size() != 1 || e.id_arr[0] != BuildId()) return;
    // A reply to a collection ends here and leaves the places as they are.
    if (HandleCollectionReply(e)) return;
    // The server's seat level now decides, replacing the counts that Upgrade set ahead of it.
    UnlockedQueueCount = UnlockedServiceCount = PlaceCount();
    ShowPlaces(UnlockedServiceCount);
}

BuildingUpgradeResult TestRoom::Upgrade(int track) {
    BuildingUpgradeResult result;
    const auto* rows = Rows<OrvelKit::DRExercise>();
    const int lv = GetLevel(track);
    const int max = rows ? OrvelKit::MaxExerciseLevel(*rows, BuildId(), track) : 0;
    // A missing table gives a top of 0, so a level of 0 or more stops here and the table is not
    // dereferenced below.
    if (lv >= max) {
        result.FailedReason = 3;
        return result;
    }
    const OrvelKit::DRExercise* row = OrvelKit::FindExerciseStep(*rows, BuildId(), track, lv + 1);
    IPlayer* player = RoomServices::Player();
    // Reason 3 also covers a gap in the table and an absent player or building row. This and the
    // two price tests precede the first payment, so a refused upgrade costs nothing.
    if (row == nullptr || player == nullptr || m_BuildData == nullptr) {
        result.FailedReason = 3;
        return result;
    }
    if (player->GetItemNum(m_BuildData->Resources()) < row->Cost()) {
        result.FailedReason = 1;
        return result;
    }
    if (player->GetItemNum(kFameId) < row->Fame()) {
        result.FailedReason = 2;
        return result;
    }
    player->AddCoin(-row->Cost(), false);
    if (row->FameAdd() > 0) player->AddFame(row->FameAdd(), false);
    if (track == OrvelKit::kTrackSeats) {
        // The row's Effect is the new total of places, not an increase. A total of 3 opens three
        // places and queues PositionObjects[2], the last of them, for its effect.
        const int places = std::isfinite(row->Effect()) ? static_cast<int>(row->Effect()) : 0;
        if (places >= 1 && places <= std::min<int>(kPlaces, static_cast<int>(PositionObjects.size()))) {
            UnlockedServiceCount = UnlockedQueueCount = places;
            const auto& place = PositionObjects[places - 1];
            // A place already waiting is not added twice, which would play its effect twice.
            if (place && std::find(DelayEffectList.begin(), DelayEffectList.end(), place) == DelayEffectList.end())
                DelayEffectList.push_back(place);
        } else {
            Engine::Log::Error("Exam room {0}: seat row {1} gives {2} places; the room has {3}.", BuildId(), row->Id(), places,
                               PositionObjects.size());
        }
    }
    result.Successful = true;
    result.IsFullLevel = lv + 1 == max;
    result.Level = lv + 1;
    return result;
}

// Presents newly bought places in two passes: first they appear with their tween, and half a
// second later the unlock effect plays on them. The waits stand outside the loops because Upgrade
// can add to the list while the routine sleeps, which would invalidate a running iteration.
Engine::Routine TestRoom::DelayEffectCo() {
    for (const auto& o : DelayEffectList) {
        if (!o) continue;
        o->SetActive(true);
        std::vector<Engine::TweenAnimation*> tweens;
        o->GetComponents(tweens);
        if (!tweens.empty()) tweens.front()->DORestart();
    }
    co_await Engine::WaitSeconds{0.5f};
    for (const auto& o : DelayEffectList)
        if (o) PlayEffectOnce(kPlaceUnlockEffect, *o);
    co_await Engine::WaitSeconds{0.1f};
    // Cleared last, because the second pass still needs the places gathered for the first.
    DelayEffectList.clear();
}

}  // namespace OrvelGame
