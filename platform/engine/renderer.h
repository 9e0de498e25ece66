// Renderers: what draws an object (a sprite, a mesh, a skeleton's slot), as
// data: an enabled flag, a box in the object's local space whose world
// bounds visibility tests read, and the property block the object is drawn
// with (named shader values, platform/engine/material.h; the window fades a
// figure or sprite on the renderer's object by its "_FadeAmount"). Nothing
// draws headless.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/geometry.h"
#include "platform/engine/material.h"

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

    // The renderer keeps a copy of the block; an empty block drops it.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // Copies the renderer's block into block (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }

private:
    Bounds localBounds_{Vector3{0.0f}, Vector3{1.0f}};
    MaterialPropertyBlock block_;
};

}  // namespace Engine
