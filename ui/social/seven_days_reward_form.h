// SevenDaysRewardForm (form 53): the seven-day login gift, one SevenDayItem
// cell per "7Days" row, claimed in order. A gift is due while the gifts
// claimed (the player record's count) stay below min(login day, 7); the server
// decides. The main screen's gift-reply handler calls RefreshItems while the
// form is open; with all seven claimed the form closes.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/data_rows.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/game_form.h"

namespace OrvelUI {

class SevenDayItem final : public Engine::Behaviour {
public:
    SevenDayItem() = default;
    SevenDayItem(const SevenDayItem& other) : Behaviour(other) {}

    using Parameters = std::vector<std::pair<std::string, std::string>>;
    SevenDayItem& SetIndex(int index);
    SevenDayItem& SetTitle(const std::string& term, const Parameters& parameters);
    SevenDayItem& SetRewardName(const std::string& term, const Parameters& parameters);
    SevenDayItem& SetRewardImage(const std::string& collection, const std::string& sprite);
    SevenDayItem& SetRewardCount(double count);
    // The overlay and the mark change only when the value does.
    SevenDayItem& SetIsClaimed(bool claimed);
    SevenDayItem& SetIsMark(bool mark);

    bool IsClaimed() const { return m_IsClaimed; }
    int Index() const { return m_Index; }
    Framework::Image* ImgReward() const { return m_ImgReward.Get(); }

    // Finds the widgets; a new cell starts with the overlay and the mark hidden.
    void Init();

private:
    static void ChangeText(Framework::Text* text, const std::string& term, const Parameters& parameters);

    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtRewardName, m_TxtRewardCount;
    Engine::Ref<Framework::Image> m_ImgReward, m_ImgMark;
    Engine::Ref<Engine::SceneObject> m_PanelClaimed;
    int m_Index = 0;
    bool m_IsClaimed = false;
    bool m_IsMark = false;
};

class SevenDaysRewardForm final : public BaseForm, public ISevenDayRewardForm {
public:
    static constexpr int kDays = 7;
    static constexpr const char* kBrokenMask = "7日奖励数据异常，请排查";

    SevenDaysRewardForm() = default;
    SevenDaysRewardForm(const SevenDaysRewardForm& other) : BaseForm(other) {}

    // The gift reply: the claimed count from the server's mask, the cells, the flight.
    void RefreshItems() override;
    void OnBtnClaimClick();
    // A gift is due: claimed below min(login day, 7), the count within 0..7.
    static bool GiftDue(int claimed, int loginDay);
    const std::vector<SevenDayItem*> Items() const;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void Draw(int claimed);
    void ClaimState(int claimed);

    std::vector<Engine::Ref<SevenDayItem>> m_Items;
    Engine::Ref<Framework::Button> m_BtnClaim;
    std::vector<const OrvelKit::DR7Days*> m_Data;
    bool isClick = false;
};

}  // namespace OrvelUI
