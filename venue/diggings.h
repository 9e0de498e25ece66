// Diggings: the ore mine (the map's cave). Once unlocked it adds OreGain x
// BuffProduceRate ore every 60 s of scaled time until the stock reaches
// OreLimit x BuffMaxCapRate, shows the stock as a bubble with a fill, and a
// tap on the bubble collects the whole stock. The stock lives in memory only:
// it starts at 0 whenever the mine is created. Collection is local (the
// player's add operation); no request reports it to the server.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_signal.h"

namespace Engine {
class SkeletonAnimation;
}
namespace Framework {
class Image;
class Button;
}  // namespace Framework

namespace OrvelGame {

class Diggings final : public Engine::Behaviour {
public:
    static constexpr float kProduceSeconds = 60.0f;  // seconds, scaled, between steps
    static constexpr float kValueAddSeconds = 0.8f;  // seconds, scaled, the "+n" text shows
    static constexpr int kMineExplodeSound = 25;
    static constexpr int kUnlockExerciseType = 4;      // the unlock source: the first row of this Type
    static constexpr int kUnlockExercisePosition = 2;  // ... and this Position
    static constexpr const char* kOreEffect = "P_Ore";
    static constexpr const char* kValueAddEffect = "ValueAdd";

    Diggings() = default;
    Diggings(const Diggings& other) : Engine::Behaviour(other) {}

    // Scene parts: "Bubble" (its button) and "Bubble/Mask/Fill" under the mine.
    Engine::Ref<Engine::SceneObject> BubbleObject;
    Engine::Ref<Framework::Image> BubbleProgress;
    Engine::Ref<Framework::Button> BubbleButton;
    Engine::Ref<Engine::SkeletonAnimation> sAnimation;
    Engine::Ref<Engine::Transform> CachedTransform;

    bool Unlocked = false;
    int Ore = 0;
    float ticker = 0.0f;  // seconds, scaled, since the last step
    Engine::Ref<Engine::SceneObject> POrePrefab;
    Engine::Ref<Engine::SceneObject> ValueAddPrefab;

    // The bubble's fill as last set (stock / cap; may pass 1 on the last step).
    float Fill() const { return m_Fill; }
    // The animation last set on track 0 ("" before the start hook).
    const std::string& CurrentAnimation() const { return m_Animation; }
    bool Started() const { return m_Started; }

    // The bubble button's handler.
    void Collect();
    // The tutorial's ore step.
    void GuideUnlock() { Unlocked = true; }
    Engine::Routine UnlockCo();
    void GuideFull();

    Engine::SceneObject* GetBubbleObject() const { return BubbleObject.Get(); }
    Framework::Button* GetBubbleButton() const { return BubbleButton.Get(); }
    int GetOreCount() const { return Ore; }

    // Whole part of BuffMaxCapRate x OreLimit and of BuffProduceRate x OreGain (single precision).
    static int Cap();
    static int Step();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SetAnimation(const char* name, bool loop);
    void SetFill(float fill);
    void ShowOreEffect(int amount);
    Engine::Routine PlayOreCo(Engine::Ref<Engine::SceneObject> effect);
    Engine::Routine ValueAddCo(Engine::Ref<Engine::SceneObject> effect);
    void StartEffect(Engine::SceneObject* effect, Engine::Routine routine);
    void ReleaseOwn(Engine::Ref<Engine::SceneObject>& slot, Engine::Ref<Engine::SceneObject>& own);
    static bool ReadUnlockSource();

    std::string m_Animation;
    float m_Fill = 0.0f;
    bool m_Started = false;
    bool m_CapFaultLogged = false;
    Framework::ScopedConnection m_Click;
    std::vector<Engine::Ref<Engine::SceneObject>> m_LiveEffects;  // taken and not yet given back
};

}  // namespace OrvelGame
