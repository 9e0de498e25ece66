// The venue in a window under a virtual display: the headless venue's map,
// rooms and visitors carrying the view's sprites, seen through the view's
// camera rig, with a screen-space bar over the bottom as the main screen's
// bottom bar is. Visitors' figures and room sprites are drawn where their
// objects project; the rig's pan brings the exercise rooms into view; the
// bar stays whole over the venue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "kit/camera_controller.h"
#include "kit/input_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/screen.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_graphic.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/window.h"
#include "tests/venue/venue_harness.h"
#include "venue/exercise_room.h"

namespace {

constexpr int kBarHeight = 150;  // pixels, from the bottom of the 540 x 960 window
constexpr Engine::Color kBar{0.2f, 0.3f, 0.8f, 1.0f};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

bool Near(Rgb p, SDL_Color q, int tolerance = 6) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

class Shot {
public:
    explicit Shot(SDL_Surface* s) : surface_(s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr) {
        if (s) SDL_FreeSurface(s);
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    explicit operator bool() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels near the colour in the square of side 2 * half + 1 around (x, y), clipped to the image.
    int Count(int x, int y, int half, SDL_Color color) const {
        int n = 0;
        for (int py = std::max(0, y - half); py <= std::min(Height() - 1, y + half); ++py)
            for (int px = std::max(0, x - half); px <= std::min(Width() - 1, x + half); ++px)
                if (Near(At(px, py), color)) ++n;
        return n;
    }

private:
    SDL_Surface* surface_;
};

SDL_Color ArtOf(const Engine::SpriteRenderer& sprite) {
    return Render::ColorOfName(sprite.Collection() + "/" + sprite.SpriteName());
}

class VenueWindow : public ::testing::Test {
protected:
    VenueWindow() : harness(WindowScenario()) {
        Engine::SceneObject& root = harness.world.CreateObject("MainRoot");
        Engine::SceneObject& input = Engine::SceneObject::Create("Input", &root);
        input.AddComponent<OrvelKit::InputController>();
        if (harness.View()) camera = &harness.View()->BuildCamera(root);
        // The stand-in bottom bar: a screen-space canvas image over the bottom rows.
        Engine::SceneObject& screen = harness.world.CreateObject("Screen");
        screen.AddRectTransform().SetSizeDelta({0.0f, 0.0f});  // canvas units are pixels from the bottom-left
        screen.AddComponent<Engine::Canvas>();
        Engine::SceneObject& bar = Engine::SceneObject::Create("BottomBar", &screen);
        Engine::RectTransform& rect = bar.AddRectTransform();
        rect.SetAnchorMin({0.0f, 0.0f});
        rect.SetAnchorMax({0.0f, 0.0f});
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta({540.0f, static_cast<float>(kBarHeight)});
        bar.AddComponent<Framework::Image>().SetColor(kBar);

        std::string error;
        Render::WindowOptions options;
        options.software = true;
        window = Render::Window::Open(options, error);
        if (!window) ADD_FAILURE() << error;
    }
    ~VenueWindow() override {
        window.reset();
        Engine::Screen::Reset();
    }

    static VenueHarness::Scenario WindowScenario() {
        VenueHarness::Scenario s;
        s.name = "window";
        s.spawnLimit = 4;
        return s;
    }
    Shot Draw() {
        window->Draw(harness.world);
        return Shot(window->ReadPixels());
    }
    // Output pixel (y from the top) of a world point through the main camera.
    static SDL_Point Project(Engine::Vector3 world) {
        const Engine::Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(world);
        return {static_cast<int>(std::lround(s.x)), Engine::Screen::Height() - static_cast<int>(std::lround(s.y))};
    }
    static bool OverTheVenue(SDL_Point p) {
        return p.x >= 4 && p.x < Engine::Screen::Width() - 4 && p.y >= 4 && p.y < Engine::Screen::Height() - kBarHeight - 4;
    }
    // The flat sprite of a template's child sampled at a fraction of its size
    // from its centre along its own x and y.
    static bool SpriteShowsAt(const Shot& shot, const Engine::SceneObject& object, float fx, float fy) {
        const auto* sprite = object.GetComponent<Engine::SpriteRenderer>();
        if (!sprite) return false;
        const Engine::Vector3 at = object.GetTransform().TransformPoint({fx * sprite->Size().x, fy * sprite->Size().y, 0.0f});
        const SDL_Point p = Project(at);
        return OverTheVenue(p) && shot.Count(p.x, p.y, 2, ArtOf(*sprite)) >= 20;
    }

