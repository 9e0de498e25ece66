/*
 * Draws one bonus row of the coach board from the upgrade rows its caller passes in. FreshState
 * drives it: the widgets are bound, the "CoachUpgrade" table is searched for the level where this
 * bonus starts, and the coach's level is compared with that level to choose the locked or the
 * unlocked drawing. Both drawings get their text from ValueText, so a value reads the same in
 * either.
 */
#include "ui/venue/item_coach_attribute.h"

#include <cmath>

#include "config/data_rows.h"
#include "kit/text_localization_extensions.h"
#include "ui/venue/room_tracks.h"

namespace OrvelUI {

namespace {
// Power is a whole number, not a fraction, so it falls to the default here; callers must test for
// PowerAdd before they call this.
float Fraction(const OrvelKit::DRCoachUpgrade& row, ItemCoachAttribute::CoachAttribute a) {
    using A = ItemCoachAttribute::CoachAttribute;
    switch (a) {
        case A::IncomeRate: return row.IncomeRate();
        case A::SuccessRate: return row.SuccessRate();
        case A::SpeedupRate: return row.SpeedupRate();
        default: return 0.0f;
    }
}
}  // namespace

void ItemCoachAttribute::Bind() {
    // OnCreate and FreshState can both come first. The copy constructor leaves this flag false, so
    // a copied row looks up its own widgets.
    if (m_Bound) return;
    m_Bound = true;
    m_UnlockPanel = FindWidget<Engine::SceneObject>(Owner(), "m_UnlockPanel");
    m_LockPanel = FindWidget<Engine::SceneObject>(Owner(), "m_LockPanel");
    m_ArrowPanel = FindWidget<Engine::SceneObject>(Owner(), "m_ArrowPanel");
    m_TxtValueNow = FindWidget<Framework::Text>(Owner(), "m_TxtValueNow");
    m_TxtValueNext = FindWidget<Framework::Text>(Owner(), "m_TxtValueNext");
    m_TxtValueMax = FindWidget<Framework::Text>(Owner(), "m_TxtValueMax");
    m_TxtValueUnlock = FindWidget<Framework::Text>(Owner(), "m_TxtValueUnlock");
    m_TxtLevelUnlock = FindWidget<Framework::Text>(Owner(), "m_TxtLevelUnlock");
}

std::string ItemCoachAttribute::ValueText(const OrvelKit::DRCoachUpgrade& row) const {
    if (m_CoachAttribute == CoachAttribute::PowerAdd) return fmt::format("+{0}", row.PowerAdd());
    return fmt::format("+{0}%", FloorPercent(Fraction(row, m_CoachAttribute)));
}

void ItemCoachAttribute::SetText(Framework::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

void ItemCoachAttribute::LoadUnlockLevel() {
    // Looked up at every refresh, so that a row never keeps another room's coach's level.
    m_UnlockLevel = 0;
    m_UnlockRow = nullptr;
    if (m_CoachAttribute == CoachAttribute::Undefined) return;
    const auto* rows = VenueTable<OrvelKit::DRCoachUpgrade>("CoachUpgrade");
    if (rows == nullptr) return;
    for (const auto& row : *rows) {
        if (row->CoachID() != m_CoachId) continue;
        // The first non-zero row in table order wins, so a coach's rows have to be listed by
        // rising level. Income rates of 0, 0, 0.05 and 0.1 at levels 1 to 4 give an unlock level
        // of 3.
        const bool given = m_CoachAttribute == CoachAttribute::PowerAdd ? row->PowerAdd() != 0 : Fraction(*row, m_CoachAttribute) != 0.0f;
        if (given) {
            m_UnlockLevel = row->Lv();
            m_UnlockRow = row.get();
            return;
        }
    }
}

void ItemCoachAttribute::FreshState(int id, int level, int maxLevel, const OrvelKit::DRCoachUpgrade* current,
                                    const OrvelKit::DRCoachUpgrade* next) {
    Bind();
    m_CoachId = id;
    m_CoachLevel = level;
    m_MaxlCoachLevel = maxLevel;
    LoadUnlockLevel();
    // With 3 as the starting level, a level 2 coach is locked and a level 3 one is not. When no
    // row gives the bonus the starting level stays 0, and the row draws as unlocked.
    const bool locked = m_CoachLevel < m_UnlockLevel;
    m_State = !locked;
    if (Engine::SceneObject* p = m_LockPanel.Get()) p->SetActive(locked);
    if (Engine::SceneObject* p = m_UnlockPanel.Get()) p->SetActive(!locked);
    if (Engine::SceneObject* p = m_ArrowPanel.Get()) p->SetActive(next != nullptr);
    if (m_CoachAttribute == CoachAttribute::Undefined) return;
    if (!locked) {
        if (next != nullptr) {
            if (current) SetText(m_TxtValueNow.Get(), ValueText(*current));
            SetText(m_TxtValueNext.Get(), ValueText(*next));
            // An earlier refresh at the top level may have left the final value showing.
            if (Framework::Text* max = m_TxtValueMax.Get()) max->Owner().SetActive(false);
        } else if (Framework::Text* max = m_TxtValueMax.Get()) {
            max->Owner().SetActive(true);
            if (current) max->SetText(ValueText(*current));
        }
        return;
    }
    if (Framework::Text* lv = m_TxtLevelUnlock.Get()) OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*lv, m_UnlockLevel);
    // The value the bonus starts with, whichever level comes next.
    if (m_UnlockRow) SetText(m_TxtValueUnlock.Get(), ValueText(*m_UnlockRow));
}

}  // namespace OrvelUI
