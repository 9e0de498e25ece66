// The room classes by building type: the venue map asks here for the
// behaviour of a room it places from the "Build" table. A room class
// registers itself for its type; a type without one is logged and not placed.
#pragma once
#include <functional>
#include <map>

#include "platform/engine/scene_object.h"

namespace OrvelGame {

class Building;

class RoomRegistry {
public:
    // Adds the room's behaviour to the room's (inactive) object and returns it.
    using Factory = std::function<Building&(Engine::SceneObject& room)>;

    // Replaces any factory of the type.
    static void Register(int buildType, Factory factory) { factories_()[buildType] = std::move(factory); }
    static void Unregister(int buildType) { factories_().erase(buildType); }
    // nullptr when no room class serves the type.
    static Building* Create(int buildType, Engine::SceneObject& room) {
        const auto it = factories_().find(buildType);
        return it == factories_().end() ? nullptr : &it->second(room);
    }

private:
    static std::map<int, Factory>& factories_() {
        static std::map<int, Factory> all;
        return all;
    }
};

}  // namespace OrvelGame
