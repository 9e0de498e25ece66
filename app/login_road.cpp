/*
 * Takes a run from launch to the main game: it settles which login server to use, passes its
 * address to the game's settings, registers the forms and presses the login buttons when no player
 * does. Create comes first; OnWorldBuilt then has to run for a new world before OnFrame, which
 * does its one-time steps as soon as the components they need exist. AwaitServerBeforeFrame holds
 * a frame back, by byte counts with the embedded server and by a plain pace otherwise. Report
 * tells the outcome that OnFrame noted.
 */
#include "app/login_road.h"

#include <algorithm>
#include <charconv>
#include <thread>

#include <fmt/format.h>

#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "guide/guide_driver.h"
#include "kit/developer_setting.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/real_time.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/network_channel.h"
#include "platform/framework/network_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/web_request_component.h"
#include "platform/sdk/channel_sdk.h"
#include "ui/frame/developer_panels.h"
#include "ui/frame/form_template.h"
#include "ui/frame/login_forms.h"
#include "ui/frame/login_road_forms.h"
#include "ui/equipment/equip_templates.h"
#include "ui/social/shop_form.h"
#include "ui/venue/item_position.h"
#include "venue/venue_install.h"

namespace {

// Moves the save (and its journal files) to "world-<UTC date and time>[-n].sqlite" beside it.
std::optional<std::filesystem::path> KeepAsBackup(const std::filesystem::path& save) {
    const Engine::DateTime now = Engine::WallClock::Current().UtcNow();
    const std::string stamp = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year, now.month, now.day, now.hour,
                                          now.minute, now.second);
    std::filesystem::path backup;
    std::error_code ec;
    // The stamp is only as fine as one second, so a name already taken gets a number: the first
    // backup has none, the next ones end in -2, -3 and so on.
    for (int n = 1;; ++n) {
        backup = save.parent_path() / fmt::format("world-{}{}.sqlite", stamp, n == 1 ? "" : fmt::format("-{}", n));
        if (!std::filesystem::exists(backup, ec)) break;
    }
    // SQLite finds the -wal and -shm files by the database's name, so they have to take the
    // backup's name too; changes still waiting in the -wal file would otherwise be missing from
    // the backup. The save itself moves last.
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const std::filesystem::path from = save.string() + suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, backup.string() + suffix, ec);
        if (ec) {
            Engine::Log::Error("The saved world '{0}' cannot be kept as '{1}': {2}", from.string(), backup.string(),
                               ec.message());
            return std::nullopt;
        }
    }
    return backup;
}

}  // namespace

// With a server given, only the form of its address is checked; nothing is contacted, and the
// world file and save folder are not touched. Otherwise the embedded server is built step by step,
// and any step that fails gives null.
std::unique_ptr<LoginRoad> LoginRoad::Create(const std::string& server, const std::string& worldFile, bool newGame,
                                             const std::filesystem::path& saveFolder) {
    std::unique_ptr<LoginRoad> road(new LoginRoad());
    if (!server.empty()) {
        const std::size_t colon = server.rfind(':');
        int port = 0;
        const char* end = server.data() + server.size();
        // The parse has to end at the end of the text, so "host:80x" is refused. In "host:" or
        // with a number too large for int, port stays 0 and the range test refuses it. The test
        // for a missing colon must come first, as colon + 1 is used after it.
        if (colon == std::string::npos || colon == 0 ||
            std::from_chars(server.data() + colon + 1, end, port).ptr != end || port < 1 || port > 65535) {
            Engine::Log::Error("--server '{0}' is not HOST:PORT.", server);
            return nullptr;
        }
        road->host_ = server.substr(0, colon);
        road->port_ = port;
        return road;
    }
    // The world file is read before the save is moved, so an unreadable file leaves the previous
    // save in its place.
    auto seed = Loopback::World::Load(worldFile);
    if (!seed) return nullptr;
    std::error_code ec;
    std::filesystem::create_directories(saveFolder, ec);
    const std::filesystem::path save = saveFolder / "world.sqlite";
    // The old save must be out of the way before the store is opened at the same path, or it would
    // be continued instead.
    if (newGame && std::filesystem::exists(save, ec)) {
        const std::optional<std::filesystem::path> kept = KeepAsBackup(save);
        if (!kept) return nullptr;
        Engine::Log::Info("A new game starts from '{0}'; the previous save is kept as '{1}'.", worldFile, kept->string());
    }
    std::unique_ptr<Loopback::WorldStore> store = Loopback::WorldStore::Open(save.string(), *seed);
    if (!store) {
        Engine::Log::Error("The saved world cannot be continued; --world FILE starts a new game and keeps it as a backup.");
        return nullptr;
    }
    // The server plays what the store loaded, which for a continued game is the saved state and
    // not the seed. Loaded() has to be read before KeepIn takes the store over.
    road->loopback_ = std::make_unique<Loopback::LoopbackServer>(store->Loaded());
    if (!road->loopback_->KeepIn(std::move(store))) return nullptr;
    // The embedded server runs the GM panel's commands only in developer builds.
    road->loopback_->SetDeveloperCommands(OrvelKit::DeveloperSetting::Enabled());
    if (!road->loopback_->Start()) return nullptr;
    road->host_ = "127.0.0.1";
    // The port is known only once the server has started. From here on OnFrame treats the address
    // like that of any other server.
    road->port_ = road->loopback_->HttpPort();
    return road;
}

