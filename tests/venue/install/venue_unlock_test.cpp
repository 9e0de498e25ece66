// The venue installed in the real game: the login road on the start-up
// scene, a manual clock of 1/30 s per frame, and the loopback game server
// in-process on real loopback sockets. The main game shows the venue map with
// the world's rooms; a lock panel's unlock runs from the click through the
// server's reply to a real exercise room built and placed, and a pending
// unlock runs through the map's tour.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>

#include "cloud/channel_sdk_driver.h"
#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/constant.h"
#include "config/data_rows.h"
#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/game_procedures.h"
#include "game/guide.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/startup_scene.h"
#include "kit/subscriptions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/channel_sdk.h"
#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"
#include "tools/loopback_server/loopback_server.h"
#include "ui/frame/form_template.h"
#include "ui/frame/login_forms.h"
#include "ui/frame/login_road_forms.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"
#include "venue/lock_panel.h"
#include "venue/room_registry.h"
#include "venue/test_room.h"
#include "venue/venue_install.h"

namespace {

namespace M = Network::Messages;
using OrvelGame::Building;
using OrvelGame::BuildingMap;
using OrvelGame::GameController;
using OrvelKit::GameInstance;
using FormType = OrvelKit::UIFormType;

constexpr double kStep = 1.0 / 30.0;  // seconds per frame

// Records when the unlock's events are raised (game time, s).
class UnlockProbe final : public OrvelKit::SubscriberBehaviour {
public:
    std::vector<int> tries, unlocks;
    double tryTime = 0.0, unlockTime = 0.0;
    void OnEnable() override {
        Subscribe<&UnlockProbe::OnTry>(this);
        Subscribe<&UnlockProbe::OnUnlock>(this);
    }
    void OnTry(const Framework::AnyRef&, const OrvelGame::TryUnlockBuildingArgs& e) {
        tries.push_back(e.Data->Id());
        tryTime = Engine::Time::Now();
    }
    void OnUnlock(const Framework::AnyRef&, const OrvelGame::BuildingUnlockArgs& e) {
        unlocks.push_back(e.Data->Id());
        unlockTime = Engine::Time::Now();
    }
};

class VenueUnlock : public ::testing::Test {
protected:
    // Starts the loopback server on the sample world (buildings 1 to 4, 1000
    // coins, fame 5, chapter 1 part 1), changed by edit, and the start-up scene.
    void Start(const std::function<void(Loopback::World&)>& edit = {}) {
        auto loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        ASSERT_TRUE(loaded);
        if (edit) edit(*loaded);
        server = std::make_unique<Loopback::LoopbackServer>(std::move(*loaded));
        ASSERT_TRUE(server->Start());
        world.UseManualClock(kStep);
        OrvelKit::StartupSceneOptions options;
        options.packageFolders = {std::filesystem::path(ORVEL_SOURCE_DIR) / "data",
                                  std::filesystem::path(ORVEL_BINARY_DIR) / "data"};
        OrvelGame::SetGameStartup(options);
        options.addChannelSDK = [](Engine::SceneObject& shell) {
            OrvelGame::AddChannelSDKDriver(shell, std::make_unique<Sdk::DesktopChannelSdk>());
        };
        OrvelKit::BuildStartupScene(world, std::move(options));
        EXPECT_TRUE(OrvelGame::VenueInstallation::RegisterTemplates(*GameInstance::Resource()));
        world.RunFrame();
        GameInstance::Setting()->SetInt(OrvelGame::FlowSettings::LoginServerPort, server->HttpPort());
        ASSERT_TRUE(RunUntil([] { return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureInitDataNode>(); }));
        OrvelUI::RegisterFrameComponents();
        OrvelUI::FormTemplateLoader::RegisterDirectory(*GameInstance::Resource(), std::string(ORVEL_SOURCE_DIR) + "/data/UI/Forms");
        OrvelFrame::RegisterLoginRoadForms(*GameInstance::Resource());
        OrvelKit::RegisterEmptyUIFormTemplates(*GameInstance::Resource(),
                                               *GameInstance::DataTable()->GetDataTable<OrvelKit::DRUIForm>());
        OrvelFrame::RegisterLoginRoadScenes(*GameInstance::Scene());
    }
    ~VenueUnlock() override {
        OrvelKit::Utilities::SetBuildingConstructing(false);
        if (server) server->Stop();
    }

