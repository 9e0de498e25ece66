// The battle stage (entity row 27, group "Environment"): its three anchors,
// where the hero and the enemy stand and where the camera looks from.
#pragma once
#include "kit/entity_base.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace OrvelGame::Battle {

class BattleScene final : public OrvelKit::EntityBase {
public:
    BattleScene() = default;
    BattleScene(const BattleScene&) = default;

    Engine::Transform* RolePosition() const { return m_RolePosition.Get(); }
    Engine::Transform* EnemyPosition() const { return m_EnemyPosition.Get(); }
    Engine::Transform* CameraPosition() const { return m_CameraPosition.Get(); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Engine::Transform> m_RolePosition, m_EnemyPosition, m_CameraPosition;
};

}  // namespace OrvelGame::Battle
