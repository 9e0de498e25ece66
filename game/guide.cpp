// The tutorial's step, flags and script entry points.
#include "game/guide.h"

#include "game/player_settings.h"
#include "platform/engine/log.h"

namespace OrvelGame {

Guide& Guide::Instance() {
    // Never destroyed, as the other singletons.
    if (s_Instance == nullptr) s_Instance = new Guide();
    return *s_Instance;
}

void Guide::OnEnter() {
    m_StepId = PlayerSettings::GetGuideStepId();
    m_Guiding = false;
    m_StartedScript.reset();
}

void Guide::OnLeave() {
    m_StepId = static_cast<int>(GuideStep::None);
    m_Guiding = false;
    m_StartedScript.reset();
}

bool Guide::GenMonster() const {
    const bool holding = m_StepId >= static_cast<int>(GuideStep::BigSecond) &&
                         m_StepId <= static_cast<int>(GuideStep::BigSecond6);
    return !holding || m_ShowMonsters;
}

void Guide::TestGuide() {
    IsGuideUnlockTest1 = true;
    StartScript(Script::Test);
}

void Guide::StartScript(Script script) {
    Engine::Log::Info("Guide: tutorial script {0} asked for at step {1}.", static_cast<int>(script), m_StepId);
    m_StartedScript = script;
}

}  // namespace OrvelGame
