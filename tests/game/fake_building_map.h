// A venue map and rooms for the game's rules: every answer is a field the test sets.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "game/building_map.h"
#include "platform/engine/object.h"

namespace GameTest {

// The defaults describe a room with no table row, no output and no coach bonus. The row is
// borrowed, so the test keeps it alive while the room is read. An empty coachPowerAdd is a
// different answer from a bonus of 0.
struct FakeRoom final : OrvelGame::IOutputRoom {
    const OrvelKit::DRBuild* row = nullptr;
    int perMinute = 0;
    double incomePerSecond = 0;
    std::optional<int> coachPowerAdd;
    const OrvelKit::DRBuild* BuildData() const override { return row; }
    int GetIncomingPerMinute() const override { return perMinute; }
    double CalculateTotalIncomePerSecond() const override { return incomePerSecond; }
    std::optional<int> GetCoachPowerAdd() const override { return coachPowerAdd; }
};

// Rooms are held as plain pointers and never freed here, so the test owns them and must keep them
// alive for as long as the map is asked.
struct FakeMap final : Engine::Object, OrvelGame::IBuildingMap {
    using Room = const OrvelGame::IOutputRoom*;
    std::vector<Room> exercise, leisure, test;
    Room booth = nullptr;
    Room show = nullptr;
    // Nothing ties these slots to the exercise list; a test that wants both to agree fills both.
    std::map<int, int> exerciseSlots;      // build id -> slot
    std::set<int> unlockedExerciseSlots;   // slots whose room is unlocked
    std::set<int> upgradeTracks;           // tracks with a room to upgrade
    bool lotusFigure = false;
    bool caveUnlocked = false;
    std::map<int, Engine::Vector3> demonPositions;  // role id -> position

    std::vector<Room> ExerciseRooms() const override { return exercise; }
    std::vector<Room> LeisureRooms() const override { return leisure; }
    std::vector<Room> TestRooms() const override { return test; }
    Room BoothRoom() const override { return booth; }
    Room ShowRoom() const override { return show; }
    // A build id with no entry gives -1, which GetUnlockedExerciseRoomAt in turn answers with
    // null.
    int FindExerciseRoomIndex(int buildId) const override {
        auto it = exerciseSlots.find(buildId);
        return it == exerciseSlots.end() ? -1 : it->second;
    }
    // The second argument is ignored. The range is checked before indexing, so with two rooms and
    // unlocked slots {1, 5}, index 1 gives the second room, 0 gives null as locked and 5 gives
    // null as past the end.
    Room GetUnlockedExerciseRoomAt(int index, int) const override {
        if (index < 0 || index >= static_cast<int>(exercise.size()) || !unlockedExerciseSlots.contains(index))
            return nullptr;
        return exercise[static_cast<std::size_t>(index)];
    }
    bool HasLowestCostBuilding(int track) const override { return upgradeTracks.contains(track); }
    bool HasLotusFigure() const override { return lotusFigure; }
    bool IsCaveUnlocked() const override { return caveUnlocked; }
    // No entry gives nullopt, which keeps an absent demon apart from one standing at the origin.
    std::optional<Engine::Vector3> ShowDemonPosition(int roleId) const override {
        auto it = demonPositions.find(roleId);
        if (it == demonPositions.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace GameTest
