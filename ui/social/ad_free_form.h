// AdFreeForm (form 78): shows the ad-free offer's figures from the tuning
// parameters days, realPrice, bigJadeNum and smallJadeNum. It starts no
// payment: its get button has no action (the no-ads gift pack is the product
// that sets the flag).
#pragma once
#include "ui/frame/base_form.h"

namespace OrvelUI {

class AdFreeForm final : public BaseForm {
public:
    AdFreeForm() = default;
    AdFreeForm(const AdFreeForm& other) : BaseForm(other) {}

    void OnBtnGetClick() {}

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtContent, m_TxtBigJade, m_TxtSmallJade, m_TxtNewPrice, m_TxtGet;
    Engine::Ref<Framework::Button> m_BtnGet;
};

}  // namespace OrvelUI
