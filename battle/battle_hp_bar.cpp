/*
 * Shows a hit-point bar as an entity attached to a role's entity. A pooled data record carries the
 * parent, position and full hit points; showing the bar attaches it and fills it, and hits lower
 * it until Reset or the next show. The local hit points and the visible fill are kept separately.
 */
#include "battle/battle_hp_bar.h"

#include <fmt/format.h>

#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/entity_component.h"

namespace OrvelGame::Battle {

BattleHpBarData* BattleHpBarData::Create(int dataId, std::string assetName, int parentEntityId, std::string parentPath,
                                         Engine::Vector3 position, float hp, Engine::Color color) {
    auto* data = Engine::ReferencePool::Acquire<BattleHpBarData>();
    Fill(*data, dataId, std::move(assetName), parentEntityId, std::move(parentPath), position, false);
    data->Hp = hp;
    data->Color = color;
    data->UseNativeScale = true;
    return data;
}

// Restores the defaults so that a reused record carries nothing over from its previous bar.
void BattleHpBarData::Clear() {
    ChildEntityData::Clear();
    Hp = 0.0f;
    Color = {1.0f, 1.0f, 1.0f, 1.0f};
}

void BattleHpBar::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    Engine::SceneObject* fill = Owner().Find(kFillPath);
    m_ImgHpBar = Engine::Ref<Framework::Image>(fill ? fill->GetComponent<Framework::Image>() : nullptr);
    if (!m_ImgHpBar) Engine::Log::Error("BattleHpBar: the template has no image at \"{0}\".", kFillPath);
    // Kept from the template, because a reused bar may have been turned since; each show puts it
    // back.
    m_OriginalRotation = GetTransform().LocalRotation();
}

void BattleHpBar::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    Owner().SetName(fmt::format("BattleHpBar [{0}]", Id()));
    m_Data = dynamic_cast<BattleHpBarData*>(Data());
    // Hit points and fill are set before the data check, so a bar with wrong data shows full with
    // 0 points.
    m_Hp = m_Data ? m_Data->Hp : 0.0f;
    SetFill(1.0f);
    if (m_Data == nullptr) {
        Engine::Log::Error("BattleHpBar {0}: the data is not a BattleHpBarData.", Id());
        return;
    }
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity())
        entities->AttachEntity(Id(), m_Data->ParentEntityId, m_Data->ParentPath);
    // Applied after the attach call, since both values are meant relative to the parent.
    GetTransform().SetLocalRotation(m_OriginalRotation);
    GetTransform().SetLocalPosition(m_Data->Position);
}

void BattleHpBar::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    m_Data = nullptr;
    EntityBase::OnHide(isShutdown, userData);
}

// m_Hp is not clamped and may drop below 0; the fill ignores it and follows percent, so 50 gives
// 0.5 and 0 or less gives an empty bar.
void BattleHpBar::Decrease(int damage, int percent) {
    m_Hp -= static_cast<float>(damage);
    SetFill(percent >= 1 ? static_cast<float>(percent) / 100.0f : 0.0f);
}

void BattleHpBar::Reset() {
    m_Hp = m_Data ? m_Data->Hp : 0.0f;
    SetFill(1.0f);
}

void BattleHpBar::SetFill(float amount) {
    if (Framework::Image* image = m_ImgHpBar.Get()) image->SetFillAmount(amount);
}

}  // namespace OrvelGame::Battle
