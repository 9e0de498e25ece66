/*
 * Fills a table view with ranking records and a fixed row with the player's own standing. Opening
 * keeps the non-null records of the user data, looks for the player's among them and gives the
 * form to the table as data source, delegate and margin source; the table then asks for a cell by
 * index and has it filled as it appears. A row's setters find its widgets on first use and return
 * the row, so that calls chain. Closing detaches the table before the records go. InsertOwnRank
 * stands apart and works on its caller's list.
 */
#include "battle/fight_rank_form.h"

#include <fmt/format.h>

#include "cloud/cloud_player.h"
#include "cloud/player_info.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/resource_component.h"

namespace OrvelGame::Battle {

namespace {

using TL = OrvelKit::TextLocalizationExtensions;

void SetSprite(const Engine::Ref<Framework::Image>& image, const std::string& collection, const std::string& sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource && image) OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, sprite, *image);
}

}  // namespace

// ---- ItemRank ----

void ItemRank::OnCreate() {
    UITableViewCell::OnCreate();
    Bind();
}

// Each setter calls this first, so a row can be filled whether or not OnCreate has run. The flag
// is set before the lookups, so a missing widget is reported once and not searched for again.
// Copying a row copies only its UITableViewCell base: the copy starts unbound and finds its own
// widgets instead of sharing the prefab's.
void ItemRank::Bind() {
    if (m_Bound) return;
    m_Bound = true;
    m_ImgBackground = Engine::Ref<Framework::Image>(OrvelUI::FindWidget<Framework::Image>(Owner(), "m_ImgBackground"));
    m_ImgFrame = Engine::Ref<Framework::Image>(OrvelUI::FindWidget<Framework::Image>(Owner(), "m_ImgFrame"));
    m_ImgRank = Engine::Ref<Framework::Image>(OrvelUI::FindWidget<Framework::Image>(Owner(), "m_ImgRank"));
    m_TxtRank = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtRank"));
    m_TxtName = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtName"));
    m_TxtLevel = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtLevel"));
    if (!m_TxtRank || !m_TxtName || !m_TxtLevel) Engine::Log::Error("Rank row '{0}' lacks one of its texts.", Owner().Name());
}

ItemRank& ItemRank::SetPlayerName(const std::string& text) {
    Bind();
    if (Framework::Text* t = m_TxtName.Get()) {
        t->ClearTerm();
        t->SetText(text);
    }
    return *this;
}

ItemRank& ItemRank::SetCount(int count) {
    Bind();
    // Only the parameter changes here and the term stays, unlike the name and the rank, which
    // clear the term and write plain text.
    if (Framework::Text* t = m_TxtLevel.Get()) TL::SetParameterValueInt(*t, count);
    return *this;
}

ItemRank& ItemRank::SetRank(int rank) {
    Bind();
    if (Framework::Text* t = m_TxtRank.Get()) {
        t->ClearTerm();
        t->SetText(rank == -1 ? "-" : std::to_string(rank));
    }
    return *this;
}

ItemRank& ItemRank::SetBackgroundColor(const std::string& colour) {
    Bind();
    if (Framework::Image* image = m_ImgBackground.Get()) image->SetColor(OrvelKit::Utilities::Format::ParseColor(colour));
    return *this;
}

ItemRank& ItemRank::SetFrameImage(const std::string& collection, const std::string& sprite) {
    Bind();
    SetSprite(m_ImgFrame, collection, sprite);
    return *this;
}

ItemRank& ItemRank::SetRankImage(const std::string& collection, const std::string& sprite) {
    Bind();
    SetSprite(m_ImgRank, collection, sprite);
    return *this;
}

ItemRank& ItemRank::SetPlayerNameColor(const std::string& colour) {
    Bind();
    if (Framework::Text* t = m_TxtName.Get()) t->SetColor(colour);
    return *this;
}

ItemRank& ItemRank::SetCountColor(const std::string& colour) {
    Bind();
    if (Framework::Text* t = m_TxtLevel.Get()) t->SetColor(colour);
    return *this;
}

// ---- FightRankForm ----

void FightRankForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TableView = Engine::Ref<UIKit::UITableView>(OrvelUI::RequireWidget<UIKit::UITableView>(*this, "m_TableView"));
    m_RankCurrent = Engine::Ref<ItemRank>(OrvelUI::RequireWidget<ItemRank>(*this, "m_RankCurrent"));
    m_PrefabRankTop = Engine::Ref<ItemRank>(OrvelUI::RequireWidget<ItemRank>(*this, "m_PrefabRankTop"));
    m_PrefabRankOther = Engine::Ref<ItemRank>(OrvelUI::RequireWidget<ItemRank>(*this, "m_PrefabRankOther"));
}

std::string FightRankForm::CurrentPlayerId() const { return m_CurrentPlayer ? m_CurrentPlayer->ObjectId() : std::string(); }

void FightRankForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    const Ranks* ranks = OrvelUI::RequireUserData<const Ranks>(*this, userData);
    if (ranks == nullptr) {
        CloseForMissingData();
        return;
    }
    // Appends without clearing first, relying on OnClose to have emptied the list. Null records
    // are dropped here, so later code dereferences m_Ranks entries unchecked.
    for (const auto& r : *ranks)
        if (r) m_Ranks.push_back(r);
    m_CurrentPlayer = PlayerInfo::Instance().PlayerServerInfo();
    const std::string id = CurrentPlayerId();
    std::shared_ptr<CloudRank> own;
    // An empty id matches nothing, so a record without a player id is not taken for the player's
    // when no player is known. The first match wins.
    for (const auto& r : m_Ranks)
        if (!id.empty() && r->PlayerId() == id) {
            own = r;
            break;
        }
    m_RankCurrent->SetPlayerName(PlayerInfo::Instance().NickName()).SetCount(own ? own->Count() : 0).SetRank(own ? own->Ranking() : -1);
    // The table gets its sources before ReloadData, which needs them to count and size the rows.
    m_TableView->SetDataSource(this);
    m_TableView->SetDelegate(this);
    m_TableView->SetMarginDataSource(this);
    m_TableView->ReloadData();
}

// The two prefabs use separate reuse identifiers because frame, badge and background are written
// only for the first three rows. The limit here must agree with ScalarForCellInTableView and
// CellAtIndexInTableViewWillAppear.
UIKit::UITableViewCell* FightRankForm::CellAtIndexInTableView(UIKit::UITableView& table, int index) {
    const bool top = index < 3;
    return table.ReuseOrCreateCell(top ? *m_PrefabRankTop : *m_PrefabRankOther, top ? "RankTop" : "RankOther",
                                   UIKit::UITableViewCellLifeCycle::RecycleWhenDisappeared, true);
}

void FightRankForm::CellAtIndexInTableViewWillAppear(UIKit::UITableView& table, int index) {
    ItemRank* cell = table.GetLoadedCell<ItemRank>(index);
    if (cell == nullptr || index < 0 || index >= static_cast<int>(m_Ranks.size())) return;
    const CloudRank& r = *m_Ranks[static_cast<std::size_t>(index)];
    cell->SetCount(r.Count()).SetRank(r.Ranking());
    // The row's position decides that it gets a top look, but the record's Ranking picks which
    // one: Ranking 2 gives m_ColorRankSecond, "U_FightRankFrame2" and "U_FightRank2".
    if (index <= 2) {
        const int ranking = r.Ranking();
        cell->SetBackgroundColor(ranking == 1 ? m_ColorRankFirst : ranking == 2 ? m_ColorRankSecond : m_ColorRankThird)
            .SetFrameImage(kRankSprites, fmt::format("U_FightRankFrame{0}", ranking))
            .SetRankImage(kRankSprites, fmt::format("U_FightRank{0}", ranking));
    }
    // Both colours are written for each row, whether it is the player's or not, because a reused
    // cell would otherwise keep the highlight of the row it showed before.
    const std::string id = CurrentPlayerId();
    const bool current = !id.empty() && r.PlayerId() == id;
    cell->SetPlayerNameColor(current ? m_ColorCurrentName : m_ColorOtherName)
        .SetPlayerName(r.NickName())
        .SetCountColor(current ? m_ColorCurrentProgress : m_ColorOtherProgress);
}

void FightRankForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // The reference is empty if OnInit did not find the table. Otherwise the cells are unloaded
    // while the source and m_Ranks are still in place, and only then is the form detached.
    if (UIKit::UITableView* table = m_TableView.Get()) {
        table->UnloadData();
        table->SetDataSource(nullptr);
        table->SetDelegate(nullptr);
        table->SetMarginDataSource(nullptr);
    }
    m_Ranks.clear();
    m_CurrentPlayer.reset();
    BaseForm::OnClose(isShutdown, userData);
}

// ---- the chapter screen's panel ----

void InsertOwnRank(std::vector<std::shared_ptr<CloudRank>>& ranks, std::shared_ptr<CloudRank> own) {
    // Neither own nor a record in the list may be null, as their counts are read unchecked.
    const int count = own->Count();
    int last = -1;
    // The scan runs to the end, so the last match counts. With counts 50, 40, 40, 10 and an own
    // count of 40, last is 2 and the own record goes in at index 3, behind its equals. If no count
    // reaches it, last stays -1 and it goes in front.
    for (int i = 0; i < static_cast<int>(ranks.size()); ++i)
        if (ranks[static_cast<std::size_t>(i)]->Count() >= count) last = i;
    ranks.insert(ranks.begin() + (last + 1), std::move(own));
    // In that example index 2 is set to 3, the own record to 4 and the last to 5; earlier records
    // keep their numbers. The records are shared, so other holders see the new rankings too.
    for (int i = last < 0 ? 0 : last; i < static_cast<int>(ranks.size()); ++i) ranks[static_cast<std::size_t>(i)]->SetRanking(i + 1);
}

}  // namespace OrvelGame::Battle
