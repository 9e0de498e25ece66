// The gameplay generator: one per world, seeded from the seed setting, so two
// worlds made with one seed draw alike; the OS source stays apart from it.
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/engine/world.h"

namespace {

using Engine::Random;

// Restores the process-wide seed setting after each test.
class RandomTest : public ::testing::Test {
protected:
    ~RandomTest() override { Random::SetDefaultSeed(saved_); }

    // The first draws of a new world: values, a die and a float range, interleaved.
    static std::vector<double> Draws() {
        Engine::World world;
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Value());
            out.push_back(Random::Range(1, 7));
            out.push_back(Random::Range(-2.0f, 2.0f));
        }
        return out;
    }

private:
    std::uint32_t saved_ = Random::DefaultSeed();
};

TEST_F(RandomTest, WorldsMadeWithOneSeedDrawTheSameSequence) {
    Random::SetDefaultSeed(42);
    const std::vector<double> first = Draws();
    const std::vector<double> second = Draws();
    EXPECT_EQ(first, second);

    Random::SetDefaultSeed(43);
    EXPECT_NE(Draws(), first);

    // Reseeding a running world starts its sequence over.
    Random::SetDefaultSeed(42);
    Engine::World world;
    EXPECT_EQ(world.RandomSeed(), 42u);
    const float a = Random::Value();
    Random::Value();
    Random::InitState(42);
    EXPECT_EQ(Random::Value(), a);
}

TEST_F(RandomTest, DrawsFromTheOsSourceLeaveTheGameplaySequenceAlone) {
    Random::SetDefaultSeed(7);
    std::vector<float> plain;
    {
        Engine::World world;
        plain = {Random::Value(), Random::Value()};
    }
    std::vector<float> mixed;
    {
        Engine::World world;
        mixed.push_back(Random::Value());
        const std::uint64_t id1 = Engine::OsRandom::Next64();
        const std::uint64_t id2 = Engine::OsRandom::Next64();
        EXPECT_NE(id1, id2);  // 2^-64 odds of a false failure
        mixed.push_back(Random::Value());
    }
    EXPECT_EQ(plain, mixed);
}

TEST_F(RandomTest, ValuesAndRangesStayInTheirBounds) {
    Engine::World world;
    std::set<int> faces;
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const int face = Random::Range(1, 7);
        ASSERT_GE(face, 1);
        ASSERT_LT(face, 7);
        faces.insert(face);
        const float f = Random::Range(0.9f, 1.1f);
        ASSERT_GE(f, 0.9f);
        ASSERT_LE(f, 1.1f);
        const float reversed = Random::Range(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
        const int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    EXPECT_EQ(faces, (std::set<int>{1, 2, 3, 4, 5, 6}));

    struct Case {
        int min, max, expected;
    };
    for (const Case c : {Case{3, 4, 3}, Case{5, 5, 5}, Case{5, 2, 5}, Case{-3, -2, -3}})
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST_F(RandomTest, EachWorldHasItsOwnGenerator) {
    Random::SetDefaultSeed(11);
    std::vector<float> alone;
    {
        Engine::World world;
        alone = {Random::Value(), Random::Value()};
    }
    Engine::World outer;
    EXPECT_EQ(Random::Value(), alone[0]);
    {
        Engine::World inner;  // current while it lives, starting from the seed too
        EXPECT_EQ(Random::Value(), alone[0]);
        Random::Value();
    }
    EXPECT_EQ(Random::Value(), alone[1]);  // the inner world's draws did not advance this one
}

}  // namespace
