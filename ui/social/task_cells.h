// TaskCellBase: what the daily and the seven-day task cells share: their
// widgets and the redraw of a task's state. The button reads "Forward"
// before the task is reached (its press starts the venue's go-to), "Claim"
// once reached and "Finish" once claimed; its background is the template's
// go-to or claim sprite, and a claimed task's button image is switched off.
#pragma once
#include <string>

#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class TaskCellBase : public BaseItem {
public:
    Framework::Button* BtnConfirm() const { return m_BtnConfirm.Get(); }

    std::string m_SpriteGoto, m_SpriteClaim;  // sprites of "UI/UICommon"

    void OnInit() override;

protected:
    TaskCellBase() = default;
    TaskCellBase(const TaskCellBase& other)
        : BaseItem(other), m_SpriteGoto(other.m_SpriteGoto), m_SpriteClaim(other.m_SpriteClaim) {}

    virtual void OnBtnConfirmClick() = 0;

    struct Shown {
        int rewardType = 0;  // CostType of the icon
        int rewardNum = 0;
        int activity = 0;
        int progress = 0;  // the value shown against target
        int target = 0;
        bool reached = false;
        bool claimed = false;
    };
    // Rewards, activity, button and progress; the description is the caller's.
    void Draw(const Shown& shown);

    Engine::Ref<Framework::Text> m_TxtNum, m_TxtDes, m_TxtActivity, m_TxtProgress, m_TxtConfirm;
    Engine::Ref<Framework::Image> m_ImgProgress, m_ImgIcon, m_ImgConfirm;
    Engine::Ref<Framework::Button> m_BtnConfirm;
};

}  // namespace OrvelUI
