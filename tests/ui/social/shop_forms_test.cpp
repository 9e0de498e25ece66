// The shop's forms and cells in the whole game against the loopback server, on
// the sample tables (data/DataTables/Shop.txt): the purchase bases' states, the
// shop's cells through the UI probe, the packs and the desktop payment notice.
#include <gtest/gtest.h>

#include "cloud/cloud_notify.h"
#include "cloud/cloud_order.h"
#include "cloud/cloud_player.h"
#include "cloud/player_info.h"
#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/tip_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/channel_sdk.h"
#include "tests/ui/social/social_fixture.h"
#include "tools/loopback_server/loopback_shop.h"
#include "tools/venue_rig/venue_rig.h"
#include "ui/frame/frame_services.h"
#include "ui/social/pack_forms.h"
#include "ui/social/shop_form.h"

namespace {

using OrvelKit::GameInstance;
using OrvelKit::UIFormType;
namespace Path = OrvelGame::DataNodePath;

using SocialTest::kNow;
constexpr int kJade = 2, kCoin = 1;

Loopback::World ShopWorld() {
    std::optional<Loopback::World> world = SocialTest::SampleWorld();
    for (Loopback::Resource& r : world->player.resources)
        if (r.id == kJade) r.balance = 100;
    world->player.mainTask = 15;  // past the shop's gate
    // The jade advert row 12 watched 3 of 3 times today.
    const auto shop = Loopback::ShopTable::Load(ORVEL_LOOPBACK_TABLES);
    const std::int64_t period = Loopback::ShopPeriod(*shop->Find(12), kNow, world->player.account.timeZone);
    world->player.shop.counts.push_back({12, 3, period});
    return *world;
}

class ShopForms : public SocialTest::SocialForms {
protected:
    ShopForms() : SocialForms(ShopWorld()) {}
    std::size_t ShopBuys() { return Sent(Network::Messages::MSG_U2GS_ShopBuy); }
    // The player switches the shop to tab index.
    bool Tab(Engine::SceneObject& shop, int index) {
        const bool on = probe.Within(*shop.FindDeep("Tabs")).SetToggle("m_Toggle" + std::to_string(index), true);
        EXPECT_TRUE(on) << probe.LastError();
        return on;
    }
};

std::shared_ptr<OrvelGame::CloudNotify> OrderNotice(const std::string& orderId, int status) {
    auto order = OrvelGame::CloudOrder::Create();
    order->SetObjectId(orderId);
    order->SetStatus(status);
    auto notify = OrvelGame::CloudNotify::Create();
    notify->SetNotifyType(OrvelGame::ENotifyType::OrderChange);
    notify->SetData(*order);
    return notify;
}

TEST_F(ShopForms, ThePurchaseBasesHoldOneOrderEachUntilItsOwnNotice) {
    ASSERT_TRUE(ok);
    // Channel successes tell no one here: the orders stay pending.
    GameInstance::Setting()->SetString(Sdk::DesktopChannelSdk::PayNoticeSetting, "");
    Setting(Sdk::DesktopChannelSdk::PayResultSetting, 0);
    auto* shop = Open<OrvelUI::ShopForm>(UIFormType::U_Shop);
    ASSERT_TRUE(shop);
    auto* jade60 = Cell(shop->Owner(), "JadeItems", 1).GetComponent<OrvelUI::ShopItem>();
    auto* jade300 = Cell(shop->Owner(), "JadeItems", 2).GetComponent<OrvelUI::ShopItem>();
    ASSERT_TRUE(Click(jade60->Owner(), "m_BtnBuy"));
    ASSERT_TRUE(Click(jade300->Owner(), "m_BtnBuy"));
    Frames(3);
    EXPECT_EQ(jade60->OrderId(), "2_jade60");
    EXPECT_EQ(jade300->OrderId(), "3_jade300");
    // A second press warns and keeps the first order.
    ASSERT_TRUE(Click(jade60->Owner(), "m_BtnBuy"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Current Purchase not finish"));
    EXPECT_EQ(jade60->OrderId(), "2_jade60");
    // A cancel for one order ends only that one.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::ChannelPurchasedEventArgs::Create(1, "3_jade300", "orderId"));
    Frames(2);
    EXPECT_FALSE(jade300->Pending());
    EXPECT_EQ(jade60->OrderId(), "2_jade60");
    // Order notices: waiting keeps it; another order's, none of the game's kind change nothing.
    struct Notice {
        int status;
        bool ends;
    };
    for (const Notice n : {Notice{-1, false}, Notice{-99, false}, Notice{0, true}, Notice{1, true}, Notice{5, true},
                           Notice{6, true}, Notice{7, true}}) {
        ASSERT_TRUE(jade60->Pending() || (jade60->BeginPurchase(OrvelUI::ShopData::Row(2)), jade60->Pending()));
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::LiveQueryNotifyEventArgs::Fill(OrderNotice("3_jade300", 6)));
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::LiveQueryNotifyEventArgs::Fill(OrderNotice("2_jade60", n.status)));
        Frames(2);
        EXPECT_EQ(!jade60->Pending(), n.ends) << n.status;
    }
    // The form base: a pending order, forgotten when the form closes; a later cancel finds none.
    Close(UIFormType::U_Shop);
    OrvelGame::SettingExtension::SetPassTaskGuideTime(*GameInstance::Setting(), wall.UtcNow());
    auto* pack = Open<OrvelUI::PackForm>(UIFormType::U_Pack);
    ASSERT_TRUE(pack);
    pack->BeginPurchase(7, 1, 30);  // a level pack's three integers start nothing
    EXPECT_FALSE(pack->Pending());
    pack->OnBtnBuyClick();
    EXPECT_EQ(pack->OrderId(), "27_pack3discount");
    Frames(3);
    EXPECT_TRUE(pack->Pending());  // the channel's success leaves it to the delivery
    Close(UIFormType::U_Pack);
    EXPECT_FALSE(pack->Pending());
    // Failure ends an order unpaid: the buy button stays.
    pack = Open<OrvelUI::PackForm>(UIFormType::U_Pack);
    Setting(Sdk::DesktopChannelSdk::PayResultSetting, 2);
    pack->OnBtnBuyClick();
    Frames(4);
    EXPECT_FALSE(pack->Pending());
    EXPECT_TRUE(Active(pack->Owner(), "m_BtnBuy"));
    EXPECT_FALSE(Active(pack->Owner(), "m_Purchased"));
}

TEST_F(ShopForms, CellsFollowTheirPaymentKindAndTheServersReplies) {
    ASSERT_TRUE(ok);
    auto* shop = Open<OrvelUI::ShopForm>(UIFormType::U_Shop);
    ASSERT_TRUE(shop);
    Engine::SceneObject& form = shop->Owner();
    EXPECT_EQ(Text(form, "m_TxtTitle"), "Shop_Title1");
    // The free jade row (1) is buyable: "Free", orange, its Tip; the shop's dot shows.
    Engine::SceneObject& free = Cell(form, "JadeItems", 0);
    EXPECT_EQ(Text(free, "m_TxtMoney"), "Free");
    EXPECT_EQ(Sprite(free, "m_BtnBuy"), "U_ButtonOrange");
    EXPECT_TRUE(Active(free, "Tip"));
    EXPECT_TRUE(Active(form, "FreeTip"));
    ASSERT_TRUE(Click(free, "m_BtnBuy"));
    ASSERT_TRUE(rig.RunUntil([&] { return Text(free, "m_TxtMoney") == "FreeExchange"; }));
    EXPECT_EQ(Sprite(free, "m_BtnBuy"), "U_ButtonGrey");
    EXPECT_FALSE(Active(free, "Tip"));
    EXPECT_EQ(services.flights, std::vector<int>{kJade});
    EXPECT_EQ(OrvelGame::ReadResourceBalance(kJade), 120);
    // A coin row for 10 jade (row 19): a flight at the press and one at the reply.
    services.flights.clear();
    Engine::SceneObject& coins = Cell(form, "CoinItems", 0);
    EXPECT_EQ(Text(coins, "m_TxtCost"), "10");
    EXPECT_FALSE(Active(coins, "m_TxtMoney"));
    ASSERT_TRUE(Click(coins, "m_BtnBuy"));
    EXPECT_EQ(services.flights, std::vector<int>{kCoin});
    ASSERT_TRUE(rig.RunUntil([&] { return services.flights.size() == 2; }));
    EXPECT_EQ(OrvelGame::ReadResourceBalance(kCoin), 1000 + 2000);
    EXPECT_EQ(OrvelGame::ReadResourceBalance(kJade), 110);
    // Short of jade for the 250-jade coin row: the tip, nothing sent.
    const std::size_t sent = ShopBuys();
    ASSERT_TRUE(Click(Cell(form, "CoinItems", 2), "m_BtnBuy"));
    Frames(2);
    EXPECT_TRUE(TipShown("Tips_InsufficietJade"));
    EXPECT_EQ(ShopBuys(), sent);
    // Tab 2: the jade advert row at 3 of 3 reads "0/3" in red and refuses.
    ASSERT_TRUE(Tab(form, 2));
    EXPECT_EQ(services.sounds.back(), 13);
    Engine::SceneObject& advert = Cell(form, "AdItems", 0);
    EXPECT_EQ(Text(advert, "m_TxtMoney"), "0/3");
    EXPECT_NE(advert.FindDeep("m_TxtMoney")->GetComponent<Framework::Text>()->Describe().find("#FF0000"), std::string::npos);
    EXPECT_EQ(Text(Cell(form, "AdItems", 1), "m_TxtMoney"), "3/3");
    ASSERT_TRUE(Click(advert, "m_BtnBuy"));
    Frames(2);
    EXPECT_TRUE(TipShown("ShopTip1"));
    EXPECT_EQ(ShopBuys(), sent);
    // Closed on tab 2, it opens on tab 0 again.
    Close(UIFormType::U_Shop);
    shop = Open<OrvelUI::ShopForm>(UIFormType::U_Shop);
    EXPECT_EQ(shop->SelectedTab(), 0);
    EXPECT_TRUE(Active(shop->Owner(), "m_Panel0"));
    EXPECT_FALSE(Active(shop->Owner(), "m_Panel2"));
}

TEST_F(ShopForms, ADesktopPaymentIsDeliveredThroughTheGameServer) {
    ASSERT_TRUE(ok);
    auto* shop = Open<OrvelUI::ShopForm>(UIFormType::U_Shop);
    ASSERT_TRUE(shop);
    // jade60 (row 2): paid on the desktop, told to the server, delivered by its reply.
    auto* jade60 = Cell(shop->Owner(), "JadeItems", 1).GetComponent<OrvelUI::ShopItem>();
    EXPECT_EQ(Text(jade60->Owner(), "m_TxtMoney"), "Price");
    ASSERT_TRUE(Click(jade60->Owner(), "m_BtnBuy"));
    EXPECT_TRUE(jade60->Pending());
    ASSERT_TRUE(rig.RunUntil([&] { return !jade60->Pending(); }));
    ASSERT_TRUE(rig.RunUntil([&] { return OrvelGame::ReadResourceBalance(kJade) == 160; }));
    // A limited gift with PurchasedNum 2 (row 16) stays buyable after one purchase, sold out after two.
    ASSERT_TRUE(Tab(shop->Owner(), 1));
    auto* gift = Cell(shop->Owner(), "m_ItemDailyLimits", 1).GetComponent<OrvelUI::ShopLimitItem>();
    ASSERT_TRUE(gift->Data() && gift->Data()->ShopItemId == 16);
    for (int bought = 1; bought <= 2; ++bought) {
        ASSERT_TRUE(Click(gift->Owner(), "m_BtnPurchase"));
        ASSERT_TRUE(rig.RunUntil([&] { return !gift->Pending(); }));
        Frames(2);
        EXPECT_EQ(gift->CanBuy(), bought < 2) << bought;
    }
    EXPECT_EQ(Text(gift->Owner(), "m_TxtPrice"), "GoodsEmpty");
    EXPECT_EQ(Sprite(gift->Owner(), "m_BtnPurchase"), "U_ButtonGrey");
    EXPECT_EQ(OrvelGame::ReadResourceBalance(kJade), 160 + 600);
}

TEST_F(ShopForms, PacksShowCardsNoAdsLevelsAndTheOffersTime) {
    ASSERT_TRUE(ok);
    Framework::DataNodeComponent& nodes = *GameInstance::DataNode();
    // A month card with 10 days left reads 40 after its buy reply.
    nodes.SetData<Framework::VarInt64>(Path::MonthCardTime::Pattern_, (kNow + 10 * 86400 + 60) * 1000);
    auto* shop = Open<OrvelUI::ShopForm>(UIFormType::U_Shop);
    ASSERT_TRUE(shop);
    Engine::SceneObject& card = Cell(shop->Owner(), "PackItems", 0);
    Engine::SceneObject& noAds = Cell(shop->Owner(), "PackItems", 1);
    const auto days = [&] { return card.FindDeep("m_TxtExpiration")->GetComponent<Framework::Text>()->Parameters().at(0).second; };
    EXPECT_EQ(days(), "10");
    ASSERT_TRUE(Tab(shop->Owner(), 1));
    ASSERT_TRUE(Click(card, "m_BtnBuy"));
    ASSERT_TRUE(rig.RunUntil([&] { return days() == "40"; }));
    // No-ads bought: the purchased panel and the no-ads term, and adverts count as watched.
    EXPECT_TRUE(Active(noAds, "m_Discount"));
    ASSERT_TRUE(Click(noAds, "m_BtnBuy"));
    ASSERT_TRUE(rig.RunUntil([&] { return Active(noAds, "m_Purchased"); }));
    EXPECT_EQ(Text(noAds, "m_TxtExpiration"), "Pack_Forever");
    EXPECT_FALSE(Active(noAds, "m_BtnBuy"));
    EXPECT_FALSE(Active(noAds, "m_Discount"));
    EXPECT_TRUE(nodes.GetData<Framework::VarBoolean>(Path::NoAD::Pattern_)->Value());
    ASSERT_TRUE(Tab(shop->Owner(), 2));
    const std::size_t sent = ShopBuys();
    ASSERT_TRUE(Click(Cell(shop->Owner(), "AdItems", 1), "m_BtnBuy"));
    ASSERT_TRUE(rig.RunUntil([&] { return ShopBuys() == sent + 1; }, std::chrono::milliseconds(500)));
    Close(UIFormType::U_Shop);

    // Level packs by the curator's level.
    struct Case {
        int level;
        std::vector<int> levels;
    };
    auto& record = *OrvelGame::PlayerInfo::Instance().PlayerServerInfo();
    for (const Case& c : {Case{9, {}}, Case{57, {10, 20, 30, 40, 50}},
                          Case{150, {50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}}}) {
        record.Set(OrvelGame::CloudPlayer::Key::Lv, std::int32_t{c.level});
        auto* packs = Open<OrvelUI::PlayerLvPackForm>(UIFormType::U_LvPack);
        ASSERT_TRUE(packs);
        EXPECT_EQ(packs->Levels(), c.levels) << c.level;
        if (c.level == 57) {
            // Scrolled to the last entry, level 50 (product 529), priced at the first Type 1 row's 30.
            auto* last = packs->Table()->GetLoadedCell<OrvelUI::ItemLvPack>(4);
            ASSERT_TRUE(last);
            EXPECT_EQ(last->Level(), 50);
            EXPECT_EQ(last->ProductId(), 529);
        }
        if (c.level == 150) {
            packs->TableViewReachedTopmostOrRightmost(*packs->Table());
            EXPECT_EQ(packs->Levels().front(), 10);
            EXPECT_EQ(packs->Levels().size(), 15u);
        }
        Close(UIFormType::U_LvPack);
    }

    // The discount pack: 47 h (less the frames it takes to open) after the task step it
    // reads 1 h 0 min; at 48 h it closes.
    Framework::SettingComponent& setting = *GameInstance::Setting();
    OrvelGame::SettingExtension::SetPassTaskGuideTime(setting, Engine::DateTimeFromUnixMilliseconds((kNow - 47 * 3600 + 10) * 1000));
    auto* pack = Open<OrvelUI::PackForm>(UIFormType::U_Pack);
    ASSERT_TRUE(pack);
    const auto& params = pack->Owner().FindDeep("m_TxtCountdown")->GetComponent<Framework::Text>()->Parameters();
    EXPECT_EQ(params, (std::vector<Framework::TermParameter>{{"Int1", "1"}, {"Int2", "0"}}));
    Close(UIFormType::U_Pack);
    OrvelGame::SettingExtension::SetPassTaskGuideTime(setting, Engine::DateTimeFromUnixMilliseconds((kNow - 48 * 3600) * 1000));
    OrvelKit::UIExtension::OpenUIForm(*GameInstance::UI(), UIFormType::U_Pack);
    Frames(5);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(*GameInstance::UI(), UIFormType::U_Pack));
}

TEST_F(ShopForms, EveryShopFormOpensFromItsTemplate) {
    ASSERT_TRUE(ok);
    OrvelGame::SettingExtension::SetPassTaskGuideTime(*GameInstance::Setting(), wall.UtcNow());
    ExpectFormsOpenWhole({UIFormType::U_Shop, UIFormType::U_Pack, UIFormType::U_LvPack});
}

}  // namespace
