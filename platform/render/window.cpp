/*
 * Opens an SDL window with its renderer and scene renderer, and translates SDL events into the
 * engine's input. Each event goes through HandleEvent, which scales window coordinates to drawable
 * pixels, flips them to a bottom-up screen and decides whether a key belongs to the game or to a
 * focused input field. Windows in the process share SDL's video system through a count, so the
 * first to open starts it and the last to close stops it. A frame is drawn, optionally read back,
 * and then presented, in that order.
 */
#include "platform/render/window.h"

#include <SDL_image.h>

#include <optional>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/framework/widget_input_field.h"

namespace Render {

namespace {

// Works on keycodes, which follow the keyboard layout, so W is the key that types w wherever it
// sits. The digits of the main row have their own keycodes and give nullopt, as does any other key
// not listed; HandleEvent then ignores the key.
std::optional<Engine::KeyCode> KeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return Engine::KeyCode::UpArrow;
    case SDLK_DOWN: return Engine::KeyCode::DownArrow;
    case SDLK_LEFT: return Engine::KeyCode::LeftArrow;
    case SDLK_RIGHT: return Engine::KeyCode::RightArrow;
    case SDLK_w: return Engine::KeyCode::W;
    case SDLK_a: return Engine::KeyCode::A;
    case SDLK_s: return Engine::KeyCode::S;
    case SDLK_d: return Engine::KeyCode::D;
    case SDLK_b: return Engine::KeyCode::B;
    case SDLK_c: return Engine::KeyCode::C;
    case SDLK_v: return Engine::KeyCode::V;
    case SDLK_KP_0: return Engine::KeyCode::Keypad0;
    case SDLK_KP_1: return Engine::KeyCode::Keypad1;
    case SDLK_KP_2: return Engine::KeyCode::Keypad2;
    case SDLK_KP_3: return Engine::KeyCode::Keypad3;
    case SDLK_ESCAPE: return Engine::KeyCode::Escape;
    default: return std::nullopt;
    }
}

// Every key the game reads but the arrows and Escape types a character.
bool TypesText(Engine::KeyCode key) {
    switch (key) {
    case Engine::KeyCode::UpArrow:
    case Engine::KeyCode::DownArrow:
    case Engine::KeyCode::LeftArrow:
    case Engine::KeyCode::RightArrow:
    case Engine::KeyCode::Escape: return false;
    // A key newly added to KeyOf counts as typing by default. One that types nothing must also be
    // listed above, or a focused field will swallow its press.
    default: return true;
    }
}

// SDL counts left, middle, right as 1, 2, 3 while the input takes 0, 2, 1, so subtracting one
// would swap right and middle. Extra buttons give -1, which HandleEvent drops.
int ButtonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Searches the loaded scenes afresh at each call and returns the first focused field found,
// borrowed from its scene, or nullptr. Nothing is cached, so a field destroyed between events
// leaves no stale pointer here.
Framework::InputField* FocusedField(Engine::World& world) {
    for (Engine::Scene* scene : world.Scenes()) {
        if (!scene->IsLoaded()) continue;
        for (const auto& root : scene->Roots())
            for (Framework::InputField* field : root->GetComponentsInChildren<Framework::InputField>())
                if (field->IsFocused()) return field;
    }
    return nullptr;
}

int videoUsers = 0;  // windows open in this process; the last one shuts video down

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (options.width < 1 || options.height < 1) {
        error = "the window size must be at least 1 x 1 pixels";
        return nullptr;
    }
    if (videoUsers == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display available: ") + SDL_GetError();
            return nullptr;
        }
        // SDL falls back to drivers that show nothing; only take them when asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            // videoUsers has not been raised yet and no Window exists, so no destructor will stop
            // video on this path.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
            error = "no display available (DISPLAY and WAYLAND_DISPLAY name no reachable display)";
            return nullptr;
        }
    }
    // Raised before the Window is made because ~Window lowers it without exception. If
    // SDL_CreateWindow then fails for the first window, the count goes 0, 1, 0 and the partly
    // built window's destructor shuts video down again.
    ++videoUsers;
    std::unique_ptr<Window> window(new Window());
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        // Read SDL's error before returning: the return destroys the window, and the SDL calls
        // made there could replace or clear the message.
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Vertical sync belongs to the accelerated choice only; the software renderer presents without
    // waiting for the display. Target texture support is added to both below.
    const Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    window->renderer_ = SDL_CreateRenderer(window->window_, -1, flags | SDL_RENDERER_TARGETTEXTURE);
    // Falls back to software when no accelerated renderer can be made. If software was asked for
    // in the first place, a second try would only repeat the failure.
    if (!window->renderer_ && !options.software)
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!window->renderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // IMG_Init returns the formats that are ready. Missing PNG support does not stop the window
    // from opening; SaveScreenshot refuses later instead.
    window->imageStarted_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    window->scene_ = std::make_unique<SceneRenderer>(window->renderer_, Fonts::Find());
    SDL_StartTextInput();
    // Installs a pointer to a member of this window, so the destructor has to take it back before
    // the member goes.
    Engine::Clipboard::Install(&window->clipboard_);
    // Sets the screen's size before the first event, since HandleEvent flips y with
    // Screen::Height().
    window->FollowSize();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->renderer_, &info);
    Engine::Log::Info("Window open: {0} x {1} pixels, video driver '{2}', renderer '{3}'", window->Width(), window->Height(),
                      SDL_GetCurrentVideoDriver(), info.name);
    return window;
}

