// The window a scripted session draws in (software renderer, the app's art
// manifest), and the step hook that draws the world after each step and writes
// its screenshot to <screens>/<step>.png.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/render/placeholder_art.h"
#include "platform/render/window.h"
#include "tests/app/player_session.h"

namespace SessionWindow {

inline void Open(std::unique_ptr<Render::Window>& window) {
    std::string error;
    Render::WindowOptions options;
    options.software = true;  // the same pixels on every machine
    window = Render::Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Art/manifest.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto manifest = Render::ArtManifest::Parse(text, error);
    ASSERT_TRUE(manifest) << error;
    window->Scene().Art().SetManifest(std::move(*manifest));
}

// written maps each step to its screenshot's path.
inline PlayerSession::StepHook ScreenshotHook(Render::Window& window, const std::filesystem::path& screens,
                                              std::map<std::string, std::string>& written) {
    return [&window, screens, &written](Engine::World& world, const std::string& step) {
        window.PumpEvents(world);
        window.Draw(world);
        const std::string path = (screens / (step + ".png")).string();
        std::string error;
        if (window.SaveScreenshot(path, error)) written[step] = path;
        else ADD_FAILURE() << step << ": " << error;
        window.Present();
    };
}

}  // namespace SessionWindow
