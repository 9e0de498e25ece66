// What the settings facades read of the game above them: the game controller's
// getters over the server state, the main-task evaluator, and the player record.
// This library sits below the game, so the game (and the account layer, for the
// player record) implements these interfaces and installs them; tests install
// fakes. Nothing here is owned: whoever installs keeps the objects alive.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace OrvelGame {

// The game controller's getters and the main-task evaluator. The names and
// signatures are those of GameController and TaskManager, so the game can
// forward one to one.
class IGameStateQueries {
public:
    virtual ~IGameStateQueries() = default;

    // "player.building.{id}" record fields; 0 when the node is absent.
    virtual int GetBuildingLevel(int buildingId) const = 0;
    virtual int GetExerciseBuildingHoleLevel(int buildingId) const = 0;  // seat level
    virtual int GetExerciseBuildingTimeLevel(int buildingId) const = 0;
    virtual int GetLeisureBuildingHoleLevel(int buildingId) const = 0;
    virtual int GetLeisureBuildingTimeLevel(int buildingId) const = 0;
    virtual std::int64_t GetBuildingLastOutputTime(int buildingId) const = 0;  // s, server clock
    virtual int GetExerciseBuildingCoachLevel(int buildingId) const = 0;
    // "player.item.{key}" levels; 0 when absent.
    virtual int GetLeisureBuildingItemLevel(int buildingId, int itemId) const = 0;
    virtual int GetReceptionLevel(int index) const = 0;
    virtual int GetFittingLevel(int index) const = 0;
    virtual int GetShopBuildingItemLevel(int itemId) const = 0;
    virtual bool IsLandUnlocked(int island) const = 0;  // "player.island.{island}" exists

    // Queues the tutorial step on the game-server channel; stores nothing.
    virtual void AddGuideStep(int newStep) = 0;
    // TaskManager: no current main task, or taskId below its Id.
    virtual bool IsPassConditionTask(int taskId) const = 0;
};

// The player record's entries the settings read and write. The signatures are
// those of the game's PlayerInfo mirror, which can take this as its base.
class IPlayerRecord {
public:
    using Clock = std::chrono::system_clock;

    virtual ~IPlayerRecord() = default;

    // The record's nickname, used as the player id in setting keys.
    virtual std::string PlayerId() const = 0;

    // Finished conditional tutorial chapters.
    virtual bool GetConditionGuide(int mark) const = 0;
    virtual void SetConditionGuide(int mark, bool flag) = 0;  // saves the record
    virtual void SetRewardTask(int taskId) = 0;                // ignored for taskId <= 0

    virtual int GetDemonLevel(int roleId) const = 0;  // 0 when the role has no entry
    virtual void SetDemonLevel(int roleId, int level) = 0;
    virtual bool IsCollectionRewardClaimed(int roleId, int phase) const = 0;  // false when absent
    virtual void SetCollectionRewardClaimed(int roleId, int phase, bool flag) = 0;
    virtual int GetMonsterPower(int roleId) const = 0;  // 0 when absent
    virtual void SetMonsterPower(int roleId, int value) = 0;

    // Treasure state: level per buff type and upgrade start (UTC wall clock).
    virtual int GetBuffLevel(int buffType) const = 0;  // 0 when absent
    virtual void SetBuffLevel(int buffType, int level) = 0;  // also drops the start time
    // Clock::time_point::min() when none is stored.
    virtual Clock::time_point GetBuffUpgradeStartTime(int buffType) const = 0;
    virtual void SetBuffUpgradeStartTime(int buffType, Clock::time_point start) = 0;
};

// The lookup of both. nullptr while nothing is installed: the facades log a
// warning and answer neutrally (0, false, an empty player id).
class StateSources {
public:
    static IGameStateQueries* Game() { return game_; }
    static IPlayerRecord* PlayerRecord() { return playerRecord_; }

    static void Install(IGameStateQueries* game, IPlayerRecord* playerRecord) {
        game_ = game;
        playerRecord_ = playerRecord;
    }
    static void Uninstall() { Install(nullptr, nullptr); }

private:
    static inline IGameStateQueries* game_ = nullptr;
    static inline IPlayerRecord* playerRecord_ = nullptr;
};

}  // namespace OrvelGame
