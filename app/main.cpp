// The game's executable: builds the start-up scene and runs the engine loop
// over it, headless by default or in a window (--window), which draws every
// frame after its late update. Start-up runs from launch to the game's first
// procedure; the run ends after --frames frames (or on a signal, or when the
// window closes) and reports the procedures it went through. A start-up
// failure ends the run at once with exit code 1; so does --window without a
// display. A restart request (the base component's) tears the world down and
// builds it again; --frames counts the frames of every world of the run.
// The game logs in to the login server of --server HOST:PORT, or to the
// loopback game server it starts in-process (app/login_road.h), and shows
// the venue in the main game (venue/venue_install.h); the embedded server
// continues the saved world beside the preferences (the starting player on
// the first run); --world FILE starts a new game from that file. Once the
// venue is shown, a line every 10 s of game time sums up its visitors,
// services and payments (app/venue_watch.h). --unthrottled runs frames back
// to back on a fixed step of 1/30 s of game time each; against the embedded
// server each frame first waits for its answers to what earlier frames sent,
// so a seed and a world give the same run at any load. Time-outs and
// intervals of real time keep the steady clock in every mode. With --screenshot-dir
// DIR, each SIGUSR1 writes the next drawn frame to DIR/shot-N.png (N from 1)
// and logs the path; the window also logs its frame times beside the venue
// summary.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cloud/channel_sdk_driver.h"
#include "cloud/cloud_component.h"
#include "cloud/cloud_funcs_adapter.h"
#include "cloud/cloud_notify.h"
#include "cloud/mobile_sdk_driver.h"
#include "cloud/player_info.h"
#include "cloud/user_manager.h"
#include "config/state/state_sources.h"
#include "game/account_interfaces.h"
#include "app/art_setup.h"
#include "app/login_road.h"
#include "app/venue_watch.h"
#include "battle/battle_install.h"
#include "guide/guide_driver.h"
#include "game/game_procedures.h"
#include "kit/game_instance.h"
#include "kit/setting_helper.h"
#include "kit/startup_runner.h"
#include "kit/startup_scene.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/random.h"
#include "platform/engine/real_time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "platform/render/window.h"
#include "platform/sdk/channel_sdk.h"
#include "platform/sdk/native_host.h"
#include "venue/venue_install.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t shotRequests = 0;  // SIGUSR1s received

// How long an unthrottled frame waits for the embedded server's answers, and the pace of
// its frames before the main game against another server (the game's 30 a second).
constexpr std::chrono::milliseconds kEmbeddedServerBound{5000};
constexpr std::chrono::milliseconds kOutsideServerBound{33};

void OnSignal(int signal) {
    stopSignal = signal;
}

