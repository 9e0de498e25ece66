// Makes the particles of a burst fly, one after another, into a target point
// (resources flying to the resource bar, experience to the equipment form).
// After Play the particles scatter freely for 10 frames; from the 11th frame
// one more particle starts homing every second frame, each blending toward the
// target a little more every frame (fully after one second of homing). When
// the last live particle is level with the target the system is cleared.
// Reads and writes the particles through one buffer made at creation.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/routine.h"

namespace Engine {
class Transform;
}

namespace OrvelKit {

class ScatteredParticlesMove final : public Engine::Behaviour {
public:
    static constexpr int ScatterFrames = 10;
    static constexpr float ArriveDistance = 0.01f;  // world units, on the y axis

    ScatteredParticlesMove() = default;
    ScatteredParticlesMove(const ScatteredParticlesMove&) = default;

    Engine::ParticleSystem* ParticleSystem() const { return m_ParticleSystem.Get(); }
    bool Moving() const { return m_Moving; }
    Engine::Transform* CachedTransform() const { return m_CachedTransform.Get(); }
    void SetCachedTransform(Engine::Transform* t);
    Engine::Vector3 Target() const { return m_Target; }
    int MovingCount() const { return m_MovingCount; }

    // A world point; the system simulates in world space from now on.
    void SetTarget(Engine::Vector3 target);
    // inScene: the transform's position is a screen point, seen through the
    // scene's main camera; otherwise its world position.
    void SetTarget(const Engine::Transform& target, bool inScene);
    // Restarts the homing schedule; plays the system (with its children) if it is stopped.
    void Play();
    // Ends when the effect stops moving or the system stops playing.
    std::unique_ptr<Engine::CustomWait> WaitForMoveCompletion() const;

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::ParticleSystem> m_ParticleSystem;
    Engine::Ref<Engine::Transform> m_CachedTransform;
    std::vector<Engine::Particle> m_Particles;
    std::vector<float> m_Speeds;
    int m_ParticlesCount = 0;
    Engine::Vector3 m_Target{0.0f};
    int m_Count = 0;
    int m_MovingCount = 0;
    int m_Flag = 0;
    bool m_Moving = false;
};

}  // namespace OrvelKit
