/*
 * Drives the shop cells from pooled records and keeps them in step with the server's buy replies.
 * OnShow takes over a record, subscribes to the reply event and paints; a press picks a route by
 * payment kind and section and leaves in SucceedCallBack what a confirmed buy should change. The
 * reply reaches OnShopBuy, which ignores other products, clears the order and runs that callback.
 * Limited gifts use no callback: the reply's count is compared with the row's PurchasedNum. These
 * steps share m_Data, so it must be set before the drawing helpers run, and OnHide gives it back
 * to the pool.
 */
#include "ui/social/shop_items.h"

#include <fmt/format.h>

#include "config/data_rows.h"
#include "config/shop_extension.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;
using OrvelGame::GameController;
namespace Path = OrvelGame::DataNodePath;

namespace {

constexpr int kJadeResource = 2;  // CostType id of jade

// Scene objects are switched directly, while widgets go through their Owner(). For a Ref to a
// SceneObject both overloads match, and the language prefers this non-template one. An empty
// handle is skipped in both, so optional parts of a cell need no check at the call.
void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}
template <typename T>
void SetActive(const Engine::Ref<T>& widget, bool active) {
    if (T* w = widget.Get()) w->Owner().SetActive(active);
}

}  // namespace

// With no image, no resource component or an empty name the call does nothing, and the image keeps
// the sprite it had.
void SetCommonSprite(Framework::Image* image, const std::string& sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (image == nullptr || resource == nullptr || sprite.empty()) return;
    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UICommon", sprite, *image);
}

// ---- the game's shop state ----

namespace ShopData {

// The result is null both for an unknown id and while the table is missing, so callers that read
// the row must test it first.
const OrvelKit::DRShop* Row(int id) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* shop = tables ? tables->GetDataTable<OrvelKit::DRShop>() : nullptr;
    return shop ? shop->GetDataRow(id) : nullptr;
}

std::vector<const OrvelKit::DRShop*> Rows() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* shop = tables ? tables->GetDataTable<OrvelKit::DRShop>() : nullptr;
    return shop ? shop->GetAllDataRows() : std::vector<const OrvelKit::DRShop*>{};
}

// Builds a new list from the node on each call, so a caller holds a snapshot that does not follow
// later purchases. CountOf and CanBuy read through here again each time instead of caching.
std::vector<OrvelKit::ShopCountEntry> Counts() {
    std::vector<OrvelKit::ShopCountEntry> out;
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
        if (auto* v = nodes->GetData<Path::ShopCount::Var>(Path::ShopCount::Pattern_))
            for (const auto& entry : v->Value()) out.push_back({entry.m_id, entry.m_count});
    return out;
}

int CountOf(int id) { return OrvelKit::DRShopExtension::GetShopCount(Counts(), id); }

// A PurchasedNum of 0 means no limit and skips the count lookup. With a limit of 3, a count of 2
// can still buy and a count of 3 cannot.
bool CanBuy(const OrvelKit::DRShop& row) { return row.PurchasedNum() == 0 || CountOf(row.Id()) < row.PurchasedNum(); }

}  // namespace ShopData

// ---- ShopItem ----

void ShopItem::OnInit() {
    // OnShow calls OnInit on each showing. Without this guard a reused cell would add a second
    // click listener, and one press would ask for two purchases.
    if (IsInitialized()) return;
    ChargeBaseItem::OnInit();
    m_TxtValue = FindWidget<Framework::Text>(Owner(), "m_TxtValue");
    m_TxtCost = FindWidget<Framework::Text>(Owner(), "m_TxtCost");
    m_TxtMoney = FindWidget<Framework::Text>(Owner(), "m_TxtMoney");
    m_BtnBuy = FindWidget<Framework::Button>(Owner(), "m_BtnBuy");
    // The button and its background image sit on the same object, hence the same name for both
    // lookups. DrawFree recolours the button through this image.
    m_ImgBuy = FindWidget<Framework::Image>(Owner(), "m_BtnBuy");
    if (Engine::SceneObject* icon = FindWidget<Engine::SceneObject>(Owner(), "m_ImgIcon")) m_Icon = Engine::Ref<Engine::Transform>(&icon->GetTransform());
    m_Ad = FindWidget<Engine::SceneObject>(Owner(), "Ad");
    m_Tip = FindWidget<Engine::SceneObject>(Owner(), "Tip");
    // A missing widget is reported but does not stop the cell: later uses test their handle and
    // leave that part out.
    if (!m_TxtValue || !m_TxtCost || !m_TxtMoney || !m_BtnBuy)
        Engine::Log::Error("Shop cell '{0}' lacks one of m_TxtValue, m_TxtCost, m_TxtMoney, m_BtnBuy.", Owner().Name());
    if (Framework::Button* buy = m_BtnBuy.Get()) buy->OnClick().AddListener([this] { OnBtnBuyClick(); });
}

