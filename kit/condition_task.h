// ConditionTask: polls a predicate at its check interval and acts when it holds.
//
//   task.AddSerialTask<ConditionTask>("Launch")
//       .SetCondition([] { return ready; })
//       .SetAction([](ConditionTask& t) { ... })   // also called on cancel
//       .SetCheckInterval(0.5f)
//       .Start({}, true);
#pragma once
#include <functional>

#include "kit/base_task.h"

namespace OrvelKit {

class ConditionTask : public BaseTask {
public:
    // Called on completion and on cancel; State() tells which.
    using Action = std::function<void(ConditionTask&)>;
    using Condition = std::function<bool()>;

    ConditionTask& SetAction(Action action) {
        m_Action = std::move(action);
        return *this;
    }
    ConditionTask& SetCondition(Condition condition) {
        m_Condition = std::move(condition);
        return *this;
    }

    // Throws std::logic_error "Condition or Action is null" when either is
    // missing; the task then stays unstarted.
    void Start(Framework::AnyRef userData = {}, bool immediately = false) override;
    void Clear() override;
    void OnCompleted() override;
    void OnCancel() override;

protected:
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    Action m_Action;
    Condition m_Condition;
};

}  // namespace OrvelKit
