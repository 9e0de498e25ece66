// The catalogue of every game event class, generated from game/events.schema
// (generated/game/events/event_catalogue.cpp): for tests and developer panels.
#pragma once
#include <span>
#include <string_view>

#include "platform/framework/game_event_args.h"

namespace OrvelGame {

struct EventClassInfo {
    std::string_view name;
    std::string_view ns;       // the C++ namespace
    std::string_view file;     // the generated header, game/events/<file>.h
    std::string_view factory;  // Create, Fill, Crrate, custom or none
    int fieldCount;
    int keptCount;             // payload fields Clear leaves as they are
    int (*eventId)();
    Framework::GameEventArgs* (*acquire)();  // an instance from the reference pool
};

std::span<const EventClassInfo> AllEventClasses();

}  // namespace OrvelGame
