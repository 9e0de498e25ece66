/*
 * Drives the account side of the cloud service through a scripted backend: sign-up, login, cached
 * sessions, channel logins, logout and initialisation. Run starts an operation and steps the world
 * until its completion callback fires, then a little longer so that the login event reaches the
 * recorder. Outcomes are read from the recorded events, the backend's call record and the captured
 * log. Event state 0 means success and 2 failure, and the recorder is not cleared within a test,
 * so the expected counts grow step by step.
 */
#include "cloud/cloud_component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cloud/cloud_player.h"
#include "cloud_fixture.h"
#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "kit/developer_setting.h"
#include "kit/sdk_components.h"

namespace {

using OrvelGame::CloudService;
using OrvelGame::SettingExtension;
namespace Event = OrvelGame::Event;

// Keeps login and logout events apart and in arrival order, as state and message pairs, so a
// doubled or absent event shows up as a wrong size.
struct LoginEvents {
    std::vector<std::pair<int, std::string>> in, out;
    void OnIn(const Framework::AnyRef&, const Event::CloudLoggedInEventArgs& e) { in.emplace_back(e.State, e.Message); }
    void OnOut(const Framework::AnyRef&, const Event::CloudLoggedOutEventArgs& e) {
        out.emplace_back(e.State, e.Message);
    }
};

class CloudComponentTest : public CloudTest::CloudFixture {
protected:
    CloudComponentTest() {
        subs.Subscribe<&LoginEvents::OnIn>(&seen);
        subs.Subscribe<&LoginEvents::OnOut>(&seen);
        CloudService::AttachTo(component);
    }
    // The developer flag is process-wide and outlives a test; one test changes it, so it is put
    // back to the build default here.
    ~CloudComponentTest() override { OrvelKit::DeveloperSetting::SetEnabled(OrvelKit::DeveloperSetting::BuildDefault()); }

    OrvelKit::ICloudService& cloud() { return *component.Service(); }
    // Waits at most 20 frames, 5 seconds on the 0.25-second clock, so a lost completion fails the
    // test instead of hanging it. The ASSERT leaves Run but not the calling test, whose later
    // checks still execute.
    void Run(std::function<void(OrvelKit::ICloudService::Done)> op) {
        bool done = false;
        op([&] { done = true; });
        for (int i = 0; i < 20 && !done; ++i) world.RunFrame();
        ASSERT_TRUE(done);
        world.RunFrames(2);  // the events reach their handlers
    }
    // No captured line holds any secret the test handed out or the store made.
    void ExpectNoSecretsLogged(const std::vector<std::string>& secrets) {
        // An empty secret is skipped: find of an empty string returns 0, so it would count as a
        // leak on each line. Tests may therefore pass a setting that was not written.
        for (const auto& line : Engine::Log::Lines())
            for (const auto& secret : secrets)
                if (!secret.empty()) {
                    EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
                }
    }

    OrvelKit::CloudComponent& component = shell.AddComponent<OrvelKit::CloudComponent>();
    LoginEvents seen;
    // Declared last, so it is destroyed before the recorder its handlers point to.
    OrvelKit::Subscriptions subs;
};

TEST_F(CloudComponentTest, TheDeviceAccountSignsUpWithAPasswordOfItsOwn) {
    Run([&](auto done) { cloud().CheckAndLoginAsync(done); });
    const std::string account = settings.GetString(SettingExtension::kAccount);
    const std::string password = settings.GetString(CloudService::kDevicePassword);
    EXPECT_THAT(account, ::testing::StartsWith("Orvel_"));
    EXPECT_GE(password.size(), 16u);
    ASSERT_NE(cloud().User(), nullptr);
    EXPECT_EQ(cloud().User()->username, account);
    EXPECT_THAT(seen.in, ::testing::ElementsAre(std::pair(0, std::string())));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "[Request][RegisterOrLogin]"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "[OnLogin][State:0][Message:]"));

    // A second device login keeps the password; another device (store) makes another.
    EXPECT_EQ(CloudService::DevicePassword(), password);
    settings.RemoveSetting(CloudService::kDevicePassword);
    EXPECT_NE(CloudService::DevicePassword(), password);
    ExpectNoSecretsLogged({password, cloud().User()->sessionToken});
}

