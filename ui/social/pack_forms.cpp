/*
 * Draws shop rows as purchase offers, starts the purchases and updates the screen once they
 * succeed. In PackForm and PackGiftItem a buy click calls BeginPurchase with the shop row, and a
 * successful shop event is matched against that row's id before the order is cleared and the view
 * redrawn. Gift cells keep card end times and the no-ads flag in data nodes, which are written on
 * purchase and read back by Draw. A level pack cell only raises an event; PlayerLvPackForm checks
 * it, remembers the product id, starts the purchase and records the success in PlayerInfo, from
 * which cells take their bought state.
 */
#include "ui/social/pack_forms.h"

#include <algorithm>

#include "cloud/player_info.h"
#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/shop_extension.h"
#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "kit/tip_component.h"
#include "kit/tip_params.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "ui/frame/tween_animation.h"
#include "ui/social/shop_items.h"
#include "ui/social/social_widgets.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;
using OrvelGame::GameController;
namespace Path = OrvelGame::DataNodePath;

namespace {

constexpr int kDiscount = 5;  // the packs' discount tag: "5" of ten

// Scans the rows in table order and returns the first match, or null when no row has that store
// id, so callers must test the result.
const OrvelKit::DRShop* RowByStoreId(std::string_view store) {
    for (const OrvelKit::DRShop* row : ShopData::Rows())
        if (row->ID_GP() == store) return row;
    return nullptr;
}

using Social::SetFloat;
using Social::SetInt;
using Social::SetPlain;
using Social::Show;

// A missing component or node reads as 0. For a card end that is a time far in the past, so
// DaysLeft turns negative and the card counts as not running.
std::int64_t NodeInt64(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<Framework::VarInt64>(path) : nullptr;
    return v ? v->Value() : 0;
}
bool NodeBool(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<Framework::VarBoolean>(path) : nullptr;
    return v && v->Value();
}

// A float pair's value as a plain number ("0.2", "30").
std::string Plain(float value) { return fmt::format("{}", value); }

}  // namespace

// ---- PackForm ----

void PackForm::OnInit(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnInit(userData);
    m_Purchased = RequireWidget<Engine::SceneObject>(*this, "m_Purchased");
    m_TxtCost = RequireWidget<Framework::Text>(*this, "m_TxtCost");
    m_TxtFullCost = RequireWidget<Framework::Text>(*this, "m_TxtFullCost");
    m_TxtDiscount = RequireWidget<Framework::Text>(*this, "m_TxtDiscount");
    m_TxtCountdown = RequireWidget<Framework::Text>(*this, "m_TxtCountdown");
    m_BtnBuy = RequireWidget<Framework::Button>(*this, "m_BtnBuy");
    // Effect texts are numbered from 0 and the search stops at the first gap: with m_TxtEffect0, 1
    // and 3 in the layout, only the first two are bound.
    for (int i = 0;; ++i) {
        Framework::Text* effect = FindWidget<Framework::Text>(Owner(), fmt::format("m_TxtEffect{0}", i));
        if (effect == nullptr) break;
        m_TxtEffects.emplace_back(effect);
    }
    // The button is used directly below, so a failed init has to leave before the listener is
    // added.
    if (InitFailed()) return;
    m_BtnBuy->OnClick().AddListener([this] { OnBtnBuyClick(); });
}

