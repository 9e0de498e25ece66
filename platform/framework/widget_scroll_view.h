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
// unrestricted never clamps; elastic lets a drag pull the content past an
// edge against a growing resistance (see Rubber) and springs it back once
// let go. The mouse wheel scrolls the vertical axis (the horizontal one when
// only that scrolls), always kept inside the edges.
//
// Motion after a drag runs at the late update on the unscaled clock, so the
// game's time scale leaves lists alone:
// - Inertia: a drag let go with speed glides on. The speed at the release is
//   the content's mean speed over the last VelocityWindow seconds of the drag
//   (over the last frame when that is longer; a pointer held still before the
//   release leaves none); each second the speed falls to DecelerationRate of
//   itself (v * rate^dt a frame) and stops under 1 unit a second. A clamped
//   glide stops at the edge it reaches.
// - Elasticity: content past an edge (by x, moving at v) is pulled back by a
//   critically damped spring of time constant Elasticity seconds (w = 1 /
//   Elasticity): a frame of dt gives x' = (x + (v + w x) dt) e^(-w dt) and
//   v' = (v - w (v + w x) dt) e^(-w dt), so a glide that reaches an edge runs
//   on a little and comes back, and it settles (x and v set to 0) under half
//   a unit and 1 unit a second.
// A press on the list, the wheel, setting the normalized position and
// StopMovement end any glide. Units are the content's anchored units (viewport units when the
// two are not scaled apart).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_pointer.h"
#include "platform/framework/widget_signal.h"

namespace Framework {

class ScrollView final : public Engine::Behaviour, public WidgetDescription, public DragHandler,
                         public PotentialDragHandler, public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollView() = default;
    ScrollView(const ScrollView& o)
        : Behaviour(o), content_(o.content_), viewport_(o.viewport_), horizontal_(o.horizontal_),
          vertical_(o.vertical_), movement_(o.movement_), scrollSensitivity_(o.scrollSensitivity_),
          inertia_(o.inertia_), decelerationRate_(o.decelerationRate_), elasticity_(o.elasticity_) {}

    static constexpr float kVelocityWindow = 0.1f;  // seconds of drag the release speed is measured over
    // How far content dragged overshoot units past an edge is drawn past it in
    // a viewport of viewSize units along that axis: viewSize * (1 - 1 / (1 +
    // 0.55 * |overshoot| / viewSize)), with overshoot's sign. It grows ever
    // slower and never reaches a whole viewport.
    static float Rubber(float overshoot, float viewSize);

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

    bool Inertia() const { return inertia_; }
    void SetInertia(bool on);
    // The fraction of a glide's speed left after a second (0 to 1; default
    // 0.135, about e^-2: a glide covers half its release speed in units).
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate);
    // Seconds: the time constant of the spring back from an edge (default
    // 0.1; 0 or less snaps back at once).
    float Elasticity() const { return elasticity_; }
    void SetElasticity(float seconds) { elasticity_ = seconds; }
    // Content units per second of the glide or spring in progress.
    Engine::Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Engine::Vector2 v) { velocity_ = v; }

    Engine::Vector2 NormalizedPosition() const;
    // Moves the content there (kept in [0, 1] unless unrestricted).
    void SetNormalizedPosition(Engine::Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    Signal<Engine::Vector2>& OnValueChanged() { return onValueChanged_; }
    // Ends a drag in progress without a glide, and any glide or spring in
    // progress (content past an edge still springs back).
    void StopMovement();
    bool Dragging() const { return dragging_; }

    // A press over the list stops its glide (not a spring back: the drag that
    // may follow catches that).
    void OnInitializePotentialDrag(const PointerEventData& e) override;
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
    struct Sample {
        double time = 0.0;  // unscaled seconds
        Engine::Vector2 position{0.0f};
    };
    bool Measure(Bounds& view, Bounds& content) const;  // both in viewport space
    bool Scrolls(int axis) const { return axis == 0 ? horizontal_ : vertical_; }
    // How far the content stands past the place the edges allow, per scrolled
    // axis (0 when inside, always 0 when unrestricted); viewSize gets the
    // viewport's size.
    Engine::Vector2 Overshoot(Engine::Vector2* viewSize = nullptr) const;
    void Clamp();
    void Move(float dt);
    void RecordSample();
    double WindowStart() const;
    void NotifyIfMoved();

    ObjectLink content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float scrollSensitivity_ = 60.0f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float elasticity_ = 0.1f;
    Engine::Vector2 velocity_{0.0f};
    std::vector<Sample> samples_;  // the drag's positions in the velocity window and the one before, oldest first
    std::uint64_t releaseFrame_ = 0;  // the frame a drag ended in: its own move is the pointer's
    bool dragging_ = false;
    Engine::Vector2 dragStartPointer_{0.0f};  // in viewport space
    Engine::Vector2 dragStartContent_{0.0f};  // anchored position
    Engine::Vector2 lastNotified_{0.0f};
    bool hasLast_ = false;
    Signal<Engine::Vector2> onValueChanged_;
};

}  // namespace Framework
