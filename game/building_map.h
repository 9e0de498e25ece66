// What the data-node getters read of the venue map: its producing rooms and
// the booth. The venue library's map implements it; the game controller holds
// the shown map (GameController::BuildingMap).
#pragma once
#include <vector>

namespace OrvelKit {
class DRBuild;
}

namespace OrvelGame {

// A placed room that produces output.
class IOutputRoom {
public:
    virtual ~IOutputRoom() = default;
    // The room's "Build" row (its id and OutputID); nullptr when it has none.
    virtual const OrvelKit::DRBuild* BuildData() const = 0;
    // Output per minute of one seat (0 for a room that produces nothing).
    virtual int GetIncomingPerMinute() const = 0;
};

class IBuildingMap {
public:
    virtual ~IBuildingMap() = default;
    // The map's room slots in array order; nullptr where no room is present.
    virtual std::vector<const IOutputRoom*> ExerciseRooms() const = 0;
    virtual std::vector<const IOutputRoom*> LeisureRooms() const = 0;
    virtual std::vector<const IOutputRoom*> TestRooms() const = 0;
    // nullptr when the booth is not present.
    virtual const IOutputRoom* BoothRoom() const = 0;
};

}  // namespace OrvelGame