void PackForm::OnOpen(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnOpen(userData);
    Subscribe<&PackForm::OnShopBuy>(this);
    // The discounted row is the one that is sold and matched in OnShopBuy; the "pack3" row only
    // supplies the full price shown beside it.
    ShopData = RowByStoreId("pack3discount");
    const OrvelKit::DRShop* full = RowByStoreId("pack3");
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // The offer's end is derived from this stored time: passed 47 hours ago, it leaves 172800 -
    // 169200 = 3600 seconds.
    const Engine::DateTime passed = setting ? OrvelGame::SettingExtension::GetPassTaskGuideTime(*setting) : Engine::DateTime{1, 1, 1};
    // Without a stored time the offer is over: the form closes on its first frame.
    m_Remaining = static_cast<double>(kOpenSeconds) -
                  static_cast<double>(Engine::WallClock::Current().UnixMilliseconds() - Engine::UnixMillisecondsFromDateTime(passed)) / 1000.0;
    if (setting == nullptr || InitFailed() || ShopData == nullptr || full == nullptr) {
        if (!InitFailed()) Engine::Log::Error("Pack form: the shop rows 'pack3discount' and 'pack3' are needed.");
        // A negative remainder makes the next OnUpdate close the form, so the failed open needs no
        // close of its own here.
        m_Remaining = -1.0;
        return;
    }
    Show(m_BtnBuy, true);
    Show(m_Purchased, false);
    SetInt(m_TxtDiscount, kDiscount);
    SetFloat(m_TxtCost, ShopData->Cost());
    SetFloat(m_TxtFullCost, full->Cost());
    // The second pair is never shown: effect i (i >= 1) shows pair i + 1.
    const auto pairs = OrvelKit::DRShopExtension::GetFloatValues(*ShopData);
    for (std::size_t i = 0; i < m_TxtEffects.size(); ++i) {
        const std::size_t pair = i == 0 ? 0 : i + 1;
        // The values are fractions shown as percentages, so 0.2 becomes 20. A text without a
        // matching pair is left untouched.
        if (pair < pairs.size()) SetFloat(m_TxtEffects[i], pairs[pair].second * 100.0f);
    }
}

void PackForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ChargeBaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    // The test comes before the countdown is drawn, so a negative time never reaches the text. A
    // remainder of exactly 0 is still drawn as 0 hours 0 minutes, and the form closes on a later
    // frame.
    if (m_Remaining < 0.0) {
        Close();
        return;
    }
    const auto whole = static_cast<std::int64_t>(m_Remaining);
    // Hours are not split into days and seconds are dropped: 93784 seconds give 26 hours and 3
    // minutes.
    if (Framework::Text* countdown = m_TxtCountdown.Get()) Tx::SetParameterValue(*countdown, static_cast<int>(whole / 3600), static_cast<int>(whole % 3600 / 60));
    m_Remaining -= realElapseSeconds;
}

// Reached both from the purchase result and from the shop event. Calling it twice leaves the same
// widgets visible and just restarts the animation.
void PackForm::ShowPurchased() {
    Show(m_BtnBuy, false);
    Show(m_Purchased, true);
    if (Engine::SceneObject* panel = m_Purchased.Get())
        if (TweenAnimation* tween = panel->GetComponent<TweenAnimation>()) tween->Restart();
}

void PackForm::OnPurchaseResult(bool succeed) {
    ChargeBaseForm::OnPurchaseResult(succeed);
    if (succeed) ShowPurchased();
}

void PackForm::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e) {
    // The event can be about any shop entry, so failures and other ids are ignored. ShopData is
    // also null when OnOpen did not find the row.
    if (ShopData == nullptr || !e.Suc || e.ShopId != ShopData->Id()) return;
    ClearOrder();
    ShowPurchased();
}

// ---- PackGiftItem ----

