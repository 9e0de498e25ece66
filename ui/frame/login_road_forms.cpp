#include "ui/frame/login_road_forms.h"

#include "config/data_rows.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/startup_support.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/network_component.h"
#include "protocol/messages.h"

namespace OrvelFrame {

using OrvelGame::RaiseEvent;

namespace {

bool HasNode(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes && nodes->GetData<Framework::VarString>(path) != nullptr;
}

template <typename Form>
void Register(Framework::ResourceComponent& resource, int formId) {
    const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
    if (row == nullptr) {
        Engine::Log::Error("Form {0} has no row in the UIForm table; its template is not registered.", formId);
        return;
    }
    resource.RegisterTemplate(OrvelKit::UIExtension::UIFormAssetPath(*row), [](Engine::SceneObject& root) {
        root.AddRectTransform();
        root.AddComponent<Form>();
    });
}

}  // namespace

void ProtocolForm::Accept() {
    OrvelGame::FlowSettings::SetBool(OrvelGame::FlowSettings::ProtocolConfirmed, true);
    RaiseEvent(this, OrvelGame::OnProtocolConfirmEventArgs::Fill());
    Close();
}

void LoginForm::PressLogin() {
    if (!m_AgreementTicked) return;
    if (!HasNode(OrvelGame::DataNodePath::AccountID::Pattern_))
        if (OrvelGame::IChannelSDK* sdk = OrvelGame::AccountServices::ChannelSDK()) sdk->onLogin();
    RaiseEvent(this, OrvelGame::Event::ClickLoginBtnEventArgs::Create());
}

void GameForm::OnOpen(const Framework::AnyRef& userData) {
    OrvelKit::CanvasForm::OnOpen(userData);
    Subscribe<&GameForm::OnChannelLoggedOut>(this);
    Subscribe<&GameForm::OnNetStateChanged>(this);
    Subscribe<&GameForm::OnChannelSwitchedAccount>(this);
}

void GameForm::OnChannelLoggedOut(const Framework::AnyRef&, const OrvelGame::ChannelLoggedOutEventArgs& e) {
    if (e.State != 0) return;
    StopAllRoutines();
    OrvelGame::GameController::Instance().BackToLoginForm(false);
}

void GameForm::OnNetStateChanged(const Framework::AnyRef&, const OrvelKit::NetStateChangedEventArgs& e) {
    if (e.State != 2) return;
    StopAllRoutines();
    OrvelGame::GameController::Instance().BackToLoginForm(false);
}

void GameForm::OnChannelSwitchedAccount(const Framework::AnyRef&,
                                        const OrvelGame::ChannelSwitchedAccountEventArgs& e) {
    if (e.State != 0) return;
    StopAllRoutines();
    OrvelGame::GameController::Instance().BackToLoginForm(true, e.UserId, e.Token, e.ChannelId);
}

void NameForm::OnOpen(const Framework::AnyRef& userData) {
    OrvelKit::CanvasForm::OnOpen(userData);
    m_Waiting = false;
    Subscribe<&NameForm::OnServerPacket>(this);
}

void NameForm::Submit(const std::string& name) {
    if (name.empty()) {
        Engine::Log::Warning("NameForm: an empty nickname is not sent.");
        return;
    }
    Framework::NetworkComponent* network = OrvelKit::GameInstance::Network();
    Framework::NetworkChannel* channel = network ? network->NetChannel() : nullptr;
    auto& request = Network::Messages::U2GS_ChangeNickname::sharedInstance();
    request.m_newNickname = name;
    m_Waiting = channel != nullptr && channel->Send(request);
}

void NameForm::OnServerPacket(const Framework::AnyRef&,
                              const OrvelGame::Event::ReciveServerPacket::ReciveServerPacketArgs& e) {
    if (!m_Waiting || e.MsgID != Network::Messages::MSG_GS2U_ChangeNickname) return;
    m_Waiting = false;
    // The reply's status wrote the nickname when the rename was taken.
    if (OrvelGame::AccountServices::PlayerInfo() && !OrvelGame::AccountServices::PlayerInfo()->NickName().empty())
        Close();
}

void RegisterLoginRoadForms(Framework::ResourceComponent& resource) {
    Register<ProtocolForm>(resource, OrvelKit::UIFormType::U_Protocol);
    Register<HealthForm>(resource, OrvelKit::UIFormType::U_Health);
    Register<LoginForm>(resource, OrvelKit::UIFormType::U_Login);
    Register<OfflineForm>(resource, OrvelKit::UIFormType::U_Offline);
    Register<GameForm>(resource, OrvelKit::UIFormType::U_Game);
    Register<NameForm>(resource, OrvelKit::UIFormType::U_Name);
}

void RegisterLoginRoadScenes(Framework::SceneComponent& scenes) {
    for (const char* name : {"Login", "Main"}) {
        std::string path = OrvelKit::StartupSupport::SceneAsset(name);
        if (scenes.HasSceneBuilder(path)) continue;
        scenes.RegisterSceneBuilder(std::move(path), [name](Framework::SceneBuildContext& c) {
            c.CreateRoot(std::string(name) + "Root");
            return Framework::SceneBuildStep::Done;
        });
    }
}

}  // namespace OrvelFrame
