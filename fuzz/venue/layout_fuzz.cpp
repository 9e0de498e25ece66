// Feeds arbitrary layout documents to the venue layout's parse and check, and
// whatever parses to the path checks of every template, wildcards and links included.
#include <cstdint>
#include <string_view>

#include "platform/engine/scene_layout.h"
#include "venue/venue_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)OrvelGame::VenueLayout::Parse(text, error);
    const auto layout = Engine::SceneLayout::Parse(text, error);
    if (!layout) return 0;
    const Engine::LayoutRequirement wild[] = {{"*/*", 1}, {"0/*/0"}, {"BuildingPositions/*/Anchor", 2}};
    for (const std::string& path : layout->TemplatePaths()) (void)layout->Missing(path, wild);
    return 0;
}
