// The event system: pointer hits over the UI and the pointer events that
// reach widgets.
//
// Hit test. A screen point hits every graphic that is a raycast target, active
// and enabled, whose rect holds the point, that sits under an enabled HitTest
// (a canvas marked for hits) and an enabled Canvas, that faces the screen
// (when the HitTest ignores reversed faces), that no RectMask above it clips
// away, and that no enabled alpha group above it (up to one ignoring its
// parents) turns into a non-blocker, and that no enabled RaycastFilter on it
// or above it refuses the point. Hits sort by the canvas's effective
// sorting order, highest first, and within one order by drawing order (later
// in the tree draws on top). A non-interactable alpha group still blocks: the
// widgets under it refuse the event instead.
//
// World hits. When no hit at a point lies on a screen-space overlay canvas
// (the nearest canvas above the hit object decides), the ray from the main
// camera through the point is cast against the click areas of the loaded
// scenes (see widget_click_area.h); the area it hits, if any, stands in for
// the topmost hit, so a world-space canvas does not hide the scene behind it.
//
// Events. The topmost hit decides: enter and exit follow the chain of objects
// from it upwards as it changes; a press goes to the nearest object with a
// down handler (or, lacking one, a click handler); the release goes back to
// that object, and a click follows when the release lands on the same object
// and no drag began; moving a pressed pointer past the drag threshold starts a
// drag on the nearest object with a drag handler, which cancels the click
// (that object hears of the press first, as a potential drag).
// The mouse wheel goes to the nearest scroll handler above the topmost hit.
//
// Disabling the component (the camera input does while the camera moves)
// ends every pointer's hover and press (exit, then release, never a click)
// and ignores pointer calls until it is enabled again.
#pragma once
#include <map>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_pointer.h"

namespace Framework {

struct RaycastHit {
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    std::size_t drawIndex = 0;  // position in the drawing order over every loaded scene
};

class EventSystem final : public Engine::Behaviour {
public:
    EventSystem() = default;
    EventSystem(const EventSystem& o) : Behaviour(o), dragThreshold_(o.dragThreshold_) {}

    // The first event system in the world's loaded scenes, or nullptr. Once
    // found it stays the current one while it lives on an active object of a
    // loaded scene, even if another is added before it in the tree.
    static EventSystem* Current();

    // Every hit at a screen point, topmost first.
    static std::vector<RaycastHit> RaycastAll(const Engine::World& world, Engine::Vector2 screenPoint);
    // The object of the topmost hit, or nullptr.
    static Engine::SceneObject* RaycastTop(const Engine::World& world, Engine::Vector2 screenPoint);
    bool IsPointerOverUI(Engine::Vector2 screenPoint) const;
    // The object pointer events at a screen point go to: the topmost UI hit
    // when screen-space UI is there, else the click area the main camera's
    // ray hits, else the topmost UI hit; nullptr when nothing is there.
    static Engine::SceneObject* Pick(const Engine::World& world, Engine::Vector2 screenPoint);

    // Pixels a pressed pointer moves before it drags (default 10).
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // When set, each Update turns this input snapshot's mouse and touches into
    // pointer events. The input must outlive the event system.
    void SetInput(Engine::Input* input) { input_ = input; }

    // Feeding pointers directly (tests, probes). Nothing happens while disabled;
    // each call answers whether the event system took it.
    bool PointerMove(int pointerId, Engine::Vector2 position);
    bool PointerDown(int pointerId, int button, Engine::Vector2 position);
    bool PointerUp(int pointerId, int button, Engine::Vector2 position);
    // The pointer is gone (a lifted finger): exit from everything it hovers.
    bool PointerLeave(int pointerId);
    // The wheel turned by steps with the pointer there: a scroll event to the
    // nearest scroll handler from the topmost UI hit upwards.
    bool PointerScroll(int pointerId, Engine::Vector2 position, float steps);

    // The object a pointer hovers (its topmost hit), or nullptr.
    Engine::SceneObject* Hovered(int pointerId) const;
    // The object that received a pointer's press, while it is held.
    Engine::SceneObject* Pressed(int pointerId) const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    struct PointerState {
        PointerEventData data;
        std::vector<Engine::Ref<Engine::SceneObject>> hovered;  // from the hit upwards
        Engine::Ref<Engine::SceneObject> press;
        Engine::Ref<Engine::SceneObject> drag;
        bool pressed = false;
        bool eligibleForClick = false;
    };

    PointerState& State(int pointerId);
    void UpdateHover(PointerState& p, Engine::SceneObject* hit);
    void ReleaseAll();
    void ReadInput();

    std::map<int, PointerState> pointers_;
    Engine::Input* input_ = nullptr;
    float dragThreshold_ = 10.0f;  // pixels
};

// Whether the nearest canvas above the object (itself included) draws over
// the screen.
bool IsOnOverlayCanvas(const Engine::SceneObject& object);

// The nearest object from `from` upwards with an active and enabled
// component implementing H, or nullptr.
template <typename H>
Engine::SceneObject* FindHandlerObject(Engine::SceneObject* from);

// Calls f on every active and enabled component of the object implementing H.
template <typename H, typename F>
bool ExecuteOn(Engine::SceneObject* object, F&& f);

// --- templates ---

namespace Detail {
bool ComponentLive(const Engine::Component& c);
}

template <typename H>
Engine::SceneObject* FindHandlerObject(Engine::SceneObject* from) {
    for (Engine::SceneObject* o = from; o; o = o->Parent()) {
        for (const auto& c : o->Components())
            if (dynamic_cast<H*>(c.get()) && Detail::ComponentLive(*c)) return o;
    }
    return nullptr;
}

template <typename H, typename F>
bool ExecuteOn(Engine::SceneObject* object, F&& f) {
    if (!object) return false;
    std::vector<Engine::Ref<Engine::Component>> targets;
    for (const auto& c : object->Components())
        if (dynamic_cast<H*>(c.get()) && Detail::ComponentLive(*c)) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Engine::Component* c = r.Get(); c && Detail::ComponentLive(*c)) f(*dynamic_cast<H*>(c));
    return !targets.empty();
}

}  // namespace Framework
