// The fighting form (50), shown over the battle stage while the battle mode
// runs: the round label (its term takes the round as "Int") and the skip
// button, which the replay shows from the "SkipNum" round on.
#pragma once
#include "platform/engine/object.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelGame::Battle {

class FightingForm final : public OrvelUI::BaseForm {
public:
    FightingForm() = default;
    FightingForm(const FightingForm& other) : BaseForm(other) {}

    void ActiveSkip(bool active);
    // The round parameter of the label (the mode writes it through ShowRound).
    void RefreshRound(int round);
    void ShowRound(int round) { RefreshRound(round); }
    void OnBtnSkipClicked();

    Framework::Text* TxtRound() const { return m_TxtRound.Get(); }
    Framework::Button* BtnSkip() const { return m_BtnSkip.Get(); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> m_TxtRound;
    Engine::Ref<Framework::Button> m_BtnSkip;
};

}  // namespace OrvelGame::Battle
