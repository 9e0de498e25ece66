// Floating tips on the manual clock: the stack, the multiple-tips rule, the
// stay time, message and reward lines, pooling and the params' release.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "kit/tip_component.h"
#include "kit/tip_templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/object_pool_component.h"
#include "tests/kit/kit_fixture.h"

namespace {

using OrvelKit::BaseTip;
using OrvelKit::TipComponent;
using OrvelKit::TipForm;
using OrvelKit::TipItem;
using OrvelKit::TipParams;
using ContentType = TipParams::ContentType;

// Drives a tip component through its public calls and checks what a player would see, plus what
// goes back to the pools. A test shows tips by term or by prepared params, steps the manual clock,
// then reads positions, line texts, icons and pool counters. Both fixtures build the same chain:
// an item template goes into a tip template, the template gets its placeholder icons, and one
// frame runs before the first tip is shown. At 0.25 s a frame, a tip is still there after four
// frames and gone after five, so RunFrames(5) is the usual way to clear the stack.
class TipTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.25;  // seconds per frame, exact in binary

    TipTest() {
        // The time scale is set through a static call rather than on the world, so each test
        // starts from 1 whatever ran before it.
        Engine::Time::SetTimeScale(1.0f);
        root.AddRectTransform();
        // Placeholders are registered on the template before a view is made from it. Coin and box
        // 3 get one; jade and ore are left without, which the reward test relies on.
        form().SetIconResource(ContentType::Coin, {"UI/UICommon", "icon_coin", {64.0f, 64.0f}});
        form().SetIconBox(3, {"UI/UICommon", "box_3", {64.0f, 64.0f}});
        tips.SetRoot(&root);
        tips.SetPrefabTip(&tipTemplate);
        world.RunFrame();  // Start: the "Tips" pool
    }

    TipForm& form() { return *tipTemplate.GetComponent<TipForm>(); }
    static float Y(const BaseTip* tip) { return tip->GetTransform().LocalPosition().y; }
    // Compares addresses. Views are pooled, so a pointer kept after its tip was hidden may later
    // stand for another tip.
    bool Shown(const BaseTip* tip) const {
        for (BaseTip* t : tips.ShownTips())
            if (t == tip) return true;
        return false;
    }
    // Texts come in line order. The cast is unchecked and holds because the views are built from a
    // template that carries a TipForm.
    static std::vector<std::string> LineTexts(const BaseTip* tip) {
        std::vector<std::string> texts;
        for (const auto& line : static_cast<const TipForm*>(tip)->TipItems())
            texts.push_back(line->GetComponent<TipItem>()->Label()->GetText());
        return texts;
    }

    // Members are built in this order and destroyed in reverse: the log capture outlives the
    // world, and the item template exists before the tip template that takes it.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(kStep);
    Engine::SceneObject& shell = world.CreateObject("GameInstance");
    Framework::ObjectPoolComponent& pools = shell.AddComponent<Framework::ObjectPoolComponent>();
    TipComponent& tips = shell.AddComponent<TipComponent>();
    Engine::SceneObject& root = world.CreateObject("TipRoot");
    Engine::SceneObject& itemTemplate = OrvelKit::TipTemplates::BuildTipItem();
    Engine::SceneObject& tipTemplate = OrvelKit::TipTemplates::BuildTip(itemTemplate);
};

// Each new tip enters at 0 and lifts the earlier ones by 140, but just the newest three are
// placed. After C, A is at 280; D then moves B to 280 and leaves A where it is, so the two
// overlap.
TEST_F(TipTest, TheNewestThreeStackAndAnOlderTipStaysUntilItsTime) {
    BaseTip* a = tips.Show("A", {});
    world.RunFrames(2);  // a has been shown 0.5 s
    BaseTip* b = tips.Show("B", {});
    BaseTip* c = tips.Show("C", {});
    BaseTip* d = tips.Show("D", {});
    EXPECT_FLOAT_EQ(Y(d), 0.0f);
    EXPECT_FLOAT_EQ(Y(c), 140.0f);
    EXPECT_FLOAT_EQ(Y(b), 280.0f);
    EXPECT_FLOAT_EQ(Y(a), 280.0f);  // where the third place left it
    EXPECT_TRUE(a->Owner().IsChildOf(root));
    // The list runs from oldest to newest, and the tip outside the three places is still in it.
    EXPECT_EQ(tips.ShownTips(), (std::vector<BaseTip*>{a, b, c, d}));

    world.RunFrames(2);  // a: exactly 1 s, not yet more than the stay time
    EXPECT_FLOAT_EQ(a->Duration(), 1.0f);
    EXPECT_TRUE(Shown(a));
    world.RunFrame();  // a: 1.25 s
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_TRUE(Shown(b) && Shown(c) && Shown(d));
    // B, C and D were shown two frames after A and stand at 0.75 s here. Two more frames bring
    // them to 1.25 s.
    world.RunFrames(2);
    EXPECT_TRUE(tips.ShownTips().empty());
}

