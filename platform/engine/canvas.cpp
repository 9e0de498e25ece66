/*
 * Resolves what a UI object takes from the objects above it, and fits screen canvases to the
 * screen. The queries for sorting order, alpha and hits climb the parent chain and pass over
 * disabled components. A scaler's Apply asks Acts whether it is the one in charge, gets one factor
 * from ScaleFactor and writes scale, rotation, size and position to the rect. No result is kept
 * between calls, so a new parent or enabled flag counts at the next one.
 */
#include "platform/engine/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace Engine {

const Canvas* Canvas::ParentCanvas() const {
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas() == nullptr;
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    // Without the override a canvas takes the order of the next enabled one above: order 5 under a
    // root of order 2 gives 2.
    while (!c->overrideSorting_) {
        const Canvas* p = c->ParentCanvas();
        if (!p) break;
        c = p;
    }
    return c->sortingOrder_;
}

void CanvasScaler::SetReferenceResolution(Vector2 pixels) {
    referenceResolution_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

float CanvasScaler::ScaleFactor(Vector2 screenSize) const {
    // The floor of one pixel keeps both ratios above zero, so the logarithms below stay finite.
    const float w = std::max(screenSize.x, 1.0f) / referenceResolution_.x;
    const float h = std::max(screenSize.y, 1.0f) / referenceResolution_.y;
    switch (matchMode_) {
    case ScreenMatchMode::Expand: return std::min(w, h);
    case ScreenMatchMode::Shrink: return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending logarithms lets opposite ratios cancel: w = 2, h = 0.5 and match 0.5 give 1, where
    // a plain average gives 1.25.
    return std::exp2(Lerp(std::log2(w), std::log2(h), match_));
}

bool CanvasScaler::Acts() const {
    if (!IsAttached()) return false;
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    if (!canvas || !canvas->Enabled() || canvas->GetRenderMode() == RenderMode::WorldSpace) return false;
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent())
        if (const CanvasScaler* s = o->GetComponent<CanvasScaler>(); s && s->Enabled()) return false;
    return true;
}

void CanvasScaler::Apply() {
    if (!Acts()) return;
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const float factor = ScaleFactor(screen);
    RectTransform& rect = Owner().AddRectTransform();
    Vector3 parentScale{1.0f};
    // Dividing by the parent's world scale keeps one canvas unit at factor pixels under a scaled
    // parent.
    if (const Transform* p = rect.Parent()) parentScale = p->LossyScale();
    auto divide = [](float a, float b) { return std::abs(b) > 1e-6f ? a / b : a; };
    const Vector3 scale{divide(factor, parentScale.x), divide(factor, parentScale.y), 1.0f};
    const Vector2 size = screen / factor;
    // The position is the pivot's, so it shifts from the screen's centre: on 1080 x 1920 a pivot
    // of (0, 0) shifts by (-540, -960), to (0, 0).
    const Vector2 pivotOffset = (rect.Pivot() - Vector2{0.5f, 0.5f}) * size * factor;
    const Vector3 position{screen.x * 0.5f + pivotOffset.x, screen.y * 0.5f + pivotOffset.y, 0.0f};
    // Laid out already (every late update but after a change): leave the tree alone.
    auto near = [](float a, float b) { return std::abs(a - b) <= 1e-3f * std::max(1.0f, std::abs(b)); };
    const Vector2 sizeNow = rect.Size();
    const Vector3 positionNow = rect.Position();
    const Quaternion rotationNow = rect.Rotation();
    if (rect.LocalScale() == scale && near(sizeNow.x, size.x) && near(sizeNow.y, size.y) && near(positionNow.x, position.x) &&
        near(positionNow.y, position.y) && near(positionNow.z, 0.0f) && rotationNow == IdentityRotation)
        return;
    rect.SetLocalScale(scale);
    rect.SetRotation(IdentityRotation);
    rect.SetSize(size);
    rect.SetPosition(position);
}

void AlphaGroup::SetAlpha(float a) {
    alpha_ = Clamp01(a);
}

float AlphaGroup::EffectiveAlpha() const {
    float alpha = alpha_;
    if (ignoreParentGroups_) return alpha;
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        const AlphaGroup* g = o->GetComponent<AlphaGroup>();
        if (!g || !g->Enabled()) continue;
        alpha *= g->alpha_;
        if (g->ignoreParentGroups_) break;
    }
    return alpha;
}

bool ReceivesHits(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    bool tested = false;
    bool groupsDone = false;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (!groupsDone) {
            // A group that ignores its parents still has its own say; above it only the search for
            // a hit test goes on.
            if (const AlphaGroup* g = o->GetComponent<AlphaGroup>(); g && g->Enabled()) {
                if (!g->Interactable()) return false;
                if (g->IgnoreParentGroups()) groupsDone = true;
            }
        }
        if (const HitTest* h = o->GetComponent<HitTest>(); h && h->Enabled()) tested = true;
    }
    return tested;
}

}  // namespace Engine
