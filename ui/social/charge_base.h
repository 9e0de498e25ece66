// The purchase bases of the shop's forms (ChargeBaseForm) and cells
// (ChargeBaseItem): each holds at most one pending money order, "{Id}_{ID_GP}"
// of its shop row, started through the channel SDK driver.
//
//   Idle --BeginPurchase(row)--> Pending
//   Pending --channel cancel/failure of that order--> Idle, OnPurchaseResult(false)
//   Pending --order notice of that order, status >= 0--> Idle, OnPurchaseResult(status > 5)
//   Pending --the game server's buy reply for the row--> Idle (the subclass marks it bought)
//   any --open/show, close/hide--> Idle (a pending order is forgotten)
//
// A channel success leaves the order pending: the product is delivered by the
// game server, whose buy reply (or the order notice) ends it.
#pragma once
#include <string>

#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRShop;
}

namespace OrvelUI {

class ChargeBaseForm : public BaseForm {
public:
    const std::string& OrderId() const { return mOrderId; }
    bool Pending() const { return !mOrderId.empty(); }

    virtual void BeginPurchase(const OrvelKit::DRShop* row);
    // Level packs: no shop row or route exists for them, so nothing is started.
    virtual void BeginPurchase(int productId, int type, int amount);
    virtual void OnPurchaseResult(bool succeed);

    void OnChannelPurchased(const Framework::AnyRef& sender, const OrvelGame::ChannelPurchasedEventArgs& e);
    void OnLiveQueryNotify(const Framework::AnyRef& sender, const OrvelGame::Event::LiveQueryNotifyEventArgs& e);

protected:
    ChargeBaseForm() = default;
    ChargeBaseForm(const ChargeBaseForm& other) : BaseForm(other) {}

    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    // The game server's buy reply ended the order: no result call.
    void ClearOrder() { mOrderId.clear(); }

    std::string mOrderId;
};

class ChargeBaseItem : public BaseItem, public OrvelKit::Subscriber {
public:
    const std::string& OrderId() const { return mOrderId; }
    bool Pending() const { return !mOrderId.empty(); }

    virtual void BeginPurchase(const OrvelKit::DRShop* row);
    virtual void OnPurchaseResult(bool succeed);

    void OnChannelPurchased(const Framework::AnyRef& sender, const OrvelGame::ChannelPurchasedEventArgs& e);
    void OnLiveQueryNotify(const Framework::AnyRef& sender, const OrvelGame::Event::LiveQueryNotifyEventArgs& e);

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;

protected:
    ChargeBaseItem() = default;
    ChargeBaseItem(const ChargeBaseItem& other) : BaseItem(other), OrvelKit::Subscriber(other) {}
    void OnDestroy() override;
    void ClearOrder() { mOrderId.clear(); }

    std::string mOrderId;
};

}  // namespace OrvelUI
