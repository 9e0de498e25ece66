/*
 * Computes a renderer's world-space box by passing the eight corners of its local box through the
 * object's transform.
 */
#include "platform/engine/renderer.h"


#include "platform/engine/transform.h"

namespace Engine {

Bounds Renderer::WorldBounds() const {
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    Vector3 lo{0.0f}, hi{0.0f};
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = localBounds_.center + Vector3{(i & 1) ? localBounds_.extents.x : -localBounds_.extents.x,
                                                       (i & 2) ? localBounds_.extents.y : -localBounds_.extents.y,
                                                       (i & 4) ? localBounds_.extents.z : -localBounds_.extents.z};
        Vector3 w{m * Vector4(corner, 1.0f)};
        // Corner 0 seeds both limits; starting from the zero vector would stretch the box to the
        // world origin.
        lo = i == 0 ? w : glm::min(lo, w);
        hi = i == 0 ? w : glm::max(hi, w);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace Engine
