/*
 * Fills the shop's three tabs from the config rows and keeps one tab visible at a time. Opening
 * takes the purchase counts once, sorts the rows by type and subtype into the cells found at init,
 * and hands each cell its data; cells without a row are switched off. The selected index ties
 * toggles, panels and decoration together, and closing sets it back to the first tab for the next
 * opening. The shared resource bar is changed separately, on the first update after opening. The
 * last function registers the social forms and items by name with the template loader.
 */
#include "ui/social/shop_form.h"

#include <nlohmann/json.hpp>

#include "cloud/mobile_sdk_driver.h"
#include "config/data_rows.h"
#include "config/shop_extension.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "ui/frame/form_template.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/game_form.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/social/ad_free_form.h"
#include "ui/social/exchange_forms.h"
#include "ui/social/mail_forms.h"
#include "ui/social/first_recharge_form.h"
#include "ui/social/game_pass_form.h"
#include "ui/social/task_form.h"
#include "ui/social/invite_form.h"
#include "ui/social/rank_form.h"

namespace OrvelUI {

namespace {

constexpr std::array<const char*, ShopForm::kTabs> kTitleTerms = {"Shop_Title1", "Shop_Title2", "Shop_Title3"};
// ShowTab dereferences the parsed colour without a check, so each entry has to be a valid hex
// colour.
constexpr std::array<const char*, ShopForm::kTabs> kBoardColours = {"#8B5D39", "#85412E", "#4A6374"};

// Collects the direct children that carry a T, in child order, which later decides which row each
// cell shows. A missing section gives an empty list without an error.
template <typename T>
std::vector<Engine::Ref<T>> CellsUnder(Engine::SceneObject& root, std::string_view section) {
    std::vector<Engine::Ref<T>> out;
    Engine::SceneObject* parent = root.FindDeep(section);
    if (parent == nullptr) return out;
    for (const auto& child : parent->Children())
        if (T* cell = child->GetComponent<T>()) out.emplace_back(cell);
    return out;
}

// Skips cells that are gone or not on show, so OnHide reaches only those that are currently
// available.
template <typename T>
void HideAll(std::vector<Engine::Ref<T>>& cells, bool isShutdown) {
    for (auto& cell : cells)
        if (T* c = cell.Get(); c && c->IsAvailable()) c->OnHide(isShutdown);
}

void SetSprite(const Engine::Ref<Framework::Image>& image, const std::string& sprite) { SetCommonSprite(image.Get(), sprite); }

// The analytics record "purchase" of a product shown for sale.
void TrackShown(const OrvelKit::DRShop& row) {
    // The cast gives null for a missing SDK as well as for one of another type; nothing is
    // recorded then.
    if (auto* sdk = dynamic_cast<OrvelGame::MobileSDKDriver*>(OrvelKit::GameInstance::MobileSDK())) sdk->TrackProductBought(row.ID_GP(), 0);
}

}  // namespace

void ShopForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    for (int i = 0; i < kTabs; ++i) {
        m_Toggles[i] = RequireWidget<Framework::Toggle>(*this, fmt::format("m_Toggle{0}", i));
        m_TabTitles[i] = RequireWidget<Framework::Text>(*this, fmt::format("m_TxtTab{0}", i));
        m_Panels[i] = RequireWidget<Engine::SceneObject>(*this, fmt::format("m_Panel{0}", i));
    }
    m_ImgBoard = RequireWidget<Framework::Image>(*this, "m_ImgBoard");
    m_ImgColumnLeft = RequireWidget<Framework::Image>(*this, "m_ImgColumnLeft");
    m_ImgColumnRight = RequireWidget<Framework::Image>(*this, "m_ImgColumnRight");
    m_ImgRoofLeft = RequireWidget<Framework::Image>(*this, "m_ImgRoofLeft");
    m_ImgRoofRight = RequireWidget<Framework::Image>(*this, "m_ImgRoofRight");
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_FreeTip = RequireWidget<Engine::SceneObject>(*this, "FreeTip");
    m_Sprites = Engine::Ref<ShopFormSprites>(Owner().GetComponent<ShopFormSprites>());
    if (!m_Sprites) FailInit("'ShopForm' has no ShopFormSprites.");
    // The section lookups, the listeners and the first ShowTab below run only with a complete set
    // of widgets. OnOpen and OnClose make the same check before they touch the toggles.
    if (InitFailed()) return;
    m_JadeItems = CellsUnder<ShopItem>(Owner(), "JadeItems");
    m_CoinItems = CellsUnder<ShopItem>(Owner(), "CoinItems");
    m_OreItems = CellsUnder<ShopItem>(Owner(), "OreItems");
    m_AdItems = CellsUnder<ShopItem>(Owner(), "AdItems");
    m_ItemBoxes = CellsUnder<ShopItem>(Owner(), "m_ItemBoxes");
    m_ItemDailyLimits = CellsUnder<ShopLimitItem>(Owner(), "m_ItemDailyLimits");
    m_ItemWeekLimits = CellsUnder<ShopLimitItem>(Owner(), "m_ItemWeekLimits");
    m_PackItems = CellsUnder<PackGiftItem>(Owner(), "PackItems");
    // The cell lists have three different element types, so they cannot share one loop.
    for (auto* cells : {&m_JadeItems, &m_CoinItems, &m_OreItems, &m_AdItems, &m_ItemBoxes})
        for (auto& cell : *cells) cell->OnInit();
    for (auto* cells : {&m_ItemDailyLimits, &m_ItemWeekLimits})
        for (auto& cell : *cells) cell->OnInit();
    for (auto& cell : m_PackItems) cell->OnInit();
    for (int i = 0; i < kTabs; ++i) m_Toggles[i]->OnValueChanged().AddListener([this, i](bool on) { OnToggle(i, on); });
    // Brings the panels into a known state whatever the template left visible: the others are
    // hidden first, then the selected one is shown.
    for (int i = 0; i < kTabs; ++i)
        if (i != m_SelectedToggleIndex) HideTab(i);
    ShowTab(m_SelectedToggleIndex);
}

void ShopForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Must precede the fills, which compare these counts with each row's purchase limit. The copy
    // is taken once per opening and is not renewed by OnShopBuy.
    m_Counts = ShopData::Counts();
    Subscribe<&ShopForm::OnShopBuy>(this);
    using Sub = OrvelGame::ShopSubType;
    FillExchange(m_JadeItems, Sub::Jade, false);
    FillExchange(m_CoinItems, Sub::Coin, false);
    // The flag silences the error about surplus rows for this section; rows beyond the last box
    // cell are simply left out.
    FillExchange(m_ItemBoxes, Sub::Box, true);
    FillExchange(m_OreItems, Sub::Ore, false);
    FillExchange(m_AdItems, Sub::Ad, false);
    // 1 and 2 are the row subtypes of the daily and the weekly gifts.
    FillLimits(m_ItemDailyLimits, 1);
    FillLimits(m_ItemWeekLimits, 2);
    // Counts the cells already used. Rows of other types do not advance it, so the packs fill the
    // cells without gaps, and the loop after this one switches off the rest.
    std::size_t pack = 0;
    for (const OrvelKit::DRShop* row : ShopData::Rows()) {
        if (row->Type() != 3) continue;
        if (pack >= m_PackItems.size()) {
            Engine::Log::Error("Shop: gift pack row {0} has no cell.", row->Id());
            continue;
        }
        PackGiftItem& cell = *m_PackItems[pack++];
        cell.Owner().SetActive(true);
        cell.OnShow(Framework::AnyRef(row));
    }
    for (; pack < m_PackItems.size(); ++pack) m_PackItems[pack]->Owner().SetActive(false);
    // Set without notice because ShowTab is called directly; OnToggle would ignore the already
    // selected index anyway.
    m_Toggles[m_SelectedToggleIndex]->SetIsOnWithoutNotify(true);
    ShowTab(m_SelectedToggleIndex);
    RefreshFreeTip();
    // Leaves the resource bar to the next OnUpdate instead of changing it while the form is still
    // opening.
    m_BarPending = true;
}

void ShopForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_BarPending) return;
    // Cleared before the lookup, so the bar is tried once per opening even when it is not found.
    m_BarPending = false;
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (auto* bar = ui ? OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar) : nullptr) {
        bar->ShowItem(OrvelGame::CostType::Jade);
        bar->ShowItem(OrvelGame::CostType::Ore);
    }
}

// Gives the i-th matching row to the i-th cell, so the order of ShopData::Rows is the order on
// screen. Each cell with a row is shown afresh, also when the form is opened again.
void ShopForm::FillExchange(std::vector<Engine::Ref<ShopItem>>& cells, OrvelGame::ShopSubType section, bool boxes) {
    std::vector<const OrvelKit::DRShop*> rows;
    for (const OrvelKit::DRShop* row : ShopData::Rows())
        if (row->Type() == 1 && row->SubType() == static_cast<int>(section)) rows.push_back(row);
    if (!boxes && rows.size() > cells.size())
        Engine::Log::Error("Shop: {0} rows of section {1} for {2} cells; the rest is not shown.", rows.size(), static_cast<int>(section), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        ShopItem& cell = *cells[i];
        if (i >= rows.size()) {
            // A cell still on show from earlier gets its OnHide before its object is switched off.
            if (cell.IsAvailable()) cell.OnHide(false);
            cell.Owner().SetActive(false);
            continue;
        }
        const OrvelKit::DRShop& row = *rows[i];
        // A limit of 0 means unlimited. With a limit of 3, two earlier purchases still allow one
        // more, and three do not.
        const bool canBuy = row.PurchasedNum() == 0 || OrvelKit::DRShopExtension::GetShopCount(m_Counts, row.Id()) < row.PurchasedNum();
        auto* data = OrvelGame::ShopItemData::Create(static_cast<int>(i), row.Id(), row.ID_GP(), section,
                                                     OrvelKit::DRShopExtension::GetSingleIntValue(row).second, row.CostType(),
                                                     row.Cost(), canBuy);
        cell.Owner().SetActive(true);
        cell.OnShow(Framework::AnyRef(data));
        // A free jade row is not a sale, so it is kept out of the analytics. Coin and box rows are
        // not recorded either.
        const bool paidJade = section == OrvelGame::ShopSubType::Jade && row.CostType() != ShopItem::kFree;
        if (paidJade || section == OrvelGame::ShopSubType::Ore || section == OrvelGame::ShopSubType::Ad) TrackShown(row);
    }
}