std::int64_t PackGiftItem::DaysLeft(std::int64_t endMs, std::int64_t nowSeconds) {
    const std::int64_t seconds = endMs / 1000 - nowSeconds;
    // Integer division truncates toward zero, which would turn a card that ended one second ago
    // into day 0, still running. The second branch rounds down instead: -1 gives -((1 + 86399) /
    // 86400) = -1, while 90000 seconds left give 1.
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

void PackGiftItem::OnInit() {
    // OnShow calls this each time the cell is shown. Without the guard every showing would add
    // another click listener, and one click would start several purchases.
    if (IsInitialized()) return;
    ChargeBaseItem::OnInit();
    m_Purchased = FindWidget<Engine::SceneObject>(Owner(), "m_Purchased");
    m_Discount = FindWidget<Engine::SceneObject>(Owner(), "m_Discount");
    m_TxtCost = FindWidget<Framework::Text>(Owner(), "m_TxtCost");
    m_TxtFullCost = FindWidget<Framework::Text>(Owner(), "m_TxtFullCost");
    m_TxtDiscount = FindWidget<Framework::Text>(Owner(), "m_TxtDiscount");
    m_TxtCost2 = FindWidget<Framework::Text>(Owner(), "m_TxtCost2");
    m_TxtExpiration = FindWidget<Framework::Text>(Owner(), "m_TxtExpiration");
    m_TxtEffects[0] = FindWidget<Framework::Text>(Owner(), "m_TxtEffect0");
    m_TxtEffects[1] = FindWidget<Framework::Text>(Owner(), "m_TxtEffect1");
    m_BtnBuy = FindWidget<Framework::Button>(Owner(), "m_BtnBuy");
    // A missing widget is logged but does not stop the init. The discount tag and full price are
    // not checked here, since Draw uses them only for subtypes 2 and 3.
    if (!m_Purchased || !m_TxtCost || !m_TxtExpiration || !m_BtnBuy || !m_TxtEffects[1])
        Engine::Log::Error("Gift pack cell '{0}' lacks one of its widgets.", Owner().Name());
    if (Framework::Button* buy = m_BtnBuy.Get()) buy->OnClick().AddListener([this] { OnBtnBuyClick(); });
}

void PackGiftItem::OnShow(const Framework::AnyRef& userData) {
    // Widgets must be bound and m_Data set before Draw runs, which fixes the order of these steps.
    OnInit();
    ChargeBaseItem::OnShow(userData);
    m_Data = userData.As<const OrvelKit::DRShop>();
    Subscribe<&PackGiftItem::OnShopBuy>(this);
    Draw();
}

void PackGiftItem::OnHide(bool isShutDown) {
    ChargeBaseItem::OnHide(isShutDown);
    // With no row, Draw and OnShopBuy both return at once, so a hidden cell neither redraws nor
    // extends a card.
    m_Data = nullptr;
}

void PackGiftItem::Draw() {
    if (m_Data == nullptr) return;
    // Server time is in seconds here, while the card ends in the data nodes are in milliseconds;
    // DaysLeft takes the two units as they are.
    const std::int64_t now = GameController::Instance().GetLastAsynServerTime();
    const auto pairs = OrvelKit::DRShopExtension::GetFloatValues(*m_Data);
    const float first = pairs.empty() ? 0.0f : pairs.front().second;
    // Negative days hide the label. Day 0 is still shown, because the card runs for less than one
    // more day.
    const auto expiration = [&](std::int64_t days) {
        Show(m_TxtExpiration, days >= 0);
        if (Framework::Text* text = m_TxtExpiration.Get(); text && days >= 0) {
            text->SetTerm("Pack_DaysLeft");
            // The cap is applied in 64 bits, before the cast, so a very distant end cannot
            // overflow the int.
            Tx::SetParameterValueInt(*text, static_cast<int>(std::min<std::int64_t>(days, 1'000'000)));
        }
    };
    bool buyable = true;
    switch (m_Data->SubType()) {
    // The month card stays buyable while it runs, since another purchase extends it.
    case 1:
        SetPlain(m_TxtEffects[0], Plain(first));
        SetPlain(m_TxtEffects[1], std::to_string(OrvelGame::ParamUtility::MonthCardNum));
        expiration(DaysLeft(NodeInt64(Path::MonthCardTime::Pattern_), now));
        break;
    case 2: {
        const bool noAds = NodeBool(Path::NoAD::Pattern_);
        // The full price is not stored in the row: it is twice the cost, which agrees with the
        // discount tag of 5 out of ten.
        SetFloat(m_TxtFullCost, m_Data->Cost() * 2.0f);
        SetInt(m_TxtDiscount, kDiscount);
        Show(m_Discount, !noAds);
        Show(m_TxtExpiration, noAds);
        if (Framework::Text* text = m_TxtExpiration.Get(); text && noAds) text->SetTerm("Pack_Forever");
        // The no-ads pack is permanent, so once owned it loses its discount tag and buy button and
        // shows the "forever" term instead of days.
        buyable = !noAds;
        break;
    }
    case 3: {
        SetFloat(m_TxtFullCost, m_Data->Cost() * 2.0f);
        SetInt(m_TxtDiscount, kDiscount);
        SetPlain(m_TxtEffects[0], Plain(first));
        SetPlain(m_TxtEffects[1], std::to_string(OrvelGame::ParamUtility::BoxCardNum));
        const std::int64_t days = DaysLeft(NodeInt64(Path::BoxCardTime::Pattern_), now);
        // The discount tag is shown only while no box card is running; on a running card the days
        // left are shown instead. Buying remains possible in both cases.
        Show(m_Discount, days < 0);
        expiration(days);
        break;
    }
    // A plain gift has no effects or expiry to draw and only gets its price below.
    case 4: break;
    // An unknown subtype is not offered for sale: its buy button stays hidden.
    default: buyable = false; break;
    }
    Show(m_BtnBuy, buyable);
    Show(m_Purchased, !buyable);
    if (buyable) SetFloat(m_TxtCost, m_Data->Cost());
}

// A card bought while it runs is extended: end = max(now, end) + 30 days.
void PackGiftItem::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e) {
    if (m_Data == nullptr || !e.Suc || e.ShopId != m_Data->Id()) return;
    ClearOrder();
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    // Converted to milliseconds to match the stored card ends and kCardMs.
    const std::int64_t nowMs = GameController::Instance().GetLastAsynServerTime() * 1000;
    if (nodes != nullptr) {
        // A card with 10 days left will end in 40 days, while an ended or never bought one runs 30
        // days from now, because its old end, or 0, loses to nowMs.
        const auto extend = [&](std::string_view path) {
            nodes->SetData<Framework::VarInt64>(path, std::max(NodeInt64(path), nowMs) + kCardMs);
        };
        if (m_Data->SubType() == 1) extend(Path::MonthCardTime::Pattern_);
        if (m_Data->SubType() == 3) extend(Path::BoxCardTime::Pattern_);
        if (m_Data->SubType() == 2) nodes->SetData<Framework::VarBoolean>(Path::NoAD::Pattern_, true);
    }
    // Draw reads the nodes again, so it has to follow the writes above to show the new end or the
    // owned state.
    Draw();
}

