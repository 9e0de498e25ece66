/*
 * Ties the component names used in form templates to the code that builds those components. Plain
 * ones need just their class, while the others get a callback that copies sprites or a cost type
 * from the template's JSON into the component. The recruit form's sprites are an entry of their
 * own, applied to a form that is already on the object.
 */
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "kit/recycle_scroll_list.h"
#include "ui/frame/form_template.h"
#include "ui/venue/template_values.h"
#include "ui/venue/build_form.h"
#include "ui/venue/item_position.h"
#include "ui/venue/recruit_form.h"
#include "venue/item_room.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

}  // namespace

void RegisterBuildAndRecruitFormComponents() {
    FormTemplateLoader::RegisterPlain<BuildForm>("BuildForm");
    // After the object's ScrollView; the owning form hands it its cell template.
    FormTemplateLoader::RegisterPlain<OrvelKit::RecycleScrollList>("RecycleScrollList");
    FormTemplateLoader::RegisterComponent("ItemRoom", [](Engine::SceneObject& o, const Json& v) {
        auto& cell = o.AddComponent<OrvelGame::ItemRoom>();
        cell.m_SprEnable = SpriteValue(v, "enableSprite");
        cell.m_SprDisable = SpriteValue(v, "disableSprite");
    });
    FormTemplateLoader::RegisterPlain<RecruitForm>("RecruitForm");
    // The form's sprites, on the object that carries the form.
    FormTemplateLoader::RegisterComponent("RecruitFormSprites", [](Engine::SceneObject& o, const Json& v) {
        // This looks the form up and does not add one, so "RecruitForm" has to be applied to the
        // object before "RecruitFormSprites"; in the other order it throws.
        auto* found = o.GetComponent<RecruitForm>();
        if (found == nullptr) throw std::invalid_argument("the object carries no RecruitForm");
        RecruitForm& form = *found;
        form.m_SprCoin = SpriteValue(v, "coinSprite");
        form.m_SprGem = SpriteValue(v, "gemSprite");
        form.m_SprAd = SpriteValue(v, "adSprite");
        form.m_SprBgGreen = SpriteValue(v, "greenSprite");
        form.m_SprBgOrange = SpriteValue(v, "orangeSprite");
    });
    FormTemplateLoader::RegisterComponent("ItemCardRecruit", [](Engine::SceneObject& o, const Json& v) {
        const int type = v.at("costType").get<int>();
        // Checked before the card is added, so a bad value leaves no half-filled card behind. The
        // number is cast straight to the enum: 1 to 3 pass, 0 and 4 throw.
        if (type < 1 || type > 3) throw std::invalid_argument("costType is 1 (coin), 2 (jade) or 3 (advert)");
        auto& card = o.AddComponent<ItemCardRecruit>();
        card.m_CostType = static_cast<OrvelGame::_CostType>(type);
        card.m_SprBgBlue = SpriteValue(v, "bgBlue");
        card.m_SprBgGrey = SpriteValue(v, "bgGrey");
        card.m_SprCoverBlue = SpriteValue(v, "coverBlue");
        card.m_SprCoverGrey = SpriteValue(v, "coverGrey");
    });
}

}  // namespace OrvelUI
