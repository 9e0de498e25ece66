// Frame time of the software renderer over a synthetic venue-sized scene: 1,000
// skeletal figures walking among 60 room sprites and two particle effects,
// with two forms of panels, buttons and texts on top, drawn into a 540 x 960
// surface (the default window). The developed venue stands in once it exists.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/particles.h"
#include "platform/engine/screen.h"
#include "platform/engine/skeleton_armature.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/framework/widgets.h"
#include "platform/render/scene_renderer.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;  // pixels
constexpr int kFigures = 1000;

// Builds one canvas with its buttons in rows of three, each button carrying an image, a Button
// component and a text child. top is the height of the first row, and later rows go downwards.
void BuildForm(Engine::World& world, const std::string& name, int order, int buttons, float top) {
    Engine::SceneObject& root = world.CreateObject(name);
    root.AddRectTransform();
    root.AddComponent<Engine::Canvas>().SetSortingOrder(order);
    root.AddComponent<Engine::CanvasScaler>();
    for (int i = 0; i < buttons; ++i) {
        Engine::SceneObject& button = world.CreateObject("Btn" + std::to_string(i), &root);
        Engine::RectTransform& rt = button.AddRectTransform();
        rt.SetSizeDelta({300.0f, 120.0f});
        // Button 4 is in column 1 of row 1, so x = 340 - 340 = 0 and y = top - 150. The steps of
        // 340 and 150 leave gaps of 40 and 30 between buttons of 300 x 120.
        rt.SetAnchoredPosition({static_cast<float>(i % 3) * 340.0f - 340.0f, top - static_cast<float>(i / 3) * 150.0f});
        // Only four sprite names are used in turn, so buttons share images.
        button.AddComponent<Framework::Image>().SetSprite({"UI/UICommon", "btn_" + std::to_string(i % 4), {300.0f, 120.0f}});
        button.AddComponent<Framework::Button>();
        Engine::SceneObject& label = world.CreateObject("Text", &button);
        label.AddRectTransform().StretchOverParent();
        auto& text = label.AddComponent<Framework::Text>();
        text.SetText("Button " + std::to_string(i));
        text.SetFontSize(40);
        text.SetAlignment(Framework::Alignment::MiddleCenter);
    }
}

// The scene both benchmarks draw, built afresh for each run. log is declared first so that it
// captures from before the world exists until after it is destroyed. surface and renderer are raw
// SDL handles owned by this struct and released in its destructor.
struct Venue {
    Engine::ScopedLogCapture log;
    Engine::World world;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Render::SceneRenderer> scene;

    Venue() {
        // Each frame advances the world by a fixed 1/30 s however long it takes to draw, so the
        // animation does not depend on the machine's speed.
        world.UseManualClock(1.0 / 30.0);
        Engine::Screen::SetSize(kWidth, kHeight);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);  // as a window framebuffer is
        renderer = SDL_CreateSoftwareRenderer(surface);
        scene = std::make_unique<Render::SceneRenderer>(renderer, Render::Fonts::Find());

        Engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.SetMain(true);
        camera.SetOrthographic(true);
        // At 540 x 960 the visible width is 24 x 540 / 960 = 13.5 units, so x runs from -6.75 to
        // 6.75. The rooms and figures below are placed to fit that range.
        camera.SetOrthographicSize(12.0f);  // 24 units high: the venue's rooms and paths in view

