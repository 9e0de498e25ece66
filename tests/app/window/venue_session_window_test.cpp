// The venue's scripted session in the window: every step drawn and its
// screenshot written to session_screens/<step>.png in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/screen.h"
#include "tests/app/venue_session.h"
#include "tests/app/window/session_window.h"

TEST(VenueSessionWindow, EveryRoomKindsStepInTheWindowWithAScreenshot) {
    const std::filesystem::path screens = ORVEL_SESSION_SCREENS;
    std::filesystem::create_directories(screens);
    for (const char* step : VenueSession::kSteps) std::filesystem::remove(screens / (std::string(step) + ".png"));
    std::unique_ptr<Render::Window> window;
    ASSERT_NO_FATAL_FAILURE(SessionWindow::Open(window));
    std::map<std::string, std::string> written;  // step -> path
    VenueSession::Run(SessionWindow::ScreenshotHook(*window, screens, written));
    window.reset();
    Engine::Screen::Reset();
    for (const char* step : VenueSession::kSteps) EXPECT_TRUE(written.contains(step)) << step;
}
