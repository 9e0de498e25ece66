// Layout groups place the active children of their object; a content size
// fitter sizes its object to what the layout group on it needs.
//
// Children are placed from the top-left corner of the group's rect (their
// anchors become top-left), in sibling order, skipping inactive ones. A child
// keeps its own size unless the group controls that axis; controlling with
// force-expand shares the free space out evenly, controlling without it
// keeps the child's size. The block of children is aligned inside the rect
// minus the padding by the child alignment. A group lays out in its late
// update every frame, and at once through Rebuild or RebuildLayout; a fitter
// on the same object is applied first. "Preferred" and "minimum" sizes are
// the same here: padding, spacing and the children's sizes.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_pointer.h"

namespace Framework {

struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // pixels
    friend bool operator==(const Padding&, const Padding&) = default;
};

class LayoutGroup : public Engine::Behaviour, public WidgetDescription {
public:
    Padding GetPadding() const { return padding_; }
    void SetPadding(Padding p) { padding_ = p; }
    Alignment ChildAlignment() const { return alignment_; }
    void SetChildAlignment(Alignment a) { alignment_ = a; }

    // The size the children need (padding included).
    virtual Engine::Vector2 PreferredSize() const = 0;
    // Applies a fitter on the same object, then places the children.
    void Rebuild();

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    void LateUpdate() override { Rebuild(); }
    virtual void PlaceChildren() = 0;

    std::vector<Engine::RectTransform*> LayoutChildren() const;
    // Puts a child with its top-left corner at (x, y) below and right of the
    // group's top-left corner, with the given size.
    void Place(Engine::RectTransform& child, Engine::Vector2 topLeft, Engine::Vector2 size) const;
    Engine::Vector2 AlignmentFraction() const;  // x: 0 left .. 1 right; y: 0 upper .. 1 lower
    Engine::Vector2 InnerSize() const;

private:
    Padding padding_;
    Alignment alignment_ = Alignment::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float pixels) { spacing_ = pixels; }
    bool ChildControlWidth() const { return controlWidth_; }
    void SetChildControlWidth(bool v) { controlWidth_ = v; }
    bool ChildControlHeight() const { return controlHeight_; }
    void SetChildControlHeight(bool v) { controlHeight_ = v; }
    bool ChildForceExpandWidth() const { return expandWidth_; }
    void SetChildForceExpandWidth(bool v) { expandWidth_ = v; }
    bool ChildForceExpandHeight() const { return expandHeight_; }
    void SetChildForceExpandHeight(bool v) { expandHeight_ = v; }

    Engine::Vector2 PreferredSize() const override;
    std::string Describe() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
    void PlaceChildren() override;

private:
    bool vertical_;
    float spacing_ = 0.0f;  // pixels
    bool controlWidth_ = false, controlHeight_ = false;
    bool expandWidth_ = false, expandHeight_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

// Cells of one size in rows and columns. The constraint fixes the number of
// columns or rows; flexible fits as many columns as the width allows.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };  // fill rows first, or columns first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    Engine::Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Engine::Vector2 size) { cellSize_ = size; }
    Engine::Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Engine::Vector2 pixels) { spacing_ = pixels; }
    Corner StartCorner() const { return corner_; }
    void SetStartCorner(Corner c) { corner_ = c; }
    Axis StartAxis() const { return axis_; }
    void SetStartAxis(Axis a) { axis_ = a; }
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; }
    int ConstraintCount() const { return constraintCount_; }
    void SetConstraintCount(int count) { constraintCount_ = count < 1 ? 1 : count; }

    // Columns and rows for a number of children.
    void GridShape(int children, int& columns, int& rows) const;
    Engine::Vector2 PreferredSize() const override;
    std::string Describe() const override;

protected:
    void PlaceChildren() override;

private:
    Engine::Vector2 cellSize_{100.0f, 100.0f};
    Engine::Vector2 spacing_{0.0f, 0.0f};
    Corner corner_ = Corner::UpperLeft;
    Axis axis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

class ContentSizeFitter final : public Engine::Behaviour, public WidgetDescription {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode HorizontalFit() const { return horizontal_; }
    void SetHorizontalFit(FitMode m) { horizontal_ = m; }
    FitMode VerticalFit() const { return vertical_; }
    void SetVerticalFit(FitMode m) { vertical_ = m; }
    // Sizes the object to the layout group on it (nothing without one).
    void Fit();

    std::string Describe() const override;

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

// Lays out every active layout group under root (root included) at once,
// innermost first, so outer groups see the sizes inner fitters gave.
void RebuildLayout(Engine::SceneObject& root);

}  // namespace Framework
