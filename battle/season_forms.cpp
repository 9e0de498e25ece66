/*
 * Turns the running season's start and the reward table's day numbers into dated sections and
 * fills them with reward rows. Opening the form reads the season and the server clock once, builds
 * a pooled SeasonSectionData for each section in use and hands it to Show, which takes ownership.
 * The section then passes single table rows to its reward items, which only borrow them.
 * Initialisation runs the same way down, from form to sections to items, and has to come before
 * showing because it finds the widgets.
 */
#include "battle/season_forms.h"

#include <chrono>

#include "battle/season_time.h"
#include "cloud/player_info.h"
#include "config/battle_rules.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/resource_component.h"

namespace OrvelGame::Battle {

namespace {

using TL = OrvelKit::TextLocalizationExtensions;
constexpr std::int64_t kDay = 86400;
constexpr int kWeapon = 2;  // DREquip Type

// Whole seconds since the clock's epoch; the cast drops fractions, so 10.9 s becomes 10.
std::int64_t Seconds(Sdk::BackendTime t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Looks at direct children only and keeps their order. Children without a T are skipped, so an
// index in the result can differ from the child's position; a null container gives an empty list.
template <typename T>
std::vector<Engine::Ref<T>> ItemsUnder(Engine::SceneObject* container) {
    std::vector<Engine::Ref<T>> out;
    if (container)
        for (const auto& child : container->Children())
            if (T* item = child->GetComponent<T>()) out.emplace_back(item);
    return out;
}

}  // namespace

// ---- ItemSeasonReward ----

std::pair<int, int> ItemSeasonReward::RankNumbers(const std::string& rank) {
    // Reads single characters, not whole numbers: "13" gives 1 and 3, while "5" gives 5 and 0 with
    // an error logged for position 2. Characters after the second are ignored.
    auto digit = [&](std::size_t i) {
        if (i < rank.size() && rank[i] >= '0' && rank[i] <= '9') return rank[i] - '0';
        Engine::Log::Error("\"SeasonReward\" Rank '{0}' has no digit at {1}; it shows 0.", rank, i + 1);
        return 0;
    };
    return {digit(0), digit(1)};
}

void ItemSeasonReward::OnInit() {
    BaseItem::OnInit();
    m_TxtRank = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtRank"));
    m_ImgIcon = Engine::Ref<Framework::Image>(OrvelUI::FindWidget<Framework::Image>(Owner(), "m_ImgIcon"));
    m_ImgBackground = Engine::Ref<Framework::Image>(Owner().GetComponent<Framework::Image>());
    // Set only when the icon exists, so a valid transform also proves m_ImgIcon valid; OnShow
    // relies on this when it loads the sprite.
    if (m_ImgIcon) m_CachedIconTransform = Engine::Ref<Engine::RectTransform>(m_ImgIcon->Owner().GetRectTransform());
    if (!m_TxtRank || !m_ImgIcon || !m_ImgBackground || !m_CachedIconTransform)
        Engine::Log::Error("Season reward item '{0}' lacks one of its widgets.", Owner().Name());
}

void ItemSeasonReward::OnShow(const Framework::AnyRef& userData) {
    BaseItem::OnShow(userData);
    m_Data = userData.As<const OrvelKit::DRSeasonReward>();
    if (m_Data == nullptr || !m_TxtRank || !m_CachedIconTransform) return;
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* equips = tables ? tables->GetDataTable<OrvelKit::DREquip>() : nullptr;
    // Null both when the table is missing and when it lacks the row; the two cases end in the same
    // error below.
    const OrvelKit::DREquip* equip = equips ? equips->GetDataRow(m_Data->Reward()) : nullptr;
    const auto [first, second] = RankNumbers(m_Data->Rank());
    // Written before the equipment check, so the rank is right even when the icon can't be
    // updated.
    TL::SetParameterValue(*m_TxtRank, first, second);
    if (equip == nullptr) {
        Engine::Log::Error("\"SeasonReward\" row {0} names equipment {1}, which has no row; its icon stays.", m_Data->Id(), m_Data->Reward());
        return;
    }
    Engine::RectTransform& icon = *m_CachedIconTransform;
    icon.SetAnchoredPosition({m_Data->Position().x, m_Data->Position().y});
    icon.SetLocalScale({m_Data->Scale().x, m_Data->Scale().y, 0.0f});
    // The angle is written for other types too, because an item shown again would otherwise keep
    // the tilt of an earlier weapon.
    icon.SetLocalEulerAngles({0.0f, 0.0f, equip->Type() == kWeapon ? kWeaponAngle : 0.0f});
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "Battle/Equip", equip->Icon(), *m_ImgIcon, true);
}

void ItemSeasonReward::SetBackground(const char* sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource && m_ImgBackground) OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UIForms", sprite, *m_ImgBackground);
}

