// The shell: the one behaviour of the start-up scene through which every
// class reaches the framework's and the kit's services. When its object
// starts it gathers them, in this order, and sets the frame rate to 30:
//   Base Config DataNode DataTable Debugger Download Entity Event FileSystem Fsm
//   Localization Network ObjectPool Procedure Resource Scene Setting Sound UI
//   WebRequest | BuiltinData ModelShow MoveCamera Task Tip MobileSDK Cloud
//   TimerMgr ChannelSDK
// Each is the registered component of its type, except MoveCamera, the first
// BICamera among the loaded scenes' objects. A missing component is logged as
// an error naming it (MoveCamera may be absent). The registry stays the
// mechanism behind the properties: before the shell starts (a test's world
// without a shell) and once a gathered component has been destroyed, a
// property reads the registered component of its type, or nullptr; MoveCamera
// reads only what the shell found. The properties are the current world's: a
// world built again starts with what its own registry holds. Game and kit code
// reach the services here, never through the registry.
//
//   GameInstance::Event()->Fire(this, e);
//   GameInstance::Procedure()->CurrentProcedure();
#pragma once
#include <span>
#include <string_view>

#include "platform/engine/behaviour.h"

namespace Framework {
class BaseComponent;
class ConfigComponent;
class DataNodeComponent;
class DataTableComponent;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class FileSystemComponent;
class FsmComponent;
class LocalizationComponent;
class NetworkComponent;
class ObjectPoolComponent;
class ProcedureComponent;
class ResourceComponent;
class SceneComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
class WebRequestComponent;
}  // namespace Framework

namespace OrvelKit {

class BuiltinDataComponent;
class ModelShowComponent;
class BICamera;
class TaskComponent;
class TipComponent;
class MobileSDKComponent;
class CloudComponent;
class TimerComponent;
class ChannelSDKComponent;

class GameInstance final : public Engine::Behaviour {
public:
    static Framework::BaseComponent* Base();
    static Framework::ConfigComponent* Config();
    static Framework::DataNodeComponent* DataNode();
    static Framework::DataTableComponent* DataTable();
    static Framework::DebuggerComponent* Debugger();
    static Framework::DownloadComponent* Download();
    static Framework::EntityComponent* Entity();
    static Framework::EventComponent* Event();
    static Framework::FileSystemComponent* FileSystem();
    static Framework::FsmComponent* Fsm();
    static Framework::LocalizationComponent* Localization();
    static Framework::NetworkComponent* Network();
    static Framework::ObjectPoolComponent* ObjectPool();
    static Framework::ProcedureComponent* Procedure();
    static Framework::ResourceComponent* Resource();
    static Framework::SceneComponent* Scene();
    static Framework::SettingComponent* Setting();
    static Framework::SoundComponent* Sound();
    static Framework::UIComponent* UI();
    static Framework::WebRequestComponent* WebRequest();
    static BuiltinDataComponent* BuiltinData();
    static ModelShowComponent* ModelShow();
    static BICamera* MoveCamera();
    static TaskComponent* Task();
    static TipComponent* Tip();
    static MobileSDKComponent* MobileSDK();
    static CloudComponent* Cloud();
    static TimerComponent* TimerMgr();
    static ChannelSDKComponent* ChannelSDK();

    // The 29 property names in gathering order.
    static std::span<const std::string_view> PropertyNames();

protected:
    void Start() override;

private:
    static void InitBuiltinComponents();
    static void InitCustomComponents();
};

}  // namespace OrvelKit
