/*
 * Exercises the event component: queued and immediate dispatch, subscriptions that change during a
 * dispatch, pooling of event objects, subscriptions tied to an owner, and calls from other
 * threads. Fire queues an event for the next update, while FireNow calls the handlers before it
 * returns. Most tests let listeners append to one shared vector, so its content proves delivery
 * and order together. Event objects are acquired from a reference pool and handed over with Fire
 * or FireNow. The component returns them, even when it refuses them or nobody listens, so the
 * tests do not release what they fired.
 */
#include "platform/framework/event_component.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "platform/engine/reference_pool.h"

namespace {

using Framework::AnyRef;
using Framework::EventComponent;
using Framework::EventHandler;
using Framework::GameEventArgs;

class PingArgs final : public Framework::GameEvent<PingArgs> {
public:
    // Must read 0 again after a trip through the pool, since an acquired object is expected to
    // come out cleared.
    int Value = 0;
};

class PongArgs final : public Framework::GameEvent<PongArgs> {
public:
    std::string Text;
};

// A load event: carries what its asker passed.
class LoadArgs final : public Framework::GameEvent<LoadArgs> {
public:
    int Value = 0;
    // SubscribeFor compares this with the owner of the subscription and passes the event on only
    // when they match.
    AnyRef UserData;
};

// Records what it hears as "<name>:<value>".
struct Listener {
    std::string name;
    // Shared by the listeners of a test and not owned by them.
    std::vector<std::string>* heard;
    // Runs after the entry is recorded, so code placed here already sees the listener's own entry
    // in heard. Tests use it to fire or change subscriptions in the middle of a dispatch.
    std::function<void()> extra;

