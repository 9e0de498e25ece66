/*
 * Gives the window's sprites their looks from a manifest file and switches their drawn names with
 * a developer setting; both functions work on the art held by the window's scene and keep no state
 * here.
 */
#include "app/art_setup.h"

#include <fstream>
#include <sstream>

#include "kit/developer_setting.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"
#include "platform/render/window.h"

namespace OrvelApp {

void LoadArtManifest(Render::Window& window, const std::string& manifestFile) {
    std::ifstream in(manifestFile, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Art manifest '{0}' can not be read; sprites keep a plain look.", manifestFile);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    // The art gets a new manifest only after the whole text has parsed.
    if (auto manifest = Render::ArtManifest::Parse(text.str(), error))
        window.Scene().Art().SetManifest(std::move(*manifest));
    else
        Engine::Log::Error("Art manifest '{0}': {1}; sprites keep a plain look.", manifestFile, error);
}

void FollowArtNamesSetting(Render::Window& window) {
    if (!OrvelKit::DeveloperSetting::Enabled()) return;
    const Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    // Without a setting component the names are switched off, not left as they were.
    window.Scene().Art().SetDrawNames(settings && settings->GetBool("Developer.ArtNames", false));
}

}  // namespace OrvelApp
