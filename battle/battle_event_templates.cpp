/*
 * Connects the battle event to the running game by two routes. RegisterComponents gives the form
 * template loader the behaviours and sprite settings that a template can name. RegisterFigures
 * reads the figures' JSON, has ParseFigures turn it into a scene layout and hands that to
 * BattleLayout. Bad sprite settings are reported by throwing, bad figures through an error string
 * that ends in one log line and a false result.
 */
#include "battle/battle_event_templates.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "battle/battle_event_button.h"
#include "battle/battle_form.h"
#include "battle/battle_layout.h"
#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "platform/engine/log.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/widget_click_area.h"
#include "ui/frame/form_template.h"
#include "venue/enemy.h"
#include "venue/layout_components.h"

namespace OrvelGame::Battle {

namespace {

using Json = nlohmann::json;

// An absent collection becomes an empty string, while a missing "sprite" throws from at().
Framework::SpriteRef Sprite(const Json& v) {
    return Framework::SpriteRef{v.value("collection", std::string()), v.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}

}  // namespace

void BattleEventTemplates::RegisterComponents() {
    OrvelUI::FormTemplateLoader::RegisterPlain<BattleForm>("BattleForm");
    OrvelUI::FormTemplateLoader::RegisterComponent("BattleFormSprites", [](Engine::SceneObject& o, const Json& v) {
        // The form must already sit on the object when its sprites are applied; otherwise the
        // settings are refused.
        auto* form = o.GetComponent<BattleForm>();
        if (form == nullptr) throw std::invalid_argument("the object carries no BattleForm");
        form->m_BtnGreenBig = Sprite(v.at("green"));
        form->m_BtnGreyBig = Sprite(v.at("grey"));
    });
    OrvelUI::FormTemplateLoader::RegisterPlain<BattleEventButton>("BattleEventButton");
}

std::optional<Engine::SceneLayout> BattleEventTemplates::ParseFigures(std::string_view json, std::string& error,
                                                                      const Framework::AssetStore* store) {
    Engine::ComponentResolver venue = VenueLayoutComponents(store);
    auto resolve = [venue](std::string_view type, std::string_view settings, std::string& e) -> Engine::ComponentBuilder {
        // Parsing without exceptions gives a discarded value for malformed text. is_object() is
        // then false, so the two branches that read j report it as wrong settings.
        const Json j = Json::parse(settings, nullptr, false);
        if (type == "ClickArea") {
            // The sides are compared after conversion to float, so a number too small for a float,
            // such as 1e-60, counts as 0 and is refused.
            if (!j.is_object() || j.size() != 1 || !j.contains("Size") || !j["Size"].is_array() || j["Size"].size() != 2 ||
                !j["Size"][0].is_number() || !j["Size"][1].is_number() || !(j["Size"][0].get<float>() > 0.0f) ||
                !(j["Size"][1].get<float>() > 0.0f)) {
                e = "\"ClickArea\" is {\"Size\": [width, height] above 0}";
                return {};
            }
            const Engine::Vector2 size{j["Size"][0].get<float>(), j["Size"][1].get<float>()};
            return [size](Engine::SceneObject& o) { o.AddComponent<Framework::ClickArea>().SetSize(size); };
        }
        // Other types go to the venue's resolver with their raw text, so venue components can be
        // used beside these two.
        if (type != "EnemyConfig") return venue(type, settings, e);
        if (!j.is_object() || j.size() != 1 || !j.contains("Bubble") || !j["Bubble"].is_string() ||
            j["Bubble"].get<std::string>().empty()) {
            e = "\"EnemyConfig\" is {\"Bubble\": a path below the node}";
            return {};
        }
        return [path = j["Bubble"].get<std::string>()](Engine::SceneObject& o) { o.AddComponent<EnemyConfig>().BubblePath = path; };
    };
    std::optional<Engine::SceneLayout> layout = Engine::SceneLayout::Parse(json, error, resolve);
    if (!layout) {
        error = fmt::format("Battle event figures are malformed: {0}", error);
        return std::nullopt;
    }
    return layout;
}

bool BattleEventTemplates::RegisterFigures(Framework::ResourceComponent& resource) {
    std::string error;
    const std::optional<std::string> text = resource.Store().ReadText(kFiguresAsset, error);
    // A failed read skips the parser and keeps its own message in error, so both kinds of failure
    // share the log line below.
    std::optional<Engine::SceneLayout> layout = text ? ParseFigures(*text, error, &resource.Store()) : std::nullopt;
    if (!layout) {
        Engine::Log::Error("{0}; the battle event shows no figures.", error);
        return false;
    }
    BattleLayout::RegisterLayout(resource, std::move(*layout));
    return true;
}

}  // namespace OrvelGame::Battle
