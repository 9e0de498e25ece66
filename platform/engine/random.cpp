#include "platform/engine/random.h"

#include <random>

namespace Engine {

namespace {
std::mt19937_64& Source() {
    static std::mt19937_64 source{Random::DefaultSeed};
    return source;
}
}  // namespace

void Random::SetSeed(std::uint64_t seed) { Source().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<std::int64_t> pick(minInclusive, std::int64_t{maxExclusive} - 1);
    return static_cast<int>(pick(Source()));
}

}  // namespace Engine
