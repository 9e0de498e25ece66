// Coach: the figure of an exercise room's coach. It walks 2.5 units to one
// side and back, with a "Special" animation between two walks, and gives the
// room its level's success rate and power.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace OrvelKit {
class DRCoach;
class DRCoachUpgrade;
}  // namespace OrvelKit

namespace OrvelGame {

class Coach final : public Engine::Behaviour {
public:
    static constexpr float kWalkDistance = 2.5f;    // units along x
    static constexpr float kSpecialSeconds = 1.0f;  // scaled, when the skeleton gives no length

    Coach() = default;
    Coach(const Coach&) = default;

    const OrvelKit::DRCoach* CoachData = nullptr;
    const OrvelKit::DRCoachUpgrade* UpgradeData = nullptr;
    Engine::Vector3 InitPos{0.0f};
    bool ToLeft = true;

    void SetData(const OrvelKit::DRCoach& coach, const OrvelKit::DRCoachUpgrade& upgrade);
    void StartWalk();
    float GetIncomingRate() const;
    float GetSuccessRateEffect() const;
    int GetPowerAdd() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play(const char* animation, bool loop);
    Engine::Routine WorkCo();
    Engine::Routine WalkTo(float dx);
    Engine::RoutineHandle m_Walk;
};

}  // namespace OrvelGame
