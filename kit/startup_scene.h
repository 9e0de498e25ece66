// The start-up scene, built in code: one object "Shell" carrying the
// shell (GameInstance), the twenty framework components and the kit's
// components, with the kit's start-up procedures (entrance ProcedureLaunch)
// and whatever game procedures the caller adds. Run frames on the world
// afterwards; the shell gathers its services in the first frame and the
// procedures start at its end.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/procedure_base.h"
#include "platform/framework/setting_helper.h"

namespace Engine {
class SceneObject;
class World;
}  // namespace Engine

namespace Framework {
class EventSystem;
class ProcedureComponent;
}  // namespace Framework

namespace OrvelKit {

struct StartupSceneOptions {
    // The shipped asset folders, each standing for "Assets/GameMain/", searched in order.
    std::vector<std::filesystem::path> packageFolders;
    // Updatable resource mode when set: downloads go here and shadow the shipped files.
    std::filesystem::path readWriteFolder;
    // The scene's text assets, read from the asset folders when the scene is built.
    std::string buildInfoAsset = "Assets/GameMain/Configs/BuildInfo.json";
    std::string defaultDictionaryAsset = "Assets/GameMain/Configs/DefaultDictionary.xml";
    // The scene's settings: UI group depths and entity group pools (StartupSceneData).
    std::string sceneDataAsset = "Assets/GameMain/Configs/StartupScene.json";
    // The store behind the setting component; nullptr keeps the in-memory one.
    std::unique_ptr<Framework::ISettingHelper> settingHelper;
    // The game's side: its player initialisation (run by launch), its procedures
    // and the two procedures the kit hands over to.
    std::function<void()> playerInit;
    std::function<void(Framework::ProcedureComponent&)> addGameProcedures;
    ProcedureHandover initDataNode = nullptr;  // after preload, and after a scene change of type 3
    ProcedureHandover main = nullptr;          // after a scene change of type 4
    // The drivers of the bridge components (cloud/): each adds its component to
    // the shell. Without one the kit's component without behaviour is added.
    std::function<void(Engine::SceneObject& shell)> addMobileSDK;
    std::function<void(Engine::SceneObject& shell)> addChannelSDK;
};

// The settings of the scene's UI and entity groups, by group name: a JSON
// object {"UIGroups": {name: depth}, "EntityGroups": {name: {"InstanceAutoReleaseInterval": s,
// "InstanceCapacity": n, "InstanceExpireTime": s, "InstancePriority": n}}} (times in
// seconds, unscaled; each entity key optional, defaulting as below), and
// "TipSortingOrder": n, the sorting order of the tips' canvas.
struct StartupSceneData {
    struct EntityGroupSettings {
        float instanceAutoReleaseInterval = 60.0f;  // seconds, unscaled
        int instanceCapacity = 16;
        float instanceExpireTime = 60.0f;  // seconds, unscaled
        int instancePriority = 0;
    };
    std::map<std::string, int, std::less<>> uiGroupDepths;
    std::map<std::string, EntityGroupSettings, std::less<>> entityGroups;
    int tipSortingOrder = 20000;  // over the forms' canvases and the flights (19999)
};
// Nothing (the reason logged as an error) for text that is not such an object.
std::optional<StartupSceneData> ParseStartupSceneData(std::string_view json);

// The world's one event system: an object "EventSystem" under the shell fed
// from the world's input, so every form from the first frame on takes
// pointers; it lives as long as the shell, across scene changes.
Framework::EventSystem& AddEventSystem(Engine::SceneObject& shell);

// Builds the scene in the world's active scene and returns the shell object.
// The UI groups (with CanvasUIGroupHelper) and entity groups are those the
// kit's Preference names; a UI group without a depth in the data is left out.
Engine::SceneObject& BuildStartupScene(Engine::World& world, StartupSceneOptions options);

}  // namespace OrvelKit
