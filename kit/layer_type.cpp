/*
 * Resolves layer names to engine ids for both LayerType and Constant, keeping each result in a
 * function-local static. The layers must be named in the engine before the first call, because
 * whatever id that call gets is kept for the rest of the run.
 */
#include "kit/layer_type.h"

#include "kit/constant.h"
#include "platform/engine/layer.h"

namespace OrvelKit {

int LayerType::DefaultLayerId() {
    static const int id = Engine::Layer::NameToId(Default);
    return id;
}
int LayerType::GroundLayerId() {
    static const int id = Engine::Layer::NameToId(Ground);
    return id;
}
int LayerType::BlendLayerId() {
    static const int id = Engine::Layer::NameToId(Blend);
    return id;
}
int LayerType::UiLayerId() {
    static const int id = Engine::Layer::NameToId(UI);
    return id;
}
int LayerType::UnLightLayerId() {
    static const int id = Engine::Layer::NameToId(UnLight);
    return id;
}

// Constant's ids are defined here too, but come from its own name constants, not from LayerType's.
int Constant::DefaultLayerId() {
    static const int id = Engine::Layer::NameToId(DefaultLayerName);
    return id;
}
int Constant::UILayerId() {
    static const int id = Engine::Layer::NameToId(UILayerName);
    return id;
}
int Constant::ShowModelLayerId() {
    static const int id = Engine::Layer::NameToId(ShowModelLayerName);
    return id;
}
int Constant::ObstacleLayerId() {
    static const int id = Engine::Layer::NameToId(ObstacleLayerName);
    return id;
}

}  // namespace OrvelKit
