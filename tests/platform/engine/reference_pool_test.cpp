/*
 * Checks a process-wide object pool through its public calls: reuse after release, pool calls made
 * from inside a pooled object's own constructor and Clear, and the answer to wrong releases. An
 * object goes from Acquire to the test, then through Release, which clears it, back to the pool,
 * where the next Acquire of its type finds it. The tests empty the pool with ClearAll before they
 * acquire and again at the end, once they have released what they took.
 */
#include "platform/engine/reference_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/log.h"

using Engine::IReference;
using Engine::ReferencePool;

namespace {

// The pool and its counters are process-wide and the tests may run in any
// order, repeated: each test uses its own types and reads its counts as
// changes from what it found.
struct Counts {
    Engine::ReferencePoolInfo before;
    template <typename T>
    static Counts Of() {
        return {ReferencePool::Info<T>()};
    }
    // Only the three running totals become differences. inUse, unused and typeName stay as they
    // are now, so a test that checks inUse must know it began at zero.
    template <typename T>
    Engine::ReferencePoolInfo Since() const {
        Engine::ReferencePoolInfo now = ReferencePool::Info<T>();
        now.acquired -= before.acquired;
        now.released -= before.released;
        now.created -= before.created;
        return now;
    }
};

struct PooledEvent : IReference {
    int id = 0;
    std::string payload;
    // Left out of the reset in Clear, so the count outlives a release.
    int clears = 0;
    void Clear() override {
        id = 0;
        payload.clear();
        ++clears;
    }
};

TEST(ReferencePool, ReleasedObjectsAreClearedAndReused) {
    ReferencePool::ClearAll();
    const Counts counts = Counts::Of<PooledEvent>();
    ASSERT_EQ(counts.before.inUse, 0u);
    PooledEvent* first = ReferencePool::Acquire<PooledEvent>();
    first->id = 7;
    first->payload = "room upgraded";
    PooledEvent* second = ReferencePool::Acquire<PooledEvent>();
    EXPECT_NE(first, second);

    ReferencePool::Release(first);
    EXPECT_EQ(first->clears, 1);
    EXPECT_EQ(first->id, 0);
    EXPECT_TRUE(first->payload.empty());

    PooledEvent* again = ReferencePool::Acquire<PooledEvent>();
    EXPECT_EQ(again, first);  // no new object while one waits in the pool

    // Three acquires (first, second, again) needed two constructions; one release leaves 3 - 1 = 2
    // in use.
    auto info = counts.Since<PooledEvent>();
    EXPECT_NE(info.typeName.find("PooledEvent"), std::string::npos);
    EXPECT_EQ(info.acquired, 3u);
    EXPECT_EQ(info.created, 2u);
    EXPECT_EQ(info.released, 1u);
    EXPECT_EQ(info.inUse, 2u);
    EXPECT_EQ(info.unused, 0u);

    ReferencePool::Release(again);
    ReferencePool::Release(second);
    EXPECT_EQ(ReferencePool::Info<PooledEvent>().unused, 2u);
    ReferencePool::ClearAll();
    EXPECT_EQ(ReferencePool::Info<PooledEvent>().unused, 0u);
    EXPECT_EQ(ReferencePool::Info<PooledEvent>().inUse, 0u);
}

// A group whose Clear releases the tasks it holds, as task groups do.
struct PooledTask : IReference {
    void Clear() override {}
};
struct PooledGroup : IReference {
    std::vector<PooledTask*> tasks;
    // Runs while Acquire for the group is still under way, so the pool is entered a second time
    // from within itself.
    PooledGroup() { tasks.push_back(ReferencePool::Acquire<PooledTask>()); }
    void Clear() override {
        for (PooledTask* t : tasks) ReferencePool::Release(t);
        // Without this a second Clear would release the same tasks again.
        tasks.clear();
    }
};

TEST(ReferencePool, ObjectsMayUseThePoolInsideConstructorAndClear) {
    ReferencePool::ClearAll();
    PooledGroup* group = ReferencePool::Acquire<PooledGroup>();
    ReferencePool::Release(group);
    EXPECT_EQ(ReferencePool::Info<PooledTask>().unused, 1u);
    EXPECT_EQ(ReferencePool::Info<PooledGroup>().unused, 1u);
    ReferencePool::ClearAll();
}

struct Misused : IReference {
    void Clear() override {}
};

TEST(ReferencePool, MisuseIsReportedAtOnce) {
    // Emptied so that back() below can only be the entry written by the null release.
    Engine::Log::Memory().clear();
    ReferencePool::Release(nullptr);
    ASSERT_FALSE(Engine::Log::Memory().empty());
    EXPECT_EQ(Engine::Log::Memory().back().level, Engine::LogLevel::Error);

#ifdef NDEBUG
    GTEST_SKIP() << "double and foreign releases throw only in debug builds";
#else
    ReferencePool::ClearAll();
    const Counts counts = Counts::Of<Misused>();
    Misused* object = ReferencePool::Acquire<Misused>();
    ReferencePool::Release(object);
    try {
        ReferencePool::Release(object);
        // Reached only when Release returns normally; ADD_FAILURE records the failure and does not
        // throw, so the handler below never sees it.
        ADD_FAILURE() << "double release was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("double release"), std::string::npos) << e.what();
    }

    Misused onTheStack;
    try {
        ReferencePool::Release(&onTheStack);
        ADD_FAILURE() << "foreign release was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("did not hand out"), std::string::npos) << e.what();
    }

    // A copy of a pooled object is not itself pooled.
    Misused* pooled = ReferencePool::Acquire<Misused>();
    // The copy takes the IReference part along too, so whatever that part holds must not make the
    // copy pass for pooled.
    Misused copy = *pooled;
    EXPECT_THROW(ReferencePool::Release(&copy), std::logic_error);
    ReferencePool::Release(pooled);

    auto info = counts.Since<Misused>();
    // The two counted releases are object and pooled; the double, stack and copy releases add
    // nothing. One object waits because the second Acquire took back the one released before.
    EXPECT_EQ(info.released, 2u);  // refused releases are not counted
    EXPECT_EQ(info.unused, 1u);
    ReferencePool::ClearAll();
#endif
}

}  // namespace
