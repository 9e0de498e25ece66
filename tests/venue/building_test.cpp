// The service-queue engine: line choice, dispatch, the ticker states, the
// timing of services (plain, quick finish, guide block), the handle rule on
// hide, the click filter, the unlock halves, the output bubble and the
// collection lock.
#include "venue/building.h"

#include <gtest/gtest.h>

#include "game/game_events.h"
#include "platform/engine/reference_pool.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "room_fixture.h"

namespace {

using Engine::Vector3;
using OrvelGame::Building;
using OrvelGame::MonsterStep;
using VenueTest::VisitorDouble;

// A room of two lines and two positions under its own object; the reach
// event is handled for the visitor that holds its position.
class ProbeRoom final : public Building {
public:
    float serviceTime = 2.0f;
    std::vector<float> ticks;  // progress of position 0
    int roomEnds = 0;
    int clicks = 0;

    // Each visitor gets the same duration whatever the argument, so a test sets serviceTime before
    // the reach event and can count the frames from it.
    float GetServiceTime(int) const override { return serviceTime; }
    // Both sides must agree: the visitor names a position, and that position's handle must lead
    // back to the same visitor. The range check comes first because a visitor without a position
    // may carry a negative index, which must not reach ServicingObject[i].
    bool ShouldHandleReachEvent(const OrvelGame::Monster& v) const override {
        const int i = v.ServiceIndex();
        return i >= 0 && i < static_cast<int>(ServicingObject.size()) && ServicingObject[i].Get() == &v;
    }
    // Keeps the raw progress of position 0 alone, one entry per tick, so the last value may lie
    // just above 1 when the service ends.
    void ServiceTick(int index, float progress) override {
        if (index == 0) ticks.push_back(progress);
    }
    // Counts services that ran to their end. With false returned, the visitor's own end still
    // follows: the ticker test finds roomEnds and v.ends both at 1.
    bool EndService(OrvelGame::Monster&) override {
        ++roomEnds;
        return false;
    }
    void OnClick(const Framework::PointerEventData&) override { ++clicks; }

    using Building::HandleCollectionReply;
    using Building::InitBubble;
    using Building::PlayEffectOnce;
    using Building::TryCollect;
    // The bubble is driven from here with the frame's delta, after the service queue has had its
    // turn. Without this call the bubble tests would wait in vain, however many frames they run.
    void Update() override {
        Building::Update();
        UpdateBubble(Engine::Time::DeltaTime());
    }
};

class BuildingTest : public VenueTest::RoomFixture {
protected:
    static constexpr int kRoomId = 4;

