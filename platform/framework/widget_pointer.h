// Pointer events as the event system hands them to components. A component
// receives an event by implementing the matching handler interface; the event
// goes to the nearest object, from the one hit upwards, that has an active
// and enabled component handling it, and to every such component there.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace Framework {

// Which button: 0 left (touches count as left), 1 right, 2 middle.
enum PointerButton : int { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    int pointerId = 0;  // touches: the finger id; the mouse: -1 - button; test probes: their own ids
    int button = PointerButton::Left;
    Engine::Vector2 position{0.0f};       // screen pixels
    Engine::Vector2 delta{0.0f};          // screen pixels since the last event of this pointer
    Engine::Vector2 pressPosition{0.0f};  // screen pixels at the press
    Engine::SceneObject* hit = nullptr;   // the object under the pointer, if any
    bool dragging = false;
    float scrollDelta = 0.0f;  // wheel steps of a scroll event, positive away from the user
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// A press and release over the same object, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Told at a press that the object is the one the pointer would drag (the
// nearest drag handler above the hit), before it moves: a gliding scroll
// view stops under a finger put on it.
class PotentialDragHandler {
public:
    virtual ~PotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};

// The mouse wheel over the object.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

// A one-line description of a widget's state, for test probes and tree dumps.
class WidgetDescription {
public:
    virtual ~WidgetDescription() = default;
    virtual std::string Describe() const = 0;
};

}  // namespace Framework
