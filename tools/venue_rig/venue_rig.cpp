/*
 * Runs the game in process against a loopback server and steps it frame by frame until a wanted
 * state is reached. The constructor installs the account layer and venue, starts the server,
 * builds the startup scene, points the login settings at that server and registers templates once
 * the flow reaches ProcedureInitDataNode. The walk methods then poll the live UI and procedures
 * through RunUntil, and refuse to run unless the constructor got to its end. Map, Visitors and
 * ShowVisitors work on the running game through its singletons. DevelopedWorld prepares a richer
 * saved state that can be given to the server.
 */
#include "tools/venue_rig/venue_rig.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "battle/battle_install.h"
#include "guide/guide_driver.h"
#include "cloud/channel_sdk_driver.h"
#include "cloud/cloud_funcs_adapter.h"
#include "cloud/cloud_component.h"
#include "cloud/mobile_sdk_driver.h"
#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/data_rows.h"
#include "config/state/state_sources.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/startup_scene.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "platform/sdk/channel_sdk.h"
#include "platform/sdk/native_host.h"
#include "tools/loopback_server/loopback_rules.h"
#include "ui/frame/form_template.h"
#include "ui/frame/login_forms.h"
#include "ui/frame/login_road_forms.h"
#include "ui/equipment/equip_templates.h"
#include "ui/social/shop_form.h"
#include "ui/venue/item_position.h"
#include "venue/building_map.h"
#include "venue/monster.h"
#include "venue/monster_assets.h"
#include "venue/venue_install.h"

