/*
 * Supplies what sets the opponent apart from the shared role logic: its stats, computed from two
 * table rows that the fight's level row points to, and its bar colour. The colour is parsed before
 * the base's show work and handed over when the bar is shown.
 */
#include "battle/enemy_role.h"

#include <fmt/format.h>

#include "config/battle_rules.h"
#include "config/param_utility.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/widget_graphic.h"

namespace OrvelGame::Battle {

void Enemy::OnShow(const Framework::AnyRef& userData) {
    // The bar's colour is wanted before the fade-in ends and shows the bar.
    m_HpBarColor = Framework::ParseHexColor(kColorHpBar).value_or(Engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    BattleRole::OnShow(userData);
    Owner().SetName(fmt::format("Enemy [{0}]", Id()));
}

void Enemy::InitAttributeInfo() {
    // The record is taken before the rows are looked up, so the early return below still leaves
    // the role with a stats record.
    PrecalculateInfo& info = NewAttributeInfo();
    info.CriticalDamage = ParamUtility::CriticalDamage;
    const OrvelKit::DRLevel* level = m_Data ? m_Data->LevelInfo : nullptr;
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* enemies = tables ? tables->GetDataTable<OrvelKit::DRLevelEnemy>() : nullptr;
    const auto* levels = tables ? tables->GetDataTable<OrvelKit::DREnemyLevel>() : nullptr;
    const OrvelKit::DRLevelEnemy* e = level && enemies ? enemies->GetDataRow(level->Enemy()) : nullptr;
    const OrvelKit::DREnemyLevel* l = level && levels ? levels->GetDataRow(level->Enemylevel()) : nullptr;
    // Both rows are needed, since the stats are computed from the pair; a missing level or table
    // ends here too, because each lookup above passes null on.
    if (e == nullptr || l == nullptr) {
        Engine::Log::Error("Enemy {0}: no \"LevelEnemy\" or \"EnemyLevel\" row for level {1}; its stats are 0.", Id(),
                           level ? level->Id() : 0);
        return;
    }
    const OrvelKit::EnemyStats stats = OrvelKit::ComputeEnemyStats(*e, *l);
    info.Attack = stats.attack;
    info.Agile = stats.agility;
    info.Defence = stats.defense;
    info.Hp = static_cast<float>(stats.hp);
}

int Enemy::ShowHpBar() {
    // Set before the base call, which shows the bar.
    m_ColorHpBar = m_HpBarColor;
    return BattleRole::ShowHpBar();
}

}  // namespace OrvelGame::Battle
