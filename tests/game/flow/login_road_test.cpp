// The login road on the real start-up scene, a manual clock and the loopback
// game server in-process on real loopback sockets: notice board, consent,
// login, server list, TCP login, the initial fetch and the main game, and the
// ways back to login.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "cloud/channel_sdk_driver.h"
#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/state/state_sources.h"
#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "game/instantiated_object.h"
#include "game/main_mode.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/startup_procedures.h"
#include "kit/startup_scene.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/object_pool_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/setting_component.h"
#include "protocol/messages.h"
#include "tools/loopback_server/loopback_server.h"
#include "platform/sdk/channel_sdk.h"
#include "ui/frame/form_template.h"
#include "ui/frame/login_forms.h"
#include "ui/frame/login_road_forms.h"

namespace {

namespace M = Network::Messages;
using OrvelGame::GameController;
using OrvelKit::GameInstance;
using OrvelKit::UIExtension;
using FormType = OrvelKit::UIFormType;

class LoginRoad : public ::testing::Test {
protected:
    LoginRoad() {
        auto loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(loaded);
        server = std::make_unique<Loopback::LoopbackServer>(std::move(*loaded));
        EXPECT_TRUE(server->Start());
        world.UseManualClock(1.0 / 30.0);
        OrvelKit::StartupSceneOptions options;
        options.packageFolders = {std::filesystem::path(ORVEL_SOURCE_DIR) / "data",
                                  std::filesystem::path(ORVEL_BINARY_DIR) / "data"};
        options.addGameProcedures = &OrvelGame::AddGameProcedures;
        options.initDataNode = &OrvelKit::ProcedureBase::HandoverTo<OrvelGame::ProcedureInitDataNode>;
        options.main = &OrvelKit::ProcedureBase::HandoverTo<OrvelGame::ProcedureMain>;
        options.addChannelSDK = [](Engine::SceneObject& shell) {
            OrvelGame::AddChannelSDKDriver(shell, std::make_unique<Sdk::DesktopChannelSdk>());
        };
        OrvelKit::BuildStartupScene(world, std::move(options));
        world.RunFrame();
        GameInstance::Setting()->SetInt(OrvelGame::FlowSettings::LoginServerPort, server->HttpPort());
        EXPECT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureInitDataNode>(); }));
        OrvelUI::RegisterFrameComponents();
        OrvelUI::FormTemplateLoader::RegisterDirectory(*GameInstance::Resource(), std::string(ORVEL_SOURCE_DIR) + "/data/UI/Forms");
        OrvelFrame::RegisterLoginRoadForms(*GameInstance::Resource());
        OrvelKit::RegisterEmptyUIFormTemplates(*GameInstance::Resource(),
                                               *GameInstance::DataTable()->GetDataTable<OrvelKit::DRUIForm>());
        OrvelFrame::RegisterLoginRoadScenes(*GameInstance::Scene());
    }
    ~LoginRoad() override { server->Stop(); }

    template <typename P>
    static bool Is() {
        return GameInstance::Procedure()->IsCurrent<P>();
    }
    template <typename F>
    static F* Form(int id) {
        return UIExtension::GetUIFormByType<F>(*GameInstance::UI(), id);
    }
    // Frames until holds(), within a real-time deadline (answers come on other threads).
    bool RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            world.RunFrame();
            if (holds()) return true;
        }
        return false;
    }
    static bool HasAccount() { return GameInstance::DataNode()->GetData<Framework::VarString>("player.accountID") != nullptr; }
    // A player's hand: accepts the consent and, once the channel has logged the
    // account in, ticks the agreement and presses login once.
    bool Walk(const std::function<bool()>& until) {
        bool pressed = false;
        return RunUntil([&] {
            if (auto* consent = Form<OrvelUI::ProtocolForm>(FormType::U_Protocol)) consent->OnBtnOk();
            if (auto* login = Form<OrvelUI::LoginForm>(FormType::U_Login);
                login && !pressed && Is<OrvelGame::ProcedureLogin>() && HasAccount() && login->ButtonsShown()) {
                login->ToggleProtocol()->SetIsOn(true);
                login->OnBtnLogin();
                pressed = true;
            }
            return until();
        });
    }
    bool WalkToMain() {
        return Walk([] { return Is<OrvelGame::ProcedureMain>(); });
    }
    std::size_t Received(std::uint16_t id) const {
        const auto ids = RequestIds(server->ReceivedFrames());
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), id));
    }
    static std::vector<std::uint16_t> RequestIds(const std::vector<Loopback::ReceivedFrame>& frames) {
        std::vector<std::uint16_t> ids;
        for (const auto& f : frames)
            if (f.id != M::MSG_U2GS_HeartBeat) ids.push_back(f.id);
        return ids;
    }
    static bool Setting(std::string_view key) { return GameInstance::Setting()->GetBool(key); }

    Engine::ScopedLogCapture log;
    std::unique_ptr<Loopback::LoopbackServer> server;
    // The account layer as the app installs it: the channel through the shell's driver.
    struct Accounts {
        Accounts() {
            OrvelGame::AccountServices::Install(&OrvelGame::UserManager::Instance(), &OrvelGame::PlayerInfo::Instance(),
                                                nullptr, &sdk);
            OrvelGame::StateSources::Install(OrvelGame::StateSources::Game(), &OrvelGame::PlayerInfo::Instance());
        }
        ~Accounts() {
            OrvelGame::AccountServices::Uninstall();
            OrvelGame::StateSources::Install(OrvelGame::StateSources::Game(), nullptr);
        }
        OrvelGame::ChannelSDKLookup sdk;
    } accounts;
    Engine::World world;
    GameController& controller = GameController::Instance();
};