// Clearing the pointer after the release keeps a second call, or a hide after a replaced record,
// from returning the same record to the pool twice.
void ShopItem::ReleaseData() {
    if (m_Data) Engine::ReferencePool::Release(m_Data);
    m_Data = nullptr;
}

void ShopItem::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    ChargeBaseItem::OnShow(userData);
    auto* data = userData.As<OrvelGame::ShopItemData>();
    // The cell owns the record it is shown with. Showing the same record again must not release
    // it, or the cell would go on drawing an object already back in the pool; only a different one
    // replaces and releases the old.
    if (data != m_Data) {
        ReleaseData();
        m_Data = data;
    }
    Subscribe<&ShopItem::OnShopBuy>(this);
    Draw();
}

void ShopItem::OnHide(bool isShutDown) {
    ChargeBaseItem::OnHide(isShutDown);
    // The callbacks capture this cell and some of them write to m_Data, so they are dropped
    // together with the record. A late reply then finds neither.
    SucceedCallBack = nullptr;
    ReleaseData();
}

void ShopItem::Draw() {
    if (m_Data == nullptr) return;
    // Cells are reused for other records, so the advert mark is switched off first and only the
    // advert case turns it on again.
    SetActive(m_Ad, false);
    switch (m_Data->CostType) {
    case kMoney:
        SetActive(m_TxtCost, false);
        SetActive(m_TxtMoney, true);
        if (Framework::Text* money = m_TxtMoney.Get()) {
            money->SetTerm("Price");
            Tx::SetParameterValueFloat(*money, m_Data->Cost);
        }
        break;
    case kFree:
        SetActive(m_TxtCost, false);
        DrawFree();
        break;
    case kJade:
        SetActive(m_TxtCost, true);
        SetActive(m_TxtMoney, false);
        if (Framework::Text* cost = m_TxtCost.Get()) cost->SetText(OrvelKit::Utilities::Format::FormatFloatValue(m_Data->Cost));
        break;
    case kAdvert:
        SetActive(m_TxtCost, false);
        SetActive(m_Ad, true);
        RefreshAd();
        break;
    // An unknown payment kind leaves the price widgets as they are; the amount below is still
    // written.
    default: break;
    }
    if (Framework::Text* value = m_TxtValue.Get()) value->SetText(fmt::format("x{0}", m_Data->Value));
}

// Reads m_Data unchecked, so callers must have tested it: Draw does so itself, and OnShopBuy does
// before it runs a callback. CanBuy picks the wording, the button colour and the tip together, so
// set it before calling.
void ShopItem::DrawFree() {
    SetActive(m_TxtMoney, true);
    if (Framework::Text* money = m_TxtMoney.Get()) money->SetTerm(m_Data->CanBuy ? "Free" : "FreeExchange");
    SetCommonSprite(m_ImgBuy.Get(), m_Data->CanBuy ? "U_ButtonOrange" : "U_ButtonGrey");
    SetActive(m_Tip, m_Data->CanBuy);
}

// Shows the purchases left, not those made: with PurchasedNum 5 and a count of 2 the text is "3/5"
// in green, and with a count of 5 it is "0/5" in red. Without a row the cell stays as drawn.
void ShopItem::RefreshAd() {
    const OrvelKit::DRShop* row = ShopData::Row(m_Data->ShopItemId);
    if (row == nullptr) return;
    const int count = ShopData::CountOf(row->Id());
    SetActive(m_TxtMoney, true);
    if (Framework::Text* money = m_TxtMoney.Get()) {
        // An earlier draw may have put a localized term such as "Price" on this text; the counter
        // is literal text, so the term is removed first.
        money->ClearTerm();
        money->SetText(fmt::format("{0}/{1}", row->PurchasedNum() - count, row->PurchasedNum()));
        money->SetColor(count == row->PurchasedNum() ? "#FF0000" : "#00FF00");
    }
    // The record is updated along with the display, because the next press tests CanBuy there and
    // not the counts.
    m_Data->CanBuy = ShopData::CanBuy(*row);
    SetActive(m_Tip, m_Data->CanBuy);
}