    // Builds a room that is already unlocked, with its last output at lastOutput. SetBuilding runs
    // first, so the player's record exists by the time the component reads it. Children and lists
    // are filled by hand, in index order, since tests address lines and positions by number.
    ProbeRoom& MakeRoom(int queueCount = 2, int unlockedQueues = 2, int positions = 2, std::int64_t lastOutput = 0) {
        SetBuilding(kRoomId, lastOutput);
        Engine::SceneObject& object = world.CreateObject("Probe");
        Engine::SceneObject& service = Engine::SceneObject::Create("ServicePositions", &object);
        for (int i = 0; i < positions; ++i)
            Engine::SceneObject::Create(std::to_string(i), &service).GetTransform().SetPosition({10.0f * i, 0.0f, 5.0f});
        Engine::SceneObject& bubble = Engine::SceneObject::Create("Bubble", &object);
        Engine::SceneObject::Create("Fill", &Engine::SceneObject::Create("Mask", &bubble));
        ProbeRoom& room = object.AddComponent<ProbeRoom>();
        for (auto& child : service.Children()) room.ServicePositions.emplace_back(&child->GetTransform());
        for (int q = 0; q < queueCount; ++q) {
            Engine::SceneObject& spot = Engine::SceneObject::Create("Queue" + std::to_string(q), &object);
            spot.GetTransform().SetPosition({10.0f * q, 0.0f, 0.0f});
            room.QueuePositions.emplace_back(&spot.GetTransform());
        }
        room.QueueCount = queueCount;
        room.SetData(*tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(kRoomId));
        // The unlocked counts are written after SetData so that the arguments have the last word,
        // whatever the row or the player's record would give.
        room.UnlockedQueueCount = unlockedQueues;
        room.UnlockedServiceCount = positions;
        room.InitBubble(&bubble);
        return room;
    }
    // The visitor itself is the sender, which is how the room knows who arrived. Callers run a
    // frame before they look at the result.
    void Reach(VisitorDouble& v) { OrvelGame::RaiseEvent(Framework::AnyRef(&v), OrvelGame::MonsterReachTargetArgs::Acquire()); }
    // A visitor put straight on position index, as the tutorial places one.
    VisitorDouble& InService(ProbeRoom& room, int index) {
        // Skips line and dispatch. The index on the visitor and the handle in the room must both
        // be set before Reach, or ShouldHandleReachEvent turns the event down. The frame at the
        // end handles the event, so the service is already running on return.
        VisitorDouble& v = ShowVisitor();
        v.SetServiceIndex(index);
        room.ServicingObject[index] = v.Handle();
        Reach(v);
        world.RunFrame();
        return v;
    }
};

TEST_F(BuildingTest, EnqueueTakesTheShortestOpenLineLowestIndexFirst) {
    struct Case {
        int line0, line1, unlocked;
        int expected;
        float spotZ;  // of the joining visitor, below the line's spot at z 0
    };
    const Case cases[] = {
        {2, 2, 2, 0, -2.0f},
        {3, 1, 2, 1, -1.0f},
        {5, 5, 2, -1, 0.0f},  // Queue 5: both full
        {0, 0, 0, -1, 0.0f},  // no open line
        {4, 0, 1, 0, -4.0f},  // line 1 is closed
    };
    for (const Case& c : cases) {
        ProbeRoom& room = MakeRoom(2, c.unlocked);
        room.SetEnabled(false);  // no dispatch while the lines fill
        room.UnlockedQueueCount = c.unlocked;
        for (int n = 0; n < c.line0; ++n) room.QueueDict[0].push_back(ShowVisitor().Handle());
        for (int n = 0; n < c.line1; ++n) room.QueueDict[1].push_back(ShowVisitor().Handle());
        VisitorDouble& v = ShowVisitor();
        EXPECT_EQ(room.Enqueue(v), c.expected) << c.line0 << "/" << c.line1;
        if (c.expected < 0) {
            // A refused visitor is left untouched: no walk is ordered and neither line grows.
            EXPECT_TRUE(v.walks.empty());
            EXPECT_EQ(room.QueueDict[0].size() + room.QueueDict[1].size(), static_cast<std::size_t>(c.line0 + c.line1));
        } else {
            ASSERT_EQ(v.walks.size(), 1u);
            EXPECT_EQ(v.walks[0], Vector3(10.0f * c.expected, 0.0f, c.spotZ));
            EXPECT_EQ(room.QueueDict[c.expected].back().Get(), &v);
        }
        // The old room has to be gone before the next case builds another with the same id, or two
        // rooms would live in one world and hear the same events.
        room.Owner().Destroy();
        world.RunFrame();
    }
}

TEST_F(BuildingTest, LinesTakeTurnsAtAFreePlaceSoNoLineStarves) {
    ProbeRoom& room = MakeRoom(2, 2, 1);  // two lines, one place
    room.SetEnabled(false);  // no dispatch while the lines fill
    VisitorDouble& first0 = ShowVisitor();
    VisitorDouble& first1 = ShowVisitor();
    VisitorDouble& second0 = ShowVisitor();
    ASSERT_EQ(room.Enqueue(first0), 0);
    ASSERT_EQ(room.Enqueue(first1), 1);
    ASSERT_EQ(room.Enqueue(second0), 0);
    room.SetEnabled(true);
    // Line 0's head, then line 1's although line 0 still has a visitor, then line 0 again.
    for (VisitorDouble* next : {&first0, &first1, &second0}) {
        world.RunFrame();
        ASSERT_EQ(room.ServicingObject[0].Get(), next);
        Reach(*next);
        // The only place must be free again before the next round, since each round expects its
        // visitor to be dispatched within one frame.
        RunUntil([&] { return next->ends > 0; });
    }
}

// Follows one visitor through a whole service. A reserved place has an owner who is still walking,
// so it must neither be given away nor count time; the clock starts with the reach event.
TEST_F(BuildingTest, TickerGoesFreeReservedRunningFree) {
    ProbeRoom& room = MakeRoom(1, 1, 1);
    EXPECT_EQ(room.ServiceTicker, std::vector<float>{Building::kFree});
    VisitorDouble& v = ShowVisitor();
    ASSERT_EQ(room.Enqueue(v), 0);
    world.RunFrame();  // dispatched
    EXPECT_EQ(room.ServiceTicker[0], Building::kReserved);
    EXPECT_EQ(room.ServicingObject[0].Get(), &v);
    EXPECT_TRUE(room.QueueDict[0].empty());
    EXPECT_EQ(v.dispatches, std::vector<int>{0});
    EXPECT_EQ(v.walks.back(), Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(room.PickIdleServiceIndex(), -1);  // reserved is not free

    Reach(v);
    world.RunFrame();
    EXPECT_GT(room.ServiceTicker[0], 0.0f);
    EXPECT_EQ(v.services, std::vector<float>{2.0f});
    // A second reach event must not begin the service anew, or the visitor would be told its
    // service time twice and the ticker could start over.
    Reach(v);  // again while running: nothing changes
    world.RunFrame();
    EXPECT_EQ(v.services.size(), 1u);

    RunUntil([&] { return v.ends > 0; });
    EXPECT_EQ(room.ServiceTicker[0], Building::kFree);
    EXPECT_FALSE(room.ServicingObject[0]);
    EXPECT_EQ(room.roomEnds, 1);
    EXPECT_EQ(v.ends, 1);
}

// The end needs a ticker strictly above the service time. After 159 frames it stands at about
// 4.9688, progress 0.994; after 160 at 5.0001, progress 1.00002. That last progress is still
// reported, unclamped, before the service ends.
TEST_F(BuildingTest, ServiceEndsInTheFrameTheTickerFirstPassesItsTime) {
    ProbeRoom& room = MakeRoom(1, 1, 1);
    room.serviceTime = 5.0f;
    VisitorDouble& v = ShowVisitor();
    v.SetServiceIndex(0);
    room.ServicingObject[0] = v.Handle();
    Reach(v);
    // 0.0001 + n/32 passes 5 at n = 160; the first step comes in the frame
    // that handles the reach event.
    const int frames = RunUntil([&] { return v.ends > 0; });
    EXPECT_EQ(frames, 160);
    ASSERT_GE(room.ticks.size(), 2u);
    EXPECT_GT(room.ticks.back(), 1.0f);
    EXPECT_LT(room.ticks[room.ticks.size() - 2], 1.0f);
}

// Up to 1.5 s the ticker runs at normal speed even for a quick finish, then each frame adds a
// whole second. After 58 such steps it stands at about 59.5, not yet past 60; the 59th brings
// 60.5. At normal speed the same service would take about 1920 frames.
TEST_F(BuildingTest, QuickFinishAddsOneSecondPerFrameAfterOneAndAHalf) {
    ProbeRoom& room = MakeRoom(1, 1, 1);
    room.serviceTime = 60.0f;
    VisitorDouble& v = ShowVisitor();
    v.SetQuickFinish(true);
    v.SetServiceIndex(0);
    room.ServicingObject[0] = v.Handle();
    Reach(v);
    // 48 frames of 1/32 s reach 1.5001; then 59 steps of 1.0 pass 60.
    EXPECT_EQ(RunUntil([&] { return v.ends > 0; }), 48 + 59);
}

TEST_F(BuildingTest, GuideBlockHoldsTheTickerJustAboveOneAndAHalf) {
    ProbeRoom& room = MakeRoom(1, 1, 1);
    room.serviceTime = 5.0f;
    VisitorDouble& v = ShowVisitor();
    v.SetBlockServiceByGuide(true);
    v.SetQuickFinish(true);  // the block wins
    v.SetServiceIndex(0);
    room.ServicingObject[0] = v.Handle();
    Reach(v);
    // 400 frames are 12.5 s, far more than the 160 frames this service needs without the block, so
    // an unfinished service shows that the ticker was held.
    world.RunFrames(400);
    EXPECT_EQ(v.ends, 0);
    // The held value is 1.5001, the first one past the limit. The upper bound of one frame shows
    // that no further step was added, neither a normal one nor a quick one.
    EXPECT_GT(room.ServiceTicker[0], 1.5f);
    EXPECT_LT(room.ServiceTicker[0], 1.5f + 1.0f / 32.0f);
    v.SetBlockServiceByGuide(false);
    EXPECT_EQ(RunUntil([&] { return v.ends > 0; }), 4);  // 2.5001, 3.5, 4.5, 5.5
}

TEST_F(BuildingTest, HiddenVisitorsLeaveLinesAndFreeTheirPlaces) {
    ProbeRoom& room = MakeRoom(2, 2, 2);
    VisitorDouble& running = InService(room, 0);
    VisitorDouble& walking = ShowVisitor();
    walking.SetServiceIndex(1);
    // Puts place 1 by hand into the state a dispatch leaves behind: reserved, owned, and not yet
    // reached.
    room.ServiceTicker[1] = Building::kReserved;
    room.ServicingObject[1] = walking.Handle();
    room.UnlockedServiceCount = 2;
    room.SetEnabled(false);
    VisitorDouble& queued = ShowVisitor();
    ASSERT_EQ(room.Enqueue(queued), 0);
    VisitorDouble& behind = ShowVisitor();
    ASSERT_EQ(room.Enqueue(behind), 1);

    for (VisitorDouble* v : {&running, &walking, &queued}) entities.HideEntity(*v);
    room.SetEnabled(true);
    room.UnlockedServiceCount = 0;  // nothing dispatched while we look
    world.RunFrame();
    EXPECT_TRUE(room.QueueDict[0].empty());
    ASSERT_EQ(room.QueueDict[1].size(), 1u);
    EXPECT_EQ(room.QueueDict[1][0].Get(), &behind);
    // Both places are freed although UnlockedServiceCount is 0, so releasing a hidden visitor's
    // place must not depend on how many places are open.
    EXPECT_EQ(room.ServiceTicker, (std::vector<float>{Building::kFree, Building::kFree}));
    EXPECT_FALSE(room.ServicingObject[0]);
    EXPECT_FALSE(room.ServicingObject[1]);
    EXPECT_EQ(room.roomEnds, 0);  // the running service ended without payment
    EXPECT_EQ(running.ends, 0);

    // A reused instance is another visitor: the old handle stays null.
    VisitorDouble& again = ShowVisitor();
    EXPECT_FALSE(room.ServicingObject[0]);
    (void)again;
}

// The distance is measured in a straight line from press to release, and the limit is strict. A
// release 6 and 8 pixels away is exactly 10 and counts as a drag, though neither axis reaches 10
// alone.
TEST_F(BuildingTest, AClickCountsBelowTenPixelsAndWhileSceneClicksAreTaken) {
    ProbeRoom& room = MakeRoom();
    struct Case {
        Engine::Vector2 release;
        bool ignore;
        int clicks;
    };
    const Case cases[] = {
        {{9.9f, 0.0f}, false, 1},
        {{10.0f, 0.0f}, false, 0},
        {{6.0f, 8.0f}, false, 0},  // 10 along the diagonal
        {{0.0f, 0.0f}, true, 0},
    };
    for (const Case& c : cases) {
        room.clicks = 0;
        player.ignoreClicks = c.ignore;
        Framework::PointerEventData e;
        e.pressPosition = {100.0f, 100.0f};
        e.position = e.pressPosition + c.release;
        room.OnPointerClick(e);
        EXPECT_EQ(room.clicks, c.clicks) << c.release.x << "," << c.release.y;
    }
}

// Stores the event's row through out, which must point at the caller's variable before the event
// arrives. Listen is a step of its own so that out can be set first.
struct UnlockListener : OrvelKit::Subscriber {
    const OrvelKit::DRBuild** out = nullptr;
    void On(const Framework::AnyRef&, const OrvelGame::BuildingUnlockArgs& e) { *out = e.Data; }
    void Listen() { Subscribe<&UnlockListener::On>(this); }
};

class UnlockTest : public BuildingTest {
protected:
    // The exercise row: fame 5, cost 200 of currency 2, fame gained 1.
    Building& LockedRoom() {
        ProbeRoom& room = MakeRoom();
        // MakeRoom has just entered the building as owned. Taking its node away afterwards makes
        // the room count as locked again; done before MakeRoom, it would be undone.
        nodes.RemoveNode("player.building.4");
        return room;
    }
};

// In balances and changes, key 4 is fame, 1 coins and 2 jade. Fame is checked first: at fame 4
// only the fame tip appears, although the jade would do. A refusal leaves both the balances and
// the pending list alone.
TEST_F(UnlockTest, PartOneChecksFameAndTheRowsCurrency) {
    struct Case {
        std::int64_t fame, coins, jade;
        bool ok;
        int fameTips, coinTips;
    };
    const Case cases[] = {
        {5, 0, 200, true, 0, 0},     // exactly enough, paid in jade, not coins
        {4, 0, 200, false, 1, 0},
        {5, 1000, 199, false, 0, 1},  // coins do not pay a jade price
    };
    for (const Case& c : cases) {
        Building& room = LockedRoom();
        player = {};
        controller = {};
        player.balances = {{4, c.fame}, {1, c.coins}, {2, c.jade}};
        // The pending list outlives a room. Left over from the first case, it would spoil the
        // check that a refused unlock writes no entry.
        settings.RemoveAllSettings();
        EXPECT_EQ(room.DelayUnlockPartOne(), c.ok);
        EXPECT_EQ(controller.fameTips, c.fameTips);
        EXPECT_EQ(controller.coinTips, c.coinTips);
        if (c.ok) {
            // The price goes out before the fame comes in, and the comparison holds this order
            // too.
            EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{-200, 2}, {1, 4}}));
            EXPECT_EQ(settings.GetString("PendUnlockBuild_1"), "4");
        } else {
            EXPECT_TRUE(player.changes.empty());
            EXPECT_FALSE(settings.HasSetting("PendUnlockBuild_1"));
        }
        room.Owner().Destroy();
        world.RunFrame();
    }
}