    void OnPing(const AnyRef&, const PingArgs& e) {
        heard->push_back(name + ":" + std::to_string(e.Value));
        if (extra) extra();
    }
    void OnPong(const AnyRef&, const PongArgs& e) { heard->push_back(name + ":" + e.Text); }
    // Takes the base class, so it can be bound for any event id.
    void OnAny(const AnyRef&, const GameEventArgs& e) { heard->push_back(name + ":id" + std::to_string(e.Id())); }
    void OnLoad(const AnyRef&, const LoadArgs& e) { heard->push_back(name + ":load" + std::to_string(e.Value)); }
};

// A module that runs after the event module, as the procedure does.
class LateProbe final : public Framework::FrameworkComponent {
public:
    explicit LateProbe(std::vector<std::string>& heard)
        : FrameworkComponent(Framework::ModulePriority::Procedure), heard_(heard) {}

protected:
    // Leaves a mark in the shared list that shows where the later module ran in relation to the
    // event handlers.
    void ModuleUpdate(float, float) override { heard_.push_back("procedure"); }

private:
    std::vector<std::string>& heard_;
};

// Gives a pooled event whose ownership passes on when it is fired. An event that is never fired
// has to be released by hand.
PingArgs* Ping(int value) {
    PingArgs* e = PingArgs::Acquire();
    e->Value = value;
    return e;
}

LoadArgs* Load(int value, AnyRef userData) {
    LoadArgs* e = LoadArgs::Acquire();
    e->Value = value;
    e->UserData = std::move(userData);
    return e;
}

class EventComponentTest : public FrameworkTest::FrameworkTest {
protected:
    EventComponent& events = shell.AddComponent<EventComponent>();
    std::vector<std::string> heard;
    // Handlers are bound to the addresses of these listeners, so they stay members that do not
    // move during a test.
    Listener a{"a", &heard, {}};
    Listener b{"b", &heard, {}};
    Listener c{"c", &heard, {}};
};

TEST_F(EventComponentTest, IdsComeFromTheClass) {
    EXPECT_NE(PingArgs::EventId(), PongArgs::EventId());
    EXPECT_EQ(PingArgs::EventId(), PingArgs::EventId());
    // An object made outside the pool reports the id of its class as well.
    PingArgs ping;
    EXPECT_EQ(ping.Id(), PingArgs::EventId());
}

TEST_F(EventComponentTest, FiredEventsWaitForTheNextFrameAndFireNowDoesNot) {
    ASSERT_TRUE(events.Subscribe<&Listener::OnPing>(&a));
    events.Fire(nullptr, Ping(1));
    events.Fire(nullptr, Ping(2));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(events.QueuedCount(), 2u);

    // Event 3 overtakes the waiting 1 and 2: FireNow calls the handlers for its own event and
    // leaves the queue untouched.
    events.FireNow(nullptr, Ping(3));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:3"}));

    world.RunFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:3", "a:1", "a:2"}));  // oldest first
    EXPECT_EQ(events.QueuedCount(), 0u);
}

TEST_F(EventComponentTest, EventFiredByAHandlerIsHandledInTheSamePassBeforeLaterModules) {
    shell.AddComponent<LateProbe>(heard);
    a.extra = [&] {
        // True for both pings, as heard holds one entry and then two when this runs, so exactly
        // two pongs are raised. The bound keeps the test from firing without end.
        if (heard.size() < 4) {
            PongArgs* pong = PongArgs::Acquire();
            pong->Text = "from-a";
            events.Fire(&a, pong);
        }
    };
    events.Subscribe<&Listener::OnPing>(&a);
    events.Subscribe<&Listener::OnPong>(&b);
    events.Fire(nullptr, Ping(1));
    events.Fire(nullptr, Ping(2));

    // One update keeps draining the queue until it is empty. The pongs raised on the way are
    // handled in the same frame, behind both pings and ahead of the procedure module.
    world.RunFrame();
    // Both pings were queued before the pongs they raised.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "a:2", "b:from-a", "b:from-a", "procedure"}));
}

// Subscriptions may change while an event is being delivered: a removal takes effect for the
// current event, an addition only from the next one.
TEST_F(EventComponentTest, SubscriptionChangesDuringDispatch) {
    EventHandler hb = EventHandler::Bind<&Listener::OnPing>(&b);
    EventHandler hc = EventHandler::Bind<&Listener::OnPing>(&c);
    a.extra = [&] {
        if (events.Check<PingArgs>(hb)) events.Unsubscribe<PingArgs>(hb);  // b is not called for this event
        if (!events.Check<PingArgs>(hc)) events.Subscribe<PingArgs>(hc);   // c hears the next one
    };
    events.Subscribe<&Listener::OnPing>(&a);
    events.Subscribe<PingArgs>(hb);

    events.Fire(nullptr, Ping(1));
    events.Fire(nullptr, Ping(2));
    world.RunFrame();
    // c joins during ping 1 and misses it. Ping 2 was already queued by then, but its own dispatch
    // starts later, so c hears it.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "a:2", "c:2"}));
    EXPECT_EQ(events.Count(PingArgs::EventId()), 2u);
    // The Check calls in the hook keep ping 2 from repeating the removal and the addition, each of
    // which would log an error.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(EventComponentTest, AHandlerThatUnsubscribesItselfAndResubscribesHearsOnlyTheNextEvent) {
    EventHandler ha = EventHandler::Bind<&Listener::OnPing>(&a);
    a.extra = [&] {
        // If the fresh subscription were called for the event still in progress, each call would
        // add another one and the dispatch would not end.
        events.Unsubscribe<PingArgs>(ha);
        events.Subscribe<PingArgs>(ha);
    };
    events.Subscribe<PingArgs>(ha);
    events.FireNow(nullptr, Ping(1));
    events.FireNow(nullptr, Ping(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "a:2"}));
    EXPECT_EQ(events.Count(PingArgs::EventId()), 1u);
}

