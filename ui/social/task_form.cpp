/*
 * Shows the current main task and carries its claim to the server and back. Refresh asks the
 * TaskManager for the status and paints it; a claim press, or a played advert for the doubled
 * reward, goes through SendClaim, which notes the task id and waits for the reply. If the reply
 * names another task, Claim credits the reward, opens buttons and guides, advances the TaskManager
 * and refreshes. m_DRTask holds the task being shown and claimed, and m_ClaimedTaskId is set only
 * while a claim is under way.
 */
#include "ui/social/task_form.h"

#include "config/game_enums.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/guide.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/game_form.h"
#include "ui/social/shop_items.h"
#include "venue/building_map.h"

namespace OrvelUI {

namespace {

using OrvelGame::TaskType;
using SE = OrvelGame::SettingExtension;
using TL = OrvelKit::TextLocalizationExtensions;

template <typename T>
void Show(const Engine::Ref<T>& widget, bool shown) {
    if (T* w = widget.Get()) w->Owner().SetActive(shown);
}

OrvelUI::GameForm* OpenGameForm() {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    return ui ? OrvelKit::UIExtension::GetUIFormByType<GameForm>(*ui, OrvelKit::UIFormType::U_Game) : nullptr;
}

}  // namespace

void TaskForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_ImgFill = RequireWidget<Framework::Image>(*this, "m_ImgFill");
    m_TextProgress = RequireWidget<Framework::Text>(*this, "m_TextProgress");
    m_ImgReward = RequireWidget<Framework::Image>(*this, "m_ImgReward");
    m_TxtReward = RequireWidget<Framework::Text>(*this, "m_TxtReward");
    m_BtnGoTo = RequireWidget<Framework::Button>(*this, "m_BtnGoTo");
    m_BtnClaim = RequireWidget<Framework::Button>(*this, "m_BtnClaim");
    m_BtnDoubleClaim = RequireWidget<Framework::Button>(*this, "m_BtnDoubleClaim");
    // The lines below use the handles without null checks, so a form that lacks a required widget
    // must stop here. OnOpen and Refresh make the same test before they draw.
    if (InitFailed()) return;
    m_BtnGoTo->OnClick().AddListener([this] { OnBtnGoToClick(); });
    m_BtnClaim->OnClick().AddListener([this] { OnBtnClaimClick(); });
    m_BtnDoubleClaim->OnClick().AddListener([this] { OnBtnDoubleClaimClick(); });
}

void TaskForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Refresh();
}

// A negative status or no task means there is nothing to show and closes the form; 0 is a task
// still running, and above 0 one ready to claim.
void TaskForm::Refresh() {
    TaskStatus = OrvelGame::TaskManager::Instance().CheckCurrentTask(m_TxtDes.Get());
    if (TaskStatus.Status < 0 || TaskStatus.Task == nullptr) {
        if (Available()) Close();
    } else if (!InitFailed()) {
        const OrvelKit::DRTask& task = *TaskStatus.Task;
        // Kept for the later presses, so that go-to and claim act on the task the player sees.
        m_DRTask = task;
        m_TxtTitle->SetTerm("Task_ID");
        TL::SetParameterValueInt(*m_TxtTitle, task.Id());
        const int type = task.Type();
        // These two kinds are either done or not, so they show "0/1" or "1/1" from the status
        // instead of a counted value.
        if (type == static_cast<int>(TaskType::PassBattle) || type == static_cast<int>(TaskType::UnlockRoom)) {
            m_ImgFill->SetFillAmount(TaskStatus.Status > 0 ? 1.0f : 0.0f);
            m_TextProgress->SetText(TaskStatus.Status > 0 ? "1/1" : "0/1");
        } else {
            m_TextProgress->SetText(fmt::format("{0}/{1}", TaskStatus.CurValue, TL::FormatNumber(task.Target(), "#,###.##")));
            // A value of 5 against a target of 20 fills a quarter of the bar; a target of 0 leaves
            // it empty and avoids the division.
            m_ImgFill->SetFillAmount(task.Target() > 0 ? static_cast<float>(TaskStatus.CurValue) / task.Target() : 0.0f);
        }
        SetCommonSprite(m_ImgReward.Get(), OrvelKit::AssetUtility::GetCostSpriteName(task.RewardType()));
        m_TxtReward->SetText(OrvelKit::Utilities::Format::FormatFloatValue(task.RewardValue()));
        const bool reached = TaskStatus.Status > 0;
        Show(m_BtnClaim, reached);
        // Doubling is offered for coin rewards only; other rewards have just the plain claim.
        Show(m_BtnDoubleClaim, reached && task.RewardType() == static_cast<int>(OrvelGame::CostType::Coin));
        Show(m_BtnGoTo, TaskStatus.Status == 0);
    }
    // Runs on both paths, also when the form has just closed, so the main screen's task display
    // follows each refresh.
    if (GameForm* main = OpenGameForm()) main->UpdateTask();
}

void TaskForm::OnBtnClaimClick() {
    if (TaskStatus.Status > 0) SendClaim(false);
}

void TaskForm::OnBtnDoubleClaimClick() {
    // SendClaim would drop a second claim while one is waiting, so the advert is not started
    // either; the player would otherwise watch it for nothing.
    if (TaskStatus.Status <= 0 || m_ClaimedTaskId) return;
    if (OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK())
        sdk->ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), OrvelKit::AdType::DoubleTaskReward);
    else
        Engine::Log::Warning("Task form: no advert bridge; the doubled claim does not start.");
}

void TaskForm::AdEvent(bool played, OrvelKit::AdType adType) {
    // An advert that was not played sends nothing, and the task stays claimable.
    if (played && adType == OrvelKit::AdType::DoubleTaskReward) SendClaim(true);
}