TEST_F(UnlockTest, PartOneAppendsToThePendingListAndRefusesAnUnlockedRoom) {
    Building& room = LockedRoom();
    player.balances = {{4, 10}, {2, 1000}};
    settings.SetString("PendUnlockBuild_1", "7,9");
    EXPECT_TRUE(room.DelayUnlockPartOne());
    EXPECT_EQ(settings.GetString("PendUnlockBuild_1"), "7,9,4");
    SetBuilding(kRoomId, 0);
    EXPECT_FALSE(room.DelayUnlockPartOne());
    // Still the two changes of the first call, price and fame, so the refused second call charged
    // nothing.
    EXPECT_EQ(player.changes.size(), 2u);
}

// The limit is counted in frames: 2 + 300 are about 9.44 s, with the form still open, and 20 more
// make about 10.06 s, past the limit.
TEST_F(UnlockTest, TheBlockingFormClosesWithATipWhenTheRoomIsNotBuiltInTenSeconds) {
    Building& room = LockedRoom();
    player.balances = {{4, 10}, {2, 1000}};
    ASSERT_TRUE(room.DelayUnlockPartOne());
    world.RunFrames(2);
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    world.RunFrames(300);  // 9.4 s
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    EXPECT_TRUE(controller.tips.empty());
    world.RunFrames(20);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    EXPECT_EQ(controller.tips, std::vector<std::string>{Building::kUnlockTimeoutTip});

    // Closed in time by the construction: no tip.
    controller.tips.clear();
    settings.RemoveAllSettings();
    ASSERT_TRUE(room.DelayUnlockPartOne());
    world.RunFrames(2);
    OrvelKit::UIExtension::CloseUIFormByType(ui, OrvelKit::UIFormType::U_Block);
    // 12.5 s carry the wait well past its limit, so a timeout that ignored the closed form would
    // show its tip here.
    world.RunFrames(400);
    EXPECT_TRUE(controller.tips.empty());
}

