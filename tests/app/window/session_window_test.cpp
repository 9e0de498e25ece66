// The scripted player session in the window (software renderer, 540 x 960):
// after every step the window draws the world and writes its screenshot to
// session_screens/<step>.png in the build tree; then regions of the main
// screen, the exercise room's form and the building list are checked.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/engine/screen.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/window.h"
#include "tests/app/player_session.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using RenderTest::CountPixels;
using RenderTest::Brightness;
using RenderTest::Pixel;

// The screenshot of a step as an RGBA surface (freed with the holder).
struct Shot {
    explicit Shot(const std::string& path) {
        if (SDL_Surface* image = IMG_Load(path.c_str())) {
            surface = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(image);
        }
    }
    ~Shot() { SDL_FreeSurface(surface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    SDL_Surface* surface = nullptr;
};

// The most frequent colour of a region and its share of the region's pixels.
struct Dominant {
    Pixel colour;
    double share = 0.0;
};
Dominant DominantColour(const SDL_Surface& surface, SDL_Rect region) {
    std::map<std::uint32_t, int> counts;
    for (int y = region.y; y < region.y + region.h; ++y)
        for (int x = region.x; x < region.x + region.w; ++x) {
            const Pixel p = RenderTest::PixelAt(surface, x, y);
            ++counts[static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b)];
        }
    Dominant d;
    int best = 0;
    for (const auto& [rgb, n] : counts)
        if (n > best) {
            best = n;
            d.colour = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF), 255};
        }
    d.share = static_cast<double>(best) / (region.w * region.h);
    return d;
}

bool Same(Pixel a, Pixel b) { return RenderTest::Near(a, b, 0); }

// The window the sessions draw in, with the app's art manifest.
void OpenSessionWindow(std::unique_ptr<Render::Window>& window) {
    std::string error;
    Render::WindowOptions options;
    options.software = true;  // the same pixels on every machine
    window = Render::Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Art/manifest.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto manifest = Render::ArtManifest::Parse(text, error);
    ASSERT_TRUE(manifest) << error;
    window->Scene().Art().SetManifest(std::move(*manifest));
}

// Draws the world and writes screens/<step>.png after each step; written maps step to path.
PlayerSession::StepHook ScreenshotHook(Render::Window& window, const std::filesystem::path& screens,
                                       std::map<std::string, std::string>& written) {
    return [&window, screens, &written](Engine::World& world, const std::string& step) {
        window.PumpEvents(world);
        window.Draw(world);
        const std::string path = (screens / (step + ".png")).string();
        std::string saveError;
        if (window.SaveScreenshot(path, saveError)) written[step] = path;
        else ADD_FAILURE() << step << ": " << saveError;
        window.Present();
    };
}

}  // namespace