// Expects a row for each cell: an empty cell is logged as an error, unlike in FillExchange, while
// surplus rows are dropped silently.
void ShopForm::FillLimits(std::vector<Engine::Ref<ShopLimitItem>>& cells, int subType) {
    std::vector<const OrvelKit::DRShop*> rows;
    for (const OrvelKit::DRShop* row : ShopData::Rows())
        if (row->Type() == 2 && row->SubType() == subType) rows.push_back(row);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        ShopLimitItem& cell = *cells[i];
        if (i >= rows.size()) {
            Engine::Log::Error("Shop: limited gift cell {0} of kind {1} has no row.", i, subType);
            cell.Owner().SetActive(false);
            continue;
        }
        const OrvelKit::DRShop& row = *rows[i];
        const auto pairs = OrvelKit::DRShopExtension::GetIntValues(row);
        // The first pair gives the jade amount. The second carries the box: its first number less
        // 6 is the quality, its second the number of boxes, so a pair of 8 and 3 means quality 2
        // and 3 boxes. Pairs that are absent count as 0.
        const int jade = pairs.empty() ? 0 : pairs[0].second;
        const int quality = pairs.size() > 1 ? pairs[1].first - 6 : 0;
        const int boxes = pairs.size() > 1 ? pairs[1].second : 0;
        const bool canBuy = row.PurchasedNum() == 0 || OrvelKit::DRShopExtension::GetShopCount(m_Counts, row.Id()) < row.PurchasedNum();
        auto* data = OrvelGame::ShopLimitItemData::Create(static_cast<int>(i), row.Id(), row.ID_GP(), static_cast<OrvelGame::ShopSubType>(row.SubType()),
                                                          jade, row.CostType(), row.Cost(), quality, boxes, canBuy);
        cell.Owner().SetActive(true);
        cell.OnShow(Framework::AnyRef(data));
    }
}

// Asks the form services for the current state each time, at opening and after each purchase
// event, so no flag is kept here.
void ShopForm::RefreshFreeTip() {
    if (Engine::SceneObject* tip = m_FreeTip.Get()) tip->SetActive(GameFormServices().ShopHasTip());
}

void ShopForm::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs&) { RefreshFreeTip(); }

// Changes only the look. The caller has to update m_SelectedToggleIndex and the toggle, and to
// hide the tab shown before.
void ShopForm::ShowTab(int index) {
    if (Engine::SceneObject* panel = m_Panels[index].Get()) panel->SetActive(true);
    if (Framework::Text* title = m_TxtTitle.Get()) title->SetTerm(kTitleTerms[index]);
    if (Framework::Text* tab = m_TabTitles[index].Get()) tab->SetColor(kTitleSelected);
    if (Framework::Image* board = m_ImgBoard.Get()) board->SetColor(*Framework::ParseHexColor(kBoardColours[index]));
    if (const ShopFormSprites* sprites = m_Sprites.Get()) {
        // Both columns share one sprite, as do both roofs; the tab index picks the entry.
        SetSprite(m_ImgColumnLeft, sprites->columns[index]);
        SetSprite(m_ImgColumnRight, sprites->columns[index]);
        SetSprite(m_ImgRoofLeft, sprites->roofs[index]);
        SetSprite(m_ImgRoofRight, sprites->roofs[index]);
    }
}

// Leaves the title, board and sprites alone, since the ShowTab that goes with it overwrites them.
void ShopForm::HideTab(int index) {
    if (Engine::SceneObject* panel = m_Panels[index].Get()) panel->SetActive(false);
    if (Framework::Text* tab = m_TabTitles[index].Get()) tab->SetColor(kTitleUnselected);
}

void ShopForm::OnToggle(int index, bool on) {
    // Switching tabs also notifies the toggle that goes off; only the one that goes on may act.
    if (!on || index == m_SelectedToggleIndex) return;
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    // Needs the old index, so it has to run before the assignment below.
    HideTab(m_SelectedToggleIndex);
    m_SelectedToggleIndex = index;
    ShowTab(index);
}

