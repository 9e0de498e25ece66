/*
 * Carries a task through its states and limits how often its work runs. OnInit and Start prepare
 * the timer, then OnUpdate gathers scaled time in it and calls OnInternalUpdate once the interval
 * is reached. The state changes don't check the previous state, so the caller must keep the order.
 */
#include "kit/base_task.h"

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "platform/engine/log.h"

namespace OrvelKit {

std::string_view TaskStateName(TaskState state) {
    switch (state) {
        case TaskState::Free: return "Free";
        case TaskState::Waiting: return "Waiting";
        case TaskState::Running: return "Running";
        case TaskState::Completed: return "Completed";
        case TaskState::Failed: return "Failed";
        case TaskState::Canceled: return "Canceled";
    }
    return "Unknown";
}

void BaseTask::Clear() {
    m_State = TaskState::Free;
    m_SerialId = 0;
    m_CheckTimer = 0.0f;
    m_CheckInterval = 0.0f;
    TaskGroupName.clear();
    UserData = nullptr;
}

void BaseTask::OnInit(int serialId) {
    m_State = TaskState::Free;
    m_CheckTimer = 0.0f;
    m_CheckInterval = 0.0f;
    m_SerialId = serialId;
}

void BaseTask::OnStart() { m_State = TaskState::Running; }

void BaseTask::OnCompleted() {
    m_State = TaskState::Completed;
    Engine::Log::Debug("{0}:[{1}] completed", ClassName(), m_SerialId);
}

void BaseTask::OnCancel() {
    m_State = TaskState::Canceled;
    Engine::Log::Debug("{0}:[{1}] canceled", ClassName(), m_SerialId);
}

void BaseTask::Start(Framework::AnyRef userData, bool immediately) {
    m_State = TaskState::Waiting;
    UserData = userData;
    // A full timer opens the gate on the first update. Set the interval before this: raising it
    // afterwards from 0 to 0.5 leaves the timer at 0, and the task waits.
    if (immediately) m_CheckTimer = m_CheckInterval;
}

void BaseTask::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    // With interval 0.5 and frames of 0.2, three updates only fill the timer to 0.6; the fourth
    // passes 0.6 on and resets it.
    if (m_CheckTimer < m_CheckInterval) {
        m_CheckTimer += elapseSeconds;
        return;
    }
    // True for a timer of zero, as with interval 0, where the work gets this frame's time instead.
    if (m_CheckTimer < std::numeric_limits<float>::denorm_min()) m_CheckTimer = elapseSeconds;
    OnInternalUpdate(m_CheckTimer, realElapseSeconds);
    m_CheckTimer = 0.0f;
}

BaseTask& BaseTask::SetCheckInterval(float interval) {
    m_CheckInterval = interval;
    return *this;
}

std::string BaseTask::ClassName() const {
    const std::type_info& type = typeid(*this);
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // The namespace is everything up to the last "::" before any template arguments.
    const std::size_t args = name.find('<');
    // Searching back from the first '<' leaves scopes inside template arguments alone:
    // "A::B<C::D>" becomes "B<C::D>".
    const std::size_t scope = name.rfind("::", args);
    if (scope != std::string::npos && (args == std::string::npos || scope < args)) name.erase(0, scope + 2);
    return name;
}

}  // namespace OrvelKit
