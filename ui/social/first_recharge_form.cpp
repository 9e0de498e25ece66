/*
 * Sells the one-time recharge pack and offers its reward day by day in three cells. On open the
 * form finds the pack's shop row and gives each cell its day number; on each update it forwards
 * the frame to the cells. The cells keep no copy of the purchase time or the claimed bits but read
 * both from the data nodes whenever they redraw. A successful buy writes the purchase time to its
 * node, and the cells pick it up on their next update. Once the claimed bits equal the full set, a
 * cell closes the form itself.
 */
#include "ui/social/first_recharge_form.h"

#include <fmt/format.h>

#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/asset_utility.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "ui/frame/game_form.h"
#include "ui/social/shop_items.h"
#include "ui/social/social_widgets.h"

namespace OrvelUI {

using OrvelGame::GameController;
using OrvelKit::UIFormType;
namespace Path = OrvelGame::DataNodePath;
using Social::Show;

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr int kProductType = 4, kProductSubType = 1;
// OnOpen passes pointers to these elements as user data, so they need static storage. The array's
// size is also the number of cells OnInit demands.
const std::array<int, 3> kDays = {1, 2, 3};  // the cells' user data

// Integer division in C++ truncates toward zero, so one is taken off when there is a remainder and
// the signs differ. With a = -1 and b = 86'400'000 the quotient is 0 and the result -1. b must not
// be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Server now in ms since 1970, saturated.
std::int64_t ServerNowMs() {
    const std::int64_t s = GameController::Instance().ServerTimeNow();
    // The limit is tested in seconds, before the multiplication, so that a huge server time cannot
    // overflow s * 1000.
    return s > Engine::MaxDateTimeMilliseconds / 1000 ? Engine::MaxDateTimeMilliseconds : s * 1000;
}

// Callers apply value_or(0), so a missing value and a stored 0 both mean that the pack is not
// bought.
std::optional<std::int64_t> PurchaseTime() { return Social::NodeValue<Path::FirstRecharge::Var>(Path::FirstRecharge::Pattern_); }
// Here a missing value differs from 0: RefreshClaim leaves the widgets as they are without a
// value, while 0 means that no day is claimed.
std::optional<std::int64_t> ClaimedBits() {
    return Social::NodeValue<Path::FirstRechargeReward::Var>(Path::FirstRechargeReward::Pattern_);
}

// Searches by the Days column, not by row id. Null if the component, the table or a matching row
// is missing.
const OrvelKit::DRFirstRecharge* DayRow(int day) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<OrvelKit::DRFirstRecharge>() : nullptr;
    return table ? table->GetDataRow([day](const OrvelKit::DRFirstRecharge& r) { return r.Days() == day; }) : nullptr;
}

}  // namespace

// ---- FirstRechargeItem ----

std::int64_t FirstRechargeItem::DaysBetween(std::int64_t fromMs, std::int64_t toMs) {
    // Counts midnights crossed, not spans of 24 hours: from 86'399'999 to 86'400'000 only one
    // millisecond passes, yet the result is 1 - 0 = 1. Negative if toMs lies on an earlier date.
    return FloorDiv(toMs, kDayMs) - FloorDiv(fromMs, kDayMs);
}

void FirstRechargeItem::OnInit() {
    // OnShow calls this at every opening; without the guard each one would add another click
    // listener to the claim button.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    for (std::size_t k = 0; k < 3; ++k) {
        m_ImgIcons[k] = FindWidget<Framework::Image>(Owner(), fmt::format("m_ImgIcon{0}", k + 1));
        m_TxtCounts[k] = FindWidget<Framework::Text>(Owner(), fmt::format("m_TxtCount{0}", k + 1));
    }
    m_TxtTitle = FindWidget<Framework::Text>(Owner(), "m_TxtTitle");
    m_TxtClaimed = FindWidget<Framework::Text>(Owner(), "m_TxtClaimed");
    m_BtnClaim = FindWidget<Framework::Button>(Owner(), "m_BtnClaim");
    if (!m_TxtTitle || !m_TxtClaimed || !m_BtnClaim || !m_ImgIcons[2] || !m_TxtCounts[2])
        Engine::Log::Error("First-recharge cell '{0}' lacks one of its widgets.", Owner().Name());
    if (Framework::Button* claim = m_BtnClaim.Get()) claim->OnClick().AddListener([this] { OnBtnClaimClick(); });
}

