/*
 * Gives static access to the framework's and the kit's components through one world-local slot for
 * each type. Start fills the slots, built-in components first, and then sets the frame rate. An
 * accessor returns the slot's component while it lives and otherwise asks the registry, so it
 * works before Start but can return null. MoveCamera has no such fallback, because its slot is
 * filled by searching the world.
 */
#include "kit/game_instance.h"

#include "platform/engine/camera.h"

#include "kit/bi_camera.h"  // after camera.h: it keeps Ref<Camera>
#include "kit/builtin_data_component.h"
#include "kit/model_show_component.h"
#include "kit/sdk_components.h"
#include "kit/task_component.h"
#include "kit/tip_component.h"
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
namespace {

// Nothing ties this list to the code at compile time, so it has to be kept in step with the two
// Init methods by hand: the first 20 names belong to InitBuiltinComponents and the nine from
// "BuiltinData" on to InitCustomComponents.
constexpr std::string_view kNames[] = {
    "Base",     "Config",    "DataNode", "DataTable", "Debugger",   "Download", "Entity", "Event",
    "FileSystem", "Fsm",     "Localization", "Network", "ObjectPool", "Procedure", "Resource", "Scene",
    "Setting",  "Sound",     "UI",       "WebRequest", "BuiltinData", "ModelShow", "MoveCamera", "Task",
    "Tip",      "MobileSDK", "Cloud",    "TimerMgr",  "ChannelSDK"};

// Each world keeps its own properties, so a world built again reads nothing
// of the one before until its shell has gathered.
template <typename T>
struct Slot {
    // A Ref and not a raw pointer, so that a destroyed component reads as null and Read moves on
    // to the registry.
    Engine::Ref<T> ref;
    // Slot here means Slot<T>, so each component type has a slot of its own in each world. The
    // reference belongs to the current world and should not be kept across a change of world.
    static Engine::Ref<T>& Of() { return Engine::World::CurrentLocal<Slot>().ref; }
};

// The gathered component while it lives, else the registered one (a world
// whose shell has not started, or one built again since).
template <typename T>
T* Read() {
    // A registry result is not written back to the slot, so until Start has run each call looks
    // the component up again.
    if (T* gathered = Slot<T>::Of().Get()) return gathered;
    return Framework::ComponentRegistry::Get<T>();
}

template <typename T>
void Gather(std::string_view property) {
    T* component = Framework::ComponentRegistry::Get<T>();
    // Stored even when null, which replaces whatever an earlier gathering left. Read treats an
    // empty slot as a reason to ask the registry, so a component registered later is still found.
    Slot<T>::Of() = component;
    // A missing component is logged and start-up goes on. The property string serves only this
    // message; the type alone picks the slot.
    if (!component) Engine::Log::Error("GameInstance: the start-up scene has no component for '{0}'.", property);
}

}  // namespace

// ORVEL_PROPERTY(Base, Framework::BaseComponent) becomes GameInstance::Base() returning
// Read<Framework::BaseComponent>(). A new property needs a line below, a declaration in the class,
// a Gather call and an entry in kNames.
#define ORVEL_PROPERTY(Name, Type) \
    Type* GameInstance::Name() { return Read<Type>(); }
