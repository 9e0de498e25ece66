// Small scene steps the leisure rooms, the booth and the show room share.
#pragma once
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"

namespace OrvelGame::RoomProps {

inline constexpr std::string_view kCommonSprites = "UI/UICommon";

// The bubble's "Coin" icon shows the cost sprite of the resource (loaded from
// the common UI sprites); nothing without a bubble or an icon.
void SetBubbleIcon(Engine::SceneObject* bubble, int costType);
// The sprite of a collection on an object's sprite renderer once it has loaded.
void SetWorldSprite(Engine::SceneObject& object, std::string_view collection, std::string_view sprite);

}  // namespace OrvelGame::RoomProps