// These flags speak of one world's components, which a restart replaces, so OnFrame must do the
// steps again. reachedMain_, login_ and the retry wait carry over: once the main game was reached,
// a later world neither reports again nor has its frames paced against another server.
void LoginRoad::OnWorldBuilt() {
    settingsWritten_ = false;
    formsRegistered_ = false;
    subscriptions_.Clear();
    subscribed_ = false;
}

void LoginRoad::OnLoginFailed(const OrvelGame::LoginFailedEventArgs& e) {
    if (loopback_ || !playerHand_) return;  // the embedded server's run stays frame-exact; a player retries at will
    constexpr double kFirstWait = 1.0, kLongestWait = 60.0;  // seconds, real time
    // The waits run 1, 2, 4, 8, 16, 32 and then 60 s, as 64 is cut to the limit. Nothing sets the
    // wait back, so a failure after a successful login goes on from the last one.
    retryWait_ = retryWait_ <= 0.0 ? kFirstWait : std::min(retryWait_ * 2.0, kLongestWait);
    nextPressAt_ = Engine::RealTime::Now() + retryWait_;
    if (!failureLogged_) {
        failureLogged_ = true;
        Engine::Log::Error("The login to the server {0}:{1} failed: {2}. It is tried again after {3:.0f} s, each wait "
                           "twice the one before, up to {4:.0f} s.",
                           host_, port_, e.Reason, kFirstWait, kLongestWait);
    } else {
        Engine::Log::Info("The login is tried again in {0:.0f} s.", retryWait_);
    }
}

