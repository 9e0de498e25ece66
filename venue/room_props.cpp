/*
 * Puts sprites on scene objects through the resource component's loader, whose callback sets the
 * sprite when loading succeeds. Bubble icons take the same path.
 */
#include "venue/room_props.h"

#include <string>

#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/sprite_renderer.h"

namespace OrvelGame::RoomProps {

void SetWorldSprite(Engine::SceneObject& object, std::string_view collection, std::string_view sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr) return;
    Engine::SpriteRenderer& renderer = object.GetOrAddComponent<Engine::SpriteRenderer>();
    // The callback may outlive this call, so it holds its own copy of the collection name and a
    // checked reference to the renderer.
    OrvelKit::ResourceExtension::LoadSprite(
        *resource, collection, sprite,
        [target = Engine::Ref<Engine::SpriteRenderer>(&renderer), folder = std::string(collection)](
            const std::string& name, const Framework::Sprite* loaded, const std::string&) {
            // Does nothing if the renderer has gone or the load gave no sprite.
            if (Engine::SpriteRenderer* r = target.Get(); r != nullptr && loaded != nullptr) r->SetSprite(folder, name);
        });
}

void SetBubbleIcon(Engine::SceneObject* bubble, int costType) {
    Engine::SceneObject* icon = bubble ? bubble->Find("Coin") : nullptr;
    if (icon != nullptr) SetWorldSprite(*icon, kCommonSprites, OrvelKit::AssetUtility::GetCostSpriteName(costType));
}

}  // namespace OrvelGame::RoomProps
