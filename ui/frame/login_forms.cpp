/*
 * Runs the forms a player passes on the way into the game: consent, health notice, login and the
 * typed account name. They do not call one another; results leave as events, data node values or
 * stored settings. LoginForm raises its click event only with the terms ticked, then hides its
 * buttons until a failure event brings them back. Consent, ticks and the last typed name are kept
 * in the settings, from which the tick and the name are restored on opening.
 */
#include "ui/frame/login_forms.h"

#include <algorithm>
#include <cmath>

#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "kit/game_instance.h"
#include "kit/sdk_components.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/account_form_services.h"

namespace OrvelUI {

namespace {

template <typename T>
void Bind(Framework::LogicBehaviour& form, Engine::Ref<T>& field, std::string_view name) {
    // The stored reference can turn out empty, so users of a bound field test Get() before each
    // use.
    field = Engine::Ref<T>(RequireWidget<T>(form, name));
}

// A missing button simply gets no listener, which lets the OnInit methods wire up their buttons
// without checking each one.
void OnClick(const Engine::Ref<Framework::Button>& button, std::function<void()> action) {
    if (Framework::Button* b = button.Get()) b->OnClick().AddListener(std::move(action));
}

void OpenForm(int formId) {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::OpenUIForm(*ui, formId);
}

}  // namespace

// ---- ProtocolForm ----

void ProtocolForm::OnInit(const Framework::AnyRef& userData) {
    CanvasForm::OnInit(userData);
    // Local references are enough, since the buttons are needed only while the listeners are
    // attached.
    Engine::Ref<Framework::Button> user, privacy, ok, cancel;
    Bind(*this, user, "m_BtnUser");
    Bind(*this, privacy, "m_BtnPrivacy");
    Bind(*this, ok, "m_BtnOk");
    Bind(*this, cancel, "m_BtnCancel");
    OnClick(user, [] { AccountFormSettings::OpenDocument(AccountFormSettings::UserAgreementAddress); });
    OnClick(privacy, [] { AccountFormSettings::OpenDocument(AccountFormSettings::PrivacyPolicyAddress); });
    OnClick(ok, [this] { OnBtnOk(); });
    OnClick(cancel, [this] { OnBtnCancel(); });
}

// Ignores the group and form depths it is given. Adding the result to oldDepth gives FixedDepth +
// OriginalDepth(), so the form ends at the same depth however often this is applied.
int ProtocolForm::CalcDepth(int, int, int oldDepth) const { return FixedDepth + OriginalDepth() - oldDepth; }

void ProtocolForm::OnBtnOk() {
    // Stored before the event is raised, so a listener that reads the setting already sees the
    // consent. Without a settings component the error is logged and the player can still go on.
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
        OrvelGame::SettingExtension::SetIsProtocolConfirmed(*settings, true);
    else
        Engine::Log::Error("The consent is not stored: there is no settings component.");
    OrvelGame::RaiseEvent(this, OrvelGame::OnProtocolConfirmEventArgs::Fill());
    Close();
}

void ProtocolForm::OnBtnCancel() { AccountFormServices().Quit(); }

// ---- HealthForm ----

int HealthForm::CalcDepth(int, int, int oldDepth) const { return FixedDepth + OriginalDepth() - oldDepth; }

// ---- LoginForm ----

void LoginForm::OnInit(const Framework::AnyRef& userData) {
    CanvasForm::OnInit(userData);
    // Collected once here so that InternalSetVisible can switch them without searching the
    // children again.
    for (Engine::SkeletonGraphic* graphic : Owner().GetComponentsInChildren<Engine::SkeletonGraphic>(true))
        m_Graphics.emplace_back(graphic);
    // Looked up with FindWidget, unlike the widgets below, which go through RequireWidget.
    m_PanelProgress = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(Owner(), "m_PanelProgress"));
    Bind(*this, m_ProgressBar, "m_ProgressBar");
    Bind(*this, m_TxtProgress, "m_TxtProgress");
    Bind(*this, m_BtnLogin, "m_BtnLogin");
    Bind(*this, m_TogCheck, "m_TogCheck");
    Bind(*this, m_ToggleProtocol, "m_ToggleProtocol");
    Bind(*this, m_BtnUser, "m_BtnUser");
    Bind(*this, m_BtnUserProtocol, "m_BtnUserProtocol");
    Bind(*this, m_BtnPrivacy, "m_BtnPrivacy");
    Bind(*this, m_BtnPrivacyProtocol, "m_BtnPrivacyProtocol");
    Bind(*this, m_BtnAge, "m_BtnAge");
    Bind(*this, m_BtnChangeAccount, "m_BtnChangeAccount");
    Bind(*this, m_BtnBBS, "m_BtnBBS");
    // The two toggles keep separate records. This one writes an integer preference that OnOpen
    // reads back, and saves it at once; m_TogCheck goes through SetReadPrivacy.
    if (Framework::Toggle* tick = m_ToggleProtocol.Get()) {
        tick->OnValueChanged().AddListener([](bool on) {
            Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
            if (!settings) return;
            settings->SetInt(ToggleProtocolPreference, on ? 1 : 0);
            settings->Save();
        });
    }
    if (Framework::Toggle* read = m_TogCheck.Get()) {
        read->OnValueChanged().AddListener([](bool on) {
            if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
                OrvelGame::SettingExtension::SetReadPrivacy(*settings, on);
        });
    }
    OnClick(m_BtnLogin, [this] { OnBtnLogin(); });
    OnClick(m_BtnChangeAccount, [this] { OnBtnChangeAccount(); });
    OnClick(m_BtnAge, [] { OpenForm(OrvelKit::UIFormType::U_Age); });
    OnClick(m_BtnBBS, [] { OpenForm(OrvelKit::UIFormType::U_BBS); });
    // Each document can be reached from two buttons, and both get the same action.
    for (auto* button : {&m_BtnUser, &m_BtnUserProtocol})
        OnClick(*button, [] { AccountFormSettings::OpenDocument(AccountFormSettings::UserAgreementAddress); });
    for (auto* button : {&m_BtnPrivacy, &m_BtnPrivacyProtocol})
        OnClick(*button, [] { AccountFormSettings::OpenDocument(AccountFormSettings::PrivacyPolicyAddress); });
}

