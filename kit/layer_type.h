// The game's layer names and their ids, looked up once on first use.
#pragma once
#include <string_view>

namespace OrvelKit {

class LayerType {
public:
    static constexpr std::string_view Default = "Default";
    static constexpr std::string_view Ground = "Ground";
    static constexpr std::string_view Blend = "Blend";
    static constexpr std::string_view UI = "UI";
    static constexpr std::string_view UnLight = "UnLight";

    static int DefaultLayerId();
    static int GroundLayerId();
    static int BlendLayerId();
    static int UiLayerId();
    static int UnLightLayerId();
};

}  // namespace OrvelKit
