// ScrollViewExtensions: moving a horizontally laid-out scroll view's content
// back to its origin or to an item (left-aligned or centred) in a ten-frame
// animation that runs on the scroll view (stopping its routines cancels it).
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/framework/widget_scroll_view.h"

namespace OrvelKit {

class ScrollViewExtensions {
public:
    // The content's anchored position becomes (0, 0).
    static void ResetPosition(Framework::ScrollView& scroll);
    // Scrolls so the item is at the viewport's left edge / centre, kept inside
    // the content (size items; 0: the content's child count). Both stop the
    // scroll view's routines and make its movement clamped first; nothing
    // more without a horizontal layout group on the content.
    static void HorizontalScrollItem(Framework::ScrollView& scroll, int index, int size = 0);
    static void HorizontalScrollItemToCenter(Framework::ScrollView& scroll, int index, int size = 0);
    // Moves the content's x a tenth of the way each end of frame, ten times,
    // then sets the target exactly. Start it on the scroll view.
    static Engine::Routine ScrollAnim(Framework::ScrollView& scroll, Engine::Vector2 target);
};

}  // namespace OrvelKit
