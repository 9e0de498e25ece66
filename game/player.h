// Player: the player's runtime state and rules over the mirrored server state
// (a plain singleton, kept across returns to login).
//
//  - balances and the local effect of a spend or a gain (player_balances.cpp):
//    balances are read from "player.resource.{id}", which only the server
//    writes; the add operations update the player record's resource entries
//    and raise ResourceChangedEventArgs (ResourceType numbering) so open forms
//    refresh at once, and never write a data node nor send anything;
//  - life cycle, rewarded-ad boosts, the time scale, the cloud sync and the
//    venue-wide formulas (player_runtime.cpp);
//  - task go-to targets, red-dot checks, the demon reveal and island tests
//    (player_tasks.cpp).
//
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/data_rows.h"
#include "config/game_enums.h"
#include "game/mode_base.h"
#include "kit/singleton.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace OrvelGame {

class IBuildingMap;

// Where the demon reveal shows and hides its figures: the game controller's
// scene helpers install it; without one the reveal logs and shows nothing.
class IDemonPresenter {
public:
    virtual ~IDemonPresenter() = default;
    // Shows the demon figure of the role at the position; the presenter then
    // calls Player::AddShownDemonEntity with the figure's entity id.
    virtual void ShowDemon(int roleId, const Engine::Vector3& position) = 0;
    virtual void HideEntity(int entityId) = 0;
};

enum class GameState : int { Default = 0, Start = 1, Resume = 2, Pause = 3, Stop = 4 };

class Player final : public Singleton<Player> {
public:
    static constexpr float ResSyncDelta = 180.0f;  // seconds, scaled
    static constexpr int DailyTaskSlotCount = 6;

    // ---- balances (CostType ids; 0 when the node is missing) ----
    std::int64_t GetItemNum(int type) const;
    std::int64_t GetCoin() const;
    std::int64_t GetJade() const;
    std::int64_t GetPower() const;
    std::int64_t GetFame() const;
    std::int64_t GetMoney() const;
    std::int64_t GetWood() const;
    std::int64_t GetFood() const;
    std::int64_t GetBox() const;
    std::int64_t GetBoxUpgrade() const;
    std::int64_t GetWeaponStone() const;
    std::int64_t GetHatStone() const;
    std::int64_t GetCoatStone() const;
    std::int64_t GetPantsStone() const;
    std::int64_t GetBeltStone() const;
    std::int64_t GetShoeStone() const;
    std::int64_t GetAttackStone() const;
    std::int64_t GetDefendStone() const;
    std::int64_t GetOre() const;
    // The record's "gem" (no data node); 0 without a record.
    std::int64_t GetGem() const;

    // num is the signed change; false (nothing written, nothing raised) when the
    // balance would go negative or there is no player record.
    bool AddCoin(int num, bool playEffect);
    bool AddJade(int num, bool playEffect);
    bool AddPower(int num, bool playEffect);
    bool AddFame(int num, bool playEffect);
    bool AddMoney(int num, bool playEffect);
    bool AddWood(int num, bool playEffect);
    bool AddFood(int num, bool playEffect);
    bool AddWeaponStone(int num, bool playEffect);
    bool AddHatStone(int num, bool playEffect);
    bool AddCoatStone(int num, bool playEffect);
    bool AddPantsStone(int num, bool playEffect);
    bool AddBeltStone(int num, bool playEffect);
    bool AddShoeStone(int num, bool playEffect);
    bool AddAttackStone(int num, bool playEffect);
    bool AddDefendStone(int num, bool playEffect);
    bool AddOre(int num, bool playSoundEffect);
    // By CostType id: 1 (coin, with playEffect), 2 to 7 and 101 to 109 (without
    // it); any other id is a logged error and changes nothing.
    bool AddItem(int num, int type, bool playEffect);

    // "player.dailyTask.activity", 0 when missing.
    int GetActivity() const;
    // "player.dailyTask.reward", copied into the record's "activityClaimed";
    // false (nothing copied) when missing.
    bool GetActivityClaimed();
    void SetActivityClaimed(bool value);

    // Cloud gem operations: any failure of the call completes without effect.
    void AddGem(int num, bool free, bool playSoundEffect);
    void CostGem(int num);
    void CostGemSync(int num, bool free, std::function<void(bool success)> done);
    void AddActivity(int num, bool playSoundEffect);
    void ClearActivity();

    // ---- life cycle ----
    void Init();
    void Enter();
    void Update();
    void Leave();

    bool FirstRun() const { return m_FirstRun; }
    int Version() const { return m_Version; }
    GameState State() const { return m_GameState; }
    bool Start() const { return m_GameState == GameState::Start; }
    bool Resume() const { return m_GameState == GameState::Resume; }
    bool Pause() const { return m_GameState == GameState::Pause; }
    bool Stop() const { return m_GameState == GameState::Stop; }

    ModeBase* CurrentMode() const { return m_ModeBase.get(); }
    void SetCurrentMode(std::unique_ptr<ModeBase> mode) { m_ModeBase = std::move(mode); }
    void SwitchMode(std::unique_ptr<ModeBase> mode) { SetCurrentMode(std::move(mode)); }
    bool CurrentModeReady() const { return m_ModeBase && m_ModeBase->Ready(); }
    bool IgnoreSceneClick() const { return m_IgnoreSceneClick; }

    // ---- rewarded-ad boosts ----
    bool AdDoubleIncomeActived() const { return m_AdDoubleIncomeActived; }
    void SetAdDoubleIncomeActived(bool active) { m_AdDoubleIncomeActived = active; }
    // The speed-up flag, but false while the tutorial is guiding.
    bool AdTranningSpeedUpActived() const;
    void SetAdTranningSpeedUpActived(bool active) { m_AdTranningSpeedUpActived = active; }
    float CurrentAdIncomeMultiple() const;
    float CurrentAdTranningSpeedUpMultiple() const;
    float ResSyncTimer() const { return mResSyncTimer; }  // seconds, scaled

