// Renderers: what draws an object (a sprite, a mesh, a skeleton's slot), as
// data: an enabled flag and a box in the object's local space whose world
// bounds visibility tests read. Nothing draws headless.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/geometry.h"

namespace Engine {

class Renderer final : public Behaviour {
public:
    Renderer() = default;
    Renderer(Vector3 localCenter, Vector3 localSize) : localBounds_(localCenter, localSize) {}
    Renderer(const Renderer&) = default;

    Bounds LocalBounds() const { return localBounds_; }
    void SetLocalBounds(Bounds b) { localBounds_ = b; }
    // The axis-aligned box around the local box placed by the object's transform.
    Bounds WorldBounds() const;

    bool IsVisible() const { return IsActiveAndEnabled(); }

private:
    Bounds localBounds_{Vector3{0.0f}, Vector3{1.0f}};
};

}  // namespace Engine
