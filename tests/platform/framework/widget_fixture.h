// A world with a 1080 x 1920 screen canvas (bottom-left at 0, 0) that takes
// pointer hits, and helpers to put widget objects on it.
#pragma once
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/framework/widgets.h"

namespace WidgetTest {

class WidgetWorld : public ::testing::Test {
protected:
    WidgetWorld() {
        auto& rect = screen.AddRectTransform();
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta({1080.0f, 1920.0f});
        screen.AddComponent<Engine::Canvas>();
        screen.AddComponent<Engine::HitTest>();
    }

    // A child with its rect centred at (x, y) in its parent's rect (from the
    // parent's bottom-left corner) and of the given size.
    static Engine::SceneObject& Child(Engine::SceneObject& parent, std::string name, Engine::Vector2 centre,
                                      Engine::Vector2 size) {
        auto& o = Engine::SceneObject::Create(std::move(name), &parent);
        auto& r = o.AddRectTransform();
        r.SetAnchorMin({0.0f, 0.0f});
        r.SetAnchorMax({0.0f, 0.0f});
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(centre);
        return o;
    }

    // A form-like panel filling the screen, on its own sorting canvas.
    Engine::SceneObject& Panel(std::string name, int sortingOrder) {
        auto& o = Engine::SceneObject::Create(std::move(name), &screen);
        o.AddRectTransform().StretchOverParent();
        auto& canvas = o.AddComponent<Engine::Canvas>();
        canvas.SetOverrideSorting(true);
        canvas.SetSortingOrder(sortingOrder);
        o.AddComponent<Engine::AlphaGroup>();
        o.AddComponent<Engine::HitTest>();
        return o;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& screen = world.CreateObject("UIRoot");
    Framework::EventSystem& events = world.CreateObject("EventSystem").AddComponent<Framework::EventSystem>();
};

}  // namespace WidgetTest
