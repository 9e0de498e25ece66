/*
 * Builds the start-up world's fixed content under one shell object and reads the JSON settings
 * that shape its groups. BuildStartupScene makes the child objects first and then adds the
 * components in an order later steps rely on: the tip canvas waits for the scene data, which in
 * turn needs the UI and entity components. One AssetStore is shared by the config, data table and
 * localization components and also serves the texts read during the build. ParseStartupSceneData
 * yields a whole result or none; with none the build still goes on.
 */
#include "kit/startup_scene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "kit/builtin_data_component.h"
#include "kit/canvas_ui_group_helper.h"
#include "kit/game_instance.h"
#include "kit/model_show_component.h"
#include "kit/preference.h"
#include "kit/sdk_components.h"
#include "kit/startup_procedures.h"
#include "kit/task_component.h"
#include "kit/tip_component.h"
#include "kit/tip_templates.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "kit/timer_component.h"
#include "platform/engine/json_integer.h"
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
#include "platform/framework/widget_event_system.h"

namespace OrvelKit {

namespace {

constexpr std::string_view kSceneData = "Start-up scene data";

// The result is false in every case, so a reader can log its reason and fail in one return
// statement.
bool Refuse(std::string_view why) {
    Engine::Log::Error("{0} is refused: {1}.", kSceneData, why);
    return false;
}

// A time in seconds: a finite number from 0 to a day.
bool ReadSeconds(const nlohmann::json& object, std::string_view key, float& out) {
    const auto it = object.find(key);
    // A missing key counts as success and leaves out as it was, which is how the struct's defaults
    // survive.
    if (it == object.end()) return true;
    constexpr double kMaxSeconds = 86400.0;
    // The range test is a negated "inside" check, so a NaN, which fails every ordered comparison,
    // is refused as well. Both ends are allowed: 0 and 86400 pass, -0.5 and 86401 do not.
    if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() <= kMaxSeconds))
        return Refuse(fmt::format("'{0}' is not a time from 0 to {1} seconds", key, kMaxSeconds));
    out = static_cast<float>(it->get<double>());
    return true;
}

bool ReadEntityGroup(const nlohmann::json& value, StartupSceneData::EntityGroupSettings& out) {
    if (!value.is_object()) return Refuse("an entity group is not an object");
    // The chain stops at the first bad key. Keys read before it stay written in out, which does no
    // harm because the caller then drops the whole result.
    return ReadSeconds(value, "InstanceAutoReleaseInterval", out.instanceAutoReleaseInterval) &&
           ReadSeconds(value, "InstanceExpireTime", out.instanceExpireTime) &&
           Engine::JsonInteger::Read(value, "InstanceCapacity", out.instanceCapacity, kSceneData) &&
           Engine::JsonInteger::Read(value, "InstancePriority", out.instancePriority, kSceneData);
}

// Registers the groups on both components and returns the data so that the caller can take the tip
// order from it. Nothing is registered until the text has been read and parsed, so a refused file
// adds no groups at all.
std::optional<StartupSceneData> SetUpGroups(const Framework::AssetStore& store, const std::string& asset,
                                           Framework::UIComponent& ui, Framework::EntityComponent& entity) {
    std::string error;
    const std::optional<std::string> text = store.ReadText(asset, error);
    if (!text) {
        Engine::Log::Error("{0} '{1}' can not be read: {2}; the scene has no UI or entity groups.", kSceneData, asset,
                           error);
        return std::nullopt;
    }
    std::optional<StartupSceneData> data = ParseStartupSceneData(*text);
    // The parser has already logged the reason, so no second error is written here.
    if (!data) return std::nullopt;
    ui.SetUIGroupHelperFactory(CanvasUIGroupHelper::Factory());
    // The loop runs over the names the kit knows, not over the file, so an extra name in the file
    // has no effect.
    for (std::string_view name : Preference::UIFormGroup::All) {
        const auto depth = data->uiGroupDepths.find(name);
        if (depth == data->uiGroupDepths.end())
            Engine::Log::Error("{0} '{1}' gives no depth for UI group '{2}'; the group is left out.", kSceneData, asset,
                               name);
        else
            ui.AddUIGroup(std::string(name), depth->second);
    }
    for (std::string_view name : Preference::EntityGroup::All) {
        const auto found = data->entityGroups.find(name);
        // Unlike a UI group, an entity group missing from the data is still added, with the
        // struct's defaults: both times 60, capacity 16, priority 0.
        const StartupSceneData::EntityGroupSettings settings =
            found == data->entityGroups.end() ? StartupSceneData::EntityGroupSettings{} : found->second;
        entity.AddEntityGroup(std::string(name), settings.instanceAutoReleaseInterval, settings.instanceCapacity,
                              settings.instanceExpireTime, settings.instancePriority);
    }
    return data;
}

