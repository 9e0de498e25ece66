// What a visitor asks of the bath-type leisure rooms and of the show room
// beyond the service-queue engine: the spots of their sequences, by service
// slot. The rooms implement these beside Building; a room without them gives
// no spot and the sequence stays where it is.
#pragma once

namespace Engine {
class Transform;
}

namespace OrvelGame {

class IBathRoomSpots {
public:
    virtual ~IBathRoomSpots() = default;
    // Where a bather of slot index enters the pool, and its spot in the pool (nullptr when none).
    virtual Engine::Transform* GetPoolEnter(int index) const = 0;
    virtual Engine::Transform* GetPool(int index) const = 0;
};

class IShowRoomSpots {
public:
    virtual ~IShowRoomSpots() = default;
    // The stage spot a performer of slot index walks to (nullptr when none).
    virtual Engine::Transform* GetShowPosition(int index) const = 0;
};

}  // namespace OrvelGame
