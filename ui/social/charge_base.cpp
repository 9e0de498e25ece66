/*
 * Keeps a single money order at a time for a shop form or cell and turns channel events and order
 * notices into a paid or unpaid result. Begin stores the order id; FromChannel and FromNotice
 * compare each event with it. Both bases share these helpers and differ in when they subscribe and
 * unsubscribe. mOrderId is the whole state: empty means idle, so once it is cleared, later events
 * for the old order drop out at the first check.
 */
#include "ui/social/charge_base.h"

#include <fmt/format.h>

#include "cloud/cloud_notify.h"
#include "cloud/cloud_order.h"
#include "config/data_rows.h"
#include "kit/game_instance.h"
#include "kit/sdk_components.h"
#include "platform/engine/log.h"

namespace OrvelUI {

namespace {

// Starts the row's payment unless an order is pending; the order id.
bool Begin(std::string& orderId, const OrvelKit::DRShop* row) {
    if (row == nullptr) {
        Engine::Log::Warning("DRShop data is null");
        return false;
    }
    if (!orderId.empty()) {
        Engine::Log::Warning("Current Purchase not finish");
        return false;
    }
    // Set before onPay, so that a channel event raised during that call already finds its order. A
    // row with Id 12 and ID_GP "abc" gives "12_abc", and the event's OrderId must equal that text
    // exactly.
    orderId = fmt::format("{0}_{1}", row->Id(), row->ID_GP());
    if (OrvelKit::ChannelSDKComponent* channel = OrvelKit::GameInstance::ChannelSDK()) channel->onPay(*row);
    else Engine::Log::Warning("No channel SDK: the payment of order '{0}' is not started.", orderId);
    return true;
}

// The result a channel event gives the pending order: none when it is not
// this order's or a success (the delivery ends it).
std::optional<bool> FromChannel(const std::string& orderId, const OrvelGame::ChannelPurchasedEventArgs& e) {
    if (orderId.empty() || e.OrderId != orderId) return std::nullopt;
    if (e.State == 1 || e.State == 2) return false;
    return std::nullopt;
}

// The result an order notice gives the pending order: paid for 6 and 7, not
// paid for 0, 1 and 5; none for a waiting order or another one's notice.
std::optional<bool> FromNotice(const std::string& orderId, const OrvelGame::Event::LiveQueryNotifyEventArgs& e) {
    if (orderId.empty() || !e.IsCharge()) return std::nullopt;
    // The cast gives null both for an event without data and for data of another type, so one test
    // covers the two.
    const auto notify = std::dynamic_pointer_cast<const OrvelGame::CloudNotify>(e.Data);
    if (notify == nullptr || notify->Data().empty()) return std::nullopt;
    // Read as a plain record: the record classes are registered only with the backend, which the game never starts.
    std::string error;
    const Sdk::BackendObjectPtr order = Sdk::BackendObject::Parse(notify->Data(), &error);
    if (order == nullptr || order->ClassName() != OrvelGame::CloudOrder::CClassName || order->ObjectId() != orderId) return std::nullopt;
    // The status may be stored in 32 or 64 bits and both are read into the wide type. A status of
    // any other type gives no result and leaves the order pending, while an absent one counts as
    // 0, which is not paid.
    std::int64_t status = 0;  // absent: 0
    if (const Sdk::BackendValue* v = order->Get("status")) {
        if (const auto* small = std::get_if<std::int32_t>(v)) status = *small;
        else if (const auto* wide = std::get_if<std::int64_t>(v)) status = *wide;
        else return std::nullopt;
    }
    if (status < 0) return std::nullopt;
    // The constant itself is still on the unpaid side: with its value of 5, status 5 gives false
    // and 6 gives true. A negative status has already left above without a result.
    return status > OrvelGame::CloudOrder::CStateChargeFinishAddResFail;
}

}  // namespace

// ---- forms ----

void ChargeBaseForm::OnInit(const Framework::AnyRef& userData) { BaseForm::OnInit(userData); }

void ChargeBaseForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // Cleared before subscribing, so an order left from an earlier opening cannot match an event
    // of this one.
    mOrderId.clear();
    Subscribe<&ChargeBaseForm::OnChannelPurchased>(this);
    Subscribe<&ChargeBaseForm::OnLiveQueryNotify>(this);
}

void ChargeBaseForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    mOrderId.clear();
    BaseForm::OnClose(isShutdown, userData);
}

void ChargeBaseForm::OnUpdate(float elapseSeconds, float realElapseSeconds) { BaseForm::OnUpdate(elapseSeconds, realElapseSeconds); }

void ChargeBaseForm::BeginPurchase(const OrvelKit::DRShop* row) { Begin(mOrderId, row); }

void ChargeBaseForm::BeginPurchase(int /*productId*/, int /*type*/, int /*amount*/) {
    if (!mOrderId.empty()) Engine::Log::Warning("Current Purchase not finish");
}

// An override has to call this or clear mOrderId itself. Otherwise the id stays set, and each
// later BeginPurchase(row) is refused as unfinished.
void ChargeBaseForm::OnPurchaseResult(bool /*succeed*/) { mOrderId.clear(); }

void ChargeBaseForm::OnChannelPurchased(const Framework::AnyRef&, const OrvelGame::ChannelPurchasedEventArgs& e) {
    // The result is worked out in full before OnPurchaseResult clears the id it was compared with.
    // After that a notice for the same order finds an empty id, so the order is not reported
    // twice.
    if (const std::optional<bool> paid = FromChannel(mOrderId, e)) OnPurchaseResult(*paid);
}

void ChargeBaseForm::OnLiveQueryNotify(const Framework::AnyRef&, const OrvelGame::Event::LiveQueryNotifyEventArgs& e) {
    if (const std::optional<bool> paid = FromNotice(mOrderId, e)) OnPurchaseResult(*paid);
}

// ---- cells ----

void ChargeBaseItem::OnInit() { BaseItem::OnInit(); }

void ChargeBaseItem::OnShow(const Framework::AnyRef& userData) {
    BaseItem::OnShow(userData);
    mOrderId.clear();
    // A cell may be shown again without a hide in between; dropping the old subscriptions first
    // keeps one pair of handlers.
    UnsubscribeAll();
    Subscribe<&ChargeBaseItem::OnChannelPurchased>(this);
    Subscribe<&ChargeBaseItem::OnLiveQueryNotify>(this);
}

void ChargeBaseItem::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    mOrderId.clear();
    UnsubscribeAll();
}

void ChargeBaseItem::OnDestroy() {
    // Covers a cell destroyed while still shown, when OnHide has not ended the subscriptions.
    UnsubscribeAll();
    BaseItem::OnDestroy();
}

void ChargeBaseItem::BeginPurchase(const OrvelKit::DRShop* row) { Begin(mOrderId, row); }

void ChargeBaseItem::OnPurchaseResult(bool /*succeed*/) { mOrderId.clear(); }

void ChargeBaseItem::OnChannelPurchased(const Framework::AnyRef&, const OrvelGame::ChannelPurchasedEventArgs& e) {
    if (const std::optional<bool> paid = FromChannel(mOrderId, e)) OnPurchaseResult(*paid);
}

void ChargeBaseItem::OnLiveQueryNotify(const Framework::AnyRef&, const OrvelGame::Event::LiveQueryNotifyEventArgs& e) {
    if (const std::optional<bool> paid = FromNotice(mOrderId, e)) OnPurchaseResult(*paid);
}

}  // namespace OrvelUI