// Passes isShutdown on to the cells of all eight lists. A new cell list has to be added here as
// well, or its cells would miss their OnHide when the form closes.
void ShopForm::HideCells(bool isShutdown) {
    HideAll(m_JadeItems, isShutdown);
    HideAll(m_CoinItems, isShutdown);
    HideAll(m_OreItems, isShutdown);
    HideAll(m_AdItems, isShutdown);
    HideAll(m_ItemBoxes, isShutdown);
    HideAll(m_ItemDailyLimits, isShutdown);
    HideAll(m_ItemWeekLimits, isShutdown);
    HideAll(m_PackItems, isShutdown);
}

void ShopForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    // Done before the InitFailed check, so the bar is restored even for a form that failed to set
    // up.
    if (auto* bar = ui ? OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar) : nullptr)
        bar->HideItem(true);
    // A form closed before its first update would otherwise still have the request pending and add
    // its items to the bar later.
    m_BarPending = false;
    if (InitFailed()) return;
    HideCells(isShutdown);
    HideTab(m_SelectedToggleIndex);
    // Uses the old index, so it must come before the reset. Both toggle changes here are silent,
    // which keeps OnToggle from playing its sound while the form closes.
    m_Toggles[m_SelectedToggleIndex]->SetIsOnWithoutNotify(false);
    m_SelectedToggleIndex = 0;
    ShowTab(0);
    // Hides the other tabs whichever was selected, so the next opening finds only the first panel
    // visible.
    for (int i = 1; i < kTabs; ++i) HideTab(i);
    m_Toggles[0]->SetIsOnWithoutNotify(true);
}

// ---- registration ----

void RegisterSocialComponents() {
    using Json = nlohmann::json;
    // The plain entries need just a type and a name; ShopFormSprites further down also reads
    // values from the template.
    FormTemplateLoader::RegisterPlain<ShopForm>("ShopForm");
    FormTemplateLoader::RegisterPlain<PackForm>("PackForm");
    FormTemplateLoader::RegisterPlain<PlayerLvPackForm>("PlayerLvPackForm");
    FormTemplateLoader::RegisterPlain<ShopItem>("ShopItem");
    FormTemplateLoader::RegisterPlain<ShopLimitItem>("ShopLimitItem");
    FormTemplateLoader::RegisterPlain<PackGiftItem>("PackGiftItem");
    FormTemplateLoader::RegisterPlain<ItemLvPack>("ItemLvPack");
    FormTemplateLoader::RegisterPlain<UIKit::UITableView>("UITableView");
    // The first-recharge pack, the game pass and the ad-free offer.
    FormTemplateLoader::RegisterPlain<FirstRechargeForm>("FirstRechargeForm");
    FormTemplateLoader::RegisterPlain<FirstRechargeItem>("FirstRechargeItem");
    FormTemplateLoader::RegisterPlain<GamePassForm>("GamePassForm");
    FormTemplateLoader::RegisterPlain<GamePassLvItem>("GamePassLvItem");
    FormTemplateLoader::RegisterPlain<GamePassRewardItem>("GamePassRewardItem");
    FormTemplateLoader::RegisterPlain<AdFreeForm>("AdFreeForm");
    // Invitations, gift codes, the city confirmation and the rankings.
    FormTemplateLoader::RegisterPlain<InviteForm>("InviteForm");
    FormTemplateLoader::RegisterPlain<ItemInviteFriend>("ItemInviteFriend");
    FormTemplateLoader::RegisterPlain<ItemInviteReward>("ItemInviteReward");
    FormTemplateLoader::RegisterPlain<ExchangeForm>("ExchangeForm");
    FormTemplateLoader::RegisterPlain<TipConfirmForm>("TipConfirmForm");
    FormTemplateLoader::RegisterPlain<RankForm>("RankForm");
    FormTemplateLoader::RegisterPlain<ItemRankPower>("ItemRankPower");
    // "columns", "roofs": three sprite names of "UI/UICommon" each, by tab.
    FormTemplateLoader::RegisterComponent("ShopFormSprites", [](Engine::SceneObject& o, const Json& v) {
        auto& sprites = o.AddComponent<ShopFormSprites>();
        // A missing key, a list shorter than three or an entry that is not a string makes the JSON
        // library throw; entries after the third are ignored.
        for (std::size_t i = 0; i < 3; ++i) {
            sprites.columns[i] = v.at("columns").at(i).get<std::string>();
            sprites.roofs[i] = v.at("roofs").at(i).get<std::string>();
        }
    });
    // The task and mail components have registration functions of their own, called here so that
    // one call covers them too.
    RegisterTaskComponents();
    RegisterMailComponents();
}

}  // namespace OrvelUI
