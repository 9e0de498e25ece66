// What the game's rules read of the venue map: its producing rooms, the booth
// and the show room, the slots of the exercise rooms, and the few scene facts
// the task rules test. The venue library's map implements it; the game
// controller holds the shown map (GameController::BuildingMap).
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace OrvelKit {
class DRBuild;
}

namespace OrvelGame {

// A placed room.
class IOutputRoom {
public:
    virtual ~IOutputRoom() = default;
    // The room's "Build" row (its id and OutputID); nullptr when it has none.
    virtual const OrvelKit::DRBuild* BuildData() const = 0;
    // Output per minute of one seat (0 for a room that produces nothing).
    virtual int GetIncomingPerMinute() const = 0;
    // The room's coin income per second of the whole room, as estimates show it.
    virtual double CalculateTotalIncomePerSecond() const = 0;
    // The power its coach adds to a visitor (PowerAdd of the coach's current
    // upgrade row); nothing when the room has no coach.
    virtual std::optional<int> GetCoachPowerAdd() const = 0;
};

class IBuildingMap {
public:
    virtual ~IBuildingMap() = default;
    // The map's room slots in array order; nullptr where no room is present.
    virtual std::vector<const IOutputRoom*> ExerciseRooms() const = 0;
    virtual std::vector<const IOutputRoom*> LeisureRooms() const = 0;
    virtual std::vector<const IOutputRoom*> TestRooms() const = 0;
    // Slot index of ExerciseRooms, nullptr past its end; maps that can answer
    // without building the list override it.
    virtual const IOutputRoom* ExerciseRoomAt(std::size_t index) const {
        const std::vector<const IOutputRoom*> rooms = ExerciseRooms();
        return index < rooms.size() ? rooms[index] : nullptr;
    }
    // The slot stands on the map: its room, or the lock panel of a room not
    // yet built (a locked room has no room object here).
    virtual bool HasExerciseSlot(std::size_t index) const { return ExerciseRoomAt(index) != nullptr; }
    // nullptr when the booth is not present.
    virtual const IOutputRoom* BoothRoom() const = 0;
    // nullptr when the show room is not present.
    virtual const IOutputRoom* ShowRoom() const = 0;

    // The exercise-room slot of the building id; -1 when it has none.
    virtual int FindExerciseRoomIndex(int buildId) const = 0;
    // The room in that slot when it is unlocked (at the given unlock step);
    // nullptr otherwise.
    virtual const IOutputRoom* GetUnlockedExerciseRoomAt(int index, int step) const = 0;
    // Whether some room can be upgraded on that track (1 level, 2 seats,
    // 3 time, 4 coach).
    virtual bool HasLowestCostBuilding(int track) const = 0;
    // A lotus figure is placed (the lotus anchor has a child).
    virtual bool HasLotusFigure() const = 0;
    // The ore mine is unlocked.
    virtual bool IsCaveUnlocked() const = 0;
    // Entry number roleId of the map's demon positions; nothing when there is none.
    virtual std::optional<Engine::Vector3> ShowDemonPosition(int roleId) const = 0;
};

}  // namespace OrvelGame