// The second half needs no call of the first. The listener subscribes beforehand, and a frame
// passes before the check because the event is delivered with the frame. The payload must be the
// room's own row, compared by address.
TEST_F(UnlockTest, PartTwoShowsTheRoomAndRaisesTheUnlock) {
    Building& room = LockedRoom();
    room.Owner().SetActive(false);
    const OrvelKit::DRBuild* raised = nullptr;
    UnlockListener listener;
    listener.out = &raised;
    listener.Listen();
    room.DelayUnlockPartTwo();
    EXPECT_TRUE(room.Owner().ActiveSelf());
    world.RunFrame();
    EXPECT_EQ(raised, room.BuildData());
}

TEST_F(BuildingTest, TheFireworkPlaysOverTheRoomUntilItsParticlesStop) {
    ProbeRoom& room = MakeRoom();
    room.ShowEffectFirework();
    ASSERT_EQ(controller.effectsTaken, std::vector<std::string>{"Assets/GameMain/Entities/Effect/P_Firework.prefab"});
    Engine::SceneObject* effect = room.EffectFirework();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), &room.Owner());
    EXPECT_TRUE(effect->GetComponent<Engine::ParticleSystem>()->IsPlaying());
    world.RunFrames(8);  // 0.25 s
    EXPECT_TRUE(controller.effectsReturned.empty());
    world.RunFrames(40);  // 0.5 s of emission and 0.25 s of the last particles are over
    EXPECT_EQ(controller.effectsReturned, std::vector<Engine::SceneObject*>{effect});
    EXPECT_EQ(room.EffectFirework(), nullptr);

    // A room disabled while its firework plays gives it back at once.
    room.ShowEffectFirework();
    Engine::SceneObject* second = room.EffectFirework();
    room.SetEnabled(false);
    // No frame runs between the disabling and this check, so the effect must go back within the
    // disabling itself; a disabled room gets no later update to do it in.
    EXPECT_EQ(controller.effectsReturned.back(), second);
}

