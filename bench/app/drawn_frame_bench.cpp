// The drawn frame of the game as the window draws it, with SDL's software
// renderer at 540 x 960 into a surface (no display needed): the developed
// venue (every sample room unlocked) after a minute of arrivals, seen
// through the main camera, three ways:
//
//   DrawnFrame/0  the venue and its visitors alone (the forms' canvases off)
//   DrawnFrame/1  the venue under the main screen, as the window shows it
//   DrawnFrame/2  the same with the building list open
//
// The time column is the drawing alone (the game's own frame is
// bench/venue); counters give the visitors shown, the quads, batches and
// draw calls a frame, and the texts the text cache holds.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/framework/ui_component.h"
#include "platform/render/scene_renderer.h"
#include "tools/venue_rig/venue_rig.h"

namespace {

using VenueRig::GameRig;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kVisitors = 60;         // about what the developed venue holds at once
constexpr int kWarmUpFrames = 1800;   // 60 s of game time at 1/30 s a frame
constexpr int kMeasuredFrames = 120;

void DrawnFrame(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    const int view = static_cast<int>(state.range(0));
    auto world = VenueRig::DevelopedWorld();
    if (!world) return state.SkipWithError("no developed world");
    Engine::Screen::SetSize(kWidth, kHeight);
    GameRig rig(std::move(*world));
    if (!rig.WalkToMain()) return state.SkipWithError("the main game was not reached");
    for (int f = 0; f < kWarmUpFrames; ++f) {
        if (static_cast<int>(GameRig::Visitors().size()) < kVisitors) GameRig::ShowVisitors(1);
        rig.world.RunFrame();
    }
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (!ui) return state.SkipWithError("no UI component");
    if (view == 2) {
        const std::optional<int> serial = OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Build);
        if (!serial || !rig.RunUntil([&] { return !ui->IsLoadingUIForm(*serial); }))
            return state.SkipWithError("the building list did not open");
        rig.world.RunFrames(30);  // its opening tween
    }
    if (view == 0)  // every form's tree, from the root that holds the UI groups
        for (Framework::UIFormLogic* form : ui->GetUIFormsInDrawOrder()) {
            Engine::SceneObject* root = &form->Owner();
            while (root->Parent()) root = root->Parent();
            root->SetActive(false);
        }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        SDL_FreeSurface(surface);
        return state.SkipWithError("no software renderer");
    }
    {
        Render::SceneRenderer scene(renderer, Render::Fonts::Find());
        scene.Render(rig.world);  // textures made on first use are not the steady frame's
        double quads = 0, batches = 0, calls = 0;
        for (auto _ : state) {
            state.PauseTiming();
            rig.world.RunFrame();
            state.ResumeTiming();
            scene.Render(rig.world);
            quads += scene.Stats().quads;
            batches += scene.Stats().batches;
            calls += scene.Stats().drawCalls;
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["visitors"] = static_cast<double>(GameRig::Visitors().size());
        state.counters["quads"] = quads / n;
        state.counters["batches"] = batches / n;
        state.counters["draw_calls"] = calls / n;
        state.counters["texts_cached"] = static_cast<double>(scene.Texts().Size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    Engine::Screen::Reset();
}
BENCHMARK(DrawnFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);

}  // namespace
