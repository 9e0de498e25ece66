// The engine's one seeded random source for gameplay draws: a run repeats when
// it is seeded the same (tests seed it). Main thread only. Secrets and ids use
// the operating system's source instead.
#pragma once
#include <cstdint>

namespace Engine {

class Random {
public:
    static constexpr std::uint64_t DefaultSeed = 20260101;

    static void SetSeed(std::uint64_t seed);
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
};

}  // namespace Engine