void Window::SystemClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) Engine::Log::Warning("The text cannot go to the clipboard: {0}", SDL_GetError());
}

std::string Window::SystemClipboard::GetText() const {
    // SDL hands over a copy that must be released with SDL_free, so the text is moved into a
    // string first. A null result reads as an empty text.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

// Also runs for a window that Open gave up on halfway, hence the checks for null handles.
Window::~Window() {
    // A window opened later may have installed its own clipboard; only this window's own is
    // withdrawn.
    if (&Engine::Clipboard::Current() == &clipboard_) Engine::Clipboard::Install(nullptr);
    // The scene renderer was built on renderer_, so it must release what it holds before that
    // renderer is destroyed.
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (--videoUsers == 0) {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}

// Asks the renderer, not the window: on a high-density display a window 540 units wide may have
// 1080 drawable pixels. The result is 0 if SDL cannot tell.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Window::FollowSize() {
    Engine::Screen::SetSize(Width(), Height());
}

void Window::PumpEvents(Engine::World& world) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(world, event);
}

void Window::HandleEvent(Engine::World& world, const SDL_Event& event) {
    Engine::Input& input = world.GetInput();
    // Window coordinates run down from the top; the screen's run up from the bottom.
    const float height = static_cast<float>(Engine::Screen::Height());
    // Mouse events come in window units. With a 540 x 960 window drawn at 1080 x 1920 both scales
    // are 2, so the point (100, 100) becomes (200, 1720). The lower bound of 1 avoids dividing by
    // zero for a window without area.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const float scaleX = static_cast<float>(Width()) / static_cast<float>(std::max(windowW, 1));
    const float scaleY = static_cast<float>(Height()) / static_cast<float>(std::max(windowH, 1));
    auto screenPoint = [&](int x, int y) {
        return glm::vec2{static_cast<float>(x) * scaleX, height - static_cast<float>(y) * scaleY};
    };
    switch (event.type) {
    case SDL_QUIT: Engine::Application::Quit(); break;
    case SDL_WINDOWEVENT:
        // SIZE_CHANGED comes for resizes made by the program as well as by the user, so one case
        // covers both.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FollowSize();
        else if (event.window.event == SDL_WINDOWEVENT_ENTER) input.SetMousePresent(true);
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.SetMousePresent(false);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as fingers
        input.SetMousePresent(true);
        input.MoveMouse(screenPoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = ButtonOf(event.button.button);
        if (button < 0) break;
        input.SetMousePresent(true);
        // Moved before the button changes, so the press or release lands at the event's own point
        // even if no motion event came first.
        input.MoveMouse(screenPoint(event.button.x, event.button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN) input.PressMouseButton(button);
        else input.ReleaseMouseButton(button);
        break;
    }
    case SDL_MOUSEWHEEL: input.ScrollMouseWheel(event.wheel.preciseY); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const glm::vec2 at{event.tfinger.x * static_cast<float>(Engine::Screen::Width()), (1.0f - event.tfinger.y) * height};
        // Keeps the low 31 bits so the id fits a non-negative int: 0x80000005 becomes 5. Down,
        // move and up derive it alike and so agree on the finger.
        const int id = static_cast<int>(event.tfinger.fingerId & 0x7fffffff);
        if (event.type == SDL_FINGERDOWN) input.TouchDown(id, at);
        else if (event.type == SDL_FINGERMOTION) input.TouchMove(id, at);
        else input.TouchUp(id, at);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // These keys bring no SDL_TEXTINPUT, so they are passed to the field here. This stands
        // before the repeat check so that holding Backspace keeps deleting.
        if (down && (event.key.keysym.sym == SDLK_BACKSPACE || event.key.keysym.sym == SDLK_RETURN ||
                     event.key.keysym.sym == SDLK_KP_ENTER)) {
            if (Framework::InputField* field = FocusedField(world)) {
                if (event.key.keysym.sym == SDLK_BACKSPACE) field->Backspace();
                else field->DeactivateInputField();
                break;
            }
        }
        // The system's key repeat is dropped, so a held key is pressed once in the input until its
        // release.
        if (event.key.repeat) break;
        if (const auto key = KeyOf(event.key.keysym.sym)) {
            // A letter or digit typed into a focused field is text, not the game's key (no map
            // pan, no shortcut); its release always goes through, so no key stays held.
            if (down && TypesText(*key) && FocusedField(world)) break;
            // Arrows and Escape arrive here even while a field is focused, because TypesText is
            // false for them.
            if (down) input.PressKey(*key);
            else input.ReleaseKey(*key);
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (Framework::InputField* field = FocusedField(world)) field->Type(event.text.text);
        break;
    default: break;
    }
}

void Window::Draw(const Engine::World& world) {
    scene_->Render(world);
}

// The back buffer's contents are undefined after this call, so pixels must be read before it.
void Window::Present() {
    SDL_RenderPresent(renderer_);
}

// RGBA32 means the bytes lie in the order R, G, B, A on any machine. The surface's pitch is passed
// along because a row may be longer than its pixels.
SDL_Surface* Window::ReadPixels() const {
    const int w = Width(), h = Height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
        Engine::Log::Error("Window: cannot read the pixels: {0}", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) const {
    if (!imageStarted_) {
        error = "SDL_image has no PNG support";
        return false;
    }
    SDL_Surface* surface = ReadPixels();
    if (!surface) {
        error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        return false;
    }
    // The surface from ReadPixels is owned here and freed whether or not the write succeeds.
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) error = std::string("cannot write '") + path + "': " + IMG_GetError();
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace Render
