// SevenDayCheckTask: the kit task that opens the seven-day reward form (53)
// when it is due. When it is due belongs to the task screens; until they
// install their check (SetDueCheck), the task finishes at its first update
// without opening anything; with a check it runs until the check answers true.
#pragma once
#include <functional>

#include "kit/base_task.h"

namespace OrvelGame {

class SevenDayCheckTask final : public OrvelKit::BaseTask {
public:
    static constexpr int SevenDayFormId = 53;
    // Answers whether the form should open now.
    using DueCheck = std::function<bool()>;
    static void SetDueCheck(DueCheck check) { DueCheckRef() = std::move(check); }

protected:
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    static DueCheck& DueCheckRef();
};

}  // namespace OrvelGame