// The tips draw on a canvas of their own over every form (also the tutorial's
// overlay), scaled like the forms; they take no pointer hits.
void MakeTipCanvas(Engine::SceneObject& tipRoot, int sortingOrder) {
    auto& canvas = tipRoot.AddComponent<Engine::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(sortingOrder);
    auto& scaler = tipRoot.AddComponent<Engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    scaler.SetMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
}

}  // namespace

// Each section is optional, but one bad entry in a section discards everything read so far. The
// text {} is valid and gives empty group maps with the tip order at 20000. Group names are not
// checked here.
std::optional<StartupSceneData> ParseStartupSceneData(std::string_view json) {
    // With exceptions turned off, nlohmann's parse reports bad syntax as a discarded value, so
    // malformed text ends in the refusal below instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Refuse("not a JSON object");
        return std::nullopt;
    }
    StartupSceneData data;
    if (const auto groups = doc.find("UIGroups"); groups != doc.end()) {
        if (!groups->is_object()) {
            Refuse("'UIGroups' is not an object");
            return std::nullopt;
        }
        for (const auto& [name, value] : groups->items()) {
            const std::optional<int> depth = Engine::JsonInteger::From<int>(value);
            if (!depth) {
                Refuse(fmt::format("the depth of UI group '{0}' is not an integer", name));
                return std::nullopt;
            }
            data.uiGroupDepths.emplace(name, *depth);
        }
    }
    if (const auto order = doc.find("TipSortingOrder"); order != doc.end()) {
        const std::optional<int> value = Engine::JsonInteger::From<int>(*order);
        if (!value) {
            Refuse("'TipSortingOrder' is not an integer");
            return std::nullopt;
        }
        data.tipSortingOrder = *value;
    }
    if (const auto groups = doc.find("EntityGroups"); groups != doc.end()) {
        if (!groups->is_object()) {
            Refuse("'EntityGroups' is not an object");
            return std::nullopt;
        }
        // Indexing by name creates the entry with its defaults, and ReadEntityGroup then
        // overwrites the keys it finds. For {"Effect": {"InstanceCapacity": 32}} the result is
        // capacity 32 with both times still 60 and priority 0.
        for (const auto& [name, value] : groups->items())
            if (!ReadEntityGroup(value, data.entityGroups[name])) return std::nullopt;
    }
    return data;
}

Framework::EventSystem& AddEventSystem(Engine::SceneObject& shell) {
    Engine::SceneObject& o = shell.GetWorld().CreateObject("EventSystem", &shell);
    auto& events = o.AddComponent<Framework::EventSystem>();
    events.SetInput(&shell.GetWorld().GetInput());
    return events;
}

