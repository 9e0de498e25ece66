// The window's placeholder art: its looks from the art manifest, and the sprite
// names drawn over it while the developer setting "Developer.ArtNames" is on.
#pragma once
#include <string>

namespace Render {
class Window;
}

namespace OrvelApp {

// Reads the manifest file; a missing or broken one is logged and the art keeps
// its plain look.
void LoadArtManifest(Render::Window& window, const std::string& manifestFile);
// Follows the setting (developer builds only); cheap enough for every frame.
void FollowArtNamesSetting(Render::Window& window);

}  // namespace OrvelApp
