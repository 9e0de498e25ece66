/*
 * Looks up the stage's three anchor transforms by child name at init and puts the entity id into
 * the object's name at each show. An anchor that is not found is logged and left as a null
 * reference, so callers of the getters must test for null.
 */
#include "battle/battle_scene.h"

#include <fmt/format.h>

#include "battle/battle_constant.h"
#include "platform/engine/log.h"

namespace OrvelGame::Battle {

namespace {

Engine::Ref<Engine::Transform> Anchor(Engine::SceneObject& root, const char* name) {
    Engine::SceneObject* o = root.Find(name);
    if (o == nullptr) Engine::Log::Error("BattleScene: the stage has no \"{0}\".", name);
    return Engine::Ref<Engine::Transform>(o ? &o->GetTransform() : nullptr);
}

}  // namespace

void BattleScene::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_RolePosition = Anchor(Owner(), BattleConstant::RolePosition);
    m_EnemyPosition = Anchor(Owner(), BattleConstant::EnemyPosition);
    m_CameraPosition = Anchor(Owner(), BattleConstant::CameraPosition);
}

void BattleScene::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    Owner().SetName(fmt::format("BattleScene [{0}]", Id()));
}

}  // namespace OrvelGame::Battle
