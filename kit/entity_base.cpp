/*
 * Ties an entity's pooled data to one showing: OnShow takes and applies it, OnHide gives it back.
 */
#include "kit/entity_base.h"

#include <fmt/format.h>

#include "kit/game_entity_extension.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace OrvelKit {

void EntityBase::OnShow(const Framework::AnyRef& userData) {
    Framework::EntityLogic::OnShow(userData);
    m_EntityData = userData.As<EntityData>();
    // Missing or wrongly typed user data stops here, so the object's name and transform stay
    // unchanged.
    if (!m_EntityData) {
        Engine::Log::Error("Entity data is invalid.");
        return;
    }
    GameEntityExtension::OnEntityTookData(Id());
    Owner().SetName(fmt::format("[Entity {0}]", Id()));
    Engine::Transform& transform = GetTransform();
    if (!m_EntityData->UseNativePosition) transform.SetLocalPosition(m_EntityData->Position);
    if (!m_EntityData->UseNativeRotation) transform.SetLocalRotation(m_EntityData->Rotation);
    if (!m_EntityData->UseNativeScale) transform.SetLocalScale(m_EntityData->Scale);
}

void EntityBase::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    // Subscriptions end first, so no handler runs while the entity is being taken down.
    UnsubscribeAll();
    Framework::EntityLogic::OnHide(isShutdown, userData);
    if (m_EntityData) Engine::ReferencePool::Release(m_EntityData);
    // Cleared after the release, so Data() can't return an object the pool may hand out again.
    m_EntityData = nullptr;
}

}  // namespace OrvelKit