TEST_F(EventComponentTest, DuplicateSubscriptionAndUnknownUnsubscriptionAreRefused) {
    EventHandler ha = EventHandler::Bind<&Listener::OnPing>(&a);
    EXPECT_TRUE(events.Subscribe<PingArgs>(ha));
    // A handler is identified by its object and method, so this form names the same handler as ha.
    EXPECT_FALSE(events.Subscribe<&Listener::OnPing>(&a));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "does not allow duplicate handler"));

    // Other method, other object or other id: different handlers.
    EXPECT_TRUE(events.Subscribe<PingArgs>(EventHandler::Bind<&Listener::OnAny>(&a)));
    EXPECT_TRUE(events.Subscribe<&Listener::OnPing>(&b));
    EXPECT_TRUE(events.Subscribe<PongArgs>(EventHandler::Bind<&Listener::OnAny>(&a)));

    Engine::Log::Clear();
    // Two kinds of unknown handler: an id that has subscribers but not this one, and an id that
    // nobody subscribed to. Each logs one error.
    EXPECT_FALSE(events.Unsubscribe<PongArgs>(EventHandler::Bind<&Listener::OnPing>(&c)));
    EXPECT_FALSE(events.Unsubscribe(12345, ha));
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "has no such handler"));

    EXPECT_TRUE(events.Unsubscribe<PingArgs>(ha));
    EXPECT_FALSE(events.Check<PingArgs>(ha));
    EXPECT_FALSE(events.Unsubscribe<PingArgs>(ha));

    // Token handlers: one per token and id.
    int token = 0;
    EXPECT_TRUE(events.Subscribe<PingArgs>(EventHandler::WithToken(&token, [](const AnyRef&, const GameEventArgs&) {})));
    // The second lambda is a different callable, yet it is refused, because the token and the id
    // make up the identity.
    EXPECT_FALSE(events.Subscribe<PingArgs>(EventHandler::WithToken(&token, [](const AnyRef&, const GameEventArgs&) {})));
}

TEST_F(EventComponentTest, ManyListenersLeavingAndComingBackKeepTheOrderOfSubscription) {
    std::vector<Listener> crowd;
    for (int i = 0; i < 8; ++i) crowd.push_back({"v" + std::to_string(i), &heard, {}});
    // Subscribing starts only once the vector is complete. Another push_back could move the
    // listeners and leave the bound addresses dangling.
    for (Listener& l : crowd) ASSERT_TRUE(events.Subscribe<&Listener::OnPing>(&l));
    // Fewer than half leave, then more than half: each time exactly the rest hear, in order.
    for (int i : {1, 4, 6}) ASSERT_TRUE(events.Unsubscribe<&Listener::OnPing>(&crowd[i]));
    EXPECT_EQ(events.Count(PingArgs::EventId()), 5u);
    events.FireNow(nullptr, Ping(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"v0:1", "v2:1", "v3:1", "v5:1", "v7:1"}));
    EXPECT_FALSE(events.Unsubscribe<&Listener::OnPing>(&crowd[4]));  // already gone
    EXPECT_TRUE(events.Subscribe<&Listener::OnPing>(&crowd[4]));     // and welcome again, last
    EXPECT_FALSE(events.Subscribe<&Listener::OnPing>(&crowd[4]));
    // The order before this line is v0, v2, v3, v5, v7, v4. Four of the six leave, v5 and v4
    // remain, and v1 then joins behind them.
    for (int i : {0, 2, 3, 7}) ASSERT_TRUE(events.Unsubscribe<&Listener::OnPing>(&crowd[i]));
    EXPECT_TRUE(events.Subscribe<&Listener::OnPing>(&crowd[1]));
    heard.clear();
    events.FireNow(nullptr, Ping(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"v5:2", "v4:2", "v1:2"}));
    EXPECT_EQ(events.Count(PingArgs::EventId()), 3u);
    EXPECT_TRUE(events.Check<&Listener::OnPing>(&crowd[5]));
    EXPECT_FALSE(events.Check<&Listener::OnPing>(&crowd[0]));
}