TEST_F(BuildingTest, AnEffectPlayedOnceGoesBackWhenItStopsOrWhenTheRoomIsDisabled) {
    ProbeRoom& room = MakeRoom();
    room.PlayEffectOnce("P_DecorateUnlock", room.Owner());
    ASSERT_EQ(controller.effectsTaken.size(), 1u);
    world.RunFrames(60);  // the fixture's effect plays 0.5 s
    ASSERT_EQ(controller.effectsReturned.size(), 1u);
    // Disabled while the next one plays, the room gives it back at once, and only once.
    room.PlayEffectOnce("P_DecorateUnlock", room.Owner());
    world.RunFrame();
    room.SetEnabled(false);
    ASSERT_EQ(controller.effectsReturned.size(), 2u);
    // Long enough for the effect to have stopped by itself, so a return still waiting from
    // PlayEffectOnce would show up as a third entry.
    world.RunFrames(60);
    EXPECT_EQ(controller.effectsReturned.size(), 2u);
}

class BubbleTest : public BuildingTest {
protected:
    void SetServerTime(std::int64_t s) { nodes.SetData<Framework::VarInt64>("player.serverTime", s); }
    // Calls the handler directly, without the event queue. The arguments come from the reference
    // pool and go back once the handler is done, so the result is saved first and the handler must
    // not keep a reference to them.
    bool Reply(ProbeRoom& room, std::vector<std::int8_t> ids) {
        auto* e = OrvelGame::Event::BuildingUpdateArgs::Create(std::move(ids));
        const bool handled = room.HandleCollectionReply(*e);
        Engine::ReferencePool::Release(e);
        return handled;
    }
};