// ---- ItemLvPack ----

void ItemLvPack::Bind() {
    // Every setter that touches a widget calls this first, so binding happens on first use. Table
    // cells are reused, and the flag keeps the click listener from being added twice. The copy
    // constructor does not copy the flag, so a cell cloned from the template binds its own
    // widgets.
    if (m_Bound) return;
    m_Bound = true;
    m_TxtTitle = FindWidget<Framework::Text>(Owner(), "m_TxtTitle");
    m_TxtPrice = FindWidget<Framework::Text>(Owner(), "m_TxtPrice");
    // Widget names count from 1 while the array counts from 0: m_TxtBox1 goes into slot 0.
    for (std::size_t i = 0; i < m_TxtBoxes.size(); ++i) m_TxtBoxes[i] = FindWidget<Framework::Text>(Owner(), fmt::format("m_TxtBox{0}", i + 1));
    m_BtnPurchase = FindWidget<Framework::Button>(Owner(), "m_BtnPurchase");
    m_Purchased = FindWidget<Engine::SceneObject>(Owner(), "m_Purchased");
    if (Framework::Button* buy = m_BtnPurchase.Get()) buy->OnClick().AddListener([this] { OnBtnPurchaseClick(); });
}

// Stores the id without drawing anything, so no binding is needed. Like the other setters it
// returns the cell, so that calls can be chained.
ItemLvPack& ItemLvPack::SetProductId(int productId) {
    m_ProductId = productId;
    return *this;
}
ItemLvPack& ItemLvPack::SetLevel(int level) {
    Bind();
    m_Level = level;
    SetInt(m_TxtTitle, level);
    return *this;
}
ItemLvPack& ItemLvPack::SetBoxCount1(int count) {
    Bind();
    SetPlain(m_TxtBoxes[0], fmt::format("x{0}", count));
    return *this;
}
ItemLvPack& ItemLvPack::SetBoxCount2(int count) {
    Bind();
    SetPlain(m_TxtBoxes[1], fmt::format("x{0}", count));
    return *this;
}
ItemLvPack& ItemLvPack::SetBoxCount3(int count) {
    Bind();
    SetPlain(m_TxtBoxes[2], fmt::format("x{0}", count));
    return *this;
}
ItemLvPack& ItemLvPack::SetPrice(float price) {
    Bind();
    SetFloat(m_TxtPrice, price);
    return *this;
}
ItemLvPack& ItemLvPack::SetPurchased(bool purchased) {
    Bind();
    Show(m_BtnPurchase, !purchased);
    Show(m_Purchased, purchased);
    return *this;
}

