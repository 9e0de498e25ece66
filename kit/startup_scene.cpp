#include "kit/startup_scene.h"

#include "kit/builtin_data_component.h"
#include "kit/game_instance.h"
#include "kit/model_show_component.h"
#include "kit/sdk_components.h"
#include "kit/startup_procedures.h"
#include "kit/task_component.h"
#include "kit/tip_component.h"
#include "kit/tip_templates.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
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

namespace OrvelKit {

Engine::SceneObject& BuildStartupScene(Engine::World& world, StartupSceneOptions options) {
    auto store = std::make_shared<Framework::AssetStore>(options.packageFolders);
    const bool updatable = !options.readWriteFolder.empty();
    if (updatable) store->UseReadWriteFolder(options.readWriteFolder);

    Engine::SceneObject& shell = world.CreateObject("Shell");
    // The model preview's stage is the shell's first child: camera, model root, UI root.
    Engine::SceneObject& stage = world.CreateObject("ModelShowStage", &shell);
    world.CreateObject("ShowCamera", &stage).AddComponent<Engine::Camera>();
    world.CreateObject("ModelRoot", &stage);
    world.CreateObject("UIRoot", &stage).AddComponent<Engine::Canvas>();
    // The tips' root over every screen and their view templates (inactive).
    Engine::SceneObject& tipRoot = world.CreateObject("TipRoot", &shell);
    tipRoot.AddRectTransform();
    Engine::SceneObject& tipItem = TipTemplates::BuildTipItem(&shell);
    Engine::SceneObject& tipTemplate = TipTemplates::BuildTip(tipItem, &shell);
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
    shell.AddComponent<ModelShowComponent>();
    shell.AddComponent<TaskComponent>();
    auto& tips = shell.AddComponent<TipComponent>();
    tips.SetRoot(&tipRoot);
    tips.SetPrefabTip(&tipTemplate);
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
