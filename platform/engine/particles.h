// A CPU particle model: a behaviour that emits particles in bursts or at a
// rate, moves them by their velocity and ages them, one step per frame on
// scaled time. Nothing draws headless; code reads and writes the particles
// through GetParticles and SetParticles.
//
// A system plays from Play until its duration ends (never while looping) and
// its last particle dies; then it is stopped. Play, Stop and Clear act on the
// child systems too unless asked not to. Emission directions come from the
// system's own seeded generator, so runs are repeatable.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"

namespace Engine {

enum class SimulationSpace {
    Local,  // positions relative to the system's transform: particles follow it
    World,  // world positions: emitted particles stay where they are
};

struct Particle {
    Vector3 position{0.0f};  // in the system's simulation space
    Vector3 velocity{0.0f};  // units per second, simulation space
    float startLifetime = 1.0f;      // seconds
    float remainingLifetime = 1.0f;  // seconds; the particle dies at 0
    float size = 1.0f;
};

class ParticleSystem final : public Behaviour {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;

    // --- main settings ---
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);  // at least 0; extra live particles are dropped
    float Duration() const { return duration_; }  // seconds of emission
    void SetDuration(float seconds) { duration_ = seconds > 0.0f ? seconds : 0.0f; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float StartLifetime() const { return startLifetime_; }  // seconds
    void SetStartLifetime(float seconds) { startLifetime_ = seconds > 0.0f ? seconds : 0.0f; }
    float StartSpeed() const { return startSpeed_; }  // units per second
    void SetStartSpeed(float speed) { startSpeed_ = speed; }
    // Particles emitted at once when a play (or a loop) starts.
    int BurstCount() const { return burstCount_; }
    void SetBurstCount(int count) { burstCount_ = count > 0 ? count : 0; }
    float EmissionRate() const { return rate_; }  // particles per second
    void SetEmissionRate(float perSecond) { rate_ = perSecond > 0.0f ? perSecond : 0.0f; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
    std::uint32_t Seed() const { return seed_; }
    void SetSeed(std::uint32_t seed) { seed_ = rng_ = seed ? seed : 1u; }
    SimulationSpace GetSimulationSpace() const { return space_; }
    // Converts the live particles so that they keep their world positions.
    void SetSimulationSpace(SimulationSpace space);

    // --- playing ---
    void Play(bool withChildren = true);
    // Ends emission; live particles play out (or are cleared with clear).
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);  // removes every live particle
    // Emits count particles now (up to the maximum), also while stopped.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    bool IsEmitting() const { return playing_ && emitting_; }
    float PlaybackTime() const { return time_; }  // seconds into the current loop

    // --- particles ---
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Copies up to out.size() live particles into out; answers how many.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles by the first count of in (at most the
    // maximum); a particle with no remaining lifetime is dropped.
    void SetParticles(std::span<const Particle> in, int count);
    void SetParticles(std::span<const Particle> in) { SetParticles(in, static_cast<int>(in.size())); }

    // One simulation step (seconds, scaled); Update calls it with the frame's delta.
    void Simulate(float deltaTime);

protected:
    void OnEnable() override;
    void Update() override;

private:
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void EmitOne();
    float Random01();

    int maxParticles_ = 1000;
    float duration_ = 5.0f;
    bool loop_ = false;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    int burstCount_ = 0;
    float rate_ = 10.0f;
    bool playOnAwake_ = false;
    std::uint32_t seed_ = 1;
    std::uint32_t rng_ = 1;
    SimulationSpace space_ = SimulationSpace::Local;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;         // seconds
    float emitCarry_ = 0.0f;    // fraction of a particle owed by the rate
};

}  // namespace Engine
