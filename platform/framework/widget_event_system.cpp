/*
 * Turns mouse, touch or directly injected pointer input into handler calls on scene objects.
 * Update reads the input and calls the PointerDown, PointerMove, PointerUp, PointerLeave and
 * PointerScroll methods. Except for scrolling, these keep a PointerState per pointer id with the
 * hover chain, the pressed object and the drag object. Pick chooses the object under a point from
 * the sorted UI hits and the world click areas. Handlers may destroy objects, so the state holds
 * references that are tested again between calls.
 */
#include "platform/framework/widget_event_system.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/framework/widget_click_area.h"

namespace Framework {

namespace Detail {
bool ComponentLive(const Engine::Component& c) {
    if (c.IsDestroyPending() || !c.IsAttached()) return false;
    if (!c.Owner().ActiveInHierarchy()) return false;
    if (const auto* b = dynamic_cast<const Engine::Behaviour*>(&c)) return b->IsActiveAndEnabled();
    return true;
}
}  // namespace Detail

namespace {

// Whether a graphic takes hits at the point; fills its sorting order.
bool Hittable(const Graphic& g, Engine::Vector2 point, int& sortingOrder) {
    if (!g.RaycastTarget() || !g.IsActiveAndEnabled()) return false;
    const Engine::RectTransform* rect = g.Owner().GetRectTransform();
    if (!rect || !RectContainsScreenPoint(*rect, point)) return false;
    // Filters are asked on the graphic's object and all its ancestors, and one live filter that
    // refuses the point is enough to reject it.
    for (const Engine::SceneObject* o = &g.Owner(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (const auto* filter = dynamic_cast<const RaycastFilter*>(c.get()))
                if (Detail::ComponentLive(*c) && !filter->IsRaycastLocationValid(point)) return false;
    const Engine::HitTest* hitTest = nullptr;
    const Engine::Canvas* canvas = nullptr;
    bool groupsDone = false;
    for (const Engine::SceneObject* o = &g.Owner(); o; o = o->Parent()) {
        // A group with IgnoreParentGroups ends only the check of groups further up. The walk
        // itself goes on, since masks, the canvas and the hit test may still sit higher.
        if (!groupsDone) {
            if (const auto* a = o->GetComponent<Engine::AlphaGroup>(); a && a->Enabled()) {
                if (!a->BlocksHits()) return false;
                if (a->IgnoreParentGroups()) groupsDone = true;
            }
        }
        if (const auto* m = o->GetComponent<RectMask>(); m && m->Enabled() && !m->Contains(point)) return false;
        // The nearest enabled canvas and the nearest enabled hit test count, and they may be on
        // different objects. Without both, the graphic takes no hits.
        if (!canvas)
            if (const auto* c = o->GetComponent<Engine::Canvas>(); c && c->Enabled()) canvas = c;
        if (!hitTest)
            if (const auto* h = o->GetComponent<Engine::HitTest>(); h && h->Enabled()) hitTest = h;
    }
    if (!canvas || !hitTest) return false;
    if (hitTest->IgnoreReversed() && rect->Forward().z <= 0.0f) return false;
    sortingOrder = canvas->EffectiveSortingOrder();
    return true;
}

void Collect(const Engine::SceneObject& o, Engine::Vector2 point, std::size_t& index, std::vector<RaycastHit>& out) {
    if (o.IsDestroyPending() || !o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || g->IsDestroyPending()) continue;
        // Counts every graphic reached, hit or not, parents before children and siblings in order.
        // A larger index therefore means later in the walk, which RaycastAll treats as further in
        // front.
        ++index;
        int order = 0;
        if (Hittable(*g, point, order)) out.push_back({g, order, index});
    }
    for (const auto& child : o.Children()) Collect(*child, point, index, out);
}

}  // namespace

namespace {

// The event system found last, kept because the camera asks for it every
// frame and the search walks every object of the world.
struct FoundEventSystem {
    // Held through World::Local, so each world has its own entry.
    Engine::Ref<EventSystem> found;
};

// Whether the search would still reach it: an active object of a loaded
// scene, nothing on its way up being destroyed.
bool StillFound(const EventSystem& es) {
    if (es.IsDestroyPending() || !es.IsAttached() || !es.Owner().ActiveInHierarchy()) return false;
    if (!es.Owner().GetScene().IsLoaded()) return false;
    // Checks the ancestors too, because a parent being destroyed takes this object with it.
    for (const Engine::SceneObject* o = &es.Owner(); o; o = o->Parent())
        if (o->IsDestroyPending()) return false;
    return true;
}

}  // namespace

EventSystem* EventSystem::Current() {
    Engine::World* w = Engine::World::Current();
    if (!w) return nullptr;
    FoundEventSystem& cache = w->Local<FoundEventSystem>();
    if (EventSystem* es = cache.found.Get(); es && StillFound(*es)) return es;
    EventSystem* es = w->FindComponent<EventSystem>();
    // A failed search stores an empty reference, so the next call searches again.
    cache.found = es;
    return es;
}

std::vector<RaycastHit> EventSystem::RaycastAll(const Engine::World& world, Engine::Vector2 screenPoint) {
    std::vector<RaycastHit> hits;
    std::size_t index = 0;
    for (Engine::Scene* scene : world.Scenes()) {
        if (!scene->IsLoaded()) continue;
        for (const auto& root : scene->Roots()) Collect(*root, screenPoint, index, hits);
    }
    // Front first: hits with (order, index) of (0, 7), (100, 2) and (100, 5) come out as (100, 5),
    // (100, 2), (0, 7).
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.drawIndex > b.drawIndex;
    });
    return hits;
}

