/*
 * Decides whether a seven-day gift waits and opens its form if so. Start cancels on an unusable
 * state; otherwise the next update compares the installed claimed count with the login day, then
 * cancels or completes. The count's source must be installed before Start.
 */
#include "game/seven_day_check_task.h"

#include <algorithm>

#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"

namespace OrvelGame {

// A function-local static is built on first use, so the source can be installed at any point of
// start-up.
SevenDayCheckTask::ClaimedCount& SevenDayCheckTask::ClaimedCountRef() {
    static ClaimedCount source;
    return source;
}

int SevenDayCheckTask::Claimed() {
    const ClaimedCount& source = ClaimedCountRef();
    return source ? source() : -1;
}

// On login day 9 with 6 claimed, min(9, 7) is 7 and a gift is due; with 7 claimed none is. A count
// of -1 is never due.
bool SevenDayCheckTask::GiftDue(int claimed, int loginDay) {
    return claimed >= 0 && claimed < std::min(loginDay, kDays);
}

int SevenDayCheckTask::LoginDay() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<DataNodePath::LoginDay::Var>(DataNodePath::LoginDay::Pattern_) : nullptr;
    return v ? v->Value() : 0;
}

void SevenDayCheckTask::Start(Framework::AnyRef userData, bool) {
    BaseTask::Start(std::move(userData), true);
    const Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    const int claimed = Claimed();
    if ((ui && OrvelKit::UIExtension::HasUIForm(*ui, SevenDayFormId)) || claimed < 0 || claimed > kDays) {
        if (!ClaimedCountRef()) Engine::Log::Error("SevenDayCheckTask: no claimed count is installed; the gift check is cancelled.");
        OnCancel();
    }
}

void SevenDayCheckTask::Clear() {
    BaseTask::Clear();
    m_SkipDateCheck = false;
}

void SevenDayCheckTask::OnInternalUpdate(float, float) {
    const int claimed = Claimed();
    if (claimed > kDays - 1 || !GiftDue(claimed, LoginDay())) {
        OnCancel();
        return;
    }
    OnCompleted();
    GameController::Instance().OpenUIForm(SevenDayFormId);
}

}  // namespace OrvelGame
