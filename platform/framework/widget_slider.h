// A slider: a value between a minimum and a maximum, dragged by the pointer
// along the slider's rect (or along the handle's parent when it has a handle).
// Setting the value it already has raises nothing.
#pragma once
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_selectable.h"

namespace Framework {

class Slider final : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider& o)
        : Selectable(o), min_(o.min_), max_(o.max_), value_(o.value_), wholeNumbers_(o.wholeNumbers_),
          direction_(o.direction_), fill_(o.fill_), handle_(o.handle_) {}

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    // Both keep the value inside the range (raising a change when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }  // clamped, rounded for whole numbers
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;  // 0 at the minimum, 1 at the maximum
    void SetNormalizedValue(float v);
    Signal<float>& OnValueChanged() { return onValueChanged_; }

    // The fill's anchors and the handle's anchors follow the value.
    void SetFillRect(Engine::SceneObject* fill);
    void SetHandleRect(Engine::SceneObject* handle);

    // The value a screen point stands for (along the drag rect), normalized.
    float NormalizedValueAt(Engine::Vector2 screenPoint) const;
    // The screen point of a normalized value, halfway across the drag rect.
    Engine::Vector2 ScreenPointOf(float normalizedValue) const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override {}
    std::string Describe() const override;

private:
    void Set(float v, bool notify);
    float Clamped(float v) const;
    void UpdateVisuals();
    const Engine::RectTransform* DragRect() const;
    bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    int Axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }

    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    ObjectLink fill_, handle_;
    Signal<float> onValueChanged_;
};

}  // namespace Framework
