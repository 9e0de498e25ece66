/*
 * Queues the game's events, converts between the two resource numberings and fills some of the
 * event arguments. A Create or Fill acquires an argument object, and RaiseEvent then passes it to
 * the event component or, without one, back to its pool. Either way the caller gives the object up
 * and should not use it afterwards. Both conversions read the one table kPairs, so a new shared
 * resource needs one row there.
 */
#include "game/game_events.h"

#include <cmath>
#include <limits>
#include <utility>

#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/event_component.h"

namespace OrvelGame {

void RaiseEvent(Framework::AnyRef sender, Framework::GameEventArgs* e) {
    if (e == nullptr) {
        Engine::Log::Error("Event is invalid.");
        return;
    }
    Framework::EventComponent* events = OrvelKit::GameInstance::Event();
    if (events == nullptr) {
        // The id is read for the log before Release, because afterwards e belongs to the pool.
        Engine::Log::Error("Event '{0}' dropped: there is no event component.", e->Id());
        Engine::ReferencePool::Release(e);
        return;
    }
    events->Fire(std::move(sender), e);
}

namespace {

using RT = Constant::ResourceType;

// One row serves both directions. No value appears twice in either column, so converting a listed
// resource there and back returns the same resource.
struct Pair {
    CostType cost;
    RT resource;
};
// Every resource that both numberings name.
constexpr Pair kPairs[] = {
    {CostType::Coin, RT::Coin},
    {CostType::Jade, RT::Jade},
    {CostType::Power, RT::Power},
    {CostType::Fame, RT::Fame},
    {CostType::Money, RT::Money},
    {CostType::Wood, RT::Wood},
    {CostType::Food, RT::Food},
    {CostType::BoxUpgrade, RT::BoxUpgrade},
    {CostType::CardDraw, RT::CardDraw},
    {CostType::CombinedCard, RT::CombinedCard},
    {CostType::Box, RT::Box},
    {CostType::WeaponStone, RT::WeaponStone},
    {CostType::HatStone, RT::HatStone},
    {CostType::CoatStone, RT::CoatStone},
    {CostType::PantsStone, RT::PantsStone},
    {CostType::BeltStone, RT::BeltStone},
    {CostType::ShoeStone, RT::ShoeStone},
    {CostType::AttackStone, RT::AttackStone},
    {CostType::DefendStone, RT::DefendStone},
    {CostType::Ore, RT::Ore},
};

// Truncated toward zero, saturated at the int32 limits; NaN reads 0.
std::int32_t TruncateToInt32(double amount) {
    // NaN is tested first because it fails both comparisons below and would reach the cast, which
    // is undefined for it. Otherwise 3e9 gives 2147483647 and -2.7 gives -2.
    if (std::isnan(amount)) return 0;
    if (amount >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (amount <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(amount);
}

}  // namespace

Constant::ResourceType ToResourceType(CostType type) {
    for (const Pair& p : kPairs)
        if (p.cost == type) return p.resource;
    return RT::Undefined;
}

CostType ToCostType(Constant::ResourceType type) {
    for (const Pair& p : kPairs)
        if (p.resource == type) return p.cost;
    return kNoCostType;
}

namespace Event {

// Only gem, coin, jade and fame carry the amount.
ResourceChangedEventArgs* ResourceChangedEventArgs::Create(Constant::ResourceType type, double amount) {
    auto* e = Acquire();
    e->ResourceType = type;
    switch (type) {
        case RT::Gem: e->Gem = TruncateToInt32(amount); break;
        // Coin keeps the full double; the other three amounts are cut to 32 bits. Jade's amount
        // goes into the field named Mana.
        case RT::Coin: e->Coin = amount; break;
        case RT::Jade: e->Mana = TruncateToInt32(amount); break;
        case RT::Fame: e->Reputation = TruncateToInt32(amount); break;
        default: break;
    }
    return e;
}

// Without Data the type reads Unknown, so IsCharge is false and not a null dereference.
ENotifyType LiveQueryNotifyEventArgs::NotifyType() const { return Data ? Data->NotifyType() : ENotifyType::Unknown; }

bool LiveQueryNotifyEventArgs::IsCharge() const { return NotifyType() == ENotifyType::OrderChange; }

}  // namespace Event

// Ignores both arguments and returns the acquired event as it is.
BattleRoleEquipEventArgs* BattleRoleEquipEventArgs::Fill(int, const std::string&) { return Acquire(); }

}  // namespace OrvelGame
