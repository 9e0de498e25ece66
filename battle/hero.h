// The curator in battle (entity row 28): the player's stats (PlayerInfo's
// attributes) and equipment look. After each show it dresses the figure one
// shown piece a frame ("Battle/Equip" pictures through RigUtility; a coat
// brings its whole set) and takes the pieces off again when hidden.
#pragma once
#include <array>
#include <cstdint>

#include "battle/battle_role.h"
#include "platform/engine/object.h"
#include "venue/equip_part.h"

namespace OrvelGame::Battle {

class Hero final : public BattleRole {
public:
    static constexpr const char* kEquipSprites = "Battle/Equip";
    static constexpr const char* kColorHpBar = "#63ef51";
    static constexpr std::size_t kSlots = 6;

    Hero() = default;

    // Dresses the figure from PlayerInfo's shown and worn pieces.
    void EquipAll();
    void ReSkin(const OrvelKit::DREquip& row);
    void Apply(const OrvelKit::DREquip& row);
    virtual void RestoreEquips();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    void InitAttributeInfo() override;

private:
    Engine::Routine RefreshAllEquipsCor(std::array<std::int32_t, kSlots> shown);

    Engine::Ref<EquipPartComponent> m_EquipPartComponent;
};

}  // namespace OrvelGame::Battle