TEST_F(EventComponentTest, EventsGoBackToThePoolClearedAndUnheardOnesAreDropped) {
    // The pool's counters can carry over from other tests, so the released count is compared with
    // this snapshot.
    const auto before = Engine::ReferencePool::Info<PingArgs>();
    events.Subscribe<&Listener::OnPing>(&a);
    events.Fire(nullptr, Ping(7));
    PongArgs* pong = PongArgs::Acquire();
    pong->Text = "nobody listens";
    events.Fire(nullptr, pong);
    world.RunFrame();

    const auto after = Engine::ReferencePool::Info<PingArgs>();
    EXPECT_EQ(after.released, before.released + 1);
    EXPECT_EQ(after.inUse, before.inUse);
    // A pong without any subscriber still goes back to the pool, and the missing listener is not
    // logged as an error.
    EXPECT_EQ(Engine::ReferencePool::Info<PongArgs>().inUse, 0u);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);

    PingArgs* again = PingArgs::Acquire();  // the pooled one, cleared
    EXPECT_EQ(again->Value, 0);
    // This event was never fired, so nobody else will return it.
    Engine::ReferencePool::Release(again);
}

TEST_F(EventComponentTest, NullEventIsRefused) {
    // Both calls refuse a null event with one error each, and nothing enters the queue.
    events.Fire(nullptr, nullptr);
    events.FireNow(nullptr, nullptr);
    EXPECT_EQ(events.QueuedCount(), 0u);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 2u);
}

TEST_F(EventComponentTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    // Subscribed ahead of a, so a's entry proves that the dispatch went on after the exception.
    // The fixture's address serves as the token.
    events.Subscribe<PingArgs>(EventHandler::WithToken(this, [](const AnyRef&, const GameEventArgs&) {
        throw std::runtime_error("boom");
    }));
    events.Subscribe<&Listener::OnPing>(&a);
    events.Fire(nullptr, Ping(1));
    world.RunFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1"}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "boom"));
}

TEST_F(EventComponentTest, EventsFiredFromOtherThreadsArriveOnTheNextUpdate) {
    int total = 0;
    events.Subscribe<PingArgs>(EventHandler::WithToken(this, [&](const AnyRef&, const GameEventArgs& e) {
        // A plain int is enough, because the handler runs only while the main thread updates the
        // component and not on the firing threads.
        total += static_cast<const PingArgs&>(e).Value;
    }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread also acquires its events here, so the pool and the queue both have to
            // cope with concurrent calls. Four threads with 250 events of value 1 give the
            // expected 1000.
            for (int i = 0; i < 250; ++i) events.Fire(nullptr, Ping(1));
        });
    // Joining first guarantees that everything is queued before the single frame that has to
    // deliver it.
    for (auto& t : threads) t.join();
    world.RunFrame();
    EXPECT_EQ(total, 1000);
}

TEST_F(EventComponentTest, SenderReadsNullOnceItsObjectIsDestroyed) {
    class Visitor final : public Engine::Behaviour {};
    Engine::SceneObject& visitorObject = world.CreateObject("Visitor");
    Visitor& visitor = visitorObject.AddComponent<Visitor>();
    int plain = 0;

    std::vector<bool> seen;
    events.Subscribe<PingArgs>(EventHandler::WithToken(this, [&](const AnyRef& sender, const GameEventArgs&) {
        // Records whether the sender could still be read as either of the two types the test
        // sends.
        seen.push_back(sender.As<Visitor>() != nullptr || sender.As<int>() != nullptr);
    }));
    const AnyRef kept(&visitor);  // as a raiser would hold it across frames
    events.Fire(&visitor, Ping(1));
    world.RunFrame();
    events.Fire(kept, Ping(2));
    events.Fire(&plain, Ping(3));
    // Events 2 and 3 are handled during the next frame, before the object goes away at its end, so
    // the sender of event 2 still reads as alive.
    visitorObject.Destroy();  // gone at the end of this frame
    world.RunFrame();
    world.RunFrame();
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));

    EXPECT_TRUE(kept.IsDestroyed());
    // An event with a destroyed sender is delivered all the same. The handler runs a fourth time
    // and finds a null sender.
    events.Fire(kept, Ping(4));
    world.RunFrame();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[3]);

    AnyRef ref(&plain);
    EXPECT_EQ(ref.As<int>(), &plain);
    // The type has to match: a reference to an int gives null when asked for a long.
    EXPECT_EQ(ref.As<long>(), nullptr);
    EXPECT_TRUE(ref.Is(&plain));
}

