/*
 * Gives a UI group its own canvas and keeps that canvas's sorting order tied to the group's depth,
 * which SetDepth stores and Start applies again.
 */
#include "kit/canvas_ui_group_helper.h"

#include "platform/engine/transform.h"

namespace OrvelKit {

Framework::UIComponent::UIGroupHelperFactory CanvasUIGroupHelper::Factory() {
    return [](Engine::SceneObject& groupObject) -> Framework::UIGroupHelper* {
        return &groupObject.GetOrAddComponent<CanvasUIGroupHelper>();
    };
}

Engine::Canvas& CanvasUIGroupHelper::EnsureCanvas() {
    // A copied helper starts with an empty cache, so it looks up the canvas on its own object
    // instead of sharing the source's.
    if (Engine::Canvas* canvas = m_CachedCanvas.Get()) return *canvas;
    Engine::Canvas& canvas = Owner().GetOrAddComponent<Engine::Canvas>();
    m_CachedCanvas = Engine::Ref<Engine::Canvas>(canvas);
    return canvas;
}

void CanvasUIGroupHelper::SetDepth(int depth) {
    m_Depth = depth;
    Engine::Canvas& canvas = EnsureCanvas();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(DepthFactor * depth);
}

void CanvasUIGroupHelper::OnCreate() {
    EnsureCanvas();
    Owner().GetOrAddComponent<Engine::HitTest>();
}

void CanvasUIGroupHelper::Start() {
    Engine::Canvas& canvas = EnsureCanvas();
    canvas.SetOverrideSorting(true);
    // Uses the stored depth, so a SetDepth call made before Start is kept: depth 2 gives 1000 * 2
    // = 2000.
    canvas.SetSortingOrder(DepthFactor * m_Depth);
    Owner().AddRectTransform().StretchOverParent();
}

}  // namespace OrvelKit