void FirstRechargeItem::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    // Dropping old subscriptions first keeps a cell that is shown twice without a hide from
    // handling each reward event twice.
    UnsubscribeAll();
    Subscribe<&FirstRechargeItem::OnRewardUpdate>(this);
    const int* day = userData.As<const int>();
    // Without an int the day is 0, which OnBtnClaimClick refuses and RefreshClaim treats as
    // unclaimed.
    m_Day = day ? *day : 0;
    m_Data = DayRow(m_Day);
    if (m_Data == nullptr) Engine::Log::Error("The FirstRecharge table has no row of day {0}.", m_Day);
    Social::SetInt(m_TxtTitle, m_Day);
    // Without a row all three pairs are {0, 0}: the counts read "x0", and the loop below leaves
    // the icons alone because it tests m_Data.
    const std::array<std::pair<int, int>, 3> rewards =
        m_Data ? std::array{std::pair{m_Data->Item1(), m_Data->Num1()}, std::pair{m_Data->Item2(), m_Data->Num2()},
                            std::pair{m_Data->Item3(), m_Data->Num3()}}
               : std::array<std::pair<int, int>, 3>{};
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    for (std::size_t k = 0; k < 3; ++k) {
        Social::SetPlain(m_TxtCounts[k], fmt::format("x{0}", rewards[k].second));
        if (Framework::Image* icon = m_ImgIcons[k].Get(); icon && resource && m_Data)
            OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(rewards[k].first), *icon);
    }
    // Only whether the pack is bought is tested here; the comparison with the day number is made
    // in OnUpdate.
    if (PurchaseTime().value_or(0) != 0) RefreshClaim();
    else HideClaim();
}

// Tests the day on every update, so a cell left open changes by itself when midnight UTC passes or
// when the purchase time is written.
void FirstRechargeItem::OnUpdate(float, float) {
    if (!IsAvailable()) return;
    const std::int64_t bought = PurchaseTime().value_or(0);
    if (bought == 0) return;
    // Day 1 needs 0 days and day 3 needs 2. A pack bought at 23:59 UTC therefore opens day 2 one
    // minute later.
    if (DaysBetween(bought, ServerNowMs()) >= m_Day - 1) RefreshClaim();
    else HideClaim();
}

void FirstRechargeItem::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    UnsubscribeAll();
    m_Data = nullptr;
}

void FirstRechargeItem::OnDestroy() {
    UnsubscribeAll();
    BaseItem::OnDestroy();
}

// The state before a reward can be claimed: neither the button nor the claimed text is shown.
void FirstRechargeItem::HideClaim() {
    Show(m_BtnClaim, false);
    Show(m_TxtClaimed, false);
}

// Draws claimed or claimable from the bits alone and does not test the date. Bits of 5 (binary
// 101) mean that days 1 and 3 are claimed, so the cell of day 2 shows its button.
void FirstRechargeItem::RefreshClaim() {
    const std::optional<std::int64_t> bits = ClaimedBits();
    if (!bits) return;
    // The range test keeps the shift between 0 and 7; day 0 would otherwise shift by -1, which is
    // undefined.
    const bool claimed = m_Day >= 1 && m_Day <= 8 && ((*bits >> (m_Day - 1)) & 1) != 0;
    Show(m_BtnClaim, !claimed);
    Show(m_TxtClaimed, claimed);
    if (claimed)
        if (Framework::Text* text = m_TxtClaimed.Get()) text->SetTerm("String_ClaimDes");
    // Closing the form can hide this very cell, so from here on only the local ui pointer is used
    // and no member is read.
    if (*bits != kAllClaimed) return;
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) return;
    // Each cell that sees the full set gets here on its own, hence the test that the form is still
    // open.
    if (OrvelKit::UIExtension::HasUIForm(*ui, UIFormType::U_FirstRecharge)) OrvelKit::UIExtension::CloseUIFormByType(*ui, UIFormType::U_FirstRecharge);
    if (auto* main = OrvelKit::UIExtension::GetUIFormByType<GameForm>(*ui, UIFormType::U_Game)) main->CheckFirstRecharge(false);
}

