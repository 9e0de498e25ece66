// The window under a virtual display: a form by id in a screenshot, a click
// and typing sent as window events, the back key and closing; and the app
// itself writing the screenshot of its first screen, and refusing --window
// without a display.
#include "platform/render/window.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/application.h"
#include "tests/platform/render/render_fixture.h"

using namespace RenderTest;

namespace {

class WindowTest : public RenderFormTest {
protected:
    explicit WindowTest(bool software = true) {
        std::string error;
        Render::WindowOptions options;
        options.software = software;
        window = Render::Window::Open(options, error);
        if (!window) ADD_FAILURE() << error;
    }
    ~WindowTest() override {
        window.reset();
        Engine::Screen::Reset();
    }

    void Push(SDL_Event event) { SDL_PushEvent(&event); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(window->Handle());
        Push(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.windowID = SDL_GetWindowID(window->Handle());
        Push(e);
    }
    void Text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, typed, sizeof(e.text.text));
        Push(e);
    }
    // One frame as the app runs it: events, the frame, drawing.
    void Frame() {
        window->PumpEvents(world);
        world.RunFrame();
        window->Draw(world);
    }
    Pixel Read(int x, int y) {
        SDL_Surface* s = window->ReadPixels();
        if (!s) return {};
        const Pixel p = PixelAt(*s, x, y);
        SDL_FreeSurface(s);
        return p;
    }

    std::unique_ptr<Render::Window> window;
};

Pixel Scaled(Engine::Color c, float f) {
    return {static_cast<int>(std::lround(c.r * f * 255)), static_cast<int>(std::lround(c.g * f * 255)),
            static_cast<int>(std::lround(c.b * f * 255)), 255};
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("orvel_window_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Runs a command through the shell; its exit code and what it printed.
int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(WindowTest, AScreenshotShowsAFormByIdAndAClickThroughTheWindowPressesItsButton) {
    ASSERT_TRUE(window);
    EXPECT_EQ(Engine::Screen::Width(), kWidth);
    EXPECT_EQ(Engine::Screen::Height(), kHeight);
    ASSERT_TRUE(Open(kSettingsForm));
    int clicks = 0;
    world.Find("[UI Form Instances]")->FindDeep("m_BtnClose")->GetComponent<Framework::Button>()->OnClick().AddListener([&] { ++clicks; });

    Frame();
    const std::string path = TempPath("form.png");
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(path, error)) << error;
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_TRUE(shot) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->w, kWidth);
    EXPECT_EQ(rgba->h, kHeight);
    // The panel where its rect puts it (x 54..486, rows 96..384), the title's letters in its rect.
    EXPECT_TRUE(Near(PixelAt(*rgba, 60, 100), Scaled(kPanel, 1.0f)));
    EXPECT_TRUE(Near(PixelAt(*rgba, 50, 100), OffscreenTarget::Clear()));
    EXPECT_GT(CountPixels(*rgba, {54, 96, 432, 144}, IsWhite), 300);
    SDL_FreeSurface(rgba);
    std::filesystem::remove(path);

    // Window coordinates run from the top: the button's centre is (270, 312).
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 312);
    Frame();
    EXPECT_TRUE(Near(Read(270, 312), Scaled(kButton, 0.78f)));
    EXPECT_EQ(clicks, 0);
    Mouse(SDL_MOUSEBUTTONUP, 270, 312);
    Frame();
    EXPECT_EQ(clicks, 1);

    // A finger on the button: positions are fractions of the window from its top-left.
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 3;
        e.tfinger.x = 270.0f / kWidth;
        e.tfinger.y = 312.0f / kHeight;
        Push(e);
        Frame();
    }
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowTest, TypedTextReachesTheFocusedFieldAndKeysReachTheInput) {
    ASSERT_TRUE(window);
    ASSERT_TRUE(Open(kSettingsForm));
    auto* field = world.Find("[UI Form Instances]")->FindDeep("m_InputName")->GetComponent<Framework::InputField>();
    Text("ignored");  // nothing is focused
    Frame();
    EXPECT_EQ(field->GetText(), "");

    Key(SDL_KEYDOWN, SDLK_w);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 528);  // the field spans rows 480..576
    Mouse(SDL_MOUSEBUTTONUP, 270, 528);
    // Letters typed into the field are not the game's keys (the map's pan, shortcuts);
    // a key held before the focus still lets go.
    Frame();
    Frame();
    ASSERT_TRUE(field->IsFocused());
    ASSERT_TRUE(world.GetInput().GetKey(Engine::KeyCode::W));
    Key(SDL_KEYUP, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_a);
    Text("Ann");
    Text("a");
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(field->GetText(), "Ann");
    EXPECT_FALSE(world.GetInput().GetKey(Engine::KeyCode::W));
    EXPECT_FALSE(world.GetInput().GetKeyDown(Engine::KeyCode::A));
    Key(SDL_KEYUP, SDLK_a);
    SDL_Surface* s = window->ReadPixels();
    ASSERT_TRUE(s);
    EXPECT_GT(CountPixels(*s, {54, 480, 432, 96}, [](Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }), 100)
        << "the typed letters in the field";
    SDL_FreeSurface(s);
    Key(SDL_KEYDOWN, SDLK_RETURN);
    Frame();
    EXPECT_FALSE(field->IsFocused());

    // Escape is the back key.
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(world.GetInput().GetKeyDown(Engine::KeyCode::Escape));
    Key(SDL_KEYUP, SDLK_ESCAPE);
    Frame();
    EXPECT_FALSE(world.GetInput().GetKey(Engine::KeyCode::Escape));

    // Closing the window is the application's quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(Engine::Application::QuitRequested());
    Frame();
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

