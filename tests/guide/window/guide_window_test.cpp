// The guide overlay in the window (software renderer, 540 x 960) over the
// main screen: its mask darkens everything but the hole over a button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "guide/guide_form.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/screen.h"
#include "platform/framework/ui_component.h"
#include "platform/render/window.h"
#include "tests/platform/render/render_fixture.h"
#include "tools/venue_rig/venue_rig.h"

namespace {

using OrvelKit::UIFormType;
using RenderTest::Brightness;
using RenderTest::Pixel;

// Owns the surface and frees it on destruction. Copying is deleted because two owners would free
// the same surface twice. A null surface is allowed, which is why the test checks the pointer
// before reading pixels.
struct Surface {
    explicit Surface(SDL_Surface* s) : surface(s) {}
    ~Surface() { SDL_FreeSurface(surface); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    SDL_Surface* surface;
};

// The middle half of an object's rect, in the window's pixels (y down).
SDL_Rect Inner(const Engine::SceneObject& o, int windowHeight) {
    const Engine::Vector2 c = Framework::RectCenterOnScreen(*o.GetRectTransform());
    // Screen y runs upwards and pixel y downwards, so y is flipped before stepping back half the
    // box. A centre at (100, 900) in a window 960 high gives x 88 and y 960 - 900 - 12 = 48.
    return {static_cast<int>(c.x) - 12, windowHeight - static_cast<int>(c.y) - 12, 24, 24};
}

// Compares two buttons before and after the overlay opens: settings lies under the hole and must
// stay as it was, while mail lies outside and must darken.
TEST(GuideWindow, TheMaskDarkensAllButTheHole) {
    std::string error;
    Render::WindowOptions options;
    options.software = true;
    std::unique_ptr<Render::Window> window = Render::Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    {
        std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Art/manifest.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto manifest = Render::ArtManifest::Parse(text, error);
        ASSERT_TRUE(manifest) << error;
        window->Scene().Art().SetManifest(std::move(*manifest));
    }
    std::optional<Loopback::World> world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    ASSERT_TRUE(world);
    {
        // The rig lives in this inner block so that it and its world are destroyed before the
        // window is closed below.
        VenueRig::GameRig rig(std::move(*world), 1.0 / 32.0);
        ASSERT_TRUE(rig.Ok());
        ASSERT_TRUE(rig.WalkToMain());
        Framework::UIComponent& ui = *OrvelKit::GameInstance::UI();
        Engine::SceneObject& main = OrvelKit::UIExtension::GetUIFormByType(ui, UIFormType::U_Game)->Owner();
        Engine::SceneObject& settings = *main.FindDeep("m_BtnSettings");
        Engine::SceneObject& mail = *main.FindDeep("m_BtnMail");
        // Runs and draws one frame and returns its picture. The pixels must be read before
        // Present(), since SDL does not keep the back buffer's contents valid after presenting.
        auto draw = [&] {
            window->PumpEvents(rig.world);
            rig.world.RunFrame();
            window->Draw(rig.world);
            auto shot = std::make_unique<Surface>(window->ReadPixels());
            window->Present();
            return shot;
        };
        // Ten frames go by first, so the picture compared against is not taken in the middle of
        // the main screen's arrival.
        for (int i = 0; i < 10; ++i) draw();
        const auto before = draw();
        ASSERT_TRUE(before->surface);

        OrvelKit::UIExtension::OpenUIForm(ui, UIFormType::U_Guide);
        // The form may not exist right after the open call, so frames run until it can be found.
        ASSERT_TRUE(rig.RunUntil([&] { return OrvelKit::UIExtension::GetUIFormByType(ui, UIFormType::U_Guide) != nullptr; }));
        auto* overlay = OrvelKit::UIExtension::GetUIFormByType<OrvelGuide::GuideForm>(ui, UIFormType::U_Guide);
        ASSERT_NE(overlay, nullptr);
        overlay->HitRect(*settings.GetRectTransform(), nullptr, true, 0.0f, true);
        const auto after = draw();
        ASSERT_TRUE(after->surface);

        const int h = window->Height();
        const double inBefore = Brightness(*before->surface, Inner(settings, h)), inAfter = Brightness(*after->surface, Inner(settings, h));
        const double outBefore = Brightness(*before->surface, Inner(mail, h)), outAfter = Brightness(*after->surface, Inner(mail, h));
        // Both buttons must be bright enough to measure. Near black, halving the brightness would
        // change too little to tell the mask from no mask.
        ASSERT_GT(inBefore, 20.0);
        ASSERT_GT(outBefore, 20.0);
        EXPECT_NEAR(inAfter, inBefore, inBefore * 0.03) << "the button shows clear in the hole";
        // For a brightness of 100 before, this accepts 44 to 56, while the button in the hole must
        // stay within 97 to 103.
        EXPECT_NEAR(outAfter, outBefore * 0.5, outBefore * 0.06) << "half-black mask elsewhere";
    }
    // The window goes first, and then the shared screen state is reset so that it does not carry
    // over into later tests.
    window.reset();
    Engine::Screen::Reset();
}

}  // namespace
