// The kit's own layer names and ids (the model preview's layer among them),
// looked up once on first use. Not the game's constant table.
#pragma once
#include <string_view>

namespace OrvelKit {

class Constant {
public:
    static constexpr std::string_view DefaultLayerName = "Default";
    static constexpr std::string_view UILayerName = "UI";
    static constexpr std::string_view ShowModelLayerName = "ShowModel";
    static constexpr std::string_view ObstacleLayerName = "Obstacle";

    static int DefaultLayerId();
    static int UILayerId();
    static int ShowModelLayerId();
    static int ObstacleLayerId();
    // The same id under the name older code uses.
    static int bstacleLayerId() { return ObstacleLayerId(); }
};

}  // namespace OrvelKit
