// The login road on the real start-up scene, a manual clock and the loopback
// game server in-process on real loopback sockets: notice board, consent,
// login, server list, TCP login, the initial fetch and the main game, and the
// ways back to login.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>

#include "cloud/channel_sdk_driver.h"
#include "cloud/cloud_funcs_adapter.h"
#include "cloud/mobile_sdk_driver.h"
#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/state/state_sources.h"
#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/game_procedures.h"
#include "game/instantiated_object.h"
#include "game/main_mode.h"
#include "game/player.h"
#include "kit/builtin_data_component.h"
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
#include "platform/sdk/native_host.h"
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
        OrvelGame::SetGameStartup(options);
        options.addChannelSDK = [](Engine::SceneObject& shell) {
            OrvelGame::AddChannelSDKDriver(shell, std::make_unique<Sdk::DesktopChannelSdk>());
        };
        options.addMobileSDK = [](Engine::SceneObject& shell) {
            OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::DesktopNativeHost>());
        };
        OrvelKit::BuildStartupScene(world, std::move(options));
        world.RunFrame();
        GameInstance::Setting()->SetInt(OrvelGame::FlowSettings::LoginServerPort, server->HttpPort());
        // Real time follows the frames here, and frames outrun a loaded server: the fetch gets an hour.
        GameInstance::Setting()->SetFloat(OrvelGame::FlowSettings::InitialFetchTimeout, 3600.0f);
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
    bool RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            world.RunFrame();
            if (holds()) return true;
        }
        return false;
    }
    static bool HasAccount() { return GameInstance::DataNode()->GetData<Framework::VarString>("player.accountID") != nullptr; }
    // A player's hand: accepts the consent and, once the channel has logged the
    // account in, ticks the agreement and presses login once each time the login
    // form comes (a fetch that timed out under load brings it back).
    bool Walk(const std::function<bool()>& until) {
        bool pressed = false;
        return RunUntil([&] {
            if (!Is<OrvelGame::ProcedureLogin>()) pressed = false;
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
                                                &OrvelGame::CloudFuncsAdapter::Instance(), &sdk);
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

static std::size_t LogCount(std::string_view fragment) {
    const auto lines = Engine::Log::Lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const Engine::LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

// The player follows the main game: entered (the game version stored), updated
// every frame (the advert's speed-up, the sync every 180 s of scaled time) and left.
TEST_F(LoginRoad, ThePlayerIsEnteredUpdatedAndLeftWithTheMainGame) {
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    // Until the server list names one, the controller holds the default game server.
    EXPECT_EQ(controller.ServerIP(), "192.168.1.10");
    EXPECT_EQ(controller.ServerPort(), 10000);
    ASSERT_TRUE(WalkToMain());
    EXPECT_TRUE(player.Start());
    EXPECT_TRUE(Engine::Log::Contains("调用广告初始化"));  // the advert SDK, after the game server's login
    const OrvelKit::BuildInfo* info = GameInstance::BuiltinData()->BuildInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GameInstance::Setting()->GetInt("GameVersion", -1), info->InternalGameVersion);
    // The login's times are milliseconds: a new account is made today, not in 1970.
    const auto* created = GameInstance::DataNode()->GetData<Framework::VarInt64>("player.createTime");
    ASSERT_NE(created, nullptr);
    EXPECT_GT(created->Value(), std::int64_t{1'700'000'000'000});
    EXPECT_EQ(player.SevenDaysEventDay(), 0);

    // The speed-up advert's value in the AD table (Type 3) is 2.
    ASSERT_EQ(Engine::Time::TimeScale(), 1.0f);
    player.SetAdTranningSpeedUpActived(true);
    world.RunFrame();
    EXPECT_EQ(Engine::Time::TimeScale(), 2.0f);
    player.SetAdTranningSpeedUpActived(false);
    world.RunFrame();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // Launch set the countdown to 180 s; at scale 2 it runs out after 90 s of frames.
    player.SetAdTranningSpeedUpActived(true);
    const float left = player.ResSyncTimer();
    EXPECT_GT(left, 170.0f);
    EXPECT_LE(left, 180.0f);
    const std::size_t syncs = LogCount("PlayerInfo.SyncRes");
    const int frames = static_cast<int>(left / 2.0f * 30.0f);
    world.RunFrames(frames - 2);
    EXPECT_EQ(LogCount("PlayerInfo.SyncRes"), syncs);
    world.RunFrames(6);  // the sync's failure is reported a frame later
    EXPECT_EQ(LogCount("PlayerInfo.SyncRes"), syncs + 1);
    EXPECT_GT(player.ResSyncTimer(), 179.0f);
    player.SetAdTranningSpeedUpActived(false);

    // Gems take the cloud path, whose client the game never initialises: a logged failure, no change.
    std::optional<bool> spent;
    Engine::Log::Clear();
    player.CostGemSync(5, false, [&](bool ok) { spent = ok; });
    ASSERT_TRUE(RunUntil([&] { return spent.has_value(); }));
    EXPECT_FALSE(*spent);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "The backend client is not initialised."));

    // Leaving the main game leaves the player: no mode is left behind.
    server->KickOut(1);
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureLogin>(); }));
    EXPECT_EQ(player.CurrentMode(), nullptr);
    EXPECT_TRUE(Engine::Log::Contains("Player -> Leave"));
}

