// RecruitPlace: the venue's entrance for new visitors. While enabled it spawns
// a visitor at the rhythm of the recruit level (60 / Duration seconds of game
// time, shortened by a recruit acceleration, doubled under the advert training
// speed-up), keeps the list of the visitors shown since it was enabled, hides
// each visitor that walked out, answers counts and opens the recruit form when
// tapped. Accelerations are rows of "RecruitAccelerate" whose start times are
// persisted settings compared with the UTC wall clock, so they keep running
// while the game is closed.
#pragma once
#include <optional>
#include <vector>

#include "game/building_upgrade_result.h"
#include "kit/subscriptions.h"
#include "platform/engine/routine.h"
#include "platform/framework/widget_pointer.h"
#include "venue/monster.h"

namespace Framework {
class ShowEntitySuccessEventArgs;
}

namespace OrvelKit {
class DRRecruit;
class DRRecruitAccelerate;
}  // namespace OrvelKit

namespace OrvelGame {

class MonsterReachTargetArgs;

// What the recruit place reads of the game beyond the room services. The
// venue's installer may install its own; without one the game's GameController,
// Guide and Player answer. Tests install fakes.
class IRecruitGame {
public:
    virtual ~IRecruitGame() = default;
    virtual bool ControllerReady() const = 0;            // GameController.Ready
    virtual bool GuideLetsVisitorsCome() const = 0;      // Guide.GenMonster
    virtual bool AdTrainingSpeedUpActive() const = 0;    // Player.AdTranningSpeedUpActived
    virtual double TotalIncomeRatePerSecond() const = 0;  // Player.CalculateTotalIncomeRatePerSecond, coins/s

    // The installed one, else the game's own.
    static IRecruitGame& Current();
    static void Install(IRecruitGame* game) { installed_ = game; }

private:
    static inline IRecruitGame* installed_ = nullptr;
};

class RecruitPlace final : public OrvelKit::SubscriberBehaviour, public Framework::PointerClickHandler {
public:
    static constexpr int kRecruitFormId = 10;   // U_Recruit
    static constexpr int kManagementType = 3;   // the "Build" rows of the recruit place
    static constexpr int kJadeId = 2;
    static constexpr int kCoinId = 1;
    static constexpr int kPrefaceStep = 1;
    static constexpr int kSpawnBirthMode = 1;
    static constexpr int kInitialListCapacity = 50;
    static constexpr float kClickSlop = 10.0f;  // screen pixels; this far or more is a drag

    const OrvelKit::DRRecruit* RecruitData() const { return m_RecruitData; }
    // Live visitors in the order they were shown; entries whose visitor is
    // gone read null.
    const std::vector<MonsterHandle>& MonsterList() const { return m_MonsterList; }

    // The acceleration in force: the first row in table order whose cost type
    // has a start time less than its Duration seconds (UTC wall clock) ago.
    const OrvelKit::DRRecruitAccelerate* AccData() const;
    // Starts the acceleration of that type, paying for it; false (with the
    // shortage tip when the balance is short) when it cannot start.
    bool StartAccelerate(_CostType type);

    int GetSceneMonsterCount() const;
    int GetQueueMonsterCount() const;
    bool HasFirstMonster() const { return !m_MonsterList.empty(); }
    Monster* GetFirstMonster() const;
    // The first listed visitor whose MonsterData.Flag is 3 (the exam-guide visitor).
    Monster* GetTestGuideMonster() const;
    bool HasTestGuideMonster() const { return GetTestGuideMonster() != nullptr; }

    // The next recruit level, paid locally. Nothing calls it: the level is
    // raised through the game server, and a new level takes effect at the
    // next enable.
    BuildingUpgradeResult Upgrade();

    // The wait after a spawn, in seconds of game time; none when the row
    // cannot give one (logged).
    static std::optional<float> SpawnWait(const OrvelKit::DRRecruit& row, const OrvelKit::DRRecruitAccelerate* acceleration,
                                          bool adSpeedUp);

    void OnPointerClick(const Framework::PointerEventData& e) override;
    void OnClick(const Framework::PointerEventData& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnShowEntitySuccess(const Framework::AnyRef& sender, const Framework::ShowEntitySuccessEventArgs& e);
    void OnMonsterReachTarget(const Framework::AnyRef& sender, const MonsterReachTargetArgs& e);
    static bool SpawnAllowed();
    Engine::Routine MonsterGenCo();

    const OrvelKit::DRRecruit* m_RecruitData = nullptr;  // borrowed from the "Recruit" table
    std::vector<MonsterHandle> m_MonsterList;
};

}  // namespace OrvelGame