// The cell holds no order of its own. It passes its level and product id on by event, and the form
// subscribed to it decides whether to buy.
void ItemLvPack::OnBtnPurchaseClick() {
    auto* e = OrvelGame::LevelPurchasingEventArgs::Fill(m_Level, m_ProductId);
    OrvelGame::RaiseEvent(this, e);
}

// ---- PlayerLvPackForm ----

void PlayerLvPackForm::OnInit(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnInit(userData);
    m_Table = RequireWidget<UIKit::UITableView>(*this, "m_TableView");
    m_CellTemplate = RequireWidget<ItemLvPack>(*this, "m_ItemLvPack");
    if (InitFailed()) return;
    // The template exists only to be cloned, so it is hidden itself.
    m_CellTemplate->Owner().SetActive(false);
    m_Table->SetDataSource(this);
    m_Table->SetDelegate(this);
    m_Table->SetMarginDataSource(this);
    m_Table->SetReachable(this);
}

std::vector<int> PlayerLvPackForm::Levels() const {
    std::vector<int> out;
    for (const auto* info : m_Infos) out.push_back(info->Level);
    return out;
}

// Walks down in steps of ten and inserts each entry at the front, which keeps m_Infos ascending.
// From 250 it adds 240 down to 150, ten entries; from 30 it adds 20 and 10 and returns 2; from 10
// or 0 it adds none.
int PlayerLvPackForm::FillDown(int level) {
    int added = 0;
    for (int l = level - PackLevelInterval; l >= PackLevelInterval && added < 10; l -= PackLevelInterval, ++added)
        m_Infos.insert(m_Infos.begin(),
                       OrvelGame::PlayerLvPackInfo::Create(l, OrvelKit::DRShopExtension::GetLevelGiftProductId(l), false));
    return added;
}

void PlayerLvPackForm::OnOpen(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&PlayerLvPackForm::OnLevelPurchasing>(this);
    m_ShopItemData = nullptr;
    // The first row of type 1 supplies the price and box counts for every level pack; the packs
    // differ only in level and product id.
    for (const OrvelKit::DRShop* row : ShopData::Rows())
        if (row->Type() == 1) {
            m_ShopItemData = row;
            break;
        }
    // Reset on each open, so a kind of box absent from the row shows 0 and not an earlier count.
    m_BoxCount1 = m_BoxCount2 = m_BoxCount3 = 0;
    if (m_ShopItemData)
        for (const auto& [key, count] : OrvelKit::DRShopExtension::GetIntValues(*m_ShopItemData)) {
            if (key == OrvelKit::ShopValueType::PrimaryBox) m_BoxCount1 = count;
            if (key == OrvelKit::ShopValueType::IntermediateBox) m_BoxCount2 = count;
            if (key == OrvelKit::ShopValueType::AdvancedBox) m_BoxCount3 = count;
        }
    ReleaseInfos();
    // Rounds down to a full interval: level 47 gives 40. Below level 10 the result is 0 and the
    // list stays empty.
    const int level = OrvelGame::PlayerInfo::Instance().CurrLv() / PackLevelInterval * PackLevelInterval;
    if (level > 0) m_Infos.push_back(OrvelGame::PlayerLvPackInfo::Create(level, OrvelKit::DRShopExtension::GetLevelGiftProductId(level), false));
    FillDown(level);
    // The table opens at the last entry, the highest level reached. An empty list is reloaded
    // separately because its last index would be -1.
    if (m_Infos.empty()) m_Table->ReloadData();
    else m_Table->ReloadData(static_cast<int>(m_Infos.size()) - 1, UIKit::UITableViewCellAlignment::RightOrTop, false, 0.0f);
}