TEST_F(LoginRoad, FromTheNoticeBoardToTheMainGameAndBackAfterAKickOut) {
    ASSERT_TRUE(WalkToMain());
    EXPECT_EQ(controller.ServerIP(), "127.0.0.1");
    EXPECT_EQ(controller.ServerPort(), server->GamePort());
    ASSERT_NE(dynamic_cast<OrvelGame::MainMode*>(OrvelGame::Player::Instance().CurrentMode()), nullptr);
    const auto* token = GameInstance::DataNode()->GetData<Framework::VarString>("player.token");
    ASSERT_NE(token, nullptr);
    EXPECT_FALSE(Engine::Log::Contains(token->Value()));
    const std::size_t pools = GameInstance::ObjectPool()->Count();

    // The login, the season ranking its reply asks for, the 17 requests of the
    // fetch in their order, then the chapter pass the chapter reply asks for.
    const std::vector<std::uint16_t> expected{
        M::MSG_U2GS_Login, M::MSG_U2GS_SeasonChapterRank, M::MSG_U2GS_Resources, M::MSG_U2GS_Buildings, M::MSG_U2GS_Items, M::MSG_U2GS_Coaches,
        M::MSG_U2GS_Guide, M::MSG_U2GS_Owner, M::MSG_U2GS_Box, M::MSG_U2GS_Invite, M::MSG_U2GS_ShopCount,
        M::MSG_U2GS_Chapter, M::MSG_U2GS_7Day, M::MSG_U2GS_Task, M::MSG_U2GS_Draw, M::MSG_U2GS_DailyTask,
        M::MSG_U2GS_Mail, M::MSG_U2GS_SeasonChapterRankReward, M::MSG_U2GS_7DaysTask, M::MSG_U2GS_ChapterPass};
    // The chapter pass may still be on its way when the main game is entered.
    ASSERT_TRUE(RunUntil([&] { return Received(M::MSG_U2GS_ChapterPass) == 1; }));
    EXPECT_EQ(RequestIds(server->ReceivedFrames()), expected);
    EXPECT_EQ(server->ServerListRequests().size(), 1u);

    // No venue map is shown yet: never ready, however long it runs.
    world.RunFrames(60);
    EXPECT_FALSE(controller.Ready());
    EXPECT_TRUE(Form<OrvelFrame::GameForm>(FormType::U_Game) != nullptr);
    EXPECT_FALSE(Setting(OrvelGame::FlowSettings::IsLoggedOut));

    // A kick-out: back to the login form, which opens at once, without the consent.
    server->ClearReceived();
    server->KickOut(1);
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureLogin>() && Form<OrvelUI::LoginForm>(FormType::U_Login); }));
    EXPECT_TRUE(Setting(OrvelGame::FlowSettings::IsLoggedOut));
    EXPECT_EQ(Form<OrvelUI::ProtocolForm>(FormType::U_Protocol), nullptr);
    EXPECT_EQ(OrvelGame::Player::Instance().CurrentMode() != nullptr && OrvelGame::Player::Instance().CurrentMode()->Ready(), false);

    // A second login reaches the main game again; the pool is made only once.
    ASSERT_TRUE(WalkToMain());
    EXPECT_FALSE(Setting(OrvelGame::FlowSettings::IsLoggedOut));
    ASSERT_TRUE(RunUntil([&] { return Received(M::MSG_U2GS_ChapterPass) == 1; }));
    EXPECT_EQ(RequestIds(server->ReceivedFrames()).size(), expected.size());
    EXPECT_TRUE(GameInstance::ObjectPool()->HasObjectPool<OrvelGame::InstantiatedObject>(
        GameController::InstantiatedObjectPoolName));
    EXPECT_EQ(GameInstance::ObjectPool()->Count(), pools);
}

