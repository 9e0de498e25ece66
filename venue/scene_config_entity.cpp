/*
 * Ties the skeletal animations under an entity's object to its visibility. They are collected once
 * at init; each show then places the entity under its parent and runs them, and each hide freezes
 * them. The data pointer is held from show to hide, so ChildData() gives nullptr after a hide.
 */
#include "venue/scene_config_entity.h"

#include <fmt/format.h>

#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/entity_component.h"
#include "venue/child_entity_data.h"

namespace OrvelGame {

void SceneConfigEntity::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    std::vector<Engine::SkeletonAnimation*> found;
    Owner().GetComponentsInChildren(found, true);
    for (Engine::SkeletonAnimation* a : found) m_Animations.emplace_back(a);
}

void SceneConfigEntity::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    Owner().SetName(fmt::format("SceneConfigEntity [{0}]", Id()));
    m_Data = dynamic_cast<ChildEntityData*>(Data());
    if (m_Data == nullptr) {
        Engine::Log::Error("SceneConfigEntity {0}: the data is not a ChildEntityData.", Id());
        // Data of another type leaves the entity unattached and its animations at the speed they
        // had.
        return;
    }
    if (m_Data->ParentEntityId != 0) {
        if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity())
            entities->AttachEntity(Id(), m_Data->ParentEntityId, m_Data->ParentPath);
        Engine::Transform& t = GetTransform();
        // Position, scale and rotation are local to the parent, so they are written after the
        // attach.
        t.SetLocalPosition(m_Data->Position);
        t.SetLocalScale(m_Data->Scale);
        t.SetLocalRotation(m_Data->Rotation);
    }
    for (const auto& a : m_Animations)
        if (a && a->GetAnimationState()) a->GetAnimationState()->SetTimeScale(1.0f);
}

void SceneConfigEntity::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    EntityBase::OnHide(isShutdown, userData);
    m_Data = nullptr;
    for (const auto& a : m_Animations) {
        if (!a) continue;
        // Time scale 0 halts the track without removing it; OnShow resumes it with 1.
        if (a->GetAnimationState()) a->GetAnimationState()->SetTimeScale(0.0f);
        if (a->GetSkeleton()) a->GetSkeleton()->SetSlotsToSetupPose();
    }
}

}  // namespace OrvelGame
