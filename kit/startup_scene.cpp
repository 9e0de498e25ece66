#include "kit/startup_scene.h"

#include "kit/builtin_data_component.h"
#include "kit/game_instance.h"
#include "kit/sdk_components.h"
#include "kit/startup_procedures.h"
#include "kit/task_component.h"
#include "kit/timer_component.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/base_component.h"
#include "platform/framework/config_component.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/debugger_component.h"
#include "platform/framework/download_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/file_system_component.h"
#include "platform/framework/fsm_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/object_pool_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/scene_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/web_request_component.h"
#if __has_include("kit/model_show_component.h")
#include "kit/model_show_component.h"
#define ORVEL_HAS_MODEL_SHOW 1
#endif
#if __has_include("kit/tip_component.h")
#include "kit/tip_component.h"
#define ORVEL_HAS_TIP 1
#endif

namespace OrvelKit {

Engine::SceneObject& BuildStartupScene(Engine::World& world, StartupSceneOptions options) {
    auto store = std::make_shared<Framework::AssetStore>(options.packageFolders);
    const bool updatable = !options.readWriteFolder.empty();
    if (updatable) store->UseReadWriteFolder(options.readWriteFolder);

    Engine::SceneObject& shell = world.CreateObject("GameFramework");
    shell.AddComponent<Framework::EventComponent>();
    shell.AddComponent<Framework::BaseComponent>();
    shell.AddComponent<Framework::ConfigComponent>().SetAssetStore(store);
    auto& setting = shell.AddComponent<Framework::SettingComponent>();
    if (options.settingHelper) setting.SetHelper(std::move(options.settingHelper));
    shell.AddComponent<Framework::DataNodeComponent>();
    shell.AddComponent<Framework::DataTableComponent>().SetAssetStore(store);
    shell.AddComponent<Framework::LocalizationComponent>().SetAssetStore(store);
    shell.AddComponent<Framework::FileSystemComponent>();
    shell.AddComponent<Framework::ObjectPoolComponent>();
    auto& resource = shell.AddComponent<Framework::ResourceComponent>(options.packageFolders);
    if (updatable) resource.UseUpdatableMode(options.readWriteFolder);
    shell.AddComponent<Framework::DownloadComponent>();
    shell.AddComponent<Framework::WebRequestComponent>();
    shell.AddComponent<Framework::SceneComponent>();
    auto& sound = shell.AddComponent<Framework::SoundComponent>();
    sound.AddSoundGroup("Music", 1);
    sound.AddSoundGroup("Sound", 8);
    sound.AddSoundGroup("UISound", 4);
    shell.AddComponent<Framework::EntityComponent>();
    shell.AddComponent<Framework::UIComponent>();
    shell.AddComponent<Framework::DebuggerComponent>();
    shell.AddComponent<Framework::FsmComponent>();
    auto& procedures = shell.AddComponent<Framework::ProcedureComponent>();
    shell.AddComponent<Framework::NetworkComponent>();

    auto& builtin = shell.AddComponent<BuiltinDataComponent>();
    std::string error;
    if (auto text = store->ReadText(options.buildInfoAsset, error)) builtin.SetBuildInfoText(std::move(*text));
    if (auto text = store->ReadText(options.defaultDictionaryAsset, error))
        builtin.SetDefaultDictionaryText(std::move(*text));
#ifdef ORVEL_HAS_MODEL_SHOW
    shell.AddComponent<ModelShowComponent>();
#endif
    shell.AddComponent<TaskComponent>();
#ifdef ORVEL_HAS_TIP
    shell.AddComponent<TipComponent>();
#endif
    shell.AddComponent<MobileSDKComponent>();
    shell.AddComponent<CloudComponent>();
    shell.AddComponent<TimerComponent>();
    shell.AddComponent<ChannelSDKComponent>();
    shell.AddComponent<GameInstance>();

    procedures.AddProcedure<ProcedureLaunch>(std::move(options.playerInit));
    procedures.AddProcedure<ProcedureSplash>();
    procedures.AddProcedure<ProcedureInitResources>();
    procedures.AddProcedure<ProcedureCheckVersion>();
    procedures.AddProcedure<ProcedureUpdateVersion>();
    procedures.AddProcedure<ProcedureCheckResources>();
    procedures.AddProcedure<ProcedureUpdateResources>();
    procedures.AddProcedure<ProcedurePreload>(options.initDataNode);
    procedures.AddProcedure<ProcedureChangeScene>();
    procedures.AddProcedure<ProcedureChangeGameScene>(options.initDataNode, options.main);
    if (options.addGameProcedures) options.addGameProcedures(procedures);
    procedures.SetEntranceProcedure<ProcedureLaunch>();
    return shell;
}

}  // namespace OrvelKit
