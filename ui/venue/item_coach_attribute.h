// ItemCoachAttribute: one bonus row of the coach board (income rate, success
// rate, power added, speed-up rate). A bonus starts at the coach's first
// level whose upgrade row gives it a non-zero value: below that level the row
// is locked and names the starting level; from it on it shows the current
// and next values, and at the top level only the final one.
#pragma once
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/framework/widgets.h"

namespace OrvelKit {
class DRCoachUpgrade;
}

namespace OrvelUI {

class ItemCoachAttribute final : public Engine::Behaviour {
public:
    enum class CoachAttribute { Undefined = 0, IncomeRate = 1, SuccessRate = 2, PowerAdd = 3, SpeedupRate = 4 };

    ItemCoachAttribute() = default;
    ItemCoachAttribute(const ItemCoachAttribute& other) : Behaviour(other), m_CoachAttribute(other.m_CoachAttribute) {}

    CoachAttribute m_CoachAttribute = CoachAttribute::Undefined;  // template value

    // current / next: the rows of the coach's level and of the next (either may be null).
    void FreshState(int id, int level, int maxLevel, const OrvelKit::DRCoachUpgrade* current, const OrvelKit::DRCoachUpgrade* next);
    bool State() const { return m_State; }
    int UnlockLevel() const { return m_UnlockLevel; }
    // "+5%" for a fraction, "+12" for power.
    std::string ValueText(const OrvelKit::DRCoachUpgrade& row) const;

protected:
    void OnCreate() override { Bind(); }

private:
    void Bind();
    void LoadUnlockLevel();
    static void SetText(Framework::Text* text, std::string value);

    bool m_Bound = false;
    Engine::Ref<Engine::SceneObject> m_UnlockPanel, m_LockPanel, m_ArrowPanel;
    Engine::Ref<Framework::Text> m_TxtValueNow, m_TxtValueNext, m_TxtValueMax, m_TxtValueUnlock, m_TxtLevelUnlock;
    int m_CoachId = 0;
    int m_CoachLevel = 0;
    int m_MaxlCoachLevel = 0;
    int m_UnlockLevel = 0;
    const OrvelKit::DRCoachUpgrade* m_UnlockRow = nullptr;  // the row at m_UnlockLevel (borrowed from its table)
    bool m_State = false;
};

}  // namespace OrvelUI
