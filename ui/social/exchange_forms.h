// ExchangeForm (form 64, from the settings form): redeems a gift code with
// U2GS_ActiveCode and shows the server's refusals as tips. TipConfirmForm
// (form 76, from the city selection with the chosen city's id): confirming
// sends U2GS_SelectCity and then U2GS_CityRank {1, -1}; the main screen
// follows the replies.
#pragma once
#include "game/game_events.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class ExchangeForm final : public BaseForm {
public:
    ExchangeForm() = default;
    ExchangeForm(const ExchangeForm& other) : BaseForm(other) {}

    void OnBtnConfirmClick();
    void OnActiveCode(const Framework::AnyRef& sender, const OrvelGame::Event::ActiveCodeEventArgs& e);
    // The tip term of a result, empty for 0 and for results the server does not give.
    static const char* ResultTip(int result);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::InputField> m_inputField;
    Engine::Ref<Framework::Button> BtnConfirm, BtnCancel;
};

class TipConfirmForm final : public BaseForm {
public:
    static constexpr const char* CSellTips = "Tips_EquipSell";
    static constexpr const char* CEquipTips = "Tips_EquipChange";

    TipConfirmForm() = default;
    TipConfirmForm(const TipConfirmForm& other) : BaseForm(other) {}

    void OnConfirmBtnClick();
    int Id() const { return m_Id; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Button> ConfirmBtn;
    int m_Id = 0;
};

}  // namespace OrvelUI
