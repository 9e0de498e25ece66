// A world on a manual clock with the screen and UI seam under the test's
// control, for the pointer input and camera tests.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/ui_input_seam.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"

namespace KitTest {

// UI made of screen rectangles, each standing for one hit object.
class FakeUI final : public OrvelKit::UIInputSeam {
public:
    struct Area {
        Engine::Vector2 min, max;  // pixels
        Engine::SceneObject* object;
        bool button = false;
    };
    std::vector<Area> areas;
    bool enabled = true;
    int disableCount = 0;  // times it was switched from on to off

    std::vector<Engine::SceneObject*> RaycastAll(Engine::Vector2 p) override {
        std::vector<Engine::SceneObject*> hits;
        for (const Area& a : areas)
            if (p.x >= a.min.x && p.x <= a.max.x && p.y >= a.min.y && p.y <= a.max.y) hits.push_back(a.object);
        return hits;
    }
    bool IsInteractableButton(const Engine::SceneObject& o) const override {
        for (const Area& a : areas)
            if (a.object == &o) return a.button;
        return false;
    }
    bool InputEnabled() const override { return enabled; }
    void SetInputEnabled(bool e) override {
        if (enabled && !e) ++disableCount;
        enabled = e;
    }
    void CreateEventSystemIfNull(Engine::SceneObject*) override { ++eventSystemRequests; }
    int eventSystemRequests = 0;
};

class PointerTest : public ::testing::Test {
protected:
    PointerTest() { OrvelKit::UIInputSeam::Install(&ui); }
    ~PointerTest() override {
        OrvelKit::UIInputSeam::Install(nullptr);
        Engine::Screen::Reset();
    }

    // A UI object under a canvas of the given mode, hit over a screen rectangle.
    Engine::SceneObject& AddUI(Engine::Vector2 min, Engine::Vector2 max,
                               Engine::RenderMode mode = Engine::RenderMode::ScreenSpaceOverlay, bool button = false) {
        Engine::SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>().SetRenderMode(mode);
        Engine::SceneObject& widget = world.CreateObject("Widget", &canvas);
        ui.areas.push_back({min, max, &widget, button});
        return widget;
    }

    Engine::Input& input() { return world.GetInput(); }

    Engine::ScopedLogCapture log;
    FakeUI ui;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.0625);  // seconds per frame, exact in binary
};

}  // namespace KitTest