    // ---- venue-wide formulas ----
    // Coins per second of the exercise rooms, the leisure rooms and the show
    // room when unlocked; 0 without a map.
    double CalculateTotalIncomeRatePerSecond() const;
    // The room row's Power, one function card per full 20 levels, and the coach.
    int CalculateExerciseRoomAdditionPower(int roomId, int roomLevel) const;
    int CalculateUnlockedDemonAbility() const;
    // A recruit acceleration started less than its Duration ago (UTC wall clock).
    bool InRecruitAcceleration() const;

    // The offline check (nothing calls it): logs the interval and opens the
    // offline form once the mode is ready when the absence is long enough.
    void CheckOfflineInterval();
    Engine::Routine ShowOfflineFormCor(int seconds);
    void CheckDefaultUnlockedDemon() {}
    void CheckCurrentBattleChapter() {}

    // ---- go-to target (at most one of the three is set) ----
    void SetGotoMainTask(const OrvelKit::DRTask* task);
    void SetGotoDailyTask(const OrvelKit::DRDailyTask* task);
    void SetGoto7DaysTask(const OrvelKit::DR7DaysTask* task);
    const OrvelKit::DRTask* GotoMainTask() const { return m_GotoMainTask ? &*m_GotoMainTask : nullptr; }
    const OrvelKit::DRDailyTask* GotoDailyTask() const { return m_GotoDailyTask ? &*m_GotoDailyTask : nullptr; }
    const OrvelKit::DR7DaysTask* Goto7DaysTask() const { return m_Goto7DaysTask ? &*m_Goto7DaysTask : nullptr; }
    int GotoMainTaskType() const { return m_GotoMainTask ? m_GotoMainTask->Type() : 0; }
    int GotoTaskParam() const { return m_GotoMainTask ? m_GotoMainTask->Param() : 0; }
    float GotoTaskTarget() const { return m_GotoMainTask ? static_cast<float>(m_GotoMainTask->Target()) : 0.0f; }
    int GotoDailyTaskType() const { return m_GotoDailyTask ? m_GotoDailyTask->SubType() : 0; }

    // ---- task hooks (the server tracks progress) ----
    // Asks the server for the main task again.
    void UpdateMainTask();
    void OnUpdateDailyTaskInfo() {}
    void UpdateDailyTaskInfo(int, int, int) {}
    void SaveAvailableDailyTaskInfos() {}
    void Update7DaysTaskInfo() {}
    void CheckAvailableDailyTaskInfos(bool) {}
    int GetAvailableDailyTaskInfoCount() const { return DailyTaskSlotCount; }

    // ---- claim checks ----
    bool HasCanClaimRewardDailyTask() const;
    bool HasCanClaimReward7DaysTask() const;
    // The seven-day event's day (0 on the account's first day), local time zone.
    int SevenDaysEventDay() const;

    // ---- demon reveal ----
    void LoadUnlockedDemon(const IBuildingMap& buildingMap);
    void AddNewUnlockOrUpgradeDemonRoleId(int roleId);
    int GetNewUnlockOrUpgradeDemonRoleIdAt(int index) const;  // 0 outside the list
    int NewUnlockOrUpgradeDemonRoleCount() const { return static_cast<int>(m_NewUnlockOrUpgradeDemmonRoleIds.size()); }
    void ClearNewUnlockOrUpgradeDemonRoleIds() { m_NewUnlockOrUpgradeDemmonRoleIds.clear(); }
    bool NoNeedShowDemon() const { return m_NewUnlockOrUpgradeDemmonRoleIds.empty(); }
    void AddShownDemonEntity(int roleId, int entityId);
    void HideShownDemonEntities();
    void HideShownDemonEntity(int roleId);
    int ShownDemonEntityCount() const { return static_cast<int>(m_ShownDemonEntities.size()); }
    static void SetDemonPresenter(IDemonPresenter* presenter) { s_DemonPresenter = presenter; }

    // ---- islands ----
    bool IsExerciseRoomIslandUnlocked(int buildId) const;
    bool IstLeisureRoomIslandUnlocked(int buildId) const;
    bool IsShowRoomIslandUnlocked() const;

private:
    friend class Singleton<Player>;
    Player() = default;

    struct ShownDemon {
        int roleId;
        int entityId;
    };

    // One resource's add operation; sound 0 plays none.
    bool AddResource(CostType type, int num, bool playEffect);
    void CoinGuideTrigger(int num, std::int64_t newBalance) const;
    static Engine::Routine WaitForVenue();

    float mResSyncTimer = ResSyncDelta;  // seconds, scaled
    bool m_FirstRun = false;
    int m_Version = -1;
    GameState m_GameState = GameState::Default;
    std::unique_ptr<ModeBase> m_ModeBase;
    bool m_IgnoreSceneClick = false;
    bool m_AdDoubleIncomeActived = false;
    bool m_AdTranningSpeedUpActived = false;
    int m_OfflineSeconds = 0;  // the offline form's data, s
    float m_RefusedSpeedUpScale = 1.0f;  // the last bad speed-up scale logged

    std::optional<OrvelKit::DRTask> m_GotoMainTask;
    std::optional<OrvelKit::DRDailyTask> m_GotoDailyTask;
    std::optional<OrvelKit::DR7DaysTask> m_Goto7DaysTask;

    std::vector<int> m_NewUnlockOrUpgradeDemmonRoleIds;
    std::vector<ShownDemon> m_ShownDemonEntities;
    static inline IDemonPresenter* s_DemonPresenter = nullptr;
};

}  // namespace OrvelGame
