// The chapter battle: the game server decides it, the client replays the
// server's report on the battle stage. The mode shows the stage (entity row
// 27), the hero (28) and the level's enemy, locks the camera on the stage,
// opens the fighting form (50), waits 0.5 s of game time once the stage is
// ready and the report is held, plays the attacks one by one, and opens the
// win (51) or lose (52) form. The game controller enters, updates and leaves
// it (IBattleMode); the battle's installer puts it into SceneServices.
// One instance (a plain singleton), kept across logins; main thread only.
#pragma once
#include <cstdint>
#include <optional>

#include "battle/battle_role.h"
#include "battle/battle_scene.h"
#include "battle/enemy_role.h"
#include "battle/hero.h"
#include "config/data_rows.h"
#include "game/game_events.h"
#include "game/scene_services.h"
#include "kit/singleton.h"
#include "kit/subscriptions.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/framework/entity_events.h"
#include "platform/framework/ui_form_events.h"
#include "protocol/messages.h"

namespace OrvelKit {
class CameraController;
}

namespace OrvelGame::Battle {

class FightingForm;

// What the win form (51) opens with: the level just won and its row.
struct FightWinFormData {
    int Level = 0;
    const OrvelKit::DRLevel* LevelData = nullptr;  // borrowed from the "Level" table
};

class BattleMode final : public Singleton<BattleMode>, public IBattleMode {
public:
    // Bits of an attack result's state.
    static constexpr std::int8_t hitMask = 1, critMask = 2, dodgeMask = 4, stunMask = 8;
    static constexpr float kStartDelay = 0.5f;       // seconds, scaled: m_Duration
    static constexpr float kStunWait = 0.3f;         // seconds, scaled, after a stun
    static constexpr float kAttackPause = 1.0f;      // seconds, scaled, after each attack and the death
    static constexpr float kHideRoleDelay = 0.5f;    // seconds, scaled, after a result form opened
    static constexpr double kReportWait = 10.0;      // seconds, real time, from the stage's readiness
    static constexpr float kCameraHeight = 43.3f;
    static constexpr const char* kNoReportTip = "Tips_BattleNoReport";

    // IBattleMode
    bool Running() const override { return m_Running; }
    void OnEnter() override;
    void OnUpdate(float elapseSeconds) override;
    void OnLeave() override;
    void ResetLevel() override;
    void NextRound() override;

    // The skip button: the result at once, without the death.
    void Skip();

    int Level() const { return m_Level; }
    const OrvelKit::DRLevel* LevelData() const { return m_LevelData; }
    int Round() const { return m_Round; }
    int ParamSkipBtnShowNum() const { return m_ParamSkipBtnShowNum; }
    float ParamHp() const { return m_ParamHp; }
    float ParamDef() const { return m_ParamDef; }
    int ParamDamageConst() const { return m_ParamDamageConst; }
    bool Prepared() const { return m_Prepared; }
    bool Fighting() const { return m_Fighting; }
    bool HasReport() const { return m_BattleReport.has_value(); }
    // The stage and the roles once shown (looked up by their serial ids).
    BattleScene* Scene() const;
    Hero* GetHero() const;
    Enemy* GetEnemy() const;
    FightingForm* GetFightingForm() const { return m_FightingForm.Get(); }
    // The data the last win form was opened with.
    const FightWinFormData& WinFormData() const { return m_WinFormData; }

private:
    friend class Singleton<BattleMode>;
    BattleMode() = default;

    void ReadParams();
    void PrepareLevelData();
    void RecomputePrepared();
    void ShowBattleScene();
    void PrepareBattleRoles();
    void MoveCameraToBattleScene();
    void MoveCameraToBusinessScene();
    void FightBegin();
    void LeaveWithoutReport();
    void HeroDead();
    void EnemyDead();
    void HideHero();
    void HideEnemy();
    void HideEntity(int& serialId);
    void ShowRound(int round);
    void ActiveSkip(bool active);
    void StopReplay();

    Engine::Routine StartBattle();
    Engine::Routine ChangeState(int attackerId, int targetId, int damage, int percent, bool hit, bool critical, bool dodge,
                                bool stun);
    BattleRole* Loser() const;

    void OnBattleRoleDead(const Framework::AnyRef& sender, const BattleRoleDeadEventArgs& e);
    void OnShowEntitySuccess(const Framework::AnyRef& sender, const Framework::ShowEntitySuccessEventArgs& e);
    void OnOpenUIFormSuccess(const Framework::AnyRef& sender, const Framework::OpenUIFormSuccessEventArgs& e);
    void OnChallengeChapterSuccess(const Framework::AnyRef& sender, const Event::ChallengeChapterEventArgs& e);

    bool m_Initialized = false;
    Engine::Ref<OrvelKit::CameraController> m_CameraController;
    Engine::Vector3 m_OriginalCameraPos{0.0f};
    int m_Level = 0;
    int m_Round = 1;
    const OrvelKit::DRLevel* m_LevelData = nullptr;
    bool m_Prepared = false;
    int m_BattleSceneId = 0, m_HeroEntityId = 0, m_EnemyEntityId = 0;  // serial ids; 0: not asked for
    std::optional<Network::Messages::BattleReport> m_BattleReport;
    bool m_win = false;
    bool m_Fighting = false;
    float m_Timer = 0.0f;  // seconds, scaled
    bool m_Running = false;
    Engine::Ref<FightingForm> m_FightingForm;
    Engine::RoutineHandle m_Ienumerator;
    bool m_ReplayStarted = false;
    std::size_t m_PrecalculateRound = 0;  // the replay's cursor
    int m_ParamSkipBtnShowNum = 0;
    float m_ParamHp = 0.0f, m_ParamDef = 0.0f;
    int m_ParamDamageConst = 0;

    std::optional<double> m_ReadyAt;  // real seconds when the stage became ready
    bool m_NoReportExit = false;
    bool m_ResultShown = false;
    bool m_NoEnemyRow = false;  // the level names no enemy row
    FightWinFormData m_WinFormData;
    OrvelKit::Subscriptions m_Subscriptions;
};

}  // namespace OrvelGame::Battle