TEST_F(CloudComponentTest, ATakenNameLogsInAndAWrongPasswordFails) {
    fake.AddUser("ann", "right");
    // The name exists, so sign-up is refused with 202 and a login follows. The refusal is logged
    // as a Warning, while the event reports the login's own outcome: 0 for the right password, 2
    // for the wrong one.
    Run([&](auto done) { cloud().RegisterOrLoginAsync("ann", "right", done); });
    Run([&](auto done) { cloud().RegisterOrLoginAsync("ann", "wrong", done); });
    ASSERT_EQ(seen.in.size(), 2u);
    EXPECT_EQ(seen.in[0], std::pair(0, std::string()));
    EXPECT_EQ(seen.in[1].first, 2);
    EXPECT_THAT(seen.in[1].second, ::testing::HasSubstr("do not match"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "BackendError 202"));
    // Any other sign-up error ends with a failure too, never silently.
    fake.FailNext("SignUp", {500, "server down"});
    Run([&](auto done) { cloud().RegisterOrLoginAsync("bob", "pw", done); });
    ASSERT_EQ(seen.in.size(), 3u);
    EXPECT_EQ(seen.in[2].first, 2);
    ExpectNoSecretsLogged({"right", "wrong"});
}

TEST_F(CloudComponentTest, CachedUsersOfTheDevice) {
    settings.SetString(SettingExtension::kAccount, "Orvel_dev");
    // Taken before any login so that the backend knows the same stored password the service will
    // send. The sign-up is then refused because the name exists, and the login after it succeeds.
    const std::string password = CloudService::DevicePassword();
    fake.AddUser("Orvel_dev", password);

    // Another name cached: logged out before the device account logs in.
    fake.SetCurrentUser(std::make_shared<Sdk::BackendUser>(Sdk::BackendUser{"u9", "someone", "tok-9"}));
    Run([&](auto done) { cloud().CheckAndLoginAsync(done); });
    std::vector<std::string> ops;
    for (const auto& c : fake.Calls()) ops.push_back(c.op);
    EXPECT_THAT(ops, ::testing::ElementsAre("GetCurrentUser", "Logout", "SignUp", "Login"));
    EXPECT_TRUE(Engine::Log::Contains("Cache user someone"));
    EXPECT_TRUE(Engine::Log::Contains("User Logout"));
    ASSERT_EQ(seen.in.size(), 1u);
    EXPECT_EQ(seen.in[0].first, 0);

    // The same name with a session the service no longer knows (211): sign up again, then log in.
    fake.ClearCalls();
    // Replaces the session left by the login above with a token the backend did not issue.
    fake.SetCurrentUser(std::make_shared<Sdk::BackendUser>(Sdk::BackendUser{"u1", "Orvel_dev", "stale-token"}));
    Run([&](auto done) { cloud().CheckAndLoginAsync(done); });
    ops.clear();
    for (const auto& c : fake.Calls()) ops.push_back(c.op);
    EXPECT_THAT(ops, ::testing::ElementsAre("GetCurrentUser", "BecomeWithSessionToken", "SignUp", "Login"));
    ASSERT_EQ(seen.in.size(), 2u);
    EXPECT_EQ(seen.in[1].first, 0);

    // A valid session is taken without a password.
    fake.ClearCalls();
    Run([&](auto done) { cloud().CheckAndLoginAsync(done); });
    // The last login left a valid session, so ending on this call means that no sign-up or login
    // was sent after it.
    EXPECT_EQ(fake.Calls().back().op, "BecomeWithSessionToken");
    ASSERT_EQ(seen.in.size(), 3u);
    EXPECT_EQ(seen.in[2].first, 0);
    ExpectNoSecretsLogged({password, "stale-token", "tok-9", cloud().User()->sessionToken});
}

TEST_F(CloudComponentTest, ChannelLoginsSendTheirAuthData) {
    Run([&](auto done) { cloud().SDKLogin("uid-1", "secret-token", "taptap", done); });
    const auto& call = fake.Calls().back();
    EXPECT_EQ(call.op, "LoginWithAuthData");
    EXPECT_EQ(call.name, "taptap");
    // Copied into a map so that the fields are checked by key, whatever order they were sent in.
    Sdk::BackendMap data(call.params.begin(), call.params.end());
    EXPECT_EQ(std::get<std::string>(data.at("uid")), "uid-1");
    EXPECT_EQ(std::get<std::string>(data.at("access_token")), "secret-token");
    EXPECT_EQ(std::get<std::int32_t>(data.at("expires_in")), 6000);
    ASSERT_EQ(seen.in.size(), 1u);
    EXPECT_EQ(seen.in[0].first, 0);

    fake.FailNext("LoginWithAuthData", {211, "no such user"});
    Run([&](auto done) { cloud().SDKLogin("uid-2", "secret-token", "taptap", done); });
    ASSERT_EQ(seen.in.size(), 2u);
    // The two channel routes report the same 211 differently: SDKLogin gives an empty message,
    // LoginWithAuthData passes the error text on.
    EXPECT_EQ(seen.in[1], std::pair(2, std::string()));
    fake.FailNext("LoginWithAuthData", {211, "no such user"});
    Run([&](auto done) { cloud().LoginWithAuthData({{"uid", std::string("u")}}, "taptap", done); });
    ASSERT_EQ(seen.in.size(), 3u);
    EXPECT_EQ(seen.in[2].first, 2);
    EXPECT_THAT(seen.in[2].second, ::testing::HasSubstr("211"));
    ExpectNoSecretsLogged({"secret-token"});
}

