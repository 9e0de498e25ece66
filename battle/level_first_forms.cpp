/*
 * Shows who cleared each level first in a season, lets the player claim the rewards and opens a
 * detail list for one level. LevelFirstForm merges the season's ranks with the "LevelFirst" table
 * into pooled items, one per table row. A cell that is bound raises an event, and the form answers
 * by handing it the item for its index. Selecting a season asks the server for its ranks, and the
 * reply rebuilds the list. The form owns the items and cells only borrow them, so cells must be
 * cleared or refilled whenever the items are released.
 */
#include "battle/level_first_forms.h"

#include <string>

#include "battle/season_time.h"
#include "config/battle_rules.h"
#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_layout.h"
#include "platform/framework/widgets.h"
#include "ui/frame/frame_services.h"

namespace OrvelGame::Battle {

namespace {

namespace M = Network::Messages;
namespace Path = DataNodePath;
using TL = OrvelKit::TextLocalizationExtensions;
constexpr std::int64_t kDay = 86400;

template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

template <typename P>
const typename P::Var* NodeAt(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes ? nodes->GetData<typename P::Var>(std::string(path)) : nullptr;
}

// Null covers both a season for which P gives no path and a node without a value, so callers test
// only once.
template <typename P>
const typename P::Var* NodeOf(int season) {
    const std::optional<std::string> path = P::Path(season);
    return path ? NodeAt<P>(*path) : nullptr;
}

std::vector<std::int8_t> RewardBits() {
    const auto* bits = NodeAt<Path::SeasonRankReward>(Path::SeasonRankReward::Pattern_);
    return bits ? bits->Value() : std::vector<std::int8_t>{};
}

int PlayerSeason() {
    const auto* season = NodeAt<Path::Season>(Path::Season::Pattern_);
    return season ? season->Value() : 0;
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void SetPlain(Framework::Text* text, std::string value) {
    if (text == nullptr) return;
    text->ClearTerm();
    text->SetText(std::move(value));
}

// Without a localization component the term itself is returned, so the label shows the key rather
// than nothing.
std::string Translate(std::string_view term) {
    Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization();
    return localization ? localization->Terms().Translate(term) : std::string(term);
}

// The request carries the season in 16 bits.
std::int16_t SeasonField(int season) {
    // Checked before the cast because narrowing would turn one season into another: 40000 would
    // become -25536.
    if (season < std::numeric_limits<std::int16_t>::min() || season > std::numeric_limits<std::int16_t>::max()) {
        Engine::Log::Error("Season {0} does not fit the ranking request; season 0 is asked for.", season);
        return 0;
    }
    return static_cast<std::int16_t>(season);
}

}  // namespace

// ---- ItemLevelFirst ----

ItemLevelFirst::ItemData* ItemLevelFirst::ItemData::Create(const OrvelKit::DRLevelFirst& row, const M::ChapterRanks& ranks, int season) {
    // The row is borrowed from the data table and must outlive the item, while the ranks are
    // copied. Items come from the reference pool and go back through LevelFirstForm::ReleaseData.
    auto* data = Engine::ReferencePool::Acquire<ItemData>();
    data->LevelFirstData = &row;
    data->ChapterRanksData = ranks;
    data->Season = season;
    return data;
}

void ItemLevelFirst::OnInit() {
    m_TxtDesc = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtDesc"));
    m_TxtName = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtName"));
    m_TxtAwardNum = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtAwardNum"));
    m_BtnInfo = Engine::Ref<Framework::Button>(OrvelUI::FindWidget<Framework::Button>(Owner(), "m_BtnInfo"));
    m_BtnReward = Engine::Ref<Framework::Button>(OrvelUI::FindWidget<Framework::Button>(Owner(), "m_BtnReward"));
    m_Reward = Engine::Ref<Engine::SceneObject>(Owner().FindDeep("m_Reward"));
    m_Mask = Engine::Ref<Engine::SceneObject>(Owner().FindDeep("m_Mask"));
    m_Tip = Engine::Ref<Engine::SceneObject>(Owner().FindDeep("m_Tip"));
    if (!m_TxtDesc || !m_TxtName || !m_TxtAwardNum || !m_BtnInfo || !m_BtnReward || !m_Reward || !m_Mask || !m_Tip) {
        Engine::Log::Error("First-clear cell '{0}' lacks one of its widgets; it shows nothing.", Owner().Name());
        // An empty m_BtnInfo marks the cell as unusable: Redraw tests only this one and then
        // dereferences the other widgets unchecked. The early return also leaves both buttons
        // without listeners.
        m_BtnInfo = {};
        return;
    }
    m_BtnInfo->OnClick().AddListener([this] { OnBtnInfoClick(); });
    m_BtnReward->OnClick().AddListener([this] { OnBtnRewardClick(); });
    m_curSeason = PlayerSeason();
    m_reward = RewardBits();
}

void ItemLevelFirst::OnBind(int index) {
    // Stored before the event is raised, because the form reads Index() from the cell that sent it
    // and not from the arguments.
    m_Index = index;
    auto* e = ItemLevelFirstDataSourceArgs::Acquire();
    e->Index = index;
    RaiseEvent(this, e);
}

void ItemLevelFirst::OnShow(Framework::AnyRef userData) {
    // One subscription however often the cell is shown before it is recycled.
    if (m_Subscriptions.Count() == 0) m_Subscriptions.Subscribe<&ItemLevelFirst::OnSeasonChapterRankReward>(this);
    m_ItemData = userData.As<ItemData>();
    Redraw();
}

void ItemLevelFirst::OnRecycle() {
    m_Subscriptions.Clear();
    // The item belongs to the form. With the pointer null, Redraw, the reward event and both
    // buttons do nothing until the next OnShow.
    m_ItemData = nullptr;
}

void ItemLevelFirst::OnSeasonChapterRankReward(const Framework::AnyRef&, const Event::SeasonChapterRankRewardEventArgs&) {
    if (m_ItemData == nullptr) return;
    // Rereads all the reward bits instead of looking at which level was claimed, so each shown
    // cell brings itself up to date after a single claim or a claim of all.
    m_reward = RewardBits();
    Redraw();
}

void ItemLevelFirst::Redraw() {
    if (m_ItemData == nullptr || m_ItemData->LevelFirstData == nullptr || !m_BtnInfo) return;
    ++m_Redraws;
    const OrvelKit::DRLevelFirst& row = *m_ItemData->LevelFirstData;
    SetPlain(m_TxtAwardNum.Get(), "x" + std::to_string(row.Num()));
    // Enabled first because a reused cell may come from a vacant level, whose branch below
    // disables the button.
    m_BtnReward->SetInteractable(true);
    const auto* levels = Table<OrvelKit::DRLevel>();
    const OrvelKit::DRLevel* level = levels ? levels->GetDataRow(row.Id()) : nullptr;
    if (level == nullptr) Engine::Log::Error("\"LevelFirst\" row {0} names no \"Level\" row; its level shows 0.", row.Id());
    TL::SetParameterValueInt(*m_TxtDesc, level ? level->Meter() : 0);
    // Rewards show only for the season the player is in, as read when the cell was initialised; a
    // past season's list has names but no rewards.
    m_Reward->SetActive(m_ItemData->Season == m_curSeason);
    const std::vector<M::ChapterRank>& ranks = m_ItemData->ChapterRanksData.m_ranks;
    // Nobody has cleared the level yet: the vacant term takes the name's place, and neither the
    // claimed mask nor the tip is shown.
    if (ranks.empty()) {
        m_TxtName->SetTerm(LevelFirstInfoForm::VacantTerm);
        m_Tip->SetActive(false);
        m_Mask->SetActive(false);
        m_BtnReward->SetInteractable(false);
        return;
    }
    SetPlain(m_TxtName.Get(), ranks.front().m_nickName);
    // Mask and tip exclude each other: a claimed reward is masked, an unclaimed one carries the
    // tip. The claim is looked up by the row's Sort, not its Id.
    const bool claimed = OrvelKit::IsFirstClearClaimed(row.Sort(), m_reward);
    m_Mask->SetActive(claimed);
    m_Tip->SetActive(!claimed);
}

void ItemLevelFirst::OnBtnInfoClick() {
    if (m_ItemData == nullptr) return;
    // The info form receives this cell and reads InfoRanks(), so the copy is made before it opens.
    // It stays valid when the item is released or the cell is given another.
    m_InfoRanks = m_ItemData->ChapterRanksData;
    OrvelUI::FrameServices().PlaySound(OrvelUI::Sounds::UIButton);
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_LevelFirstInfo, Framework::AnyRef(this));
}

void ItemLevelFirst::OnBtnRewardClick() {
    if (m_ItemData == nullptr) return;
    OrvelUI::FrameServices().PlaySound(OrvelUI::Sounds::UIButton);
    GameController::Instance().GetSeasonChapterRankReward(m_ItemData->ChapterRanksData.m_levelId, false);
}

// ---- LevelFirstForm ----

void LevelFirstForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtSeasonNum = Engine::Ref<Framework::Text>(OrvelUI::RequireWidget<Framework::Text>(*this, "m_TxtSeasonNum"));
    m_BtnInfo = Engine::Ref<Framework::Button>(OrvelUI::RequireWidget<Framework::Button>(*this, "m_BtnInfo"));
    m_BtnRewardAll = Engine::Ref<Framework::Button>(OrvelUI::RequireWidget<Framework::Button>(*this, "m_BtnRewardAll"));
    m_BtnSeason = Engine::Ref<Framework::Button>(OrvelUI::RequireWidget<Framework::Button>(*this, "m_BtnSeason"));
    m_ScrollRect = Engine::Ref<OrvelKit::RecycleScrollList>(OrvelUI::RequireWidget<OrvelKit::RecycleScrollList>(*this, "m_ScrollRect"));
    m_SeasonTip = Engine::Ref<Engine::SceneObject>(OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_SeasonTip"));
    m_TxtGroup = Engine::Ref<Framework::Text>(OrvelUI::RequireWidget<Framework::Text>(*this, "m_TxtGroup"));
    m_BtnCloseSeason = Engine::Ref<Framework::Button>(OrvelUI::RequireWidget<Framework::Button>(*this, "m_BtnCloseSeason"));
    m_arrow = Engine::Ref<Engine::SceneObject>(OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_arrow"));
    m_SeasonInfo = Engine::Ref<Engine::SceneObject>(OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_SeasonInfo"));
    m_Content = Engine::Ref<Engine::SceneObject>(OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_Content"));
    m_BtnCloseSeasonInfo = Engine::Ref<Framework::Button>(OrvelUI::RequireWidget<Framework::Button>(*this, "m_BtnCloseSeasonInfo"));
    Engine::SceneObject* cell = OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemLevelFirst");
    // BuildSeasonButtons clones the container's first child, so an empty container fails the init
    // here. InitFailed is tested first because m_Content may be empty after a failed lookup.
    if (!InitFailed() && m_Content->ChildCount() == 0) FailInit("the season buttons' container has no template button.");
    if (InitFailed()) return;
    m_ScrollRect->SetCellTemplate(*cell, kRowHeight);
    m_BtnInfo->OnClick().AddListener([this] { SetActive(m_SeasonTip, true); });
    m_BtnCloseSeason->OnClick().AddListener([this] { SetActive(m_SeasonTip, false); });
    m_BtnSeason->OnClick().AddListener([this] { OnBtnSeasonClick(); });
    m_BtnCloseSeasonInfo->OnClick().AddListener([this] { OnBtnCloseSeasonInfoClick(); });
    m_BtnRewardAll->OnClick().AddListener([this] { OnBtnRewardAllClick(); });
}

// The order matters. The subscriptions come first because filling the list makes cells ask for
// their items through an event. The season and opening time are read before the list, the buttons
// and the date text that are computed from them.
void LevelFirstForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&LevelFirstForm::OnDataSource>(this);
    Subscribe<&LevelFirstForm::OnSelected>(this);
    Subscribe<&LevelFirstForm::OnSeasonChapter>(this);
    m_curSeason = PlayerSeason();
    const auto* openTime = NodeAt<Path::OpenTime>(Path::OpenTime::Pattern_);
    // The node's value is divided by 1000 to match the seconds that the season arithmetic and the
    // server time use.
    m_openTime = openTime ? openTime->Value() / 1000 : 0;
    const auto* cached = NodeOf<Path::SeasonRank>(m_curSeason);
    // Without a cached ranking the list is still built, with each level vacant.
    m_SeasonChapterRank = cached ? cached->Unwrap() : std::nullopt;
    m_curSelectSeason = m_curSeason;
    BuildLevelList();
    RefreshList();
    BuildSeasonButtons();
    WriteGroupText();
    SetActive(m_SeasonTip, false);
}

// Cells are cleared before the items they point to go back to the pool. The season buttons are
// destroyed from the last down to index 1, so that removals do not shift those still to be visited
// and the template at index 0 is left for the next opening. After a failed init there is nothing
// to undo but the base form.
void LevelFirstForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    if (!InitFailed()) {
        m_curSelectSeason = 0;
        m_ScrollRect->ClearCells();
        ReleaseData();
        tempDic.clear();
        // The buttons made at opening; the first child is their template.
        for (std::size_t i = m_Content->ChildCount(); i > 1; --i) m_Content->Child(i - 1).Destroy();
    }
    BaseForm::OnClose(isShutdown, userData);
}

// Also runs at each rebuild, not only on closing. Cells then hold released items until they are
// refilled, which is why each call of BuildLevelList is followed at once by RefreshList.
void LevelFirstForm::ReleaseData() {
    for (ItemLevelFirst::ItemData* d : m_LevelFirstItemDatas) Engine::ReferencePool::Release(d);
    m_LevelFirstItemDatas.clear();
}

void LevelFirstForm::BuildLevelList() {
    tempDic.clear();
    if (m_SeasonChapterRank)
        for (const M::ChapterRanks& ranks : m_SeasonChapterRank->m_rank) tempDic.try_emplace(ranks.m_levelId, ranks);  // the first wins
    ReleaseData();
    const auto* rows = Table<OrvelKit::DRLevelFirst>();
    if (rows == nullptr) {
        Engine::Log::Error("The first-clear ranking has no \"LevelFirst\" table; its list is empty.");
        return;
    }
    // The table decides which levels appear and in what order. If it has levels 5 and 6 and the
    // server ranks 5 and 9, the list shows 5 with its ranks and 6 as vacant, and 9 does not
    // appear.
    for (const auto& row : rows->Rows()) {
        const auto id = static_cast<std::int16_t>(row->Id());
        auto [it, added] = tempDic.try_emplace(id);
        // A level the server did not rank gets an empty record that still carries its id.
        if (added) it->second.m_levelId = id;
        m_LevelFirstItemDatas.push_back(ItemLevelFirst::ItemData::Create(*row, it->second, m_curSelectSeason));
    }
}

void LevelFirstForm::RefreshList() {
    TL::SetParameterValueInt(*m_TxtSeasonNum, m_curSelectSeason);
    // Claiming everything is offered only while the player's own season is shown.
    m_BtnRewardAll->Owner().SetActive(m_curSelectSeason == m_curSeason);
    // The count is set before the refill, since the refill makes cells ask for items by index.
    m_ScrollRect->SetTotalCount(static_cast<int>(m_LevelFirstItemDatas.size()));
    m_ScrollRect->RefillCells();
}

void LevelFirstForm::BuildSeasonButtons() {
    const auto* serverTime = NodeAt<Path::ServerTime>(Path::ServerTime::Pattern_);
    const std::int64_t now = serverTime ? serverTime->Value() : 0;
    const int days = ParamUtility::ChapterRankSeasonTime;
    // Also keeps the division below from dividing by zero.
    if (days <= 0) {
        Engine::Log::Error("No season buttons: ChapterRankSeasonTime is {0} days.", days);
        return;
    }
    // Up to the server's current season; a clock before the opening still shows season 1.
    const std::int64_t elapsed = Engine::SaturatingSub(now, m_openTime);
    // Whole seasons gone by, rounded down. With 7-day seasons and 20 days elapsed this is 2, so
    // three buttons are made.
    const std::int64_t periods = elapsed > 0 ? elapsed / (std::int64_t{days} * kDay) : 0;
    // At most 1000 buttons, however far apart the two times are; the limit also keeps the cast to
    // int in range.
    const int count = static_cast<int>(std::min<std::int64_t>(periods + 1, 1000));
    Engine::SceneObject& templ = m_Content->Child(0);
    // The template stays in place as child 0, so season i ends up as child i. Closing relies on
    // this to tell the copies from the template.
    for (int i = 1; i <= count; ++i) {
        Engine::SceneObject& button = Owner().GetWorld().Clone(templ, m_Content.Get());
        Engine::Transform& t = button.GetTransform();
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        t.SetLocalRotation(Engine::IdentityRotation);
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        button.SetActive(true);
        button.SetName("Season" + std::to_string(i));
        // The season number is captured by value, so each button keeps its own.
        if (auto* b = button.GetComponent<Framework::Button>()) b->OnClick().AddListener([this, i] { SelectSeason(i); });
        if (Framework::Text* text = OrvelUI::FindWidget<Framework::Text>(button, "Text")) TL::SetParameterValueInt(*text, i);
    }
}

// Gives the dates of the season the player is in, not of the one selected, so choosing another
// season does not rewrite them. For season 2 with 7-day seasons, start is the opening plus 7 days
// and end the opening plus 13: the day taken off makes the end the season's last day rather than
// the next one's first. The saturating arithmetic holds extreme times at the limit instead of
// overflowing.
void LevelFirstForm::WriteGroupText() {
    const std::int64_t length = Engine::SaturatingMul(ParamUtility::ChapterRankSeasonTime, kDay);
    const std::int64_t start = Engine::SaturatingAdd(m_openTime, Engine::SaturatingMul(length, std::int64_t{m_curSeason} - 1));
    const std::int64_t end = Engine::SaturatingSub(Engine::SaturatingAdd(start, length), kDay);
    SetPlain(m_TxtGroup.Get(), Translate(GroupTerm) + FormatUtc(start, "yyyy/MM/dd") + " - " + FormatUtc(end, "yyyy/MM/dd"));
}

void LevelFirstForm::SelectSeason(int season) {
    // Choosing the season already shown only toggles the panel and sends no request.
    if (season == m_curSelectSeason) {
        ToggleSeasonInfo();
        return;
    }
    // Set before the request because OnSeasonChapter compares each reply with it.
    m_curSelectSeason = season;
    // With a stored seed, the request carries it and the cached ranking is shown at once. Without
    // one, -1 is sent and the previous list and season number stay until the reply arrives.
    if (const auto* seed = NodeOf<Path::SeasonRankSeed>(season)) {
        GameController::Instance().SeasonChapterRank(SeasonField(season), seed->Value());
        const auto* cached = NodeOf<Path::SeasonRank>(season);
        m_SeasonChapterRank = cached ? cached->Unwrap() : std::nullopt;
        BuildLevelList();
        RefreshList();
    } else {
        GameController::Instance().SeasonChapterRank(SeasonField(season), -1);
    }
    ToggleSeasonInfo();
}

void LevelFirstForm::OnSeasonChapter(const Framework::AnyRef&, const Event::SeasonChapterEventArgs& e) {
    // A late reply for a season no longer shown leaves the list alone.
    if (e.seasonChapterRank.m_season != m_curSelectSeason) return;
    m_SeasonChapterRank = e.seasonChapterRank;
    BuildLevelList();
    RefreshList();
}

void LevelFirstForm::OnDataSource(const Framework::AnyRef& sender, const ItemLevelFirstDataSourceArgs&) {
    ItemLevelFirst* cell = sender.As<ItemLevelFirst>();
    if (cell == nullptr) return;
    const int index = cell->Index();
    // A cell bound to an index outside the current items gets no answer and keeps what it has.
    if (index < 0 || index >= static_cast<int>(m_LevelFirstItemDatas.size())) return;
    cell->OnShow(Framework::AnyRef(m_LevelFirstItemDatas[static_cast<std::size_t>(index)]));
}

void LevelFirstForm::ToggleSeasonInfo() {
    // shown is the state before the toggle, so the arrow turns to 90 degrees when the panel opens
    // and to -90 when it closes.
    Engine::SceneObject& info = *m_SeasonInfo;
    const bool shown = info.ActiveSelf();
    m_arrow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, shown ? -90.0f : 90.0f});
    info.SetActive(!shown);
    // Placed at once, so that the buttons stand where they are drawn from the first frame.
    if (auto* layout = m_Content->GetComponent<Framework::LayoutGroup>(); layout && !shown) layout->Rebuild();
}

