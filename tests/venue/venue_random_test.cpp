// The venue's seeded source: a seed fixes the whole sequence.
#include "venue/venue_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using OrvelGame::VenueRandom;

std::vector<float> Draws(std::uint32_t seed) {
    VenueRandom::SetSeed(seed);
    std::vector<float> out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(VenueRandom::Value());
        out.push_back(static_cast<float>(VenueRandom::Range(0, 1000)));
        out.push_back(VenueRandom::Range(1.0f, 3.0f));
    }
    return out;
}

TEST(VenueRandomTest, TheSameSeedGivesTheSameSequence) {
    const std::vector<float> first = Draws(7);
    EXPECT_EQ(Draws(7), first);
    EXPECT_NE(Draws(8), first);
    for (std::size_t i = 0; i < first.size(); i += 3) {
        EXPECT_GE(first[i], 0.0f);
        EXPECT_LT(first[i], 1.0f);
        EXPECT_GE(first[i + 2], 1.0f);
        EXPECT_LE(first[i + 2], 3.0f);
    }
}

TEST(VenueRandomTest, EmptyRangesGiveTheirMinimum) {
    EXPECT_EQ(VenueRandom::Range(5, 5), 5);
    EXPECT_EQ(VenueRandom::Range(5, 2), 5);
    EXPECT_EQ(VenueRandom::Range(2.5f, 2.5f), 2.5f);
    VenueRandom::SetSeed(3);
    for (int i = 0; i < 100; ++i) {
        const int r = VenueRandom::Range(0, 2);
        EXPECT_TRUE(r == 0 || r == 1);
    }
}

}  // namespace
