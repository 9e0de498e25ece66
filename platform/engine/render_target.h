// Render targets: pictures that a camera draws into instead of the screen
// (the model preview), shown by a raw image. Nothing draws headless: a
// texture holds its name, size and depth-buffer setting and whether its
// memory is created; a camera's object carries the texture it draws into.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/scene_object.h"

namespace Engine {

class RenderTexture {
public:
    // width, height: pixels (at least 1); depth: depth-buffer bits (0, 16, 24 or 32;
    // other values are kept as given, a renderer rounds them).
    RenderTexture(int width, int height, int depth);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Depth() const { return depth_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Memory is made on Create (or the first draw) and given back by Release;
    // a released texture can be created again.
    void Create() { created_ = !destroyed_; }
    void Release() { created_ = false; }
    bool IsCreated() const { return created_; }
    // Destroyed for good: it is released and refuses Create.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

private:
    int width_;
    int height_;
    int depth_;
    std::string name_;
    bool created_ = false;
    bool destroyed_ = false;
};

// The target of a camera on the same object; none: the screen.
class CameraTarget final : public Component {
public:
    CameraTarget() = default;
    CameraTarget(const CameraTarget&) = default;

    const std::shared_ptr<RenderTexture>& TargetTexture() const { return texture_; }
    // Creates the texture's memory when set.
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture);

private:
    std::shared_ptr<RenderTexture> texture_;
};

}  // namespace Engine