void LevelFirstForm::OnBtnSeasonClick() { ToggleSeasonInfo(); }

void LevelFirstForm::OnBtnCloseSeasonInfoClick() {
    // Returns if the panel is already closed, because this button only closes; the angle is the
    // one ToggleSeasonInfo uses for closed.
    if (!m_SeasonInfo->ActiveSelf()) return;
    m_arrow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    m_SeasonInfo->SetActive(false);
}

void LevelFirstForm::OnBtnRewardAllClick() {
    OrvelUI::FrameServices().PlaySound(OrvelUI::Sounds::UIButton);
    // Level 0 with true asks for all the rewards, where a cell sends its own level id with false.
    GameController::Instance().GetSeasonChapterRankReward(0, true);
}

// ---- LevelFirstInfoForm ----

void LevelFirstInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    Engine::SceneObject* rows = OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_item_Dailys");
    if (InitFailed()) return;
    // The children found here fix how many places the form can show; no rows are created later.
    for (const auto& row : rows->Children()) m_item_Dailys.emplace_back(row.get());
}

void LevelFirstInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Accepts either a cell, whose copied ranks it reads, or a rank record directly. Both are
    // copied into the form, so it does not depend on the sender afterwards. Any other user data
    // closes the form.
    if (const ItemLevelFirst* cell = userData.As<ItemLevelFirst>()) m_chapterRanks = cell->InfoRanks();
    else if (const M::ChapterRanks* ranks = userData.As<M::ChapterRanks>()) m_chapterRanks = *ranks;
    else {
        CloseForMissingData();
        return;
    }
    const auto* zone = NodeAt<Path::TimeZone>(Path::TimeZone::Pattern_);
    const std::int64_t offset = zone ? zone->Value() : 0;
    const std::vector<M::ChapterRank>& ranks = m_chapterRanks.m_ranks;
    // Goes by the form's rows, not by the ranks. With five rows and two ranks, rows 3 to 5 show
    // their own place and the vacant terms; ranks beyond the last row are not shown.
    for (std::size_t p = 0; p < m_item_Dailys.size(); ++p) {
        Engine::SceneObject* row = m_item_Dailys[p].Get();
        if (row == nullptr) continue;
        Framework::Text* rank = OrvelUI::FindWidget<Framework::Text>(*row, "Text_Rank");
        Framework::Text* name = OrvelUI::FindWidget<Framework::Text>(*row, "Text_Name");
        Framework::Text* time = OrvelUI::FindWidget<Framework::Text>(*row, "Text_Time");
        if (!rank || !name || !time) {
            Engine::Log::Error("First-clear list row {0} lacks one of its texts.", p + 1);
            continue;
        }
        if (p < ranks.size()) {
            SetPlain(rank, std::to_string(ranks[p].m_rank));
            SetPlain(name, ranks[p].m_nickName);
            // The time is cut from milliseconds to seconds, and the zone offset is added before
            // formatting as UTC, which yields the zone's local time. A time of 3600000 with an
            // offset of 28800 becomes 32400 seconds, shown as 09:00.
            SetPlain(time, FormatUtc(Engine::SaturatingAdd(ranks[p].m_time / 1000, offset), "yyyy/MM/dd HH:mm"));
        } else {
            SetPlain(rank, std::to_string(p + 1));
            name->SetTerm(VacantTerm);
            time->SetTerm(UnknownTerm);
        }
    }
}

}  // namespace OrvelGame::Battle
