/*
 * Turns events placed inside the animation clips into callbacks: Start plants them, and
 * ReceiveAnimationEvent compares the function name to choose which callback gets the clip's name.
 */
#include "kit/anim_helper.h"

namespace OrvelKit {

void AnimHelper::Start() {
    animator_ = GetComponent<Engine::Animator>();
    if (!animator_ || !animator_->Controller()) return;
    animClips_ = animator_->Controller()->AnimationClips();
    for (const auto& clip : animClips_) {
        if (!clip) continue;
        // The clip's name travels as the string parameter, so one callback can tell clips apart; a
        // clip of length 1.5 gets events at 0 and 1.5.
        clip->AddEvent({0.0f, std::string(BeginEvent), clip->Name()});
        clip->AddEvent({clip->Length(), std::string(FinishEvent), clip->Name()});
    }
    animator_->Rebind();
}

void AnimHelper::OnAnimPlayBegin(const std::string& clipName) {
    if (onAnimPlayBeginCallback) onAnimPlayBeginCallback(clipName);
}

void AnimHelper::OnAnimPlayFinish(const std::string& clipName) {
    if (onAnimPlayFinishCallback) onAnimPlayFinishCallback(clipName);
}

void AnimHelper::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    if (event.functionName == BeginEvent)
        OnAnimPlayBegin(event.stringParameter);
    else if (event.functionName == FinishEvent)
        OnAnimPlayFinish(event.stringParameter);
}

}  // namespace OrvelKit