// Going over three marks the oldest tip during Show, but the hiding itself waits for the next
// frame. Until then the tip is queued and shown at once.
TEST_F(TipTest, WithoutMultipleTipsTheFourthPushesTheOldestOut) {
    tips.SetAllowMultiple(false);
    BaseTip* a = tips.Show("A", {});
    tips.Show("B", {});
    tips.Show("C", {});
    EXPECT_FALSE(tips.IsQueuedForHiding(*a));
    tips.Show("D", {});
    EXPECT_TRUE(tips.IsQueuedForHiding(*a));
    EXPECT_TRUE(Shown(a));
    world.RunFrame();
    EXPECT_FALSE(Shown(a));
    EXPECT_EQ(tips.ShownTips().size(), 3u);
}

// The offset is where the newest tip enters, and the step of 140 is added on top: 770 for the
// second tip, 770 + 140 = 910 for the first.
TEST_F(TipTest, AHighOffsetLiftsTheWholeStack) {
    BaseTip* first = tips.Show(TipParams::Create("String_TaskComplete", {}), 770.0f);
    EXPECT_FLOAT_EQ(Y(first), 770.0f);
    BaseTip* second = tips.Show(TipParams::Create("String_TaskComplete", {}), 770.0f);
    EXPECT_EQ(second->GetTransform().LocalPosition(), (Engine::Vector3{0.0f, 770.0f, 0.0f}));
    EXPECT_EQ(first->GetTransform().LocalPosition(), (Engine::Vector3{0.0f, 910.0f, 0.0f}));
}

