// GameController: the one controller of the running game (a plain singleton,
// kept across returns to login). Each concern has its own file:
//   game_controller_data_nodes.cpp  the data-node tree's defaults and getters
//   game_controller_connection.cpp  closing the game-server channel
//   game_controller_senders.cpp     one sender per request
//   game_controller_mirror.cpp      AllMsgProc, the server-state mirror
//   game_controller_flow.cpp        life cycle, connecting, login, the way back
//   game_controller_scene.cpp, game_controller_tips.cpp  scene operations
//   game_controller_live_query.cpp  the cloud's live query on the player's notifications
//
// The getters never fail: a missing node (or a missing service) reads as the
// neutral value each one names.
#pragma once
#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/building_map.h"
#include "kit/procedure_base.h"
#include "kit/singleton.h"
#include "platform/engine/object.h"
#include "platform/framework/event_component.h"
#include "platform/framework/network_events.h"
#include "platform/sdk/backend_object.h"

namespace Network::Messages {
class BaseMessage;
class Building;
}

// ---- scene presentation ----
#include <set>
#include <string>
#include <vector>

#include "game/events/all_events.h"
#include "game/scene_services.h"
#include "kit/game_entity_extension.h"
#include "kit/subscriptions.h"
#include "platform/framework/entity_events.h"
#include "platform/framework/term_library.h"
#include "platform/framework/ui_form_logic.h"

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

    // ==== scene presentation (game_controller_scene.cpp, game_controller_tips.cpp) ====
    // The venue's entity classes, the screens, the player and the battle mode
    // come through SceneServices; the current mode and the first-visitor flag
    // through game/scene_seams.h.
    using ShowEntityCallback = OrvelKit::GameEntityExtension::ShowEntityCallback;
    static constexpr int EntityPriority = 80;
    static constexpr int GuideHandEntityRow = 20;
    static constexpr int NotEnoughSound = 15;      // sound-table row played after a refusal
    static constexpr int TaskCompleteSound = 12;
    static constexpr float TaskCompleteTipOffset = 770.0f;  // tip root units
    static constexpr float LoginCloseDelay = 0.1f;  // seconds, scaled, after the map is shown
    static constexpr int MaxFreeCoinClaimsForAd = 4;

    // Entities in the groups "Default", "Effect", "Environment", "Item" and
    // "Role"; the entity id, or nothing (logged) when the show could not start.
    std::optional<int> ShowDefaultEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data, ShowEntityCallback cb = {});
    std::optional<int> ShowEffectEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data, ShowEntityCallback cb = {});
    std::optional<int> ShowEnvironmentEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data,
                                             ShowEntityCallback cb = {});
    std::optional<int> ShowItemEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data, ShowEntityCallback cb = {});
    std::optional<int> ShowRoleEntity(const Framework::EntityLogicType& type, OrvelKit::EntityData* data, ShowEntityCallback cb = {});
    template <typename T>
    std::optional<int> ShowDefaultEntity(OrvelKit::EntityData* data, ShowEntityCallback cb = {}) {
        return ShowDefaultEntity(Framework::EntityLogicType::Of<T>(), data, std::move(cb));
    }
    template <typename T>
    std::optional<int> ShowEffectEntity(OrvelKit::EntityData* data, ShowEntityCallback cb = {}) {
        return ShowEffectEntity(Framework::EntityLogicType::Of<T>(), data, std::move(cb));
    }
    template <typename T>
    std::optional<int> ShowEnvironmentEntity(OrvelKit::EntityData* data, ShowEntityCallback cb = {}) {
        return ShowEnvironmentEntity(Framework::EntityLogicType::Of<T>(), data, std::move(cb));
    }
    template <typename T>
    std::optional<int> ShowItemEntity(OrvelKit::EntityData* data, ShowEntityCallback cb = {}) {
        return ShowItemEntity(Framework::EntityLogicType::Of<T>(), data, std::move(cb));
    }
    template <typename T>
    std::optional<int> ShowRoleEntity(OrvelKit::EntityData* data, ShowEntityCallback cb = {}) {
        return ShowRoleEntity(Framework::EntityLogicType::Of<T>(), data, std::move(cb));
    }
    // Hidden when the entity component still has the id.
    void HideEntity(Framework::EntityLogic& entity);
    void HideEntity(int serialId);

    void ShowMap(int mapId);
    void HideMap();
    // Birth modes 1 to 3 read the map's anchors; the others use customPosition.
    void ShowMonster(int birthMode, bool ad, Engine::Vector3 customPosition, int roomIndex);
    // The 0-based role index of a roll in [0, 1) over comma-separated rates:
    // the first i at which the roll minus the rates up to i drops below 1e-9;
    // 0 when the list runs out first.
    static int DrawRoleIndex(std::string_view rates, float roll);
    void ShowBubble(Engine::SceneObject& follow, Constant::BubbleType bubbleType, BuildType buildType);
    // 1 student, 2 spirit, 3 demon form, by the demon level and DefaultEvolutionLevel.
    static int DemonFormType(int demonLevel);
    void ShowDemon(int roleId, Engine::Vector3 position);
    void ShowEnemy(std::string_view assetName, const std::string& icon, int ability);
    Framework::EntityLogic* ShownEnemy() const { return m_ShownEnemy.Get(); }
    void ShowSceneGuideHand(Engine::Vector3 target);
    void HideSceneGuideHand();
    int GuideHandEntityId() const { return m_GuideHandEntityId; }
    void ShowUIGuideHand(Engine::SceneObject& parent);
    void HideUIGuideHand();

    // The main mode's main screen, or nullptr outside the main mode.
    IGameForm* GameForm() const;
    std::optional<int> OpenUIForm(int uiFormId, Framework::AnyRef userData = {});
    void CloseUIForm(Framework::UIFormLogic& form);
    void ChangeScene(int sceneId);
    void ChangeScene(int procedureType, int sceneId);

    // The pool "AllInstantiatedObjects", by template path.
    void RegisterInstantiatedObject(std::string name, Engine::SceneObject& object, bool spawned);
    void RegisterInstantiatedObject(std::string name, Engine::SceneObject& object, Engine::SceneObject* parent,
                                    Engine::Vector3 localPosition, bool spawned);
    bool CanSpawnInstantiatedObject(std::string_view name) const;
    Engine::SceneObject* SpawnInstantiatedObject(std::string_view name);
    Engine::SceneObject* SpawnInstantiatedObject(std::string_view name, Engine::SceneObject* parent);
    Engine::SceneObject* SpawnInstantiatedObject(std::string_view name, Engine::SceneObject* parent, Engine::Vector3 localPosition);
    void UnspawnInstantiatedObject(Engine::SceneObject* object);

    // Resource flights, only in the main mode, through its effect layer.
    void PlayUIEffectFame(Engine::Vector3 start);
    void PlayUIEffectCoin(Engine::Vector3 start);
    void PlayUIEffectCoin(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectJade(Engine::Vector3 start);
    void PlayUIEffectJade(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectOre(Engine::Vector3 start);
    void PlayUIEffectOre(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectMoney(Engine::Vector3 start);
    void PlayUIEffectMoney(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectMontty(Engine::Vector3 start);
    void PlayUIEffectMontty(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectGem(Engine::Vector3 start);
    void PlayUIEffectGem(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectActivity(Engine::Vector3 start, Engine::Vector3 end);
    void PlayUIEffectGetResource(int costType, Engine::Vector3 start);
    void PlayUIEffectGetResource(int costType, Engine::Vector3 start, Engine::Vector3 end);

    // Floating tips (refusals with sound 15, notices without).
    // A floating tip with a localisation term; sound 0 plays none.
    void ShowTip(std::string term, std::vector<Framework::TermParameter> params = {}, float highOffset = 0.0f, int sound = 0);
    void ShowNotEnoughFameTip();
    void ShowNotEnoughCoinTip();
    void ShowNotEnoughGemTip();
    void ShowNotEnoughManaTip();
    void ShowNotEnoughOreTip();
    void ShowNotGetReward();
    void ShowNotMaterialsTip();
    void ShowNotOpenLevelTip();
    void ShowCoachUnlockTip();
    void ShowUnlockPreviousRoomTip(int roomId);
    void ShowUnlockPreviousTip();
    void ShowInforceTip();
    void ShowInsufficietPowerTip();
    void ShowHandbookUnlockTip();
    void ShowUpMaxTip();
    void ShowNoAttributeTip();
    void ShowNotMoreThanLockedTip();
    void ShowExistChangeTip();
    void ShowTestRoom2UnlockTip();
    void ShowTreasureUnlockTip();
    void ShowMonsterUnlockTip();
    void ShowTaskCompleteTip(int taskId);  // once per task
    void ShowUnLockIslandTip();
    void ShowRewardEvent1CloseTip();
    void ShowRewardEvent2CloseTip();
    void ShowDailyTaskRewardTip();
    void ShowPrivacyTip();
    void ShowFunctionNotOpenTip();
    void ShowNotSelectAreaTip();
    void ShowNotInviteTip();
    // One resource line; amounts and types of 0 or less show nothing.
    void ShowResourceChangedTip2(std::int64_t amount, int type);
    void ShowResourceChangedTip(int, int, int, int, int) {}

    // The developer panel's command, on U2GS_GM.
    void GM(const std::string& command);

    // The entity and battle handlers; subscribed on entering the main procedure
    // (and dropped on leaving it).
    void SubscribeSceneHandlers();
    void UnsubscribeSceneHandlers();
    void OnShowEntitySuccess(const Framework::AnyRef& sender, const Framework::ShowEntitySuccessEventArgs& e);
    void OnShowEntityFailure(const Framework::AnyRef& sender, const Framework::ShowEntityFailureEventArgs& e);
    void OnShowEntityDependencyAsset(const Framework::AnyRef& sender, const Framework::ShowEntityDependencyAssetEventArgs& e);
    void OnBattleEnter(const Framework::AnyRef& sender, const BattleEnterEventArgs& e);
    void OnBattleExit(const Framework::AnyRef& sender, const BattleExitEventArgs& e);
    void OnTweenComplete(int, Framework::AnyRef) {}
    // ==== end of scene presentation ====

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
    // A server time in seconds since 1970, or nothing when it lies outside
    // 1970 to the year 9999: logged once for the source while it stays the same.
    static std::optional<std::int64_t> CheckServerSeconds(std::int64_t seconds, std::string_view source);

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
    // Cancels the parallel tasks, stops the sounds, marks the way back
    // (IsSwitchedAccount with the kept ids, else IsLoggedOut) and asks for the
    // start-up scene with the login procedure.
    void BackToLoginForm(bool switched, const std::string& userId = {}, const std::string& token = {},
                         const std::string& channelId = {});
    // Raises ChannelLoggedInEventArgs (state 0) with the kept ids (nothing calls it).
    void ContinueLoginAfterSwitchedAccount();
    // From the initial fetch's last reply until the main screen is open, no
    // one else hears a lost connection or a kick-out: this watch keeps the
    // loss, and the main game's entry then goes back to login at once. After
    // the entry a logout with no main screen to hear it goes back directly.
    void WatchConnectionUntilMainScreen();
    bool EntryConnectionLost() const { return m_EntryLost; }

    bool Running() const { return m_Running; }
    bool Ready() const { return m_Ready; }
    const std::string& ServerIP() const { return m_ServerIP; }
    int ServerPort() const { return m_ServerPort; }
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
    // U2GS_Reconnect with "player.server_token" and "player.accountID"; false when either is missing.
    bool SendReconnectMsgToServer();
    bool Reconnecting() const { return m_isReconnecting; }
    int ReconnectCount() const { return m_reconnectCount; }

    // ==== connection (the life cycle adds connecting and the login message) ====
    // Logs, then closes the game-server channel when it exists and is connected.
    void TryCloseConnectServer();
    // Acknowledges a new reconnection token (the empty U2GS_SetReconnectTokenSuccess).
    void ResponseUpdateTokenOK();
    // Ends a reconnection as failed: clears its state, closes the channel and
    // raises ChannelLoggedOutEventArgs (state 0).
    void EndReconnectWithFail();
    // Set by a room that sent its output collection, cleared by that room when
    // its building update arrives; while set, rooms ignore bubble clicks.
    bool LockSendMSG() const { return m_lockSendMSG; }
    void SetLockSendMSG(bool locked) { m_lockSendMSG = locked; }

    // ==== request senders (game_controller_senders.cpp) ====
    // Each fills its request's shared instance and sends it on the game-server
    // channel (GameInstance::Network()->NetChannel()), which frames it at once:
    // two calls in one frame send both values. Without a channel or a
    // connection the request is dropped with a logged warning.
    void ClaimFirstRecgargeReward(std::int8_t day);
    void AddBuildingItem(int itemID, int buildType);
    void SeasonChapterRank(std::int16_t season, std::int16_t seed);  // seed -1: none held
    void ChapterPass(std::int8_t chapter, std::int8_t part);
    void AddGuideStep(std::int16_t newStep);
    void OpenBox();
    void ChangeEquip();     // m_change = true
    void RemoveBoxEquip();  // m_change = false
    void OperateBuilding(int buildingID, int OperateType);
    // Sends nothing for an empty list or without a connected channel; true when
    // the request was queued (only then does a room set LockSendMSG).
    bool GetBuildingResource(std::vector<std::int8_t> buildings);
    void UpCoach(std::int8_t coachID);  // nothing calls it
    void SubmitMainTask();
    void GetMainTask();
    void SubmitDailyTask(std::int16_t taskID);
    void GetDailyTask();
    void OpenDailyActivityReward();
    void Get7DaysTask();
    void Submit7DaysTask(std::int16_t taskID);
    void Open7DaysTaskReward(std::int8_t index);
    void WatchAd();
    void EquipStrengthen(std::int8_t pos);
    void EquipRefining(std::int8_t pos);
    void EquipRefiningLock(std::int8_t pos, std::int8_t index, bool isLock);
    void EquipRefiningSaveAttribute(std::int8_t pos);    // m_suc = true
    void EquipRefiningGiveUpAttribute(std::int8_t pos);  // m_suc = false
    void UpBoxStage();
    void GetBoxStageReward(std::int8_t stage);
    void Get7DayData();
    void Get7DayGift(std::int8_t day);
    void GetLotusNextTime();
    void StartLotus();
    void EndLotus(bool getAll);
    void GetChapterInfo();
    // Whether a chapter answer is one GetChapterInfo asked for (counted off
    // then): its pass count raises the chapter update. The login fetch's own
    // request is not one.
    bool AnswersChapterInfoAsk();
    // The pass request the login fetch's chapter info sends on its own, until
    // its answer (that answer raises no chapter update).
    std::optional<std::pair<std::int8_t, std::int8_t>>& OwnChapterPassAsk() { return m_OwnChapterPassAsk; }
    void GetDrawInfo();
    void StartDrawActivity(bool isLookAD);
    void EndDrawActivity(std::int8_t endRound, bool isAD);
    void ChallengeChapter();
    void SelectCity(int cityId);
    void CityRank(std::int8_t type, std::int16_t seed);  // seed: as the last reply of that type sent it, -1 for none
    void SeasonChapterRankReward();
    void GetSeasonChapterRankReward(std::int16_t chapter, bool all);
    void Invite();
    void InviteCode(std::string code);
    void InviteReward(std::int8_t id);
    void ChangeName(std::string name);
    void ShopCount();
    void ShopBuy(std::int8_t id);
    void LookAd() {}  // no request exists for it: sends nothing (nothing calls it)
    void ActiveCode(std::string code);
    void GetAllMail();
    void ReadMail(std::int64_t mailId);
    void ReciveMail(std::int64_t mailId);
    void DeleteMail(std::int64_t mailId);

    // ==== live query (game_controller_live_query.cpp; nothing starts it) ====
    // Subscribes through the backend client to the notifications whose
    // "playerId" is the player's id, unless a subscription exists or is being
    // made; done(subscribed) runs once the service has answered (at once when
    // nothing can be subscribed; false when unsubscribed first). A failed
    // subscription is logged and dropped.
    void CheckAndSubscribeLiveQuery(std::function<void(bool subscribed)> done = {});
    // Ends the subscription, if any; pushes still on their way are ignored.
    void UnsubscribeLiveQuery();
    // A created record the subscription pushed: logged, and raised as
    // LiveQueryNotifyEventArgs when it is a notification.
    void OnCreateLiveQuery(const Sdk::BackendObjectPtr& object);
    bool LiveQuerySubscribed() const { return mLiveQueryIns != 0 && mLiveQueryReady; }

    // ==== server-state mirror (game_controller_mirror.cpp) ====
    // Every decoded server message, on the main thread in arrival order: writes
    // its data nodes, answers the few that need it, queues its events, then
    // ReciveServerPacketArgs with its id. Values a node or table cannot hold
    // are logged and leave the node as it was.
    void AllMsgProc(Network::Messages::BaseMessage& message);

private:
    friend class Singleton<GameController>;
    GameController() = default;
    // ---- scene presentation ----
    void Fly(UIEffectType type, Engine::Vector3 start, std::optional<Engine::Vector3> end);
    int m_GuideHandEntityId = 0;  // 0 when none
    int m_MapEntityId = 0;        // the last map show asked for, 0 when none
    Engine::Ref<Framework::EntityLogic> m_ShownEnemy;
    std::set<int> m_MissingStudentRates;  // unlocked-role counts logged since entering
    OrvelKit::Subscriptions m_SceneSubscriptions;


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
    void OnEntryLoss(std::string_view why, bool close);
    // Whether the connection is gone before the main game could hear it; goes back then.
    bool BackToLoginIfLostOnEntry();

    bool m_Running = false;
    bool m_Ready = false;
    int m_CurrentSceneId = 0;
    std::string m_ServerIP;
    int m_ServerPort = 0;
    std::string m_TempUserId, m_TempToken, m_TempChannelId;
    Framework::EventSubscriptions m_Subscriptions;
    Framework::EventSubscriptions m_EntryWatch;   // the network events until the main game's entry
    Framework::EventSubscriptions m_LogoutWatch;  // logouts until the main screen hears them
    bool m_EntryLost = false;   // lost between the fetch and the main game's entry
    int m_ChapterInfoAsks = 0;  // GetChapterInfo requests not yet answered, since the fetch
    std::optional<std::pair<std::int8_t, std::int8_t>> m_OwnChapterPassAsk;
    bool m_InMainGame = false;  // entered, not yet left
    // ---- connection ----
    bool m_lockSendMSG = false;     // an output collection awaits its building update
    bool m_isReconnecting = false;  // the reconnection runs (nothing starts it)
    int m_reconnectCount = 0;       // reconnection attempts so far
    // ---- live query ----
    int mLiveQueryIns = 0;           // the backend client's subscription id, 0 when none
    bool mLiveQueryReady = false;    // the service has confirmed it
    std::shared_ptr<int> mLiveQueryLife;  // its callbacks run only while this lives
    std::vector<std::function<void(bool subscribed)>> mLiveQueryWaiters;  // until the service answers
};

// The balance of a server resource id, "player.resource.{id}"; 0 when missing.
std::int64_t ReadResourceBalance(int costTypeId);

}  // namespace OrvelGame