Engine::SceneObject* EventSystem::RaycastTop(const Engine::World& world, Engine::Vector2 screenPoint) {
    auto hits = RaycastAll(world, screenPoint);
    return hits.empty() ? nullptr : &hits.front().graphic->Owner();
}

bool IsOnOverlayCanvas(const Engine::SceneObject& object) {
    const Engine::Canvas* canvas = object.GetComponentInParent<Engine::Canvas>(true);
    return canvas && canvas->GetRenderMode() == Engine::RenderMode::ScreenSpaceOverlay;
}

Engine::SceneObject* EventSystem::Pick(const Engine::World& world, Engine::Vector2 screenPoint) {
    const auto hits = RaycastAll(world, screenPoint);
    Engine::SceneObject* top = hits.empty() ? nullptr : &hits.front().graphic->Owner();
    // One overlay graphic anywhere among the hits keeps the pick in the UI. Otherwise a world
    // click area wins over UI on other canvases, and the top UI hit is used only when no area is
    // struck.
    for (const RaycastHit& h : hits)
        if (IsOnOverlayCanvas(h.graphic->Owner())) return top;
    if (const Engine::Camera* camera = Engine::Camera::Main())
        if (const WorldHit w = RaycastWorld(world, *camera, screenPoint); w.area) return &w.area->Owner();
    return top;
}

bool EventSystem::IsPointerOverUI(Engine::Vector2 screenPoint) const {
    return RaycastTop(Owner().GetWorld(), screenPoint) != nullptr;
}

EventSystem::PointerState& EventSystem::State(int pointerId) {
    auto [it, added] = pointers_.try_emplace(pointerId);
    if (added) it->second.data.pointerId = pointerId;
    return it->second;
}

// Compares the path from the new hit up to its root with the previous path. Moving from button A
// to button B under one panel sends exit to A and enter to B, while the panel is in both lists and
// hears nothing. Exits come before enters, each from the innermost object outwards. A null hit
// gives an empty path, so everything still hovered gets an exit.
void EventSystem::UpdateHover(PointerState& p, Engine::SceneObject* hit) {
    std::vector<Engine::Ref<Engine::SceneObject>> chain;
    for (Engine::SceneObject* o = hit; o; o = o->Parent()) chain.emplace_back(o);
    auto contains = [](const std::vector<Engine::Ref<Engine::SceneObject>>& list, Engine::SceneObject* o) {
        return std::any_of(list.begin(), list.end(), [o](const auto& r) { return r.Get() == o; });
    };
    auto old = std::move(p.hovered);
    // Stored before the callbacks, so Hovered already reports the new object inside them.
    p.hovered = chain;
    for (auto& r : old)
        if (Engine::SceneObject* o = r.Get(); o && !contains(chain, o))
            ExecuteOn<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto& r : chain)
        if (Engine::SceneObject* o = r.Get(); o && !contains(old, o))
            ExecuteOn<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

