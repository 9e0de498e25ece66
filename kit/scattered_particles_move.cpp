/*
 * Steers live particles to a target point by editing them in a buffer each frame. OnCreate sizes
 * the buffers, SetTarget gives the point, and Play resets the counters that Update then advances.
 * Update copies the particles out, moves the first m_MovingCount of them and writes them back,
 * until the last live one is level with the target. MoveWait lets a routine wait for that end.
 */
#include "kit/scattered_particles_move.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace OrvelKit {

void ScatteredParticlesMove::SetCachedTransform(Engine::Transform* t) { m_CachedTransform = t; }

namespace {
class MoveWait final : public Engine::CustomWait {
public:
    // The handle needs a non-const object, hence the cast; the wait itself only reads.
    explicit MoveWait(const ScatteredParticlesMove& m) : move_(const_cast<ScatteredParticlesMove*>(&m)) {}
    bool KeepWaiting() override {
        const ScatteredParticlesMove* m = move_.Get();
        // A destroyed behaviour ends the wait too, so a routine can't hang on it.
        if (!m || !m->Moving()) return false;
        const Engine::ParticleSystem* s = m->ParticleSystem();
        return s && s->IsPlaying();
    }

private:
    Engine::Ref<ScatteredParticlesMove> move_;
};
}  // namespace

void ScatteredParticlesMove::OnCreate() {
    // A transform set before creation is kept.
    if (!m_CachedTransform) m_CachedTransform = &GetTransform();
    m_ParticleSystem = GetComponent<Engine::ParticleSystem>();
    // One slot for each particle the system may hold; without a system both buffers stay empty and
    // Update returns early.
    const std::size_t size = m_ParticleSystem ? static_cast<std::size_t>(m_ParticleSystem->MaxParticles()) : 0;
    m_Particles.assign(size, Engine::Particle{});
    m_Speeds.assign(size, 0.0f);
}

void ScatteredParticlesMove::SetTarget(Engine::Vector3 target) {
    m_Target = target;
    // Update blends particle positions straight toward m_Target, so both must be in world
    // coordinates.
    if (m_ParticleSystem) m_ParticleSystem->SetSimulationSpace(Engine::SimulationSpace::World);
}

void ScatteredParticlesMove::SetTarget(const Engine::Transform& target, bool inScene) {
    if (!inScene) {
        SetTarget(target.Position());
        return;
    }
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        Engine::Log::Warning("ScatteredParticlesMove on '{0}' has no main camera for a screen target.", Owner().Name());
        SetTarget(target.Position());
        return;
    }
    SetTarget(camera->ScreenToWorldPoint(target.Position()));
}

void ScatteredParticlesMove::Play() {
    m_Count = 0;
    m_MovingCount = 0;
    m_Flag = 0;
    std::fill(m_Speeds.begin(), m_Speeds.end(), 0.0f);
    if (m_ParticleSystem && m_ParticleSystem->IsStopped()) m_ParticleSystem->Play(true);
    m_Moving = true;
}

std::unique_ptr<Engine::CustomWait> ScatteredParticlesMove::WaitForMoveCompletion() const {
    return std::make_unique<MoveWait>(*this);
}

void ScatteredParticlesMove::Update() {
    Engine::ParticleSystem* system = m_ParticleSystem.Get();
    if (!m_Moving || !system || !system->IsPlaying()) return;
    if (++m_Count <= ScatterFrames) return;
    // Odd values of m_Flag add a particle: frame 11 after Play gives 1, frame 12 still 1, frame 13
    // gives 2. With five live particles the fifth starts on frame 19.
    if (++m_Flag % 2 == 1) ++m_MovingCount;

    m_ParticlesCount = system->GetParticles(m_Particles);
    // Nothing live to move: wait for the next frame instead of reading before the first.
    if (m_ParticlesCount <= 0) return;
    // Keeps the loop within the live particles.
    m_MovingCount = std::min(m_MovingCount, m_ParticlesCount);
    const float dt = Engine::Time::DeltaTime();
    for (int i = 0; i < m_MovingCount; ++i) {
        auto index = static_cast<std::size_t>(i);
        // The blend factor grows by the frame time: at 0.02 s a frame it is 0.02, then 0.04, and
        // reaches 1 after 50 frames, which puts the particle on the target.
        m_Speeds[index] = std::min(m_Speeds[index] + dt, 1.0f);
        m_Particles[index].position = Engine::Lerp(m_Particles[index].position, m_Target, m_Speeds[index]);
    }
    // The buffer is a copy, so the moves take effect only once written back.
    system->SetParticles(m_Particles, m_ParticlesCount);
    const Engine::Particle& last = m_Particles[static_cast<std::size_t>(m_ParticlesCount - 1)];
    if (std::abs(last.position.y - m_Target.y) < ArriveDistance) {
        system->Clear(true);
        // This also ends a pending MoveWait.
        m_Moving = false;
    }
}

}  // namespace OrvelKit
