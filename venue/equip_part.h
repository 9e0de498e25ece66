// Where an equipment piece's picture goes on a skeletal figure: the slot
// records of the figure's template, a replacement (slot and sprite) and the
// attachment built for it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/asset.h"

namespace OrvelGame {

struct EquipSlot {
    EquipType Type = EquipType::Helmet;
    std::string Slot;                // the skeleton slot's name
    std::string TemplateSkin;        // the skin holding the template attachment
    std::string TemplateAttachment;  // also the name the clone is stored under
    bool ApplyPMA = false;           // premultiply the sprite's alpha when cloning
};

// On the figure; values from its template. One type may have several entries
// (a piece drawn into several slots).
class EquipPartComponent final : public Engine::Behaviour {
public:
    EquipPartComponent() = default;
    EquipPartComponent(const EquipPartComponent&) = default;

    std::shared_ptr<const Engine::SkeletonData> SkeletonDataAsset;
    std::string SourceMaterial;  // the material whose shader the clones use
    std::vector<EquipSlot> EquipSlots;
};

struct EquipReplacement {
    EquipReplacement() = default;
    EquipReplacement(const EquipSlot& slot, Framework::Sprite sprite) : Slot(slot), Sprite(std::move(sprite)) {}
    EquipSlot Slot;
    Framework::Sprite Sprite;
};

struct EquipAttachmentInfo {
    int SlotIndex = -1;
    std::string AttachmentName;
    std::shared_ptr<const Engine::SkeletonAttachment> Attachment;
    bool IsValid() const { return SlotIndex >= 0 && !AttachmentName.empty() && Attachment != nullptr; }
};

}  // namespace OrvelGame