void FirstRechargeItem::OnBtnClaimClick() {
    // Only sends the request. The button stays until the claimed bits in the data node change.
    if (!IsAvailable() || m_Day < 1) return;
    GameController::Instance().ClaimFirstRecgargeReward(static_cast<std::int8_t>(m_Day));
}

void FirstRechargeItem::OnRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::UpdateFirstRechargeRewardEventArgs&) {
    // The event's arguments are not read; RefreshClaim takes the bits from the data node again.
    if (IsAvailable()) RefreshClaim();
}

// ---- FirstRechargeForm ----

void FirstRechargeForm::OnInit(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnInit(userData);
    m_BtnPurchase = RequireWidget<Framework::Button>(*this, "m_BtnPurchase");
    m_TxtPrice = RequireWidget<Framework::Text>(*this, "m_TxtPrice");
    m_TxtBought = RequireWidget<Framework::Text>(*this, "m_TxtBought");
    // The order in which the components are returned decides the days: OnOpen gives the cell at
    // index i the day kDays[i].
    std::vector<FirstRechargeItem*> cells;
    Owner().GetComponentsInChildren(cells, true);
    for (FirstRechargeItem* cell : cells) m_Items.emplace_back(cell);
    if (m_Items.size() != kDays.size()) FailInit(fmt::format("'{0}' needs {1} day cells, not {2}.", Owner().Name(), kDays.size(), m_Items.size()));
    // Returns before the listener is added, because m_BtnPurchase may be null after a failed init.
    if (InitFailed()) return;
    m_BtnPurchase->OnClick().AddListener([this] { OnBtnPurchaseClick(); });
}

void FirstRechargeForm::OnOpen(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnOpen(userData);
    Subscribe<&FirstRechargeForm::OnShopBuy>(this);
    // The row is looked up afresh at each opening, and the first match wins. If none is found,
    // OnShopBuy ignores every purchase.
    m_Data = nullptr;
    for (const OrvelKit::DRShop* row : ShopData::Rows())
        if (row->Type() == kProductType && row->SubType() == kProductSubType) {
            m_Data = row;
            break;
        }
    if (m_Data == nullptr) Engine::Log::Error("The Shop table has no first-recharge row (Type 4, SubType 1).");
    Social::SetFloat(m_TxtPrice, m_Data ? m_Data->Cost() : 0.0f);
    for (std::size_t i = 0; i < m_Items.size() && i < kDays.size(); ++i)
        if (FirstRechargeItem* cell = m_Items[i].Get()) cell->OnShow(Framework::AnyRef(&kDays[i]));
    ShowBought(PurchaseTime().value_or(0) != 0);
}

void FirstRechargeForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ChargeBaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    for (const auto& ref : m_Items)
        if (FirstRechargeItem* cell = ref.Get()) cell->OnUpdate(elapseSeconds, realElapseSeconds);
}

void FirstRechargeForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Cells are hidden before the base class closes, which ends their subscriptions; those not
    // showing are skipped.
    for (const auto& ref : m_Items)
        if (FirstRechargeItem* cell = ref.Get(); cell && cell->IsAvailable()) cell->OnHide(isShutdown);
    ChargeBaseForm::OnClose(isShutdown, userData);
}

void FirstRechargeForm::ShowBought(bool bought) {
    Show(m_BtnPurchase, !bought);
    Show(m_TxtBought, bought);
}

void FirstRechargeForm::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e) {
    // The event may concern another shop item, so the id must match as well as the success flag.
    if (m_Data == nullptr || !e.Suc || e.ShopId != m_Data->Id()) return;
    ClearOrder();
    // Storing the time locally gives the cells a purchase date at once: day 1 needs 0 days, so it
    // already passes the day test on their next update.
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
        nodes->SetData<Path::FirstRecharge::Var>(Path::FirstRecharge::Pattern_, ServerNowMs());
    ShowBought(true);
}

}  // namespace OrvelUI
