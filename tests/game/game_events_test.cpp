/*
 * Checks how the game's events are made, queued, delivered and recycled. An event is taken from a
 * pool by its factory, handed to RaiseEvent, delivered when the next frame runs and then returned
 * to the pool, so the tests can recognise a recycled instance by its address. Events that a test
 * acquires or creates without raising have to be released by hand. The remaining tests cover the
 * conversions between the two resource numberings, the catalogue of event classes and a text
 * search of the game's sources.
 */
#include "game/game_events.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/event_catalogue.h"
#include "game_fixture.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/event_handler.h"

namespace {

using namespace OrvelGame;
using Framework::AnyRef;
using Framework::EventHandler;
using RT = Constant::ResourceType;

// Records what it hears, in order.
struct Listener {
    // Entries carry the kind and the payload's size, such as "buildings:2", so one vector
    // comparison checks order and content together.
    std::vector<std::string> heard;
    // Set by OnBuildings alone, so the mail and refresh that follow in the same pass do not
    // overwrite it. It is compared as an address and not dereferenced.
    const void* lastSender = nullptr;

    void OnBuildings(const AnyRef& sender, const Event::BuildingUpdateArgs& e) {
        lastSender = sender.Get();
        heard.push_back("buildings:" + std::to_string(e.id_arr.size()));
    }
    void OnMail(const AnyRef&, const Event::UpdateMailEventArgs& e) {
        heard.push_back("mail:" + std::to_string(e.MailStatus.size()));
        RaiseEvent(this, MailRefreshEventArgs::Create());  // as the mail form does
    }
    void OnRefresh(const AnyRef&, const MailRefreshEventArgs&) { heard.push_back("refresh"); }
};

class GameEvents : public GameTest::GameFixture {
protected:
    // The event type is given beside the method because Subscribe needs it to pick the event.
    // ASSERT_TRUE leaves just this helper on failure, not the calling test, and needs it to return
    // void.
    template <auto Method, typename E>
    void Listen() {
        ASSERT_TRUE(events.Subscribe<E>(EventHandler::Bind<Method>(&listener)));
    }
    Listener listener;
};

// The mail handler raises a refresh while the queue is being worked off. One frame has to deliver
// all three, so the dispatch must go on until the queue is empty rather than stop at the two
// events it began with.
TEST_F(GameEvents, RaisedEventsReachTheirHandlersNextFrameAndHandlerRaisesInTheSamePass) {
    Listen<&Listener::OnBuildings, Event::BuildingUpdateArgs>();
    Listen<&Listener::OnMail, Event::UpdateMailEventArgs>();
    Listen<&Listener::OnRefresh, MailRefreshEventArgs>();
    // Only the address of this variable matters: it serves as a sender that can be recognised
    // later.
    int raiser = 0;
    RaiseEvent(&raiser, Event::BuildingUpdateArgs::Create({3, 4}));
    RaiseEvent(&raiser, Event::UpdateMailEventArgs::Create({}));  // an empty status list still goes
    EXPECT_TRUE(listener.heard.empty());  // queued, never dispatched at once
    EXPECT_EQ(events.QueuedCount(), 2u);

    world.RunFrame();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"buildings:2", "mail:0", "refresh"}));
    EXPECT_EQ(listener.lastSender, &raiser);
    EXPECT_EQ(events.QueuedCount(), 0u);
}