// The default renderer (the display's, here GL on the virtual display) sends
// whole batches as geometry; the pixels agree with the software renderer's.
class AcceleratedWindowTest : public WindowTest {
protected:
    AcceleratedWindowTest() : WindowTest(false) {}
};

TEST_F(AcceleratedWindowTest, DrawsTheFormAsTheSoftwareRendererDoes) {
    ASSERT_TRUE(window);
    ASSERT_TRUE(Open(kSettingsForm));
    Frame();
    SDL_Surface* s = window->ReadPixels();
    ASSERT_TRUE(s);
    EXPECT_TRUE(Near(PixelAt(*s, 60, 100), Scaled(kPanel, 1.0f)));
    EXPECT_TRUE(Near(PixelAt(*s, 270, 312), Scaled(kButton, 1.0f)));
    EXPECT_TRUE(Near(PixelAt(*s, 50, 100), OffscreenTarget::Clear()));
    EXPECT_GT(CountPixels(*s, {54, 96, 432, 144}, IsWhite), 300);
    SDL_FreeSurface(s);
}

TEST(AppWindow, WritesTheScreenshotOfItsFirstScreenAndNeedsADisplay) {
    const std::string app = std::string(ORVEL_BINARY_DIR) + "/app/orvel";
    // Preferences and the saved world in a folder of this run's own.
    const std::string data = TempPath("data");
    std::filesystem::create_directories(data);
    const std::string prefs = data + "/preferences.json";
    const std::string shot = TempPath("first.png");
    const std::string env = "ORVEL_PREFERENCES='" + prefs + "' ";
    std::string output;
    // A bounded run fails unless it reaches the main game: 150 frames at 30 fps
    // (throttled, so the in-process loopback login has the time it needs).
    ASSERT_EQ(RunCommand(env + "'" + app + "' --frames 150 --width 300 --height 500 --screenshot '" + shot + "'", output), 0)
        << output;
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_TRUE(image) << IMG_GetError() << "\n" << output;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->w, 300);
    EXPECT_EQ(rgba->h, 500);
    // The main game shows the resource bar along the top (180 of the 1920
    // reference pixels, about 47 here) and the main screen's bottom bar of
    // tabs along the bottom; the login form (the loading screen, sky blue
    // #8FC3E8) has closed once the venue map was shown.
    const auto background = [](Pixel p) { return Near(p, OffscreenTarget::Clear(), 0); };
    const auto loading = [](Pixel p) { return Near(p, Pixel{0x8F, 0xC3, 0xE8, 0xFF}); };
    EXPECT_LT(CountPixels(*rgba, {0, 0, 300, 50}, background), 300 * 50);
    EXPECT_LT(CountPixels(*rgba, {0, 455, 300, 40}, background), 300 * 40 / 2);
    EXPECT_EQ(CountPixels(*rgba, {0, 100, 300, 300}, loading), 0);
    SDL_FreeSurface(rgba);

    EXPECT_NE(RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + env + "'" + app + "' --window --frames 3", output), 0);
    EXPECT_NE(output.find("no display available"), std::string::npos) << output;
    EXPECT_NE(RunCommand(env + "'" + app + "' --frames 0 --screenshot '" + shot + "'", output), 0) << "a screenshot needs a frame count";
    std::filesystem::remove(shot);
    std::filesystem::remove_all(data);
}
