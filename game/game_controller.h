// GameController: the one controller of the running game (a plain singleton,
// kept across returns to login). This part holds the data-node tree's defaults
// and getters (game_controller_data_nodes.cpp); the connection, the mirror, the
// request senders and the scene operations join it in their own files.
//
// The getters never fail: a missing node (or a missing service) reads as the
// neutral value each one names.
#pragma once
#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "game/building_map.h"
#include "kit/singleton.h"
#include "platform/engine/object.h"

namespace Network::Messages {
class Building;
}

namespace OrvelGame {

class GameController final : public Singleton<GameController> {
public:
    static constexpr int BoxStageLen = 5;  // equipment-box stages
    static constexpr std::string_view GameServerTimerName = "GameServerTimer";

    // ---- the venue map (set when its entity is shown, cleared by HideMap) ----
    // The shown map, or nullptr; also nullptr once the map object is destroyed.
    IBuildingMap* BuildingMap() const { return buildingMapLife_ ? buildingMap_ : nullptr; }
    template <typename Map>
        requires std::derived_from<Map, Engine::Object> && std::derived_from<Map, IBuildingMap>
    void SetBuildingMap(Map* map) {
        buildingMapLife_ = Engine::Ref<Engine::Object>(map);
        buildingMap_ = map;
    }
    void ClearBuildingMap() {
        buildingMapLife_.Reset();
        buildingMap_ = nullptr;
    }

    // ---- defaults ----
    // "player.resource.{id}" = 0 for every row of the "Resources" table; when the
    // table is not loaded, logs an error and writes nothing.
    void InitDefaultDataNode();
    // Drops the whole tree.
    void ClearDataNodes();

    // ---- server clock ----
    // "player.serverTime" (s), 0 when missing. The server's time now is this
    // plus the count of the timer "GameServerTimer".
    std::int64_t GetLastAsynServerTime() const;
    // "player.serverTime" - "player.lastLogoutTime" (s); 0 when either is missing.
    std::int64_t GetOfflineIntervalTime() const;
    // GetLastAsynServerTime + the "GameServerTimer" count (s).
    std::int64_t ServerTimeNow() const;

    // ---- offline income ----
    // Uncollected output per resource id of the shown map's rooms (empty without
    // a map): every present exercise, leisure and exam room adds its per-minute
    // output times min(Build_LimitTime, whole minutes since its last output); the
    // booth only when its amount is at least 1. Computed in 64 bits; a last
    // output ahead of the server clock counts 0 minutes.
    std::map<std::int32_t, std::int64_t> GetOutLineResource() const;
    // An amount handed to a 32-bit field: saturated at the int32 limits.
    static std::int32_t SaturateToInt32(std::int64_t amount);

    // ---- buildings, coaches, items, islands ("player.building.{id}" ...; 0 when missing) ----
    int GetBuildingLevel(int buildingId) const;
    int GetExerciseBuildingHoleLevel(int buildingId) const;  // seat level
    int GetExerciseBuildingTimeLevel(int buildingId) const;
    int GetLeisureBuildingHoleLevel(int buildingId) const;
    int GetLeisureBuildingTimeLevel(int buildingId) const;
    std::int64_t GetBuildingLastOutputTime(int buildingId) const;  // s, server clock
    // The level of the coach of the first "Coach" row whose Type is the building.
    int GetExerciseBuildingCoachLevel(int buildingId) const;
    // Item levels: "player.item.{type*1000 + id}".
    int GetLeisureBuildingItemLevel(int buildingId, int itemId) const;  // the building id is not used
    int GetReceptionLevel(int index) const;                             // key 1000 + index
    int GetFittingLevel(int index) const;                               // key 2000 + index
    int GetShopBuildingItemLevel(int itemId) const;                     // key 3000 + id
    bool IsLandUnlocked(int island) const;  // "player.island.{island}" exists

    // ---- rewards ----
    // Leading claimed login-gift days of "player.sevenDayReward" (mask 2^n - 1 gives
    // n, n = 0..7); any other mask and a missing node give -1.
    int Get7DayRewordGetDays() const;
    // Bit i of the reward mask of "owner.box" for each stage; none (logged) when missing.
    std::optional<std::array<bool, BoxStageLen>> GetBoxStageRewardInfo() const;

    // ---- visitor roles ----
    // "Demon" rows of Lv 1 whose Fame is at most the fame balance; cached in
    // UnlockedMonsterCount (0 = not computed).
    int GetUnlockedMonsterCount();
    // Resets the cache; called when fame is added.
    void RefreshUnlockedMonsterCount() { UnlockedMonsterCount = 0; }

    // ---- conversions (nothing calls them) ----
    // Whole seconds since 1970-01-01 UTC, rounded down.
    static double ConvertToUnixTimestamp(std::chrono::system_clock::time_point date);
    static std::chrono::system_clock::time_point ConvertFromUnixTimestamp(double seconds);

    int UnlockedMonsterCount = 0;  // cache of GetUnlockedMonsterCount, 0 = not computed

private:
    friend class Singleton<GameController>;
    GameController() = default;

    const Network::Messages::Building* FindBuilding(int buildingId) const;
    int ItemLevel(int type, int id) const;

    Engine::Ref<Engine::Object> buildingMapLife_;
    IBuildingMap* buildingMap_ = nullptr;  // read only while buildingMapLife_ lives
};

// The balance of a server resource id, "player.resource.{id}"; 0 when missing.
std::int64_t ReadResourceBalance(int costTypeId);

}  // namespace OrvelGame
