// Wraps the armature display component of a venue figure: plays an animation
// once per name change, swaps the armature or the whole data set at run time
// (keeping flips, sorting and the parent slot), flips, and passes event
// listeners on. Start the swap routines on the helper itself:
//
//   helper.StartRoutine(helper.ChangeArmatureData("Armature_Red", "walk"));
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/skeleton_armature.h"

namespace OrvelKit {

class SkeletalAnimHelper final : public Engine::Behaviour {
public:
    SkeletalAnimHelper() = default;
    SkeletalAnimHelper(const SkeletalAnimHelper&) = default;

    Engine::ArmatureComponent* ArmatureComponent() const { return m_ArmatureComponent.Get(); }
    // The component's animation name; empty without a component.
    std::string CurrentActionName() const;
    const std::string& LastRequestedAnimation() const { return m_AnimationName; }

    // Plays the animation (times: play count, 0 for ever) unless it is the
    // last one requested here; waits for the component when it is missing.
    // Requests waiting together resume in order: the last one wins.
    void Play(std::string_view animationName, int times);
    // Sets the component's armature name (no rebuild), then as above.
    void Play(std::string_view armatureName, std::string_view animationName, int times);

    // Rebuilds the component with another armature of its data set. An empty
    // animation name takes the armature's first animation.
    Engine::Routine ChangeArmatureData(std::string armatureName, std::string animationName);
    // Loads another data set and rebuilds from it; empty names take the first
    // armature and the first animation, which plays for ever.
    Engine::Routine ChangeSkeletonData(std::shared_ptr<const Engine::ArmatureDataAsset> dataAsset,
                                       std::string armatureName, std::string animationName);

    void FlipX() { Flip(true, false); }
    void FlipY() { Flip(false, true); }
    void FlipAll() { Flip(true, true); }
    void FlipReset() { Flip(false, false); }

    // Listener ids as the component gives them; 0 without a component.
    int AddEventListener(std::string_view type, Engine::ArmatureListener listener);
    void RemoveEventListener(std::string_view type, int id);

protected:
    void OnCreate() override;

private:
    Engine::Routine PlayWhenReady(std::string animationName, int times);
    void Flip(bool x, bool y);
    void SetChildrenLayer() const;

    Engine::Ref<Engine::ArmatureComponent> m_ArmatureComponent;
    std::string m_AnimationName;
    int m_Layer = 0;
};

}  // namespace OrvelKit