// A component that does not exist yet only puts its step off to a later frame; the flags keep
// finished steps from running twice in a world.
void LoginRoad::OnFrame() {
    using namespace OrvelGame;
    // Written once for each world, so the address from Create replaces what the settings held.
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
    // This procedure has to be current at the end of some frame; if it went by unseen, no form
    // would be registered in this world.
    if (!formsRegistered_ && procedures && tables && resource && procedures->IsCurrent<ProcedureInitDataNode>()) {
        // The screens built from template files first; the main screen's
        // stand-in and the empty placeholders only where no file exists.
        OrvelUI::RegisterFrameComponents();
        OrvelUI::RegisterVenueComponents();
        OrvelUI::RegisterEquipmentComponents();
        OrvelUI::RegisterSocialComponents();
        OrvelGuide::GuideInstallation::RegisterComponents();
        OrvelUI::FormTemplateLoader::RegisterDirectory(*resource, std::string(ORVEL_SOURCE_DATA_DIR) + "/UI/Forms");
        OrvelUI::FormTemplateLoader::RegisterItemDirectory(*resource, std::string(ORVEL_SOURCE_DATA_DIR) + "/UI/Items");
        // The GM and test forms and the keyboard shortcuts, for developer builds only.
        if (OrvelUI::RegisterDeveloperPanels(*resource, std::string(ORVEL_SOURCE_DATA_DIR) + "/UI/DeveloperForms"))
            resource->Owner().AddComponent<OrvelUI::Test::TestInstance>();
        OrvelFrame::RegisterLoginRoadForms(*resource);
        if (Framework::SceneComponent* scenes = OrvelKit::GameInstance::Scene()) OrvelFrame::RegisterLoginRoadScenes(*scenes);
        if (const auto* rows = tables->GetDataTable<OrvelKit::DRUIForm>())
            OrvelKit::RegisterEmptyUIFormTemplates(*resource, *rows);
        if (const auto* entities = tables->GetDataTable<OrvelKit::DREntity>())
            OrvelGame::VenueInstallation::RegisterVisitorTemplates(*resource, *entities);
        // Set even when one of the two tables was not found, so its templates are not tried again
        // in this world.
        formsRegistered_ = true;
    }
    // One subscription for each world: with two, a single failure would double the wait twice.
    if (!subscribed_) {
        if (Framework::EventComponent* events = OrvelKit::GameInstance::Event()) {
            subscriptions_.Add<LoginFailedEventArgs>(
                *events, Framework::EventHandler::WithToken<LoginFailedEventArgs>(
                             this, [this](const Framework::AnyRef&, const LoginFailedEventArgs& e) { OnLoginFailed(e); }));
            subscribed_ = true;
        }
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
        // nextPressAt_ starts at 0, so only a failed login holds the hand back. While a login is
        // under way the buttons are hidden, which keeps the hand from pressing in every frame.
        if (form && account && procedures->IsCurrent<ProcedureLogin>() && form->ButtonsShown() &&
            Engine::RealTime::Now() >= nextPressAt_) {
            if (Framework::Toggle* tick = form->ToggleProtocol()) tick->SetIsOn(true);
            form->OnBtnLogin();
        }
    }
    if (!reachedMain_ && procedures->IsCurrent<ProcedureMain>()) {
        reachedMain_ = true;
        // host_ and port_ name the login server; the game server's address comes from the
        // controller. The line is put together now and kept for Report at the end of the run.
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

namespace {

// A missing component counts as nothing to wait for, so frames before the scene is up do not use
// up the whole bound.
bool WebRequestsUnanswered() {
    Framework::WebRequestComponent* web = OrvelKit::GameInstance::WebRequest();
    return web != nullptr && web->UnansweredCount() > 0;
}

const Framework::NetworkChannel* GameServerChannel() {
    const Framework::NetworkComponent* network = OrvelKit::GameInstance::Network();
    return network ? network->GetNetworkChannel(OrvelGame::GameController::GameServerChannelName) : nullptr;
}

}  // namespace

void LoginRoad::AwaitServerBeforeFrame(std::chrono::milliseconds bound, std::chrono::milliseconds outsideFrame) {
    if (!loopback_) {
        // Another server tells nothing of what it has handled: until the main game the frames
        // keep the game's pace, so the login's answers, which come in real time, fit in them.
        if (reachedMain_) return;
        const auto now = std::chrono::steady_clock::now();
        if (paced_ > now && paced_ - now <= outsideFrame) std::this_thread::sleep_until(paced_);
        // Slots follow on from the last one, so small delays do not add up: with 33 ms, a call at
        // 10 for the slot at 33 sleeps until 33 and sets the next to 66. A call at 100 runs at
        // once and sets 133; missed slots are not made up.
        paced_ = std::max(paced_, now) + outsideFrame;
        return;
    }
    auto answered = [this] {
        if (WebRequestsUnanswered()) return false;
        const Framework::NetworkChannel* channel = GameServerChannel();
        // Without a channel, or with one that is not connected, only the web requests count.
        if (channel == nullptr) return true;
        const Framework::NetworkChannel::Traffic client = channel->CurrentTraffic();
        if (client.settling) return false;
        if (!client.connected) return true;
        const std::optional<Loopback::LoopbackServer::Traffic> server = loopback_->TrafficOf(client.localPort);
        if (!server) return false;  // not accepted yet
        // Both directions have to be even: with 120 bytes sent and 300 queued in answer, the
        // server must have handled 120 and the client received 300. The first test alone would let
        // the frame start with the answer still on its way. The client's counts are read first, so
        // bytes queued in between make the test fail and not pass too early.
        return server->handledBytes == client.sentBytes && client.receivedBytes == server->queuedBytes;
    };
    if (Loopback::LoopbackServer::WaitUntil(answered, bound)) return;
    Engine::Log::Warning("The embedded server has not answered within {0} ms of real time; the frame runs on "
                         "(this run may differ from another with the same seed).",
                         bound.count());
}

std::string LoginRoad::Report() const {
    // OnFrame sets reachedMain_ and login_ in the same step, so the line is filled here.
    if (reachedMain_) return login_;
    return fmt::format("Login: the main game was not reached (login server {0}:{1})", host_, port_);
}
