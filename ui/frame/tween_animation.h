// TweenAnimation: one tween placed on an object of a form template, found by
// its text id. It drives the object's local scale or its alpha group from
// `from` to `to` over its duration after its delay (seconds, scaled time),
// calls its completion callback when it ends, and then restarts the tween of
// the same form whose id is `next` (how templates chain "BG_In" to
// "Frame_In" and "Frame_Out" to "BG_Out").
#pragma once
#include <functional>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/tween.h"
#include "platform/framework/widget_signal.h"

namespace OrvelUI {

class TweenAnimation final : public Engine::Behaviour {
public:
    enum class Property { None, Scale, Alpha };

    TweenAnimation() = default;
    TweenAnimation(const TweenAnimation& other)
        : Behaviour(other), Id(other.Id), Next(other.Next), Target(other.Target), From(other.From), To(other.To),
          Duration(other.Duration), Delay(other.Delay), EaseType(other.EaseType) {}

    std::string Id;
    std::string Next;  // the id restarted when this one completes; empty: none
    Property Target = Property::None;
    float From = 0.0f;
    float To = 1.0f;
    float Duration = 0.0f;  // seconds, scaled
    float Delay = 0.0f;     // seconds, scaled
    Engine::Ease EaseType = Engine::Ease::OutQuad;

    // From the start, delay included.
    void Restart();
    // Stops and puts the start value back; no callback.
    void Rewind();
    bool IsPlaying() const { return m_Playing; }
    // Replaces the completion callback.
    void SetOnComplete(std::function<void()> callback) { m_OnComplete = std::move(callback); }
    // Every update step while playing.
    Framework::Signal<>& OnUpdateStep() { return m_OnUpdate; }

    // The first tween of that id under root (inactive objects included:
    // forms collect theirs while not yet shown).
    static TweenAnimation* FindById(Engine::SceneObject& root, std::string_view id);

protected:
    void Update() override;

private:
    void Apply(float fraction);

    bool m_Playing = false;
    float m_Elapsed = 0.0f;  // seconds, scaled, delay included
    std::function<void()> m_OnComplete;
    Framework::Signal<> m_OnUpdate;
};

}  // namespace OrvelUI