// Start point of the resource effect; a template without an icon falls back to the cell's own
// position.
Engine::Vector3 ShopItem::IconPosition() const {
    if (const Engine::Transform* icon = m_Icon.Get()) return icon->Position();
    return Owner().GetTransform().Position();
}

// The payment kind is tested first only for free goods, which never go on to the section switch.
// The rest are routed by section: coin, ore and box need enough jade, adverts go through the SDK,
// and other sections, paid jade among them, start a money purchase. In the free branch and the
// advert route the callback is set before the request, so it is in place whenever the reply comes.
void ShopItem::OnBtnBuyClick() {
    if (m_Data == nullptr) return;
    GameController& game = GameController::Instance();
    const auto id = static_cast<std::int8_t>(m_Data->ShopItemId);
    const OrvelGame::ShopSubType subType = m_Data->ShopType;
    using Sub = OrvelGame::ShopSubType;
    if (m_Data->CostType == kFree) {
        if (subType == Sub::Box) {
            // The server's confirmation, not the press, turns the cell to its used state, so a
            // refused buy leaves it available. CanBuy changes first because DrawFree paints from
            // it.
            SucceedCallBack = [this] {
                m_Data->CanBuy = false;
                DrawFree();
            };
            game.ShopBuy(id);
        } else if (subType == Sub::Jade) {
            if (!m_Data->CanBuy) {
                Engine::Log::Error("已购买，明天再来");
                return;
            }
            SucceedCallBack = [this] {
                m_Data->CanBuy = false;
                DrawFree();
                FrameServices().PlayUIEffectResource(OrvelGame::CostType::Jade, IconPosition());
            };
            game.ShopBuy(id);
        }
        return;
    }
    // Checks the balance before anything is sent: at a cost of 60 a balance of 60 passes, while 59
    // shows the tip and ends the press. It captures by reference, which is sound only because it
    // is not kept beyond this call.
    const auto jadeCovers = [&] {
        if (FrameServices().GetItemNum(kJadeResource) >= static_cast<std::int64_t>(m_Data->Cost)) return true;
        game.ShowNotEnoughGemTip();
        return false;
    };
    switch (subType) {
    case Sub::Coin:
    case Sub::Ore: {
        if (!jadeCovers()) return;
        const bool coin = subType == Sub::Coin;
        // This one outlives the press, so coin is captured by value; a reference to the local
        // would dangle by the time the reply runs it.
        SucceedCallBack = [this, coin] {
            FrameServices().PlayUIEffectResource(coin ? OrvelGame::CostType::Coin : OrvelGame::CostType::Ore, IconPosition());
        };
        SucceedCallBack();
        game.ShopBuy(id);
        return;
    }
    case Sub::Box:
        if (!jadeCovers()) return;
        // Boxes need no follow-up in the cell. Clearing the callback keeps one left by an earlier
        // press from running on this reply.
        SucceedCallBack = nullptr;
        game.ShopBuy(id);
        return;
    case Sub::Ad:
        if (!m_Data->CanBuy) {
            game.ShowTip("ShopTip1");
            Engine::Log::Error("已到达今日最大购买次数，请明天再来");
            return;
        }
        Engine::Log::Error("----看广告----");
        // No purchase is sent here. AdEvent sends it once the advert has been played, and the
        // reply then redraws the remaining count through this callback.
        SucceedCallBack = [this] { RefreshAd(); };
        if (OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK())
            sdk->ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), OrvelKit::AdType::ShopADItem);
        return;
    default:
        SucceedCallBack = nullptr;
        BeginPurchase(ShopData::Row(m_Data->ShopItemId));
        return;
    }
}

void ShopItem::AdEvent(bool played, OrvelKit::AdType adType) {
    Engine::Log::Error("收到商城item看广告结果通知 played = {0} type = {1}", played, OrvelKit::AdTypeName(adType));
    // An advert that was not played, or was shown for another purpose, buys nothing. The record is
    // tested because the cell may have been hidden while the advert ran.
    if (adType == OrvelKit::AdType::ShopADItem && played && m_Data != nullptr)
        GameController::Instance().ShopBuy(static_cast<std::int8_t>(m_Data->ShopItemId));
}

void ShopItem::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e) {
    // The event is not addressed to one cell, so each compares the product id. Failed replies are
    // dropped here too, which leaves the order and the callback untouched.
    if (m_Data == nullptr || !e.Suc || e.ShopId != m_Data->ShopItemId) return;
    ClearOrder();
    if (SucceedCallBack) SucceedCallBack();
}

