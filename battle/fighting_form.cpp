/*
 * Binds the round label and skip button once at init, then on each opening writes the battle
 * mode's current round and hides the button until ActiveSkip(true) is called.
 */
#include "battle/fighting_form.h"

#include "battle/battle_mode.h"
#include "kit/text_localization_extensions.h"
#include "ui/frame/frame_services.h"

namespace OrvelGame::Battle {

void FightingForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtRound = Engine::Ref<Framework::Text>(OrvelUI::RequireWidget<Framework::Text>(*this, "m_TxtRound"));
    m_BtnSkip = Engine::Ref<Framework::Button>(OrvelUI::RequireWidget<Framework::Button>(*this, "m_BtnSkip"));
    // A missing widget ends init here, before the button is dereferenced. The listener belongs in
    // OnInit because adding it in OnOpen would stack one more with each opening.
    if (InitFailed()) return;
    m_BtnSkip->OnClick().AddListener([this] { OnBtnSkipClicked(); });
}

void FightingForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    RefreshRound(BattleMode::Instance().Round());
    ActiveSkip(false);
}

void FightingForm::ActiveSkip(bool active) {
    if (Framework::Button* skip = m_BtnSkip.Get()) skip->Owner().SetActive(active);
}

void FightingForm::RefreshRound(int round) {
    if (Framework::Text* label = m_TxtRound.Get()) OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*label, round);
}

void FightingForm::OnBtnSkipClicked() {
    OrvelUI::FrameServices().PlaySound(OrvelUI::Sounds::UIButton);
    BattleMode::Instance().Skip();
    // Hidden after one press, so the same button cannot ask for a second skip.
    ActiveSkip(false);
}

}  // namespace OrvelGame::Battle
