// Random draws. Every gameplay draw (visitors, bubbles, rolls, offers) comes
// from Random: the current world's one generator, seeded with DefaultSeed()
// when the world is made, so two runs with one seed draw the same sequence.
// Without a world a process-wide generator, seeded the same way, stands in.
// Main thread only, as the world is.
//
// Secrets and ids (account ids, passwords, tokens, GUIDs) never come from
// here: they come from OsRandom, the operating system's source.
//
//   if (Engine::Random::Value() <= successRate) Win();
//   const int pick = Engine::Random::Range(0, static_cast<int>(rows.size()));
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

namespace Engine {

class Random {
public:
    // Uniform in [0, 1).
    static float Value();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive]; the bounds may come in either order.
    static float Range(float minInclusive, float maxInclusive);

    // The generator behind the draws, for standard distributions.
    static std::mt19937& Generator();
    // Starts the current generator over from seed.
    static void InitState(std::uint32_t seed);

    // The seed setting: what every new world's generator starts from. A fixed
    // value until set, so tests draw alike on every run; the app sets it from
    // --seed or from the OS source.
    static std::uint32_t DefaultSeed();
    static void SetDefaultSeed(std::uint32_t seed);
    static constexpr std::uint32_t kFixedSeed = 5489;
};

// The operating system's random source (getrandom). A source that cannot
// answer throws std::runtime_error: a secret is never made from anything less.
class OsRandom {
public:
    static void Fill(std::span<std::byte> out);
    static std::uint64_t Next64();
};

}  // namespace Engine
