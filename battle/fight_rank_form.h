// The battle rank list: FightRankForm (59) shows the backend's season "Rank"
// records in a table view, the first three with their place's colour,
// frame and badge, and the player's own row beneath; ItemRank is one row.
// Nothing in the game opens it: the backend service it reads is not set up.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cloud/cloud_season.h"
#include "kit/ui_table_view.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelGame {
class CloudPlayer;
}

namespace OrvelGame::Battle {

class ItemRank final : public UIKit::UITableViewCell {
public:
    ItemRank() = default;
    ItemRank(const ItemRank& other) : UITableViewCell(other) {}

    ItemRank& SetPlayerName(const std::string& text);
    ItemRank& SetCount(int count);  // "Int" of the count's text
    ItemRank& SetRank(int rank);    // -1 shows "-"
    ItemRank& SetBackgroundColor(const std::string& colour);
    ItemRank& SetFrameImage(const std::string& collection, const std::string& sprite);
    ItemRank& SetRankImage(const std::string& collection, const std::string& sprite);
    ItemRank& SetPlayerNameColor(const std::string& colour);
    ItemRank& SetCountColor(const std::string& colour);

protected:
    void OnCreate() override;

private:
    void Bind();

    Engine::Ref<Framework::Image> m_ImgBackground, m_ImgFrame, m_ImgRank;
    Engine::Ref<Framework::Text> m_TxtRank, m_TxtName, m_TxtLevel;
    bool m_Bound = false;
};

class FightRankForm final : public OrvelUI::BaseForm,
                            public UIKit::IUITableViewDataSource,
                            public UIKit::IUITableViewDelegate,
                            public UIKit::IUITableViewMargin {
public:
    using Ranks = std::vector<std::shared_ptr<CloudRank>>;  // the user data, ordered by Ranking
    static constexpr float kTopHeight = 180.0f, kOtherHeight = 120.0f, kMargin = 10.0f;
    static constexpr const char* kRankSprites = "UI/UIForms";

    FightRankForm() = default;
    FightRankForm(const FightRankForm& other) : BaseForm(other) {}

    UIKit::UITableViewCell* CellAtIndexInTableView(UIKit::UITableView& table, int index) override;
    int NumberOfCellsInTableView(UIKit::UITableView&) override { return static_cast<int>(m_Ranks.size()); }
    float ScalarForCellInTableView(UIKit::UITableView&, int index) override { return index <= 2 ? kTopHeight : kOtherHeight; }
    void CellAtIndexInTableViewWillAppear(UIKit::UITableView& table, int index) override;
    void CellAtIndexInTableViewDidDisappear(UIKit::UITableView&, int) override {}
    float ScalarForUpperMarginInTableView(UIKit::UITableView&, int) override { return kMargin; }
    float ScalarForLowerMarginInTableView(UIKit::UITableView&, int) override { return kMargin; }

    UIKit::UITableView* Table() const { return m_TableView.Get(); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    std::string CurrentPlayerId() const;

    Engine::Ref<UIKit::UITableView> m_TableView;
    Engine::Ref<ItemRank> m_RankCurrent, m_PrefabRankTop, m_PrefabRankOther;
    Ranks m_Ranks;
    std::shared_ptr<CloudPlayer> m_CurrentPlayer;
    std::string m_ColorCurrentName = "#57BAFF", m_ColorOtherName = "#FFFCEE";
    std::string m_ColorCurrentProgress = "#57BAFF", m_ColorOtherProgress = "#FFFCEE";
    std::string m_ColorRankFirst = "#FFBD30", m_ColorRankSecond = "#487EE1", m_ColorRankThird = "#D87950";
};

// The chapter screen's rank panel: the season's ranks with the player's own
// place inserted by its adventure count when the backend does not rank it
// (ranks after the last record counting as much or more, those from there on
// renumbered from their position).
void InsertOwnRank(std::vector<std::shared_ptr<CloudRank>>& ranks, std::shared_ptr<CloudRank> own);

}  // namespace OrvelGame::Battle
