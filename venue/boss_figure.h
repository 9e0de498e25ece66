// The four boss figures of the venue: decorative figures placed in the scene
// or in room templates, each looping "Special" and then "Idle" on track 0 of
// the skeleton on its own object while enabled.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"
#include "platform/engine/skeleton_track.h"

namespace OrvelGame {

class BossFigure : public Engine::Behaviour {
public:
    static constexpr const char* kSpecial = "Special";
    static constexpr const char* kIdle = "Idle";
    static constexpr float kIdleSeconds = 1.0f;  // seconds, scaled

    // The figure's skeleton, taken from its object when enabled; null without one.
    Engine::SkeletonAnimation* sAnimation = nullptr;

protected:
    explicit BossFigure(float specialSeconds) : m_SpecialSeconds(specialSeconds) {}
    BossFigure(const BossFigure& other) : Engine::Behaviour(other), m_SpecialSeconds(other.m_SpecialSeconds) {}

    void OnEnable() override;
    void OnDisable() override { StopAllRoutines(); }

private:
    Engine::Routine AnimationCo();
    void Play(const char* animation);

    float m_SpecialSeconds;  // seconds, scaled
};

class RecruitBoss final : public BossFigure {
public:
    RecruitBoss() : BossFigure(2.0f) {}
    RecruitBoss(const RecruitBoss&) = default;
};

class IdleBoss final : public BossFigure {
public:
    IdleBoss() : BossFigure(2.0f) {}
    IdleBoss(const IdleBoss&) = default;
};

class DrinkBoss final : public BossFigure {
public:
    DrinkBoss() : BossFigure(2.0f) {}
    DrinkBoss(const DrinkBoss&) = default;
};

class TheatreBoss final : public BossFigure {
public:
    TheatreBoss() : BossFigure(2.4f) {}
    TheatreBoss(const TheatreBoss&) = default;
};

}  // namespace OrvelGame
