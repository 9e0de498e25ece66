// DelayTask: acts once its delay has passed (scaled seconds).
//
//   task.AddParallelTask<DelayTask>().SetDelay(0.1f).SetAction([](DelayTask& t) {
//       if (t.State() == TaskState::Completed) ...;   // also called on cancel
//   }).Start({}, true);
#pragma once
#include <functional>

#include "kit/base_task.h"

namespace OrvelKit {

class DelayTask : public BaseTask {
public:
    // Called on completion and on cancel; State() tells which.
    using Action = std::function<void(DelayTask&)>;

    DelayTask& SetDelay(float delay) {  // seconds, scaled
        m_Duration = delay;
        return *this;
    }
    DelayTask& SetAction(Action action) {
        m_Action = std::move(action);
        return *this;
    }

    void Clear() override;
    void OnCompleted() override;
    void OnCancel() override;

protected:
    // Completes on the first internal update that finds the delay reached.
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    float m_Timer = 0.0f;     // seconds, scaled
    float m_Duration = 0.0f;  // seconds, scaled
    Action m_Action;
};

}  // namespace OrvelKit