// At scale 2 a frame of 0.25 s counts as 0.5 s. Two frames give exactly 1 s, which still shows the
// tip; the third gives 1.5 s and hides it.
TEST_F(TipTest, TheStayTimeRunsOnScaledTime) {
    Engine::Time::SetTimeScale(2.0f);
    BaseTip* tip = tips.Show("A", {});
    world.RunFrames(2);  // 1 s scaled
    EXPECT_TRUE(Shown(tip));
    world.RunFrame();
    EXPECT_FALSE(Shown(tip));
    EXPECT_FLOAT_EQ(tip->Duration(), 0.0f);  // reset when hidden
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(TipTest, MessageAndRewardLines) {
    BaseTip* message = tips.Show("Tips_InsufficietJade", {{"Int", "5"}});
    auto* text = static_cast<TipForm*>(message)->TxtMessage();
    // Must stop the test here, since the following checks go through the pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->Owner().ActiveSelf());
    EXPECT_EQ(text->Term(), "Tips_InsufficietJade");
    EXPECT_EQ(text->Parameters(), (std::vector<Framework::TermParameter>{{"Int", "5"}}));
    EXPECT_TRUE(LineTexts(message).empty());

    // No term: no message line; 64-bit amounts through the number format.
    auto* params = TipParams::Create();
    // The explicit std::int64_t selects the 64-bit overload; plain literals would pick the int
    // one, which is tried further down.
    params->Add(ContentType::Coin, std::int64_t{1200})->Add(ContentType::Jade, std::int64_t{5});
    BaseTip* rewards = tips.Show(params, 0.0f);
    EXPECT_FALSE(static_cast<TipForm*>(rewards)->TxtMessage()->Owner().ActiveSelf());
    EXPECT_EQ(LineTexts(rewards), (std::vector<std::string>{"+1200", "+5"}));
    const auto& lines = static_cast<TipForm*>(rewards)->TipItems();
    EXPECT_TRUE(lines[0]->IsChildOf(*static_cast<TipForm*>(rewards)->PanelResource()));
    EXPECT_EQ(lines[0]->GetComponent<TipItem>()->Icon()->Sprite()->name, "icon_coin");
    EXPECT_FALSE(lines[1]->GetComponent<TipItem>()->Icon()->Sprite().has_value());  // no placeholder for jade

    // Every Add overload shows its own amount (truncated), and boxes their count.
    auto* mixed = TipParams::Create();
    // One call for each of int, float, double and box: 2.5f gives 2 and 3.9 gives 3, cut rather
    // than rounded. In the last call 3 is the box and 2 the count, so its text is "+2".
    mixed->Add(ContentType::Coin, 7)->Add(ContentType::Jade, 2.5f)->Add(ContentType::Ore, 3.9)->Add(3, 2);
    BaseTip* third = tips.Show(mixed, 0.0f);
    EXPECT_EQ(LineTexts(third), (std::vector<std::string>{"+7", "+2", "+3", "+2"}));
    EXPECT_EQ(static_cast<TipForm*>(third)->TipItems()[3]->GetComponent<TipItem>()->Icon()->Sprite()->name, "box_3");

    // Hidden: the lines go back under the root, inactive.
    world.RunFrames(5);
    EXPECT_TRUE(static_cast<TipForm*>(third)->TipItems().empty());
    // With a root set, hidden views and lines are both parked below it, so one pass over its
    // children covers them all.
    for (const auto& child : root.Children()) EXPECT_FALSE(child->ActiveSelf());
    // Jade and ore were shown without a placeholder, and that is not reported as an error.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(TipTest, PooledViewsAndLinesAreReusedWithNoNewObjectsAfterWarmUp) {
    auto cycle = [&] {
        // Instance ids tell objects apart, and a set ignores the order in which the pool hands the
        // views out.
        std::set<int> views;
        for (int i = 0; i < 3; ++i) {
            auto* params = TipParams::Create("Reward", {});
            params->Add(ContentType::Coin, std::int64_t{100})->Add(3, 1);
            views.insert(tips.Show(params, 0.0f)->Owner().InstanceId());
        }
        world.RunFrames(5);
        EXPECT_TRUE(tips.ShownTips().empty());
        return views;
    };
    // The first round creates what is needed. The baselines are taken after it, so later growth
    // would mean that something was not reused.
    const std::set<int> warmViews = cycle();
    auto* pool = tips.Pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pools.GetObjectPool<OrvelKit::TipPoolObject>(TipComponent::ObjectPool_Tips), pool);
    const std::size_t pooled = pool->Count();
    EXPECT_EQ(pooled, 9u);  // three views, six lines
    const std::size_t objects = root.ChildCount();
    // These counters belong to the type and not to this world, so they are compared with a
    // snapshot. Created must stand still, and the number in use must come back to its start.
    const auto params = Engine::ReferencePool::Info<TipParams>();
    const auto resources = Engine::ReferencePool::Info<TipParams::Resource>();
    const auto boxes = Engine::ReferencePool::Info<TipParams::Box>();
    for (int round = 0; round < 3; ++round) EXPECT_EQ(cycle(), warmViews);
    EXPECT_EQ(pool->Count(), pooled);
    EXPECT_EQ(root.ChildCount(), objects);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().created, params.created);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams::Resource>().created, resources.created);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams::Box>().created, boxes.created);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().inUse, params.inUse);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(TipTest, ParamsAreReleasedExactlyOnce) {
    const auto before = Engine::ReferencePool::Info<TipParams>();
    const auto linesBefore = Engine::ReferencePool::Info<TipParams::Resource>();
    TipParams* params = TipParams::Create("Twice", {});
    params->Add(ContentType::Coin, 1);
    ASSERT_NE(tips.Show(params, 0.0f), nullptr);
    EXPECT_TRUE(params->IsShown());
    // The refused call must not release the params, because the first tip still uses them. The
    // released count below rises by one, not two.
    EXPECT_EQ(tips.Show(params, 0.0f), nullptr);  // already shown: refused
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "shown already"));
    EXPECT_EQ(tips.ShownTips().size(), 1u);
    world.RunFrames(5);
    EXPECT_TRUE(tips.ShownTips().empty());
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().released, before.released + 1);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().inUse, before.inUse);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams::Resource>().released, linesBefore.released + 1);
    // The params are back in their pool here, and the pointer is read just to see that they were
    // cleared.
    EXPECT_FALSE(params->IsLive());
    EXPECT_TRUE(params->Term.empty());
    EXPECT_TRUE(params->TermParams.empty());

    // Used after its release: refused, nothing released again.
    EXPECT_EQ(tips.Show(params, 0.0f), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "released"));
    EXPECT_EQ(tips.Show(nullptr, 0.0f), nullptr);
    world.RunFrames(5);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().released, before.released + 1);

    // Without a template the handed-over params go back to the pool at once.
    tips.SetPrefabTip(nullptr);
    // This overload makes its own params and the caller has no pointer to them. A failed Show must
    // therefore release them itself, or the number in use would stay one too high.
    EXPECT_EQ(tips.Show("Lost", {}), nullptr);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().inUse, before.inUse);
}