void LoginForm::OnOpen(const Framework::AnyRef& userData) {
    CanvasForm::OnOpen(userData);
    // Subscribing comes before the channel's onLogin, so an event raised during that call already
    // reaches this form.
    Subscribe<&LoginForm::OnUpdateLoadingProgress>(this);
    Subscribe<&LoginForm::OnLoginFailed>(this);
    if (auto* sdk = ChannelFor("onLogin")) sdk->onLogin();
    const Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    // Only a stored value of exactly 1 counts as ticked. A first run or a missing settings
    // component leaves the box empty, so the player has to agree actively.
    const bool ticked = settings && settings->HasSetting(ToggleProtocolPreference) &&
                        settings->GetInt(ToggleProtocolPreference, 0) == 1;
    // Set without notifying, as the listener from OnInit would otherwise write the value just read
    // back to the settings.
    if (Framework::Toggle* tick = m_ToggleProtocol.Get()) tick->SetIsOnWithoutNotify(ticked);
    ShowButtons(true);
}

// The login button stands for all three, since ShowButtons switches them together. A missing
// button reads as not shown.
bool LoginForm::ButtonsShown() const {
    const Framework::Button* login = m_BtnLogin.Get();
    return login && login->Owner().ActiveSelf() && login->IsInteractable();
}

void LoginForm::ShowButtons(bool shown) {
    for (auto* button : {&m_BtnLogin, &m_BtnBBS, &m_BtnChangeAccount}) {
        if (Framework::Button* b = button->Get()) {
            b->Owner().SetActive(shown);
            b->SetInteractable(shown);
        }
    }
}

