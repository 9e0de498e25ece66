/*
 * Leads a tap or an event to the battle form. OnShow subscribes to two events and copies what the
 * form needs out of the entity data into m_FormData. A tap passes two filters in OnPointerClick
 * before it reaches OpenBattleForm, while the open event goes there once data is present. The
 * finish event hides the entity.
 */
#include "venue/enemy.h"

#include <glm/glm.hpp>

#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/ui_component.h"
#include "venue/room_services.h"

namespace OrvelGame {

void Enemy::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_Skeleton = Owner().GetComponentInChildren<Engine::SkeletonAnimation>(true);
}

void Enemy::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    Subscribe<&Enemy::OnOpenBattleForm>(this);
    Subscribe<&Enemy::OnBattleFinished>(this);
    m_Data = dynamic_cast<EnemyData*>(m_EntityData);
    // Without data of the expected type the form data is left at its defaults: no asset name and
    // ability 0.
    m_FormData = m_Data ? BattleEventFormData{m_Data->AssetName, m_Data->Ability} : BattleEventFormData{};
    if (m_Skeleton != nullptr && m_Skeleton->GetAnimationState() != nullptr)
        m_Skeleton->GetAnimationState()->SetAnimation(0, kIdle, true);
}

void Enemy::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    m_Data = nullptr;
    m_FormData = {};
    EntityBase::OnHide(isShutdown, userData);  // ends both subscriptions
}

void Enemy::OnPointerClick(const Framework::PointerEventData& e) {
    const IPlayer* player = RoomServices::Player();
    if (player != nullptr && player->IgnoreSceneClick()) return;
    // Compares press and release points: from (100, 100) to (106, 108) the distance is exactly 10,
    // which already counts as a drag.
    if (glm::length(e.position - e.pressPosition) >= kClickSlop) return;
    OnClick(e);
}

void Enemy::OnClick(const Framework::PointerEventData&) { OpenBattleForm(); }

void Enemy::OnOpenBattleForm(const Framework::AnyRef&, const OpenBattleFormArgs&) {
    if (m_Data != nullptr) OpenBattleForm();
}

// The event's arguments are not looked at: any finish event hides this enemy.
void Enemy::OnBattleFinished(const Framework::AnyRef&, const BattleFinishedArgs&) { GameController::Instance().HideEntity(*this); }

void Enemy::OpenBattleForm() {
    // The form is given the address of the member, not of a local, so it stays valid after this
    // call. OnHide empties the struct behind it.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Battle, Framework::AnyRef(&m_FormData));
    else
        Engine::Log::Error("Enemy: there is no UI component; the battle-event form is not opened.");
}

Framework::EntityLogicType EnemyLogicType() { return Framework::EntityLogicType::Of<Enemy>(); }

}  // namespace OrvelGame