    // Frames until holds(), within a real-time deadline (answers come on other threads).
    bool RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            world.RunFrame();
            if (holds()) return true;
        }
        return false;
    }
    // A player's hand on the login road, until the main game runs.
    bool WalkToMain() {
        if (!server) Start();
        if (!server) return false;
        bool pressed = false;
        return RunUntil([&] {
            auto* ui = GameInstance::UI();
            if (auto* consent = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::ProtocolForm>(*ui, FormType::U_Protocol))
                consent->OnBtnOk();
            // Login once the channel has logged the account in and the buttons are shown.
            const bool account = GameInstance::DataNode()->GetData<Framework::VarString>("player.accountID") != nullptr;
            auto* login = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::LoginForm>(*ui, FormType::U_Login);
            if (login && !pressed && account && login->ButtonsShown() &&
                GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>()) {
                if (Framework::Toggle* tick = login->ToggleProtocol()) tick->SetIsOn(true);
                login->OnBtnLogin();
                pressed = true;
            }
            return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureMain>();
        });
    }
    static BuildingMap* Map() { return dynamic_cast<BuildingMap*>(GameController::Instance().BuildingMap()); }
    static bool Blocked() { return OrvelKit::UIExtension::HasUIForm(*GameInstance::UI(), FormType::U_Block); }
    static std::int64_t Balance(int id) { return OrvelGame::ReadResourceBalance(id); }
    // The unlock requests the server received, as building ids.
    std::vector<int> UnlockRequests() const {
        std::vector<int> ids;
        for (const auto& f : server->ReceivedFrames()) {
            if (f.id != M::MSG_U2GS_UpBuilding) continue;
            Common::FastBinaryReader reader(f.Body());
            auto request = M::Peer::DecodeRequest(f.id, reader);
            const auto* up = static_cast<const M::U2GS_UpBuilding*>(request.get());
            if (up && up->m_type == 0) ids.push_back(up->m_id);
        }
        return ids;
    }

    Engine::ScopedLogCapture log;
    std::unique_ptr<Loopback::LoopbackServer> server;
    // The account layer and the venue as the app installs them.
    struct Installed {
        Installed() {
            OrvelGame::AccountServices::Install(&OrvelGame::UserManager::Instance(), &OrvelGame::PlayerInfo::Instance(),
                                                nullptr, &sdk);
            OrvelGame::StateSources::Install(OrvelGame::StateSources::Game(), &OrvelGame::PlayerInfo::Instance());
            venue = OrvelGame::InstallVenue();
        }
        ~Installed() {
            venue.reset();
            OrvelGame::AccountServices::Uninstall();
            OrvelGame::StateSources::Uninstall();
        }
        OrvelGame::ChannelSDKLookup sdk;  // the shell's channel driver, as in the app
        std::unique_ptr<OrvelGame::VenueInstallation> venue;
    } installed;
    Engine::World world;
};