void PlayerLvPackForm::TableViewReachedTopmostOrRightmost(UIKit::UITableView& table) {
    if (m_Infos.empty()) return;
    const int added = FillDown(m_Infos.front()->Level);
    // The new entries sit in front, so the old first entry moves to index added and the one just
    // below it in level is at added - 1. With 150 in front, ten entries from 50 to 140 are added
    // and the table is placed at index 9, level 140. When nothing is added there is no reload.
    if (added > 0) table.ReloadData(added - 1, UIKit::UITableViewCellAlignment::RightOrTop, false, 0.0f);
}

// All rows share one template, so the index is not needed; the contents are filled in when the
// cell is about to appear.
UIKit::UITableViewCell* PlayerLvPackForm::CellAtIndexInTableView(UIKit::UITableView& table, int) {
    return table.ReuseOrCreateCell(*m_CellTemplate, {}, UIKit::UITableViewCellLifeCycle::RecycleWhenDisappeared, true);
}

int PlayerLvPackForm::NumberOfCellsInTableView(UIKit::UITableView&) { return static_cast<int>(m_Infos.size()); }

void PlayerLvPackForm::CellAtIndexInTableViewWillAppear(UIKit::UITableView& table, int index) {
    if (index < 0 || index >= static_cast<int>(m_Infos.size())) return;
    ItemLvPack* cell = table.GetLoadedCell<ItemLvPack>(index);
    if (cell == nullptr) return;
    const OrvelGame::PlayerLvPackInfo& info = *m_Infos[static_cast<std::size_t>(index)];
    const auto& bought = OrvelGame::PlayerInfo::Instance().Purchased();
    // A recycled cell still carries its former row's values, so every field is set again. The
    // bought state is looked up in the player's list, not in the entry.
    cell->SetProductId(info.ProductId)
        .SetLevel(info.Level)
        .SetBoxCount1(m_BoxCount1)
        .SetBoxCount2(m_BoxCount2)
        .SetBoxCount3(m_BoxCount3)
        .SetPrice(m_ShopItemData ? m_ShopItemData->Cost() : 0.0f)
        .SetPurchased(std::find(bought.begin(), bought.end(), info.ProductId) != bought.end());
}

void PlayerLvPackForm::OnLevelPurchasing(const Framework::AnyRef&, const OrvelGame::LevelPurchasingEventArgs& e) {
    // The level is checked again at the moment of purchase, and without a shop row there is no
    // price to charge.
    if (m_ShopItemData == nullptr || !OrvelKit::DRShopExtension::IsLevelGiftValid(OrvelGame::PlayerInfo::Instance().CurrLv(), e.ProductId)) return;
    // The purchase result carries only success or failure, so the product id must be kept here
    // before the purchase starts.
    m_CurrentProductId = e.ProductId;
    BeginPurchase(e.ProductId, m_ShopItemData->Type(), static_cast<int>(m_ShopItemData->Cost()));
}

void PlayerLvPackForm::OnPurchaseResult(bool succeed) {
    ChargeBaseForm::OnPurchaseResult(succeed);
    if (!succeed) return;
    // Recorded before the cells are refreshed and the event is raised, so that both see the pack
    // as bought.
    OrvelGame::PlayerInfo::Instance().AddPurchased(m_CurrentProductId);
    m_CurrentProductId = 0;
    if (UIKit::UITableView* table = m_Table.Get()) table->RefreshAllLoadedCells();
    if (OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip()) {
        OrvelKit::TipParams* tip = OrvelKit::TipParams::Create();
        for (int count : {m_BoxCount1, m_BoxCount2, m_BoxCount3}) tip->Add(3, count);
        tips->Show(tip, 0.0f);
    }
    OrvelGame::RaiseEvent(this, OrvelGame::LevelPurchasedEventArgs::Fill());
}

void PlayerLvPackForm::ReleaseInfos() {
    // The entries are pooled and owned by this list. Clearing it right after the release keeps the
    // returned pointers from being used or released again.
    for (auto* info : m_Infos) Engine::ReferencePool::Release(info);
    m_Infos.clear();
}

void PlayerLvPackForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // The table is unloaded while the entries its rows refer to still exist; only then do they go
    // back to the pool.
    if (UIKit::UITableView* table = m_Table.Get()) table->UnloadData();
    ReleaseInfos();
    m_CurrentProductId = 0;
    ChargeBaseForm::OnClose(isShutdown, userData);
}

}  // namespace OrvelUI
