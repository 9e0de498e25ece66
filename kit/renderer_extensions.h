// Visibility of renderers in a camera's view, for switching off what is not seen.
#pragma once

namespace Engine {
class Camera;
class Renderer;
}  // namespace Engine

namespace OrvelKit {

class RendererExtensions {
public:
    // The renderer's world bounds lie inside the camera's view volume or cross
    // it (a box partly inside counts as visible).
    static bool IsVisibleFrom(const Engine::Renderer& renderer, const Engine::Camera& camera);
};

}  // namespace OrvelKit
