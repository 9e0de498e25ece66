/*
 * Shows a particle effect for as long as its system plays, then hides the entity. Create fills a
 * pooled data object; OnShow reads the position and sound from it, works out the play time and
 * starts PlayCo, which plays, waits and hides. OnHide stops that routine.
 */
#include "venue/effect_entity.h"

#include <algorithm>

#include <fmt/format.h>

#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "platform/engine/transform.h"

namespace OrvelGame {

EffectData* EffectData::Create(int dataId, float x, float y, float z, int soundId) {
    auto* data = Engine::ReferencePool::Acquire<EffectData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data->DataId = dataId;
    data->Position = {x, y, z};
    data->SoundId = soundId;
    return data;
}

// Pooled objects are used again, so the field added here goes back to "no sound" along with the
// base's.
void EffectData::Clear() {
    EntityData::Clear();
    SoundId = 0;
}

float EffectEntity::PlayTime(const Engine::ParticleSystem& p) {
    // Emission off: nothing is emitted, by rate or by burst.
    if (p.EmissionRate() <= 0.0f && p.BurstCount() <= 0) return 0.0f;
    // The negative value is a marker that PlayCo tests before it waits.
    if (p.Loop()) return -1.0f;
    constexpr float kStartDelay = 0.0f;  // seconds
    // With a rate of 10, a duration of 2 s and a lifetime of 3 s the result is 3 s. With bursts
    // alone, a duration of 5 s and a lifetime of 1 s it is 1 s.
    const float time = p.EmissionRate() > 0.0f ? kStartDelay + std::max(p.Duration(), p.StartLifetime())
                                               : kStartDelay + p.StartLifetime();
    return std::max(0.0f, time);
}

void EffectEntity::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_Particles = Owner().GetComponentInChildren<Engine::ParticleSystem>(true);
}

void EffectEntity::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    const auto* data = dynamic_cast<const EffectData*>(m_EntityData);
    Owner().SetName(fmt::format("EffectEntity [{0}]", Id()));
    if (data != nullptr) GetTransform().SetPosition(data->Position);
    // Must be set before PlayCo starts, which reads it. Without particles it is 0: a sound still
    // plays, and the entity hides after a wait of zero.
    m_PlayTime = m_Particles ? PlayTime(*m_Particles) : 0.0f;
    StartRoutine(PlayCo(data ? data->SoundId : 0));
}

Engine::Routine EffectEntity::PlayCo(int soundId) {
    if (m_Particles != nullptr) m_Particles->Play();
    if (soundId > 0)
        if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound()) OrvelKit::SoundExtension::PlaySound(*sound, soundId);
    // A looping effect plays until its owner hides it.
    if (m_PlayTime < 0.0f) co_return;
    co_await Engine::WaitSeconds{m_PlayTime};
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity(); entities && entities->IsValidEntity(this))
        entities->HideEntity(*this);
}

void EffectEntity::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    // Otherwise a wait left from this show could run out during a later one and hide the entity
    // too early.
    StopAllRoutines();
    EntityBase::OnHide(isShutdown, userData);
}

}  // namespace OrvelGame
