#include "platform/framework/object_pool_component.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework_fixture.h"

namespace {

using namespace Framework;

struct Instance {
    std::string asset;
};

// Pools an instance and records the pool's calls as "<name>.<step>".
class InstanceObject final : public ObjectBase {
public:
    InstanceObject(std::string name, Instance& target, std::vector<std::string>& steps, bool releasable = true)
        : steps_(steps), releasable_(releasable) {
        Initialize(std::move(name), &target);
    }
    bool CustomCanReleaseFlag() const override { return releasable_; }

protected:
    void OnSpawn() override { steps_.push_back(Name() + ".spawn"); }
    void OnUnspawn() override { steps_.push_back(Name() + ".unspawn"); }
    void Release(bool isShutdown) override { steps_.push_back(Name() + (isShutdown ? ".release(shutdown)" : ".release")); }

private:
    std::vector<std::string>& steps_;
    bool releasable_;
};

struct Targets {
    std::vector<std::string> steps;  // outlives the world
    Instance a{"A"}, b{"B"}, c{"C"};
};

class ObjectPoolComponentTest : public Targets, public FrameworkTest::FrameworkTest {
protected:
    ObjectPoolComponent& pools = shell.AddComponent<ObjectPoolComponent>();

    std::unique_ptr<InstanceObject> Make(const std::string& name, Instance& target, bool releasable = true) {
        return std::make_unique<InstanceObject>(name, target, steps, releasable);
    }
};

TEST_F(ObjectPoolComponentTest, SpawnAndUnspawnOneUserAtATime) {
    auto& pool = pools.CreateSingleSpawnObjectPool<InstanceObject>("UI Instance Pool");
    EXPECT_THROW(pools.CreateSingleSpawnObjectPool<InstanceObject>("UI Instance Pool"), FrameworkException);
    EXPECT_EQ(pools.GetObjectPool<InstanceObject>("UI Instance Pool"), &pool);
    EXPECT_FALSE(pools.HasObjectPool<InstanceObject>("Other"));
    EXPECT_FALSE(pool.AllowMultiSpawn());

    EXPECT_FALSE(pool.CanSpawn("form"));
    EXPECT_EQ(pool.Spawn("form"), nullptr);
    InstanceObject& first = pool.Register(Make("form", a), true);
    EXPECT_FALSE(pool.CanSpawn("form"));  // its one user has it
    EXPECT_EQ(first.Target().As<Instance>(), &a);

    EXPECT_TRUE(pool.Unspawn(&first));
    EXPECT_TRUE(pool.CanSpawn("form"));
    EXPECT_FALSE(pool.CanSpawn("other"));
    EXPECT_EQ(pool.Spawn("form"), &first);
    EXPECT_TRUE(pool.Unspawn(static_cast<const void*>(&a)));  // by target

    Engine::Log::Clear();
    EXPECT_FALSE(pool.Unspawn(&first));  // not spawned
    EXPECT_FALSE(pool.Unspawn(static_cast<const void*>(&b)));  // not in the pool
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 2u);
    EXPECT_EQ(steps, (std::vector<std::string>{"form.spawn", "form.unspawn", "form.spawn", "form.unspawn"}));
}

TEST_F(ObjectPoolComponentTest, AutoReleasePassesHonourExpiryCapacityLocksAndPriority) {
    // Passes every 1 s; unused for more than 2 s expires; at most 2 objects.
    auto& pool = pools.CreateSingleSpawnObjectPool<InstanceObject>("Entity Pool", 1.0f, 2, 2.0f);
    InstanceObject& oa = pool.Register(Make("a", a), false);
    InstanceObject& ob = pool.Register(Make("b", b), true);
    pool.Register(Make("c", c), false);
    pool.SetPriority(&oa, 5);  // c goes first when over capacity
    world.RunFrames(4);        // first pass at 1 s: three objects, capacity 2, b spawned
    EXPECT_EQ(steps, (std::vector<std::string>{"b.spawn", "c.release"}));
    EXPECT_EQ(pool.Count(), 2u);

    pool.SetLocked(&oa, true);
    steps.clear();
    pool.Unspawn(&ob);
    world.RunFrames(8);  // at 3 s b has been unused for exactly 2 s: not yet expired
    EXPECT_EQ(steps, (std::vector<std::string>{"b.unspawn"}));
    world.RunFrames(4);  // at 4 s it has; a, as old, is locked
    EXPECT_EQ(steps, (std::vector<std::string>{"b.unspawn", "b.release"}));
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.CanReleaseCount(), 0u);

    pool.SetLocked(&oa, false);
    EXPECT_EQ(pool.CanReleaseCount(), 1u);
}

TEST_F(ObjectPoolComponentTest, ReleaseAllUnusedAndShutdown) {
    auto& pool = pools.CreateSingleSpawnObjectPool<InstanceObject>("Pool");
    pool.Register(Make("a", a), false);
    pool.Register(Make("b", b), true);
    pool.Register(Make("c", c, false), false);  // refuses release
    world.RunFrames(100);  // default interval and expiry: never
    EXPECT_EQ(pool.Count(), 3u);

    pools.ReleaseAllUnused();
    EXPECT_EQ(steps, (std::vector<std::string>{"b.spawn", "a.release"}));
    EXPECT_EQ(pool.Count(), 2u);

    steps.clear();
    EXPECT_TRUE(pools.DestroyObjectPool<InstanceObject>("Pool"));
    EXPECT_EQ(steps, (std::vector<std::string>{"b.release(shutdown)", "c.release(shutdown)"}));
    EXPECT_EQ(pools.Count(), 0u);

    // Pools still held when the component goes are shut down too.
    pools.CreateSingleSpawnObjectPool<InstanceObject>("Late").Register(Make("late", a), true);
    steps.clear();
    pools.Destroy();
    world.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"late.release(shutdown)"}));
}

}  // namespace
