// The build data of the start-up scene: the build information (JSON), the
// default localisation dictionary and the template of the update progress
// view. The texts are the scene's own assets, given when the scene is built;
// the launch procedure parses them.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/framework/asset.h"
#include "platform/framework/component.h"

namespace OrvelKit {

struct BuildInfo {
    std::string GameVersion;
    int InternalGameVersion = 0;
    std::string CheckVersionUrl;  // "{0}" stands for the platform folder
    std::string WindowsAppUrl;
    std::string MacOSAppUrl;
    std::string IOSAppUrl;
    std::string AndroidAppUrl;  // opened for a forced update
};
// Missing keys keep their defaults; a key of the wrong type fails the parse.
void from_json(const nlohmann::json& j, BuildInfo& info);
void to_json(nlohmann::json& j, const BuildInfo& info);

class BuiltinDataComponent final : public Framework::FrameworkComponent {
public:
    BuiltinDataComponent();

    // The scene's text assets; nothing stands for a missing asset.
    void SetBuildInfoText(std::optional<std::string> text) { m_BuildInfoTextAsset = std::move(text); }
    void SetDefaultDictionaryText(std::optional<std::string> text) { m_DefaultDictionaryTextAsset = std::move(text); }
    // Builds the update progress view under its root; the default adds an UpdateResourceForm.
    void SetUpdateResourceFormTemplate(Framework::TemplateBuilder builder) {
        m_UpdateResourceFormTemplate = std::move(builder);
    }

    // nullptr until InitBuildInfo has parsed it.
    const OrvelKit::BuildInfo* BuildInfo() const { return m_BuildInfo ? &*m_BuildInfo : nullptr; }
    const Framework::TemplateBuilder& UpdateResourceFormTemplate() const { return m_UpdateResourceFormTemplate; }

    void InitBuildInfo();
    void InitDefaultDictionary();

private:
    std::optional<std::string> m_BuildInfoTextAsset;
    std::optional<std::string> m_DefaultDictionaryTextAsset;
    Framework::TemplateBuilder m_UpdateResourceFormTemplate;
    std::optional<OrvelKit::BuildInfo> m_BuildInfo;
};

}  // namespace OrvelKit