namespace VenueRig {

using OrvelKit::GameInstance;

// Starts from the world file and replaces the player's buildings and items, so entries the file
// had in those two lists are dropped. The result is empty when either the world or the sample
// tables fail to load. Rows without an Id are skipped.
std::optional<Loopback::World> DevelopedWorld() {
    std::optional<Loopback::World> world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    const std::optional<Loopback::SampleTables> tables = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
    if (!world || !tables) return std::nullopt;
    Loopback::PlayerState& p = world->player;
    p.buildings.clear();
    for (const auto& row : tables->build.rows) {
        const auto id = row.find("Id");
        if (id == row.end()) continue;
        // Ids up to 3 get ones and higher ids get the raised values: Id 2 becomes {2, 1, 1, 1, 0},
        // while Id 7 becomes {7, 3, 2, 2, 0}. The id is narrowed to 8 bits signed, so table ids
        // must stay within 127.
        const bool fixed = id->second <= 3;  // reception, fitting room and recruit place keep level 1
        p.buildings.push_back({static_cast<std::int8_t>(id->second), static_cast<std::int16_t>(fixed ? 1 : 3),
                               static_cast<std::int8_t>(fixed ? 1 : 2), static_cast<std::int8_t>(fixed ? 1 : 2), 0});
    }
    p.items.clear();
    // Two types by three lines give six records, from {1, 1, 3} to {2, 3, 3}.
    for (std::int8_t type : {1, 2})
        for (std::int8_t line = 1; line <= 3; ++line) p.items.push_back({type, line, 3});
    // Changes only resources the world file already lists; an id absent from the list is not
    // added.
    for (Loopback::Resource& r : p.resources)
        if (r.id == 1 || r.id == 2 || r.id == 4) r.balance = 1'000'000;
    return world;
}

// The account layer and the venue, as the app installs them.
struct Installed {
    // The services go in before the venue is built, and the guide comes last because it is
    // constructed from *venue.
    Installed() {
        OrvelGame::AccountServices::Install(&OrvelGame::UserManager::Instance(), &OrvelGame::PlayerInfo::Instance(),
                                            &OrvelGame::CloudFuncsAdapter::Instance(), &sdk);
        OrvelGame::StateSources::Install(OrvelGame::StateSources::Game(), &OrvelGame::PlayerInfo::Instance());
        venue = OrvelGame::InstallVenue();
        guide = std::make_unique<OrvelGuide::GuideInstallation>(*venue);
    }
    // Undoes the constructor with the guide first, since it was built on the venue. The services
    // are uninstalled in the body, before the sdk member they were given a pointer to is
    // destroyed.
    ~Installed() {
        guide.reset();
        venue.reset();
        OrvelGame::AccountServices::Uninstall();
        OrvelGame::StateSources::Uninstall();
    }
    OrvelGame::ChannelSDKLookup sdk;
    std::unique_ptr<OrvelGame::VenueInstallation> venue;
    std::unique_ptr<OrvelGuide::GuideInstallation> guide;
};

namespace {

// The path is relative to the source root. A file that cannot be opened gives an empty string, not
// an error, so the caller's parser has to report it.
std::string ReadFile(const std::string& relative) {
    std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

// An early return at any failed step leaves ok_ unset, which the walk methods test before they run
// a frame. The services are installed in the initializer list, ahead of the server and the scene.
GameRig::GameRig(Loopback::World loopbackWorld, double frameSeconds) : installed_(std::make_unique<Installed>()) {
    server_ = std::make_unique<Loopback::LoopbackServer>(std::move(loopbackWorld));
    if (!server_->Start()) return;
    world.UseManualClock(frameSeconds);
    OrvelKit::StartupSceneOptions options;
    options.packageFolders = {std::filesystem::path(ORVEL_SOURCE_DIR) / "data", std::filesystem::path(ORVEL_BINARY_DIR) / "data"};
    OrvelGame::SetGameStartup(options);
    // The desktop's stand-ins for the Android layer and the channel SDK, as in the app.
    options.addMobileSDK = [](Engine::SceneObject& shell) {
        OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::DesktopNativeHost>());
    };
    options.addChannelSDK = [](Engine::SceneObject& shell) {
        OrvelGame::AddChannelSDKDriver(shell, std::make_unique<Sdk::DesktopChannelSdk>());
    };
    OrvelKit::BuildStartupScene(world, std::move(options));
    // Looked up only after the scene is built, because the component is found through the
    // registry; without one the attachment is skipped.
    if (auto* cloud = Framework::ComponentRegistry::Get<OrvelKit::CloudComponent>()) OrvelGame::CloudService::AttachTo(*cloud);
    if (!OrvelGame::VenueInstallation::RegisterTemplates(*GameInstance::Resource())) return;
    if (!OrvelGame::Battle::BattleInstallation::RegisterTemplates(*GameInstance::Resource())) return;
    OrvelGuide::GuideInstallation::RegisterTemplates(*GameInstance::Resource());
    world.RunFrame();
    OrvelGame::FlowSettings::SetString(OrvelGame::FlowSettings::LoginServerHost, "127.0.0.1");
    // The port is read from the running server, so this has to follow a successful Start().
    GameInstance::Setting()->SetInt(OrvelGame::FlowSettings::LoginServerPort, server_->HttpPort());
    // Real time follows the frames here, and frames outrun a loaded server: the fetch gets an hour.
    GameInstance::Setting()->SetFloat(OrvelGame::FlowSettings::InitialFetchTimeout, 3600.0f);
    GameInstance::Setting()->SetString(Sdk::DesktopChannelSdk::PayNoticeSetting, server_->HttpBase() + "/pay");
    // Steps the startup flow as far as this procedure; the registrations below need what those
    // frames set up. If the deadline passes first, the rig stays not ok.
    if (!RunUntil([] { return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureInitDataNode>(); })) return;
    Framework::ResourceComponent& resource = *GameInstance::Resource();
    OrvelUI::RegisterFrameComponents();
    OrvelUI::RegisterVenueComponents();
    OrvelUI::RegisterEquipmentComponents();
    OrvelUI::RegisterSocialComponents();
    OrvelGuide::GuideInstallation::RegisterComponents();
    OrvelUI::FormTemplateLoader::RegisterDirectory(resource, std::string(ORVEL_SOURCE_DIR) + "/data/UI/Forms");
    OrvelUI::FormTemplateLoader::RegisterItemDirectory(resource, std::string(ORVEL_SOURCE_DIR) + "/data/UI/Items");
    OrvelFrame::RegisterLoginRoadForms(resource);
    OrvelFrame::RegisterLoginRoadScenes(*GameInstance::Scene());
    // The form table is dereferenced directly, so it must exist by now; this cannot move above the
    // frames run earlier.
    OrvelKit::RegisterEmptyUIFormTemplates(resource, *GameInstance::DataTable()->GetDataTable<OrvelKit::DRUIForm>());
    InstallVisitors();
    // Reached even when InstallVisitors() logs a skeleton error and returns, so ok_ does not
    // promise that visitor templates were registered.
    ok_ = true;
}

// kinds_ belongs to this object, so the global services must not keep pointing at it. The venue's
// own kinds are put back only if kinds_ is still the installed set; a set installed later by other
// code is left alone.
GameRig::~GameRig() {
    if (ownKinds_ && OrvelGame::SceneServices::Kinds() == &kinds_)
        OrvelGame::SceneServices::Install(&installed_->venue->Kinds(), OrvelGame::SceneServices::Player(),
                                          OrvelGame::SceneServices::Battle());
    if (server_) server_->Stop();
}

// Makes monsters showable in two parts: an entity kind that can create them, then a template for
// each student figure. It reads the entity table, so it needs the tables loaded.
void GameRig::InstallVisitors() {
    Framework::ResourceComponent& resource = *GameInstance::Resource();
    const OrvelGame::SceneEntityKinds& venueKinds = installed_->venue->Kinds();
    // The venue's kinds are const here, so a copy takes the Monster logic and is installed in
    // their place, with the player and battle services passed through unchanged. ownKinds_ tells
    // the destructor to reverse this. A venue that already supplies Monster.Add is kept as it is.
    if (!venueKinds.Monster.Add) {
        kinds_ = venueKinds;
        kinds_.Monster = OrvelGame::Monster::LogicType();
        OrvelGame::SceneServices::Install(&kinds_, OrvelGame::SceneServices::Player(), OrvelGame::SceneServices::Battle());
        ownKinds_ = true;
    }
    std::string error;
    auto skeleton = OrvelGame::ParseMonsterSkeleton(ReadFile("data/Skeletons/Monster.json"), error);
    if (!skeleton) {
        Engine::Log::Error("Visitor skeleton: {0}", error);
        return;
    }
    std::vector<std::string> figures;
    // Only rows whose path is exactly Role/Student count. Assets that already have a template are
    // left out, so existing registrations are kept.
    for (const auto& row : GameInstance::DataTable()->GetDataTable<OrvelKit::DREntity>()->Rows())
        if (row->Path() == "Role/Student") {
            std::string asset = OrvelKit::AssetUtility::GetEntityAsset(row->Path() + "/" + row->AssetName());
            if (!resource.HasRegisteredTemplate(asset)) figures.push_back(std::move(asset));
        }
    if (!figures.empty()) OrvelGame::RegisterMonsterTemplates(resource, figures, skeleton);
}

// The deadline is wall time from steady_clock, not the game's manual clock. The condition is
// tested after each frame, so a zero deadline runs no frame and returns false even if the
// condition already held. A frame that starts in time may finish late and still succeed.
bool GameRig::RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        world.RunFrame();
        if (holds()) return true;
    }
    return false;
}

