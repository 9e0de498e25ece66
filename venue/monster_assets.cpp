/*
 * Turns skeleton text into one shared, read-only skeleton and registers builders that give each
 * new visitor object that skeleton and a trigger body.
 */
#include "venue/monster_assets.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/trigger_2d.h"
#include "platform/framework/resource_component.h"

namespace OrvelGame {

std::shared_ptr<const Engine::SkeletonData> ParseMonsterSkeleton(std::string_view json, std::string& error) {
    std::optional<Engine::SkeletonData> data = Engine::ParseSkeletonData("Monster", json, error);
    if (!data) return nullptr;
    return std::make_shared<const Engine::SkeletonData>(std::move(*data));
}

void RegisterMonsterTemplates(Framework::ResourceComponent& resource, const std::vector<std::string>& assetPaths,
                              std::shared_ptr<const Engine::SkeletonData> skeleton) {
    // Each builder holds its own shared_ptr copy, so the skeleton lives as long as the registered
    // templates.
    for (const std::string& path : assetPaths)
        resource.RegisterTemplate(path, [skeleton](Engine::SceneObject& root) {
            auto& figure = root.AddComponent<Engine::SkeletonAnimation>();
            // Without a skeleton the figure is added but left uninitialized.
            if (skeleton) figure.Initialize(skeleton);
            root.AddComponent<Engine::TriggerBody2D>();
        });
}

}  // namespace OrvelGame