// The age is server time minus last output. 1120 - 1000 is exactly 120 and not enough; 121 shows
// the bubble. The fill is measured against 7200 s: 121 s give about 0.017, and 9000 s would give
// 1.25 without the cap.
TEST_F(BubbleTest, ShowsOnlyAfterMoreThan120ServerSecondsWithItsFill) {
    ProbeRoom& room = MakeRoom(2, 2, 2, 1000);
    EXPECT_EQ(room.m_lastOutputTime, 1000);
    SetServerTime(1120);
    world.RunFrames(40);  // more than a second: checked at least once
    EXPECT_FALSE(room.BubbleShown());
    SetServerTime(1121);
    world.RunFrames(40);
    EXPECT_TRUE(room.BubbleShown());
    EXPECT_FLOAT_EQ(room.BubbleFill(), 121.0f / (120.0f * 60.0f));
    SetServerTime(1000 + 9000);
    world.RunFrames(40);
    EXPECT_FLOAT_EQ(room.BubbleFill(), 1.0f);  // capped
}

TEST_F(BubbleTest, CollectionLocksOnlyWhenSentAndClearsOnItsReplyOrAfterTenSeconds) {
    ProbeRoom& room = MakeRoom(2, 2, 2, 1000);
    SetServerTime(2000);
    world.RunFrames(40);
    ASSERT_TRUE(room.BubbleShown());

    controller.sends = false;  // the channel refused
    // True does not mean that a request went out: the refused attempt and the one held back by the
    // lock return it as well. The lock and the recorded collections tell the difference.
    EXPECT_TRUE(room.TryCollect());
    EXPECT_EQ(controller.collections.size(), 1u);
    EXPECT_FALSE(controller.lock);

    controller.sends = true;
    EXPECT_TRUE(room.TryCollect());
    EXPECT_EQ(controller.collections.back(), std::vector<std::int8_t>{kRoomId});
    EXPECT_TRUE(controller.lock);
    EXPECT_TRUE(room.TryCollect());  // held back while locked
    EXPECT_EQ(controller.collections.size(), 2u);

    // Another room's update, or several ids, is no reply.
    EXPECT_FALSE(Reply(room, {5}));
    EXPECT_FALSE(Reply(room, {4, 5}));
    // The new output time must be in the player's data before the reply, because the room takes it
    // from there. At server time 2000 the age is then only 10 s, so the bubble goes.
    SetBuilding(kRoomId, 1990);
    EXPECT_TRUE(Reply(room, {4}));
    EXPECT_FALSE(controller.lock);
    EXPECT_FALSE(room.BubbleShown());
    EXPECT_EQ(room.m_lastOutputTime, 1990);
    EXPECT_EQ(controller.flights, std::vector<int>{1});

    // No reply: open again after 10 s of real time, with a warning.
    SetServerTime(3000);
    world.RunFrames(40);
    ASSERT_TRUE(room.TryCollect());
    ASSERT_TRUE(controller.lock);
    world.RunFrames(300);
    EXPECT_TRUE(controller.lock);
    // Emptied just before the limit, after 9.4 s of waiting, so the warning found below can only
    // come from the last 30 frames.
    Engine::Log::Clear();
    world.RunFrames(30);
    EXPECT_FALSE(controller.lock);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "collection is open again"));

    // The room that sent is disabled before its reply: the lock goes with it.
    ASSERT_TRUE(room.TryCollect());
    ASSERT_TRUE(controller.lock);
    // The lock is held by the controller, not by the room. If a disabled room left it set, with
    // its own wait for the reply gone, collection could stay shut.
    room.SetEnabled(false);
    EXPECT_FALSE(controller.lock);
}

}  // namespace