TEST_F(EventComponentTest, SubscriptionsEndWithTheirOwner) {
    {
        // Leaving the block destroys this object, which must end both of its subscriptions. Ping 1
        // is heard inside the block and ping 2 after it is not.
        Framework::EventSubscriptions subs;
        EXPECT_TRUE(subs.Subscribe<&Listener::OnPing>(events, &a));
        EXPECT_TRUE(subs.Subscribe<&Listener::OnPong>(events, &a));
        EXPECT_FALSE(subs.Subscribe<&Listener::OnPing>(events, &a));  // refused, not kept
        EXPECT_EQ(subs.Count(), 2u);
        events.FireNow(nullptr, Ping(1));
    }
    EXPECT_EQ(events.Count(PingArgs::EventId()), 0u);
    EXPECT_EQ(events.Count(PongArgs::EventId()), 0u);
    events.FireNow(nullptr, Ping(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1"}));
}

TEST_F(EventComponentTest, ASubscriptionOutlivingTheComponentEndsQuietly) {
    // Held by pointer so that the test can end the subscription at a chosen moment, after the
    // component has gone.
    auto sub = std::make_unique<Framework::EventSubscription>(events, PingArgs::EventId(),
                                                              EventHandler::Bind<&Listener::OnPing>(&a));
    events.Fire(nullptr, Ping(1));  // still queued when the component goes
    events.Destroy();
    world.RunFrame();
    EXPECT_EQ(Framework::ComponentRegistry::Get<EventComponent>(), nullptr);
    Engine::Log::Clear();
    // Ending the subscription now has no component to talk to, and must neither reach for the old
    // one nor log an error.
    sub.reset();
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
    // The ping that was still queued has to go back to the pool when the component is destroyed.
    EXPECT_EQ(Engine::ReferencePool::Info<PingArgs>().inUse, 0u);
}

TEST_F(EventComponentTest, AHandlerOfOneClassIsRefusedForAnotherId) {
    // Written with the class named twice, differently, this does not compile;
    // a handler that lost its static type is refused when subscribed.
    const EventHandler ping = EventHandler::Bind<&Listener::OnPing>(&a);
    // Naming the class ties this token handler to PingArgs, so it is refused for another id just
    // as a bound method is.
    const EventHandler token = EventHandler::WithToken<PingArgs>(this, [](const AnyRef&, const PingArgs&) {});
    EXPECT_FALSE(events.Subscribe<PongArgs>(ping));
    EXPECT_FALSE(events.Subscribe(PongArgs::EventId(), ping));
    EXPECT_FALSE(events.Subscribe<PongArgs>(token));
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 3u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "refuses a handler of event"));
    EXPECT_EQ(events.Count(PongArgs::EventId()), 0u);

    // The typed forms take the id from the handler; a base-class handler may take any id.
    EXPECT_TRUE(events.Subscribe<&Listener::OnPong>(&b));
    EXPECT_TRUE(events.Check<&Listener::OnPong>(&b));
    // OnAny takes the base class and carries no id of its own, so the id named here is accepted.
    EXPECT_TRUE(events.Subscribe<PongArgs>(EventHandler::Bind<&Listener::OnAny>(&c)));
    EXPECT_TRUE(events.Subscribe<PingArgs>(
        EventHandler::WithToken<PingArgs>(this, [&](const AnyRef&, const PingArgs& e) { heard.push_back("t:" + std::to_string(e.Value)); })));
    events.FireNow(nullptr, Ping(7));
    EXPECT_TRUE(events.Unsubscribe<&Listener::OnPong>(&b));
    EXPECT_FALSE(events.Check<&Listener::OnPong>(&b));
    // The token handler is the only subscriber for pings, hence the single entry. The handlers for
    // pongs stay silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"t:7"}));
}