// A loss between the fetch's last reply (7DaysTask) and the main screen, which
// nothing else would hear: each ends in the login form, and the next login works.
TEST_F(LoginRoad, ALossBetweenTheLastFetchReplyAndTheMainScreenEndsInTheLoginForm) {
    using Fault = Loopback::LoopbackServer::Fault;
    struct Case {
        const char* name;
        Fault fault;
        bool inSceneChange;  // else right after the last fetch reply
    };
    const Case cases[] = {{"close after the reply", Fault::Close, false},
                          {"kick-out after the reply", Fault::KickOut, false},
                          {"close in the scene change", Fault::Close, true},
                          {"kick-out in the scene change", Fault::KickOut, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameInstance::Setting()->SetBool(OrvelGame::FlowSettings::IsLoggedOut, false);
        if (!c.inSceneChange) {
            server->FaultAfterReply(M::MSG_U2GS_7DaysTask, c.fault);
        } else {
            ASSERT_TRUE(Walk([] { return Is<OrvelKit::ProcedureChangeGameScene>(); }));
            if (c.fault == Fault::Close)
                server->CloseConnections();
            else
                server->KickOut(1);
        }
        ASSERT_TRUE(Walk([] {
            return Is<OrvelGame::ProcedureLogin>() && Setting(OrvelGame::FlowSettings::IsLoggedOut) &&
                   Form<OrvelUI::LoginForm>(FormType::U_Login) != nullptr;
        }));
        EXPECT_FALSE(GameInstance::Network()->NetChannel()->Connected());
        EXPECT_EQ(Form<OrvelFrame::GameForm>(FormType::U_Game), nullptr);
        ASSERT_TRUE(server->WaitUntil([&] { return server->OpenConnectionCount() == 0; }));
    }
    // The faults were once each: the next login reaches the main screen and stays.
    ASSERT_TRUE(WalkToMain());
    ASSERT_TRUE(RunUntil([] { return Form<OrvelFrame::GameForm>(FormType::U_Game) != nullptr; }));
    world.RunFrames(30);
    EXPECT_TRUE(Is<OrvelGame::ProcedureMain>());
    EXPECT_TRUE(GameInstance::Network()->NetChannel()->Connected());
}

// A record that cannot be built fails the fetch once, back to the login form.
TEST_F(LoginRoad, APlayerRecordThatCannotBeBuiltFailsTheFetchOnce) {
    struct NoRecord final : OrvelGame::IUserManager {
        std::shared_ptr<OrvelGame::ICloudPlayer> Load() override {
            ++loads;
            return nullptr;
        }
        void Save() override {}
        int loads = 0;
    } noRecord;
    OrvelGame::AccountServices::Install(&noRecord, &OrvelGame::PlayerInfo::Instance(), nullptr, &accounts.sdk);
    GameInstance::Setting()->SetBool(OrvelGame::FlowSettings::IsLoggedOut, false);
    ASSERT_TRUE(Walk([] { return Is<OrvelGame::ProcedureLogin>() && Setting(OrvelGame::FlowSettings::IsLoggedOut); }));
    world.RunFrames(10);
    EXPECT_EQ(noRecord.loads, 1);
    EXPECT_TRUE(Engine::Log::Contains("the player record could not be built; back to the login form"));
    OrvelGame::AccountServices::Install(&OrvelGame::UserManager::Instance(), &OrvelGame::PlayerInfo::Instance(),
                                        &OrvelGame::CloudFuncsAdapter::Instance(), &accounts.sdk);
    EXPECT_TRUE(WalkToMain());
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
    EXPECT_TRUE(server->WaitUntil([&] { return server->OpenConnectionCount() == 0; }));  // the server sees the close on its own thread
    server->ClearReplies();
    // The next fetch has its time again: 2 s of frames can pass before a loaded server answers.
    GameInstance::Setting()->SetFloat(OrvelGame::FlowSettings::InitialFetchTimeout, 3600.0f);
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

// The fetch awaits no chapter reply, so under load it can end between the
// chapter answer and the answer to the pass request that answer sends: that
// late answer is still the fetch's own and raises no chapter update (which
// would open the battle screen over the main screen). A later pass does.
TEST_F(LoginRoad, TheFetchsOwnChapterPassAnsweredAfterTheFetchRaisesNoChapterUpdate) {
    using Update = OrvelGame::Event::ChapterInfoUpdateEventArgs;
    int updates = 0;
    Framework::EventSubscriptions watch;
    watch.Add<Update>(*GameInstance::Event(),
                      Framework::EventHandler::WithToken<Update>(&watch, [&](const Framework::AnyRef&, const Update&) { ++updates; }));
    server->Withhold(M::MSG_U2GS_ChapterPass);
    server->Withhold(M::MSG_U2GS_7DaysTask);
    ASSERT_TRUE(Walk([&] { return Received(M::MSG_U2GS_ChapterPass) == 1 && Received(M::MSG_U2GS_7DaysTask) == 1; }));
    server->Send(M::GS2U_7DaysTask{});
    ASSERT_TRUE(RunUntil([] { return Is<OrvelGame::ProcedureMain>(); }));

    const auto* chapter = GameInstance::DataNode()->GetData<Framework::VarSByte>("owner.chapter.chapter");
    const auto* part = GameInstance::DataNode()->GetData<Framework::VarSByte>("owner.chapter.level");
    ASSERT_TRUE(chapter && part);
    M::GS2U_ChapterPass pass;
    pass.m_chapter = chapter->Value();
    pass.m_part = part->Value();
    const auto passes = [] {
        const auto* n = GameInstance::DataNode()->GetData<Framework::VarInt64>("owner.chapter.passNum");
        return n ? n->Value() : -1;
    };
    pass.m_num = 3;
    server->Send(pass);
    ASSERT_TRUE(RunUntil([&] { return passes() == 3; }));
    world.RunFrame();  // a raised event goes out by the next frame
    EXPECT_EQ(updates, 0);
    pass.m_num = 4;
    server->Send(pass);
    EXPECT_TRUE(RunUntil([&] { return updates == 1; }));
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
