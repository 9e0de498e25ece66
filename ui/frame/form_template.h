// Form templates as data: a form's widget tree is a JSON file (one per form,
// data/UI/Forms/<AssetName>.json, shape in data/UI/README.md), built by one
// loader and registered under the form's asset path
// "Assets/GameMain/UI/UIForms/<AssetName>.prefab". The behaviours that
// carry a form's logic and template values are named in the file by type and
// made by the factories registered here.
//
//   OrvelUI::RegisterFrameComponents();
//   OrvelUI::FormTemplateLoader::RegisterDirectory(resource, dataDir + "/UI/Forms");
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/scene_object.h"
#include "platform/framework/resource_component.h"

namespace OrvelUI {

class FormTemplateLoader {
public:
    // Adds a behaviour to the object and fills it from the entry's values.
    using ComponentFactory = std::function<void(Engine::SceneObject& object, const nlohmann::json& values)>;

    // A later registration of the same type replaces the earlier one.
    static void RegisterComponent(std::string type, ComponentFactory factory);
    // Builds the tree under root (root is the tree's top node). Bad values
    // and unknown component types are logged and skipped; false then.
    static bool Build(Engine::SceneObject& root, const nlohmann::json& tree);
    // Reads and checks one file; registers it under the asset path of its
    // file name. False (logged) for a file that cannot be read or parsed.
    static bool RegisterFile(Framework::ResourceComponent& resource, const std::string& file);
    // Every *.json file of the folder; the asset paths registered.
    static std::vector<std::string> RegisterDirectory(Framework::ResourceComponent& resource, const std::string& folder);
    static std::string AssetPathOf(std::string_view assetName);
    // List and grid cell templates (data/UI/Items/<name>.json, the node form of
    // a form without its screen canvas), registered under
    // "Assets/GameMain/UI/UIItems/<name>.prefab"; the paths registered.
    static std::vector<std::string> RegisterItemDirectory(Framework::ResourceComponent& resource, const std::string& folder);
    // A behaviour without template values, registered under type.
    template <typename T>
    static void RegisterPlain(std::string type) {
        RegisterComponent(std::move(type), [](Engine::SceneObject& object, const nlohmann::json&) { object.AddComponent<T>(); });
    }
};

// The frame's behaviours (forms, cells, buttons, tweens).
void RegisterFrameComponents();

}  // namespace OrvelUI
