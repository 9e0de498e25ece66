// Transforms: every scene object's position, rotation and scale relative to
// its parent, with world/local conversion. Rect transforms add the 2D layout
// of UI objects inside their parent's rectangle.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace Engine {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = default;
    ~Transform() override = default;

    Vector3 LocalPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        LocalChanged();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion r) {
        localRotation_ = glm::normalize(r);
        LocalChanged();
    }
    Vector3 LocalEulerAngles() const { return EulerAngles(localRotation_); }  // degrees
    void SetLocalEulerAngles(Vector3 degrees) {
        localRotation_ = Euler(degrees);
        LocalChanged();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        LocalChanged();
    }

    // World space.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion r);
    Vector3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }  // degrees
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vectors::Forward; }
    Vector3 Right() const { return Rotation() * Vectors::Right; }
    Vector3 Up() const { return Rotation() * Vectors::Up; }

    // Turns forward towards a world point, keeping up as close to worldUp as possible.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vectors::Up);
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return Rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Transform* Parent() const;

protected:
    friend class SceneObject;
    virtual void OnParentChanged() {}
    // Every write of the local values calls this: the world matrices of this
    // transform and its descendants are computed again when next asked for.
    void LocalChanged();
    // Forgets the world matrices of this transform and every descendant.
    void ForgetWorldMatrices();

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = IdentityRotation;
    Vector3 localScale_{1.0f};

private:
    // The world matrix and its inverse, kept until a local value here or above
    // changes (a visitor's position is read many times a frame). A copy starts
    // empty: its parent may differ. Kept only when every ancestor's is kept, so
    // a change stops descending at a transform that keeps nothing.
    struct WorldMatrices {
        WorldMatrices() = default;
        WorldMatrices(const WorldMatrices&) {}
        WorldMatrices& operator=(const WorldMatrices&) {
            valid = inverseValid = false;
            return *this;
        }
        Matrix4x4 world{1.0f};
        Matrix4x4 inverse{1.0f};
        bool valid = false;
        bool inverseValid = false;
    };
    mutable WorldMatrices cache_;
};

// A rectangle on the plane of its parent rect transform (x right, y up). The
// anchors are fractions of the parent rectangle; with both anchors equal the
// size is sizeDelta, otherwise the anchored span plus sizeDelta. The pivot is
// the fraction of this rectangle that its anchored position places. The local
// position (x, y) follows from these and the parent's rectangle.
class RectTransform final : public Transform {
public:
    struct Rect {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // x, y: bottom-left, relative to the pivot
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; Layout(); }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; Layout(); }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; Layout(); }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; Layout(); }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; Layout(); }

    // Anchors 0 to 1, position and size offset 0: fills the parent's rectangle.
    void StretchOverParent();
    // Sets sizeDelta so that the rectangle gets this width and height.
    void SetSize(Vector2 size);
    Vector2 Size() const;
    Rect GetRect() const;

    // Recomputes the local position of this and every descendant rect transform.
    void Layout();
    // Moves the pivot there and keeps the anchored position in step.
    void SetLocalPosition(Vector3 p) override;

private:
    Vector2 ReferencePoint() const;  // where the anchored position counts from, in parent space
    void OnParentChanged() override { Layout(); }
    void LayoutSelf();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace Engine
