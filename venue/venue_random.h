// The venue's one seeded source of gameplay random draws. Every draw of the
// venue goes through here, so that a run with the same seed repeats itself.
// It stands in for the engine's shared seeded generator until that lands;
// switching means changing this file only.
#pragma once
#include <cstdint>
#include <random>

namespace OrvelGame {

class VenueRandom {
public:
    static constexpr std::uint32_t kDefaultSeed = 1;

    static void SetSeed(std::uint32_t seed) { Generator().seed(seed); }
    // Uniform in [0, 1).
    static float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Generator());
    }
    // Uniform in [min, max].
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(Generator());
    }
    // For helpers that take a generator (TransformExtension::RandomAroundPosition).
    static std::mt19937& Generator() {
        static std::mt19937 generator{kDefaultSeed};
        return generator;
    }
};

}  // namespace OrvelGame