// Polled from early frames, when the UI, the data nodes or the form may not exist yet; each of
// those cases simply reads as not pressable.
bool GameRig::LoginPressable() {
    Framework::UIComponent* ui = GameInstance::UI();
    if (ui == nullptr || !GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>()) return false;
    // The channel has logged the account in.
    Framework::DataNodeComponent* nodes = GameInstance::DataNode();
    if (nodes == nullptr || nodes->GetData<Framework::VarString>(OrvelGame::DataNodePath::AccountID::Pattern_) == nullptr) return false;
    auto* form = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::LoginForm>(*ui, OrvelKit::UIFormType::U_Login);
    return form != nullptr && form->ButtonsShown();
}

namespace {

// Does nothing while the consent form is not found, so it can be called on every frame.
void AcceptConsent() {
    Framework::UIComponent* ui = GameInstance::UI();
    if (ui == nullptr) return;
    if (auto* consent = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::ProtocolForm>(*ui, OrvelKit::UIFormType::U_Protocol))
        consent->OnBtnOk();
}

}  // namespace

// Stops with the login form ready and does not press it, leaving the login to the caller.
bool GameRig::WalkToLoginForm(std::chrono::milliseconds deadline) {
    if (!ok_) return false;
    return RunUntil(
        [] {
            AcceptConsent();
            return LoginPressable();
        },
        deadline);
}

// The condition also acts: each frame it accepts consent and, while the login form is pressable,
// presses login again. Success needs the main procedure, a building map and a ready controller
// together.
bool GameRig::WalkToMain(std::chrono::milliseconds deadline) {
    if (!ok_) return false;
    return RunUntil(
        [] {
            Framework::UIComponent* ui = GameInstance::UI();
            if (ui == nullptr) return false;
            AcceptConsent();
            if (LoginPressable()) {
                // The form needs no null test, because LoginPressable() has just found it in the
                // same frame. The protocol toggle may be missing and is ticked before login is
                // pressed.
                auto* form = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::LoginForm>(*ui, OrvelKit::UIFormType::U_Login);
                if (Framework::Toggle* tick = form->ToggleProtocol()) tick->SetIsOn(true);
                form->OnBtnLogin();
            }
            return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureMain>() && Map() != nullptr &&
                   OrvelGame::GameController::Instance().Ready();
        },
        deadline);
}

// Null when the controller has no map or holds one of another type, so callers must check it.
OrvelGame::BuildingMap* GameRig::Map() {
    return dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap());
}

// Keeps only Monster entities of the Role group that have a record; without the component or the
// group the list is empty. The pointers are not owned and last no longer than the entities.
std::vector<OrvelGame::Monster*> GameRig::Visitors() {
    std::vector<OrvelGame::Monster*> out;
    Framework::EntityComponent* entities = GameInstance::Entity();
    Framework::EntityGroup* group = entities ? entities->GetEntityGroup("Role") : nullptr;
    if (group == nullptr) return out;
    for (Framework::EntityLogic* e : group->GetAllEntities())
        if (auto* m = dynamic_cast<OrvelGame::Monster*>(e); m && m->MonsterRecord()) out.push_back(m);
    return out;
}

// Makes the same request n times, all at the origin; zero or a negative n shows none.
void GameRig::ShowVisitors(int n) {
    for (int i = 0; i < n; ++i) OrvelGame::GameController::Instance().ShowMonster(1, false, Engine::Vector3(0.0f), 0);
}

}  // namespace VenueRig
