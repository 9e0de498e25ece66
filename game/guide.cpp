// The tutorial's step, flags and script entry points.
#include "game/guide.h"

#include "config/state/setting_extension.h"
#include "game/events/all_events.h"
#include "game/player_settings.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame {

Guide& Guide::Instance() {
    // Never destroyed, as the other singletons.
    if (s_Instance == nullptr) s_Instance = new Guide();
    // This runs on each access, so a guide object that has gone missing is made again by the next
    // caller. The two holds are cleared only when one was made now, since this Guide outlives
    // worlds and would carry them over.
    if (s_Driver != nullptr && s_Driver->EnsureGuideObject()) {
        s_Instance->BlockShopCoin = false;
        s_Instance->BlockTest = false;
    }
    return *s_Instance;
}

void Guide::OnEnter() {
    m_StepId = PlayerSettings::GetGuideStepId();
    Engine::Log::Info("m_StepId => {0}", m_StepId);
    m_Guiding = false;
    m_StartedScript.reset();
}

void Guide::OnLeave() {
    m_StepId = static_cast<int>(GuideStep::None);
    m_Guiding = false;
    m_StartedScript.reset();
    BlockTest = false;
    BlockShopCoin = false;
    if (s_Driver != nullptr) s_Driver->StopAllRoutines();
}

// The step moves before the report, so from step 2 the value sent is 3 and local checks follow it
// at once.
void Guide::GoToNextStep() {
    ++m_StepId;
    PlayerSettings::SetGuideStepId(m_StepId);
}

// Both ends are included: step 4 with ShowMonster false gives false, while step 7 gives true
// whatever the flag says.
bool Guide::GenMonster() const {
    const bool holding = m_StepId >= static_cast<int>(GuideStep::BigSecond) &&
                         m_StepId <= static_cast<int>(GuideStep::BigSecond6);
    return !holding || ShowMonster;
}

void Guide::CloseAllOtherForms() {
    if (s_Driver != nullptr) s_Driver->CloseAllOtherForms();
}

bool Guide::HasOtherForms() const { return s_Driver != nullptr && s_Driver->HasOtherForms(); }

// Only the stored value changes; m_StepId keeps the running step, so IsStep and GenMonster answer
// as before.
void Guide::SkipAllGuide() {
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
        setting->SetInt(SettingExtension::GuideStepId, SettingExtension::SkippedGuideStep);
        setting->Save();
    }
}

void Guide::TestGuide() {
    // Set before the start, so a routine that runs at once already sees it.
    IsGuideUnlockTest1 = true;
    StartScript(Script::Test);
}

void Guide::LotusGuide() {
    StartScript(Script::Lotus);
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) SettingExtension::SetPassConditionGuide(*setting, 9, true);
}

void Guide::StartScript(Script script) {
    Engine::Log::Info("Guide: tutorial script {0} started at step {1}.", static_cast<int>(script), m_StepId);
    // Recorded even without a driver, so StartedScript tells what was asked for, not that a
    // routine is running.
    m_StartedScript = script;
    if (s_Driver != nullptr) s_Driver->StartScript(script);
}

// The leading true marks a step completion and leaves the last value 0; the integer overload
// passes false and fills the last value instead.
GuideStepCompleteEventArgs* GuideStepCompleteEventArgs::Fill(::OrvelGame::GuideStep step) {
    return Create(true, static_cast<std::int32_t>(step), 0);
}

GuideStepCompleteEventArgs* GuideStepCompleteEventArgs::Fill(std::int32_t passGuide) { return Create(false, 0, passGuide); }

}  // namespace OrvelGame
