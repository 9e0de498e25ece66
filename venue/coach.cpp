/*
 * Moves a coach figure back and forth and reads its bonuses from configuration rows. StartWalk
 * launches WorkCo, which waits for an animation and then awaits WalkTo twice per round. ToLeft
 * carries the direction from one round to the next. Disabling ends the loop, and enabling alone
 * does not restart it.
 */
#include "venue/coach.h"

#include <algorithm>

#include "config/data_rows.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace OrvelGame {

void Coach::SetData(const OrvelKit::DRCoach& coach, const OrvelKit::DRCoachUpgrade& upgrade) {
    // Only the addresses are kept, so both rows must outlive their use here.
    CoachData = &coach;
    UpgradeData = &upgrade;
}

void Coach::OnEnable() { InitPos = GetTransform().Position(); }

void Coach::OnDisable() {
    StopAllRoutines();
    m_Walk = {};
}

// Before SetData the three getters return zero, which adds no bonus.
float Coach::GetIncomingRate() const { return UpgradeData ? UpgradeData->IncomeRate() : 0.0f; }
float Coach::GetSuccessRateEffect() const { return UpgradeData ? UpgradeData->SuccessRate() : 0.0f; }
int Coach::GetPowerAdd() const { return UpgradeData ? UpgradeData->PowerAdd() : 0; }

void Coach::Play(const char* animation, bool loop) {
    Engine::SkeletonAnimation* skeleton = GetComponent<Engine::SkeletonAnimation>();
    if (skeleton != nullptr && skeleton->GetAnimationState() != nullptr) skeleton->GetAnimationState()->SetAnimation(0, animation, loop);
}

void Coach::StartWalk() {
    ToLeft = true;
    // Stopping the old loop first keeps two routines from moving the same transform.
    StopAllRoutines();
    m_Walk = StartRoutine(WorkCo());
}

// "Special" once, then a walk to one side and back, again and again; each
// walk starts on the other side than the last one.
Engine::Routine Coach::WorkCo() {
    for (;;) {
        Engine::SkeletonAnimation* skeleton = GetComponent<Engine::SkeletonAnimation>();
        std::shared_ptr<Engine::TrackEntry> special;
        if (skeleton != nullptr && skeleton->GetAnimationState() != nullptr)
            special = skeleton->GetAnimationState()->SetAnimation(0, "Special", false);
        // The captured shared pointer keeps the track entry alive during the wait. IsEnded also
        // releases it if the track ends before completing a loop.
        if (special) co_await Engine::WaitUntil([special] { return special->CompletedLoops() > 0 || special->IsEnded(); });
        else co_await Engine::WaitSeconds{kSpecialSeconds};
        co_await WalkTo(ToLeft ? -kWalkDistance : kWalkDistance);
        // Flipping between the walks turns the second into the way back and sets the next round's
        // side: from x = 0 the stops are -2.5, 0, 2.5, 0.
        ToLeft = !ToLeft;
        co_await WalkTo(ToLeft ? -kWalkDistance : kWalkDistance);
    }
}

// Linear from the current position to dx further along x in one second of
// scaled time, facing the way it walks.
Engine::Routine Coach::WalkTo(float dx) {
    Engine::Transform& t = GetTransform();
    t.SetLocalScale(dx < 0.0f ? Engine::Vector3{1.0f, 1.0f, 1.0f} : Engine::Vector3{-1.0f, 1.0f, 1.0f});
    Play("Walk", true);
    const Engine::Vector3 from = t.Position();
    const Engine::Vector3 to = from + Engine::Vector3{dx, 0.0f, 0.0f};
    float progress = 0.0f;
    while (progress < 1.0f) {
        co_await Engine::NextFrame{};
        // The clamp prevents overshoot: frames of 0.4 s give 0.4, 0.8, then 1.0.
        progress = std::min(1.0f, progress + Engine::Time::DeltaTime());
        t.SetPosition(from + (to - from) * progress);
    }
}

}  // namespace OrvelGame
