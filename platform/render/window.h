// The game's window: an SDL2 window with its renderer and a scene renderer.
// Between frames it feeds the window's mouse, touch and keyboard events into
// the world's input (Escape is the back key) and typed text into the focused
// input field; closing the window asks the application to quit, as its quit
// call does. Resizing changes the screen's size, which the canvases follow.
//
//   std::string error;
//   auto window = Render::Window::Open({}, error);  // nullptr and error: no display
//   while (!Engine::Application::QuitRequested()) {
//       window->PumpEvents(world);
//       world.RunFrame();
//       window->Draw(world);     // after the late update
//       window->Present();
//   }
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/clipboard.h"
#include "platform/engine/world.h"
#include "platform/render/scene_renderer.h"

namespace Render {

struct WindowOptions {
    int width = 540;   // pixels: half the 1080 x 1920 reference screen
    int height = 960;  // pixels
    std::string title = "Orvel";
    // SDL's software renderer: the same pixels on every machine (screenshots, benchmarks).
    bool software = false;
};

class Window {
public:
    // The open window, or nullptr with error set (no display, no renderer).
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds every pending event into the world (call between frames).
    void PumpEvents(Engine::World& world);
    // Handles one event as PumpEvents would (tests push their own).
    void HandleEvent(Engine::World& world, const SDL_Event& event);
    // Draws the world into the back buffer.
    void Draw(const Engine::World& world);
    void Present();
    // Writes what the last Draw made as a PNG (before Present); false with error set.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    // The last Draw's pixels as an RGBA surface the caller frees; nullptr on failure.
    SDL_Surface* ReadPixels() const;

    SceneRenderer& Scene() { return *scene_; }
    SDL_Window* Handle() const { return window_; }
    int Width() const;   // drawable pixels
    int Height() const;  // drawable pixels

private:
    Window() = default;
    void FollowSize();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    bool imageStarted_ = false;
    // The display's clipboard, installed as the game's while the window is open.
    class SystemClipboard final : public Engine::Clipboard {
    public:
        void SetText(const std::string& text) override;
        std::string GetText() const override;
    } clipboard_;
};

}  // namespace Render