bool EventSystem::PointerMove(int pointerId, Engine::Vector2 position) {
    if (!IsActiveAndEnabled()) return false;
    PointerState& p = State(pointerId);
    p.data.delta = position - p.data.position;
    p.data.position = position;
    Engine::SceneObject* hit = Pick(Owner().GetWorld(), position);
    p.data.hit = hit;
    UpdateHover(p, hit);
    if (!p.pressed) return true;
    // Measured from the press position and not from the last move, so slow small steps add up
    // until they reach the threshold.
    if (!p.data.dragging && p.drag && glm::length(position - p.data.pressPosition) >= dragThreshold_) {
        p.data.dragging = true;
        // When the drag belongs to another object, such as a scrolling parent of a button, the
        // pressed object gets its OnPointerUp now. Resetting press keeps PointerUp from sending it
        // a second time.
        if (p.press && p.press.Get() != p.drag.Get()) {
            ExecuteOn<PointerUpHandler>(p.press.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.press.Reset();
        }
        // Once a drag has begun no click follows, even if the same object is both pressed and
        // dragged.
        p.eligibleForClick = false;
        ExecuteOn<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnBeginDrag(p.data); });
    }
    // The move that starts the drag sends OnBeginDrag and then OnDrag. The reference is tested
    // again because OnBeginDrag may have destroyed the object.
    if (p.data.dragging && p.drag) ExecuteOn<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnDrag(p.data); });
    return true;
}

bool EventSystem::PointerDown(int pointerId, int button, Engine::Vector2 position) {
    if (!IsActiveAndEnabled()) return false;
    // Brings hover and data.hit up to date at this position; the press below relies on that hit.
    PointerMove(pointerId, position);
    PointerState& p = State(pointerId);
    p.data.button = button;
    p.data.pressPosition = position;
    p.data.delta = {0.0f, 0.0f};
    p.data.dragging = false;
    p.pressed = true;
    p.eligibleForClick = true;
    Engine::SceneObject* hit = p.data.hit;
    // An object that handles pointer down is preferred; one that handles only clicks is still
    // remembered, so that PointerUp can compare it with the release target.
    Engine::SceneObject* press = FindHandlerObject<PointerDownHandler>(hit);
    if (!press) press = FindHandlerObject<PointerClickHandler>(hit);
    p.press = Engine::Ref<Engine::SceneObject>(press);
    p.drag = Engine::Ref<Engine::SceneObject>(FindHandlerObject<DragHandler>(hit));
    // Comes before OnPointerDown and is sent on the press itself, before it is known whether the
    // pointer will move far enough to drag.
    ExecuteOn<PotentialDragHandler>(p.drag.Get(), [&](PotentialDragHandler& h) { h.OnInitializePotentialDrag(p.data); });
    ExecuteOn<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(p.data); });
    return true;
}

bool EventSystem::PointerUp(int pointerId, int button, Engine::Vector2 position) {
    if (!IsActiveAndEnabled()) return false;
    PointerMove(pointerId, position);
    PointerState& p = State(pointerId);
    // A release without a known press, for example after ReleaseAll, only moves the pointer.
    if (!p.pressed) return true;
    p.data.button = button;
    Engine::SceneObject* press = p.press.Get();
    ExecuteOn<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
    // Looked up afresh at the release position: pressing on one button and letting go over another
    // gives the first its OnPointerUp but clicks neither.
    Engine::SceneObject* clickAt = FindHandlerObject<PointerClickHandler>(p.data.hit);
    if (press && p.eligibleForClick && clickAt == press)
        ExecuteOn<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging && p.drag) ExecuteOn<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnEndDrag(p.data); });
    p.pressed = false;
    p.eligibleForClick = false;
    // Cleared after the callbacks, so OnPointerUp, OnPointerClick and OnEndDrag can still see
    // whether this was a drag.
    p.data.dragging = false;
    p.press.Reset();
    p.drag.Reset();
    return true;
}