// ---- ShopLimitItem ----

void ShopLimitItem::OnInit() {
    // Same guard as in ShopItem: it keeps the purchase listener single when the cell is shown
    // again.
    if (IsInitialized()) return;
    ChargeBaseItem::OnInit();
    m_ImgGem = FindWidget<Framework::Image>(Owner(), "m_ImgGem");
    m_TxtGemCount = FindWidget<Framework::Text>(Owner(), "m_TxtGemCount");
    m_TxtBoxCount = FindWidget<Framework::Text>(Owner(), "m_TxtBoxCount");
    m_BtnPurchase = FindWidget<Framework::Button>(Owner(), "m_BtnPurchase");
    m_ImgPurchase = FindWidget<Framework::Image>(Owner(), "m_BtnPurchase");
    m_TxtPrice = FindWidget<Framework::Text>(Owner(), "m_TxtPrice");
    if (!m_TxtGemCount || !m_TxtBoxCount || !m_BtnPurchase || !m_TxtPrice)
        Engine::Log::Error("Limited gift cell '{0}' lacks one of m_TxtGemCount, m_TxtBoxCount, m_BtnPurchase, m_TxtPrice.", Owner().Name());
    if (Framework::Button* buy = m_BtnPurchase.Get()) buy->OnClick().AddListener([this] { OnBtnPurchaseClick(); });
}

void ShopLimitItem::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    ChargeBaseItem::OnShow(userData);
    auto* data = userData.As<OrvelGame::ShopLimitItemData>();
    // The old record goes back to the pool only if it is replaced by a different one; the same
    // record shown twice stays in use.
    if (data != m_Data && m_Data) Engine::ReferencePool::Release(m_Data);
    m_Data = data;
    Subscribe<&ShopLimitItem::OnShopBuy>(this);
    if (m_Data == nullptr) return;
    if (Framework::Text* gems = m_TxtGemCount.Get()) gems->SetText(fmt::format("x{0}", m_Data->Value));
    if (Framework::Text* boxes = m_TxtBoxCount.Get()) boxes->SetText(fmt::format("x{0}", m_Data->BoxCount));
    DrawBuyable(m_Data->CanBuy);
}

void ShopLimitItem::OnHide(bool isShutDown) {
    ChargeBaseItem::OnHide(isShutDown);
    if (m_Data) Engine::ReferencePool::Release(m_Data);
    m_Data = nullptr;
}

// Single place where the sale state changes, so the flag tested by the press cannot differ from
// the price text and button colour. Sold out replaces the price by "GoodsEmpty", which gets no
// amount.
void ShopLimitItem::DrawBuyable(bool buyable) {
    m_ItemCanBuy = buyable;
    if (Framework::Text* price = m_TxtPrice.Get()) {
        price->SetTerm(buyable ? "Price" : "GoodsEmpty");
        if (buyable && m_Data) Tx::SetParameterValueFloat(*price, m_Data->Cost);
    }
    SetCommonSprite(m_ImgPurchase.Get(), buyable ? "U_ButtonGreen" : "U_ButtonGrey");
}

void ShopLimitItem::OnBtnPurchaseClick() {
    // The grey button still receives presses; this test is what stops a sold-out gift from
    // starting a purchase.
    if (m_Data == nullptr || !m_ItemCanBuy) return;
    BeginPurchase(ShopData::Row(m_Data->ShopItemId));
}

// The cell follows the reply's count: sold out only once PurchasedNum is reached.
void ShopLimitItem::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e) {
    if (m_Data == nullptr || !e.Suc || e.ShopId != m_Data->ShopItemId) return;
    ClearOrder();
    const OrvelKit::DRShop* row = ShopData::Row(m_Data->ShopItemId);
    // Uses the count carried by the reply, so the result does not depend on whether the count node
    // is already up to date. With PurchasedNum 3, a count of 2 keeps the gift on sale and 3 sells
    // it out; a missing row counts as sold out.
    const bool buyable = row != nullptr && (row->PurchasedNum() == 0 || e.Count < row->PurchasedNum());
    m_Data->CanBuy = buyable;
    if (Framework::Image* gem = m_ImgGem.Get()) FrameServices().PlayUIEffectResource(OrvelGame::CostType::Jade, gem->GetTransform().Position());
    DrawBuyable(buyable);
}

}  // namespace OrvelUI
