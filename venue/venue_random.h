// The venue's random draws: the engine's one seeded generator of the current
// world, so a run with the same seed repeats itself.
#pragma once
#include <cstdint>
#include <random>

#include "platform/engine/random.h"

namespace OrvelGame {

class VenueRandom {
public:
    static void SetSeed(std::uint32_t seed) { Engine::Random::InitState(seed); }
    // Uniform in [0, 1).
    static float Value() { return Engine::Random::Value(); }
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max) { return max <= min ? min : Engine::Random::Range(min, max); }
    // Uniform in [min, max]; min when max <= min.
    static float Range(float min, float max) { return max <= min ? min : Engine::Random::Range(min, max); }
    // For helpers that take a generator (TransformExtension::RandomAroundPosition).
    static std::mt19937& Generator() { return Engine::Random::Generator(); }
};

}  // namespace OrvelGame
