// Reports the start and the end of every clip of the animator on the same
// object: at its start step it adds an "OnAnimPlayBegin" event at 0 and an
// "OnAnimPlayFinish" event at the clip's length to each clip of the
// animator's controller, then rebinds the animator. Nothing in the game sets
// the callbacks; they are there for scripts.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/behaviour.h"

namespace OrvelKit {

using OnAnimPlayBeginCallback = std::function<void(const std::string& clipName)>;
using OnAnimPlayFinishCallback = std::function<void(const std::string& clipName)>;

class AnimHelper final : public Engine::Behaviour, public Engine::AnimationEventReceiver {
public:
    static constexpr std::string_view BeginEvent = "OnAnimPlayBegin";
    static constexpr std::string_view FinishEvent = "OnAnimPlayFinish";

    AnimHelper() = default;
    AnimHelper(const AnimHelper&) = default;

    OnAnimPlayBeginCallback onAnimPlayBeginCallback;
    OnAnimPlayFinishCallback onAnimPlayFinishCallback;

    Engine::Animator* Anim() const { return animator_.Get(); }

    void OnAnimPlayBegin(const std::string& clipName);
    void OnAnimPlayFinish(const std::string& clipName);

    void ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;

protected:
    void Start() override;

private:
    Engine::Ref<Engine::Animator> animator_;
    std::vector<std::shared_ptr<Engine::AnimationClip>> animClips_;
};

}  // namespace OrvelKit
