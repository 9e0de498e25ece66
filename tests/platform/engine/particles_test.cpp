// The CPU particle model: bursts and rate, lifetimes and the stopped state,
// reading and writing particles, children, simulation space.
#include "platform/engine/particles.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

class ParticlesTest : public EngineTest::WorldTest {
protected:
    // Builds a system with a burst of 5, no steady rate, a lifetime of 1 s and a speed of 2, so
    // particle counts can be worked out by hand. Tests change only the settings they are about.
    Engine::ParticleSystem& Make(const char* name, Engine::SceneObject* parent = nullptr) {
        auto& s = world.CreateObject(name, parent).AddComponent<Engine::ParticleSystem>();
        s.SetBurstCount(5);
        s.SetEmissionRate(0.0f);
        s.SetDuration(0.5f);
        s.SetStartLifetime(1.0f);
        s.SetStartSpeed(2.0f);
        return s;
    }
};

TEST_F(ParticlesTest, BurstLivesItsLifetimeThenTheSystemStops) {
    Engine::ParticleSystem& s = Make("Burst");
    EXPECT_TRUE(s.IsStopped());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // The burst comes out within Play itself, before a frame has run.
    EXPECT_EQ(s.ParticleCount(), 5);
    world.RunFrame();
    std::vector<Engine::Particle> buffer(s.MaxParticles());
    ASSERT_EQ(s.GetParticles(buffer), 5);
    EXPECT_NEAR(glm::length(buffer[0].position), 0.5f, 1e-5f);  // 2 units/s for 0.25 s
    world.RunFrames(2);
    // At 0.75 s the duration of 0.5 s is over, but living particles keep the system playing.
    EXPECT_TRUE(s.IsPlaying());
    world.RunFrame();  // 1 s: the lifetime is over
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsStopped());
}

TEST_F(ParticlesTest, RateEmitsOverTheDurationUpToTheMaximum) {
    Engine::ParticleSystem& s = Make("Rate");
    s.SetBurstCount(0);
    s.SetEmissionRate(8.0f);
    s.SetDuration(1.0f);
    s.SetMaxParticles(6);
    s.Play();
    world.RunFrame();
    // 8 per second over a frame of 0.25 s gives 2.
    EXPECT_EQ(s.ParticleCount(), 2);
    world.RunFrames(3);
    // Four frames would make 8 particles; the maximum holds them at 6.
    EXPECT_EQ(s.ParticleCount(), 6);
    EXPECT_FALSE(s.IsEmitting());
}

TEST_F(ParticlesTest, SetParticlesReplacesAndDropsTheDead) {
    Engine::ParticleSystem& s = Make("Set");
    s.Play();
    std::vector<Engine::Particle> buffer(8);
    int n = s.GetParticles(buffer);
    buffer[0].position = {9, 9, 9};
    // A particle with no lifetime left is dropped when the buffer is written back, so 5 become 4.
    buffer[1].remainingLifetime = 0.0f;
    s.SetParticles(buffer, n);
    EXPECT_EQ(s.ParticleCount(), 4);
    s.GetParticles(buffer);
    EXPECT_EQ(buffer[0].position, (Engine::Vector3{9, 9, 9}));
    s.Clear();
    EXPECT_EQ(s.ParticleCount(), 0);
}

TEST_F(ParticlesTest, ChildrenFollowPlayAndClear) {
    Engine::ParticleSystem& parent = Make("Parent");
    Engine::ParticleSystem& child = Make("Child", &parent.Owner());
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    parent.Clear();
    EXPECT_EQ(child.ParticleCount(), 0);
    parent.Play(false);  // already playing: no new burst
    EXPECT_EQ(parent.ParticleCount(), 0);
    parent.Stop(false, true);
    EXPECT_TRUE(parent.IsStopped());
    // With false as its first argument, Stop does not reach the child.
    EXPECT_TRUE(child.IsPlaying());
}

TEST_F(ParticlesTest, SwitchingToWorldSpaceKeepsWorldPositions) {
    Engine::ParticleSystem& s = Make("Space");
    s.Owner().GetTransform().SetPosition({10, 0, 0});
    s.Play();
    s.SetSimulationSpace(Engine::SimulationSpace::World);
    std::vector<Engine::Particle> buffer(8);
    s.GetParticles(buffer);
    // No frame has run since Play, so the particles still sit at the emitter: local (0, 0, 0) has
    // become world (10, 0, 0).
    EXPECT_EQ(buffer[0].position, (Engine::Vector3{10, 0, 0}));
    s.Owner().GetTransform().SetPosition({-5, 0, 0});
    s.Emit(1);
    s.GetParticles(buffer);
    EXPECT_EQ(buffer[0].position, (Engine::Vector3{10, 0, 0}));
    // The emitted particle follows the five of the burst, at index 5, and starts where the owner
    // is now; the older ones did not move with it.
    EXPECT_EQ(buffer[5].position, (Engine::Vector3{-5, 0, 0}));
}

}  // namespace
