/*
 * Looks up a task cell's widgets once and repaints them from a plain record of the task's state. A
 * derived cell supplies the press handler, sets its two sprite names and fills a Shown; Draw needs
 * OnInit to have run, since it skips widgets not yet found.
 */
#include "ui/social/task_cells.h"

#include "kit/asset_utility.h"
#include "platform/engine/log.h"
#include "ui/social/shop_items.h"

namespace OrvelUI {

void TaskCellBase::OnInit() {
    // A repeated OnInit would add a second click listener, and one press would then call
    // OnBtnConfirmClick twice.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    Engine::SceneObject& root = Owner();
    m_TxtNum = FindWidget<Framework::Text>(root, "m_TxtNum");
    m_TxtDes = FindWidget<Framework::Text>(root, "m_TxtDes");
    m_TxtActivity = FindWidget<Framework::Text>(root, "m_TxtActivity");
    m_TxtProgress = FindWidget<Framework::Text>(root, "m_TxtProgress");
    m_ImgProgress = FindWidget<Framework::Image>(root, "m_ImgProgress");
    m_ImgIcon = FindWidget<Framework::Image>(root, "m_ImgIcon");
    m_BtnConfirm = FindWidget<Framework::Button>(root, "m_BtnConfirm");
    m_ImgConfirm = FindWidget<Framework::Image>(root, "m_BtnConfirm");
    m_TxtConfirm = FindWidget<Framework::Text>(root, "m_TxtConfirm");
    if (!m_TxtNum || !m_TxtDes || !m_TxtActivity || !m_TxtProgress || !m_ImgProgress || !m_ImgIcon || !m_BtnConfirm ||
        !m_ImgConfirm || !m_TxtConfirm)
        Engine::Log::Error("Task cell '{0}' lacks one of m_TxtNum, m_TxtDes, m_TxtActivity, m_TxtProgress, m_ImgProgress, "
                           "m_ImgIcon, m_BtnConfirm, m_TxtConfirm.",
                           root.Name());
    if (Framework::Button* button = m_BtnConfirm.Get()) button->OnClick().AddListener([this] { OnBtnConfirmClick(); });
}

void TaskCellBase::Draw(const Shown& shown) {
    if (Framework::Text* t = m_TxtNum.Get()) t->SetText(fmt::format("x{0}", shown.rewardNum));
    if (Framework::Text* t = m_TxtActivity.Get()) t->SetText(fmt::format("x{0}", shown.activity));
    if (Framework::Image* image = m_ImgConfirm.Get()) {
        image->SetEnabled(!shown.claimed);
        SetCommonSprite(image, shown.reached ? m_SpriteClaim : m_SpriteGoto);
    }
    // Claimed wins over reached: a task with both flags set reads "Finish", not "Claim".
    if (Framework::Text* t = m_TxtConfirm.Get()) t->SetTerm(shown.claimed ? "Finish" : shown.reached ? "Claim" : "Forward");
    SetCommonSprite(m_ImgIcon.Get(), OrvelKit::AssetUtility::GetCostSpriteName(shown.rewardType));
    if (Framework::Text* t = m_TxtProgress.Get()) t->SetText(fmt::format("{0}/{1}", shown.progress, shown.target));
    // The casts keep the fraction: 3 of 12 fills 0.25, where integer division would give 0. A
    // target of 0 shows an empty bar instead of dividing by zero.
    if (Framework::Image* bar = m_ImgProgress.Get())
        bar->SetFillAmount(shown.target > 0 ? static_cast<float>(shown.progress) / static_cast<float>(shown.target) : 0.0f);
}

}  // namespace OrvelUI