TEST_F(LoginRoad, ServerCloseAndAccountSwitchLeadBackToLogin) {
    ASSERT_TRUE(WalkToMain());
    server->CloseConnections();
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureLogin>(); }));
    EXPECT_TRUE(Setting(OrvelGame::FlowSettings::IsLoggedOut));

    ASSERT_TRUE(WalkToMain());
    ASSERT_TRUE(RunUntil([] { return Form<OrvelFrame::GameForm>(FormType::U_Game) != nullptr; }));
    OrvelGame::RaiseEvent(nullptr, OrvelGame::ChannelSwitchedAccountEventArgs::Create(0, "u2", "t2", "c2"));
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureLogin>(); }));
    EXPECT_TRUE(Setting(OrvelGame::FlowSettings::IsSwitchedAccount));
    EXPECT_EQ(controller.TempUserId(), "u2");
    EXPECT_EQ(controller.TempToken(), "t2");
    EXPECT_EQ(controller.TempChannelId(), "c2");
}

TEST_F(LoginRoad, AMissedHeartbeatLeadsBackToLogin) {
    ASSERT_TRUE(WalkToMain());
    server->SetSilent(true);
    GameInstance::Network()->NetChannel()->SetHeartBeatInterval(0.5f);  // seconds, unscaled
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureLogin>(); }));
    EXPECT_TRUE(Setting(OrvelGame::FlowSettings::IsLoggedOut));
}

TEST_F(LoginRoad, AWithheldFetchReplyTimesOutAndTheLoginFormCanLogInAgain) {
    // Frames outrun the server's replies: the time-out drops to 2 s (real) only
    // once every other keyed reply is in, so that MainTask alone is missing.
    GameInstance::Setting()->SetFloat(OrvelGame::FlowSettings::InitialFetchTimeout, 3600.0f);
    server->Withhold(M::MSG_U2GS_Task);
    ASSERT_TRUE(Walk([] { return Is<OrvelGame::ProcedureGetMustData>(); }));
    const std::uint64_t entered = Engine::Time::FrameCount();
    auto& fetch = *GameInstance::Procedure()->GetProcedure<OrvelGame::ProcedureGetMustData>();
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(fetch.GotFlags().begin(), fetch.GotFlags().end(),
                           [](const auto& flag) { return flag.second || flag.first == "MainTask"; });
    }));
    GameInstance::Setting()->SetFloat(OrvelGame::FlowSettings::InitialFetchTimeout, 2.0f);
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureLogin>(); }));
    EXPECT_GE(Engine::Time::FrameCount() - entered, 60u);  // 2 s at 30 frames per second
    EXPECT_TRUE(Engine::Log::Contains("timed out after 2 s waiting for MainTask;"));
    EXPECT_TRUE(Setting(OrvelGame::FlowSettings::IsLoggedOut));
    EXPECT_EQ(server->OpenConnectionCount(), 0u);
    server->ClearReplies();
    ASSERT_TRUE(WalkToMain());
}

