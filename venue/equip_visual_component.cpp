/*
 * Dresses a skeletal figure by giving it a skin of its own that equipment attachments are written
 * into. OnCreate notes the skin worn so far and builds the equipment skin; Apply adds pieces and
 * wears it, and Restore puts the noted skin back. The base class holds this logic, and the two
 * variants supply the renderer and the way the pose is refreshed after a skin change.
 */
#include "venue/equip_visual_component.h"

#include "platform/engine/log.h"

namespace OrvelGame {

// Only the two names are copied. The skins stay empty, so the copy builds its own in OnCreate and
// pieces put on one figure do not show on the other.
BaseEquipVisualComponent::BaseEquipVisualComponent(const BaseEquipVisualComponent& other)
    : Engine::Behaviour(other), m_TemplateSkinName(other.m_TemplateSkinName), m_EquipSkinName(other.m_EquipSkinName) {}

void BaseEquipVisualComponent::OnCreate() {
    Engine::SkeletonRenderer* renderer = SkeletonAnimation();
    if (!renderer || !renderer->GetSkeleton()) {
        Engine::Log::Error("Equipment skin '{0}': the figure has no skeleton.", m_EquipSkinName);
        return;
    }
    Engine::Skeleton& skeleton = *renderer->GetSkeleton();
    // Both are read before CreateEquipSkin changes the worn skin; afterwards the skin to go back
    // to could no longer be found.
    m_OriginalSkin = skeleton.RuntimeSkin();
    m_OriginalSkinName = skeleton.SkinName();
    CreateEquipSkin(m_EquipSkinName, m_TemplateSkinName);
}

void BaseEquipVisualComponent::CreateEquipSkin(std::string_view skinName, std::string_view templateSkinName) {
    Engine::SkeletonRenderer* renderer = SkeletonAnimation();
    if (!renderer || !renderer->GetSkeleton()) return;
    Engine::Skeleton& skeleton = *renderer->GetSkeleton();
    if (skeleton.SkinName() == skinName) {
        // Already wearing it. A skin of the shared data is read-only, so the
        // figure takes its own copy to add pieces to.
        m_EquipSkin = skeleton.RuntimeSkin();
        if (!m_EquipSkin) {
            m_EquipSkin = std::make_shared<Engine::SkeletonSkin>(std::string(skinName));
            if (const Engine::SkeletonSkin* worn = skeleton.Skin()) m_EquipSkin->CopySkin(*worn);
            skeleton.SetSkin(m_EquipSkin);
        }
        return;
    }
    m_EquipSkin = std::make_shared<Engine::SkeletonSkin>(std::string(skinName));
    // If the data has no skin of the template's name, the new skin is worn empty and holds just
    // what Apply adds.
    if (const Engine::SkeletonSkin* templ = skeleton.Data().FindSkin(templateSkinName)) m_EquipSkin->CopySkin(*templ);
    WearEquipSkin();
}

// Sets the skin first and refreshes after, so the refresh works on the new attachments. Does
// nothing until CreateEquipSkin has made a skin.
void BaseEquipVisualComponent::WearEquipSkin() {
    Engine::SkeletonRenderer* renderer = SkeletonAnimation();
    if (!renderer || !renderer->GetSkeleton() || !m_EquipSkin) return;
    renderer->GetSkeleton()->SetSkin(m_EquipSkin);
    RefreshSkeletonAttachments();
}

void BaseEquipVisualComponent::Apply(const EquipAttachmentInfo& info) {
    if (!info.IsValid() || !m_EquipSkin) return;
    m_EquipSkin->SetAttachment(info.SlotIndex, info.AttachmentName, info.Attachment);
    WearEquipSkin();
}

// Invalid entries are skipped, and the skin is worn once after the loop, so several pieces cost
// one refresh. An empty list still puts the equipment skin on.
void BaseEquipVisualComponent::Apply(std::span<const EquipAttachmentInfo> infos) {
    if (!m_EquipSkin) return;
    for (const EquipAttachmentInfo& info : infos)
        if (info.IsValid()) m_EquipSkin->SetAttachment(info.SlotIndex, info.AttachmentName, info.Attachment);
    WearEquipSkin();
}

void BaseEquipVisualComponent::Restore() {
    Engine::SkeletonRenderer* renderer = SkeletonAnimation();
    if (!renderer || !renderer->GetSkeleton() || !m_EquipSkin) return;
    Engine::Skeleton& skeleton = *renderer->GetSkeleton();
    // A skin made at run time is set by pointer, since the shared data need not know its name;
    // otherwise the name is enough.
    if (m_OriginalSkin)
        skeleton.SetSkin(m_OriginalSkin);
    else
        skeleton.SetSkin(std::string_view(m_OriginalSkinName));
    RefreshSkeletonAttachments();
}

Engine::SkeletonRenderer* EquipVisualComponent::SkeletonAnimation() const {
    return GetComponent<Engine::SkeletonAnimation>();
}

std::shared_ptr<const Engine::SkeletonData> EquipVisualComponent::SkeletonDataAsset() const {
    auto* r = SkeletonAnimation();
    return r ? r->SkeletonDataAsset() : nullptr;
}

void EquipVisualComponent::RefreshSkeletonAttachments() {
    Engine::SkeletonRenderer* r = SkeletonAnimation();
    if (!r || !r->GetSkeleton()) return;
    r->GetSkeleton()->SetSlotsToSetupPose();
    // Zero time brings the pose up to date without moving the animation on.
    r->UpdateBy(0.0f);
    Engine::ClearRegionCache();
}

Engine::SkeletonRenderer* UIEquipVisualComponent::SkeletonAnimation() const {
    return GetComponent<Engine::SkeletonGraphic>();
}

std::shared_ptr<const Engine::SkeletonData> UIEquipVisualComponent::SkeletonDataAsset() const {
    auto* r = SkeletonAnimation();
    return r ? r->SkeletonDataAsset() : nullptr;
}

void UIEquipVisualComponent::RefreshSkeletonAttachments() {
    Engine::SkeletonRenderer* r = SkeletonAnimation();
    if (!r || !r->GetSkeleton()) return;
    // Resets the whole pose, where the world variant leaves the bones as they are.
    r->GetSkeleton()->SetToSetupPose();
    r->UpdateBy(0.0f);
    Engine::ClearRegionCache();
}

}  // namespace OrvelGame