void ItemSeasonReward::OnHide(bool isShutDown) {
    // The row belongs to the data table, so the pointer is dropped and nothing is released.
    m_Data = nullptr;
    BaseItem::OnHide(isShutDown);
}

// ---- ItemSeasonSection ----

ItemSeasonSection::SeasonSectionData* ItemSeasonSection::SeasonSectionData::Create(
    int season, std::int64_t start, std::int64_t end, const std::vector<const OrvelKit::DRSeasonReward*>& rewards) {
    // The object comes from the pool and must go back to it; passing it to Show hands over that
    // duty. The vector of row pointers is copied, the rows are not.
    auto* data = Engine::ReferencePool::Acquire<SeasonSectionData>();
    data->Season = season;
    data->Start = start;
    data->End = end;
    data->m_Rewards = rewards;
    return data;
}

void ItemSeasonSection::OnInit() {
    BaseItem::OnInit();
    m_ImgCurrent = Engine::Ref<Engine::SceneObject>(Owner().FindDeep("m_ImgCurrent"));
    m_ImgTag = Engine::Ref<Engine::SceneObject>(Owner().FindDeep("m_ImgTag"));
    m_TxtTitle = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtTitle"));
    m_TxtPeriod = Engine::Ref<Framework::Text>(OrvelUI::FindWidget<Framework::Text>(Owner(), "m_TxtPeriod"));
    m_ItemRewards = ItemsUnder<ItemSeasonReward>(Owner().FindDeep("m_ItemRewards"));
    if (!m_ImgCurrent || !m_ImgTag || !m_TxtTitle || !m_TxtPeriod)
        Engine::Log::Error("Season section '{0}' lacks one of its widgets.", Owner().Name());
    // The section initialises its reward items itself, as the form does for its sections.
    for (const auto& item : m_ItemRewards) item->OnInit();
}

void ItemSeasonSection::OnShow(const Framework::AnyRef& userData) {
    // Reads the clock for a section shown on its own; the form calls Show directly, so that its
    // sections are judged by the same moment.
    Show(userData.As<SeasonSectionData>(), GameController::Instance().ServerTimeNow());
}

void ItemSeasonSection::Show(SeasonSectionData* data, std::int64_t now) {
    BaseItem::OnShow(Framework::AnyRef(data));
    // Showing the same object again must not release it, or the section would go on using data
    // already back in the pool.
    if (m_Data && m_Data != data) Engine::ReferencePool::Release(m_Data);
    m_Data = data;
    // Tested after the data is stored, so even a section lacking widgets still releases it on
    // hiding or destruction.
    if (m_Data == nullptr || !m_TxtTitle || !m_TxtPeriod || !m_ImgCurrent || !m_ImgTag) return;
    // Start belongs to the running time, End does not.
    const bool running = now >= m_Data->Start && now < m_Data->End;
    const std::vector<const OrvelKit::DRSeasonReward*>& rows = m_Data->Rewards();
    for (std::size_t j = 0; j < m_ItemRewards.size(); ++j) {
        ItemSeasonReward* item = m_ItemRewards[j].Get();
        if (item == nullptr) continue;
        // A Period with fewer rows than the section has items: the rest stay hidden.
        if (j >= rows.size()) {
            // OnHide is kept for items that are available; for others, switching off the object is
            // enough.
            if (item->IsAvailable()) item->OnHide(false);
            else item->Owner().SetActive(false);
            continue;
        }
        item->OnShow(Framework::AnyRef(rows[j]));
        item->SetBackground(running ? FrameRunning : FrameOther);
    }
    TL::SetParameterValueInt(*m_TxtTitle, m_Data->Season);
    // The dates are plain text and not a localized term, so the label's term is cleared first.
    m_TxtPeriod->ClearTerm();
    m_TxtPeriod->SetText(FormatUtc(m_Data->Start, "MM.dd") + "-" + FormatUtc(m_Data->End, "MM.dd"));
    m_ImgCurrent->SetActive(running);
    m_ImgTag->SetActive(now > m_Data->End);
}

