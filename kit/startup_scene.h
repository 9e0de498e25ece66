// The start-up scene, built in code: one object "Shell" carrying the
// shell (GameInstance), the twenty framework components and the kit's
// components, with the kit's start-up procedures (entrance ProcedureLaunch)
// and whatever game procedures the caller adds. Run frames on the world
// afterwards; the shell gathers its services in the first frame and the
// procedures start at its end.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/procedure_base.h"
#include "platform/framework/setting_helper.h"

namespace Engine {
class SceneObject;
class World;
}  // namespace Engine

namespace Framework {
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
    // The store behind the setting component; nullptr keeps the in-memory one.
    std::unique_ptr<Framework::ISettingHelper> settingHelper;
    // The game's side: its player initialisation (run by launch), its procedures
    // and the two procedures the kit hands over to.
    std::function<void()> playerInit;
    std::function<void(Framework::ProcedureComponent&)> addGameProcedures;
    ProcedureHandover initDataNode = nullptr;  // after preload, and after a scene change of type 3
    ProcedureHandover main = nullptr;          // after a scene change of type 4
};

// Builds the scene in the world's active scene and returns the shell object.
Engine::SceneObject& BuildStartupScene(Engine::World& world, StartupSceneOptions options);

}  // namespace OrvelKit
