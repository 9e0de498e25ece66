// The game's events: the generated catalogue (game/events.schema), the one way
// the game raises them, and the mapping between the server's and the game's
// resource numberings that every ResourceChangedEventArgs carries.
//
//   RaiseEvent(this, Event::BuildingUpdateArgs::Create(ids));
//
// The game raises only through the event component's queued Fire: handlers run
// at the start of the next frame (or later in the same dispatch pass when a
// handler raises). Nothing in the game dispatches at once.
#pragma once
#include "config/constant.h"
#include "config/game_enums.h"
#include "game/events/all_events.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace OrvelGame {

// Queues e through GameInstance's event component. Without one, e goes back to
// its pool with a logged error. A null e is refused with a logged error.
void RaiseEvent(Framework::AnyRef sender, Framework::GameEventArgs* e);

// The CostType of no ResourceType (Activity, Gem, Undefined): 0.
inline constexpr CostType kNoCostType = CostType{0};

// The server's resource id as the game numbers it: the resource of the same
// name. Scoin, Bead and any number that is no CostType map to Undefined.
Constant::ResourceType ToResourceType(CostType type);
// The reverse: Activity, Gem, Undefined and any other number map to kNoCostType.
CostType ToCostType(Constant::ResourceType type);

}  // namespace OrvelGame
