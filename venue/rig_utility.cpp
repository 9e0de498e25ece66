/*
 * Turns equipment sprites into skeleton attachments and hands them to a figure's visual component.
 * RowsToApply gives the table rows to wear, ReplacementsFor pairs a sprite with the figure's
 * matching slots, and Apply builds an attachment for each pair, then calls the visual once. The
 * list form of Apply works through a shared static array, so its calls must not overlap or nest.
 */
#include "venue/rig_utility.h"

#include "platform/engine/log.h"

namespace OrvelGame {

std::array<EquipAttachmentInfo, RigUtility::MaxReplacements> RigUtility::s_AttachmentInfos;

std::shared_ptr<const Engine::SkeletonAttachment> RigUtility::GenerateAttachmentFromAsset(
    const Engine::SkeletonData* skeletonData, std::string_view sourceMaterial, std::string_view templateSkinName,
    std::string_view templateAttachmentName, int slotIndex, const Framework::Sprite& sprite, bool applyPMA) {
    if (!skeletonData) return nullptr;
    const Engine::SkeletonSkin* skin = skeletonData->FindSkin(templateSkinName);
    auto templ = skin ? skin->GetAttachment(slotIndex, templateAttachmentName) : nullptr;
    if (!templ) {
        Engine::Log::Error("Skeleton '{0}' has no attachment '{1}' of slot {2} in skin '{3}'.", skeletonData->name,
                           templateAttachmentName, slotIndex, templateSkinName);
        return nullptr;
    }
    Engine::SkeletonRegionSource region{sprite.Name, sprite.Size.x, sprite.Size.y};
    Engine::SkeletonRemapOptions options;
    options.premultiplyAlpha = applyPMA;
    options.cloneMeshAsLinked = true;
    options.useOriginalRegionSize = false;
    options.pivotShiftsVertices = true;
    options.useOriginalRegionScale = false;
    options.pmaCloneFormat = Engine::SkeletonTextureFormat::RGBA32;
    options.mipmaps = false;
    return Engine::CloneRemapped(*templ, region, sourceMaterial, options);
}

EquipAttachmentInfo RigUtility::Build(const Engine::SkeletonData& data, std::string_view sourceMaterial,
                                      const EquipReplacement& r) {
    int slotIndex = data.FindSlotIndex(r.Slot.Slot);
    // A negative index means the slot name is unknown. Stopping here keeps it out of the skin
    // lookup, and the empty info still fills its place in a list.
    if (slotIndex < 0) {
        Engine::Log::Error("Skeleton '{0}' has no slot '{1}' for an equipment piece.", data.name, r.Slot.Slot);
        return {};
    }
    auto attachment = GenerateAttachmentFromAsset(&data, sourceMaterial, r.Slot.TemplateSkin,
                                                  r.Slot.TemplateAttachment, slotIndex, r.Sprite, r.Slot.ApplyPMA);
    // A failed clone still yields an info with a valid slot index and name but a null attachment,
    // unlike the wholly empty info of an unknown slot.
    return {slotIndex, r.Slot.TemplateAttachment, std::move(attachment)};
}

void RigUtility::Apply(BaseEquipVisualComponent& visual,
                       const std::shared_ptr<const Engine::SkeletonData>& skeletonDataAsset,
                       std::string_view sourceMaterial, const EquipReplacement& replacement) {
    if (!skeletonDataAsset) return;
    visual.Apply(Build(*skeletonDataAsset, sourceMaterial, replacement));
}

void RigUtility::Apply(BaseEquipVisualComponent& visual,
                       const std::shared_ptr<const Engine::SkeletonData>& skeletonDataAsset,
                       std::string_view sourceMaterial, std::span<const EquipReplacement> replacements) {
    if (!skeletonDataAsset) return;  // loaded quietly: no data, nothing to do
    if (replacements.size() > MaxReplacements) {
        Engine::Log::Error("{0} equipment replacements at once, at most {1}; the rest are skipped.",
                           replacements.size(), MaxReplacements);
        // Narrows the local view alone; the caller's list is untouched. With 10 replacements,
        // indexes 0 to 7 are built and 8 and 9 dropped.
        replacements = replacements.first(MaxReplacements);
    }
    for (std::size_t i = 0; i < replacements.size(); ++i)
        s_AttachmentInfos[i] = Build(*skeletonDataAsset, sourceMaterial, replacements[i]);
    // The visual gets the whole array: after 3 replacements, entries 3 to 7 are empty infos.
    visual.Apply(std::span<const EquipAttachmentInfo>(s_AttachmentInfos));
    // Drops the shared references to the clones and restores the all-empty state the next call
    // relies on. Otherwise a shorter list would pass on leftovers of a longer one.
    s_AttachmentInfos.fill({});
}

std::vector<EquipReplacement> RigUtility::ReplacementsFor(const EquipPartComponent& parts, int equipType,
                                                         const Framework::Sprite& sprite) {
    std::vector<EquipReplacement> out;
    // Two slots of one type give two replacements with the same sprite; no match gives an empty
    // list.
    for (const EquipSlot& slot : parts.EquipSlots)
        if (static_cast<int>(slot.Type) == equipType) out.emplace_back(slot, sprite);
    return out;
}

std::vector<const OrvelKit::DREquip*> RigUtility::RowsToApply(const Framework::DataTable<OrvelKit::DREquip>& table,
                                                              const OrvelKit::DREquip& row) {
    std::vector<const OrvelKit::DREquip*> out{&row};
    if (row.Type() != static_cast<int>(EquipType::Coat)) return out;
    // A coat whose set has three rows in the table, itself included, yields four pointers, the
    // coat first.
    for (const OrvelKit::DREquip* r : table.GetDataRows([&](const OrvelKit::DREquip& e) { return e.Set() == row.Set(); }))
        out.push_back(r);
    return out;
}

}  // namespace OrvelGame
