// The behaviours of the leisure-room form, the show-room form and the booth's
// item panel for the form templates. A card's four face sprites are template
// values: "backgroundGrey", "backgroundBlue", "coverGrey", "coverBlue".
#include <nlohmann/json.hpp>

#include "ui/frame/form_template.h"
#include "ui/venue/item_card_cells.h"
#include "ui/venue/item_position.h"
#include "ui/venue/leisure_form.h"
#include "ui/venue/online_shop_form.h"
#include "ui/venue/show_form.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

// Fills the four faces from a card's template values. Each face is an object whose "sprite" is
// required and whose "collection" may be left out. A missing face key or sprite makes the JSON
// library throw, so a card template has to name all four faces.
void ReadFaces(ItemCardLook& look, const Json& values) {
    const auto sprite = [&values](const char* key) {
        const Json& s = values.at(key);
        return Framework::SpriteRef{s.value("collection", std::string()), s.at("sprite").get<std::string>(), {0.0f, 0.0f}};
    };
    look.m_SprBackgroundGrey = sprite("backgroundGrey");
    look.m_SprBackgroundBlue = sprite("backgroundBlue");
    look.m_SprCoverGrey = sprite("coverGrey");
    look.m_SprCoverBlue = sprite("coverBlue");
}

}  // namespace

// Ties each component name to a function that adds the component of that type to the given object.
// The three forms take nothing from their template values; the two card types do.
void RegisterLeisureFormComponents() {
    FormTemplateLoader::RegisterComponent("LeisureForm", [](Engine::SceneObject& o, const Json&) { o.AddComponent<LeisureForm>(); });
    FormTemplateLoader::RegisterComponent("ShowForm", [](Engine::SceneObject& o, const Json&) { o.AddComponent<ShowForm>(); });
    FormTemplateLoader::RegisterComponent("OnlineShopForm", [](Engine::SceneObject& o, const Json&) { o.AddComponent<OnlineShopForm>(); });
    // ReadFaces writes straight into the new component's m_Look, so the component has to be added
    // first.
    FormTemplateLoader::RegisterComponent("ItemCardIdle",
                                          [](Engine::SceneObject& o, const Json& v) { ReadFaces(o.AddComponent<ItemCardIdle>().m_Look, v); });
    FormTemplateLoader::RegisterComponent("ItemCardItem",
                                          [](Engine::SceneObject& o, const Json& v) { ReadFaces(o.AddComponent<ItemCardItem>().m_Look, v); });
}

}  // namespace OrvelUI
