// The tween player on the manual clock: completion calls back once and
// forgets the id, ids in use are refused, kill rules, loops, and a cleared
// (pooled and reused) player never called back by an old tween.
#include "kit/tween_player.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

class TweenPlayerTest : public ::testing::Test {
protected:
    TweenPlayerTest() { world.AddModule(tweens, 0); }
    ~TweenPlayerTest() override {
        Engine::ReferencePool::Release(player);
        world.RemoveModule(tweens);
    }

    Engine::Tween Value(float& v, float end, float duration) {
        return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Engine::Ease::Linear);
    }
    OrvelKit::TweenPlayer::Callback Record() {
        return [this](int id, const Framework::AnyRef&) { calls.push_back(id); };
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);
    Engine::TweenEngine tweens;
    std::vector<int> calls;
    OrvelKit::TweenPlayer* player = OrvelKit::TweenPlayer::Create(nullptr);
    float a = 0.0f, b = 0.0f;
};

TEST_F(TweenPlayerTest, CompletionCallsBackOnceAndForgetsTheId) {
    Engine::Tween t = Value(a, 1.0f, 0.5f);
    player->Play(t, 7, {1, 2, 3}, Record(), {}, 1, Engine::LoopType::Restart);
    ASSERT_NE(player->OriginalPosition(7), nullptr);
    EXPECT_EQ(*player->OriginalPosition(7), (Engine::Vector3{1, 2, 3}));
    world.RunFrames(4);
    EXPECT_EQ(calls, std::vector<int>{7});
    EXPECT_FALSE(player->IsPlaying(7));
    EXPECT_EQ(player->OriginalPosition(7), nullptr);
    EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST_F(TweenPlayerTest, IdInUseIsRefused) {
    player->Play(Value(a, 1.0f, 0.5f), 1, {}, Record(), {}, 1, Engine::LoopType::Restart);
    Engine::Tween second = Value(b, 1.0f, 0.25f);
    player->Play(second, 1, {}, [&](int, const Framework::AnyRef&) { calls.push_back(100); }, {}, 3,
                 Engine::LoopType::Yoyo);
    world.RunFrames(4);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_FALSE(second.IsActive());  // it ran on its own, with its own single loop
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(TweenPlayerTest, LoopsAreSetOnTheTween) {
    player->Play(Value(a, 1.0f, 0.5f), 2, {}, Record(), {}, 2, Engine::LoopType::Yoyo);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_TRUE(calls.empty());
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(TweenPlayerTest, KillRules) {
    Engine::Tween t = Value(a, 1.0f, 1.0f);
    player->Play(t, 3, {}, Record(), {}, 1, Engine::LoopType::Restart);
    world.RunFrame();
    player->Kill(3, true);  // completes the tween, without the player's callback
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(player->IsPlaying(3));

    Engine::Tween u = Value(b, 1.0f, 1.0f);
    player->Play(u, 4, {}, Record(), {}, 1, Engine::LoopType::Restart);
    world.RunFrame();
    player->Kill(4, false);
    world.RunFrames(6);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_TRUE(calls.empty());
    player->Kill(99, true);  // unknown: nothing
}

TEST_F(TweenPlayerTest, ClearedPlayerIsNeverCalledBackByAnOldTween) {
    Engine::Tween t = Value(a, 1.0f, 0.5f);
    player->Play(t, 5, {}, Record(), {}, 1, Engine::LoopType::Restart);
    Engine::ReferencePool::Release(player);  // Clear: the tween dies with it
    EXPECT_FALSE(t.IsActive());
    player = OrvelKit::TweenPlayer::Create(nullptr);  // the same object, reused
    player->Play(Value(b, 1.0f, 2.0f), 5, {}, Record(), {}, 1, Engine::LoopType::Restart);
    world.RunFrames(4);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(player->IsPlaying(5));
    EXPECT_FLOAT_EQ(a, 0.0f);
}

TEST_F(TweenPlayerTest, CallbackGetsTheUserDataAndMayReplayTheId) {
    Engine::SceneObject& icon = world.CreateObject("Icon");
    Framework::AnyRef seen;
    player->Play(Value(a, 1.0f, 0.25f), 6, {}, [&](int id, const Framework::AnyRef& data) {
        seen = data;
        player->Play(Value(b, 2.0f, 0.25f), id, {}, Record(), {}, 1, Engine::LoopType::Restart);
    }, &icon, 1, Engine::LoopType::Restart);
    world.RunFrame();
    EXPECT_EQ(seen.As<Engine::SceneObject>(), &icon);
    // The replay was refused while the id was still registered; the id is free now.
    EXPECT_FALSE(player->IsPlaying(6));
    world.RunFrames(2);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
