// Builds equipment attachments from sprites (clones of a template skin's
// attachment re-mapped onto the sprite) and applies them to a figure.
#pragma once
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "config/data_rows.h"
#include "platform/framework/data_table.h"

#include "venue/equip_part.h"
#include "venue/equip_visual_component.h"

namespace OrvelGame {

class RigUtility {
public:
    static constexpr std::size_t MaxReplacements = 8;

    // The clone of the template skin's attachment at (slotIndex,
    // templateAttachmentName), re-mapped onto the sprite; nullptr (logged)
    // when the data, the skin or the attachment is missing.
    static std::shared_ptr<const Engine::SkeletonAttachment> GenerateAttachmentFromAsset(
        const Engine::SkeletonData* skeletonData, std::string_view sourceMaterial, std::string_view templateSkinName,
        std::string_view templateAttachmentName, int slotIndex, const Framework::Sprite& sprite, bool applyPMA);

    static void Apply(BaseEquipVisualComponent& visual, const std::shared_ptr<const Engine::SkeletonData>& skeletonDataAsset,
                      std::string_view sourceMaterial, const EquipReplacement& replacement);
    // The first MaxReplacements are applied, the rest logged and skipped, as
    // is each replacement whose slot or template attachment is missing.
    static void Apply(BaseEquipVisualComponent& visual, const std::shared_ptr<const Engine::SkeletonData>& skeletonDataAsset,
                      std::string_view sourceMaterial, std::span<const EquipReplacement> replacements);
    static void Restore(BaseEquipVisualComponent& visual) { visual.Restore(); }

    // How a figure wears an equipment row: one replacement per entry of its
    // slots of the row's type, all with the row's sprite.
    static std::vector<EquipReplacement> ReplacementsFor(const EquipPartComponent& parts, int equipType,
                                                         const Framework::Sprite& sprite);
    // The rows a figure applies for a row: the row, and for a coat then every
    // row of its set in table order (the coat once more among them).
    static std::vector<const OrvelKit::DREquip*> RowsToApply(const Framework::DataTable<OrvelKit::DREquip>& table,
                                                             const OrvelKit::DREquip& row);

private:
    static EquipAttachmentInfo Build(const Engine::SkeletonData& data, std::string_view sourceMaterial,
                                     const EquipReplacement& replacement);
    // Used within one list call and emptied at its end (main thread only).
    static std::array<EquipAttachmentInfo, MaxReplacements> s_AttachmentInfos;
};

}  // namespace OrvelGame
