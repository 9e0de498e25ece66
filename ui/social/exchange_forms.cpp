/*
 * Two small dialogs that pass the player's input to GameController. ExchangeForm sends the typed
 * code and waits for the event with its result: 0 closes the form, and a known refusal shows a tip
 * and leaves it open for another try. TipConfirmForm keeps the id it was opened with and uses it
 * when confirmed.
 */
#include "ui/social/exchange_forms.h"

#include "game/game_controller.h"
#include "platform/engine/log.h"
#include "platform/framework/widget_input_field.h"

namespace OrvelUI {

using OrvelGame::GameController;

// ---- ExchangeForm ----

const char* ExchangeForm::ResultTip(int result) {
    switch (result) {
    case -1: return "ActiveCode_none";
    case -2: return "ActiveCode_used";
    case -3: return "ActiveCode_notime";
    case -4: return "ActiveCode_noaward";
    default: return "";
    }
}

void ExchangeForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_inputField = RequireWidget<Framework::InputField>(*this, "m_inputField");
    BtnConfirm = RequireWidget<Framework::Button>(*this, "BtnConfirm");
    BtnCancel = RequireWidget<Framework::Button>(*this, "BtnCancel");
    if (InitFailed()) return;
    BtnConfirm->OnClick().AddListener([this] { OnBtnConfirmClick(); });
    BtnCancel->OnClick().AddListener([this] { Close(); });
}

void ExchangeForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Removes the code typed in an earlier opening without raising the field's change event.
    m_inputField->SetTextWithoutNotify("");
    Subscribe<&ExchangeForm::OnActiveCode>(this);
}

void ExchangeForm::OnBtnConfirmClick() {
    const std::string& code = m_inputField->GetText();
    // An empty field gets a tip and nothing is sent.
    if (code.empty()) {
        GameController::Instance().ShowTip("Tips_Exchange1");
        return;
    }
    GameController::Instance().ActiveCode(code);
}

void ExchangeForm::OnActiveCode(const Framework::AnyRef&, const OrvelGame::Event::ActiveCodeEventArgs& e) {
    if (e.result == 0) {
        Close();
        return;
    }
    // Results without a term, such as -5, are passed over silently.
    if (const std::string tip = ResultTip(e.result); !tip.empty()) GameController::Instance().ShowTip(tip);
}

// ---- TipConfirmForm ----

void TipConfirmForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    // Looked up without being required: if the button is missing, only its listener is left out.
    ConfirmBtn = FindWidget<Framework::Button>(Owner(), "ConfirmBtn");
    if (Framework::Button* confirm = ConfirmBtn.Get()) confirm->OnClick().AddListener([this] { OnConfirmBtnClick(); });
}

void TipConfirmForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const int* id = RequireUserData<const int>(*this, userData);
    // The id is always rewritten, so without user data it becomes 0 rather than keeping the last
    // city while the form closes.
    m_Id = id ? *id : 0;
    if (id == nullptr) CloseForMissingData();
}

void TipConfirmForm::OnConfirmBtnClick() {
    GameController& game = GameController::Instance();
    game.SelectCity(m_Id);
    game.CityRank(1, -1);
}

}  // namespace OrvelUI
