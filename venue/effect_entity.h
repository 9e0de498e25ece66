// EffectEntity: a particle effect with an optional sound, hidden when its play
// time has passed; a looping one plays until its owner hides it. Nothing in
// the game shows it yet.
#pragma once
#include "kit/entity_base.h"
#include "platform/engine/particles.h"
#include "platform/engine/routine.h"
#include "platform/framework/entity_component.h"

namespace OrvelGame {

class EffectData final : public OrvelKit::EntityData {
public:
    int SoundId = 0;  // 0 or less: no sound

    static EffectData* Create(int dataId, float x, float y, float z, int soundId);
    void Clear() override;
};

class EffectEntity final : public OrvelKit::EntityBase {
public:
    // Seconds of game time the system plays: 0 when it emits nothing, -1 when
    // it loops, else its start lifetime (with a rate above 0, the larger of
    // its duration and its start lifetime); the platform's systems start at once.
    static float PlayTime(const Engine::ParticleSystem& particles);
    float ComputedPlayTime() const { return m_PlayTime; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine PlayCo(int soundId);

    Engine::ParticleSystem* m_Particles = nullptr;
    float m_PlayTime = 0.0f;  // seconds, scaled
};

}  // namespace OrvelGame
