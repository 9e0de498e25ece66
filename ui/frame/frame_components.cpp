/*
 * Fills the form loader's table of behaviours by type name, so that a JSON template can name a
 * behaviour and have it attached to a scene object. RegisterFrameComponents has to run before a
 * template that names these types is built. Behaviours without template values share one generic
 * factory; the few that carry values get a lambda that adds the component first and then copies
 * its fields from the JSON entry. In those lambdas a key read with at is required, while one read
 * with value has a fallback.
 */
#include <nlohmann/json.hpp>

#include "ui/frame/account_forms.h"
#include "ui/frame/draw_event_button.h"
#include "ui/frame/effect_form.h"
#include "ui/frame/game_form.h"
#include "ui/frame/event_form.h"
#include "ui/frame/form_template.h"
#include "ui/frame/item_ad_button.h"
#include "ui/frame/login_forms.h"
#include "ui/frame/marquee_columns.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/frame/upgrade_button.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

// Turns a nested object such as {"collection": "A", "sprite": "B"} into a sprite reference. The
// collection may be left out and becomes an empty string, but a missing key or a missing "sprite"
// makes at throw.
Framework::SpriteRef ReadSprite(const Json& values, const char* key) {
    const Json& sprite = values.at(key);
    return Framework::SpriteRef{sprite.value("collection", std::string()), sprite.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}

// Each instantiation is a plain function with the factory's signature, so its address can be
// registered directly. The JSON values are ignored.
template <typename Form>
void AddPlain(Engine::SceneObject& object, const Json&) {
    object.AddComponent<Form>();
}

}  // namespace

void RegisterFrameComponents() {
    FormTemplateLoader::RegisterComponent("ResourceBarForm", &AddPlain<ResourceBarForm>);
    FormTemplateLoader::RegisterComponent("FameInfoForm", &AddPlain<FameInfoForm>);
    FormTemplateLoader::RegisterComponent("BlockForm", &AddPlain<BlockForm>);
    FormTemplateLoader::RegisterComponent("EffectForm", &AddPlain<EffectForm>);
    FormTemplateLoader::RegisterComponent("ItemReward", &AddPlain<ItemReward>);
    FormTemplateLoader::RegisterComponent("ProtocolForm", &AddPlain<ProtocolForm>);
    FormTemplateLoader::RegisterComponent("HealthForm", &AddPlain<HealthForm>);
    FormTemplateLoader::RegisterComponent("LoginForm", &AddPlain<LoginForm>);
    FormTemplateLoader::RegisterComponent("AgeForm", &AddPlain<AgeForm>);
    FormTemplateLoader::RegisterComponent("PCLoginForm", &AddPlain<PCLoginForm>);
    FormTemplateLoader::RegisterComponent("BBSForm", &AddPlain<BBSForm>);
    FormTemplateLoader::RegisterComponent("SettingsForm", &AddPlain<SettingsForm>);
    FormTemplateLoader::RegisterComponent("NicknameForm", &AddPlain<NicknameForm>);
    FormTemplateLoader::RegisterComponent("GameExitForm", &AddPlain<GameExitForm>);
    FormTemplateLoader::RegisterComponent("OfflineForm", &AddPlain<OfflineForm>);
    FormTemplateLoader::RegisterComponent("ItemResource", [](Engine::SceneObject& object, const Json& values) {
        auto& item = object.AddComponent<ItemResource>();
        // The cost type is required and throws when absent; the effect type falls back to 0. Both
        // are stored in the file as numbers, so renumbering either enum changes what existing
        // templates mean.
        item.m_CostType = static_cast<OrvelGame::CostType>(values.at("costType").get<int>());
        item.m_UIEffectType = static_cast<OrvelGame::UIEffectType>(values.value("effectType", 0));
    });
    FormTemplateLoader::RegisterComponent("ADForm", &AddPlain<ADForm>);
    FormTemplateLoader::RegisterComponent("EventForm", &AddPlain<EventForm>);
    FormTemplateLoader::RegisterComponent("RewardEventPanel1", &AddPlain<RewardEventPanel1>);
    FormTemplateLoader::RegisterComponent("RewardEventPanel2", &AddPlain<RewardEventPanel2>);
    FormTemplateLoader::RegisterComponent("RewardEventPanel3", &AddPlain<RewardEventPanel3>);
    FormTemplateLoader::RegisterComponent("MarqueeColumns", &AddPlain<MarqueeColumns>);
    FormTemplateLoader::RegisterComponent("GameForm", &AddPlain<GameForm>);
    FormTemplateLoader::RegisterComponent("DailyTaskButton", &AddPlain<DailyTaskButton>);
    FormTemplateLoader::RegisterComponent("DrawEventButton", &AddPlain<DrawEventButton>);
    FormTemplateLoader::RegisterComponent("DrawButton", &AddPlain<DrawButton>);
    FormTemplateLoader::RegisterComponent("ItemAdButton", [](Engine::SceneObject& object, const Json& values) {
        object.AddComponent<ItemAdButton>().m_Type = static_cast<OrvelKit::AdType>(values.at("adType").get<int>());
    });
    FormTemplateLoader::RegisterComponent("RewardEventButton", [](Engine::SceneObject& object, const Json& values) {
        auto& button = object.AddComponent<RewardEventButton>();
        // An entry without "eventType" gets event type 2, whereas "groupId" has no default and
        // must be present.
        button.m_Type = static_cast<OrvelGame::EventType>(values.value("eventType", 2));
        button.m_GroupId = values.at("groupId").get<int>();
    });
    FormTemplateLoader::RegisterComponent("UpgradeButton", [](Engine::SceneObject& object, const Json& values) {
        auto& button = object.AddComponent<UpgradeButton>();
        button.m_ResourceType = static_cast<OrvelGame::Constant::ResourceType>(values.at("resourceType").get<int>());
        button.m_EnableSprite = ReadSprite(values, "enableSprite");
        button.m_DisableSprite = ReadSprite(values, "disableSprite");
        // Only the unlock sprite is optional: without the key the field keeps the value the
        // component was constructed with. The other three sprites must be in the entry.
        if (values.contains("unlockSprite")) button.m_UnlockSprite = ReadSprite(values, "unlockSprite");
        button.m_EvolutionSprite = ReadSprite(values, "evolutionSprite");
    });
}

}  // namespace OrvelUI
