/*
 * Places a pointing hand just above its target when shown, then counts scaled game time down and
 * asks the game controller to hide it.
 */
#include "guide/guide_hand.h"

#include <algorithm>

#include "game/game_controller.h"
#include "kit/entity_data.h"

namespace OrvelGuide {

void GuideHand::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    m_RemainShowSeconds = kShowSeconds;
    Engine::Vector3 position = m_EntityData ? m_EntityData->Position : Owner().GetTransform().Position();
    position.y += 1.0f;
    Owner().GetTransform().SetPosition(position);
    Owner().GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
}

void GuideHand::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // Tested before the subtraction, so the hide request goes out on the update after the one that
    // reached zero.
    if (m_RemainShowSeconds <= 0.0f) {
        OrvelGame::GameController::Instance().HideSceneGuideHand();
        return;
    }
    m_RemainShowSeconds = std::max(0.0f, m_RemainShowSeconds - elapseSeconds);
}

}  // namespace OrvelGuide
