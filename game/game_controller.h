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
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/building_map.h"
#include "game/main_mode.h"
#include "kit/procedure_base.h"
#include "kit/singleton.h"
#include "platform/engine/object.h"
#include "platform/framework/event_component.h"
#include "platform/framework/network_events.h"

namespace Network::Messages {
class BaseMessage;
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

    // ==== life cycle, connection and the way back to login (game_controller_flow.cpp) ====
    static constexpr std::string_view InstantiatedObjectPoolName = "AllInstantiatedObjects";
    static constexpr std::string_view LaunchTaskGroup = "Launch";
    static constexpr std::string_view GameServerChannelName = "GameServer";

    // Called by the main procedure with its state machine and procedure type.
    void OnInit(OrvelKit::ProcedureOwner& owner);
    void OnEnter(OrvelKit::ProcedureOwner& owner, int procedureId);
    void OnUpdate(OrvelKit::ProcedureOwner& owner, int procedureId, float elapseSeconds, float realElapseSeconds);
    void OnLeave(OrvelKit::ProcedureOwner& owner, int procedureId, bool isShutdown);
    void OnDestroy(OrvelKit::ProcedureOwner& owner, int procedureId);

    // Stores the address, makes the "GameServer" channel once, and connects it
    // unless it is connected already. An address that is no IP address is
    // reported by the channel's error event.
    void TryConnectServer(const std::string& ip, int port);
    // Sends U2GS_Login (protocol version 1) on the game-server channel.
    void LoginToServer(const std::string& uid, const std::string& token);
    // Logs, then closes the game-server channel when it exists and is connected.
    void TryCloseConnectServer();
    // Cancels the parallel tasks, stops the sounds, marks the way back
    // (IsSwitchedAccount with the kept ids, else IsLoggedOut) and asks for the
    // start-up scene with the login procedure.
    void BackToLoginForm(bool switched, const std::string& userId = {}, const std::string& token = {},
                         const std::string& channelId = {});
    // Raises ChannelLoggedInEventArgs (state 0) with the kept ids (nothing calls it).
    void ContinueLoginAfterSwitchedAccount();

    bool Running() const { return m_Running; }
    bool Ready() const { return m_Ready; }
    const std::string& ServerIP() const { return m_ServerIP; }
    int ServerPort() const { return m_ServerPort; }
    bool FirstMonster = false;  // the first visitor spawned after entering gets the first role
    // The player's current mode (nullptr outside the main game).
    ModeBase* CurrentMode() const { return m_CurrentMode.get(); }
    // The kept ids of an account switch.
    const std::string& TempUserId() const { return m_TempUserId; }
    const std::string& TempToken() const { return m_TempToken; }
    const std::string& TempChannelId() const { return m_TempChannelId; }

    // Reconnection (nothing starts it): on the first call it marks the
    // reconnection and connects again; each later call counts an attempt and
    // gives up after 9, else tries again in 5 s of scaled time.
    void ProcNetException();
    void StartReconnectServer() { ProcNetException(); }
    void TryReconnectServer();
    void TryReconnectServerAsyn();  // TryReconnectServer after the 5 s wait
    void EndReconnectWithSucc();
    void EndReconnectWithFail();
    // U2GS_Reconnect with "player.server_token" and "player.accountID"; false when either is missing.
    bool SendReconnectMsgToServer();
    bool Reconnecting() const { return m_isReconnecting; }
    int ReconnectCount() const { return m_reconnectCount; }

private:
    friend class Singleton<GameController>;
    GameController() = default;

    const Network::Messages::Building* FindBuilding(int buildingId) const;
    int ItemLevel(int type, int id) const;

    Engine::Ref<Engine::Object> buildingMapLife_;
    IBuildingMap* buildingMap_ = nullptr;  // read only while buildingMapLife_ lives

    // ---- life cycle and connection ----
    void OnNetworkConnected(const Framework::AnyRef& sender, const Framework::NetworkConnectedEventArgs& e);
    void OnNetworkError(const Framework::AnyRef& sender, const Framework::NetworkErrorEventArgs& e);
    void OnNetworkClosed(const Framework::AnyRef& sender, const Framework::NetworkClosedEventArgs& e);
    void OnNetworkMissHeartBeat(const Framework::AnyRef& sender, const Framework::NetworkMissHeartBeatEventArgs& e);
    void OnNetworkCustomError(const Framework::AnyRef& sender, const Framework::NetworkCustomErrorEventArgs& e);
    void LoseConnection(std::string_view why);

    bool m_Running = false;
    bool m_Ready = false;
    int m_CurrentSceneId = 0;
    std::string m_ServerIP;
    int m_ServerPort = 0;
    std::string m_TempUserId, m_TempToken, m_TempChannelId;
    std::unique_ptr<ModeBase> m_CurrentMode;
    Framework::EventSubscriptions m_Subscriptions;
    bool m_isReconnecting = false;
    int m_reconnectCount = 0;
};

// The balance of a server resource id, "player.resource.{id}"; 0 when missing.
std::int64_t ReadResourceBalance(int costTypeId);

}  // namespace OrvelGame