TEST_F(TipTest, ParamsOfATipStillShownAreReleasedWhenItsViewIsDestroyed) {
    const auto before = Engine::ReferencePool::Info<TipParams>();
    BaseTip* tip = tips.Show("Stay", {});
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().inUse, before.inUse + 1);
    // Destroys the view behind the component's back, well before its stay time. The frame that
    // follows has to drop it from the list and release its params.
    tip->Owner().Destroy();
    world.RunFrame();
    EXPECT_EQ(Engine::ReferencePool::Info<TipParams>().inUse, before.inUse);
    EXPECT_TRUE(tips.ShownTips().empty());
    EXPECT_NE(tips.Show("Next", {}), nullptr);  // a new view takes its place
}

// Without a root, hidden views and lines are loose objects of the active
// scene; a scene change destroys them while the pool still lists them.
TEST_F(TipTest, PooledLinesDestroyedByASceneChangeAreReplaced) {
    tips.SetRoot(nullptr);
    Engine::Scene& game = world.CreateScene("Game");
    world.SetActiveScene(game);
    // Makes new params for each call, since the same ones cannot be shown twice.
    auto rewards = [] { return TipParams::Create()->Add(ContentType::Coin, std::int64_t{1200})->Add(3, 1); };
    ASSERT_NE(tips.Show(rewards(), 0.0f), nullptr);
    world.RunFrames(5);
    ASSERT_TRUE(tips.ShownTips().empty());
    ASSERT_EQ(tips.Pool()->Count(), 3u);  // one view, two lines, all free

    world.UnloadScene(game);
    world.RunFrame();
    BaseTip* next = tips.Show(rewards(), 0.0f);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(LineTexts(next), (std::vector<std::string>{"+1200", "+1"}));
    for (const auto& line : static_cast<TipForm*>(next)->TipItems()) {
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->IsChildOf(*static_cast<TipForm*>(next)->PanelResource()));
    }
    // Three again and not six: entries for destroyed objects are removed when their replacements
    // are made.
    EXPECT_EQ(tips.Pool()->Count(), 3u);  // the lost ones are forgotten
    world.RunFrames(5);
    EXPECT_TRUE(tips.ShownTips().empty());
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

// With the resources table and the "UI/UICommon" collection: the placeholder
// shows at once, the cost sprite replaces it when it has loaded.
class TipIconTest : public KitTest::KitFixture {
protected:
    TipIconTest() {
        // The loaded sprite is 32 x 32 and the placeholder 64 x 64, so a change of the icon's size
        // on replacement would show up.
        assets.Write("SpriteAtlas/UI/UICommon.asset", R"({"sprites": [{"name": "cost_coin", "width": 32, "height": 32}]})");
        LoadTable<OrvelKit::DRResources>("#\tResources\n\t1\tCoin\t1\tcost_coin\tCoins\n");
        root.AddRectTransform();
        tipTemplate.GetComponent<TipForm>()->SetIconResource(ContentType::Coin, {"UI/UICommon", "icon_coin", {64.0f, 64.0f}});
        tips.SetRoot(&root);
        tips.SetPrefabTip(&tipTemplate);
        world.RunFrame();
    }

    // The base fixture is built first, so world and shell are ready when these members are
    // initialised.
    Framework::ObjectPoolComponent& pools = shell.AddComponent<Framework::ObjectPoolComponent>();
    TipComponent& tips = shell.AddComponent<TipComponent>();
    Engine::SceneObject& root = world.CreateObject("TipRoot");
    Engine::SceneObject& itemTemplate = OrvelKit::TipTemplates::BuildTipItem();
    Engine::SceneObject& tipTemplate = OrvelKit::TipTemplates::BuildTip(itemTemplate);
};

TEST_F(TipIconTest, TheCostSpriteReplacesThePlaceholderAndKeepsTheIconSize) {
    BaseTip* tip = tips.Show(TipParams::Create()->Add(ContentType::Coin, 3), 0.0f);
    Framework::Image* icon = static_cast<TipForm*>(tip)->TipItems().at(0)->GetComponent<TipItem>()->Icon();
    // Taken as a copy before the frame that loads the sprite; the last check needs the earlier
    // size.
    const Engine::Vector2 size = icon->Rect().Size();
    EXPECT_EQ(icon->Sprite()->name, "icon_coin");
    world.RunFrame();
    ASSERT_TRUE(icon->Sprite());
    EXPECT_EQ(*icon->Sprite(), (Framework::SpriteRef{"UI/UICommon", "cost_coin", {32.0f, 32.0f}}));
    EXPECT_EQ(icon->Rect().Size(), size);
}

}  // namespace
