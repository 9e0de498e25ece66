/*
 * Shows the login gifts as cells and lets the player claim the next one. OnInit gathers the cells,
 * OnOpen collects the table rows, and Draw joins the two by using a row's Id minus one as the cell
 * position. A click only sends a request; the cells change when RefreshItems draws the count the
 * server returned. Draw and ClaimState take the claimed count as an argument, so one pass works
 * with a single value throughout.
 */
#include "ui/social/seven_days_reward_form.h"

#include <algorithm>

#include "cloud/cloud_progress.h"
#include "cloud/player_info.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/seven_day_check_task.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelUI {

namespace {

int LoginDay() { return OrvelGame::SevenDayCheckTask::LoginDay(); }

int Claimed() { return OrvelGame::PlayerInfo::Instance().SevenDayClaim(); }

template <typename T>
void Show(const Engine::Ref<T>& widget, bool shown) {
    // A scene object is switched on or off itself, a component through the object that owns it. A
    // missing widget is skipped.
    if (T* w = widget.Get()) {
        if constexpr (std::is_same_v<T, Engine::SceneObject>)
            w->SetActive(shown);
        else
            w->Owner().SetActive(shown);
    }
}

}  // namespace

// ---- SevenDayItem ----

void SevenDayItem::Init() {
    Engine::SceneObject& root = Owner();
    m_TxtTitle = FindWidget<Framework::Text>(root, "m_TxtTitle");
    m_TxtRewardName = FindWidget<Framework::Text>(root, "m_TxtRewardName");
    m_TxtRewardCount = FindWidget<Framework::Text>(root, "m_TxtRewardCount");
    m_ImgReward = FindWidget<Framework::Image>(root, "m_ImgReward");
    m_ImgMark = FindWidget<Framework::Image>(root, "m_ImgMark");
    m_PanelClaimed = FindWidget<Engine::SceneObject>(root, "m_PanelClaimed");
    // m_TxtTitle and m_ImgMark are optional, so their absence is not logged.
    if (!m_TxtRewardName || !m_TxtRewardCount || !m_ImgReward || !m_PanelClaimed)
        Engine::Log::Error("Login gift cell '{0}' lacks one of m_TxtRewardName, m_TxtRewardCount, m_ImgReward, m_PanelClaimed.",
                           root.Name());
    // The flags must agree with what is visible, because SetIsClaimed and SetIsMark skip a value
    // equal to the stored one. With a stale flag the overlay or mark could stay in the wrong
    // state.
    m_IsClaimed = m_IsMark = false;
    Show(m_PanelClaimed, false);
    Show(m_ImgMark, false);
}

void SevenDayItem::ChangeText(Framework::Text* text, const std::string& term, const Parameters& parameters) {
    if (text == nullptr) return;
    // The term is set before its parameters, which fill in values in that term's text.
    text->SetTerm(term);
    for (const auto& [name, value] : parameters) text->SetParameter(name, value);
}

// Like the other setters, this returns the cell so that Draw can chain the calls.
SevenDayItem& SevenDayItem::SetIndex(int index) {
    m_Index = index;
    return *this;
}
SevenDayItem& SevenDayItem::SetTitle(const std::string& term, const Parameters& parameters) {
    ChangeText(m_TxtTitle.Get(), term, parameters);
    return *this;
}
SevenDayItem& SevenDayItem::SetRewardName(const std::string& term, const Parameters& parameters) {
    ChangeText(m_TxtRewardName.Get(), term, parameters);
    return *this;
}
SevenDayItem& SevenDayItem::SetRewardImage(const std::string& collection, const std::string& sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    // Without the image or the resource component, the picture stays as it was.
    if (Framework::Image* image = m_ImgReward.Get(); image && resource)
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, sprite, *image);
    return *this;
}
SevenDayItem& SevenDayItem::SetRewardCount(double count) {
    if (Framework::Text* t = m_TxtRewardCount.Get()) t->SetText(OrvelKit::Utilities::Format::FormatFloatValue(count));
    return *this;
}
SevenDayItem& SevenDayItem::SetIsClaimed(bool claimed) {
    if (claimed != m_IsClaimed) {
        m_IsClaimed = claimed;
        Show(m_PanelClaimed, claimed);
    }
    return *this;
}
SevenDayItem& SevenDayItem::SetIsMark(bool mark) {
    if (mark != m_IsMark) {
        m_IsMark = mark;
        Show(m_ImgMark, mark);
    }
    return *this;
}

// ---- SevenDaysRewardForm ----

bool SevenDaysRewardForm::GiftDue(int claimed, int loginDay) {
    return OrvelGame::SevenDayCheckTask::GiftDue(claimed, loginDay);
}

const std::vector<SevenDayItem*> SevenDaysRewardForm::Items() const {
    std::vector<SevenDayItem*> out;
    for (const auto& item : m_Items) out.push_back(item.Get());
    return out;
}

void SevenDaysRewardForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_BtnClaim = RequireWidget<Framework::Button>(*this, "m_BtnClaim");
    Engine::SceneObject* items = RequireWidget<Engine::SceneObject>(*this, "m_Items");
    if (InitFailed()) return;
    // Cells are taken in the order of the children, so the first one found is day 1, the second
    // day 2; Draw depends on this. Children without a SevenDayItem take up no position.
    for (const auto& child : items->Children())
        if (auto* item = child->GetComponent<SevenDayItem>()) {
            // Finds the widgets that the setters write to, so it has to run before the first Draw.
            item->Init();
            m_Items.emplace_back(item);
        }
    m_BtnClaim->OnClick().AddListener([this] { OnBtnClaimClick(); });
}

void SevenDaysRewardForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Only pointers to the table's rows are kept, not copies, and OnClose drops them again.
    m_Data.clear();
    if (Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable())
        if (const auto* rows = tables->GetDataTable<OrvelKit::DR7Days>())
            for (const auto& row : rows->Rows()) m_Data.push_back(&*row);
    const int claimed = Claimed();
    Draw(claimed);
    ClaimState(claimed);
}

void SevenDaysRewardForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    m_Data.clear();
}

void SevenDaysRewardForm::Draw(int claimed) {
    for (const OrvelKit::DR7Days* row : m_Data) {
        // Day 1 is cell 0. An Id of 0 would wrap to a huge position; the test below rejects it, as
        // well as Ids past the last cell.
        const std::size_t at = static_cast<std::size_t>(row->Id() - 1);
        if (row->Id() < 1 || at >= m_Items.size()) {
            Engine::Log::Error("Login gift: day {0} has no cell.", row->Id());
            continue;
        }
        // With two gifts claimed, days 1 and 2 get the overlay, day 3 the mark, and days 4 to 7
        // neither. The mark ignores the login day, so it can point to a gift that is not due yet.
        const bool isClaimed = claimed > 0 && claimed >= row->Id();
        m_Items[at]
            ->SetIndex(row->Id())
            .SetTitle("7DaysTask_Day", {{"Int", std::to_string(row->Id())}})
            .SetRewardName(row->Name(), {})
            .SetRewardCount(row->Num())
            .SetRewardImage(row->IconPath(), row->Icon())
            .SetIsClaimed(isClaimed)
            .SetIsMark(!isClaimed && row->Id() == claimed + 1);
    }
}

void SevenDaysRewardForm::ClaimState(int claimed) {
    // Unlike the mark, the button depends on the login day: with two claimed it shows from login
    // day 3 on and is hidden on day 2.
    Show(m_BtnClaim, GiftDue(claimed, LoginDay()));
    // True from seven claimed on, so a form opened with nothing left to claim closes again at
    // once.
    if (claimed > kDays - 1) Close();
}

void SevenDaysRewardForm::OnBtnClaimClick() {
    // Count and day are read again, since either may have changed after the button was drawn.
    const int claimed = Claimed();
    if (!GiftDue(claimed, LoginDay())) return;
    // Tells RefreshItems that the player asked for this gift, so that its effect plays. It is set
    // before the request so that even an immediate reply finds it.
    isClick = true;
    // Gifts are claimed in order: with two claimed, day 3 is requested.
    OrvelGame::PlayerInfo::Instance().Claim7DayReward(claimed + 1);
}

void SevenDaysRewardForm::RefreshItems() {
    if (InitFailed()) return;
    const int days = OrvelGame::GameController::Instance().Get7DayRewordGetDays();
    // A count of -1 cannot be used, so nothing is stored or drawn.
    if (days == -1) {
        Engine::Log::Error(kBrokenMask);
        return;
    }
    // The server's count is written to the player's progress record, if there is one.
    if (auto progress = OrvelGame::PlayerInfo::Instance().Progress())
        progress->Set(OrvelGame::CloudProgress::Key::SevenDayClaim, std::int32_t{days});
    Draw(days);
    // A refresh without a click before it updates the cells but plays no effect.
    if (isClick) {
        isClick = false;
        // The new count is also the day just claimed: a reply of 3 plays the effect of day 3 from
        // cell 2. For 0 the position would wrap, which the test for days >= 1 keeps from being
        // used.
        const auto row = std::find_if(m_Data.begin(), m_Data.end(), [days](const OrvelKit::DR7Days* r) { return r->Id() == days; });
        const std::size_t at = static_cast<std::size_t>(days - 1);
        if (row != m_Data.end() && days >= 1 && at < m_Items.size()) {
            SevenDayItem& item = *m_Items[at];
            // The effect starts at the reward picture, or at the zero position if the cell has no
            // picture.
            const Engine::Vector3 from = item.ImgReward() ? item.ImgReward()->GetTransform().Position() : Engine::Vector3{};
            OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
            // The row's Type chooses the effect; types other than 1 to 3 play none.
            switch ((*row)->Type()) {
                case 3: controller.PlayUIEffectOre(from); break;
                case 2: controller.PlayUIEffectJade(from); break;
                case 1: controller.PlayUIEffectCoin(from); break;
                default: break;
            }
            item.SetIsClaimed(true);
        }
        Show(m_BtnClaim, false);
    }
    // Comes last because it may close the form. It also sets the button from the new count, so the
    // button hidden above shows again if another gift is due.
    ClaimState(days);
}

}  // namespace OrvelUI
