// The kit's three task kinds.
#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "kit/condition_task.h"
#include "kit/count_down_task.h"
#include "kit/delay_task.h"

namespace OrvelKit {

// --- DelayTask ---

void DelayTask::Clear() {
    BaseTask::Clear();
    m_Timer = 0.0f;
    m_Duration = 0.0f;
    m_Action = nullptr;
}

void DelayTask::OnInternalUpdate(float elapseSeconds, float) {
    if (m_Timer < m_Duration)
        m_Timer += elapseSeconds;
    else
        OnCompleted();
}

void DelayTask::OnCompleted() {
    BaseTask::OnCompleted();
    if (m_Action) m_Action(*this);
}

// Cancelling calls the same action as completing, so the action has to tell the two apart from the
// task it is given.
void DelayTask::OnCancel() {
    BaseTask::OnCancel();
    if (m_Action) m_Action(*this);
}

// --- ConditionTask ---

void ConditionTask::Start(Framework::AnyRef userData, bool immediately) {
    // Checked before the base class starts the task, so one that lacks either part throws and is
    // not started.
    if (!m_Condition || !m_Action) throw std::logic_error("Condition or Action is null");
    BaseTask::Start(userData, immediately);
}

void ConditionTask::Clear() {
    BaseTask::Clear();
    m_Action = nullptr;
    m_Condition = nullptr;
}

void ConditionTask::OnInternalUpdate(float, float) {
    if (m_Condition && m_Condition()) OnCompleted();
}

void ConditionTask::OnCompleted() {
    BaseTask::OnCompleted();
    if (m_Action) m_Action(*this);
}

void ConditionTask::OnCancel() {
    BaseTask::OnCancel();
    if (m_Action) m_Action(*this);
}

// --- CountDownTask ---

CountDownTask& CountDownTask::AddUpdateListener(UpdateListener listener, const void* token) {
    // An empty listener, or one added after the task has finished, is dropped without notice.
    if (listener && !IsFinished(m_State)) m_UpdateActions.push_back({token, std::move(listener)});
    return *this;
}

CountDownTask& CountDownTask::AddCompleteListener(CompleteListener listener, const void* token) {
    if (listener && !IsFinished(m_State)) m_CompletedActions.push_back({token, std::move(listener)});
    return *this;
}

template <typename F>
void CountDownTask::Remove(std::vector<Listener<F>>& listeners, const void* token) {
    // Listeners added without a token cannot be removed singly; they stay until Clear.
    if (!token) return;
    // During a call round Invoke walks the list by index, and erasing would shift the entries so
    // that one is skipped. The call is only emptied here, which Invoke passes over.
    if (m_Invoking > 0) {
        for (auto& l : listeners)
            if (l.token == token) l.call = nullptr;
        return;
    }
    std::erase_if(listeners, [token](const Listener<F>& l) { return l.token == token; });
}

void CountDownTask::RemoveUpdateListener(const void* token) { Remove(m_UpdateActions, token); }
void CountDownTask::RemoveCompleteListener(const void* token) { Remove(m_CompletedActions, token); }

template <typename F, typename... Args>
void CountDownTask::Invoke(std::vector<Listener<F>>& listeners, Args&... args) {
    // Only the listeners present at the start are called. A listener may add
    // or remove listeners, so each is called through a copy, by index.
    ++m_Invoking;
    const std::size_t count = listeners.size();
    // The second bound matters when a listener calls Clear, which empties the list in the middle
    // of the round.
    for (std::size_t i = 0; i < count && i < listeners.size(); ++i) {
        F call = listeners[i].call;  // a copy: the listener may remove itself
        if (call) call(*this, args...);
    }
    // Rounds can nest, for example when an update listener cancels the task, so emptied entries
    // are swept only when the outermost one ends. The test for above 0 covers a Clear during the
    // round, which has already reset the counter.
    if (m_Invoking > 0 && --m_Invoking == 0) std::erase_if(listeners, [](const Listener<F>& l) { return !l.call; });
}

void CountDownTask::OnInternalUpdate(float elapseSeconds, float) {
    m_Timer += elapseSeconds;
    // Invoke takes its arguments by lvalue reference, so the sum needs a local.
    float current = m_Timer + m_BeginTime;
    float duration = m_Duration;
    if (!m_UpdateActions.empty()) Invoke(m_UpdateActions, current, duration);
    // Time and state are read afresh because a listener may have changed them. With a begin time
    // of 3 and a duration of 10, the task completes once the timer reaches 7.
    if (m_Timer + m_BeginTime >= m_Duration && !IsFinished(m_State)) OnCompleted();
}

void CountDownTask::OnCompleted() {
    BaseTask::OnCompleted();
    Invoke(m_CompletedActions);
}

void CountDownTask::OnCancel() {
    BaseTask::OnCancel();
    Invoke(m_CompletedActions);
}

void CountDownTask::Clear() {
    BaseTask::Clear();
    m_BeginTime = 0.0f;
    m_Timer = 0.0f;
    m_Duration = 0.0f;
    m_UpdateActions.clear();
    m_CompletedActions.clear();
    m_Invoking = 0;
}

std::string CountDownTask::ToString() const {
    return fmt::format("CountDownTask State:{0} Detail:{{ current:{1}, duration:{2}}}", TaskStateName(m_State),
                       m_Timer + m_BeginTime, m_Duration);
}

}  // namespace OrvelKit