TEST_F(EventComponentTest, SubscribeForPassesOnlyTheEventsOfItsOwner) {
    Framework::EventSubscriptions subs;
    ASSERT_TRUE(events.SubscribeFor<&Listener::OnLoad>(&a));          // owner a
    ASSERT_TRUE(subs.SubscribeFor<&Listener::OnLoad>(events, &b));     // owner b
    // Without the last argument the listener is its own owner. Here the events are filtered by a
    // while c receives them.
    ASSERT_TRUE(subs.SubscribeFor<&Listener::OnLoad>(events, &c, &a));  // c hears a's loads
    // Same identity as the unfiltered handler: no second copy, and Unsubscribe finds it.
    EXPECT_FALSE(events.Subscribe<&Listener::OnLoad>(&a));

    int plain = 0;
    // Load 1 belongs to a and reaches a and c, in the order of subscription. Load 2 reaches b.
    // Loads 3 and 4 carry a null and a foreign owner and reach nobody.
    for (const auto& [value, userData] : std::vector<std::pair<int, AnyRef>>{{1, &a}, {2, &b}, {3, nullptr}, {4, &plain}})
        events.Fire(nullptr, Load(value, userData));
    world.RunFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a:load1", "c:load1", "b:load2"}));

    EXPECT_TRUE(events.Unsubscribe<&Listener::OnLoad>(&a));
    // Removes the handlers of b and c, which were registered through subs. The one of a was
    // registered directly and had to be removed by itself.
    subs.Clear();
    EXPECT_EQ(events.Count(LoadArgs::EventId()), 0u);
    EXPECT_EQ(Engine::ReferencePool::Info<LoadArgs>().inUse, 0u);
}

TEST_F(EventComponentTest, OffTheMainThreadOnlyFireWithAPlainSenderIsTaken) {
    class Visitor final : public Engine::Behaviour {};
    Visitor& visitor = world.CreateObject("Visitor").AddComponent<Visitor>();
    const AnyRef engineSender(&visitor);  // made here: engine handles belong to the main thread
    int plain = 0;
    std::vector<int> values;
    events.Subscribe<PingArgs>(EventHandler::WithToken<PingArgs>(this, [&](const AnyRef&, const PingArgs& e) { values.push_back(e.Value); }));

    // Starts as true so that the false returned on the worker thread can be told apart from a
    // value that was never set.
    bool subscribed = true;
    // Five calls and three errors: the engine-object sender, FireNow and Subscribe are refused
    // away from the main thread, while the null and the plain sender are queued.
    std::thread worker([&] {
        events.Fire(nullptr, Ping(1));
        events.Fire(&plain, Ping(2));
        events.Fire(engineSender, Ping(3));  // refused and back to the pool
        events.FireNow(nullptr, Ping(4));    // refused
        subscribed = events.Subscribe<&Listener::OnPing>(&a);
    });
    // After the join, subscribed can be read here and the worker's events are all in the queue.
    worker.join();
    EXPECT_FALSE(subscribed);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 3u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Fire with an engine-object sender is only allowed on the main thread"));
    world.RunFrame();
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    // Events 3 and 4 were refused, but the caller had already handed them over, so the component
    // must have returned them.
    EXPECT_EQ(Engine::ReferencePool::Info<PingArgs>().inUse, 0u);

    events.Fire(engineSender, Ping(5));  // the main thread may send anything
    world.RunFrame();
    EXPECT_EQ(values, (std::vector<int>{1, 2, 5}));
}

}  // namespace