TEST_F(VenueUnlock, ThePanelsUnlockBuildsARealExerciseRoomFromTheServersReply) {
    ASSERT_TRUE(WalkToMain());
    // The world's rooms placed; building 5's panel signed (fame 5 of 5, 600 of 1000 coins, no level condition).
    ASSERT_TRUE(RunUntil([] { return Map() && Map()->FindLockPanel(5) && Map()->ExerciseRoomSlots[0]; }));
    BuildingMap& map = *Map();
    auto& probe = world.CreateObject("Probe").AddComponent<UnlockProbe>();
    OrvelGame::LockPanel* panel = map.FindLockPanel(5);
    EXPECT_TRUE(panel->SignUnlockShown());
    EXPECT_EQ(panel->CostText.value, "600");
    EXPECT_TRUE(panel->CostText.enough);
    EXPECT_FALSE(panel->UnlockLevel.shown);  // chapter 1 part 1 is past the row's level condition
    // What the panel's world texts draw: the price in the enough colour, the room's name, no level.
    ASSERT_TRUE(panel->CostLabel && panel->NameLabel && panel->UnlockLevelLabel);
    EXPECT_EQ(panel->CostLabel->Text(), "600");
    const OrvelKit::Color enough = OrvelGame::Constant::Color::Enough;
    EXPECT_EQ(panel->CostLabel->GetColor(), (Engine::Color{enough.r, enough.g, enough.b, enough.a}));
    EXPECT_EQ(panel->NameLabel->Text(), "Weight room");
    EXPECT_FALSE(panel->UnlockLevelLabel->Owner().ActiveSelf());
    EXPECT_TRUE(panel->CostLabel->IsActiveAndEnabled());
    auto* first = dynamic_cast<OrvelGame::ExerciseRoom*>(map.ExerciseRoomSlots[0].Get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->BuildId(), 4);
    EXPECT_TRUE(first->IsUnlocked());
    EXPECT_EQ(map.GetUnlockedExerciseRoomCount(), 1);
    EXPECT_TRUE(RunUntil([] { return GameController::Instance().Ready(); }));  // the map is there

    OrvelGame::Guide::Instance().OnLeave();  // no tutorial script asked for yet
    Framework::PointerEventData click;
    click.position = click.pressPosition = {3.0f, 3.0f};
    panel->OnPointerClick(click);
    // U2GS_UpBuilding(5, 0); the server pays 600 coins, adds 10 fame and answers the one building.
    ASSERT_TRUE(RunUntil([&] { return panel->UnlockStarted(); }));
    const double confirmed = Engine::Time::Now();
    EXPECT_EQ(UnlockRequests(), (std::vector<int>{5}));
    EXPECT_TRUE(OrvelKit::Utilities::BuildingConstructing());
    EXPECT_FALSE(panel->SignUnlockShown());
    ASSERT_TRUE(RunUntil(Blocked));
    EXPECT_EQ(Balance(1), 400);
    EXPECT_EQ(Balance(4), 15);

    // Lightning 0.55 s, the locked plot's panel fading out in 0.5 s, then the
    // room is built; its construction animation takes 2 s and 0.3 s before it
    // reports the unlock, and 0.5 s more before the blocking form closes.
    ASSERT_TRUE(RunUntil([&] { return !probe.unlocks.empty(); }));
    EXPECT_EQ(probe.tries, (std::vector<int>{5}));
    EXPECT_EQ(probe.unlocks, (std::vector<int>{5}));
    EXPECT_NEAR(probe.tryTime - confirmed, 0.55 + 0.5, 3 * kStep);
    EXPECT_NEAR(probe.unlockTime - probe.tryTime, 2.0 + 0.3, 3 * kStep);
    EXPECT_FALSE(OrvelKit::Utilities::BuildingConstructing());
    auto* room = dynamic_cast<OrvelGame::ExerciseRoom*>(map.ExerciseRoomSlots[1].Get());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->BuildId(), 5);
    EXPECT_TRUE(room->IsUnlocked());
    EXPECT_TRUE(room->Owner().ActiveInHierarchy());
    EXPECT_EQ(room->Owner().Parent(), &map.Config().BuildingPositions[1]->Owner());
    ASSERT_EQ(room->QueuePositions.size(), 1u);
    EXPECT_EQ(room->QueuePositions[0].Get(), map.Config().ExerciseQueuePoints[1].Get());
    // Building 5 sits at Position 1: the recruit tutorial starts (the recruit place is at level 1).
    EXPECT_EQ(OrvelGame::Guide::Instance().StartedScript(), OrvelGame::Guide::Script::Recruit);

    ASSERT_TRUE(RunUntil([] { return !Blocked(); }));
    EXPECT_NEAR(Engine::Time::Now() - probe.unlockTime, 0.5, 3 * kStep);
    EXPECT_EQ(map.FindLockPanel(5), nullptr);
    ASSERT_TRUE(RunUntil([&] { return map.FindLockPanel(6) != nullptr; }));
    EXPECT_TRUE(map.FindLockPanel(6)->SignUnlockShown());
    EXPECT_EQ(map.GetUnlockedExerciseRoomCount(), 2);
    EXPECT_EQ(UnlockRequests(), (std::vector<int>{5}));
    // Building 5 opens the way to the leisure room 12 as well.
    ASSERT_TRUE(RunUntil([&] { return map.FindLockPanel(12) != nullptr; }));
    EXPECT_EQ(OrvelGame::DescribeShownVenue().rfind("Venue: map shown; rooms [4, 5]; lock panels [6*, 7, 12", 0), 0u)
        << OrvelGame::DescribeShownVenue();
}

