/*
 * Fills a three-tab ranking list from data nodes and asks the server for fresh data when a tab is
 * picked. BuildData turns the selected tab's node data into pooled ItemData objects, and Refresh
 * then refills the list. A cell that gets bound raises a data source event, and the form answers
 * by handing it the ItemData of its index through OnShow, which redraws it. Cells keep plain
 * pointers to objects the form owns, so a rebuild must be followed by Refresh.
 * m_SelectedToggleIndex picks the tab; the ranking type in node paths and requests is that index
 * plus one.
 */
#include "ui/social/rank_form.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/sound_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/widgets.h"
#include "ui/frame/frame_services.h"
#include "ui/social/social_widgets.h"

namespace OrvelUI {

using OrvelGame::GameController;
namespace Path = OrvelGame::DataNodePath;
namespace M = Network::Messages;
using Format = OrvelKit::Utilities::Format;

namespace {

constexpr int kPowerResource = 3;
constexpr std::int64_t kDay = 86400;

// Division that rounds down, where C++ rounds towards zero. For -1 / 86400 the quotient is 0, the
// remainder is not zero and the signs differ, so 1 is subtracted and the result is day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Succeeds only if the whole text is one decimal integer that fits an int: "12" gives 12, while
// "12a", " 12", "+12" and an empty text give nullopt.
std::optional<int> Number(const std::string& text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

const Framework::DataTable<OrvelKit::DRRankCity>* Cities() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<OrvelKit::DRRankCity>() : nullptr;
}

// Finds the row whose Id is pos, or nullptr when the table is not available or has no such row.
const OrvelKit::DRRankCity* Region(int pos) {
    const auto* table = Cities();
    return table ? table->GetDataRow([pos](const OrvelKit::DRRankCity& r) { return r.Id() == pos; }) : nullptr;
}

// The rows that share the region's Type, which stands for the province, so the region's own row is
// among them. Empty when the region or the table is missing.
std::vector<const OrvelKit::DRRankCity*> Siblings(const OrvelKit::DRRankCity* region) {
    std::vector<const OrvelKit::DRRankCity*> out;
    const auto* table = Cities();
    if (table && region)
        for (const OrvelKit::DRRankCity* r : table->GetAllDataRows())
            if (r->Type() == region->Type()) out.push_back(r);
    return out;
}

// A term on the text, or the fallback shown as plain text (logged) when there is none.
void SetTermOr(Framework::Text* text, const std::string& term, const std::string& fallback, std::string_view what) {
    if (text == nullptr) return;
    if (!term.empty()) {
        text->SetTerm(term);
        return;
    }
    Engine::Log::Error("RankCity has no row for {0} {1}; the number is shown.", what, fallback);
    // A recycled cell may still carry the term of an earlier row, so the term is dropped before
    // the plain text is set.
    text->ClearTerm();
    text->SetText(fallback);
}

// The node of a ranking type, or nullptr.
template <typename Node>
const typename Node::Var* RankNode(int type) {
    // The result is nullptr alike for a missing node component, a type without a path and a path
    // without data, so callers have to test it.
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const std::optional<std::string> path = Node::Path(type);
    return nodes && path ? nodes->GetData<typename Node::Var>(*path) : nullptr;
}

// Merges the server's entries into a template keyed by the number in nickName.
void Merge(std::vector<M::CityRank>& templ, const std::vector<M::CityRank>& server) {
    for (const M::CityRank& entry : server) {
        const std::optional<int> key = Number(entry.m_nickName);
        // Both sides are compared as numbers, so "07" finds the template entry "7". A nickName
        // that is not a number finds nothing and is logged below.
        auto it = key ? std::find_if(templ.begin(), templ.end(), [&](const M::CityRank& t) { return Number(t.m_nickName) == key; })
                      : templ.end();
        if (it == templ.end()) {
            Engine::Log::Error("A ranking entry '{0}' matches no province or city of the template.", entry.m_nickName);
            continue;
        }
        // If two server entries have the same number, the later one wins. Template entries the
        // server leaves out keep the values they had.
        it->m_rank = entry.m_rank;
        it->m_value = entry.m_value;
        it->m_nickName = entry.m_nickName;
    }
    // Highest value first. The sort is stable, so entries of equal value keep their previous order
    // and do not jump about between rebuilds.
    std::stable_sort(templ.begin(), templ.end(), [](const M::CityRank& a, const M::CityRank& b) { return a.m_value > b.m_value; });
}

}  // namespace

// ---- ItemRankPower ----

ItemRankPower::ItemData* ItemRankPower::ItemData::Create(const M::CityRank& data, int type, int pos) {
    // The object comes from a pool and may have been used before, so all three fields are set
    // here. It goes back to the pool in RankForm::ReleaseData.
    auto* item = Engine::ReferencePool::Acquire<ItemData>();
    item->Data = data;
    item->Type = type;
    item->Pos = pos;
    return item;
}

void ItemRankPower::OnInit() {
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtRank = FindWidget<Framework::Text>(Owner(), "m_TxtRank");
    m_TxtName = FindWidget<Framework::Text>(Owner(), "m_TxtName");
    m_TxtPower = FindWidget<Framework::Text>(Owner(), "m_TxtPower");
    // The icon may be missing without an error; the three texts may not.
    if (!m_TxtRank || !m_TxtName || !m_TxtPower) Engine::Log::Error("Ranking cell '{0}' lacks one of its widgets.", Owner().Name());
}

void ItemRankPower::OnBind(int index) {
    // The index is stored before the event goes out, because RankForm::OnRankDataSource reads it
    // back from the sender through Index().
    m_Index = index;
    auto* e = OrvelGame::ItemRankPowerDataSourceArgs::Acquire();
    e->Index = index;
    OrvelGame::RaiseEvent(this, e);
}

void ItemRankPower::OnShow(Framework::AnyRef userData) {
    // The pointer is borrowed from the form, which may release the object at its next rebuild;
    // OnRecycle drops it.
    m_ItemData = userData.As<ItemData>();
    Redraw();
}

void ItemRankPower::Redraw() {
    // A cell without data keeps its old look. Otherwise nickName is a player's name in type 2, and
    // in types 0 and 1 a number that has to be looked up.
    if (m_ItemData == nullptr) return;
    const ItemData& d = *m_ItemData;
    Framework::Text* name = m_TxtName.Get();
    if (d.Type == 2 && name) {
        name->ClearTerm();
        name->SetText(d.Data.m_nickName);
    } else if (name) {
        const std::optional<int> number = Number(d.Data.m_nickName);
        const auto* table = Cities();
        const OrvelKit::DRRankCity* row = nullptr;
        if (table && number) {
            if (d.Type == 1) {
                // A city number counts only within its province, so the row must also match the
                // Type of the player's region. With a region of Type 3 and nickName "5", it is the
                // row with Type 3 and Subtype 5.
                const OrvelKit::DRRankCity* region = Region(d.Pos);
                row = region ? table->GetDataRow([&](const OrvelKit::DRRankCity& r) { return r.Type() == region->Type() && r.Subtype() == *number; })
                             : nullptr;
            } else {
                // Any row of the province will do, since only its Province() term is used.
                row = table->GetDataRow([&](const OrvelKit::DRRankCity& r) { return r.Type() == *number; });
            }
        }
        SetTermOr(name, row ? (d.Type == 1 ? row->City() : row->Province()) : std::string(), d.Data.m_nickName,
                  d.Type == 1 ? "city" : "province");
    }
    // The place shown is the cell's position in the sorted list, counted from 1, and not m_rank.
    Social::SetPlain(m_TxtRank, std::to_string(m_Index + 1));
    Social::SetPlain(m_TxtPower, Format::Formatint64Value(d.Data.m_value));
}

// ---- RankForm ----

std::pair<int, int> RankForm::Countdown(std::int64_t localSeconds) {
    // Rounding down keeps the second of the day within 0 to 86399, even for times before 1970.
    const std::int64_t day = FloorDiv(localSeconds, kDay);
    // Adding 7 before the second modulo keeps the result within 0 to 6 for negative days: day -1
    // gives 3, a Wednesday.
    const int weekday = static_cast<int>(((day + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday; Sunday 0
    // Midnights until the next Monday: Sunday (0) gives 1, Thursday (4) gives 4. Monday needs its
    // own case, as the formula gives 0 there and the remaining time would be zero or negative.
    const int days = weekday == 1 ? 7 : (8 - weekday) % 7;
    // At localSeconds 0, a Thursday at 00:00, this is 4 * 86400 = 345600, so the result is {4, 0}.
    // One second into a Monday it is 604799, so {6, 23}.
    const std::int64_t remaining = days * kDay - (localSeconds - day * kDay);
    // Both parts are rounded down, so less than an hour left gives {0, 0}.
    return {static_cast<int>(remaining / kDay), static_cast<int>(remaining % kDay / 3600)};
}

void RankForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtPlayer = RequireWidget<Framework::Text>(*this, "m_TxtPlayer");
    m_TxtTip = RequireWidget<Framework::Text>(*this, "m_TxtTip");
    m_TxtRank = RequireWidget<Framework::Text>(*this, "m_TxtRank");
    m_TxtName = RequireWidget<Framework::Text>(*this, "m_TxtName");
    m_TxtPower = RequireWidget<Framework::Text>(*this, "m_TxtPower");
    m_TxtProgress = FindWidget<Framework::Text>(Owner(), "m_TxtProgress");
    for (int i = 0; i < kTabs; ++i) {
        m_Toggles[i] = RequireWidget<Framework::Toggle>(*this, fmt::format("m_Toggle{0}", i));
        m_TxtToggleTitles[i] = RequireWidget<Framework::Text>(*this, fmt::format("m_TxtToggleTitle{0}", i));
    }
    m_ScrollRect = RequireWidget<OrvelKit::RecycleScrollList>(*this, "m_ScrollRect");
    Engine::SceneObject* cell = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemRank");
    // The code below uses the required widgets without null checks, so it must not run if one is
    // missing. OnOpen and OnClose make the same test.
    if (InitFailed()) return;
    m_ScrollRect->SetCellTemplate(*cell, kRowHeight);
    // i is captured by value, since the listeners run after the loop has ended.
    for (int i = 0; i < kTabs; ++i) m_Toggles[i]->OnValueChanged().AddListener([this, i](bool on) { OnToggle(i, on); });
    for (int i = 0; i < kTabs; ++i) {
        if (i == m_SelectedToggleIndex) ShowTab(i);
        else HideTab(i);
    }
}

void RankForm::ShowTab(int index) {
    // Only the heading and this tab's own title change here, so a switch also needs HideTab for
    // the tab left behind.
    if (Framework::Text* t = m_TxtPlayer.Get()) t->SetTerm(ShopTitles[static_cast<std::size_t>(index)]);
    if (Framework::Text* t = m_TxtToggleTitles[static_cast<std::size_t>(index)].Get()) t->SetColor(m_ColorToggleSelected);
}

void RankForm::HideTab(int index) {
    if (Framework::Text* t = m_TxtToggleTitles[static_cast<std::size_t>(index)].Get()) t->SetColor(m_ColorToggleUnselected);
}

void RankForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&RankForm::OnRankDataSource>(this);
    Subscribe<&RankForm::OnRankSelected>(this);
    Subscribe<&RankForm::OnCityRank>(this);
    m_AreaList.clear();
    // One entry per province with its number as nickName, the key Merge searches for. Server
    // entries with numbers outside 1 to 34 are therefore logged and dropped.
    for (int k = 1; k <= kProvinces; ++k) {
        M::CityRank entry;
        entry.m_rank = static_cast<std::int8_t>(k);
        entry.m_nickName = std::to_string(k);
        m_AreaList.push_back(entry);
    }
    // The weekly reset, from server now on the device's clock.
    const std::int64_t local = Engine::SaturatingAdd(GameController::Instance().ServerTimeNow(), Engine::WallClock::Current().UtcOffsetSeconds());
    const auto [days, hours] = Countdown(local);
    m_TxtTip->SetTerm(CountdownTerm);
    // Set once per opening; the text does not count down while the form stays open.
    OrvelKit::TextLocalizationExtensions::SetParameterValue(*m_TxtTip, days, hours);
    // Shows what the nodes already hold for the selected tab. No request is sent here; a later
    // reply comes in through OnCityRank.
    BuildData();
    Refresh();
    m_Toggles[m_SelectedToggleIndex]->SetIsOnWithoutNotify(true);
}

void RankForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    if (!InitFailed()) {
        // The list is emptied before ReleaseData gives back the items its cells point to.
        m_ScrollRect->ClearCells();
        m_Toggles[m_SelectedToggleIndex]->SetIsOnWithoutNotify(false);
        // The next opening starts on the first tab, whichever was selected. The toggles are set
        // without notification, so closing triggers no tab change through OnToggle.
        m_SelectedToggleIndex = 0;
        ShowTab(0);
        HideTab(1);
        HideTab(2);
        m_Toggles[0]->SetIsOnWithoutNotify(true);
    }
    ReleaseData();
    m_AreaList.clear();
    m_CityList.clear();
    BaseForm::OnClose(isShutdown, userData);
}

void RankForm::ReleaseData() {
    // The pool may hand these objects out again, so the pointers must not be used afterwards and
    // the vector is emptied.
    for (ItemRankPower::ItemData* d : m_RankItemDatas) Engine::ReferencePool::Release(d);
    m_RankItemDatas.clear();
}

void RankForm::OnToggle(int index, bool on) {
    // A switch can notify twice, for the tab turned off and the one turned on; only the second
    // counts. Picking the selected tab again does nothing.
    if (!on || index == m_SelectedToggleIndex) return;
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    // HideTab needs the old index and BuildData reads the new one, so the index changes between
    // the two.
    HideTab(m_SelectedToggleIndex);
    m_SelectedToggleIndex = index;
    const int type = index + 1;
    // A stored seed means the nodes hold an earlier reply for this type, which can be shown at
    // once while the request is under way. Without a seed the list is left as it is until
    // OnCityRank rebuilds it.
    if (const auto* seed = RankNode<Path::RankSeed>(type)) {
        GameController::Instance().CityRank(static_cast<std::int8_t>(type), seed->Value());
        BuildData();
        Refresh();
    } else {
        GameController::Instance().CityRank(static_cast<std::int8_t>(type), -1);
    }
    ShowTab(index);
}

void RankForm::OnCityRank(const Framework::AnyRef&, const OrvelGame::Event::CityRankEventArgs&) {
    // The arguments are not looked at: a reply for another ranking type also rebuilds the selected
    // tab, from that tab's own nodes.
    BuildData();
    Refresh();
}

void RankForm::Refresh() {
    // The count comes first so that the refill works with the new number of rows.
    m_ScrollRect->SetTotalCount(static_cast<int>(m_RankItemDatas.size()));
    m_ScrollRect->RefillCells();
}

void RankForm::SetRank(int myTop) {
    Framework::Text* rank = m_TxtRank.Get();
    // 0 means no place in the ranking; BuildData also passes it when there is no node for the
    // place yet.
    if (myTop != 0) {
        rank->ClearTerm();
        rank->SetText(std::to_string(myTop));
    } else {
        rank->SetTerm(UnrankedTerm);
    }
}

void RankForm::BuildData() {
    ReleaseData();
    const int type = m_SelectedToggleIndex + 1;
    const auto* ranks = RankNode<Path::RankRanks>(type);
    // Missing nodes count as an empty ranking, no place and region 0, so a tab can be built before
    // its first reply.
    const std::vector<M::CityRank> server = ranks ? ranks->Unwrap() : std::vector<M::CityRank>{};
    const auto* myTopNode = RankNode<Path::RankMyTop>(type);
    const auto* posNode = RankNode<Path::RankPos>(type);
    const int myTop = myTopNode ? myTopNode->Value() : 0;
    const int pos = posNode ? posNode->Value() : 0;
    const OrvelKit::DRRankCity* region = Region(pos);
    // Logged only if a region was given, since without posNode pos is just the default 0. The
    // player tab is left out because it does not use the region row.
    if (region == nullptr && m_SelectedToggleIndex != 2 && posNode) Engine::Log::Error("RankCity has no row {0} for the player's region.", pos);
    if (m_SelectedToggleIndex == 0) {
        // m_AreaList lasts until the form closes, so a merge writes over the values of the one
        // before. m_CityList is built anew each time, as its length depends on the region.
        Merge(m_AreaList, server);
        std::int64_t power = 0;
        for (const M::CityRank& e : m_AreaList) {
            m_RankItemDatas.push_back(ItemRankPower::ItemData::Create(e, 0, pos));
        }
        if (auto it = std::find_if(m_AreaList.begin(), m_AreaList.end(), [&](const M::CityRank& e) { return e.m_rank == myTop; });
            it != m_AreaList.end())
            power = it->m_value;
        Social::SetPlain(m_TxtPower, Format::Formatint64Value(power));
        const std::vector<const OrvelKit::DRRankCity*> siblings = Siblings(region);
        // With a single row in the province there are no cities to compare, so the city tab is
        // hidden. If the region is unknown, the count is 0 and the tab stays.
        m_Toggles[1]->Owner().SetActive(siblings.size() != 1);
        if (region) {
            // The tab titles name the area each ranking covers: the province for the cities, the
            // city for the players.
            m_TxtName->SetTerm(region->Province());
            m_TxtToggleTitles[1]->SetTerm(region->Province());
            m_TxtToggleTitles[2]->SetTerm(region->City());
        }
        SetRank(myTop);
    } else if (m_SelectedToggleIndex == 1) {
        const std::vector<const OrvelKit::DRRankCity*> siblings = Siblings(region);
        m_CityList.clear();
        // Three siblings give "1", "2" and "3". Redraw looks these numbers up as Subtype, so the
        // table has to number the cities of a province from 1 without gaps.
        for (std::size_t k = 1; k <= siblings.size(); ++k) {
            M::CityRank entry;
            entry.m_rank = static_cast<std::int8_t>(k);
            entry.m_nickName = std::to_string(k);
            m_CityList.push_back(entry);
        }
        Merge(m_CityList, server);
        for (const M::CityRank& e : m_CityList) {
            if (e.m_rank == myTop) Social::SetPlain(m_TxtPower, Format::Formatint64Value(e.m_value));
            m_RankItemDatas.push_back(ItemRankPower::ItemData::Create(e, 1, pos));
        }
        if (region) m_TxtName->SetTerm(region->City());
        SetRank(myTop);
    } else {
        // Players have no template: the server's list is taken whole, and a copy is sorted so that
        // equal values keep the server's order.
        std::vector<M::CityRank> players = server;
        std::stable_sort(players.begin(), players.end(), [](const M::CityRank& a, const M::CityRank& b) { return a.m_value > b.m_value; });
        for (const M::CityRank& e : players) m_RankItemDatas.push_back(ItemRankPower::ItemData::Create(e, 2, pos));
        Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
        const auto* nick = nodes ? nodes->GetData<Path::NickName::Var>(Path::NickName::Pattern_) : nullptr;
        m_TxtName->ClearTerm();
        m_TxtName->SetText(nick ? nick->Value() : std::string());
        // The amount comes from the player's own items and not from the list, so it is shown even
        // if the player is not ranked.
        Social::SetPlain(m_TxtPower, Format::Formatint64Value(OrvelGame::Player::Instance().GetItemNum(kPowerResource)));
        SetRank(myTop);
    }
}

void RankForm::OnRankDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemRankPowerDataSourceArgs&) {
    ItemRankPower* cell = sender.As<ItemRankPower>();
    if (cell == nullptr) return;
    const int index = cell->Index();
    // The data may have shrunk since the cell got its index; such a cell is left as it is.
    if (index < 0 || index >= static_cast<int>(m_RankItemDatas.size())) return;
    cell->OnShow(Framework::AnyRef(m_RankItemDatas[static_cast<std::size_t>(index)]));
}

}  // namespace OrvelUI
