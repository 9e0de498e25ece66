/*
 * Turns the local position, rotation and scale into world values by climbing the parent chain, and
 * world values back into local ones. World matrices are computed when first asked for and kept; a
 * local write drops them here and, through the children, below. Rect transforms sit on top of
 * this: they derive their local x and y from anchors, pivot and the parent's rectangle, then
 * report the change the same way. Sizes are read upward from the parent, while layout runs
 * downward to the children.
 */
#include "platform/engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Transform* Transform::Parent() const {
    SceneObject* p = Owner().Parent();
    return p ? &p->GetTransform() : nullptr;
}

// Scale acts first, then rotation, then translation: with scale 2 and position (5, 0, 0),
// unrotated, the point (1, 0, 0) lands on (7, 0, 0).
Matrix4x4 Transform::LocalMatrix() const {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

// Asking the parent fills the parent's cache first, so a valid matrix here means valid ones up to
// the root. LocalChanged relies on that.
Matrix4x4 Transform::LocalToWorldMatrix() const {
    if (!cache_.valid) {
        Transform* p = Parent();
        cache_.world = p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        cache_.valid = true;
        cache_.inverseValid = false;
    }
    return cache_.world;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    if (!cache_.valid || !cache_.inverseValid) {
        // This call may rebuild the world matrix and clear inverseValid, so the flag is set only
        // afterwards. A scale of 0 on an axis leaves no inverse to find.
        cache_.inverse = glm::inverse(LocalToWorldMatrix());
        cache_.inverseValid = true;
    }
    return cache_.inverse;
}

void Transform::LocalChanged() {
    // If nothing is kept here, nothing below is kept either, so the walk can stop.
    if (cache_.valid) ForgetWorldMatrices();
}

void Transform::ForgetWorldMatrices() {
    cache_.valid = cache_.inverseValid = false;
    if (!IsAttached()) return;
    for (const auto& child : Owner().Children()) child->GetTransform().LocalChanged();
}

Vector3 Transform::Position() const {
    Transform* p = Parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

// Goes through the virtual setter, so a rect transform also updates its anchored position and its
// children.
void Transform::SetPosition(Vector3 world) {
    Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

// Normalized at each level so that rounding does not build up down a deep chain.
Quaternion Transform::Rotation() const {
    Transform* p = Parent();
    return p ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = Parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
    LocalChanged();
}

// A plain product per axis that ignores rotation: under a parent scaled (2, 1, 1), a child turned
// 90 degrees about z still reports 2 on x, though its own y axis is the one stretched.
Vector3 Transform::LossyScale() const {
    Transform* p = Parent();
    return p ? p->LossyScale() * localScale_ : localScale_;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 direction = worldTarget - Position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    return Vector3(LocalToWorldMatrix() * Vector4(localPoint, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    return Vector3(WorldToLocalMatrix() * Vector4(worldPoint, 1.0f));
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    return glm::inverse(Rotation()) * worldDirection;
}

void RectTransform::StretchOverParent() {
    // Written directly rather than through the setters, so the layout runs once instead of four
    // times.
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    anchoredPosition_ = {0.0f, 0.0f};
    sizeDelta_ = {0.0f, 0.0f};
    Layout();
}

namespace {
// Null for a root and also under a plain transform; callers then count the parent's rectangle as
// empty.
const RectTransform* ParentRect(const Transform& t) {
    return dynamic_cast<const RectTransform*>(t.Parent());
}
}  // namespace

// In a parent 800 wide, anchors 0.25 to 0.75 and a sizeDelta of 20 give 400 + 20 = 420.
Vector2 RectTransform::Size() const {
    Vector2 parentSize{0.0f, 0.0f};
    if (const RectTransform* p = ParentRect(*this)) parentSize = p->Size();
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSize(Vector2 size) {
    Vector2 parentSize{0.0f, 0.0f};
    if (const RectTransform* p = ParentRect(*this)) parentSize = p->Size();
    sizeDelta_ = size - parentSize * (anchorMax_ - anchorMin_);
    Layout();
}

RectTransform::Rect RectTransform::GetRect() const {
    Vector2 size = Size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The pivot's fraction of the way between the two anchors. With the parent's x running from -400
// to 400 and anchors 0.25 and 0.75, the span is -200 to 200, so pivot 0.5 gives 0 and pivot 0
// gives -200.
Vector2 RectTransform::ReferencePoint() const {
    const RectTransform* p = ParentRect(*this);
    if (!p) return {0.0f, 0.0f};
    Rect pr = p->GetRect();
    Vector2 parentMin{pr.x, pr.y};
    Vector2 parentSize{pr.width, pr.height};
    Vector2 anchorLo = parentMin + parentSize * anchorMin_;
    Vector2 anchorHi = parentMin + parentSize * anchorMax_;
    return anchorLo + (anchorHi - anchorLo) * pivot_;
}

void RectTransform::LayoutSelf() {
    Vector2 at = ReferencePoint() + anchoredPosition_;
    // Bypasses SetLocalPosition, which would work the anchored position out again from the result.
    // The z value is left alone.
    localPosition_.x = at.x;
    localPosition_.y = at.y;
    LocalChanged();
}

// The reverse of LayoutSelf: the position is given and the anchored position follows from it.
void RectTransform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    LocalChanged();
    if (IsAttached()) anchoredPosition_ = Vector2{p.x, p.y} - ReferencePoint();
    else anchoredPosition_ = {p.x, p.y};
    if (!IsAttached()) return;
    for (const auto& child : Owner().Children())
        if (auto* r = child->GetRectTransform()) r->Layout();
}

// A child without a rect transform ends the descent on its branch: rects under it see no parent
// rectangle, so they do not depend on this one.
void RectTransform::Layout() {
    if (!IsAttached()) return;
    LayoutSelf();
    for (const auto& child : Owner().Children())
        if (auto* r = child->GetRectTransform()) r->Layout();
}

}  // namespace Engine