void ItemSeasonSection::OnHide(bool isShutDown) {
    // Items are hidden before the section's own data goes back to the pool.
    for (const auto& item : m_ItemRewards)
        if (item && item->IsAvailable()) item->OnHide(isShutDown);
    if (m_Data) Engine::ReferencePool::Release(m_Data);
    // Nulling the pointer keeps OnDestroy or a second OnHide from releasing the same object twice.
    m_Data = nullptr;
    if (IsAvailable()) BaseItem::OnHide(isShutDown);
}

// The sections stay shown after the form closes: the data goes with the section.
void ItemSeasonSection::OnDestroy() {
    if (m_Data) Engine::ReferencePool::Release(m_Data);
    m_Data = nullptr;
    BaseItem::OnDestroy();
}

// ---- FightSeasonForm ----

void FightSeasonForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    Engine::SceneObject* sections = OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_ItemSections");
    // A failed init leaves the section list empty; OnOpen tests the same flag and stops as well.
    if (InitFailed()) return;
    m_ItemSections = ItemsUnder<ItemSeasonSection>(sections);
    for (const auto& section : m_ItemSections) section->OnInit();
}

void FightSeasonForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    const std::shared_ptr<CloudSeason>& season = PlayerInfo::Instance().Season();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* rewards = tables ? tables->GetDataTable<OrvelKit::DRSeasonReward>() : nullptr;
    if (season == nullptr || rewards == nullptr) {
        Engine::Log::Error("The season calendar has no season record or no \"SeasonReward\" table; it closes.");
        CloseForMissingData();
        return;
    }
    const int no = season->No();
    // The season number picks the reward Type, and only sections of that Type are used.
    const std::vector<OrvelKit::SeasonSection> sections = OrvelKit::SeasonSections(*rewards, OrvelKit::SeasonRewardType(no));
    // Rebuilt on each opening, with entry i belonging to sections[i]; the date arithmetic below
    // depends on that pairing.
    m_AllPeriods.clear();
    for (const OrvelKit::SeasonSection& s : sections) m_AllPeriods.push_back(s.period);
    const std::int64_t start = Seconds(season->Start());
    const std::int64_t now = GameController::Instance().ServerTimeNow();
    // Form sections and table Periods are paired by index; Periods beyond the last form section
    // are not shown.
    for (std::size_t i = 0; i < m_ItemSections.size(); ++i) {
        ItemSeasonSection* section = m_ItemSections[i].Get();
        if (section == nullptr) continue;
        // More sections on the form than Periods in the table: the rest stay hidden.
        if (i >= sections.size()) {
            if (section->IsAvailable()) section->OnHide(false);
            else section->Owner().SetActive(false);
            continue;
        }
        // Periods count days from the season's start, not lengths. With a start on 1 March and
        // Periods 7 and 14, the first section begins on 03.01 and the second 7 days later, on
        // 03.08. Saturating arithmetic clamps an extreme table value instead of overflowing.
        const std::int64_t from = Engine::SaturatingAdd(start, Engine::SaturatingMul(i == 0 ? 0 : m_AllPeriods[i - 1], kDay));
        // One day less than the Period, so the label names the last day itself: Periods 7 and 14
        // from 1 March give 03.07 and 03.14. Widening to 64 bits before subtracting keeps even the
        // smallest int from overflowing.
        const std::int64_t to = Engine::SaturatingAdd(start, Engine::SaturatingMul(std::int64_t{m_AllPeriods[i]} - 1, kDay));
        section->Show(ItemSeasonSection::SeasonSectionData::Create(no, from, to, sections[i].rows), now);
    }
}

void FightSeasonForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Only the periods are dropped here; the sections keep their data until they are shown anew,
    // hidden or destroyed.
    m_AllPeriods.clear();
    BaseForm::OnClose(isShutdown, userData);
}

}  // namespace OrvelGame::Battle
