/*
 * Plays a tween on one property and hands over to its follower by id. Restart sets the start value
 * and arms it; Update then advances it each frame. The last step applies the end value, signals
 * listeners, runs the callback and starts the follower, in that order.
 */
#include "ui/frame/tween_animation.h"

#include <algorithm>

#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/framework/ui_form_logic.h"

namespace OrvelUI {

void TweenAnimation::Restart() {
    m_Elapsed = 0.0f;
    m_Playing = true;
    Apply(0.0f);
}

void TweenAnimation::Rewind() {
    m_Playing = false;
    m_Elapsed = 0.0f;
    Apply(0.0f);
}

void TweenAnimation::Apply(float fraction) {
    // From 0.5 to 1, an eased fraction of 0.5 gives 0.75.
    const float value = From + (To - From) * Engine::Evaluate(EaseType, fraction);
    switch (Target) {
        case Property::Scale:
            GetTransform().SetLocalScale({value, value, 1.0f});
            break;
        case Property::Alpha:
            Owner().GetOrAddComponent<Engine::AlphaGroup>().SetAlpha(value);
            break;
        case Property::None:
            break;
    }
}

void TweenAnimation::Update() {
    if (!m_Playing) return;
    m_Elapsed += Engine::Time::DeltaTime();
    const float into = m_Elapsed - Delay;
    // During the delay nothing is applied or signalled, so the start value from Restart stands.
    if (into < 0.0f) return;
    // A zero duration jumps to the end on the first step after the delay, without dividing by
    // zero.
    const float fraction = Duration > 0.0f ? std::min(1.0f, into / Duration) : 1.0f;
    Apply(fraction);
    m_OnUpdate.Invoke();
    if (fraction < 1.0f) return;
    // Cleared before the callback, so a Restart made inside it is not undone.
    m_Playing = false;
    if (m_OnComplete) {
        auto callback = m_OnComplete;  // the callback may replace itself
        callback();
    }
    if (!Next.empty()) {
        // Within the form (or the scene root when the tween is on no form).
        auto* form = Owner().GetComponentInParent<Framework::UIFormLogic>(true);
        Engine::SceneObject& root = form ? form->Owner() : Owner().Root();
        if (TweenAnimation* next = FindById(root, Next); next && next != this) next->Restart();
    }
}

TweenAnimation* TweenAnimation::FindById(Engine::SceneObject& root, std::string_view id) {
    for (TweenAnimation* tween : root.GetComponentsInChildren<TweenAnimation>(true)) {
        if (tween->Id == id) return tween;
    }
    return nullptr;
}

}  // namespace OrvelUI
