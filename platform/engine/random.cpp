/*
 * Supplies repeatable draws from a Mersenne Twister and unpredictable bytes from the kernel. Each
 * Random draw asks Generator() anew, so it follows whichever world is current at that moment.
 * OsRandom shares no state with it.
 */
#include "platform/engine/random.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/engine/world.h"

namespace Engine {
namespace {

std::atomic<std::uint32_t> defaultSeed{Random::kFixedSeed};

// Seeded at first use: a later SetDefaultSeed does not restart this generator, but InitState
// without a world does.
std::mt19937& Outside() {
    static std::mt19937 generator{defaultSeed.load()};
    return generator;
}

}  // namespace

std::mt19937& Random::Generator() {
    World* world = World::Current();
    return world ? world->RandomGenerator() : Outside();
}

void Random::InitState(std::uint32_t seed) {
    if (World* world = World::Current()) world->SeedRandom(seed);
    else Outside().seed(seed);
}

std::uint32_t Random::DefaultSeed() { return defaultSeed.load(); }
void Random::SetDefaultSeed(std::uint32_t seed) { defaultSeed.store(seed); }

float Random::Value() {
    // The top 24 bits: every value a multiple of 2^-24, and never 1.
    return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the difference can exceed int; the full int range gives 4294967295,
    // which still fits.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-reject, so every value of the range is equally likely.
    std::mt19937& g = Generator();
    // The high 32 bits of the product are the offset, the low 32 decide rejection. For span 6 the
    // threshold is 2^32 mod 6 = 4, so low parts 0 to 3 are redrawn. The threshold is below span,
    // so the outer test usually saves the division.
    std::uint64_t m = static_cast<std::uint64_t>(g()) * span;
    if (static_cast<std::uint32_t>(m) < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (static_cast<std::uint32_t>(m) < threshold) m = static_cast<std::uint64_t>(g()) * span;
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = static_cast<float>(Generator()() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
    return minInclusive + (maxInclusive - minInclusive) * t;
}

void OsRandom::Fill(std::span<std::byte> out) {
    while (!out.empty()) {
        const ssize_t n = ::getrandom(out.data(), out.size(), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("The operating system's random source failed: ") + std::strerror(errno));
        }
        // getrandom may deliver fewer bytes than asked; the rest is requested again.
        out = out.subspan(static_cast<std::size_t>(n));
    }
}

std::uint64_t OsRandom::Next64() {
    std::uint64_t value = 0;
    Fill(std::as_writable_bytes(std::span(&value, 1)));
    return value;
}

}  // namespace Engine
