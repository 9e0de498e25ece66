#include "venue/boss_figure.h"

namespace OrvelGame {

void BossFigure::OnEnable() {
    sAnimation = GetComponent<Engine::SkeletonAnimation>();
    StartRoutine(AnimationCo());
}

void BossFigure::Play(const char* animation) {
    // A figure without a skeleton keeps its rhythm and shows nothing.
    if (sAnimation != nullptr && sAnimation->GetAnimationState() != nullptr)
        sAnimation->GetAnimationState()->SetAnimation(0, animation, true);
}

Engine::Routine BossFigure::AnimationCo() {
    for (;;) {
        Play(kSpecial);
        co_await Engine::WaitSeconds{m_SpecialSeconds};
        Play(kIdle);
        co_await Engine::WaitSeconds{kIdleSeconds};
    }
}

}  // namespace OrvelGame