        for (int i = 0; i < 60; ++i) {
            Engine::SceneObject& room = world.CreateObject("Room" + std::to_string(i));
            // Six columns by ten rows: room 7 is in column 1 of row 1, at x = 2.2 - 5.5 = -3.3 and
            // y = 2.2 - 10 = -7.8. The step of 2.2 leaves 0.2 between rooms of size 2.
            room.GetTransform().SetPosition({static_cast<float>(i % 6) * 2.2f - 5.5f, static_cast<float>(i / 6) * 2.2f - 10.0f, 1.0f});
            auto& sprite = room.AddComponent<Engine::SpriteRenderer>();
            sprite.SetSprite("Venue/Rooms", "room_" + std::to_string(i % 8));
            sprite.SetSize({2.0f, 2.0f});
            // Below the figures' orders, which start at 0.
            sprite.SetSortingOrder(-1);
        }
        Engine::ArmatureFactory& factory = Engine::ArmatureFactory::Instance();
        // The data must be loaded before the first figure is built, since BuildArmatureComponent
        // refers to it by the names "Armature" and "Visitor".
        factory.LoadData({"Visitor", R"({"name": "Visitor", "armatures": [{"name": "Armature", "slots": ["body", "head"],
                           "animations": [{"name": "walk", "duration": 0.8}, {"name": "idle", "duration": 1.2}]}]})"});
        for (int i = 0; i < kFigures; ++i) {
            Engine::SceneObject& visitor = world.CreateObject("Visitor" + std::to_string(i));
            // Forty figures to a row, 25 rows: figure 85 is in column 5 of row 2, at x = 1.5 - 6 =
            // -4.5 and y = 1.6 - 10 = -8.4. Its sorting order is its row, 2.
            visitor.GetTransform().SetPosition(
                {static_cast<float>(i % 40) * 0.3f - 6.0f, static_cast<float>(i / 40) * 0.8f - 10.0f, 0.0f});
            auto* figure = factory.BuildArmatureComponent("Armature", "Visitor", "", "", false, visitor);
            // Every third figure stands idle, 334 of the 1000, and the rest walk, so both
            // animations are in the scene.
            figure->animationName = i % 3 == 0 ? "idle" : "walk";
            figure->SetSortingOrder(i / 40);
        }
        for (int i = 0; i < 2; ++i) {
            Engine::SceneObject& effect = world.CreateObject(i == 0 ? "Effect_Coins" : "Effect_Sparkle");
            effect.GetTransform().SetPosition({i * 4.0f - 2.0f, 4.0f, 0.0f});
            auto& particles = effect.AddComponent<Engine::ParticleSystem>();
            particles.SetLoop(true);
            particles.SetStartSpeed(1.0f);
            particles.SetStartLifetime(2.0f);
            // At 50 particles a second living 2 s each, an effect levels off at about 100 live
            // particles.
            particles.SetEmissionRate(50.0f);
            particles.Play();
        }
        // Twelve buttons make four rows, from -300 down to -750. The resource bar's three make a
        // single row near the top, on a canvas with a higher order.
        BuildForm(world, "GameForm", 1000, 12, -300.0f);  // canvas units from the screen's centre
        BuildForm(world, "ResourceBarForm", 3000, 3, 860.0f);
        // Thirty frames are one second of game time. BM_DrawVenueFrame does not advance the world
        // after this, so it draws this moment again and again.
        world.RunFrames(30);  // animations playing, particles emitted
    }
    ~Venue() {
        // The order matters: the scene renderer draws through the SDL renderer, which in turn
        // draws into the surface, so each goes before what it depends on.
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        // The factory and the screen size are shared by the whole process, so they are reset for
        // the next benchmark to start from a clean state.
        Engine::ArmatureFactory::Instance().Clear();
        Engine::Screen::Reset();
    }
    void Draw() {
        scene->Render(world);
        // SDL may queue draw commands. Flushing runs them here, so the time of filling the pixels
        // falls inside the measurement.
        SDL_RenderFlush(renderer);
    }
};

void BM_DrawVenueFrame(benchmark::State& state) {
    Venue venue;
    venue.Draw();  // placeholder art and texts made once
    for (auto _ : state) venue.Draw();
    // The statistics are those of the last frame. They stand for all frames because the world does
    // not change between draws.
    state.counters["batches"] = venue.scene->Stats().batches;
    state.counters["draw_calls"] = venue.scene->Stats().drawCalls;
    state.counters["quads"] = venue.scene->Stats().quads;
}
BENCHMARK(BM_DrawVenueFrame)->Unit(benchmark::kMillisecond);

// The frame as the window runs it: the world's update, then the drawing.
void BM_UpdateAndDrawVenueFrame(benchmark::State& state) {
    Venue venue;
    venue.Draw();
    for (auto _ : state) {
        // The update comes first so that the drawing has new poses and particles to show, and both
        // are timed.
        venue.world.RunFrame();
        venue.Draw();
    }
}
BENCHMARK(BM_UpdateAndDrawVenueFrame)->Unit(benchmark::kMillisecond);

}  // namespace