ORVEL_PROPERTY(Base, Framework::BaseComponent)
ORVEL_PROPERTY(Config, Framework::ConfigComponent)
ORVEL_PROPERTY(DataNode, Framework::DataNodeComponent)
ORVEL_PROPERTY(DataTable, Framework::DataTableComponent)
ORVEL_PROPERTY(Debugger, Framework::DebuggerComponent)
ORVEL_PROPERTY(Download, Framework::DownloadComponent)
ORVEL_PROPERTY(Entity, Framework::EntityComponent)
ORVEL_PROPERTY(Event, Framework::EventComponent)
ORVEL_PROPERTY(FileSystem, Framework::FileSystemComponent)
ORVEL_PROPERTY(Fsm, Framework::FsmComponent)
ORVEL_PROPERTY(Localization, Framework::LocalizationComponent)
ORVEL_PROPERTY(Network, Framework::NetworkComponent)
ORVEL_PROPERTY(ObjectPool, Framework::ObjectPoolComponent)
ORVEL_PROPERTY(Procedure, Framework::ProcedureComponent)
ORVEL_PROPERTY(Resource, Framework::ResourceComponent)
ORVEL_PROPERTY(Scene, Framework::SceneComponent)
ORVEL_PROPERTY(Setting, Framework::SettingComponent)
ORVEL_PROPERTY(Sound, Framework::SoundComponent)
ORVEL_PROPERTY(UI, Framework::UIComponent)
ORVEL_PROPERTY(WebRequest, Framework::WebRequestComponent)
ORVEL_PROPERTY(BuiltinData, BuiltinDataComponent)
ORVEL_PROPERTY(Task, TaskComponent)
ORVEL_PROPERTY(MobileSDK, MobileSDKComponent)
ORVEL_PROPERTY(Cloud, CloudComponent)
ORVEL_PROPERTY(TimerMgr, TimerComponent)
ORVEL_PROPERTY(ChannelSDK, ChannelSDKComponent)
ORVEL_PROPERTY(ModelShow, ModelShowComponent)
ORVEL_PROPERTY(Tip, TipComponent)
#undef ORVEL_PROPERTY

// Not a component: only what the shell found.
BICamera* GameInstance::MoveCamera() { return Slot<BICamera>::Of().Get(); }

// The span points into a constant array of static lifetime, so a caller may keep it.
std::span<const std::string_view> GameInstance::PropertyNames() { return kNames; }

void GameInstance::Start() {
    InitBuiltinComponents();
    InitCustomComponents();
    // Base() is null when there is no such component. Gather has already logged that, so the frame
    // rate is simply left alone.
    if (Framework::BaseComponent* base = Base()) base->SetFrameRate(30);
}

// No call here depends on an earlier one; the order decides only the order of the error messages
// and the match with PropertyNames.
void GameInstance::InitBuiltinComponents() {
    Gather<Framework::BaseComponent>("Base");
    Gather<Framework::ConfigComponent>("Config");
    Gather<Framework::DataNodeComponent>("DataNode");
    Gather<Framework::DataTableComponent>("DataTable");
    Gather<Framework::DebuggerComponent>("Debugger");
    Gather<Framework::DownloadComponent>("Download");
    Gather<Framework::EntityComponent>("Entity");
    Gather<Framework::EventComponent>("Event");
    Gather<Framework::FileSystemComponent>("FileSystem");
    Gather<Framework::FsmComponent>("Fsm");
    Gather<Framework::LocalizationComponent>("Localization");
    Gather<Framework::NetworkComponent>("Network");
    Gather<Framework::ObjectPoolComponent>("ObjectPool");
    Gather<Framework::ProcedureComponent>("Procedure");
    Gather<Framework::ResourceComponent>("Resource");
    Gather<Framework::SceneComponent>("Scene");
    Gather<Framework::SettingComponent>("Setting");
    Gather<Framework::SoundComponent>("Sound");
    Gather<Framework::UIComponent>("UI");
    Gather<Framework::WebRequestComponent>("WebRequest");
}

void GameInstance::InitCustomComponents() {
    Gather<BuiltinDataComponent>("BuiltinData");
    Gather<ModelShowComponent>("ModelShow");
    // The map camera is scene data, not a component: none is fine.
    Engine::World* world = Engine::World::Current();
    // Writing null when no camera is found clears an earlier result, and MoveCamera then returns
    // null.
    Slot<BICamera>::Of() = world ? world->FindComponent<BICamera>() : nullptr;
    Gather<TaskComponent>("Task");
    Gather<TipComponent>("Tip");
    Gather<MobileSDKComponent>("MobileSDK");
    Gather<CloudComponent>("Cloud");
    // The string follows the accessor, TimerMgr, and not the type, so that the log names what
    // callers use.
    Gather<TimerComponent>("TimerMgr");
    Gather<ChannelSDKComponent>("ChannelSDK");
}

}  // namespace OrvelKit
