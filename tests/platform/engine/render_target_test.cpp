// Render textures and camera targets; renderer world bounds.
#include "platform/engine/render_target.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/renderer.h"

namespace {

using RenderTargetTest = EngineTest::WorldTest;

TEST_F(RenderTargetTest, TextureLifecycleOnACamera) {
    auto texture = std::make_shared<Engine::RenderTexture>(512, 256, 1);
    EXPECT_EQ(texture->Width(), 512);
    EXPECT_EQ(texture->Height(), 256);
    EXPECT_EQ(texture->Depth(), 1);
    EXPECT_FALSE(texture->IsCreated());
    auto& target = world.CreateObject("ShowCamera").AddComponent<Engine::CameraTarget>();
    target.SetTargetTexture(texture);
    // Being set as a camera's target is what creates the texture; the constructor only stores its
    // sizes.
    EXPECT_TRUE(texture->IsCreated());
    target.SetTargetTexture(nullptr);
    texture->Release();
    texture->Destroy();
    // Create does not bring a destroyed texture back.
    texture->Create();
    EXPECT_FALSE(texture->IsCreated());
    // A width below 1 is raised to 1.
    EXPECT_EQ(Engine::RenderTexture(0, -3, -1).Width(), 1);
}

TEST_F(RenderTargetTest, RendererBoundsFollowTheTransform) {
    Engine::SceneObject& o = world.CreateObject("Sprite");
    o.GetTransform().SetPosition({3, 0, 0});
    o.GetTransform().SetLocalScale({2, 1, 1});
    o.GetTransform().SetRotation(Engine::Euler({0, 0, 90}));
    auto& r = o.AddComponent<Engine::Renderer>(Engine::Vector3{0}, Engine::Vector3{1, 2, 2});
    Engine::Bounds b = r.WorldBounds();
    EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
    // Scale applies before rotation: the local size 1 by 2 becomes 2 by 2, and a quarter turn
    // about z leaves it 2 by 2. Turning first and scaling after would give 4 by 1.
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-5f);  // the local y span, turned onto x
    EXPECT_NEAR(b.Size().y, 2.0f, 1e-5f);
    EXPECT_TRUE(r.IsVisible());
    // Visibility follows the enabled flag, with no camera or frame involved.
    r.SetEnabled(false);
    EXPECT_FALSE(r.IsVisible());
}

}  // namespace