TEST(PlayerSessionWindow, TheSessionInTheWindowWithAScreenshotAfterEveryStep) {
    const std::filesystem::path screens = ORVEL_SESSION_SCREENS;
    std::filesystem::create_directories(screens);
    for (const char* step : PlayerSession::kSteps) std::filesystem::remove(screens / (std::string(step) + ".png"));
    std::unique_ptr<Render::Window> window;
    ASSERT_NO_FATAL_FAILURE(OpenSessionWindow(window));
    std::map<std::string, std::string> written;  // step -> path
    PlayerSession::Run(ScreenshotHook(*window, screens, written));
    window.reset();
    Engine::Screen::Reset();
    for (const char* step : PlayerSession::kSteps) EXPECT_TRUE(written.contains(step)) << step;
    if (HasFatalFailure() || written.size() != std::size(PlayerSession::kSteps)) return;

    // Regions of the screens, not of the venue behind them (rows 60..860 of the
    // main screen belong to the map). 540 x 960 is half the 1080 x 1920
    // reference screen the templates' rects are given in.
    Shot login(written["01_login_form"]), main(written["02_main_screen"]), room(written["04_exercise_room"]),
        list(written["05_building_list"]);
    for (const Shot* shot : {&login, &main, &room, &list}) {
        ASSERT_TRUE(shot->surface) << IMG_GetError();
        EXPECT_EQ(shot->surface->w, 540);
        EXPECT_EQ(shot->surface->h, 960);
    }
    // The login form fills the window with its sky blue (#8FC3E8) background; the main screen has none of it.
    const auto sky = [](Pixel p) { return RenderTest::Near(p, Pixel{0x8F, 0xC3, 0xE8, 0xFF}); };
    EXPECT_GT(CountPixels(*login.surface, {0, 0, 540, 960}, sky), 540 * 960 / 3);
    EXPECT_EQ(CountPixels(*main.surface, {0, 0, 540, 960}, sky), 0);
    // Main screen: the resource bar's cells along the top (the jade cell from x 224), the bottom
    // bar's seven tabs along the bottom (rows 880..950), each in its own look.
    const SDL_Rect topBar{224, 12, 90, 26}, bottomBar{0, 880, 540, 70};
    const Dominant background = DominantColour(*main.surface, {0, 400, 540, 40});
    EXPECT_LT(CountPixels(*main.surface, topBar, [&](Pixel p) { return Same(p, background.colour); }), 90 * 26 / 4);
    EXPECT_LT(CountPixels(*main.surface, bottomBar, [&](Pixel p) { return Same(p, background.colour); }), 540 * 70 / 4);
    // The exercise room's form: its popup over the middle of the window in one look, and the
    // screen's mask dimming the main screen's bottom bar behind it.
    const SDL_Rect popup{60, 150, 420, 700};
    const Dominant frame = DominantColour(*room.surface, popup);
    EXPECT_GT(frame.share, 0.35);
    EXPECT_FALSE(Same(frame.colour, background.colour));
    EXPECT_LT(Brightness(*room.surface, bottomBar), 0.8 * Brightness(*main.surface, bottomBar));
    // The building list: the rows in the same look, one under the other every 115 rows; room 5's
    // unlock button (affordable) in another look than room 7's and room 8's (not affordable; the
    // rows of rooms 5 and 6 lie partly under the collection's and the upgrades' tips).
    const Dominant row4 = DominantColour(*list.surface, {150, 225, 200, 20});
    const Dominant row7 = DominantColour(*list.surface, {150, 570, 200, 20});
    EXPECT_TRUE(Same(row4.colour, row7.colour));
    EXPECT_FALSE(Same(row4.colour, background.colour));
    const Dominant unlock5 = DominantColour(*list.surface, {420, 380, 50, 12});
    const Dominant unlock7 = DominantColour(*list.surface, {420, 610, 50, 12});
    const Dominant unlock8 = DominantColour(*list.surface, {420, 725, 50, 12});
    EXPECT_FALSE(Same(unlock5.colour, unlock7.colour));
    EXPECT_TRUE(Same(unlock7.colour, unlock8.colour));

    // The battle event's form: the model preview's texture in its roles image (the 900 x 600
    // reference rect centred 240 above the screen's middle: window x 45..495, y 210..510), the
    // enemy's placeholder figure (in the colour of its skeleton's name) on the right of it and
    // the six allies' (level 10: the spirit form's skeleton) on the left.
    Shot battle(written["battle_event"]);
    ASSERT_TRUE(battle.surface) << IMG_GetError();
    const SDL_Color enemyArt = Render::ColorOfName("EnemyFigure"), allyArt = Render::ColorOfName("BattleAlly");
    const auto like = [](SDL_Color c, SDL_Color other) {
        return [c, other](Pixel p) {
            const auto distance = [&](SDL_Color q) { return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b); };
            return distance(c) < 60 && distance(c) < distance(other);
        };
    };
    const SDL_Rect left{45, 210, 225, 300}, right{270, 210, 225, 300};
    const int enemyRight = CountPixels(*battle.surface, right, like(enemyArt, allyArt));
    const int allyLeft = CountPixels(*battle.surface, left, like(allyArt, enemyArt));
    EXPECT_GT(enemyRight, 200);
    EXPECT_GT(enemyRight, 4 * CountPixels(*battle.surface, left, like(enemyArt, allyArt)));
    EXPECT_GT(allyLeft, 200);
    EXPECT_GT(allyLeft, 4 * CountPixels(*battle.surface, right, like(allyArt, enemyArt)));
}

TEST(PlayerSessionWindow, TheNewPlayerInTheWindowWithAScreenshotAfterEveryTutorialStep) {
    const std::filesystem::path screens = ORVEL_SESSION_SCREENS;
    std::filesystem::create_directories(screens);
    for (const char* step : PlayerSession::kNewPlayerSteps) std::filesystem::remove(screens / (std::string(step) + ".png"));
    std::unique_ptr<Render::Window> window;
    ASSERT_NO_FATAL_FAILURE(OpenSessionWindow(window));
    std::map<std::string, std::string> written;
    PlayerSession::RunNewPlayer(ScreenshotHook(*window, screens, written));
    window.reset();
    Engine::Screen::Reset();
    for (const char* step : PlayerSession::kNewPlayerSteps) EXPECT_TRUE(written.contains(step)) << step;
    if (HasFatalFailure() || written.size() != std::size(PlayerSession::kNewPlayerSteps)) return;

    // The preface: the dialogue panel across the lower part of the window in one look, over the
    // venue, the main screen's bottom bar held back. After the new login: no panel, the bottom
    // bar's tabs along the bottom (rows 880..950).
    Shot preface(written["new_player_preface"]), again(written["new_player_logged_in_again"]);
    ASSERT_TRUE(preface.surface && again.surface) << IMG_GetError();
    const SDL_Rect panel{40, 740, 460, 120}, bottomBar{0, 880, 540, 70};
    const Dominant lines = DominantColour(*preface.surface, panel);
    EXPECT_GT(lines.share, 0.6);
    EXPECT_LT(CountPixels(*again.surface, panel, [&](Pixel p) { return Same(p, lines.colour); }), 460 * 120 / 4);
    const Dominant tabs = DominantColour(*again.surface, bottomBar);
    EXPECT_LT(CountPixels(*preface.surface, bottomBar, [&](Pixel p) { return Same(p, tabs.colour); }), 540 * 70 / 10);
}
