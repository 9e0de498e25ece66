/*
 * Tests the renderer's world-space box against the camera's frustum planes; objects standing in
 * between play no part.
 */
#include "kit/renderer_extensions.h"

#include "platform/engine/camera.h"
#include "platform/engine/renderer.h"

namespace OrvelKit {

bool RendererExtensions::IsVisibleFrom(const Engine::Renderer& renderer, const Engine::Camera& camera) {
    return Engine::Camera::TestPlanesAABB(camera.FrustumPlanes(), renderer.WorldBounds());
}

}  // namespace OrvelKit
