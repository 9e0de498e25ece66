// CountDownTask: counts scaled seconds from a begin value up to a duration,
// telling its update listeners the current value on every internal update and
// its completion listeners when the duration is reached (or on cancel).
//
// Listeners carry an optional token (usually the owner's this) by which they
// are removed; listeners added without one stay until the task is reset.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kit/base_task.h"

namespace OrvelKit {

class CountDownTask : public BaseTask {
public:
    using UpdateListener = std::function<void(CountDownTask&, float current, float duration)>;  // seconds, scaled
    // Called on completion and on cancel; State() tells which.
    using CompleteListener = std::function<void(CountDownTask&)>;

    CountDownTask& SetBeginTime(float begin) {  // seconds, scaled
        m_BeginTime = begin;
        return *this;
    }
    CountDownTask& SetDuration(float duration) {  // seconds, scaled
        m_Duration = duration;
        return *this;
    }
    // An empty listener, or any listener once the task has finished, is ignored.
    CountDownTask& AddUpdateListener(UpdateListener listener, const void* token = nullptr);
    CountDownTask& AddCompleteListener(CompleteListener listener, const void* token = nullptr);
    // Removes every listener added with that token (a null token removes nothing).
    void RemoveUpdateListener(const void* token);
    void RemoveCompleteListener(const void* token);

    void Clear() override;
    void OnCompleted() override;
    void OnCancel() override;
    // "CountDownTask State:Running Detail:{ current:2.5, duration:5}"
    std::string ToString() const;

protected:
    // Adds the elapsed time, tells the update listeners timer + begin, and
    // completes once that reaches the duration.
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    template <typename F>
    struct Listener {
        const void* token;
        F call;  // empty once removed during a call
    };
    template <typename F, typename... Args>
    void Invoke(std::vector<Listener<F>>& listeners, Args&... args);
    template <typename F>
    void Remove(std::vector<Listener<F>>& listeners, const void* token);

    float m_BeginTime = 0.0f;  // seconds, scaled
    float m_Timer = 0.0f;      // seconds, scaled
    float m_Duration = 0.0f;   // seconds, scaled
    std::vector<Listener<UpdateListener>> m_UpdateActions;
    std::vector<Listener<CompleteListener>> m_CompletedActions;
    int m_Invoking = 0;  // listener calls under way; removals then only empty the entry
};

}  // namespace OrvelKit
