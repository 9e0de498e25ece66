// Guide: the tutorial's one object as the game's rules see it: the current
// step, whether a step is being guided, the flags that hold back visitors,
// service and buttons, and the entry points of the tutorial's scripts. The
// tutorial library (guide/) provides what lives in the scene through
// IGuideDriver: the scene object "Guide" with the per-frame starter and the
// routines hosted on it, where the starters run their scripts.
#pragma once
#include <optional>

#include "config/game_enums.h"

namespace OrvelGame {

// The tutorial's side scripts, each fired by a moment of play.
enum class GuideScript { Test, Recruit, Management, Exercise2, FunCard, OpenEquipBox, Fight, Lotus, Leisure, ShopRoom, Coach };

// What the tutorial library does for Guide in the running world. Main thread only.
class IGuideDriver {
public:
    virtual ~IGuideDriver() = default;
    // The scene object "Guide" of the current world, made when missing (at
    // (9999, 9999, 0), kept across scene loads); true when it was made now.
    virtual bool EnsureGuideObject() = 0;
    // Stops every routine running on the guide object.
    virtual void StopAllRoutines() = 0;
    // Closes every loading form, then every loaded one but the main screen,
    // the resource bar, the overlay, the block layer and the effect layer.
    virtual void CloseAllOtherForms() = 0;
    // A loaded form other than those five, or any form still loading.
    virtual bool HasOtherForms() const = 0;
    // Starts the script's routine on the guide object (none without one).
    virtual void StartScript(GuideScript script) = 0;
};

class Guide {
public:
    using GuideStep = OrvelGame::GuideStep;
    // The tutorial scripts the rules start.
    using Script = GuideScript;

    // Made on first use and kept for the process; with a driver installed,
    // the guide object of the current world is made too (BlockTest and
    // BlockShopCoin start false with it).
    static Guide& Instance();
    static bool HasInstance() { return s_Instance != nullptr; }
    // The tutorial library installs its driver (nullptr uninstalls).
    static void InstallDriver(IGuideDriver* driver) { s_Driver = driver; }
    static IGuideDriver* Driver() { return s_Driver; }

    // Takes the step from the settings (GetGuideStepId), logs it and clears the guiding flag.
    void OnEnter();
    // Step back to None, guiding cleared, every routine on the guide object
    // stopped, and the exam and booth holds released (a stopped guide never
    // reaches the end that would release them).
    void OnLeave();
    // The next step, reported to the server (U2GS_UpdateGuide); nothing waits for a reply.
    void GoToNextStep();

    bool Guiding() const { return m_Guiding; }
    void SetGuiding(bool guiding) { m_Guiding = guiding; }
    // The step as a number (999 once the tutorial was skipped).
    int StepId() const { return m_StepId; }
    bool IsStep(GuideStep step) const { return m_StepId == static_cast<int>(step); }
    void SetStepId(int step) { m_StepId = step; }

    // Visitors may be made: the step is not one of 2 to 6, or the tutorial lets them show.
    bool GenMonster() const;
    void SetShowMonsters(bool show) { ShowMonster = show; }

    void CloseAllOtherForms();
    bool HasOtherForms() const;

    bool ShowMonster = false;         // lets the recruit point make visitors in steps 2 to 6
    bool IsGuideUnlockTest1 = false;  // the first exam place is being unlocked by the tutorial
    bool BlockTest = false;           // no exam place is handed out
    bool BlockShopCoin = false;       // the booth does not update its arrow

    // Script entry points.
    void TestGuide();  // also sets IsGuideUnlockTest1
    void RecruitGuide() { StartScript(Script::Recruit); }
    void ManagementGuide() { StartScript(Script::Management); }
    void Exercise2Guide() { StartScript(Script::Exercise2); }
    void FunCardGuide() { StartScript(Script::FunCard); }  // the first function card unlocked
    // The side tutorials of the equipment box and of the battle.
    void GuideOpenEquipBox() { StartScript(Script::OpenEquipBox); }
    void GuideFight() { StartScript(Script::Fight); }
    void OreGuide() {}
    void MonsterBeastGuide() {}
    // Nothing calls these four.
    void LotusGuide();  // also sets condition flag 9
    void LeisureGuide() { StartScript(Script::Leisure); }
    void ShopRoomGuide() { StartScript(Script::ShopRoom); }
    void CoachGuide() { StartScript(Script::Coach); }
    // Writes 999 under "GuideStepId" into the preference store: the stored
    // step reads 999 on this device from then on. Nothing calls it.
    void SkipAllGuide();

    // The script last started since OnEnter/OnLeave; nothing when none.
    std::optional<Script> StartedScript() const { return m_StartedScript; }

private:
    Guide() = default;
    void StartScript(Script script);

    static inline Guide* s_Instance = nullptr;
    static inline IGuideDriver* s_Driver = nullptr;

    int m_StepId = static_cast<int>(GuideStep::None);
    bool m_Guiding = false;
    std::optional<Script> m_StartedScript;
};

}  // namespace OrvelGame
