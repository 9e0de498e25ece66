// Particle and renderer helpers on the CPU particle model: the homing
// schedule, the end test on the last live particle, no live particles, the
// whole-system move and its waits, frustum visibility, dynamic renderers and
// the sprite collection.
#include <gtest/gtest.h>

#include "kit/dynamic_renderer_helper.h"
#include "kit/particle_system_config.h"
#include "kit/renderer_extensions.h"
#include "kit/scattered_particles_move.h"
#include "kit/sprite_collection.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/engine/screen.h"

namespace {

// Drives the kit's particle movers, visibility check, renderer switching and sprite lookup, one
// frame at a time on a manual clock. ParticleHelperTest supplies the world and a burst system
// whose particles have no speed of their own, so a change of position comes from the mover under
// test. VisibilityTest adds a main camera to that world, while the sprite collection test needs no
// world. The particle tests set a target, call Play, run a known number of frames and then compare
// counts, positions and flags.
class ParticleHelperTest : public ::testing::Test {
protected:
    // With the emission rate at zero the burst is the only source, so count is exactly how many
    // particles exist. A lifetime of 10 seconds is 300 frames here, beyond the 200-frame limits
    // below, so no particle dies of age during a move.
    Engine::ParticleSystem& Burst(int count) {
        Engine::SceneObject& o = world.CreateObject("Coins");
        auto& s = o.AddComponent<Engine::ParticleSystem>();
        s.SetBurstCount(count);
        s.SetEmissionRate(0.0f);
        s.SetStartSpeed(0.0f);  // they stay where they are born unless moved home
        s.SetStartLifetime(10.0f);
        s.SetDuration(10.0f);
        s.SetMaxParticles(16);
        return s;
    }
    // The buffer is made as large as the system can ever fill, then cut to the number GetParticles
    // reports. The result is a copy: edits reach the system only through SetParticles.
    std::vector<Engine::Particle> Read(const Engine::ParticleSystem& s) {
        std::vector<Engine::Particle> out(static_cast<std::size_t>(s.MaxParticles()));
        out.resize(static_cast<std::size_t>(s.GetParticles(out)));
        return out;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    // Thirty frames make one second, which the frame numbers in the tests rely on.
    Engine::ManualClock& clock = world.UseManualClock(1.0 / 30.0);
};

TEST_F(ParticleHelperTest, FiveParticlesHomeOneEverySecondFrameFromFrame11) {
    Engine::ParticleSystem& s = Burst(5);
    auto& move = s.Owner().AddComponent<OrvelKit::ScatteredParticlesMove>();
    move.SetTarget({0, 5, 0});
    EXPECT_EQ(s.GetSimulationSpace(), Engine::SimulationSpace::World);
    move.Play();
    EXPECT_TRUE(s.IsPlaying());
    // Zero stands for not started yet. Frames are counted from 1, so no real start can be mistaken
    // for it.
    std::vector<int> startedAt(5, 0);
    int frame = 0, endedAt = 0;
    // The limit keeps a move that never ends from hanging the test; endedAt would then stay 0 and
    // fail the check against 19.
    while (move.Moving() && frame < 200) {
        world.RunFrame();
        ++frame;
        // Particles start in index order, so particle i has started once MovingCount exceeds i.
        // Only the first frame on which that holds is kept.
        for (int i = 0; i < 5 && i < move.MovingCount(); ++i)
            if (!startedAt[static_cast<std::size_t>(i)]) startedAt[static_cast<std::size_t>(i)] = frame;
        if (!move.Moving()) endedAt = frame;
    }
    // Particle i starts on frame 11 + 2 * i, so the last one, i = 4, starts on frame 19.
    EXPECT_EQ(startedAt, (std::vector<int>{11, 13, 15, 17, 19}));
    EXPECT_GT(endedAt, 19);
    EXPECT_LE(endedAt, 19 + 30);  // within one second of the last one starting
    EXPECT_EQ(s.ParticleCount(), 0);
}

TEST_F(ParticleHelperTest, EndsWhenTheLastLiveParticleIsLevelEvenIfOthersAreAway) {
    Engine::ParticleSystem& s = Burst(3);
    auto& move = s.Owner().AddComponent<OrvelKit::ScatteredParticlesMove>();
    move.SetTarget({0, 5, 0});
    move.Play();
    auto particles = Read(s);
    // Index 2 is the last of the three. Its height is only 0.005 off the target's, and the 40
    // units along x must not count.
    particles[2].position = {40, 5.005f, 0};  // level with the target, far along x
    s.SetParticles(particles);
    // The last particle is level from the start, yet the move has to run on through frame 10. It
    // may end only on frame 11, when the first particle is due to home.
    world.RunFrames(10);
    EXPECT_TRUE(move.Moving());
    world.RunFrame();
    EXPECT_FALSE(move.Moving());
    // The first two never got home, so the end of the move clears every particle, not just those
    // that arrived.
    EXPECT_EQ(s.ParticleCount(), 0);
}

TEST_F(ParticleHelperTest, NoLiveParticlesMovesNothingAndReadsNothing) {
    Engine::ParticleSystem& s = Burst(0);
    s.SetEmissionRate(0.0f);
    auto& move = s.Owner().AddComponent<OrvelKit::ScatteredParticlesMove>();
    move.SetTarget({0, 5, 0});
    move.Play();
    // Starts fall on frames 11, 13, 15, 17 and 19, so 20 frames give a count of 5, although no
    // particle is alive to move.
    world.RunFrames(20);
    EXPECT_TRUE(move.Moving());
    EXPECT_EQ(move.MovingCount(), 5);  // the schedule runs on
    // The schedule has already passed this particle's turn, so it can home at once and finally
    // give the end test something to look at.
    s.Emit(1);
    world.RunFrames(40);
    EXPECT_FALSE(move.Moving());
}

TEST_F(ParticleHelperTest, PlayWhilePlayingRestartsOnlyTheSchedule) {
    Engine::ParticleSystem& s = Burst(4);
    auto& move = s.Owner().AddComponent<OrvelKit::ScatteredParticlesMove>();
    move.SetTarget({0, 5, 0});
    move.Play();
    // Starts on frames 11 and 13 fit into 14 frames, the next would be on 15, hence a count of 2.
    world.RunFrames(14);
    EXPECT_EQ(move.MovingCount(), 2);
    auto before = Read(s);
    move.Play();
    EXPECT_EQ(move.MovingCount(), 0);
    EXPECT_EQ(s.ParticleCount(), 4);  // no new burst
    // Ten frames is one short of the first start after the restart, so particle 0 must rest
    // exactly where the interrupted move had left it.
    world.RunFrames(10);
    auto after = Read(s);
    EXPECT_EQ(after[0].position, before[0].position);  // scattering again
    world.RunFrame();
    EXPECT_EQ(move.MovingCount(), 1);
}

TEST_F(ParticleHelperTest, WaitForMoveCompletionEndsWithTheEffect) {
    Engine::ParticleSystem& s = Burst(2);
    auto& move = s.Owner().AddComponent<OrvelKit::ScatteredParticlesMove>();
    move.SetTarget({0, 1, 0});
    // The wait is made before Play and reads the move's state each time it is asked, so one object
    // answers no, yes and no again.
    auto wait = move.WaitForMoveCompletion();
    EXPECT_FALSE(wait->KeepWaiting());  // not moving yet
    move.Play();
    EXPECT_TRUE(wait->KeepWaiting());
    world.RunWhile([&] { return move.Moving() && Engine::Time::FrameCount() < 200; });
    EXPECT_FALSE(wait->KeepWaiting());
}

TEST_F(ParticleHelperTest, SystemConfigMovesTheSystemHomeAndWaits) {
    Engine::ParticleSystem& s = Burst(3);
    // Half a second is 15 frames, so both the emission and the particles run out well inside the
    // 100-frame limits.
    s.SetDuration(0.5f);
    s.SetStartLifetime(0.5f);
    auto& config = s.Owner().AddComponent<OrvelKit::ParticleSystemConfig>();
    config.Movement = true;
    config.SetTarget({0, 3, 0});
    auto moveWait = config.WaitForMoveCompletion();
    auto wait = config.WaitForCompletion();
    config.Play();
    EXPECT_TRUE(config.Moving());
    EXPECT_TRUE(moveWait->KeepWaiting());
    world.RunWhile([&] { return config.Moving() && Engine::Time::FrameCount() < 100; });
    EXPECT_NEAR(s.Owner().GetTransform().Position().y, 3.0f, OrvelKit::ParticleSystemConfig::ArriveDistance);
    EXPECT_FALSE(moveWait->KeepWaiting());
    EXPECT_EQ(s.ParticleCount(), 0);
    // Arriving home and the end of playback are separate events. The system may still be playing
    // here, so the completion wait is checked only after it stops.
    world.RunWhile([&] { return s.IsPlaying() && Engine::Time::FrameCount() < 100; });
    EXPECT_FALSE(wait->KeepWaiting());

    auto& lonely = world.CreateObject("NoSystem").AddComponent<OrvelKit::ParticleSystemConfig>();
    lonely.Play();
    EXPECT_FALSE(lonely.WaitForCompletion()->KeepWaiting());  // no system: nothing to wait for
    EXPECT_FALSE(lonely.WaitForMoveCompletion()->KeepWaiting());
}

class VisibilityTest : public ParticleHelperTest {
protected:
    VisibilityTest() {
        // A square screen gives an aspect of 1, so the 90 degree field of view holds across as
        // well as up.
        Engine::Screen::SetSize(100, 100);
        Engine::SceneObject& c = world.CreateObject("Main Camera");
        c.GetTransform().SetPosition({0, 0, -10});
        camera = &c.AddComponent<Engine::Camera>();
        camera->SetMain(true);
        camera->SetFieldOfView(90.0f);  // at depth 10 the view spans -10..10
    }
    // The screen size is global, not part of the world, so it would leak into later tests.
    ~VisibilityTest() override { Engine::Screen::Reset(); }
    Engine::Camera* camera = nullptr;
};

TEST_F(VisibilityTest, InsidePartlyInsideAndOutside) {
    struct Case {
        Engine::Vector3 center;
        bool visible;
    };
    // The box at x 10.4 has its centre past the view's edge at 10 but still reaches inside; at 12
    // it is fully out. The last one, at z -12, lies behind the camera at z -10.
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{10.4f, 0, 0}, true}, Case{{12, 0, 0}, false},
                          Case{{0, 0, -12}, false}}) {
        Engine::SceneObject& o = world.CreateObject("Box");
        o.GetTransform().SetPosition(c.center);
        auto& r = o.AddComponent<Engine::Renderer>(Engine::Vector3{0}, Engine::Vector3{1});
        EXPECT_EQ(OrvelKit::RendererExtensions::IsVisibleFrom(r, *camera), c.visible) << c.center.x << "," << c.center.z;
    }
}

