/*
 * Emits, moves and ages particles on the CPU. Update passes the frame's delta to Simulate, which
 * ages and moves the live particles, removes the dead, then emits what the rate and the loop's
 * burst call for. Two flags carry the state: emitting_ ends with the duration or Stop, while
 * playing_ lasts until the last particle is gone. Play, Stop and Clear reach the child systems
 * through one shared walk.
 */
#include "platform/engine/particles.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace Engine {

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // Collected first: f may change the tree's systems but not the tree. The
    // lists are kept for their storage (effects play and stop all the time),
    // one a nesting level, as f may play another tree.
    thread_local std::deque<std::vector<ParticleSystem*>> kept;
    thread_local std::size_t depth = 0;
    // Growing a deque at its end leaves references to its elements valid, so an outer call's list
    // survives when a nested call adds another.
    if (kept.size() <= depth) kept.emplace_back();
    std::vector<ParticleSystem*>& systems = kept[depth];
    systems.clear();
    // The destructor lowers the depth even if f throws, so the next call finds its own list again.
    struct Nested {
        Nested() { ++depth; }
        ~Nested() { --depth; }
    } nested;
    Owner().GetComponentsInChildren<ParticleSystem>(systems, false);
    // If the search left this system out, it is put first, so f still reaches it.
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.insert(systems.begin(), this);
    for (ParticleSystem* s : systems) f(*s);
}

void ParticleSystem::SetMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
    // Cuts from the end, so the particles added last are the ones dropped.
    if (particles_.size() > static_cast<std::size_t>(maxParticles_)) particles_.resize(static_cast<std::size_t>(maxParticles_));
}

void ParticleSystem::SetSimulationSpace(SimulationSpace space) {
    if (space == space_) return;
    const Transform& t = GetTransform();
    for (Particle& p : particles_) {
        if (space == SimulationSpace::World) {
            p.position = t.TransformPoint(p.position);
            p.velocity = t.TransformDirection(p.velocity);
        } else {
            p.position = t.InverseTransformPoint(p.position);
            p.velocity = t.InverseTransformDirection(p.velocity);
        }
    }
    space_ = space;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        if (s.playing_) return;
        s.playing_ = true;
        s.emitting_ = true;
        s.time_ = 0.0f;
        s.emitCarry_ = 0.0f;
        // The burst goes out at once, without waiting for the first Simulate.
        s.Emit(s.burstCount_);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& s) {
        s.emitting_ = false;
        if (clear) s.particles_.clear();
        // With particles still alive playing_ stays on, and Simulate turns it off after the last
        // one dies.
        if (s.particles_.empty()) s.playing_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

float ParticleSystem::Random01() {
    // xorshift32: small, repeatable, never 0 once seeded with non-zero
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    // An even height z with an even angle spreads directions evenly over the sphere; r is the
    // circle's radius at that height, 0.8 for z = 0.6.
    float z = 2.0f * Random01() - 1.0f;
    float a = twoPi * Random01();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 direction{r * std::cos(a), r * std::sin(a), z};
    Particle p;
    p.startLifetime = p.remainingLifetime = startLifetime_;
    if (space_ == SimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.Position();
        p.velocity = t.TransformDirection(direction) * startSpeed_;
    } else {
        // The position keeps its default of zero, the system's own origin.
        p.velocity = direction * startSpeed_;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    if (startLifetime_ <= 0.0f) return;
    // The limit is checked before each particle: with 990 live of 1000, a count of 50 adds 10.
    for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(maxParticles_); ++i) EmitOne();
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in, int count) {
    // A negative count is raised to 0 before the cast, which would otherwise make it a huge size.
    std::size_t n = std::min({in.size(), static_cast<std::size_t>(std::max(count, 0)),
                              static_cast<std::size_t>(maxParticles_)});
    particles_.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (in[i].remainingLifetime > 0.0f) particles_.push_back(in[i]);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(deltaTime > 0.0f)) return;
    // Live particles move before new ones are emitted, so a new particle starts with its full
    // lifetime and first moves in the next step.
    for (Particle& p : particles_) {
        p.remainingLifetime -= deltaTime;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (playing_ && emitting_) {
        time_ += deltaTime;
        float emitTime = deltaTime;
        if (time_ >= duration_ && !loop_) {
            // Only the part of the step inside the duration emits: with duration 5, a step of 0.25
            // from 4.9 reaches 5.15 and counts as 0.1.
            emitTime -= time_ - duration_;
            emitting_ = false;
        }
        // The fraction is carried over so that low rates still emit: at rate 10 and steps of 0.25,
        // 2.5 gives 2 particles, and the 0.5 left makes 3 next time.
        emitCarry_ += rate_ * std::max(emitTime, 0.0f);
        int due = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(due);
        Emit(due);
        // The time past the end is kept, so 5.25 with duration 5 becomes 0.25. A zero duration is
        // excluded because fmod by zero gives NaN.
        if (loop_ && duration_ > 0.0f && time_ >= duration_) {
            time_ = std::fmod(time_, duration_);
            Emit(burstCount_);
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    // Starts this system alone; a child with the flag set starts from its own OnEnable.
    if (playOnAwake_) Play(false);
}

void ParticleSystem::Update() {
    // Particles emitted or set while stopped still have to move and age, so playing_ alone does
    // not decide.
    if (playing_ || !particles_.empty()) Simulate(Time::DeltaTime());
}

}  // namespace Engine
