#include "game/seven_day_check_task.h"

#include "game/game_controller.h"

namespace OrvelGame {

SevenDayCheckTask::DueCheck& SevenDayCheckTask::DueCheckRef() {
    static DueCheck check;
    return check;
}

void SevenDayCheckTask::OnInternalUpdate(float, float) {
    const DueCheck& due = DueCheckRef();
    if (!due) {
        OnCompleted();
        return;
    }
    if (!due()) return;  // asked again at the next check
    GameController::Instance().OpenUIForm(SevenDayFormId);
    OnCompleted();
}

}  // namespace OrvelGame