TEST_F(CloudComponentTest, LogoutClearsTheUserAndOnRequestTheAccount) {
    Run([&](auto done) { cloud().CheckAndLoginAsync(done); });
    ASSERT_NE(cloud().User(), nullptr);
    const std::string account = settings.GetString(SettingExtension::kAccount);
    cloud().Logout(false);
    // Logout takes no completion callback, so Run cannot wait for it; three frames let the reply
    // and its event through.
    world.RunFrames(3);
    EXPECT_EQ(cloud().User(), nullptr);
    EXPECT_EQ(fake.CurrentUser(), nullptr);
    EXPECT_EQ(settings.GetString(SettingExtension::kAccount), account);
    fake.FailNext("Logout", {100, "offline"});
    // The saved account is cleared even though the backend logout fails, and the event still
    // reports that failure. The user is already gone here, so a logout request goes out without
    // one.
    cloud().Logout(true);
    world.RunFrames(3);
    EXPECT_EQ(settings.GetString(SettingExtension::kAccount), "");
    ASSERT_EQ(seen.out.size(), 2u);
    EXPECT_EQ(seen.out[0], std::pair(0, std::string()));
    EXPECT_EQ(seen.out[1].first, 2);
    EXPECT_THAT(seen.out[1].second, ::testing::HasSubstr("offline"));
}

TEST_F(CloudComponentTest, InitTakesTheSettingsAndRefusesTheMasterKeyOutsideDeveloperBuilds) {
    settings.SetString(CloudService::kAppId, "app-id-value");
    settings.SetString(CloudService::kAppKey, "app-key-value");
    settings.SetString(CloudService::kServerUri, "https://api.example.test");
    OrvelKit::DeveloperSetting::SetEnabled(false);
    // Refusing the key does not stop initialisation: the client starts with the app settings and
    // an empty master key, and an Error line tells why.
    cloud().Init("master-key-value");
    EXPECT_TRUE(fake.Initialised());
    EXPECT_EQ(fake.Settings().appId, "app-id-value");
    EXPECT_EQ(fake.Settings().masterKey, "");
    EXPECT_FALSE(fake.MasterKeyUsed());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "master key is refused"));

    cloud().Init("");
    EXPECT_FALSE(fake.MasterKeyUsed());
    OrvelKit::DeveloperSetting::SetEnabled(true);
    cloud().Init("master-key-value");
    EXPECT_TRUE(fake.MasterKeyUsed());
    EXPECT_EQ(fake.Settings().masterKey, "master-key-value");

    // The client's own lines come into the game's log by level.
    fake.Log(Sdk::BackendLogLevel::Warning, "slow reply");
    fake.Log(Sdk::BackendLogLevel::Info, "connected");
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "[WARNING] "));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "connected"));

    // Records decode as their registered classes.
    auto player = OrvelGame::CloudPlayer::Create();
    // Parse must choose the class from the encoded text; a plain record would make this cast null.
    EXPECT_NE(std::dynamic_pointer_cast<OrvelGame::CloudPlayer>(Sdk::BackendObject::Parse(player->EncodeText())),
              nullptr);
    ExpectNoSecretsLogged({"app-id-value", "app-key-value", "master-key-value"});
}

TEST_F(CloudComponentTest, WithTheUninitialisedClientEveryLoginEndsInAFailure) {
    // The fixture's fake is replaced, so the failures come from the client itself and not from a
    // script. Register reports through the login event too.
    Sdk::IBackendClient::Install(nullptr);
    Run([&](auto done) { cloud().CheckAndLoginAsync(done); });
    Run([&](auto done) { cloud().Login("a", "pw-1", done); });
    Run([&](auto done) { cloud().Register("a", "pw-1", done); });
    ASSERT_EQ(seen.in.size(), 3u);
    for (const auto& [state, message] : seen.in) {
        EXPECT_EQ(state, 2);
        EXPECT_THAT(message, ::testing::HasSubstr("not initialised"));
    }
    EXPECT_EQ(cloud().User(), nullptr);
    ExpectNoSecretsLogged({"pw-1", settings.GetString(CloudService::kDevicePassword)});
}

}  // namespace