void OnShotSignal(int) {
    shotRequests = shotRequests + 1;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction shot {};
    shot.sa_handler = OnShotSignal;
    sigemptyset(&shot.sa_mask);
    sigaction(SIGUSR1, &shot, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Orvel venue game"};
    int frames = 0;
    bool headless = false;
    bool unthrottled = false;
    std::string readWriteFolder;
    std::optional<std::uint32_t> seed;
    bool useWindow = false;
    std::string screenshot;
    Render::WindowOptions windowOptions;
    app.add_option("--frames", frames, "Exit after this many frames (0 runs until a signal)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                int n = 0;
                const char* end = text.data() + text.size();
                const auto [at, ec] = std::from_chars(text.data(), end, n);
                if (ec == std::errc() && at == end && n >= 0) return std::string();
                return fmt::format("'{}' is not a number of frames: give a whole number from 0 (run until a signal) "
                                   "to 2147483647",
                                   text);
            },
            "FRAMES"));
    app.add_flag("--headless", headless, "Run without a window");
    app.add_flag("--unthrottled", unthrottled, "Run frames back to back instead of at 30 per second");
    app.add_option("--updatable", readWriteFolder,
                   "Updatable resource mode: check the version and download resources into this folder");
    app.add_option("--seed", seed, "Seed of the gameplay random draws (default: one from the operating system)");
    std::string server;
    auto* serverOption =
        app.add_option("--server", server, "Notice board and server list at HOST:PORT (default: the loopback server, in-process)");
    std::string worldFile = ORVEL_LOOPBACK_WORLD;
    auto* worldOption =
        app.add_option("--world", worldFile,
                       "Start a new game from this world file, keeping the previous save as a backup "
                       "(default: continue the saved game, or start from the starting player)")
            ->excludes(serverOption);
    app.add_flag("--window", useWindow, "Play in a window instead of headless");
    app.add_option("--width", windowOptions.width, "Window width in pixels")->check(CLI::PositiveNumber);
    app.add_option("--height", windowOptions.height, "Window height in pixels")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", screenshot,
                   "Draw the frames in a window (software renderer) and write the last one to this PNG file");
    std::string screenshotDir;
    app.add_option("--screenshot-dir", screenshotDir, "In the window, write the next frame here on each SIGUSR1 (shot-N.png)");
    CLI11_PARSE(app, argc, argv);
    const bool playerAtTheWindow = useWindow && screenshot.empty();

    if (!screenshot.empty()) {
        if (frames == 0) {
            Engine::Log::Error("--screenshot needs --frames N with N above 0");
            return EXIT_FAILURE;
        }
        useWindow = true;
        windowOptions.software = true;
    }
    if (useWindow && headless) {
        Engine::Log::Error("--window and --headless exclude each other");
        return EXIT_FAILURE;
    }
    std::unique_ptr<Render::Window> window;
    if (useWindow) {
        std::string error;
        window = Render::Window::Open(windowOptions, error);
        if (!window) {
            Engine::Log::Error("--window: {0}", error);
            return EXIT_FAILURE;
        }
        OrvelApp::LoadArtManifest(*window, std::string(ORVEL_SOURCE_DATA_DIR) + "/Art/manifest.json");
    }
    Engine::Application::SetHeadless(!window);
    // Time-outs and intervals of real time read the steady clock in every mode.
    Engine::RealTime::UseSteadyClock();
    InstallSignalHandlers();

    // Logged so that a run can be drawn again with --seed.
    if (!seed) seed = static_cast<std::uint32_t>(Engine::OsRandom::Next64());
    Engine::Random::SetDefaultSeed(*seed);
    Engine::Log::Info("Random seed {0}", *seed);

    // The account layer behind the game's and the settings' interfaces; the
    // singletons live for the run.
    // The saved world lives beside the preferences.
    const std::filesystem::path preferences = Engine::PreferenceStore::DefaultPath("orvel");
    std::unique_ptr<LoginRoad> loginRoad =
        LoginRoad::Create(server, worldFile, worldOption->count() > 0, preferences.parent_path());
    if (!loginRoad) return EXIT_FAILURE;
    loginRoad->SetPlayerHand(!playerAtTheWindow);
    // The game's channel-SDK calls go to the shell's ChannelSDKDriver, which
    // answers a frame later; the login form waits for the account.
    OrvelGame::AccountServices::Install(&OrvelGame::UserManager::Instance(), &OrvelGame::PlayerInfo::Instance(),
                                        &OrvelGame::CloudFuncsAdapter::Instance(), &loginRoad->ChannelSDK(),
                                        &OrvelGame::CloudNotifies::Instance());
    OrvelGame::StateSources::Install(OrvelGame::StateSources::Game(), &OrvelGame::PlayerInfo::Instance());
    // The venue in the main scene: its services, entity classes and rooms.
    const std::unique_ptr<OrvelGame::VenueInstallation> venue = OrvelGame::InstallVenue();
    // The tutorial's driver behind Guide, and its scene hand among the venue's kinds.
    const OrvelGuide::GuideInstallation guide(*venue);
    VenueWatch watch(venue->Payments());

    // The start of the frame's work, after the wait for it (the window's frame times).
    std::chrono::steady_clock::time_point frameStart{};
    OrvelKit::StartupRunner runner([&readWriteFolder, &loginRoad, &preferences, unthrottled, &frameStart](Engine::World& world) {
        world.AddFrameStartStep([&frameStart] { frameStart = std::chrono::steady_clock::now(); });
        // Unthrottled: a fixed 1/30 s of game time a frame, however fast the frames run.
        if (unthrottled)
            world.SetFrameClock(std::make_unique<Engine::ManualClock>(1.0 / 30.0));
        else
            world.SetFrameClock(std::make_unique<Engine::RealClock>());
        OrvelKit::StartupSceneOptions options;
        options.packageFolders = {ORVEL_SOURCE_DATA_DIR, ORVEL_BUILD_DATA_DIR};
        options.readWriteFolder = readWriteFolder;
        options.settingHelper = std::make_unique<OrvelKit::SettingHelper>(preferences);
        OrvelGame::SetGameStartup(options);
        // This desktop's stand-ins for the Android layer and the channel SDK.
        options.addMobileSDK = [](Engine::SceneObject& shell) {
            OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::DesktopNativeHost>());
        };
        options.addChannelSDK = [](Engine::SceneObject& shell) {
            OrvelGame::AddChannelSDKDriver(shell, std::make_unique<Sdk::DesktopChannelSdk>());
        };
        loginRoad->OnWorldBuilt();
        OrvelKit::BuildStartupScene(world, std::move(options));
        if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource()) {
            OrvelGame::VenueInstallation::RegisterTemplates(*resource);
            OrvelGame::Battle::BattleInstallation::RegisterTemplates(*resource);
            OrvelGuide::GuideInstallation::RegisterTemplates(*resource);
        }
        // The cloud component's behaviour is the account layer's.
        if (auto* cloud = Framework::ComponentRegistry::Get<OrvelKit::CloudComponent>())
            OrvelGame::CloudService::AttachTo(*cloud);
        Engine::Log::Info("Start-up scene '{0}' built with {1} objects", world.ActiveScene().Name(),
                          world.ActiveScene().Roots().size());
    });

    std::uint64_t framesRun = 0;  // over every world of the run
    int shotsTaken = 0;
    bool screenshotFailed = false;
    std::uint64_t handoverFrame = 0;
    std::optional<std::string> failure;
    Framework::ProcedureComponent* procedures = nullptr;
    while (stopSignal == 0 && !Engine::Application::QuitRequested() &&
           (frames == 0 || framesRun < static_cast<std::uint64_t>(frames))) {
        Engine::World& world = runner.World();
        const bool first = Engine::Time::FrameCount() == 0;
        if (window) window->PumpEvents(world);
        // The same seed and world play the same game at any machine load; a
        // bounded run without a player reaches the game in as many frames.
        if (unthrottled || !playerAtTheWindow) loginRoad->AwaitServerBeforeFrame(kEmbeddedServerBound, kOutsideServerBound);
        world.RunFrame();  // the first: the shell gathers its services and sets 30 fps; the procedures start
        ++framesRun;
        loginRoad->OnFrame();
        if (loginRoad->ReachedMain()) watch.OnFrame();
        if (window) {
            OrvelApp::FollowArtNamesSetting(*window);
            window->Draw(world);
            if (!screenshot.empty() && framesRun == static_cast<std::uint64_t>(frames)) {
                std::string error;
                if (window->SaveScreenshot(screenshot, error))
                    Engine::Log::Info("Screenshot of frame {0} written to {1}", framesRun, screenshot);
                else {
                    Engine::Log::Error("Screenshot: {0}", error);
                    screenshotFailed = true;
                }
            }
            if (!screenshotDir.empty() && shotsTaken != shotRequests) {
                shotsTaken = shotRequests;
                const std::string path = (std::filesystem::path(screenshotDir) / fmt::format("shot-{}.png", shotsTaken)).string();
                std::string error;
                if (window->SaveScreenshot(path, error))
                    Engine::Log::Info("Screenshot {0} of frame {1} written to {2}", shotsTaken, framesRun, path);
                else
                    Engine::Log::Error("Screenshot: {0}", error);
            }
            window->Present();
            if (loginRoad->ReachedMain())
                watch.AddFrameTime(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
        }
        if (first) {
            if (unthrottled) Engine::Time::SetTargetFrameRate(0);
            procedures = OrvelKit::GameInstance::Procedure();
            handoverFrame = 0;
            Engine::Log::Info("Engine loop started: {0}, {1}", unthrottled ? "unthrottled" : "30 fps",
                              frames > 0 ? fmt::format("{} frames", frames) : std::string("until a signal"));
        } else {
            if (!procedures || !procedures->Owner()) {
                failure = "the procedure component is missing";
                break;
            }
            if (handoverFrame == 0 && procedures->IsCurrent<OrvelGame::ProcedureInitDataNode>())
                handoverFrame = Engine::Time::FrameCount();
            if ((failure = OrvelKit::ProcedureBase::StartupFailure(*procedures->Owner()))) break;
        }
        if (world.StopRequested()) {
            if (!runner.RestartIfRequested()) break;
            procedures = nullptr;
        }
    }

    const std::vector<std::string> sequence =
        procedures && procedures->Owner() ? OrvelKit::ProcedureBase::EnteredProcedures(*procedures->Owner())
                                          : std::vector<std::string>{};
    const Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    fmt::print("Procedures: {}\n", fmt::join(sequence, " -> "));
    fmt::print("Tables loaded: {}\n", tables ? tables->Count() : 0);
    fmt::print("{}\n", loginRoad->Report());
    if (loginRoad->ReachedMain()) {
        fmt::print("{}\n", OrvelGame::DescribeShownVenue());
        fmt::print("{}\n{}\n", FormatVenueSummary(watch.Current()), FormatLongestWait(watch.Current()));
    }

    if (stopSignal != 0)
        Engine::Log::Info("Stopped by signal {0} after {1} frames ({2:.2f} s)", static_cast<int>(stopSignal), framesRun,
                          Engine::Time::UnscaledNow());
    else
        Engine::Log::Info("Stopped after {0} frames ({1:.2f} s)", framesRun, Engine::Time::UnscaledNow());

    if (screenshotFailed) return EXIT_FAILURE;
    if (failure) {
        fmt::print("Start-up failed at frame {}: {}\n", Engine::Time::FrameCount(), *failure);
        return EXIT_FAILURE;
    }
    if (handoverFrame == 0) {
        if (frames > 0 && stopSignal == 0) {
            fmt::print("Start-up did not hand over to the game within {} frames\n", frames);
            return EXIT_FAILURE;
        }
        return EXIT_SUCCESS;
    }
    fmt::print("Handed over to the game at frame {}\n", handoverFrame);
    if (frames > 0 && stopSignal == 0 && !loginRoad->ReachedMain()) return EXIT_FAILURE;
    return EXIT_SUCCESS;
}
