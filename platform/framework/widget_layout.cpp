/*
 * Measures and positions child rects for row, column and grid groups, and sizes a group's own rect
 * to its children. A rebuild first lets an enabled fitter resize the object from the group's
 * preferred size, then places the children inside the resulting rect, so the two steps cannot be
 * swapped. Measuring and placing use the same filtered child list and so agree. Offsets are worked
 * out with y growing downwards and turned into the engine's upward y only when a child is placed.
 */
#include "platform/framework/widget_layout.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Framework {

// Only direct children count. One waiting to be destroyed is left out, as it would otherwise still
// take a slot and a gap.
std::vector<Engine::RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<Engine::RectTransform*> out;
    for (const auto& child : Owner().Children()) {
        if (child->IsDestroyPending() || !child->ActiveSelf()) continue;
        if (auto* r = child->GetRectTransform()) out.push_back(r);
    }
    return out;
}

// Can come out negative when the padding exceeds the rect; callers that derive sizes or column
// counts from it clamp their results.
Engine::Vector2 LayoutGroup::InnerSize() const {
    const Engine::RectTransform* r = Owner().GetRectTransform();
    Engine::Vector2 size = r ? r->Size() : Engine::Vector2{0.0f, 0.0f};
    return {size.x - padding_.left - padding_.right, size.y - padding_.top - padding_.bottom};
}

// Relies on Alignment numbering its values row by row, three to a row: value 5 gives x = 1 and y =
// 0.5, the right edge at middle height.
Engine::Vector2 LayoutGroup::AlignmentFraction() const {
    const int a = static_cast<int>(alignment_);
    return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
}

void LayoutGroup::Place(Engine::RectTransform& child, Engine::Vector2 topLeft, Engine::Vector2 size) const {
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    child.SetSizeDelta(size);
    const Engine::Vector2 pivot = child.Pivot();
    // The anchored position is that of the pivot, measured from the top-left anchor with y
    // upwards. A 100 by 40 child at (10, 20) with a centred pivot lands at (60, -40).
    child.SetAnchoredPosition({topLeft.x + size.x * pivot.x, -topLeft.y - size.y * (1.0f - pivot.y)});
}

void LayoutGroup::Rebuild() {
    if (!IsAttached() || !Owner().GetRectTransform()) return;
    if (auto* f = Owner().GetComponent<ContentSizeFitter>(); f && f->Enabled()) f->Fit();
    PlaceChildren();
}

// Sums along the stacking axis and takes the largest child across it. Three children 30 high in a
// column with spacing 10 and padding 5 above and below need 90 + 20 + 10 = 120.
Engine::Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    Engine::Vector2 total{0.0f, 0.0f};
    auto children = LayoutChildren();
    for (auto* c : children) {
        Engine::Vector2 s = c->Size();
        total[main] += s[main];
        total[cross] = std::max(total[cross], s[cross]);
    }
    if (!children.empty()) total[main] += spacing_ * static_cast<float>(children.size() - 1);
    Padding p = GetPadding();
    return {total.x + p.left + p.right, total.y + p.top + p.bottom};
}

void HorizontalOrVerticalLayoutGroup::PlaceChildren() {
    auto children = LayoutChildren();
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    const Engine::Vector2 inner = InnerSize();
    const bool control[2] = {controlWidth_, controlHeight_};
    const bool expand[2] = {expandWidth_, expandHeight_};
    const float n = static_cast<float>(children.size());

    std::vector<Engine::Vector2> sizes;
    for (auto* c : children) {
        Engine::Vector2 s = c->Size();
        // Equal shares of what the gaps leave: 320 inside, spacing 10 and three children give (320
        // - 20) / 3 = 100 each. Gaps wider than the rect give 0 rather than a negative size.
        if (control[main] && expand[main]) s[main] = std::max(0.0f, (inner[main] - spacing_ * (n - 1.0f)) / n);
        if (control[cross] && expand[cross]) s[cross] = std::max(0.0f, inner[cross]);
        sizes.push_back(s);
    }
    float total = spacing_ * (n - 1.0f);
    for (auto& s : sizes) total += s[main];

    const Engine::Vector2 align = AlignmentFraction();
    const Padding p = GetPadding();
    const Engine::Vector2 start{p.left, p.top};
    // The alignment fraction of the leftover space goes before the block. The leftover is negative
    // when the children are too long, so a centred block then sticks out equally at both ends.
    float along = start[main] + (inner[main] - total) * align[main];
    for (std::size_t i = 0; i < children.size(); ++i) {
        Engine::Vector2 topLeft;
        topLeft[main] = along;
        topLeft[cross] = start[cross] + (inner[cross] - sizes[i][cross]) * align[cross];
        Place(*children[i], topLeft, sizes[i]);
        along += sizes[i][main] + spacing_;
    }
}

std::string HorizontalOrVerticalLayoutGroup::Describe() const {
    Padding p = GetPadding();
    return fmt::format("{}LayoutGroup spacing {:g} padding {:g} {:g} {:g} {:g}", vertical_ ? "Vertical" : "Horizontal",
                       spacing_, p.left, p.right, p.top, p.bottom);
}

