/*
 * Checks the process-wide application settings and the opening of web addresses. The settings are
 * static, so the fixture resets them around each test and empties the log before it. Addresses are
 * first judged by their text while headless mode is on; then a small script takes the place of the
 * opener to show what a launched program receives.
 */
#include "platform/engine/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/log.h"

using Engine::Application;
using Engine::NetworkReachability;
using Engine::RuntimePlatform;
namespace fs = std::filesystem;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        Engine::Log::Memory().clear();
    }
    // Resets again afterwards, so that an override such as headless off does not reach later tests
    // in the same process.
    void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, DefaultsAndTestOverrides) {
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Application::Headless());
    EXPECT_FALSE(Application::IsPlaying());
    EXPECT_FALSE(Application::QuitRequested());

    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // Quit only raises a flag; the process goes on, and Reset lowers it again.
    Application::Quit();
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Application::QuitRequested());

    Application::Reset();
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(ApplicationTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme may be in either case but must start at the first character and be followed by
    // two slashes and a host. Blanks and line breaks are refused anywhere.
    const Case cases[] = {
        {"https://example.com/agreement.html", true},
        {"HTTP://Example.com:8080/a?b=c#d", true},
        {"http://example.com/$(touch${IFS}x);`id`", true},  // harmless: no shell ever sees it
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"intent://scan#Intent;end", false},
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {"-http://example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\n--help", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each row, so entry 0 is the single line that this call logged.
        Engine::Log::Memory().clear();
        EXPECT_EQ(Application::OpenUrl(c.url), c.opened);
        ASSERT_EQ(Engine::Log::Memory().size(), 1u);
        EXPECT_EQ(Engine::Log::Memory()[0].level, c.opened ? Engine::LogLevel::Info : Engine::LogLevel::Error);
    }
}

TEST_F(ApplicationTest, OpenerGetsTheAddressAsItsOnlyArgument) {
    // mkdtemp writes the generated name into this buffer, so it must be a writable array.
    char pattern[] = "/tmp/orvel_open_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path script = dir / "opener.sh";
    const fs::path out = dir / "out";
    {
        // The inner scope closes the script before it is run: its text must be on disk, and Linux
        // can refuse to execute a file still open for writing.
        std::ofstream s(script);
        // Writes the argument count and the first argument to a temporary name and then renames
        // it, so the waiting loop cannot see a half-written file.
        s << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << out.string() << ".tmp' && mv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);

    // Headless mode is the default and has to be off for the opener to be started.
    Application::SetHeadless(false);
    Application::SetUrlOpener(script.string());
    const std::string url = "https://example.com/p?q=1&r=$(id);'x'";
    ASSERT_TRUE(Application::OpenUrl(url));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The opener is a separate process and may finish after OpenUrl returns, so the test polls for
    // up to ten seconds.
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The 1 proves the address was not split, and its quotes and $(id) must arrive unchanged.
    EXPECT_EQ(text.str(), "1\n" + url);

    Application::SetUrlOpener((dir / "missing-opener").string());
    // An opener that cannot be started is reported through the return value as well as the log.
    EXPECT_FALSE(Application::OpenUrl("https://example.com"));
    EXPECT_EQ(Engine::Log::Memory().back().level, Engine::LogLevel::Error);
    fs::remove_all(dir);
}

}  // namespace
