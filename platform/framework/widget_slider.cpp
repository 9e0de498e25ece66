/*
 * Turns a pointer position into a value and shows that value through the anchors of a fill and a
 * handle. A press or drag is projected onto the drag rect, normalized to 0..1, mapped into the
 * range and passed to Set, which clamps, stores, redraws and then notifies. The four directions
 * reduce to an axis and a reversal, applied alike when reading the pointer and when drawing.
 */
#include "platform/framework/widget_slider.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/engine/transform.h"

namespace Framework {

float Slider::Clamped(float v) const {
    // The limits may be given in either order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Engine::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    // NaN equals nothing, not even itself, so it would pass the equality test below as a change.
    if (std::isnan(v)) return;
    v = Clamped(v);
    if (v == value_) return;
    value_ = v;
    // Value and anchors are up to date before listeners run, so they can read or set the slider.
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    // Set returns early when the value stays put, yet its place in the range has moved: 5 in [0,
    // 10] sits at 0.5, but at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    if (min_ == max_) return 0.0f;
    return Engine::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Engine::Lerp(min_, max_, v));
}

void Slider::SetFillRect(Engine::SceneObject* fill) {
    fill_.Set(Owner(), fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(Engine::SceneObject* handle) {
    handle_.Set(Owner(), handle);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    if (!IsAttached()) return;
    const float n = NormalizedValue();
    const int axis = Axis();
    if (Engine::SceneObject* f = fill_.Resolve(Owner()))
        if (auto* r = f->GetRectTransform()) {
            Engine::Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
            // The fill grows from the start edge: at n = 0.25 it spans 0 to 0.25, or 0.75 to 1
            // when reversed.
            if (Reversed()) lo[axis] = 1.0f - n;
            else hi[axis] = n;
            r->SetAnchorMin(lo);
            r->SetAnchorMax(hi);
        }
    if (Engine::SceneObject* h = handle_.Resolve(Owner()))
        if (auto* r = h->GetRectTransform()) {
            Engine::Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
            // Equal anchors pin the handle to one point on the axis, while it stays stretched
            // across the other.
            lo[axis] = hi[axis] = Reversed() ? 1.0f - n : n;
            r->SetAnchorMin(lo);
            r->SetAnchorMax(hi);
        }
}

const Engine::RectTransform* Slider::DragRect() const {
    // The handle's anchors are fractions of its parent's rect, so measuring the pointer there
    // keeps the handle under it.
    if (Engine::SceneObject* h = handle_.Resolve(Owner()))
        if (h->Parent() && h->Parent()->GetRectTransform()) return h->Parent()->GetRectTransform();
    return Owner().GetRectTransform();
}

float Slider::NormalizedValueAt(Engine::Vector2 screenPoint) const {
    const Engine::RectTransform* r = DragRect();
    if (!r) return NormalizedValue();
    const int axis = Axis();
    Engine::Vector3 local = r->InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    Engine::RectTransform::Rect rect = r->GetRect();
    const float start = axis == 0 ? rect.x : rect.y;
    const float length = axis == 0 ? rect.width : rect.height;
    if (length <= 0.0f) return NormalizedValue();
    // With start -100 and length 200, a local 50 gives 0.75, or 0.25 when reversed.
    float n = Engine::Clamp01((local[axis] - start) / length);
    return Reversed() ? 1.0f - n : n;
}

Engine::Vector2 Slider::ScreenPointOf(float normalizedValue) const {
    const Engine::RectTransform* r = DragRect();
    if (!r) return {0.0f, 0.0f};
    Engine::RectTransform::Rect rect = r->GetRect();
    float n = Engine::Clamp01(normalizedValue);
    if (Reversed()) n = 1.0f - n;
    Engine::Vector3 local{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f};
    if (Axis() == 0) local.x = rect.x + rect.width * n;
    else local.y = rect.y + rect.height * n;
    Engine::Vector3 p = r->TransformPoint(local);
    return {p.x, p.y};
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetNormalizedValue(NormalizedValueAt(e.position));
}

void Slider::OnBeginDrag(const PointerEventData& e) {
    OnDrag(e);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetNormalizedValue(NormalizedValueAt(e.position));
}

std::string Slider::Describe() const {
    return fmt::format("Slider {:g} in [{:g}, {:g}]", value_, min_, max_) + StateText();
}

}  // namespace Framework
