// The level's opponent (entity rows 29 to 40): its stats from the fight's
// "Level" row through "LevelEnemy" and "EnemyLevel" (the others 0, the
// critical multiplier the tuning value), and a red bar.
#pragma once
#include "battle/battle_role.h"

namespace OrvelGame::Battle {

class Enemy final : public BattleRole {
public:
    static constexpr const char* kColorHpBar = "#f32626";

    Enemy() = default;
    int ShowHpBar() override;

protected:
    void OnShow(const Framework::AnyRef& userData) override;
    void InitAttributeInfo() override;

private:
    Engine::Color m_HpBarColor{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace OrvelGame::Battle