TEST_F(VenueUnlock, APendingUnlockRunsThroughTheToursTimingsAndLeavesThePendingList) {
    ASSERT_TRUE(WalkToMain());
    Framework::SettingComponent& settings = *GameInstance::Setting();
    OrvelGame::SettingExtension::SetPendingUnlockedBuildIdArray(settings, std::vector<int>{5});
    ASSERT_TRUE(RunUntil([] { return Map() != nullptr; }));
    const double shown = Engine::Time::Now();
    // The n-th packet the channel sends is the n-th frame the server receives
    // on this connection: the game time of the frame each packet left in.
    Framework::NetworkChannel* channel = GameInstance::Network()->NetChannel();
    ASSERT_NE(channel, nullptr);
    std::map<std::uint64_t, double> sentAt;
    std::uint64_t sent = channel->SentPacketCount();
    ASSERT_TRUE(RunUntil([&] {
        while (sent < channel->SentPacketCount()) sentAt[++sent] = Engine::Time::Now();
        return !UnlockRequests().empty();
    }));
    const auto frames = server->ReceivedFrames();
    ASSERT_FALSE(frames.empty());
    const std::uint64_t session = frames.back().session;
    std::uint64_t number = 0;  // the unlock's place among this connection's frames
    for (const auto& f : frames) {
        if (f.session != session) continue;
        ++number;
        if (f.id == M::MSG_U2GS_UpBuilding) break;
    }
    ASSERT_TRUE(sentAt.contains(number)) << "the unlock left before the map was shown";
    const double asked = sentAt[number] - shown;
    // 5 s, the zoom out to the largest zoom and its 0.3 s, the 1.2 s move: each wait ends on a frame.
    // The clock's sums of 1/30 s differ in their last bits from one run to the next.
    constexpr double kRounding = 1e-9;
    EXPECT_GE(asked, 5.0 + 0.3 + 1.2 - 3 * kStep - kRounding);
    EXPECT_LE(asked, 5.0 + 0.3 + 1.2 + 3 * kStep + kRounding);
    EXPECT_EQ(UnlockRequests(), (std::vector<int>{5}));

    // The server's reply runs the unlock as a click's would.
    ASSERT_TRUE(RunUntil([] { return Map()->ExerciseRoomSlots[1] && !Blocked() && Map()->FindLockPanel(5) == nullptr; }));
    EXPECT_EQ(Map()->ExerciseRoomSlots[1]->BuildId(), 5);
    EXPECT_EQ(Balance(1), 400);
    ASSERT_TRUE(RunUntil([] { return !Map()->PendingTourRunning(); }));
    const auto pending = OrvelGame::SettingExtension::GetPendingUnlockedBuildIdArray(settings);
    EXPECT_TRUE(!pending || pending->empty());
}

TEST_F(VenueUnlock, ATourStartedSoonAfterTheShowIsNotRestartedByTheDelayedCheck) {
    ASSERT_TRUE(WalkToMain());
    ASSERT_TRUE(RunUntil([] { return Map() != nullptr && Map()->FindLockPanel(5) != nullptr; }));
    const double shown = Engine::Time::Now();
    // The building list's purchase 2 s after the show: its tour sends the
    // unlock 1.2 s later and runs 3.5 s more, past the delayed check at 5 s.
    RunUntil([&] { return Engine::Time::Now() - shown >= 2.0; });
    OrvelGame::SettingExtension::SetPendingUnlockedBuildIdArray(*GameInstance::Setting(), std::vector<int>{5});
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::CheckPendingUnlockBuildArgs::Acquire());
    ASSERT_TRUE(RunUntil([] { return Map()->PendingTourRunning(); }));
    ASSERT_TRUE(RunUntil([] { return !Map()->PendingTourRunning(); }));
    EXPECT_GT(Engine::Time::Now() - shown, 5.0 + kStep);
    EXPECT_EQ(UnlockRequests(), (std::vector<int>{5}));
    EXPECT_EQ(Map()->ExerciseRoomSlots[1]->BuildId(), 5);
}

}  // namespace

namespace {

TEST_F(VenueUnlock, TheWorldsExamRoomIsPlacedAndARoomsOutputIsCollectedThroughTheServer) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    Start([now](Loopback::World& w) {
        w.player.buildings[3].lastOutputTime = now - 3 * 3600;  // building 4, collected three hours ago
        w.player.buildings.push_back({20, 1, 1, 1, now});         // the first exam room
    });
    ASSERT_TRUE(WalkToMain());
    ASSERT_TRUE(RunUntil([] { return Map() && Map()->ExerciseRoomSlots[0] && Map()->TestRoomSlots[0]; }));
    BuildingMap& map = *Map();
    auto* exam = dynamic_cast<OrvelGame::TestRoom*>(map.TestRoomSlots[0].Get());
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(exam->BuildId(), 20);
    ASSERT_TRUE(exam->Host);
    EXPECT_FALSE(exam->Host->ActiveSelf());  // placed unlocked, outside the tutorial: no host figure
    EXPECT_EQ(exam->QueuePositions, map.Config().Test1QueuePoints);

