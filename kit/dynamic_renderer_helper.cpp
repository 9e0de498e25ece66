/*
 * Tests the object's own renderer against the main camera each frame and applies that one result
 * to the renderers and canvases gathered from its active hierarchy.
 */
#include "kit/dynamic_renderer_helper.h"

#include <vector>

#include "kit/renderer_extensions.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/renderer.h"

namespace OrvelKit {

namespace {
// Renderers of the object and its active children, disabled ones included.
template <typename T>
void Collect(Engine::SceneObject& root, std::vector<T*>& out) {
    // The same vector is passed down the recursion, so results must add up across objects.
    root.GetComponents<T>(out);
    // An inactive child is skipped with its whole subtree.
    for (const auto& child : root.Children())
        if (child->ActiveInHierarchy() && !child->IsDestroyPending()) Collect(*child, out);
}
}  // namespace

void DynamicRendererHelper::Update() {
    auto* own = GetComponent<Engine::Renderer>();
    Engine::Camera* camera = Engine::Camera::Main();
    // Without a renderer or a main camera, the enabled states stay as they were.
    if (!own || !camera) return;
    const bool visible = RendererExtensions::IsVisibleFrom(*own, *camera);
    std::vector<Engine::Renderer*> renderers;
    std::vector<Engine::Canvas*> canvases;
    Collect(Owner(), renderers);
    Collect(Owner(), canvases);
    for (auto* r : renderers)
        if (r->Enabled() != visible) r->SetEnabled(visible);
    for (auto* c : canvases)
        if (c->Enabled() != visible) c->SetEnabled(visible);
}

}  // namespace OrvelKit
