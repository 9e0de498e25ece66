/*
 * Counts the lamp draw's cooldown down on two widgets, from one calculation over the stored time
 * of the last run. Both widgets keep a flag and a remaining time: a redraw sets them, and the
 * per-frame update recomputes the time from the server clock while the flag is on, then hides the
 * display at zero. A draw info event stores the day's run count before redrawing, because
 * visibility and clicks are decided from that stored count. Subscriptions are made on show or
 * enable and dropped on hide or disable.
 */
#include "ui/frame/draw_event_button.h"

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/time.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {
namespace {

using OrvelGame::ParamUtility;
using OrvelGame::SettingExtension;

// The clamp comes before the cast because a float beyond the range of int has no defined
// conversion; a negative rest reads as zero.
std::string CountDownText(float seconds) {
    return OrvelKit::Utilities::Format::FormatSeconds(static_cast<int>(std::clamp(seconds, 0.0f, 2.0e9f)));
}

}  // namespace

// The result goes negative once the cooldown is over, and callers take zero or less as finished.
// With a DrawCD of 600 and a run 540000 ms ago, 600 - 540.0 leaves 60 seconds.
std::optional<float> DrawCooldownAt(std::int64_t nowMs) {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) return std::nullopt;
    const Engine::DateTime last = SettingExtension::GetLastDrawDate(*setting);
    // MinValue marks that no run was stored; subtracting it would otherwise look like a cooldown
    // long over.
    if (last == OrvelKit::Utilities::Date::MinValue()) return std::nullopt;
    const std::int64_t since = Engine::SaturatingSub(nowMs, Engine::UnixMillisecondsFromDateTime(last));
    return static_cast<float>(static_cast<double>(ParamUtility::DefaultDrawCD) - static_cast<double>(since) / 1000.0);
}

std::optional<float> DrawCooldownLeft() {
    // The server clock counts in seconds, hence the factor 1000.
    return DrawCooldownAt(Engine::SaturatingMul(OrvelGame::GameController::Instance().ServerTimeNow(), 1000));
}

// Without settings the answer is false, so the button hides and ignores clicks.
bool DrawRunsLeft() {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting && SettingExtension::GetTodayDrawTimes(*setting) < ParamUtility::DefaultDrawChance;
}

// ---- DrawEventButton ----

void DrawEventButton::OnInit() {
    ItemEventButton::OnInit();
    m_IgnoreInterval = true;
    m_TxtTime = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(Owner(), "m_TxtTime"));
    if (!m_TxtTime) Engine::Log::Error("The lamp draw's event button has no 'm_TxtTime'; it shows no cooldown.");
}

void DrawEventButton::OnShow(IMarqueeHost& host) {
    // The base puts a button shown before a return to login back in the column:
    // its show task would take it as shown and never slide it in.
    ItemEventButton::OnShow(host);
    Subscribe<&DrawEventButton::OnDrawFormClosed>(this);
    Subscribe<&DrawEventButton::OnDrawInfoUpdate>(this);
    Redraw();
}

void DrawEventButton::ShowTime(bool shown) {
    if (Framework::Text* text = m_TxtTime.Get()) text->Owner().SetActive(shown);
}

void DrawEventButton::Redraw() {
    // Cleared first, so that an unknown run time leaves no countdown running.
    cdFlag = false;
    if (std::optional<float> left = DrawCooldownLeft()) {
        m_CdTime = *left;
        cdFlag = m_CdTime > 0.0f;
    }
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    Owner().SetActive(setting && SettingExtension::IsPassConditionTask(*setting, ParamUtility::taskOpen5) && DrawRunsLeft());
    ShowTime(cdFlag);
    if (cdFlag)
        if (Framework::Text* text = m_TxtTime.Get()) text->SetText(CountDownText(m_CdTime));
}

void DrawEventButton::OnUpdate(float) {
    if (!cdFlag) return;
    // Read afresh rather than reduced by the frame time, so the display cannot drift from the
    // server clock.
    if (std::optional<float> left = DrawCooldownLeft()) m_CdTime = *left;
    if (m_CdTime <= 0.0f) {
        cdFlag = false;
        m_CdTime = 0.0f;
        ShowTime(false);
        return;
    }
    if (Framework::Text* text = m_TxtTime.Get()) text->SetText(CountDownText(m_CdTime));
}

void DrawEventButton::OnDrawInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs& e) {
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        SettingExtension::SetTodayDrawTimes(*setting, e.m_count);
    // Must follow the store above: Redraw reads the count back through DrawRunsLeft.
    Redraw();
}

void DrawEventButton::OnDrawFormClosed(const Framework::AnyRef&, const OrvelGame::DrawFormClosedArgs&) {
    cdFlag = false;
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting && SettingExtension::GetTodayDrawTimes(*setting) > 0)
        if (std::optional<float> left = DrawCooldownLeft(); left && *left > 0.0f) {
            m_CdTime = *left;
            cdFlag = true;
            ShowTime(true);
        }
    // m_Shown is set in OnPerform, so a button that has not yet performed asks for no hiding.
    if (m_Shown && !DrawRunsLeft())
        OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::Event::HideMarqueeEventButtonArgs::Create(m_Type, m_Id));
}

void DrawEventButton::OnClick() {
    // Only the day's runs are tested; a running cooldown does not block the click.
    if (!DrawRunsLeft()) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_DrawStart);
}

// ---- DrawButton ----

void DrawButton::OnEnable() {
    // Looked up once and kept, while the subscription is renewed on each enable because OnDisable
    // drops it.
    if (!m_TxtTime) m_TxtTime = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(Owner(), "m_TxtTime"));
    Subscribe<&DrawButton::OnDrawFormClosed>(this);
}

// Switches the text's parent, so whatever is drawn around the time goes with it.
void DrawButton::ShowBadge(bool shown) {
    if (Framework::Text* text = m_TxtTime.Get())
        if (Engine::SceneObject* badge = text->Owner().Parent()) badge->SetActive(shown);
}

void DrawButton::Redraw() {
    cdFlag = false;
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // With no run counted today the badge stays hidden, even if the last stored run is recent
    // enough to leave a positive rest.
    if (setting && SettingExtension::GetTodayDrawTimes(*setting) > 0)
        if (std::optional<float> left = DrawCooldownLeft()) {
            m_CdTime = *left;
            cdFlag = m_CdTime > 0.0f;
        }
    ShowBadge(cdFlag);
    if (cdFlag)
        if (Framework::Text* text = m_TxtTime.Get()) text->SetText(CountDownText(m_CdTime));
}

void DrawButton::Update() {
    if (!cdFlag) return;
    if (std::optional<float> left = DrawCooldownLeft()) m_CdTime = *left;
    if (m_CdTime <= 0.0f) {
        cdFlag = false;
        m_CdTime = 0.0f;
        ShowBadge(false);
        return;
    }
    if (Framework::Text* text = m_TxtTime.Get()) text->SetText(CountDownText(m_CdTime));
}

}  // namespace OrvelUI