// Completion waits for every keyed reply, in any order, but never for the mail.
TEST_F(LoginRoad, TheFetchCompletesOnTheLastKeyedReplyAndNotOnTheMail) {
    server->Withhold(M::MSG_U2GS_7DaysTask);
    server->Withhold(M::MSG_U2GS_Mail);
    ASSERT_TRUE(Walk([] { return Is<OrvelGame::ProcedureGetMustData>(); }));
    auto& fetch = *GameInstance::Procedure()->GetProcedure<OrvelGame::ProcedureGetMustData>();
    ASSERT_TRUE(RunUntil([&] { return fetch.GotFlags().count("dailytask") && fetch.GotFlags().at("dailytask"); }));
    world.RunFrames(30);
    EXPECT_TRUE(Is<OrvelGame::ProcedureGetMustData>());
    EXPECT_EQ(fetch.GotFlags().size(), 12u);
    EXPECT_FALSE(fetch.GotFlags().at("7daystask"));
    server->Send(M::GS2U_7DaysTask{});
    EXPECT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureMain>(); }));
}

// Connected without a login reply: pressing login again sends the login again, on the same connection.
TEST_F(LoginRoad, PressingLoginAgainWhileConnectedSendsTheLoginAgain) {
    server->Withhold(M::MSG_U2GS_Login);
    ASSERT_TRUE(Walk([&] { return Received(M::MSG_U2GS_Login) == 1; }));
    Form<OrvelUI::LoginForm>(FormType::U_Login)->OnBtnLogin();
    ASSERT_TRUE(RunUntil([&] { return Received(M::MSG_U2GS_Login) == 2; }));
    EXPECT_EQ(server->AcceptedCount(), 1u);
    server->ClearReplies();
    Form<OrvelUI::LoginForm>(FormType::U_Login)->OnBtnLogin();
    EXPECT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureMain>(); }));
}

// A press that leads nowhere brings the login buttons back, and a later press logs in.
TEST_F(LoginRoad, AnUnreachableServerListBringsTheLoginButtonsBack) {
    GameInstance::Setting()->SetInt(OrvelGame::FlowSettings::LoginServerPort, 1);  // nothing listens there
    ASSERT_TRUE(Walk([] { return Engine::Log::Contains("the login buttons are back"); }));
    EXPECT_TRUE(Form<OrvelUI::LoginForm>(FormType::U_Login)->ButtonsShown());
    EXPECT_TRUE(server->ServerListRequests().empty());
    GameInstance::Setting()->SetInt(OrvelGame::FlowSettings::LoginServerPort, server->HttpPort());
    EXPECT_TRUE(WalkToMain());
}

TEST(LoginRoadParts, ServerListRepliesAndNotices) {
    using OrvelGame::ProcedureLogin;
    EXPECT_EQ(ProcedureLogin::ParseServerInfo("127.0.0.1:4000"), std::make_pair(std::string("127.0.0.1"), 4000));
    EXPECT_EQ(ProcedureLogin::ParseServerInfo("a:1"), std::make_pair(std::string("a"), 1));  // the channel refuses it
    for (const char* bad : {"a", "a:b:c", "127.0.0.1:", "127.0.0.1:x", "127.0.0.1:70000", "127.0.0.1:0"})
        EXPECT_EQ(ProcedureLogin::ParseServerInfo(bad), std::nullopt) << bad;

    Engine::ScopedLogCapture log;
    Engine::World world;
    auto& shell = world.CreateObject("Shell");
    auto& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    shell.AddComponent<OrvelKit::GameInstance>();
    world.RunFrame();
    OrvelGame::ProcedureInitDataNode::StoreNotices(
        R"([{"title":"A","content":"a","sort":1},{"title":"B","content":"b","sort":"1"},{"title":"C","content":"c","sort":2}])");
    ASSERT_NE(nodes.GetNode("bbs"), nullptr);
    EXPECT_EQ(nodes.GetNode("bbs")->ChildCount(), 2u);
    EXPECT_EQ(nodes.GetData<Framework::VarString>("bbs.1.title")->Value(), "B");
    EXPECT_EQ(nodes.GetData<Framework::VarString>("bbs.1.content")->Value(), "b");
    nodes.Clear();
    OrvelGame::ProcedureInitDataNode::StoreNotices("[]");
    OrvelGame::ProcedureInitDataNode::StoreNotices("not json");
    EXPECT_EQ(nodes.GetNode("bbs"), nullptr);
}

}  // namespace