    // The bubble shows once more than 120 s of output wait; a click collects.
    Building& room = *map.ExerciseRoomSlots[0];
    ASSERT_TRUE(RunUntil([&] { return room.Owner().Find("Bubble")->ActiveSelf(); }));
    Framework::PointerEventData click;
    click.position = click.pressPosition = {1.0f, 1.0f};
    room.OnPointerClick(click);
    EXPECT_TRUE(GameController::Instance().LockSendMSG());
    // 42 coins a minute (7 per 10 s visit), capped at Build_LimitTime 120 minutes.
    ASSERT_TRUE(RunUntil([] { return !GameController::Instance().LockSendMSG(); }));
    EXPECT_EQ(Balance(1), 1000 + 42 * 120);
    EXPECT_GE(GameController::Instance().GetBuildingLastOutputTime(4), now);
    EXPECT_FALSE(room.Owner().Find("Bubble")->ActiveSelf());
}

TEST_F(VenueUnlock, EffectsComeFromTheSharedPoolAndGoBackToIt) {
    ASSERT_TRUE(WalkToMain());
    constexpr const char* kEffect = "Assets/GameMain/Entities/Effect/P_Probe.prefab";
    int built = 0;
    GameInstance::Resource()->RegisterTemplate(kEffect, [&built](Engine::SceneObject&) { ++built; });
    Engine::SceneObject& a = world.CreateObject("A");
    Engine::SceneObject& b = world.CreateObject("B");
    OrvelGame::IRoomController& controller = *OrvelGame::RoomServices::Controller();

    Engine::SceneObject* first = nullptr;
    bool answered = false;
    controller.TakeEffect(kEffect, a, [&](Engine::SceneObject* e) {
        first = e;
        answered = true;
    });
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), &a);
    EXPECT_TRUE(first->ActiveSelf());
    controller.ReturnEffect(first);
    EXPECT_FALSE(first->ActiveSelf());

    // The returned object serves the next taker, under its parent, without a new load.
    Engine::SceneObject* second = nullptr;
    controller.TakeEffect(kEffect, b, [&](Engine::SceneObject* e) { second = e; });
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Parent(), &b);
    EXPECT_EQ(built, 1);

    answered = false;
    Engine::SceneObject* missing = first;
    controller.TakeEffect("Assets/GameMain/Entities/Effect/P_None.prefab", a, [&](Engine::SceneObject* e) {
        missing = e;
        answered = true;
    });
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "P_None.prefab' did not load"));

    // A tutorial step beyond the request's 16 bits is refused before it is sent.
    OrvelGame::StateSources::Game()->AddGuideStep(70000);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "tutorial step 70000 does not fit"));
}

}  // namespace

namespace {

// Whatever the account layer installed beside the venue stays in place.
TEST(VenueInstallation, InstallsTheVenuesServicesAndTakesBackOnlyThose) {
    OrvelGame::IPlayerRecord* record = &OrvelGame::PlayerInfo::Instance();
    OrvelGame::StateSources::Install(nullptr, record);
    {
        const auto venue = OrvelGame::InstallVenue();
        ASSERT_NE(OrvelGame::RoomServices::Player(), nullptr);
        ASSERT_NE(OrvelGame::RoomServices::Guide(), nullptr);
        ASSERT_NE(OrvelGame::RoomServices::Controller(), nullptr);
        ASSERT_NE(OrvelGame::StateSources::Game(), nullptr);
        EXPECT_EQ(OrvelGame::StateSources::PlayerRecord(), record);
        ASSERT_EQ(OrvelGame::SceneServices::Kinds(), &venue->Kinds());
        EXPECT_NE(OrvelGame::SceneServices::Player(), nullptr);
        EXPECT_EQ(venue->Kinds().Map.Type, std::type_index(typeid(OrvelGame::BuildingMap)));
        Engine::World world;
        Engine::SceneObject& a = world.CreateObject("Exercise");
        Engine::SceneObject& b = world.CreateObject("Exam");
        EXPECT_NE(dynamic_cast<OrvelGame::ExerciseRoom*>(OrvelGame::RoomRegistry::Create(4, a)), nullptr);
        EXPECT_NE(dynamic_cast<OrvelGame::TestRoom*>(OrvelGame::RoomRegistry::Create(6, b)), nullptr);
    }
    EXPECT_EQ(OrvelGame::RoomServices::Player(), nullptr);
    EXPECT_EQ(OrvelGame::StateSources::Game(), nullptr);
    EXPECT_EQ(OrvelGame::StateSources::PlayerRecord(), record);
    EXPECT_EQ(OrvelGame::SceneServices::Kinds(), nullptr);
    EXPECT_EQ(OrvelGame::SceneServices::Player(), nullptr);
    Engine::World world;
    EXPECT_EQ(OrvelGame::RoomRegistry::Create(4, world.CreateObject("Exercise")), nullptr);
    OrvelGame::StateSources::Uninstall();
}

}  // namespace