void LoginForm::OnBtnLogin() {
    const Framework::Toggle* tick = m_ToggleProtocol.Get();
    // A missing toggle is treated like an unticked one: the login does not start and the player
    // sees the tip.
    if (!tick || !tick->IsOn()) {
        AccountFormServices().ShowTip("LoginTips1");
        return;
    }
    OrvelGame::RaiseEvent(this, OrvelGame::Event::ClickLoginBtnEventArgs::Create());
    ShowButtons(false);
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_BBS);
}

void LoginForm::OnBtnChangeAccount() {
    // Without a channel the button does nothing. Otherwise the current account is logged out
    // before the new login is requested.
    if (auto* sdk = ChannelFor("onLogout")) {
        sdk->onLogout();
        sdk->onLogin();
    }
}

void LoginForm::OnUpdateLoadingProgress(const Framework::AnyRef&, const OrvelGame::UpdateLoadingProgressEventArgs& e) {
    // NaN and infinities become 0, because std::clamp does not filter NaN and converting it to int
    // is undefined.
    const float value = std::isfinite(e.Value) ? std::clamp(e.Value, 0.0f, 1.0f) : 0.0f;
    // Rounded down, so 0.999 shows 99% and 100% appears only at full progress.
    if (Framework::Text* text = m_TxtProgress.Get())
        text->SetText(fmt::format("{0}%", static_cast<int>(std::floor(value * 100.0f))));
    if (Framework::Image* bar = m_ProgressBar.Get()) bar->SetFillAmount(value);
}

void LoginForm::OnLoginFailed(const Framework::AnyRef&, const OrvelGame::LoginFailedEventArgs& e) {
    // With the buttons already visible no login is waiting, so a late or repeated failure shows no
    // second tip.
    if (ButtonsShown()) return;
    Engine::Log::Warning("Login failed ({0}); the login buttons are back.", e.Reason);
    ShowButtons(true);
    AccountFormServices().ShowTip("Tips_LoginFailed");
}

void LoginForm::InternalSetVisible(bool visible) {
    CanvasForm::InternalSetVisible(visible);
    // Skeleton graphics are enabled one by one here, in addition to what the base form does for
    // visibility.
    for (const auto& graphic : m_Graphics)
        if (Engine::SkeletonGraphic* g = graphic.Get()) g->SetEnabled(visible);
}

// ---- PCLoginForm ----

void PCLoginForm::OnInit(const Framework::AnyRef& userData) {
    CanvasForm::OnInit(userData);
    Bind(*this, m_TxtName, "m_TxtName");
    Bind(*this, m_BtnOk, "m_BtnOk");
    OnClick(m_BtnOk, [this] { OnBtnOk(); });
}

void PCLoginForm::OnOpen(const Framework::AnyRef& userData) {
    CanvasForm::OnOpen(userData);
    const Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    // Offers the name accepted last time. Without settings the field is emptied, so no text from
    // an earlier opening remains.
    if (Framework::InputField* input = m_TxtName.Get())
        input->SetTextWithoutNotify(settings ? settings->GetString(PlayerPreference, "") : std::string());
}

void PCLoginForm::OnBtnOk() {
    Framework::InputField* input = m_TxtName.Get();
    const std::string text = input ? input->GetText() : std::string();
    Engine::Log::Info("account => {0}", text);
    // A rejected name leaves the form open, with neither the data nodes nor the stored name
    // changed.
    if (!CheckTypedName(text, MaxLimit)) return;
    // Account and token are set before Close, so code that reacts to the closing finds both.
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode()) {
        nodes->SetData<OrvelGame::DataNodePath::AccountID::Var>(OrvelGame::DataNodePath::AccountID::Pattern_, text);
        // No password is asked for here; the token node receives the marker from the flow
        // settings, or its default.
        nodes->SetData<OrvelGame::DataNodePath::Token::Var>(
            OrvelGame::DataNodePath::Token::Pattern_,
            OrvelGame::FlowSettings::GetString(AccountFormSettings::DesktopTokenMarker,
                                               AccountFormSettings::DefaultDesktopTokenMarker));
    }
    // Kept for OnOpen, which fills the field with it next time.
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting()) settings->SetString(PlayerPreference, text);
    Close();
}

}  // namespace OrvelUI