// Resetting on return to the pool differs by class: ResourceAdd keeps its values, while ShopBuy
// and QueueStateChanged go back to their defaults. Code that acquires an instance must therefore
// not count on blank fields.
TEST_F(GameEvents, APooledInstanceKeepsItsKeptFieldsAndResetsTheOthers) {
    auto* added = Event::ResourceAddEventArgs::Create(CostType::Jade, 25);
    RaiseEvent(nullptr, added);
    auto* bought = Event::ShopBuyEventArgs::Create(3, true, 2);
    RaiseEvent(nullptr, bought);
    auto* queue = Event::QueueStateChangedArgs::Create(BuildType::Reception, 2, 1);
    RaiseEvent(nullptr, queue);
    world.RunFrame();  // no subscriber: dropped, and back to the pools

    // Acquire fills in nothing, unlike Create, so what the last use left behind can be read. The
    // same address shows that this is the recycled instance and not a new one.
    auto* again = Event::ResourceAddEventArgs::Acquire();
    EXPECT_EQ(again, added);
    EXPECT_EQ(again->m_resourceType, CostType::Jade);
    EXPECT_EQ(again->m_resourceNum, 25);
    auto* shop = Event::ShopBuyEventArgs::Acquire();
    EXPECT_EQ(shop, bought);
    EXPECT_EQ(shop->ShopId, 0);
    EXPECT_FALSE(shop->Suc);
    auto* line = Event::QueueStateChangedArgs::Acquire();
    EXPECT_EQ(line, queue);
    // The reset restores the class's own defaults and is no blanket zeroing: the index returns to
    // -1, the number to 0.
    EXPECT_EQ(line->QueueIndex, -1);
    EXPECT_EQ(line->Num, 0);
    EXPECT_EQ(line->Type, BuildType::Undefined);
    // These three were never raised, so no dispatch will return them to their pools.
    for (Framework::GameEventArgs* e : std::initializer_list<Framework::GameEventArgs*>{again, shop, line})
        Engine::ReferencePool::Release(e);

    auto* cell = ItemRoomDataSourceArgs::Acquire();
    EXPECT_EQ(cell->Index, -1);
    Engine::ReferencePool::Release(cell);
}

// Many of these parameters are plain integers, so swapped arguments would still compile. The
// values within a call differ from one another, which makes a swap show up as a wrong field.
TEST_F(GameEvents, FactoriesTakeTheirArgumentsInTheGameOrder) {
    auto* scene = Event::ChangeSceneEventArgs::Create(3, 4);  // procedure type, then scene id
    EXPECT_EQ(scene->ProcedureId, 3);
    EXPECT_EQ(scene->SceneId, 4);
    auto* exp = Event::Player::AddExpEventArgs::Fill(5, 40, 100, 1, 6, 2);  // the gain before the new level
    EXPECT_EQ(exp->OriginalLevel, 5);
    EXPECT_EQ(exp->OriginalExp, 40);
    EXPECT_EQ(exp->LvUpExp, 100);
    EXPECT_EQ(exp->Exp, 1);
    EXPECT_EQ(exp->NewLevel, 6);
    EXPECT_EQ(exp->BoxIndex, 2);
    auto* buff = BuffEventArgs::Create(BuffType::MonsterSpeed, 2);
    EXPECT_EQ(buff->BuffType, BuffType::MonsterSpeed);
    EXPECT_EQ(buff->Flag, 2);
    for (Framework::GameEventArgs* e : std::initializer_list<Framework::GameEventArgs*>{scene, exp, buff})
        Engine::ReferencePool::Release(e);
}