void GridLayoutGroup::GridShape(int children, int& columns, int& rows) const {
    columns = rows = 0;
    if (children <= 0) return;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            columns = constraintCount_;
            // Rounds up so a partly filled row counts: 7 children in 3 columns take (7 + 2) / 3 =
            // 3 rows. The setter keeps the divisor at 1 or more.
            rows = (children + columns - 1) / columns;
            break;
        case Constraint::FixedRowCount:
            rows = constraintCount_;
            columns = (children + rows - 1) / rows;
            break;
        case Constraint::Flexible: {
            const float width = InnerSize().x;
            const float step = cellSize_.x + spacing_.x;
            // n columns need n cells but only n - 1 gaps, hence one gap added to the width: (320 +
            // 10) / 110 gives 3 columns of 100. The small addend keeps an exact fit from rounding
            // down to one fewer.
            columns = step > 0.0f ? static_cast<int>(std::floor((width + spacing_.x + 0.001f) / step)) : children;
            columns = std::clamp(columns, 1, children);
            rows = (children + columns - 1) / columns;
            break;
        }
    }
    if (constraint_ != Constraint::Flexible) {
        // Fewer children than the constraint: the grid shrinks to them.
        if (axis_ == Axis::Horizontal) columns = std::min(columns, children);
        else rows = std::min(rows, children);
    }
}

Engine::Vector2 GridLayoutGroup::PreferredSize() const {
    int columns = 0, rows = 0;
    GridShape(static_cast<int>(LayoutChildren().size()), columns, rows);
    Padding p = GetPadding();
    auto span = [](int count, float cell, float gap) {
        return count > 0 ? static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap : 0.0f;
    };
    return {span(columns, cellSize_.x, spacing_.x) + p.left + p.right,
            span(rows, cellSize_.y, spacing_.y) + p.top + p.bottom};
}

void GridLayoutGroup::PlaceChildren() {
    auto children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    int columns = 0, rows = 0;
    GridShape(count, columns, rows);
    const Engine::Vector2 required{
        static_cast<float>(columns) * cellSize_.x + static_cast<float>(columns - 1) * spacing_.x,
        static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y};
    const Engine::Vector2 inner = InnerSize();
    const Engine::Vector2 align = AlignmentFraction();
    const Padding p = GetPadding();
    const Engine::Vector2 start{p.left + (inner.x - required.x) * align.x, p.top + (inner.y - required.y) * align.y};
    const bool fromRight = corner_ == Corner::UpperRight || corner_ == Corner::LowerRight;
    const bool fromBottom = corner_ == Corner::LowerLeft || corner_ == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        // Filling rows first in 3 columns, child 4 gets column 1, row 1. The start corner then
        // mirrors the indices, so an incomplete row is left open on the side away from it.
        int x = axis_ == Axis::Horizontal ? i % columns : i / rows;
        int y = axis_ == Axis::Horizontal ? i / columns : i % rows;
        if (fromRight) x = columns - 1 - x;
        if (fromBottom) y = rows - 1 - y;
        Engine::Vector2 topLeft{start.x + static_cast<float>(x) * (cellSize_.x + spacing_.x),
                                start.y + static_cast<float>(y) * (cellSize_.y + spacing_.y)};
        Place(*children[static_cast<std::size_t>(i)], topLeft, cellSize_);
    }
}

std::string GridLayoutGroup::Describe() const {
    std::string c = constraint_ == Constraint::Flexible ? "flexible"
                    : constraint_ == Constraint::FixedColumnCount ? fmt::format("{} columns", constraintCount_)
                                                                    : fmt::format("{} rows", constraintCount_);
    return fmt::format("GridLayoutGroup cell {:g}x{:g} spacing {:g},{:g} {}", cellSize_.x, cellSize_.y, spacing_.x,
                       spacing_.y, c);
}

void ContentSizeFitter::Fit() {
    if (!IsAttached()) return;
    auto* rect = Owner().GetRectTransform();
    auto* group = Owner().GetComponent<LayoutGroup>();
    if (!rect || !group) return;
    Engine::Vector2 size = rect->Size();
    // A flexible grid counts its columns from the width the rect has before this resize.
    const Engine::Vector2 wanted = group->PreferredSize();
    if (horizontal_ != FitMode::Unconstrained) size.x = wanted.x;
    if (vertical_ != FitMode::Unconstrained) size.y = wanted.y;
    if (size != rect->Size()) rect->SetSize(size);
}

std::string ContentSizeFitter::Describe() const {
    auto name = [](FitMode m) {
        return m == FitMode::Unconstrained ? "unconstrained" : m == FitMode::MinSize ? "min" : "preferred";
    };
    return fmt::format("ContentSizeFitter {} x {}", name(horizontal_), name(vertical_));
}

void RebuildLayout(Engine::SceneObject& root) {
    std::vector<LayoutGroup*> groups;
    root.GetComponentsInChildren<LayoutGroup>(groups, false);
    // The reverse walk reaches inner groups first as long as parents are collected before their
    // children. An outer group would otherwise place its children by sizes that inner fitters are
    // about to change.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->Enabled()) (*it)->Rebuild();
}

}  // namespace Framework
