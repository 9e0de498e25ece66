#include "platform/framework/instance_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_fixture.h"
#include "platform/engine/behaviour.h"

namespace {

class Pooled final : public Engine::Behaviour {};

class InstancePoolTest : public FrameworkTest::FrameworkTest {
protected:
    Framework::InstancePool<Pooled> pool;

    Pooled& Make(const std::string& name) { return world.CreateObject(name).AddComponent<Pooled>(); }
    void Add(Pooled& p, std::string_view path, double keptAt) { pool.Add(path, Engine::Ref<Pooled>(p), keptAt); }
    // A new instance, kept under path since keptAt.
    Pooled& Kept(const std::string& name, std::string_view path, double keptAt) {
        Pooled& p = Make(name);
        Add(p, path, keptAt);
        return p;
    }
    // The names of what Take(path) hands out until the pool has none of it.
    std::vector<std::string> Drain(std::string_view path) {
        std::vector<std::string> out;
        while (Pooled* p = pool.Take(path)) out.push_back(p->Owner().Name());
        return out;
    }
};

TEST_F(InstancePoolTest, TakeHandsOutTheOldestOfTheAssetAndAddsReuseTakenPlaces) {
    Pooled& a1 = Kept("a1", "A", 0.0);
    Kept("b1", "B", 0.0);
    Pooled& a2 = Kept("a2", "A", 0.0);
    Kept("a3", "A", 0.0);
    EXPECT_EQ(pool.Take("A"), &a1);
    EXPECT_EQ(pool.Count(), 3u);
    Add(a1, "A", 1.0);  // back in, after the others
    EXPECT_EQ(Drain("A"), (std::vector<std::string>{"a2", "a3", "a1"}));
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.Take("C"), nullptr);
    Add(a2, "A", 2.0);  // a taken place holds no earlier path: B stays B's
    EXPECT_EQ(Drain("B"), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(Drain("A"), (std::vector<std::string>{"a2"}));
    EXPECT_EQ(pool.Count(), 0u);
}

TEST_F(InstancePoolTest, ReleaseKeepsTheNewestWithinCapacityAndDropsExpiredAndDestroyed) {
    pool.SetCapacity(2);
    pool.SetExpireTime(10.0f);
    Pooled& old = Kept("old", "A", 0.0);
    Pooled& tie1 = Kept("tie1", "A", 1.0);
    Pooled& gone = Kept("gone", "A", 1.5);
    Pooled& tie2 = Kept("tie2", "A", 1.0);
    Pooled& newest = Kept("newest", "A", 2.0);
    gone.Owner().Destroy();
    world.RunFrame();

    // Newest first, equal times in the order they were added: newest, tie1 kept; tie2 and old over capacity.
    pool.Release(2.5, false);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_TRUE(tie2.Owner().IsDestroyPending());
    EXPECT_TRUE(old.Owner().IsDestroyPending());
    EXPECT_FALSE(tie1.Owner().IsDestroyPending());
    EXPECT_EQ(Drain("A"), (std::vector<std::string>{"newest", "tie1"}));

    // Expiry: kept for ExpireTime seconds or more goes.
    pool.SetCapacity(8);
    Add(tie1, "A", 3.0);
    Add(newest, "A", 5.0);
    pool.Release(13.0, false);
    EXPECT_TRUE(tie1.Owner().IsDestroyPending());
    EXPECT_EQ(Drain("A"), (std::vector<std::string>{"newest"}));

    Add(newest, "A", 14.0);
    pool.Release(14.0, true);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_TRUE(newest.Owner().IsDestroyPending());
}

TEST_F(InstancePoolTest, ADestroyedKeptInstanceIsSkippedAndCountedUntilTheCheck) {
    Pooled& gone = Kept("gone", "A", 0.0);
    Pooled& a1 = Kept("a1", "A", 0.0);
    Kept("b1", "B", 0.0);
    Kept("a2", "A", 0.0);
    gone.Owner().Destroy();
    world.RunFrame();
    EXPECT_EQ(pool.Take("A"), &a1);
    EXPECT_EQ(pool.Count(), 3u);  // the destroyed one still counts
    Add(a1, "A", 1.0);
    EXPECT_EQ(Drain("A"), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_EQ(pool.Count(), 2u);
    pool.Release(1.0, false);
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(Drain("B"), (std::vector<std::string>{"b1"}));
}

}  // namespace
