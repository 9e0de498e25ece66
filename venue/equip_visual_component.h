// The equipment skin of one skeletal figure: made once when the component is
// created (from the template skin's attachments), then filled by Apply and
// taken off by Restore. The world variant drives a SkeletonAnimation, the UI
// variant (the paper doll of the forms) a SkeletonGraphic.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/scene_object.h"
#include "platform/engine/skeleton_track.h"
#include "venue/equip_part.h"

namespace OrvelGame {

class BaseEquipVisualComponent : public Engine::Behaviour {
public:
    const std::string& TemplateSkinName() const { return m_TemplateSkinName; }
    const std::string& EquipSkinName() const { return m_EquipSkinName; }
    // The skin that receives the pieces (nullptr before creation).
    const Engine::SkeletonSkin* EquipSkin() const { return m_EquipSkin.get(); }
    // The name of the skin worn before the equipment skin.
    const std::string& OriginalSkinName() const { return m_OriginalSkinName; }

    virtual Engine::SkeletonRenderer* SkeletonAnimation() const = 0;
    virtual Engine::SkeletonRenderer* AnimationStateComponent() const = 0;
    virtual std::shared_ptr<const Engine::SkeletonData> SkeletonDataAsset() const = 0;

    // Makes the equipment skin and wears it (see the file comment).
    void CreateEquipSkin(std::string_view skinName, std::string_view templateSkinName);
    virtual void RefreshSkeletonAttachments() = 0;
    // A valid info is stored in the equipment skin, which is then worn; an
    // invalid one changes nothing.
    virtual void Apply(const EquipAttachmentInfo& info);
    // Stores every valid info, then wears the skin and refreshes once.
    virtual void Apply(std::span<const EquipAttachmentInfo> infos);
    // Wears the skin of before; a later Apply wears the equipment skin again.
    virtual void Restore();

protected:
    BaseEquipVisualComponent(std::string equipSkinName, std::string templateSkinName)
        : m_TemplateSkinName(std::move(templateSkinName)), m_EquipSkinName(std::move(equipSkinName)) {}
    BaseEquipVisualComponent(const BaseEquipVisualComponent& other);
    void OnCreate() override;

private:
    void WearEquipSkin();

    std::string m_TemplateSkinName;
    std::string m_EquipSkinName;
    // Shared with the skeleton that wears it.
    std::shared_ptr<Engine::SkeletonSkin> m_EquipSkin;
    // The skin of before: one made at run time, else the data's skin by name.
    std::shared_ptr<Engine::SkeletonSkin> m_OriginalSkin;
    std::string m_OriginalSkinName;
};

// The world figure: the skeleton animation on the same object.
class EquipVisualComponent final : public BaseEquipVisualComponent {
public:
    EquipVisualComponent(std::string equipSkinName, std::string templateSkinName)
        : BaseEquipVisualComponent(std::move(equipSkinName), std::move(templateSkinName)) {}
    EquipVisualComponent(const EquipVisualComponent& other) : BaseEquipVisualComponent(other) {}

    Engine::SkeletonRenderer* SkeletonAnimation() const override;
    Engine::SkeletonRenderer* AnimationStateComponent() const override { return SkeletonAnimation(); }
    std::shared_ptr<const Engine::SkeletonData> SkeletonDataAsset() const override;
    // Slots (not bones) to the setup pose, a pose update by zero time, and the
    // region cache cleared.
    void RefreshSkeletonAttachments() override;
};

// The UI figure: the skeleton graphic on the same object.
class UIEquipVisualComponent final : public BaseEquipVisualComponent {
public:
    UIEquipVisualComponent(std::string equipSkinName, std::string templateSkinName)
        : BaseEquipVisualComponent(std::move(equipSkinName), std::move(templateSkinName)) {}
    UIEquipVisualComponent(const UIEquipVisualComponent& other) : BaseEquipVisualComponent(other) {}

    Engine::SkeletonRenderer* SkeletonAnimation() const override;
    Engine::SkeletonRenderer* AnimationStateComponent() const override { return SkeletonAnimation(); }
    std::shared_ptr<const Engine::SkeletonData> SkeletonDataAsset() const override;
    // Bones and slots to the setup pose, a pose update by zero time, and the
    // region cache cleared.
    void RefreshSkeletonAttachments() override;
};

}  // namespace OrvelGame