    VenueHarness::Harness harness;
    Engine::SceneObject* camera = nullptr;
    std::unique_ptr<Render::Window> window;
};

TEST_F(VenueWindow, FiguresAndRoomSpritesStandWhereTheVenuePlacesThemBehindTheBottomBar) {
    ASSERT_TRUE(window);
    ASSERT_TRUE(camera);
    ASSERT_EQ(Engine::Camera::Main(), camera->GetComponent<Engine::Camera>());
    // Visitors come from the recruit place and walk to the reception.
    harness.RunUntil([&] { return harness.Present() >= 3; }, 30 * 60);
    harness.Run(30 * 3);
    ASSERT_GE(harness.Present(), 2);

    const Shot shot = Draw();
    ASSERT_TRUE(shot);
    // Each visitor's figure stands up from its feet towards the camera's up,
    // 1.5 units high: its body shows 0.9 units above its position, above the eyes.
    const Engine::Vector3 up = camera->GetTransform().Up();
    const SDL_Color figure = Render::ColorOfName("Monster");
    int shown = 0, drawn = 0;
    for (const OrvelGame::Monster* m : harness.Visitors()) {
        const SDL_Point p = Project(m->GetTransform().Position() + up * 0.9f);
        if (!OverTheVenue(p)) continue;
        ++shown;
        if (shot.Count(p.x, p.y, 3, figure) >= 20) ++drawn;
    }
    EXPECT_GE(shown, 2);
    EXPECT_GE(drawn * 4, shown * 3) << drawn << " of " << shown << " visitors in view show their figure";

    // The reception's floor behind its desk at both ends, and the recruit place's gate.
    const Engine::SceneObject& map = harness.Map()->Owner();
    const Engine::SceneObject* counterFloor = map.Find("Counter/Floor");
    ASSERT_TRUE(counterFloor);
    EXPECT_TRUE(SpriteShowsAt(shot, *counterFloor, -0.35f, 0.3f));
    EXPECT_TRUE(SpriteShowsAt(shot, *counterFloor, 0.35f, 0.3f));
    const Engine::SceneObject* gate = map.Find("RecruitPlace/Gate");
    ASSERT_TRUE(gate);
    EXPECT_TRUE(SpriteShowsAt(shot, *gate, 0.3f, 0.3f));

    // The bar is whole: the venue goes on under it, drawn first.
    const SDL_Color bar{static_cast<Uint8>(std::lround(kBar.r * 255)), static_cast<Uint8>(std::lround(kBar.g * 255)),
                        static_cast<Uint8>(std::lround(kBar.b * 255)), 255};
    int barPixels = 0;
    for (int y = shot.Height() - kBarHeight; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (Near(shot.At(x, y), bar, 2)) ++barPixels;
    EXPECT_EQ(barPixels, shot.Width() * kBarHeight);

    // The exercise rooms lie north of the first view; panning the rig there shows a room's floor.
    const OrvelGame::Building* room = nullptr;
    for (const OrvelGame::Building* b : harness.Rooms())
        if (dynamic_cast<const OrvelGame::ExerciseRoom*>(b)) room = b;
    ASSERT_TRUE(room);
    const Engine::SceneObject* floor = room->Owner().Find("Floor");
    ASSERT_TRUE(floor);
    EXPECT_FALSE(OverTheVenue(Project(floor->GetTransform().Position())));
    camera->GetComponent<OrvelKit::CameraController>()->SetPan(room->GetTransform().Position());
    const Shot panned = Draw();
    EXPECT_TRUE(OverTheVenue(Project(floor->GetTransform().Position())));
    EXPECT_TRUE(SpriteShowsAt(panned, *floor, 0.42f, -0.3f) || SpriteShowsAt(panned, *floor, -0.42f, -0.3f));
}

}  // namespace
