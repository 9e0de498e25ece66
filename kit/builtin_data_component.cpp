/*
 * Turns the scene's two text assets into usable data: build information parsed from JSON and kept
 * here, and a default dictionary handed on to the localization component. The two init calls do
 * not depend on each other, and each needs its text set beforehand. A missing or unreadable text
 * is logged and does not stop the launch here.
 */
#include "kit/builtin_data_component.h"

#include <nlohmann/json.hpp>

#include "kit/json_text_helper.h"
#include "kit/update_resource_form.h"
#include "kit/xml_localization_helper.h"
#include "kit/game_instance.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"
#include "platform/framework/localization_component.h"

namespace OrvelKit {

void from_json(const nlohmann::json& j, BuildInfo& info) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "build info is not an object", &j);
    // An absent key leaves the field untouched; a present key of the wrong type makes get_to
    // throw, which abandons the whole conversion.
    auto read = [&](const char* key, auto& field) {
        if (auto it = j.find(key); it != j.end()) it->get_to(field);
    };
    read("GameVersion", info.GameVersion);
    // Read separately because the JSON library's own conversion to int would silently truncate a
    // fraction such as 1.5.
    if (!Engine::JsonInteger::Read(j, "InternalGameVersion", info.InternalGameVersion, "BuildInfo"))
        throw nlohmann::json::type_error::create(302, "InternalGameVersion is not an int", &j);
    read("CheckVersionUrl", info.CheckVersionUrl);
    read("WindowsAppUrl", info.WindowsAppUrl);
    read("MacOSAppUrl", info.MacOSAppUrl);
    read("IOSAppUrl", info.IOSAppUrl);
    read("AndroidAppUrl", info.AndroidAppUrl);
}

void to_json(nlohmann::json& j, const BuildInfo& info) {
    j = nlohmann::json{{"GameVersion", info.GameVersion},     {"InternalGameVersion", info.InternalGameVersion},
                       {"CheckVersionUrl", info.CheckVersionUrl}, {"WindowsAppUrl", info.WindowsAppUrl},
                       {"MacOSAppUrl", info.MacOSAppUrl},     {"IOSAppUrl", info.IOSAppUrl},
                       {"AndroidAppUrl", info.AndroidAppUrl}};
}

BuiltinDataComponent::BuiltinDataComponent()
    : m_UpdateResourceFormTemplate([](Engine::SceneObject& root) { root.AddComponent<UpdateResourceForm>(); }) {}

void BuiltinDataComponent::InitBuildInfo() {
    if (!m_BuildInfoTextAsset || m_BuildInfoTextAsset->empty()) {
        Engine::Log::Info("Build info can not be found or empty.");
        return;
    }
    // Overwrites the earlier result even when parsing fails, so BuildInfo() then returns null
    // rather than stale data.
    m_BuildInfo = JsonTextHelper::ToObject<OrvelKit::BuildInfo>(*m_BuildInfoTextAsset);
    if (!m_BuildInfo) Engine::Log::Warning("Parse build info failure.");
}

void BuiltinDataComponent::InitDefaultDictionary() {
    if (!m_DefaultDictionaryTextAsset || m_DefaultDictionaryTextAsset->empty()) {
        Engine::Log::Info("Default dictionary can not be found or empty.");
        return;
    }
    auto* localization = GameInstance::Localization();
    // A missing localization component is tested first and ends in the same warning as a
    // dictionary that fails to parse.
    if (!localization || !XmlLocalizationHelper::ParseData(*localization, *m_DefaultDictionaryTextAsset, this))
        Engine::Log::Warning("Parse default dictionary failure.");
}

}  // namespace OrvelKit
