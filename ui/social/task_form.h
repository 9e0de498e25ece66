// TaskForm (form 7): the current main task of the server's chain, its
// progress and reward, claimed once or doubled after a rewarded advert, or a
// go-to that leads the player to where it can be done.
//
// The claim reply carries no result: the form remembers the task it claimed
// and counts a GS2U_SubmitTask as that claim only when "player.mainTask" has
// moved off it. The reply handler is held from the request to its reply,
// whether or not the form is still open, so the claim's aftermath (local
// credit, counter resets, feature unlocks, side tutorials) is never lost.
#pragma once
#include <optional>

#include "game/game_events.h"
#include "game/task_manager.h"
#include "kit/sdk_components.h"
#include "kit/subscriptions.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class TaskForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    static constexpr int kEquipBoxGuide = 10;  // condition flags of the two side tutorials
    static constexpr int kFightGuide = 11;

    TaskForm() = default;
    TaskForm(const TaskForm& other) : BaseForm(other) {}

    Framework::Button* GotoButton() const { return m_BtnGoTo.Get(); }
    const OrvelGame::TaskStatus& Status() const { return TaskStatus; }

    void Refresh();
    // A confirmed claim of the task on show; taskId is the new current task.
    void Claim(bool forDouble, int taskId);
    // The main-screen feature that the claimed task id opens.
    void CheckButtonOpen(int taskId);
    void AdEvent(bool played, OrvelKit::AdType adType) override;

    void OnBtnClaimClick();
    void OnBtnDoubleClaimClick();
    void OnBtnGoToClick();
    void OnCallBackSubmitMainTaskResult(const Framework::AnyRef& sender,
                                        const OrvelGame::Event::SubmitMainTaskResultEventArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    void SendClaim(bool forDouble);

    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtDes, m_TextProgress, m_TxtReward;
    Engine::Ref<Framework::Image> m_ImgFill, m_ImgReward;
    Engine::Ref<Framework::Button> m_BtnGoTo, m_BtnClaim, m_BtnDoubleClaim;
    OrvelGame::TaskStatus TaskStatus;
    std::optional<OrvelKit::DRTask> m_DRTask;  // the row on show; during a claim, the claimed one
    bool isAd = false;                         // the claim in flight is the doubled one
    std::optional<int> m_ClaimedTaskId;        // the claim in flight
    OrvelKit::Subscriptions m_ClaimReply;      // held from a claim until its reply
};

// The task screens' forms and cells.
void RegisterTaskComponents();

}  // namespace OrvelUI