bool EventSystem::PointerLeave(int pointerId) {
    if (!IsActiveAndEnabled()) return false;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return true;
    UpdateHover(it->second, nullptr);
    // A pressed pointer keeps its entry, so a later PointerUp can still finish the press and drag.
    if (!it->second.pressed) pointers_.erase(it);
    return true;
}

bool EventSystem::PointerScroll(int pointerId, Engine::Vector2 position, float steps) {
    if (!IsActiveAndEnabled()) return false;
    // Uses the UI hits alone, so world click areas do not receive scrolling. The event is built
    // separately and leaves the stored pointer state untouched.
    Engine::SceneObject* top = RaycastTop(Owner().GetWorld(), position);
    Engine::SceneObject* target = FindHandlerObject<ScrollHandler>(top);
    if (!target) return true;
    PointerEventData e;
    e.pointerId = pointerId;
    e.position = e.pressPosition = position;
    e.hit = top;
    e.scrollDelta = steps;
    ExecuteOn<ScrollHandler>(target, [&](ScrollHandler& h) { h.OnScroll(e); });
    return true;
}

Engine::SceneObject* EventSystem::Hovered(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || it->second.hovered.empty()) return nullptr;
    // The chain starts at the hit object itself, so its front is the innermost one.
    return it->second.hovered.front().Get();
}

Engine::SceneObject* EventSystem::Pressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() || !it->second.pressed ? nullptr : it->second.press.Get();
}

void EventSystem::ReleaseAll() {
    // Taken out of the member first, so a handler that calls back into this object finds no old
    // pointers and cannot disturb the loop. The explicit clear is needed because a moved-from
    // container has no guaranteed content.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& entry : pointers) {
        auto& p = entry.second;
        UpdateHover(p, nullptr);
        // Presses and drags are ended without a click, so handlers are not left waiting for a
        // release.
        if (p.pressed)
            ExecuteOn<PointerUpHandler>(p.press.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
        if (p.data.dragging && p.drag)
            ExecuteOn<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnEndDrag(p.data); });
    }
}

void EventSystem::OnDisable() {
    // The Pointer methods refuse to work while disabled, so open presses, drags and hovers must be
    // closed here.
    ReleaseAll();
}

void EventSystem::Update() {
    if (input_) ReadInput();
}

void EventSystem::ReadInput() {
    const Engine::Input& in = *input_;
    if (in.MousePresent()) {
        Engine::Vector2 pos = in.MousePosition();
        for (int b = 0; b < Engine::Input::kMouseButtons; ++b) {
            // Buttons 0, 1 and 2 become pointers -1, -2 and -3, so each has its own press and
            // drag. Scrolling shares -1 with button 0.
            const int id = -1 - b;
            if (in.GetMouseButtonDown(b)) PointerDown(id, b, pos);
            else if (in.GetMouseButtonUp(b)) PointerUp(id, b, pos);
            else if (b == 0 || in.GetMouseButton(b)) PointerMove(id, pos);
        }
        if (in.MouseScrollWheel() != 0.0f) PointerScroll(-1, pos, in.MouseScrollWheel());
    }
    for (const Engine::Touch& t : in.Touches()) {
        switch (t.phase) {
            case Engine::TouchPhase::Began: PointerDown(t.fingerId, PointerButton::Left, t.position); break;
            case Engine::TouchPhase::Moved:
            case Engine::TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
            case Engine::TouchPhase::Ended:
            case Engine::TouchPhase::Canceled:
                // The release must come first: it clears pressed, and only then does PointerLeave
                // erase the finger's state after sending the exits.
                PointerUp(t.fingerId, PointerButton::Left, t.position);
                PointerLeave(t.fingerId);
                break;
        }
    }
}

}  // namespace Framework
