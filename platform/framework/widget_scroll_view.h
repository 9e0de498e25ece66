// A scroll view: a content rect moved inside a viewport rect by dragging or
// by code. The normalized position is (0, 0) with the content's left and
// bottom edges at the viewport's, (1, 1) with its right and top edges there;
// on an axis where the content is no larger than the viewport it is 0 when
// the content's start edge (left, bottom) is at or right of / above the
// viewport's, else 1. Value-changed listeners hear every change of the
// normalized position: at once when it is set or dragged, and at the late
// update after the content was moved by anything else. On the axes it
// scrolls, clamped movement keeps the content over the viewport (content no
// larger than the viewport keeps its left or top edge at the viewport's);
// elastic lets a drag pass the edges and settles inside them at the end of
// the drag or the next late update (no animation yet); unrestricted never
// clamps. The mouse wheel scrolls the vertical axis (the horizontal one when
// only that scrolls). There is no inertia yet.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_pointer.h"
#include "platform/framework/widget_signal.h"

namespace Framework {

class ScrollView final : public Engine::Behaviour, public WidgetDescription, public DragHandler, public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollView() = default;
    ScrollView(const ScrollView& o)
        : Behaviour(o), content_(o.content_), viewport_(o.viewport_), horizontal_(o.horizontal_),
          vertical_(o.vertical_), movement_(o.movement_), scrollSensitivity_(o.scrollSensitivity_) {}

    Engine::RectTransform* Content() const;
    void SetContent(Engine::SceneObject* content);
    // The viewport; the scroll view's own rect when none is set.
    Engine::RectTransform* Viewport() const;
    void SetViewport(Engine::SceneObject* viewport);

    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType GetMovementType() const { return movement_; }
    void SetMovementType(MovementType m) { movement_ = m; }

    // Viewport units the content moves per wheel step (default 60).
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float units) { scrollSensitivity_ = units; }

    Engine::Vector2 NormalizedPosition() const;
    // Moves the content there (kept in [0, 1] unless unrestricted).
    void SetNormalizedPosition(Engine::Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    Signal<Engine::Vector2>& OnValueChanged() { return onValueChanged_; }
    // Ends a drag in progress, as if the pointer let go.
    void StopMovement();
    bool Dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    // A wheel step away from the user shows what lies above (or left): the
    // content moves down (right), kept inside the edges unless unrestricted.
    void OnScroll(const PointerEventData& e) override;
    std::string Describe() const override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Engine::Vector2 min{0.0f}, max{0.0f};
    };
    bool Measure(Bounds& view, Bounds& content) const;  // both in viewport space
    void Clamp();
    void NotifyIfMoved();

    ObjectLink content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float scrollSensitivity_ = 60.0f;
    bool dragging_ = false;
    Engine::Vector2 dragStartPointer_{0.0f};  // in viewport space
    Engine::Vector2 dragStartContent_{0.0f};  // anchored position
    Engine::Vector2 lastNotified_{0.0f};
    bool hasLast_ = false;
    Signal<Engine::Vector2> onValueChanged_;
};

}  // namespace Framework
