/*
 * Fills the offer's texts from the tuning parameters at each open, using widgets looked up at
 * init. The press listener is attached at init as well, so opening the form again adds no second
 * one.
 */
#include "ui/social/ad_free_form.h"

#include <array>
#include <fmt/format.h>

#include "config/param_utility.h"
#include "ui/social/social_widgets.h"

namespace OrvelUI {

using P = OrvelGame::ParamUtility;

void AdFreeForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtContent = RequireWidget<Framework::Text>(*this, "m_TxtContent");
    m_TxtBigJade = RequireWidget<Framework::Text>(*this, "m_TxtBigJade");
    m_TxtSmallJade = RequireWidget<Framework::Text>(*this, "m_TxtSmallJade");
    m_TxtNewPrice = RequireWidget<Framework::Text>(*this, "m_TxtNewPrice");
    m_TxtGet = RequireWidget<Framework::Text>(*this, "m_TxtGet");
    m_BtnGet = RequireWidget<Framework::Button>(*this, "m_BtnGet");
    // A failed init stops here, before m_BtnGet is dereferenced.
    if (InitFailed()) return;
    m_BtnGet->OnClick().AddListener([this] { OnBtnGetClick(); });
}

void AdFreeForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    Social::SetInt(m_TxtTitle, P::days);
    Social::SetFloat(m_TxtNewPrice, static_cast<float>(P::realPrice));
    if (Framework::Text* content = m_TxtContent.Get()) {
        // The order matters, as the values go in as a list: with bigJadeNum 10, days 30 and
        // smallJadeNum 2 the text receives 10, 30, 2, 30.
        const std::array values = {P::bigJadeNum, P::days, P::smallJadeNum, P::days};
        OrvelKit::TextLocalizationExtensions::SetParameterValue(*content, values);
    }
    Social::SetPlain(m_TxtBigJade, fmt::format("x{0}", P::bigJadeNum));
    Social::SetInt(m_TxtSmallJade, P::smallJadeNum);
    Social::Show(m_TxtGet, false);
}

}  // namespace OrvelUI
