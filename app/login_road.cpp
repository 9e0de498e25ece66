#include "app/login_road.h"

#include <charconv>

#include <fmt/format.h>

#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "kit/developer_setting.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/channel_sdk.h"
#include "ui/frame/developer_panels.h"
#include "ui/frame/form_template.h"
#include "ui/frame/login_forms.h"
#include "ui/frame/login_road_forms.h"
#include "ui/social/shop_form.h"
#include "ui/venue/item_position.h"
#include "venue/venue_install.h"

std::unique_ptr<LoginRoad> LoginRoad::Create(const std::string& server, const std::string& worldFile) {
    std::unique_ptr<LoginRoad> road(new LoginRoad());
    if (!server.empty()) {
        const std::size_t colon = server.rfind(':');
        int port = 0;
        const char* end = server.data() + server.size();
        if (colon == std::string::npos || colon == 0 ||
            std::from_chars(server.data() + colon + 1, end, port).ptr != end || port < 1 || port > 65535) {
            Engine::Log::Error("--server '{0}' is not HOST:PORT.", server);
            return nullptr;
        }
        road->host_ = server.substr(0, colon);
        road->port_ = port;
        return road;
    }
    auto world = Loopback::World::Load(worldFile);
    if (!world) return nullptr;
    road->loopback_ = std::make_unique<Loopback::LoopbackServer>(std::move(*world));
    // The embedded server runs the GM panel's commands only in developer builds.
    road->loopback_->SetDeveloperCommands(OrvelKit::DeveloperSetting::Enabled());
    if (!road->loopback_->Start()) return nullptr;
    road->host_ = "127.0.0.1";
    road->port_ = road->loopback_->HttpPort();
    return road;
}

void LoginRoad::OnWorldBuilt() {
    settingsWritten_ = false;
    formsRegistered_ = false;
}

void LoginRoad::OnFrame() {
    using namespace OrvelGame;
    if (!settingsWritten_ && OrvelKit::GameInstance::Setting()) {
        FlowSettings::SetString(FlowSettings::LoginServerHost, host_);
        if (auto* s = OrvelKit::GameInstance::Setting()) {
            s->SetInt(FlowSettings::LoginServerPort, port_);
            // The desktop channel tells the same game server's HTTP side of paid orders.
            s->SetString(Sdk::DesktopChannelSdk::PayNoticeSetting, fmt::format("http://{0}:{1}/pay", host_, port_));
        }
        settingsWritten_ = true;
    }
    Framework::ProcedureComponent* procedures = OrvelKit::GameInstance::Procedure();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (!formsRegistered_ && procedures && tables && resource && procedures->IsCurrent<ProcedureInitDataNode>()) {
        // The screens built from template files first; the main screen's
        // stand-in and the empty placeholders only where no file exists.
        OrvelUI::RegisterFrameComponents();
        OrvelUI::RegisterVenueComponents();
        OrvelUI::RegisterSocialComponents();
        OrvelUI::FormTemplateLoader::RegisterDirectory(*resource, std::string(ORVEL_SOURCE_DATA_DIR) + "/UI/Forms");
        // The GM and test forms and the keyboard shortcuts, for developer builds only.
        if (OrvelUI::RegisterDeveloperPanels(*resource, std::string(ORVEL_SOURCE_DATA_DIR) + "/UI/DeveloperForms"))
            resource->Owner().AddComponent<OrvelUI::Test::TestInstance>();
        OrvelFrame::RegisterLoginRoadForms(*resource);
        if (Framework::SceneComponent* scenes = OrvelKit::GameInstance::Scene()) OrvelFrame::RegisterLoginRoadScenes(*scenes);
        if (const auto* rows = tables->GetDataTable<OrvelKit::DRUIForm>())
            OrvelKit::RegisterEmptyUIFormTemplates(*resource, *rows);
        if (const auto* entities = tables->GetDataTable<OrvelKit::DREntity>())
            OrvelGame::VenueInstallation::RegisterVisitorTemplates(*resource, *entities);
        formsRegistered_ = true;
    }
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr || procedures == nullptr) return;

    // A player's hand: consent, then agreement and login once the channel
    // has logged the account in and while the login buttons are shown.
    if (playerHand_) {
        if (auto* consent = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::ProtocolForm>(*ui, OrvelKit::UIFormType::U_Protocol))
            consent->OnBtnOk();
        Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
        const bool account = nodes && nodes->GetData<Framework::VarString>(DataNodePath::AccountID::Pattern_) != nullptr;
        auto* form = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::LoginForm>(*ui, OrvelKit::UIFormType::U_Login);
        if (form && account && procedures->IsCurrent<ProcedureLogin>() && form->ButtonsShown()) {
            if (Framework::Toggle* tick = form->ToggleProtocol()) tick->SetIsOn(true);
            form->OnBtnLogin();
        }
    }
    if (!reachedMain_ && procedures->IsCurrent<ProcedureMain>()) {
        reachedMain_ = true;
        const GameController& controller = GameController::Instance();
        Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
        const auto* name = nodes ? nodes->GetData<Framework::VarString>(DataNodePath::NickName::Pattern_) : nullptr;
        const auto* account = nodes ? nodes->GetData<Framework::VarString>(DataNodePath::AccountID::Pattern_) : nullptr;
        login_ = fmt::format("Login: '{0}' (account {1}) on the game server {2}:{3}{4}", name ? name->Value() : "",
                             account ? account->Value() : "?", controller.ServerIP(), controller.ServerPort(),
                             loopback_ ? " (the loopback server)" : "");
        Engine::Log::Info("{0}", login_);
    }
}

std::string LoginRoad::Report() const {
    if (reachedMain_) return login_;
    return fmt::format("Login: the main game was not reached (login server {0}:{1})", host_, port_);
}
