// Forms and scenes drawn by the scene renderer. OffscreenTarget draws into a
// 540 x 960 surface through SDL's software renderer (no display needed);
// RenderFormTest adds the kit's forms with the sample form table, an event
// system fed by the world's input, and a sample form template: a panel with a
// title, a button and an input field.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/engine/screen.h"
#include "platform/framework/widgets.h"
#include "platform/render/scene_renderer.h"
#include "tests/kit/form_fixture.h"

namespace RenderTest {

inline constexpr int kWidth = 540;   // pixels: half the reference screen
inline constexpr int kHeight = 960;  // pixels

// Pixels as RGBA bytes.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

// Within tolerance per channel.
inline bool Near(Pixel p, Pixel q, int tolerance = 6) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

inline Pixel PixelAt(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface.format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Pixels of a region (x, y from the top-left) that pass a test.
template <typename F>
int CountPixels(const SDL_Surface& surface, SDL_Rect region, F&& test) {
    int n = 0;
    for (int y = region.y; y < region.y + region.h; ++y)
        for (int x = region.x; x < region.x + region.w; ++x)
            if (test(PixelAt(surface, x, y))) ++n;
    return n;
}

// The mean of the red, green and blue bytes over a region (x, y from the top-left).
inline double Brightness(const SDL_Surface& surface, SDL_Rect region) {
    double sum = 0.0;
    for (int y = region.y; y < region.y + region.h; ++y)
        for (int x = region.x; x < region.x + region.w; ++x) {
            const Pixel p = PixelAt(surface, x, y);
            sum += p.r + p.g + p.b;
        }
    return sum / (3.0 * region.w * region.h);
}

inline bool IsWhite(Pixel p) {
    return p.r > 240 && p.g > 240 && p.b > 240;
}

class OffscreenTarget {
public:
    OffscreenTarget(int width = kWidth, int height = kHeight) {
        Engine::Screen::SetSize(width, height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        scene_ = std::make_unique<Render::SceneRenderer>(renderer_, Render::Fonts::Find());
    }
    ~OffscreenTarget() {
        scene_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        Engine::Screen::Reset();
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    const SDL_Surface& Draw(const Engine::World& world) {
        scene_->Render(world);
        SDL_RenderFlush(renderer_);
        return *surface_;
    }
    Pixel At(int x, int y) const { return PixelAt(*surface_, x, y); }
    Render::SceneRenderer& Scene() { return *scene_; }
    static Pixel Clear() { return {24, 26, 32, 255}; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Render::SceneRenderer> scene_;
};

// A child with a rect anchored in its parent's rect (fractions) and an offset (canvas units).
inline Engine::SceneObject& Part(Engine::SceneObject& parent, std::string name, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax) {
    Engine::SceneObject& o = Engine::SceneObject::Create(std::move(name), &parent);
    Engine::RectTransform& rt = o.AddRectTransform();
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetSizeDelta({0.0f, 0.0f});
    return o;
}

inline constexpr Engine::Color kPanel{0.8f, 0.2f, 0.2f, 1.0f};
inline constexpr Engine::Color kButton{0.2f, 0.4f, 0.9f, 1.0f};
inline constexpr int kSettingsForm = 6;  // an id of the sample form table ("Default" group)
inline constexpr int kTopForm = 3;       // ResourceBarForm, "Top" group

// The panel covers 10% to 90% of the width and 60% to 90% of the height; the
// title fills its upper half, the button spans 30% to 70% x 10% to 40% of it,
// and an input field lies under the panel.
inline void BuildSampleForm(Engine::SceneObject& root) {
    OrvelKit::PrepareFormRoot(root);
    root.AddComponent<OrvelKit::EmptyUIForm>();
    Engine::SceneObject& panel = Part(root, "m_Panel", {0.1f, 0.6f}, {0.9f, 0.9f});
    panel.AddComponent<Framework::Image>().SetColor(kPanel);  // no sprite: a plain colour, exact pixels
    Engine::SceneObject& title = Part(panel, "m_TxtTitle", {0.0f, 0.5f}, {1.0f, 1.0f});
    auto& text = title.AddComponent<Framework::Text>();
    text.SetText("Settings");
    text.SetFontSize(96);
    text.SetAlignment(Framework::Alignment::MiddleCenter);
    text.SetRaycastTarget(false);
    Engine::SceneObject& button = Part(panel, "m_BtnClose", {0.3f, 0.1f}, {0.7f, 0.4f});
    button.AddComponent<Framework::Image>().SetColor(kButton);
    button.AddComponent<Framework::Button>();
    Engine::SceneObject& field = Part(root, "m_InputName", {0.1f, 0.4f}, {0.9f, 0.5f});
    field.AddComponent<Framework::Image>().SetColor({0.9f, 0.9f, 0.9f, 1.0f});
    Engine::SceneObject& label = Part(field, "Text", {0.0f, 0.0f}, {1.0f, 1.0f});
    auto& labelText = label.AddComponent<Framework::Text>();
    labelText.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    labelText.SetFontSize(60);
    labelText.SetAlignment(Framework::Alignment::MiddleLeft);
    labelText.SetRaycastTarget(false);
    auto& input = field.AddComponent<Framework::InputField>();
    input.SetTextComponent(&label);
}

class RenderFormTest : public KitTest::FormTest {
protected:
    RenderFormTest() {
        RegisterForm(kSettingsForm, &BuildSampleForm);
        RegisterForm(kTopForm, &BuildSampleForm);
        RegisterPlaceholders();
    }
    // Screen pixels (y up) of the 540 x 960 screen to the image's (y down).
    static int Row(float screenY) { return kHeight - static_cast<int>(screenY); }
};

}  // namespace RenderTest
