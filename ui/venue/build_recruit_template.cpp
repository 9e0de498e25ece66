#include <stdexcept>

#include <nlohmann/json.hpp>

#include "kit/recycle_scroll_list.h"
#include "ui/frame/form_template.h"
#include "ui/venue/build_form.h"
#include "ui/venue/item_position.h"
#include "ui/venue/recruit_form.h"
#include "venue/item_room.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

Framework::SpriteRef Sprite(const Json& values, const char* key) {
    const Json& sprite = values.at(key);
    return Framework::SpriteRef{sprite.value("collection", std::string()), sprite.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}

}  // namespace

void RegisterBuildAndRecruitFormComponents() {
    FormTemplateLoader::RegisterPlain<BuildForm>("BuildForm");
    // After the object's ScrollView; the owning form hands it its cell template.
    FormTemplateLoader::RegisterPlain<OrvelKit::RecycleScrollList>("RecycleScrollList");
    FormTemplateLoader::RegisterComponent("ItemRoom", [](Engine::SceneObject& o, const Json& v) {
        auto& cell = o.AddComponent<OrvelGame::ItemRoom>();
        cell.m_SprEnable = Sprite(v, "enableSprite");
        cell.m_SprDisable = Sprite(v, "disableSprite");
    });
    FormTemplateLoader::RegisterPlain<RecruitForm>("RecruitForm");
    // The form's sprites, on the object that carries the form.
    FormTemplateLoader::RegisterComponent("RecruitFormSprites", [](Engine::SceneObject& o, const Json& v) {
        auto* found = o.GetComponent<RecruitForm>();
        if (found == nullptr) throw std::invalid_argument("the object carries no RecruitForm");
        RecruitForm& form = *found;
        form.m_SprCoin = Sprite(v, "coinSprite");
        form.m_SprGem = Sprite(v, "gemSprite");
        form.m_SprAd = Sprite(v, "adSprite");
        form.m_SprBgGreen = Sprite(v, "greenSprite");
        form.m_SprBgOrange = Sprite(v, "orangeSprite");
    });
    FormTemplateLoader::RegisterComponent("ItemCardRecruit", [](Engine::SceneObject& o, const Json& v) {
        const int type = v.at("costType").get<int>();
        if (type < 1 || type > 3) throw std::invalid_argument("costType is 1 (coin), 2 (jade) or 3 (advert)");
        auto& card = o.AddComponent<ItemCardRecruit>();
        card.m_CostType = static_cast<OrvelGame::_CostType>(type);
        card.m_SprBgBlue = Sprite(v, "bgBlue");
        card.m_SprBgGrey = Sprite(v, "bgGrey");
        card.m_SprCoverBlue = Sprite(v, "coverBlue");
        card.m_SprCoverGrey = Sprite(v, "coverGrey");
    });
}

}  // namespace OrvelUI
