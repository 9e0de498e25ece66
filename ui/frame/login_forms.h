// The forms from a cold start to the venue: the consent form (66), the
// health notice (65), the login form (67), which starts the channel login
// and then serves as the loading screen, the age notice (68) and the desktop
// login form (71). They do not connect: the login procedure opens them and
// answers the events they raise.
//
//   ProtocolForm  OK: "ProtocolConfirmed", OnProtocolConfirmEventArgs; Cancel quits
//   LoginForm     agreement tick ("toggle_protocol") gates ClickLoginBtnEventArgs;
//                 UpdateLoadingProgressEventArgs fills the bar; LoginFailedEventArgs
//                 brings the buttons back with a tip
//   PCLoginForm   a typed account id of weighted length <= 18 as "player.accountID"
#pragma once
#include <vector>

#include "game/game_events.h"
#include "kit/canvas_form.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class ProtocolForm final : public OrvelKit::CanvasForm {
public:
    static constexpr int FixedDepth = 203;  // above the health notice

    ProtocolForm() = default;
    ProtocolForm(const ProtocolForm& other) : CanvasForm(other) {}

    void OnBtnOk();
    void OnBtnCancel();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    int CalcDepth(int uiGroupDepth, int depthInUIGroup, int oldDepth) const override;
};

class HealthForm final : public OrvelKit::CanvasForm {
public:
    static constexpr int FixedDepth = 202;

    HealthForm() = default;
    HealthForm(const HealthForm& other) : CanvasForm(other) {}

protected:
    bool EnableFadeIn() const override { return true; }
    int CalcDepth(int uiGroupDepth, int depthInUIGroup, int oldDepth) const override;
};

class LoginForm final : public OrvelKit::CanvasForm {
public:
    static constexpr std::string_view ToggleProtocolPreference = "toggle_protocol";  // int 1 or 0

    LoginForm() = default;
    LoginForm(const LoginForm& other) : CanvasForm(other) {}

    Framework::Button* BtnLogin() const { return m_BtnLogin.Get(); }
    Framework::Toggle* ToggleProtocol() const { return m_ToggleProtocol.Get(); }
    // The login, notice-board and change-account buttons are shown.
    bool ButtonsShown() const;

    void OnBtnLogin();
    void OnBtnChangeAccount();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void InternalSetVisible(bool visible) override;

private:
    void OnUpdateLoadingProgress(const Framework::AnyRef& sender, const OrvelGame::UpdateLoadingProgressEventArgs& e);
    void OnLoginFailed(const Framework::AnyRef& sender, const OrvelGame::LoginFailedEventArgs& e);
    void ShowButtons(bool shown);

    Engine::Ref<Engine::SceneObject> m_PanelProgress;
    Engine::Ref<Framework::Image> m_ProgressBar;
    Engine::Ref<Framework::Text> m_TxtProgress;
    Engine::Ref<Framework::Button> m_BtnLogin;
    Engine::Ref<Framework::Toggle> m_TogCheck;
    Engine::Ref<Framework::Toggle> m_ToggleProtocol;
    Engine::Ref<Framework::Button> m_BtnUser, m_BtnUserProtocol, m_BtnPrivacy, m_BtnPrivacyProtocol;
    Engine::Ref<Framework::Button> m_BtnAge, m_BtnChangeAccount, m_BtnBBS;
    std::vector<Engine::Ref<Engine::SkeletonGraphic>> m_Graphics;
};

class AgeForm final : public BaseForm {
public:
    AgeForm() = default;
    AgeForm(const AgeForm& other) : BaseForm(other) {}
};

class PCLoginForm final : public OrvelKit::CanvasForm {
public:
    static constexpr int MaxLimit = 18;  // weighted length
    static constexpr std::string_view PlayerPreference = "player";

    PCLoginForm() = default;
    PCLoginForm(const PCLoginForm& other) : CanvasForm(other) {}

    void OnBtnOk();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::InputField> m_TxtName;
    Engine::Ref<Framework::Button> m_BtnOk;
};

}  // namespace OrvelUI
