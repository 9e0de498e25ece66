/*
 * Keeps render textures within valid minimums and creates a texture's memory when a camera target
 * receives it.
 */
#include "platform/engine/render_target.h"

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(std::max(depth, 0)) {}

void RenderTexture::Destroy() {
    created_ = false;
    destroyed_ = true;
}

void CameraTarget::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
    // Null is accepted and leaves the camera without a texture.
    texture_ = std::move(texture);
    if (texture_ && !texture_->IsDestroyed()) texture_->Create();
}

}  // namespace Engine