TEST_F(VisibilityTest, DynamicRendererSwitchesRenderersAndCanvases) {
    Engine::SceneObject& figure = world.CreateObject("Figure");
    auto& own = figure.AddComponent<Engine::Renderer>();
    Engine::SceneObject& hat = world.CreateObject("Hat", &figure);
    auto& hatRenderer = hat.AddComponent<Engine::Renderer>();
    auto& label = world.CreateObject("Label", &figure).AddComponent<Engine::Canvas>();
    figure.AddComponent<OrvelKit::DynamicRendererHelper>();
    world.RunFrame();
    EXPECT_TRUE(own.Enabled());
    // At depth 10 the view ends at x 10, so 50 is far outside. The hat and the label go along as
    // children.
    figure.GetTransform().SetPosition({50, 0, 0});
    world.RunFrame();
    EXPECT_FALSE(own.Enabled());
    EXPECT_FALSE(hatRenderer.Enabled());
    EXPECT_FALSE(label.Enabled());
    // Coming back must switch everything on again, so the helper has to keep checking while its
    // renderers are off.
    figure.GetTransform().SetPosition({0, 0, 0});
    world.RunFrame();
    EXPECT_TRUE(own.Enabled());
    EXPECT_TRUE(hatRenderer.Enabled());
    EXPECT_TRUE(label.Enabled());
}

TEST(SpriteCollectionTest, NamesMapToSpritesAndUnknownGivesNone) {
    Framework::SpriteCollection asset("Assets/GameMain/SpriteAtlas/Common.asset",
                                      {{"icon_coin", "Assets/GameMain/SpriteAtlas/Common.asset", {64, 64}, ""},
                                       {"icon_jade", "Assets/GameMain/SpriteAtlas/Common.asset", {32, 32}, ""}});
    OrvelKit::SpriteCollection collection = OrvelKit::SpriteCollection::FromAsset(asset);
    // A failed assertion stops the test here, before the pointer is used on the next line.
    ASSERT_NE(collection.GetSprite("icon_jade"), nullptr);
    EXPECT_EQ(collection.GetSprite("icon_jade")->Size, (Engine::Vector2{32, 32}));
    EXPECT_EQ(collection.GetSprite("icon_gem"), nullptr);
    EXPECT_EQ(collection.Sprites().size(), 2u);
}

}  // namespace
