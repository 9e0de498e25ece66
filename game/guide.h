// Guide: the tutorial's one object as the game's rules see it: the current
// step, whether a step is being guided, the flags that hold back visitors,
// service and buttons, and the entry points of the tutorial's scripts. The
// tutorial proper (its step driver and scripts) replaces the script entry
// points; until then starting a script records which one was asked for.
#pragma once
#include <optional>

namespace OrvelGame {

class Guide {
public:
    enum class GuideStep : int {
        None = 0, Preface = 1, BigSecond = 2, BigSecond3 = 3, BigSecond4 = 4, BigSecond5 = 5, BigSecond6 = 6,
        BigSecond7 = 7, BigSecond8 = 8, Task = 9, Condition = 10, End = 11,
    };
    // The tutorial scripts the rules start.
    enum class Script { Test, Recruit, Management, Exercise2, FunCard, OpenEquipBox, Fight };

    // Made on first use and kept for the process.
    static Guide& Instance();
    static bool HasInstance() { return s_Instance != nullptr; }

    // Takes the step from the settings (GetGuideStepId) and clears the guiding flag.
    void OnEnter();
    // Step back to None, guiding cleared, no script running.
    void OnLeave();

    bool Guiding() const { return m_Guiding; }
    void SetGuiding(bool guiding) { m_Guiding = guiding; }
    // The step as a number (999 once the tutorial was skipped).
    int StepId() const { return m_StepId; }
    bool IsStep(GuideStep step) const { return m_StepId == static_cast<int>(step); }
    void SetStepId(int step) { m_StepId = step; }

    // Visitors may be made: the step is not one of 2 to 6, or the tutorial lets them show.
    bool GenMonster() const;
    void SetShowMonsters(bool show) { m_ShowMonsters = show; }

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

    // The script last asked for since OnEnter/OnLeave; nothing when none.
    std::optional<Script> StartedScript() const { return m_StartedScript; }

private:
    Guide() = default;
    void StartScript(Script script);

    static inline Guide* s_Instance = nullptr;

    int m_StepId = static_cast<int>(GuideStep::None);
    bool m_Guiding = false;
    bool m_ShowMonsters = false;
    std::optional<Script> m_StartedScript;
};

}  // namespace OrvelGame