// All four amount fields are checked for each case, so an amount that lands in the wrong one is
// caught as well as a missing one. Jade is stored in Mana and Fame in Reputation; Power and
// Activity leave all four at 0.
TEST(ResourceChangedFactory, KeepsTheAmountOnlyForGemCoinJadeAndFame) {
    struct Case {
        RT type;
        double amount;
        std::int32_t reputation;
        double coin;
        std::int32_t gem, mana;
    };
    // NaN compares false with everything, so a clamp made of comparisons alone could let it
    // through; the expected result for it is 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Coin stays a double and keeps 12.7. The integer fields drop the fraction towards zero, so
    // 12.7 becomes 12 and -3.9 becomes -3, not -4. Amounts beyond the 32-bit range stop at its
    // ends: 1e12 gives the maximum and -1e12 the minimum. Converting such a double directly would
    // be undefined behaviour in C++.
    const Case cases[] = {
        {RT::Coin, 12.7, 0, 12.7, 0, 0}, {RT::Gem, 12.7, 0, 0, 12, 0},     {RT::Jade, -3.9, 0, 0, 0, -3},
        {RT::Power, 40, 0, 0, 0, 0},     {RT::Fame, 99.9, 99, 0, 0, 0},    {RT::Activity, 5, 0, 0, 0, 0},
        {RT::Gem, 1e12, 0, 0, kMax, 0},  {RT::Fame, -1e12, std::numeric_limits<std::int32_t>::min(), 0, 0, 0},
        {RT::Jade, nan, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto* e = Event::ResourceChangedEventArgs::Create(c.type, c.amount);
        EXPECT_EQ(e->ResourceType, c.type);
        EXPECT_EQ(e->Reputation, c.reputation) << static_cast<int>(c.type) << " " << c.amount;
        EXPECT_EQ(e->Coin, c.coin) << static_cast<int>(c.type) << " " << c.amount;
        EXPECT_EQ(e->Gem, c.gem) << static_cast<int>(c.type) << " " << c.amount;
        EXPECT_EQ(e->Mana, c.mana) << static_cast<int>(c.type) << " " << c.amount;
        Engine::ReferencePool::Release(e);
    }
}

// Each pair is checked in both directions, so two costs sharing one resource, or a one-way entry,
// would fail. A new value with a counterpart needs a row here.
TEST(ResourceTypeMapping, CoversEveryValueOfBothNumberings) {
    const std::pair<CostType, RT> pairs[] = {
        {CostType::Coin, RT::Coin},           {CostType::Jade, RT::Jade},
        {CostType::Power, RT::Power},         {CostType::Fame, RT::Fame},
        {CostType::Money, RT::Money},         {CostType::Wood, RT::Wood},
        {CostType::Food, RT::Food},           {CostType::BoxUpgrade, RT::BoxUpgrade},
        {CostType::CardDraw, RT::CardDraw},   {CostType::CombinedCard, RT::CombinedCard},
        {CostType::Box, RT::Box},             {CostType::WeaponStone, RT::WeaponStone},
        {CostType::HatStone, RT::HatStone},   {CostType::CoatStone, RT::CoatStone},
        {CostType::PantsStone, RT::PantsStone}, {CostType::BeltStone, RT::BeltStone},
        {CostType::ShoeStone, RT::ShoeStone}, {CostType::AttackStone, RT::AttackStone},
        {CostType::DefendStone, RT::DefendStone}, {CostType::Ore, RT::Ore},
    };
    for (auto [cost, resource] : pairs) {
        EXPECT_EQ(ToResourceType(cost), resource) << static_cast<int>(cost);
        EXPECT_EQ(ToCostType(resource), cost) << static_cast<int>(resource);
    }
    // The four without a counterpart, and numbers that are no value.
    EXPECT_EQ(ToResourceType(CostType::Scoin), RT::Undefined);
    EXPECT_EQ(ToResourceType(CostType::Bead), RT::Undefined);
    EXPECT_EQ(ToCostType(RT::Activity), kNoCostType);
    EXPECT_EQ(ToCostType(RT::Gem), kNoCostType);
    EXPECT_EQ(ToCostType(RT::Undefined), kNoCostType);
    // An enum can hold numbers that no enumerator names, so the mapping needs an answer for them
    // too; both of these give Undefined.
    EXPECT_EQ(ToResourceType(CostType{0}), RT::Undefined);
    EXPECT_EQ(ToResourceType(CostType{110}), RT::Undefined);
    // With the mapping, the mirror's balances land in the factory's fields by name.
    auto* jade = Event::ResourceChangedEventArgs::Create(ToResourceType(CostType::Jade), 30);
    EXPECT_EQ(jade->Mana, 30);
    auto* fame = Event::ResourceChangedEventArgs::Create(ToResourceType(CostType::Fame), 8);
    EXPECT_EQ(fame->Reputation, 8);
    Engine::ReferencePool::Release(jade);
    Engine::ReferencePool::Release(fame);
}

// Inserting into the set fails on an id already seen, which is how a clash between two classes is
// found. The message names the second of the two.
TEST(EventCatalogue, EveryClassHasItsOwnIdAndComesBackFromItsPool) {
    std::set<int> ids;
    std::map<std::string_view, int> perFile;
    for (const EventClassInfo& info : AllEventClasses()) {
        EXPECT_TRUE(ids.insert(info.eventId()).second) << info.name;
        ++perFile[info.file];
        Framework::GameEventArgs* e = info.acquire();
        EXPECT_EQ(e->Id(), info.eventId()) << info.name;
        Engine::ReferencePool::Release(e);
        // The released pointer is used here just for its address. Getting it back means the pool
        // hands out a returned instance before making another, and the instance is then released a
        // second time to balance this acquire.
        EXPECT_EQ(info.acquire(), e) << info.name;  // reused, not made anew
        Engine::ReferencePool::Release(e);
    }
    // These totals pin the catalogue at 150 classes across the named files: 49, 15, 67 and 19.
    // Adding or moving a class in one of them means changing its number. A misspelled file name
    // would read as 0 and fail.
    EXPECT_EQ(perFile["server_events"], 49);  // raised by the server-state mirror
    EXPECT_EQ(perFile["flow_events"], 15);    // 8 of the game's flow and 7 of the account layer
    // local events, with the two of the battle screens, the battle's role death and
    // equipment and the chapter screen's reward claim, the two of the area cell, the two of the
    // map's enemy, the tutorial step's completion and the two each of the invited-friend, ranking
    // and first-clear ranking cells
    EXPECT_EQ(perFile["venue_events"] + perFile["form_events"] + perFile["cell_events"] + perFile["screen_events"], 67);
    EXPECT_EQ(perFile["idle_events"], 19);  // declared, never raised
}

// Stands in for a cloud record whose kind is fixed when it is made.
struct FakeNotify final : ICloudNotify {
    ENotifyType type;
    explicit FakeNotify(ENotifyType t) : type(t) {}
    ENotifyType NotifyType() const override { return type; }
};

// A null record is allowed and reads as Unknown. Of the three cases, the order change alone counts
// as a charge.
TEST(LiveQueryNotify, ReadsTheKindOfItsRecord) {
    auto* none = Event::LiveQueryNotifyEventArgs::Fill(nullptr);
    EXPECT_EQ(none->NotifyType(), ENotifyType::Unknown);
    EXPECT_FALSE(none->IsCharge());
    Engine::ReferencePool::Release(none);
    auto* order = Event::LiveQueryNotifyEventArgs::Fill(std::make_shared<FakeNotify>(ENotifyType::OrderChange));
    EXPECT_TRUE(order->IsCharge());
    Engine::ReferencePool::Release(order);
    auto* mail = Event::LiveQueryNotifyEventArgs::Fill(std::make_shared<FakeNotify>(ENotifyType::Mail));
    EXPECT_EQ(mail->NotifyType(), ENotifyType::Mail);
    EXPECT_FALSE(mail->IsCharge());
    Engine::ReferencePool::Release(mail);
}

// RaiseEvent takes over the event even when it cannot deliver it. The caller has no release to
// make on this path, so a failed raise must return the instance itself.
TEST(RaiseEvent, WithoutAnEventComponentTheEventGoesBackToItsPool) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    world.CreateObject("Shell").AddComponent<OrvelKit::GameInstance>();
    world.RunFrame();
    // Start-up may have logged already; clearing leaves just what the raise writes.
    Engine::Log::Clear();
    // The pools outlive a single test, so the count is compared with its value beforehand and not
    // with 0. Create adds one instance in use and the failed raise takes it off again.
    const auto before = Engine::ReferencePool::Info<Event::LotusEndEventArgs>();
    RaiseEvent(nullptr, Event::LotusEndEventArgs::Create());
    EXPECT_EQ(Engine::ReferencePool::Info<Event::LotusEndEventArgs>().inUse, before.inUse);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no event component"));
    Engine::Log::Clear();
    // A null event has its own error text, and the log is cleared first so that the earlier error
    // cannot be mistaken for it.
    RaiseEvent(nullptr, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Event is invalid."));
}

}  // namespace

namespace {

// The game raises only through the queued Fire: no source of the game library
// dispatches at once.
TEST(EventRule, TheGameNeverDispatchesAtOnce) {
    namespace fs = std::filesystem;
    // Counts the files searched, since a loop that met no source would otherwise pass without
    // checking anything.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVEL_SOURCE_DIR) / "game")) {
        const auto ext = entry.path().extension();
        // Headers are searched too, as inline code there could dispatch at once just as well.
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // This is a plain text search, so the word fails the test even inside a comment or as part
        // of a longer name.
        EXPECT_EQ(text.find("FireNow"), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