void TaskForm::SendClaim(bool forDouble) {
    // One claim at a time: the server answers the first, and a second would
    // be taken for the claim of the task after it.
    if (m_ClaimedTaskId || !m_DRTask) return;
    // The id is noted before sending because the reply is judged against it. isAd likewise holds
    // the choice of doubling until the reply arrives.
    m_ClaimedTaskId = m_DRTask->Id();
    isAd = forDouble;
    // Subscribed before the request goes out, so the reply cannot be missed; the handler ends the
    // subscription again.
    m_ClaimReply.Subscribe<&TaskForm::OnCallBackSubmitMainTaskResult>(this);
    OrvelGame::GameController::Instance().SubmitMainTask();
}

void TaskForm::OnBtnGoToClick() {
    // Without a task, or when the current map is not a BuildingMap, the press only closes the
    // form.
    if (m_DRTask)
        if (auto* map = dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap()))
            map->GoToFinishMainTask(*m_DRTask);
    Close();
}

// The reply's task id is what it wrote into "player.mainTask"; the node itself
// may have been rewritten by a later task message of the same frame.
void TaskForm::OnCallBackSubmitMainTaskResult(const Framework::AnyRef&,
                                              const OrvelGame::Event::SubmitMainTaskResultEventArgs& e) {
    m_ClaimReply.Clear();
    // Reading and clearing in one step frees the form for the next claim on both paths, accepted
    // or not.
    const std::optional<int> claimed = std::exchange(m_ClaimedTaskId, std::nullopt);
    const int taskId = e.TaskID;
    // A taken claim moves the server on to another task: after claiming 7, a reply of 8 is
    // credited, while a reply of 7 means the claim was refused. Only the display is refreshed
    // then.
    if (!claimed || taskId == *claimed) {
        Engine::Log::Warning("Task form: the claim of main task {0} was not taken; nothing is credited.", claimed.value_or(0));
        if (Available()) Refresh();
        return;
    }
    Claim(isAd, taskId);
}

void TaskForm::Claim(bool forDouble, int taskId) {
    if (!m_DRTask) return;
    // A copy, because Refresh at the end overwrites m_DRTask with the next task while this claim
    // must keep to the old one.
    const OrvelKit::DRTask task = *m_DRTask;
    OrvelGame::Player::Instance().AddItem(forDouble ? task.RewardValue() * 2 : task.RewardValue(), task.RewardType(), true);
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
        using C = OrvelGame::CounterType;
        // Count tasks are measured by stored counters, which are cleared so that progress already
        // rewarded is not counted again. Equipment is counted per colour, so all five counters go.
        switch (static_cast<TaskType>(task.Type())) {
            case TaskType::PassBattleCount: SE::ClearCount(*setting, C::PassBattle); break;
            case TaskType::GainEquipmentCount:
                for (C c : {C::GainWhiteEquipment, C::GainGreenEquipment, C::GainBlueEquipment, C::GainPurpleEquipment,
                            C::GainOrangeEquipment})
                    SE::ClearCount(*setting, c);
                break;
            case TaskType::OpenEquipmentBoxCount: SE::ClearCount(*setting, C::OpenEquipmentBox); break;
            default: break;
        }
    }
    // taskId is the task that follows, while buttons open on the one just finished: a reply of 8
    // checks for 7.
    CheckButtonOpen(taskId - 1);
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
        // At most one guide starts per claim, and its flag is stored first so that it does not
        // start again. If task 11 is claimed with neither guide seen, the equipment box guide runs
        // now and the fight guide waits for the next claim.
        if (task.Id() > 9 && !SE::IsPassConditionGuide(*setting, kEquipBoxGuide)) {
            SE::SetPassConditionGuide(*setting, kEquipBoxGuide, true);
            OrvelGame::Guide::Instance().GuideOpenEquipBox();
        } else if (task.Id() > 10 && !SE::IsPassConditionGuide(*setting, kFightGuide)) {
            SE::SetPassConditionGuide(*setting, kFightGuide, true);
            OrvelGame::Guide::Instance().GuideFight();
        }
    }
    // Must come before the refresh, which asks the TaskManager for the current task and would
    // otherwise be answered before it has moved on.
    OrvelGame::TaskManager::Instance().FinishCurrentTask(taskId);
    // The form may have been closed while the claim was under way. The reward is credited all the
    // same, and only the main screen is updated.
    if (Available())
        Refresh();
    else if (GameForm* main = OpenGameForm())
        main->UpdateTask();
}

void TaskForm::CheckButtonOpen(int taskId) {
    using P = OrvelGame::ParamUtility;
    // Null when the main form is not there; the button refreshes are then skipped.
    GameForm* main = dynamic_cast<GameForm*>(OrvelGame::GameController::Instance().GameForm());
    if (taskId == P::taskOpen1) {
        if (main) main->RefreshImgRoleEquip(true);
    } else if (taskId == P::taskOpen2) {
        if (main) main->RefreshImgBattle(true);
    } else if (taskId == P::taskOpen3) {
        if (main) main->RefreshImgShop(true);
    } else if (taskId == P::taskOpen4) {
        if (main) main->RefreshImgRank(true);
    } else if (taskId == P::taskOpen5) {
        // the lamp draw's button follows its own condition
    } else if (taskId == P::taskOpen6) {
        // Announced as an event and not through the main form, so it is raised even when that form
        // is absent.
        OrvelGame::RaiseEvent(this, OrvelGame::LotusOpenArgs::Acquire());
    }
}

}  // namespace OrvelUI
