/*
 * Plays a particle system and, with movement on, carries the object towards a world point while it
 * plays. Play arms the move, Update advances it each frame and disarms it on arrival, and the wait
 * objects poll that same state.
 */
#include "kit/particle_system_config.h"

#include <cmath>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace OrvelKit {

namespace {
class ConfigWait final : public Engine::CustomWait {
public:
    // The cast only satisfies the reference type; KeepWaiting reads the config and changes
    // nothing.
    ConfigWait(const ParticleSystemConfig& c, bool moveOnly)
        : config_(const_cast<ParticleSystemConfig*>(&c)), moveOnly_(moveOnly) {}
    bool KeepWaiting() override {
        const ParticleSystemConfig* c = config_.Get();
        if (!c) return false;
        const Engine::ParticleSystem* s = c->Main.Get();
        if (!s) return false;
        if (moveOnly_ && !c->Moving()) return false;
        return s->IsPlaying();
    }

private:
    Engine::Ref<ParticleSystemConfig> config_;
    bool moveOnly_;
};
}  // namespace

void ParticleSystemConfig::OnCreate() {
    if (!Main) Main = GetComponent<Engine::ParticleSystem>();
}

void ParticleSystemConfig::SetTarget(Engine::Vector3 target) {
    m_Target = target;
    if (Main) Main->SetSimulationSpace(Engine::SimulationSpace::World);
}

void ParticleSystemConfig::Play() {
    if (!Main || !Main->IsStopped()) return;
    Main->Play(true);
    if (Movement) {
        m_Speed = 0.0f;
        m_Moving = true;
    }
}

std::unique_ptr<Engine::CustomWait> ParticleSystemConfig::WaitForMoveCompletion() const {
    return std::make_unique<ConfigWait>(*this, true);
}

std::unique_ptr<Engine::CustomWait> ParticleSystemConfig::WaitForCompletion() const {
    return std::make_unique<ConfigWait>(*this, false);
}

void ParticleSystemConfig::Update() {
    Engine::ParticleSystem* system = Main.Get();
    if (!m_Moving || !system || !system->IsPlaying()) return;
    m_Speed += Engine::Time::DeltaTime();
    Engine::Transform& t = GetTransform();
    // The blend starts from the position already reached, so the steps compound: 10 units away
    // with 0.1 s frames, the factors 0.1, 0.2, 0.3 leave 9, 7.2, then 5.04. Once the sum reaches 1
    // the object lands on the target.
    t.SetPosition(Engine::Lerp(t.Position(), m_Target, Engine::Clamp01(m_Speed)));
    if (std::abs(t.Position().y - m_Target.y) < ArriveDistance) {
        system->Clear(true);
        m_Moving = false;
    }
}

}  // namespace OrvelKit
