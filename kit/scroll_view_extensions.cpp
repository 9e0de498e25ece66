/*
 * Works out how far a horizontal list must shift to show an item, then animates the content there.
 * Both public scroll methods go through ScrollToItem, which measures the layout, limits the offset
 * and starts ScrollAnim on the scroll view.
 */
#include "kit/scroll_view_extensions.h"

#include <algorithm>

#include "platform/engine/transform.h"
#include "platform/framework/widget_layout.h"

namespace OrvelKit {

namespace {

void ScrollToItem(Framework::ScrollView& scroll, int index, int size, bool centre) {
    // Ends an earlier ScrollAnim, which would otherwise move the content at the same time; other
    // routines on the scroll view stop too.
    scroll.StopAllRoutines();
    scroll.SetMovementType(Framework::ScrollView::MovementType::Clamped);
    Engine::RectTransform* content = scroll.Content();
    if (!content) return;
    const auto* layout = content->Owner().GetComponent<Framework::HorizontalLayoutGroup>();
    if (!layout) return;
    const Framework::Padding padding = layout->GetPadding();
    const float l = padding.left, r = padding.right, s = layout->Spacing();
    const Engine::RectTransform* viewport = scroll.Viewport();
    const float v = viewport ? viewport->Size().x : 0.0f;
    const Engine::RectTransform* first = content->Owner().ChildCount() > 0 ? content->Owner().Child(0).GetRectTransform() : nullptr;
    // The first child's width stands for all items, so the result fits only lists of equally wide
    // items.
    const float w = first ? first->Size().x : 0.0f;
    if (size == 0) size = static_cast<int>(content->Owner().ChildCount());

    // The distance the content moves left. With width 100, spacing 10 and index 3 it is 330;
    // centring with left padding 20 in a 500 wide viewport makes it 330 + 20 + 50 - 250 = 150.
    float c = static_cast<float>(index) * (s + w);
    if (centre) c += l + w / 2.0f - v / 2.0f;
    // Centring an early item gives a negative offset (-180 for index 0 with those numbers), so the
    // content stays at its start.
    if (c < 0.0f) {
        c = 0.0f;
    } else {
        c = std::min(c, static_cast<float>(size) * (s + w) + l + r - v);
    }
    // Moving right through the list means a negative x, hence -c.
    scroll.StartRoutine(ScrollViewExtensions::ScrollAnim(scroll, {-c, content->AnchoredPosition().y}));
}

}  // namespace

void ScrollViewExtensions::ResetPosition(Framework::ScrollView& scroll) {
    if (Engine::RectTransform* content = scroll.Content()) content->SetAnchoredPosition({0.0f, 0.0f});
}

void ScrollViewExtensions::HorizontalScrollItem(Framework::ScrollView& scroll, int index, int size) {
    ScrollToItem(scroll, index, size, false);
}

void ScrollViewExtensions::HorizontalScrollItemToCenter(Framework::ScrollView& scroll, int index, int size) {
    ScrollToItem(scroll, index, size, true);
}

Engine::Routine ScrollViewExtensions::ScrollAnim(Framework::ScrollView& scroll, Engine::Vector2 target) {
    const Engine::Ref<Framework::ScrollView> view(scroll);
    Engine::RectTransform* content = scroll.Content();
    if (!content) co_return;
    // The routine goes on over several frames, so it holds a handle and checks it after each wait,
    // as the content may be destroyed meanwhile.
    const Engine::Ref<Engine::RectTransform> moved(content);
    // Fixed once from the starting x, so the speed is even: from 0 to -150 each step is -15.
    const float step = (target.x - content->AnchoredPosition().x) / 10.0f;
    for (int i = 0; i < 10; ++i) {
        if (!moved) co_return;
        const Engine::Vector2 p = moved->AnchoredPosition();
        moved->SetAnchoredPosition({p.x + step, p.y});
        co_await Engine::EndOfFrame{};
    }
    // Removes the rounding left by ten added steps, and also sets y to the target's.
    if (moved) moved->SetAnchoredPosition(target);
}

}  // namespace OrvelKit
