// Moves a whole particle system to a target and waits for it to finish.
#pragma once
#include <memory>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/routine.h"

namespace OrvelKit {

class ParticleSystemConfig final : public Engine::Behaviour {
public:
    static constexpr float ArriveDistance = 0.05f;  // world units, on the y axis

    ParticleSystemConfig() = default;
    ParticleSystemConfig(const ParticleSystemConfig&) = default;

    // The system; the one on the same object unless set before creation.
    Engine::Ref<Engine::ParticleSystem> Main;
    // Play also moves the object to the target.
    bool Movement = false;

    bool Moving() const { return m_Moving; }
    Engine::Vector3 Target() const { return m_Target; }

    // A world point; the system simulates in world space from now on.
    void SetTarget(Engine::Vector3 target);
    // Only when the system is stopped: plays it with its children and, with
    // Movement, starts moving.
    void Play();
    // Ends when not moving or the system is not playing; at once without a system.
    std::unique_ptr<Engine::CustomWait> WaitForMoveCompletion() const;
    // Ends when the system is not playing; at once without a system.
    std::unique_ptr<Engine::CustomWait> WaitForCompletion() const;

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Vector3 m_Target{0.0f};
    bool m_Moving = false;
    float m_Speed = 0.0f;  // blend factor, grows by the frame time (seconds, scaled)
};

}  // namespace OrvelKit