// The options are taken by value because parts of them are moved into the scene. The unique_ptr
// inside makes them move-only, so a builder that runs again on a restart has to make fresh options
// each time.
Engine::SceneObject& BuildStartupScene(Engine::World& world, StartupSceneOptions options) {
    auto store = std::make_shared<Framework::AssetStore>(options.packageFolders);
    const bool updatable = !options.readWriteFolder.empty();
    // Done before any text is read, so that downloaded copies can shadow the shipped ones in the
    // reads below, the scene data included.
    if (updatable) store->UseReadWriteFolder(options.readWriteFolder);

    Engine::SceneObject& shell = world.CreateObject("Shell");
    // The model preview's stage is the shell's first child: camera, model root, UI root.
    Engine::SceneObject& stage = world.CreateObject("ModelShowStage", &shell);
    // The preview's camera stands back from the model root and sees the ground
    // line and the figures above it (1.5 units tall at scale 1) across its
    // texture: ortho half-height 1.6 units about 0.9 above the root.
    Engine::SceneObject& showCamera = world.CreateObject("ShowCamera", &stage);
    // With the half-height of 1.6 set below, the view spans 0.9 - 1.6 = -0.7 to 0.9 + 1.6 = 2.5
    // units above the root, so a figure from 0 to 1.5 fits. The root lies 10 units away in depth,
    // between the clip planes at 0.1 and 100.
    showCamera.GetTransform().SetLocalPosition({0.0f, 0.9f, -10.0f});
    auto& previewCamera = showCamera.AddComponent<Engine::Camera>();
    previewCamera.SetOrthographic(true);
    previewCamera.SetOrthographicSize(1.6f);
    previewCamera.SetClipPlanes(0.1f, 100.0f);
    world.CreateObject("ModelRoot", &stage);
    world.CreateObject("UIRoot", &stage).AddComponent<Engine::Canvas>();
    // The tips' root over every screen and their view templates (inactive).
    Engine::SceneObject& tipRoot = world.CreateObject("TipRoot", &shell);
    tipRoot.AddRectTransform();
    Engine::SceneObject& tipItem = TipTemplates::BuildTipItem(&shell);
    Engine::SceneObject& tipTemplate = TipTemplates::BuildTip(tipItem, &shell);
    AddEventSystem(shell);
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
    auto& entity = shell.AddComponent<Framework::EntityComponent>();
    auto& ui = shell.AddComponent<Framework::UIComponent>();
    const std::optional<StartupSceneData> sceneData = SetUpGroups(*store, options.sceneDataAsset, ui, entity);
    // Without usable scene data a default-made StartupSceneData supplies the order, 20000, so the
    // tips get their canvas either way.
    MakeTipCanvas(tipRoot, sceneData ? sceneData->tipSortingOrder : StartupSceneData{}.tipSortingOrder);
    shell.AddComponent<Framework::DebuggerComponent>();
    shell.AddComponent<Framework::FsmComponent>();
    auto& procedures = shell.AddComponent<Framework::ProcedureComponent>();
    shell.AddComponent<Framework::NetworkComponent>();

    auto& builtin = shell.AddComponent<BuiltinDataComponent>();
    std::string error;
    // This text and the dictionary below are optional to the build: when a read fails, the setter
    // is skipped and the build goes on.
    if (auto text = store->ReadText(options.buildInfoAsset, error)) builtin.SetBuildInfoText(std::move(*text));
    if (auto text = store->ReadText(options.defaultDictionaryAsset, error))
        builtin.SetDefaultDictionaryText(std::move(*text));
    shell.AddComponent<ModelShowComponent>();
    shell.AddComponent<TaskComponent>();
    auto& tips = shell.AddComponent<TipComponent>();
    tips.SetRoot(&tipRoot);
    tips.SetPrefabTip(&tipTemplate);
    // A driver replaces the plain component rather than joining it, so it has to add its own; the
    // channel hook below works the same way.
    if (options.addMobileSDK)
        options.addMobileSDK(shell);
    else
        shell.AddComponent<MobileSDKComponent>();
    shell.AddComponent<CloudComponent>();
    shell.AddComponent<TimerComponent>();
    if (options.addChannelSDK)
        options.addChannelSDK(shell);
    else
        shell.AddComponent<ChannelSDKComponent>();
    shell.AddComponent<GameInstance>();

    procedures.AddProcedure<ProcedureLaunch>(std::move(options.playerInit));
    procedures.AddProcedure<ProcedureSplash>();
    procedures.AddProcedure<ProcedureInitResources>();
    procedures.AddProcedure<ProcedureCheckVersion>();
    procedures.AddProcedure<ProcedureUpdateVersion>();
    procedures.AddProcedure<ProcedureCheckResources>();
    procedures.AddProcedure<ProcedureUpdateResources>();
    // The handover is not moved, since ProcedureChangeGameScene below needs it again.
    procedures.AddProcedure<ProcedurePreload>(options.initDataNode);
    procedures.AddProcedure<ProcedureChangeScene>();
    procedures.AddProcedure<ProcedureChangeGameScene>(options.initDataNode, options.main);
    if (options.addGameProcedures) options.addGameProcedures(procedures);
    procedures.SetEntranceProcedure<ProcedureLaunch>();
    return shell;
}

}  // namespace OrvelKit
