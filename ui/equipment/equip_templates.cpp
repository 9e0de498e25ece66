/*
 * Registers the equipment screens' components with the form template loader, under the names that
 * templates use. Most forms need no values of their own and are registered plainly; the sprite
 * holders and the curator figure read JSON through the lambdas below. A sprite holder fills in a
 * form already on the same object, so the form's entry must come before it. Bad template data is
 * reported by throwing: std::invalid_argument for the checks made here, and the JSON library's own
 * exceptions for required keys that are absent.
 */
#include "ui/equipment/equip_templates.h"

#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/game_instance.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/resource_component.h"
#include "ui/equipment/appearance_form.h"
#include "ui/equipment/draw_forms.h"
#include "ui/equipment/equip_compare_form.h"
#include "ui/equipment/equip_extract_form.h"
#include "ui/equipment/equip_form.h"
#include "ui/equipment/equip_upgrade_form.h"
#include "ui/equipment/rate_illustrate_form.h"
#include "ui/equipment/treasure_forms.h"
#include "ui/frame/form_template.h"
#include "venue/equip_part.h"
#include "venue/equip_visual_component.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

// "sprite" is required and throws when absent; "collection" may be left out and is then empty.
Framework::SpriteRef Sprite(const Json& v) {
    return Framework::SpriteRef{v.value("collection", std::string()), v.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}

// The skeleton file "Skeletons/<name>.json" of the asset root.
std::shared_ptr<const Engine::SkeletonData> LoadSkeleton(const std::string& name) {
    // The name becomes part of a path, so separators and dots are refused to keep it inside the
    // Skeletons folder. The extension is added below: "figure" passes this test, "figure.json"
    // does not.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos)
        throw std::invalid_argument("\"data\" names a skeleton file (a plain name)");
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr) throw std::invalid_argument("there is no resource component to read the skeleton from");
    std::string error;
    const std::optional<std::string> text = resource->Store().ReadText(fmt::format("Assets/GameMain/Skeletons/{0}.json", name), error);
    // Reading and parsing report through the same error string, so the throw below carries the
    // message of whichever step failed.
    std::optional<Engine::SkeletonData> data = text ? Engine::ParseSkeletonData(name, *text, error) : std::nullopt;
    if (!data) throw std::invalid_argument(error);
    // The parsed data is shared and const, so the graphic and the part component can hold the same
    // copy.
    return std::make_shared<const Engine::SkeletonData>(std::move(*data));
}

}  // namespace

void RegisterEquipmentComponents() {
    RegisterTreasureComponents();
    RegisterDrawComponents();
    FormTemplateLoader::RegisterPlain<EquipForm>("EquipForm");
    FormTemplateLoader::RegisterPlain<EquipCompareForm>("EquipCompareForm");
    // On the form's root, after the form: "qualitySprites", nine sprites, the empty slot's first.
    FormTemplateLoader::RegisterComponent("EquipFormSprites", [](Engine::SceneObject& o, const Json& v) {
        // The lookup finds only a form that is already attached, which is why the order within the
        // template matters.
        auto* form = o.GetComponent<EquipForm>();
        if (form == nullptr) throw std::invalid_argument("the object carries no EquipForm");
        // The list order is the lookup order, quality n at index n. EquipForm's copy constructor
        // carries this list along, so a copied form keeps its sprites.
        for (const Json& s : v.at("qualitySprites")) form->QualitySpriteList.push_back(Sprite(s));
        // The count covers the whole list after appending, so too few, too many or a second set on
        // the same form are all refused.
        if (form->QualitySpriteList.size() != 9) throw std::invalid_argument("qualitySprites holds nine sprites");
    });
    // "highArrow" and "lowArrow": the attribute arrows.
    FormTemplateLoader::RegisterComponent("EquipCompareFormSprites", [](Engine::SceneObject& o, const Json& v) {
        auto* form = o.GetComponent<EquipCompareForm>();
        if (form == nullptr) throw std::invalid_argument("the object carries no EquipCompareForm");
        form->AttiHighArrow = Sprite(v.at("highArrow"));
        form->AttiLowArrow = Sprite(v.at("lowArrow"));
    });
    FormTemplateLoader::RegisterPlain<SellConfirmForm>("SellConfirmForm");
    FormTemplateLoader::RegisterPlain<EquipInfoForm>("EquipInfoForm");
    FormTemplateLoader::RegisterPlain<AppearanceForm>("AppearanceForm");
    FormTemplateLoader::RegisterPlain<EquipUpgradeForm>("EquipUpgradeForm");
    FormTemplateLoader::RegisterPlain<EquipExtractForm>("EquipExtractForm");
    FormTemplateLoader::RegisterPlain<RateIllustrateForm>("RateIllustrateForm");
    FormTemplateLoader::RegisterPlain<ItemEquip>("ItemEquip");
    // The curator figure: "data" (skeleton file), "equipSkin" and "templateSkin"
    // (skins of that file), "material", and "slots": [{"type" 1..8, "slot",
    // "attachment", "pma"}] mapping each equipment type onto skeleton slots.
    FormTemplateLoader::RegisterComponent("EquipFigure", [](Engine::SceneObject& o, const Json& v) {
        // The skeleton and its slots are read and checked before the first AddComponent, so a bad
        // slot entry throws while the object still has none of the three components.
        std::shared_ptr<const Engine::SkeletonData> data = LoadSkeleton(v.at("data").get<std::string>());
        const std::string templateSkin = v.at("templateSkin").get<std::string>();
        std::vector<OrvelGame::EquipSlot> slots;
        for (const Json& s : v.at("slots")) {
            const int type = s.at("type").get<int>();
            // The range is tested before the cast, because a static_cast to the enum would accept
            // 0 or 9 without complaint.
            if (type < 1 || type > 8) throw std::invalid_argument("a slot's type is 1 to 8");
            // All slots take their attachments from the one template skin; "pma" is optional and
            // defaults to false.
            OrvelGame::EquipSlot slot{static_cast<OrvelGame::EquipType>(type), s.at("slot").get<std::string>(), templateSkin,
                                      s.at("attachment").get<std::string>(), s.value("pma", false)};
            // A negative index means the skeleton has no such slot. Testing here makes a misspelt
            // name fail while the template loads, with the name in the message.
            if (data->FindSlotIndex(slot.Slot) < 0) throw std::invalid_argument("slot '" + slot.Slot + "' is not in the skeleton");
            slots.push_back(std::move(slot));
        }
        o.AddComponent<Engine::SkeletonGraphic>().Initialize(data);
        o.AddComponent<OrvelGame::UIEquipVisualComponent>(v.at("equipSkin").get<std::string>(), templateSkin);
        auto& parts = o.AddComponent<OrvelGame::EquipPartComponent>();
        // This is the same skeleton data the graphic was initialized with, so the slot names
        // checked above hold for both.
        parts.SkeletonDataAsset = data;
        parts.SourceMaterial = v.value("material", std::string());
        parts.EquipSlots = std::move(slots);
    });
}

}  // namespace OrvelUI
