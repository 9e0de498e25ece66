#include "tests/app/player_session.h"
#include "tests/app/session_driver.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "battle/battle_event_button.h"
#include "battle/battle_form.h"
#include "battle/battle_hp_bar.h"
#include "battle/battle_mode.h"
#include "battle/battle_role.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "game/guide.h"
#include "kit/asset_utility.h"
#include "kit/canvas_form.h"
#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "kit/utilities.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "protocol/binary_reader.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/ui_probe.h"
#include "tools/loopback_server/loopback_tasks.h"
#include "tools/venue_rig/venue_rig.h"
#include "ui/frame/game_form.h"
#include "ui/frame/reward_event_button.h"
#include "venue/building_map.h"
#include "venue/venue_install.h"
#include "venue/counter.h"
#include "venue/recruit_place.h"

namespace PlayerSession {

namespace {

namespace M = Network::Messages;
using OrvelKit::GameInstance;
using OrvelKit::UIFormType;

// The session's player: the starting world (tools/loopback_server/world.json)
// with enough coins and jade for what the session buys.
constexpr int kCoin = 1, kJade = 2, kFame = 4;  // CostType ids
constexpr std::int64_t kCoins = 5000;
constexpr std::int64_t kJadeStart = 200;
constexpr std::int64_t kRenameCost = 100;  // jade, Param "ReviseName"
constexpr std::int64_t kFameStart = 5;  // the first exercise room's FameAdd
constexpr int kBox = 11;               // CostType of the equipment boxes
constexpr std::int64_t kBoxes = 2;
constexpr int kOre = 109;
constexpr std::int64_t kOreStart = 100;  // the first level of a treasure costs 50
constexpr std::int64_t kStones = 10;    // of each stone, CostType 101 to 106
// Past main tasks 3 ("Function1", the role button), 5 ("Function2", the battle
// button) and 12 ("Function5"), and past the tutorial.
constexpr std::int16_t kMainTask = 15;
// The chapter battles' server state: chapter 1, part 2.
constexpr std::int8_t kChapter = 1, kChapterPart = 2;
// The server's clock during the session, s since 1970 (the manual wall clock starts there too).
constexpr std::int64_t kServerNow = 1'800'000'000;

using namespace SessionDriver;

// ---- the worn helmet strengthened once from the equipment screen: +1 of a
// helmet ("EquipProperty" 101) costs 200 coins and 2 of resource 102.
void StrengthenHelmet(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    Engine::SceneObject* equip = s.Form(UIFormType::U_Equip);
    ASSERT_TRUE(equip);
    const std::int64_t coins = Balance(kCoin);
    Engine::SceneObject* upgrade = s.Open(UIFormType::U_EquipUpgrade, *equip, "Slot1");
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(s.Text(*upgrade, "FramePanel/Strengthen"), "+0");
    EXPECT_EQ(s.Text(*upgrade, "Cost1/Amount"), "200");
    EXPECT_EQ(s.Text(*upgrade, "Cost2/Amount"), "2");
    ASSERT_TRUE(s.Click(*upgrade, "UpgradeBtn"));
    ASSERT_TRUE(s.Until([&] { return s.Text(*upgrade, "FramePanel/Strengthen") == "+1"; }));
    EXPECT_EQ(s.Text(*equip, "Slot1/Strengthen"), "+1");
    ASSERT_TRUE(s.Until([&] { return Balance(kCoin) == coins - 200 && Balance(102) == kStones - 2; }));
    EXPECT_EQ(Requests<M::U2GS_StrengthenEquip>(server).size(), 1u);
    s.Step(step);
    ASSERT_TRUE(s.Close(UIFormType::U_EquipUpgrade));
}

// ---- the shop, from the main screen's button: 2000 coins for 10 jade (row 19),
// then 60 jade paid through the desktop channel (row 2), whose payment notice
// reaches the server, which delivers them.
// The venue battle event once the monsters are unlocked (condition flag 8) and
// the six roles stand at level 10 (abilities 50 + 100 + ... + 300 = 1050, at
// least chapter 1's Target 1000): "BattleGap" 10 minutes of game time later
// the button slides in with the enemy on the map; a tap moves the camera, a
// second opens form 27 (the step's screenshot, with the preview), then the
// fight and the claim, which pays into the local player record only.
void BattleEvent(Session& s, const std::string& step) {
    using OrvelGame::SettingExtension;
    Framework::SettingComponent& setting = *GameInstance::Setting();
    SettingExtension::SetPassConditionGuide(setting, 8, true);
    for (int role = 1; role <= 6; ++role) SettingExtension::SetDemonLevel(setting, role, 10);
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* object = Session::FindPath(*main, "m_BattleEventButton");
    ASSERT_TRUE(object);
    auto* button = object->GetComponent<OrvelGame::Battle::BattleEventButton>();
    ASSERT_TRUE(button);
    const double from = Engine::Time::Now();
    Engine::Time::SetTimeScale(10.0f);  // 1/3 s of game time a frame while the venue plays on
    const bool in = s.Rig().RunUntil([&] { return object->ActiveInHierarchy() && object->GetTransform().LocalPosition().x > 119.99f; },
                                     std::chrono::seconds(120));
    Engine::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(in) << "after " << Engine::Time::Now() - from << " s: active " << object->ActiveSelf() << " in "
                    << object->ActiveInHierarchy() << " x " << object->GetTransform().LocalPosition().x << " waiting "
                    << button->Waitting() << " disabled " << button->IsDisabled() << " interval " << button->Interval();
    EXPECT_GE(Engine::Time::Now() - from, 600.0);
    ASSERT_TRUE(s.Click(*main, "m_BattleEventButton"));
    ASSERT_TRUE(s.Until([&] { return !button->Finding() && button->HasFoundCameraPos(); }));
    Engine::SceneObject* form = s.Open(UIFormType::U_Battle, *main, "m_BattleEventButton");
    ASSERT_TRUE(form);
    auto* battle = form->GetComponent<OrvelGame::Battle::BattleForm>();
    ASSERT_TRUE(battle);
    EXPECT_EQ(s.Text(*form, "m_TxtAllyAbility"), "1050");
    EXPECT_EQ(s.Text(*form, "m_TxtEnemyAbility"), "1000");
    EXPECT_EQ(s.Text(*form, "m_TxtReward"), OrvelKit::Utilities::Format::FormatFloatValue(battle->CoinReward()));
    s.Step(step);
    ASSERT_TRUE(s.Click(*form, "m_BtnStartBattle"));
    ASSERT_TRUE(s.Until([&] { return battle->State() == OrvelGame::Battle::BattleForm::kWon; }));
    // The claim adds its coins on the device (a coin change of the reward); the
    // server's next balance message replaces them in the record.
    struct CoinAdds {
        void OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
            if (e.ResourceType == OrvelGame::Constant::ResourceType::Coin) amounts.push_back(e.Coin);
        }
        std::vector<double> amounts;
    } adds;
    OrvelKit::Subscriptions subscriptions;
    subscriptions.Subscribe<&CoinAdds::OnResourceChanged>(&adds);
    const double reward = static_cast<double>(static_cast<std::int64_t>(battle->CoinReward()));
    ASSERT_TRUE(s.Click(*form, "m_BtnClaim"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_Battle) == nullptr; }));
    EXPECT_TRUE(s.Until([&] { return std::find(adds.amounts.begin(), adds.amounts.end(), reward) != adds.amounts.end(); }));
    EXPECT_EQ(SettingExtension::GetCurrentBattleChapter(setting), 2);
}

void ShopPurchases(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    // The equipment screen of the step before is closed first.
    if (s.Form(UIFormType::U_Equip) != nullptr) {
        ASSERT_TRUE(s.Close(UIFormType::U_Equip));
    }
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    const std::int64_t coins = Balance(kCoin), jade = Balance(kJade);
    Engine::SceneObject* shop = s.Open(UIFormType::U_Shop, *main, "ShopButton");
    ASSERT_TRUE(shop);
    EXPECT_EQ(s.Text(*shop, "m_TxtTitle"), "Shop");
    Engine::SceneObject* coinRow = Session::FindPath(*shop, "CoinItems/Item0");
    Engine::SceneObject* jadeRow = Session::FindPath(*shop, "JadeItems/Item1");
    ASSERT_TRUE(coinRow && jadeRow);
    EXPECT_EQ(s.Text(*coinRow, "m_TxtCost"), "10");
    EXPECT_EQ(s.Text(*coinRow, "m_TxtValue"), "x2000");
    ASSERT_TRUE(s.Click(*coinRow, "m_BtnBuy"));
    ASSERT_TRUE(s.Until([&] { return Balance(kCoin) == coins + 2000 && Balance(kJade) == jade - 10; }));
    ASSERT_TRUE(s.Click(*jadeRow, "m_BtnBuy"));
    ASSERT_TRUE(s.Until([&] { return Balance(kJade) == jade - 10 + 60; }));
    const auto buys = Requests<M::U2GS_ShopBuy>(server);
    ASSERT_EQ(buys.size(), 1u);  // the money row went through the payment notice, not a buy request
    EXPECT_EQ(buys[0].m_id, 19);
    Engine::SceneObject* bar = s.Form(UIFormType::U_ResourceBar);
    ASSERT_TRUE(bar);
    // The bar redraws when the server's balance message has been handled.
    ASSERT_TRUE(s.Until([&] { return s.Text(*bar, "m_ItemJade/m_TxtValue") == std::to_string(jade + 50); }));
    s.Step(step);
    ASSERT_TRUE(s.Close(UIFormType::U_Shop));
}

// ---- the treasures: room 6 (the treasure building, Type 4 at Position 2)
// bought from the building list, then the treasure button, the first cell and
// its first level paid with ore at once.
void TreasureUnlocked(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    OrvelGame::BuildingMap* map = VenueRig::GameRig::Map();
    ASSERT_TRUE(map);
    Engine::SceneObject* list = s.Open(UIFormType::U_Build, *main, "m_BtnStatistics");
    ASSERT_TRUE(list);
    Engine::SceneObject* cell6 = s.Cell(*list, "Build6_Name");
    ASSERT_TRUE(cell6);
    const std::int64_t coins = Balance(kCoin);
    ASSERT_TRUE(s.Click(*cell6, "m_BtnUnlock"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_Build) == nullptr; }));
    ASSERT_TRUE(s.Until([&] { return map->FindBuild(6) && map->FindBuild(6)->IsUnlocked() && !map->PendingTourRunning() &&
                                     s.Form(UIFormType::U_Block) == nullptr; }));
    EXPECT_EQ(Requests<M::U2GS_UpBuilding>(server).back().m_id, 6);
    EXPECT_TRUE(s.Until([&] { return Balance(kCoin) == coins - 1800; }));

    Engine::SceneObject* treasures = s.Open(UIFormType::U_Treasure, *main, "TreasureButton");
    ASSERT_TRUE(treasures);
    EXPECT_EQ(s.Param(*treasures, "OwnText", "Int1"), "0");
    EXPECT_EQ(s.Param(*treasures, "OwnText", "Int2"), "12");
    EXPECT_TRUE(Session::FindPath(*treasures, "TreasureItem1/Tip")->ActiveInHierarchy());  // ore enough, not owned
    Engine::SceneObject* bar = s.Form(UIFormType::U_ResourceBar);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(s.Probe().Within(*bar).IsVisible("Bar/m_ItemOre")) << s.Probe().LastError();
    Engine::SceneObject* cell = Session::FindPath(*treasures, "TreasureItem1");
    ASSERT_TRUE(cell);
    Engine::SceneObject* detail = s.Open(UIFormType::U_TreasureUpgrade, *cell, "ItemButton");
    ASSERT_TRUE(detail);
    EXPECT_EQ(s.Text(*detail, "UpgradeButton/m_TxtCostValue"), "50");
    EXPECT_EQ(s.Param(*detail, "BuffText", "Float"), "+0");
    const std::size_t received = server.ReceivedFrames().size();
    ASSERT_TRUE(s.Click(*detail, "UpgradeButton"));
    s.Frames(2);
    // Level 1 of the speed-up treasure at once: the rewarded speed-up lasts 60 s longer.
    EXPECT_EQ(s.Param(*detail, "LvText"), "1");
    EXPECT_EQ(s.Param(*detail, "BuffText", "Float"), "+60");
    EXPECT_FALSE(s.Probe().Within(*detail).IsVisible("UpgradePanel"));
    EXPECT_EQ(s.Text(*detail, "UpgradeButton/m_TxtCostValue"), "200");
    const auto frames = server.ReceivedFrames();
    EXPECT_TRUE(std::all_of(frames.begin() + static_cast<std::ptrdiff_t>(received), frames.end(),
                            [](const auto& f) { return f.id == M::MSG_U2GS_HeartBeat; }))
        << "a treasure is the device's own";
    s.Step(step);
    ASSERT_TRUE(s.Close(UIFormType::U_TreasureUpgrade));
    EXPECT_EQ(s.Param(*treasures, "OwnText", "Int1"), "1");
    ASSERT_TRUE(s.Close(UIFormType::U_Treasure));
}

// ---- the first-recharge pack from the main screen's novice button: bought
// through the desktop channel (row 28, 6), then day 1 claimed, which the server
// pays: 100 jade, 5000 coins and 5 box upgrades (FirstRecharge row 1).
void FirstRecharge(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    constexpr int kBoxUpgrade = 8;
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    const std::int64_t coins = Balance(kCoin), jade = Balance(kJade), upgrades = Balance(kBoxUpgrade);
    Engine::SceneObject* pack = s.Open(UIFormType::U_FirstRecharge, *main, "m_BtnNovice");
    ASSERT_TRUE(pack);
    EXPECT_EQ(s.Param(*pack, "m_TxtPrice", "Float"), "6");
    Engine::SceneObject* day1 = Session::FindPath(*pack, "m_Items/Item0");
    ASSERT_TRUE(day1);
    EXPECT_FALSE(Session::FindPath(*day1, "m_BtnClaim")->ActiveInHierarchy());
    ASSERT_TRUE(s.Click(*pack, "m_BtnPurchase"));
    ASSERT_TRUE(s.Until([&] { return Session::FindPath(*pack, "m_TxtBought")->ActiveInHierarchy(); }));
    ASSERT_TRUE(s.Until([&] { return Session::FindPath(*day1, "m_BtnClaim")->ActiveInHierarchy(); }));
    ASSERT_TRUE(s.Click(*day1, "m_BtnClaim"));
    ASSERT_TRUE(s.Until([&] {
        return Balance(kJade) == jade + 100 && Balance(kCoin) == coins + 5000 && Balance(kBoxUpgrade) == upgrades + 5;
    }));
    ASSERT_TRUE(s.Until([&] { return Session::FindPath(*day1, "m_TxtClaimed")->ActiveInHierarchy(); }));
    EXPECT_EQ(s.Term(*day1, "m_TxtClaimed"), "String_ClaimDes");
    EXPECT_FALSE(Session::FindPath(*day1, "m_BtnClaim")->ActiveInHierarchy());
    const auto claims = Requests<M::U2GS_FirstRechargeReward>(server);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].m_day, 1);
    s.Step(step);
    ASSERT_TRUE(s.Close(UIFormType::U_FirstRecharge));
}

// ---- the tasks: a daily task the recruiting advert reached, claimed from the
// daily form, then main task 15 (one advert, 1,500 coins) from the task strip.
// Its claim, of a task above 9, also starts the equipment-box guide; it comes last.
void TasksClaimed(Session& s, const std::string& step) {
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* daily = s.Open(UIFormType::U_DailyTask, *main, "m_BtnDailyTask");
    ASSERT_TRUE(daily);
    Engine::SceneObject* adverts = Session::FindPath(*daily, "ItemDailyTask0");  // task 12: 3 adverts, 10 jade, 30 activity
    ASSERT_TRUE(adverts);
    EXPECT_EQ(s.Text(*adverts, "m_TxtProgress"), "3/3");
    EXPECT_EQ(s.Text(*daily, "m_TxtActivityProgress"), "0/100");
    const std::int64_t jade = Balance(kJade);
    ASSERT_TRUE(s.Click(*adverts, "m_BtnConfirm"));
    ASSERT_TRUE(s.Until([&] { return s.Text(*adverts, "m_TxtConfirm") == "Done" && Balance(kJade) == jade + 10; }));
    EXPECT_EQ(s.Text(*daily, "m_TxtActivityProgress"), "30/100");
    ASSERT_TRUE(s.Close(UIFormType::U_DailyTask));

    EXPECT_TRUE(Session::FindPath(*main, "m_AnimTaskMark")->ActiveInHierarchy());
    Engine::SceneObject* task = s.Open(UIFormType::U_Task, *main, "m_BtnTask");
    ASSERT_TRUE(task);
    EXPECT_EQ(s.Param(*task, "m_TxtTitle"), "15");
    EXPECT_EQ(s.Text(*task, "m_TextProgress"), "1/1");
    EXPECT_TRUE(s.Probe().Within(*task).IsVisible("Frame/m_BtnDoubleClaim"));
    const std::int64_t coins = Balance(kCoin);
    ASSERT_TRUE(s.Click(*task, "m_BtnClaim"));
    // The equipment guide closes the task form with every other form; the
    // curator already wears the helmet, so it ends at once and leaves flag 10.
    ASSERT_TRUE(s.Until([&] {
        return Balance(kCoin) == coins + 1500 && s.Form(UIFormType::U_Task) == nullptr && s.Form(UIFormType::U_Guide) == nullptr &&
               !OrvelGame::Guide::Instance().Guiding();
    }));
    EXPECT_TRUE(OrvelGame::SettingExtension::IsPassConditionGuide(*GameInstance::Setting(), 10));
    task = s.Open(UIFormType::U_Task, *main, "m_BtnTask");
    ASSERT_TRUE(task);
    EXPECT_EQ(s.Param(*task, "m_TxtTitle"), "16");
    EXPECT_EQ(s.Text(*task, "m_TextProgress"), "0/10");
    s.Step(step);
    ASSERT_TRUE(s.Close(UIFormType::U_Task));
}

// ---- the rankings from the rank button (past taskOpen4): the server asks for a
// city first; the city selection picks province 1 and its second city (RankCity
// row 2), the confirmation joins it, and the ranking opens on the province tab.
void CityRanking(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* select = s.Open(UIFormType::U_Select, *main, "BottomBarObj/m_BtnRank");
    ASSERT_TRUE(select);
    ASSERT_TRUE(s.Click(*select, "Frame/m_BtnSelectArea"));
    s.Frames(3);
    Engine::SceneObject* province = s.Cell(*Session::FindPath(*select, "m_ScrollRect"), "Province_1");
    ASSERT_TRUE(province);
    ASSERT_TRUE(s.Click(*province, "m_BtnSelect"));
    s.Frames(3);
    ASSERT_TRUE(s.Click(*select, "Frame/m_BtnSelectCity"));
    s.Frames(3);
    Engine::SceneObject* city = s.Cell(*Session::FindPath(*select, "m_ScrollRect"), "City_1_2");
    ASSERT_TRUE(city);
    ASSERT_TRUE(s.Click(*city, "m_BtnSelect"));
    s.Frames(3);
    Engine::SceneObject* confirm = s.Open(UIFormType::U_TipConfirm, *select, "Frame/m_BtnStart");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(s.Click(*confirm, "Frame/ConfirmBtn"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_Rank) != nullptr && s.Form(UIFormType::U_Select) == nullptr; }));
    const auto chosen = Requests<M::U2GS_SelectCity>(server);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].m_cityId, 2);
    Engine::SceneObject* rank = s.Form(UIFormType::U_Rank);
    ASSERT_TRUE(rank);
    // The ranking comes from the server: wait for its own entry.
    ASSERT_TRUE(s.Until([&] { return s.Text(*rank, "Mine/m_TxtRank") == "1"; }));
    // The player's province 1 is ranked first (the others have no power), its name on the own entry.
    EXPECT_EQ(s.Term(*rank, "Mine/m_TxtName"), "Province_1");
    EXPECT_EQ(s.Text(*rank, "Mine/m_TxtRank"), "1");
    Engine::SceneObject* first = Session::FindPath(*rank, "m_ScrollRect/Content");
    ASSERT_TRUE(first && !first->Children().empty());
    EXPECT_EQ(s.Term(*first->Children()[0], "m_TxtName"), "Province_1");
    EXPECT_EQ(s.Text(*first->Children()[0], "m_TxtRank"), "1");
    EXPECT_TRUE(Session::FindPath(*rank, "m_Toggle1")->ActiveSelf());  // province 1 has three cities
    s.Step(step);
    ASSERT_TRUE(s.Close(UIFormType::U_Rank));
}

// ---- the mailbox from the mail button: the world's plain welcome mail read,
// the opening gift's 100 coins and 5 jade taken (the balance from the server;
// the gift is deleted once taken), then delete all, which takes the read plain mail.
void MailBox(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* box = s.Open(UIFormType::U_Mail, *main, "m_BtnMail");
    ASSERT_TRUE(box);
    Engine::SceneObject* welcome = Session::FindPath(*box, "ItemMail_1");
    ASSERT_TRUE(welcome && Session::FindPath(*box, "ItemMail_2"));
    EXPECT_EQ(s.Text(*welcome, "m_TxtTitle"), "Welcome, curator");
    EXPECT_EQ(s.Term(*welcome, "m_TxtStatus"), "String_MailTip");
    EXPECT_EQ(s.Text(*welcome, "m_TxtTime"), "01-01");  // sent on 2027-01-01, the session runs on 01-15

    ASSERT_TRUE(s.Click(*box, "ItemMail_1"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_MailDetail) != nullptr; }));
    Engine::SceneObject* detail = s.Form(UIFormType::U_MailDetail);
    EXPECT_EQ(s.Text(*detail, "m_TxtTitle"), "Welcome, curator");
    ASSERT_TRUE(s.Close(UIFormType::U_MailDetail));
    EXPECT_EQ(s.Term(*Session::FindPath(*box, "ItemMail_1"), "m_TxtStatus"), "String_MailReadTip");
    s.Step(step);

    ASSERT_TRUE(s.Click(*box, "ItemMail_2"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_MailReward) != nullptr; }));
    Engine::SceneObject* reward = s.Form(UIFormType::U_MailReward);
    s.Frames(2);
    Engine::SceneObject* panel = Session::FindPath(*reward, "m_PanelReward");
    ASSERT_TRUE(panel);
    std::vector<std::string> counts;
    for (const auto& cell : panel->Children())
        if (cell->ActiveSelf()) counts.push_back(s.Text(*cell, "m_TxtCount"));
    EXPECT_EQ(counts, (std::vector<std::string>{"x100", "x5"}));
    const std::int64_t coins = Balance(kCoin), jade = Balance(kJade);
    ASSERT_TRUE(s.Click(*reward, "m_BtnDelete"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_MailReward) == nullptr; }));
    ASSERT_TRUE(s.Until([&] { return Balance(kCoin) == coins + 100 && Balance(kJade) == jade + 5; }));
    EXPECT_EQ(Requests<M::U2GS_ReceiveMail>(server).size(), 1u);

    ASSERT_TRUE(s.Click(*box, "m_BtnDeleteAll"));
    ASSERT_TRUE(s.Until([&] { return Session::FindPath(*box, "ItemMail_1") == nullptr || !Session::FindPath(*box, "ItemMail_1")->ActiveInHierarchy(); }));
    const auto deletes = Requests<M::U2GS_DeleteMail>(server);
    ASSERT_EQ(deletes.size(), 2u);  // the gift's, after its rewards, and delete all's
    EXPECT_EQ(deletes[0].m_mailUid, 2);
    EXPECT_EQ(deletes[1].m_mailUid, 0);
    ASSERT_TRUE(s.Close(UIFormType::U_Mail));
}

// ---- the season screens from the chapter screen: the first-clear ranking of
// the player's season group 1, where Mira cleared level 5 (Level row 5, Meter
// 5) first and the player has claimed its reward, and the season calendar of
// season 1 (Type 1: Periods 7, 14 and 28 days) from the account's creation,
// 2027-01-15 07:00 UTC, an hour before the server's clock.
void SeasonScreens(Session& s, const char* ranking, const char* calendar) {
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* fight = s.Open(UIFormType::U_Fight, *main, "Btn_Battle");
    ASSERT_TRUE(fight);
    Engine::SceneObject* first = s.Open(UIFormType::U_LevelFirst, *fight, "m_BtnRank");
    ASSERT_TRUE(first);
    EXPECT_EQ(s.Param(*first, "m_TxtSeasonNum"), "1");
    EXPECT_TRUE(s.Text(*first, "m_TxtGroup").ends_with("2027/01/15 - 2027/01/21")) << s.Text(*first, "m_TxtGroup");
    Engine::SceneObject* content = Session::FindPath(*first, "m_ScrollRect/Content");
    ASSERT_TRUE(content);
    // Six rows, levels 5 to 30; level 5 shows its first clearer under the claimed cover.
    ASSERT_TRUE(s.Until([&] { return content->ChildCount() >= 6 && s.Text(content->Child(0), "m_TxtName") == "Mira"; }));
    Engine::SceneObject& level5 = content->Child(0);
    EXPECT_EQ(s.Param(level5, "m_TxtDesc"), "5");
    EXPECT_EQ(s.Text(level5, "m_TxtAwardNum"), "x50");
    EXPECT_TRUE(s.Probe().Within(level5).IsVisible("m_Reward/m_Mask"));
    EXPECT_FALSE(s.Probe().Within(level5).IsVisible("m_Reward/m_BtnReward/m_Tip"));
    EXPECT_EQ(s.Term(content->Child(1), "m_TxtName"), "LevelFirst_Vacant");
    EXPECT_TRUE(s.Probe().Within(*first).IsVisible("Frame/m_BtnRewardAll"));
    s.Step(ranking);
    // The row's list: Mira first, then places to take.
    Engine::SceneObject* info = s.Open(UIFormType::U_LevelFirstInfo, level5, "m_BtnInfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(s.Text(*info, "Item_Daily1/Text_Name"), "Mira");
    EXPECT_EQ(s.Text(*info, "Item_Daily2/Text_Rank"), "2");
    EXPECT_EQ(s.Term(*info, "Item_Daily2/Text_Name"), "LevelFirst_Vacant");
    ASSERT_TRUE(s.Close(UIFormType::U_LevelFirstInfo));
    ASSERT_TRUE(s.Close(UIFormType::U_LevelFirst));

    Engine::SceneObject* season = s.Open(UIFormType::U_SeasonReward, *fight, "m_BtnSeasonReward");
    ASSERT_TRUE(season);
    const char* periods[] = {"01.15-01.21", "01.22-01.28", "01.29-02.11"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Engine::SceneObject* section = Session::FindPath(*season, "Section" + std::to_string(i + 1));
        ASSERT_TRUE(section);
        EXPECT_EQ(s.Text(*section, "m_TxtPeriod"), periods[i]);
        EXPECT_EQ(s.Probe().Within(*section).IsVisible("m_ImgCurrent"), i == 0);  // the first week runs
        EXPECT_EQ(s.Param(*section, "Reward2/m_TxtRank", "Int1"), "2");  // Rank "23"
        EXPECT_EQ(s.Param(*section, "Reward2/m_TxtRank", "Int2"), "3");
    }
    s.Step(calendar);
    ASSERT_TRUE(s.Close(UIFormType::U_SeasonReward));
    ASSERT_TRUE(s.Close(UIFormType::U_Fight));
}

// ---- the lamp draw from its button in the event column (past taskOpen5): a
// run of the server's, one level won, the cash out and the win form's claim.
// The world's draw seed 1 decides the run: level 1 holds no bomb (a draw of
// 6838 of 10000 against FailRate 0.1) and wins index 2 (38526 % 4), the
// sample "Draw" row 1's jade 5.
void LampDraw(Session& s, Loopback::LoopbackServer& server, const std::string& step) {
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* button = Session::FindPath(*main, "m_DrawEventButton");
    ASSERT_TRUE(button);
    auto* item = button->GetComponent<OrvelUI::ItemEventButton>();
    ASSERT_TRUE(item);
    ASSERT_TRUE(s.Until([&] { return button->ActiveInHierarchy() && button->GetTransform().LocalPosition().x > 119.99f; }))
        << "active " << button->ActiveSelf() << " shown " << item->Shown() << " waiting " << item->Waitting() << " x "
        << button->GetTransform().LocalPosition().x << " main task " << OrvelGame::SettingExtension::IsPassConditionTask(*GameInstance::Setting(), 12);
    Engine::SceneObject* bar = s.Form(UIFormType::U_ResourceBar);
    ASSERT_TRUE(bar);
    const std::string jadeBefore = s.Text(*bar, "m_ItemJade/m_TxtValue");
    Engine::SceneObject* start = s.Open(UIFormType::U_DrawStart, *main, "m_DrawEventButton");
    ASSERT_TRUE(start);
    EXPECT_EQ(s.Param(*start, "TitleText"), "10");  // "DrawChance" runs, none used
    EXPECT_TRUE(s.Probe().Within(*start).IsVisible("Frame/StartButton"));
    Engine::SceneObject* draw = s.Open(UIFormType::U_Draw, *start, "Frame/StartButton");
    ASSERT_TRUE(draw);
    EXPECT_EQ(s.Form(UIFormType::U_DrawStart), nullptr);
    ASSERT_EQ(Requests<M::U2GS_DrawStart>(server).size(), 1u);
    EXPECT_FALSE(Requests<M::U2GS_DrawStart>(server)[0].m_quick);
    ASSERT_TRUE(s.Click(*draw, "Lamp1"));
    ASSERT_TRUE(s.Until([&] { return s.Probe().Within(*draw).IsVisible("Frame/LeaveButton"); }));
    EXPECT_EQ(s.Text(*draw, "GemText"), "5");
    EXPECT_TRUE(Session::FindPath(*draw, "Level1/Pass")->ActiveInHierarchy());
    EXPECT_TRUE(Session::FindPath(*draw, "Level2/Arrow")->ActiveInHierarchy());
    s.Step(step);
    Engine::SceneObject* win = s.Open(UIFormType::U_DrawWin, *draw, "Frame/LeaveButton");
    ASSERT_TRUE(win);
    const auto ends = Requests<M::U2GS_DrawEnd>(server);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].m_round, 1);
    EXPECT_FALSE(ends[0].m_ad);
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_Draw) == nullptr; }));
    EXPECT_EQ(s.Text(*win, "GemText"), "5");
    EXPECT_FALSE(Session::FindPath(*win, "RewardMoney")->ActiveInHierarchy());
    ASSERT_TRUE(s.Click(*win, "NormalButton"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_DrawWin) == nullptr; }));
    // The server paid the level: the bar shows its balance, 5 jade more.
    EXPECT_TRUE(s.Until([&] { return s.Text(*bar, "m_ItemJade/m_TxtValue") == std::to_string(std::stoll(jadeBefore) + 5); }))
        << jadeBefore << " then " << s.Text(*bar, "m_ItemJade/m_TxtValue");
}

// ---- the chapter battles from the main screen's battle button (past
// taskOpen2): the server's chapter 1 part 2 (Level row 2: 200 coins, 5 jade;
// enemy Monster_1 at EnemyLevel 2: Attack 70, Agile 14, Defence 30, Hp 420).
// The curator wears nothing and has no hit, critical or stun attributes
// (Attack 60, Agile 12, Defence 30, Hp 600, both Speed 0 so it strikes
// first): every draw lands, 24 a hit against 32, so the enemy falls to the
// hero's 18th hit, the 35th attack (round 34 / 2 + 1 = 18), with the hero at
// 600 - 17 x 32 = 56 (9 %). Part 3 (Attack 80, Agile 16, Defence 35, Hp 480):
// 20 a hit against 42, the hero falls to the 15th, the 30th attack.
struct ChallengeAnswers {
    void OnChallengeChapter(const Framework::AnyRef&, const OrvelGame::Event::ChallengeChapterEventArgs& e) {
        parts.push_back(e.Part);
        attacks.push_back(e.BattleReport.m_results.size());
        won.push_back(e.BattleReport.m_win);
    }
    std::vector<int> parts;
    std::vector<std::size_t> attacks;
    std::vector<bool> won;
};

// The fill of a role's hit-point bar, -1 without one.
float HpBarFill(const OrvelGame::Battle::BattleRole* role) {
    Framework::EntityComponent* entities = GameInstance::Entity();
    const auto* bar = role && entities ? entities->GetEntity<OrvelGame::Battle::BattleHpBar>(role->HpBarEntityId()) : nullptr;
    return bar ? bar->FillAmount() : -1.0f;
}

bool ShownAgain(int formId) {
    OrvelKit::CanvasForm* form = OrvelKit::UIExtension::GetUIForm(*GameInstance::UI(), formId);
    return form && form->CanvasGroup() && form->CanvasGroup()->Alpha() == 1.0f;
}

void ChapterBattles(Session& s, Loopback::LoopbackServer& server, const char* const* steps) {
    using OrvelGame::Battle::BattleMode;
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    Engine::SceneObject* bar = s.Form(UIFormType::U_ResourceBar);
    ASSERT_TRUE(bar);
    const std::int64_t coins = Balance(kCoin), jade = Balance(kJade);
    Engine::SceneObject* fight = s.Open(UIFormType::U_Fight, *main, "Btn_Battle");
    ASSERT_TRUE(fight);
    EXPECT_EQ(s.Param(*fight, "m_TxtLevel"), "2");
    EXPECT_EQ(s.Text(*fight, "m_TxtReward1"), "x200");
    EXPECT_EQ(s.Text(*fight, "m_TxtReward2"), "x5");
    EXPECT_EQ(s.SpriteName(*fight, "m_ImgReward1"), "UI/UICommon/" + OrvelKit::AssetUtility::GetCostSpriteName(kCoin));
    EXPECT_EQ(s.SpriteName(*fight, "m_ImgEnemy"), "Battle/Monster/Monster_1");
    EXPECT_EQ(s.Param(*fight, "m_TxtClearanceNum", "String"), "0");
    EXPECT_FALSE(s.Probe().Within(*fight).IsVisible("m_PanelChapterReward1"));
    EXPECT_FALSE(s.Probe().Within(*fight).IsVisible("m_PanelRank"));
    s.Step(steps[0]);

    ChallengeAnswers answers;
    OrvelKit::Subscriptions subscriptions;
    subscriptions.Subscribe<&ChallengeAnswers::OnChallengeChapter>(&answers);
    BattleMode& mode = BattleMode::Instance();
    ASSERT_TRUE(s.Click(*fight, "m_BtnChallenge"));
    ASSERT_TRUE(s.Until([&] { return mode.Fighting() && s.Form(UIFormType::U_Fight) == nullptr; }));
    EXPECT_EQ(Requests<M::U2GS_ChallengeChapter>(server).size(), 1u);
    EXPECT_FALSE(ShownAgain(UIFormType::U_Game));  // hidden behind the stage
    Engine::SceneObject* fighting = s.Form(UIFormType::U_Fighting);
    ASSERT_TRUE(fighting);
    // The replay plays its attacks one by one, a second of game time apart: the last hit lands in round 18.
    const auto lastHit = [&] {
        return mode.GetEnemy() && mode.GetEnemy()->IsDead() && s.Param(*fighting, "m_TxtRound") == "18";
    };
    ASSERT_TRUE(s.Rig().RunUntil(lastHit, std::chrono::seconds(120)))
        << "round " << s.Param(*fighting, "m_TxtRound") << ", enemy " << (mode.GetEnemy() ? mode.GetEnemy()->Hp() : -1.0f);
    ASSERT_EQ(answers.attacks, (std::vector<std::size_t>{35}));
    EXPECT_EQ(answers.parts, (std::vector<int>{2}));
    EXPECT_EQ(HpBarFill(mode.GetEnemy()), 0.0f);
    EXPECT_FLOAT_EQ(HpBarFill(mode.GetHero()), 0.09f);
    EXPECT_EQ(mode.GetHero()->Hp(), 56.0f);
    s.Step(steps[1]);

    Engine::SceneObject* won = nullptr;
    ASSERT_TRUE(s.Until([&] { return (won = s.Form(UIFormType::U_FightingWin)) != nullptr; }));
    EXPECT_EQ(s.Text(*won, "m_TxtRewardCount1"), "x200");
    EXPECT_EQ(s.Text(*won, "m_TxtRewardCount2"), "x5");
    EXPECT_FALSE(s.Probe().Within(*won).IsVisible("m_PanelChapterReward1"));
    // The server paid the win with its report.
    ASSERT_TRUE(s.Until([&] { return Balance(kCoin) == coins + 200 && Balance(kJade) == jade + 5; }));
    s.Frames(15);  // the board's entrance
    s.Step(steps[2]);

    // Its close asks for the chapter; the server's answer reopens the chapter screen at part 3.
    const std::size_t chapterAsks = Requests<M::U2GS_Chapter>(server).size();
    ASSERT_TRUE(s.Click(*won, "m_BtnClose"));
    const auto chapterScreenAt = [&](const char* level) {
        Engine::SceneObject* screen = s.Form(UIFormType::U_Fight);
        return screen && s.Param(*screen, "m_TxtLevel") == level;
    };
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_FightingWin) == nullptr && chapterScreenAt("3"); }));
    EXPECT_FALSE(mode.Running());
    EXPECT_EQ(Requests<M::U2GS_Chapter>(server).size(), chapterAsks + 1);
    EXPECT_EQ(GameInstance::DataNode()->GetData<Framework::VarSByte>("owner.chapter.level")->Value(), 3);
    EXPECT_TRUE(ShownAgain(UIFormType::U_Game) && ShownAgain(UIFormType::U_ResourceBar));
    EXPECT_TRUE(s.Until([&] { return s.Text(*bar, "m_ItemJade/m_TxtValue") == std::to_string(jade + 5); }));
    s.Frames(5);

    // ---- part 3, skipped once round 3 shows: lost.
    fight = s.Form(UIFormType::U_Fight);
    ASSERT_TRUE(fight);
    EXPECT_EQ(s.Text(*fight, "m_TxtReward1"), "x300");
    ASSERT_TRUE(s.Click(*fight, "m_BtnChallenge"));
    ASSERT_TRUE(s.Until([&] { return mode.Fighting() && s.Form(UIFormType::U_Fighting) != nullptr; }));
    fighting = s.Form(UIFormType::U_Fighting);
    ASSERT_TRUE(fighting);
    ASSERT_TRUE(s.Rig().RunUntil([&] { return Session::FindPath(*fighting, "m_BtnSkip")->ActiveInHierarchy(); },
                                 std::chrono::seconds(60)));
    EXPECT_EQ(s.Param(*fighting, "m_TxtRound"), "3");
    ASSERT_TRUE(s.Click(*fighting, "m_BtnSkip"));
    Engine::SceneObject* lost = nullptr;
    ASSERT_TRUE(s.Until([&] { return (lost = s.Form(UIFormType::U_FightingLose)) != nullptr; }));
    EXPECT_EQ(answers.attacks, (std::vector<std::size_t>{35, 30}));
    EXPECT_EQ(answers.parts, (std::vector<int>{2, 3}));
    EXPECT_EQ(answers.won, (std::vector<bool>{true, false}));
    s.Frames(15);
    s.Step(steps[3]);

    // Its close leaves the battle for the main screen, the bar and the chapter screen, still at part 3.
    ASSERT_TRUE(s.Click(*lost, "m_BtnClose"));
    ASSERT_TRUE(s.Until([&] { return !mode.Running() && s.Form(UIFormType::U_FightingLose) == nullptr && chapterScreenAt("3"); }));
    EXPECT_TRUE(ShownAgain(UIFormType::U_Game) && ShownAgain(UIFormType::U_ResourceBar));
    EXPECT_EQ(Balance(kCoin), coins + 200);
    EXPECT_EQ(Balance(kJade), jade + 5);
    EXPECT_EQ(Requests<M::U2GS_ChallengeChapter>(server).size(), 2u);
    ASSERT_TRUE(s.Close(UIFormType::U_Fight));
}

}  // namespace

bool ClickObject(TestSupport::UiProbe& probe, Engine::SceneObject& root, Engine::SceneObject* target, std::string_view name) {
    if (target == nullptr || target->Parent() == nullptr) {
        ADD_FAILURE() << "no '" << name << "' under " << root.Name() << "\n" << TestSupport::UiProbe::Dump(root);
        return false;
    }
    const bool clicked = probe.Within(*target->Parent()).Click(target->Name());
    if (!clicked) ADD_FAILURE() << probe.LastError();
    return clicked;
}

void Run(const StepHook& afterStep) {
    setenv("LC_ALL", "en_US.UTF-8", 1);  // the session starts in English, whatever the machine speaks
    Engine::ScopedLogCapture log;  // the game logs a lot; a failure shows the checks
    std::optional<Loopback::World> world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    ASSERT_TRUE(world);
    for (Loopback::Resource& r : world->player.resources) {
        if (r.id == kCoin) r.balance = kCoins;
        if (r.id == kJade) r.balance = kJadeStart;
        if (r.id == kBox) r.balance = kBoxes;
        if (r.id == kOre) r.balance = kOreStart;
    }
    for (std::int8_t stone = 101; stone <= 106; ++stone) {
        auto held = std::find_if(world->player.resources.begin(), world->player.resources.end(),
                                 [stone](const Loopback::Resource& r) { return r.id == stone; });
        if (held == world->player.resources.end()) world->player.resources.push_back({stone, kStones});
        else held->balance = kStones;
    }
    world->player.mainTask = kMainTask;
    world->player.chapter = kChapter;
    world->player.chapterPart = kChapterPart;
    // The day's daily tasks: two of task 12's three adverts already watched today.
    world->player.dailyTasks = {Loopback::AccountDay(world->player, kServerNow),
                                {{12, 2, false}, {1, 0, false}, {3, 0, false}, {4, 0, false}, {13, 0, false}, {14, 0, false}},
                                0, false, 1};
    // The account was made an hour before the session: its rooms hold an hour of output.
    world->player.createTime = kServerNow - 3600;
    // Another player cleared level 5 first in the player's season group; its reward is claimed.
    world->player.seasonRanks = {{1, 1, {{5, {{1, "Mira", (kServerNow - 1800) * 1000}}}}}};
    world->player.seasonRankReward = {1};
    SessionWallClock clock(kServerNow);
    Engine::ManualWallClock& wall = clock.Clock();

    Session s(afterStep, std::move(*world));
    ASSERT_TRUE(s.Rig().Ok());
    Loopback::LoopbackServer& server = s.Rig().Server();
    server.SetServerTime(kServerNow);
    s.InstallHost();

    // ---- the login form: consent, then the agreement ticked and the login pressed.
    ASSERT_TRUE(s.LogIn(kSteps[0]));
    ASSERT_EQ(Requests<M::U2GS_Login>(server).size(), 1u);

    // ---- the main screen with its resource bar: the world's balances.
    Engine::SceneObject* bar = s.Form(UIFormType::U_ResourceBar);
    ASSERT_TRUE(bar);
    // The bar's default look: fame, coins, jade, money, wood and food.
    EXPECT_EQ(s.Text(*bar, "m_ItemJade/m_TxtValue"), "200");
    EXPECT_TRUE(s.Probe().Within(*bar).IsVisible("Bar/m_ItemJade"));
    EXPECT_TRUE(s.Probe().Within(*bar).IsVisible("Bar/m_ItemCoin"));
    EXPECT_TRUE(s.Probe().Within(*bar).IsVisible("Bar/m_ItemFame"));
    EXPECT_FALSE(s.Probe().Within(*bar).IsVisible("Bar/m_ItemOre"));
    Engine::SceneObject* main = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    EXPECT_TRUE(s.Probe().Within(*main).IsVisible("BottomBarObj/m_BtnMain"));
    s.Step(kSteps[1]);

    // ---- the exercise room's bubble: an hour of output, 42 coins a minute
    // (level income 5 + seat income 2 per 10 s visit).
    OrvelGame::BuildingMap& map = *VenueRig::GameRig::Map();
    OrvelGame::Building* room4 = map.FindBuild(4);
    ASSERT_TRUE(room4);
    ASSERT_TRUE(s.Until([&] { return room4->BubbleShown(); }));
    Tap(*room4);
    ASSERT_TRUE(s.Until([&] { return !Requests<M::U2GS_ReceiptBuilding>(server).empty(); }));
    ASSERT_TRUE(s.Until([&] { return !OrvelGame::GameController::Instance().LockSendMSG(); }));
    EXPECT_EQ(Requests<M::U2GS_ReceiptBuilding>(server).front().m_ids, (std::vector<std::int8_t>{4}));
    EXPECT_EQ(Balance(kCoin), kCoins + 42 * 60);
    EXPECT_FALSE(room4->BubbleShown());
    s.Step(kSteps[2]);

    // ---- the exercise room's form: level, seats and time, one step each.
    Engine::SceneObject* roomForm = s.Open(UIFormType::U_Room, *room4);
    ASSERT_TRUE(roomForm);
    // Level 1 of 10 on the bar, 7 coins a visit (5 + 2), the next level for 60 coins at fame 1,
    // seats for 600, time (10 s a visit) for 160.
    EXPECT_EQ(s.Text(*roomForm, "m_TxtTitle"), "Jump gym");
    EXPECT_EQ(s.Param(*roomForm, "m_TxtRoomLevelNow"), "1");
    EXPECT_EQ(s.Text(*roomForm, "m_TxtRoomIncome"), "7");
    EXPECT_EQ(s.Text(*roomForm, "m_BtnRoomUpgrade/m_TxtCostValue"), "60");
    EXPECT_EQ(s.Text(*roomForm, "m_BtnRoomUpgrade/m_TxtFameValue"), "1");
    EXPECT_EQ(s.Text(*roomForm, "m_BtnPositionUpgrade/m_TxtCostValue"), "600");
    EXPECT_EQ(s.Text(*roomForm, "m_BtnTimeUpgrade/m_TxtCostValue"), "160");
    EXPECT_EQ(s.Param(*roomForm, "m_TextTime", "Float"), "10");
    // The bar shows the coins this screen spends: the collected 7520.
    EXPECT_TRUE(s.Probe().Within(*bar).IsVisible("Bar/m_ItemCoin"));
    EXPECT_EQ(s.Text(*bar, "m_ItemCoin/m_TxtValue"), "7520");
    const auto upgrades = [&] { return Requests<M::U2GS_UpBuilding>(server).size(); };
    const auto press = [&](std::string_view button) {
        const std::size_t before = upgrades();
        if (!s.Click(*roomForm, button)) return false;
        return s.Until([&] { return upgrades() > before && !OrvelGame::GameController::Instance().LockSendMSG(); });
    };
    // Each upgrade shows once the server's building update is in.
    ASSERT_TRUE(press("m_BtnRoomUpgrade"));
    EXPECT_TRUE(s.Until([&] { return s.Param(*roomForm, "m_TxtRoomLevelNow") == "2"; }));
    EXPECT_EQ(OrvelGame::GameController::Instance().GetBuildingLevel(4), 2);
    EXPECT_EQ(s.Param(*roomForm, "m_TxtRoomLevelNow"), "2");
    EXPECT_EQ(s.Text(*roomForm, "m_TxtRoomIncome"), "8");  // 6 + 2
    ASSERT_TRUE(press("m_BtnPositionUpgrade"));
    EXPECT_TRUE(s.Until([&] { return s.Text(*roomForm, "m_TxtRoomIncome") == "10"; }));
    EXPECT_EQ(s.Text(*roomForm, "m_TxtRoomIncome"), "10");  // 6 + 4
    ASSERT_TRUE(press("m_BtnTimeUpgrade"));
    EXPECT_TRUE(s.Until([&] { return s.Param(*roomForm, "m_TextTime", "Float") == "9.5"; }));
    EXPECT_EQ(s.Param(*roomForm, "m_TextTime", "Float"), "9.5");
    // The server got level, seats and time of room 4, and took 60 + 600 + 160 coins.
    std::vector<std::pair<int, int>> sent;
    for (const auto& r : Requests<M::U2GS_UpBuilding>(server)) sent.emplace_back(r.m_id, r.m_type);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {4, 3}}));
    EXPECT_TRUE(s.Until([&] { return s.Text(*bar, "m_ItemCoin/m_TxtValue") == "6700"; }))
        << s.Text(*bar, "m_ItemCoin/m_TxtValue");
    EXPECT_EQ(Balance(kFame), kFameStart + 1 + 2 + 1);
    EXPECT_EQ(OrvelGame::GameController::Instance().GetExerciseBuildingHoleLevel(4), 2);
    EXPECT_EQ(OrvelGame::GameController::Instance().GetExerciseBuildingTimeLevel(4), 2);
    s.Step(kSteps[3]);
    ASSERT_TRUE(s.Close(UIFormType::U_Room));

    // ---- the building list: buy the second exercise room.
    Engine::SceneObject* list = s.Open(UIFormType::U_Build, *main, "m_BtnStatistics");
    ASSERT_TRUE(list);
    // Room 4's two seats, 10 coins every 9.5 s each: 126.3 coins a minute.
    EXPECT_EQ(s.Param(*list, "m_TxtTotalIncome", "String"), "126");
    Engine::SceneObject* cell4 = s.Cell(*list, "Build4_Name");
    Engine::SceneObject* cell5 = s.Cell(*list, "Build5_Name");
    Engine::SceneObject* cell6 = s.Cell(*list, "Build6_Name");
    ASSERT_TRUE(cell4 && cell5 && cell6);
    EXPECT_EQ(s.Param(*cell4, "m_TxtLevel"), "2");
    EXPECT_FALSE(s.Probe().Within(*cell4).IsVisible("m_LockPanel"));
    // Room 5: 600 coins at fame 5 (met: green); room 6: 1800 at fame 15 (not met: red).
    EXPECT_TRUE(s.Probe().Within(*cell5).IsVisible("m_LockPanel"));
    EXPECT_EQ(s.Text(*cell5, "m_TxtCostLock"), "600");
    EXPECT_EQ(s.Text(*cell5, "m_TxtFameRequireLock"), "5");
    EXPECT_EQ(s.SpriteName(*cell5, "m_BtnUnlock"), "UI/UICommon/btn_green");
    EXPECT_EQ(s.Text(*cell6, "m_TxtFameRequireLock"), "15");
    EXPECT_EQ(s.TextColour(*cell6, "m_TxtFameRequireLock"), "#ED5A5A");
    s.Step(kSteps[4]);

    // ---- buying room 5: the list closes and the map's tour plays the unlock.
    ASSERT_TRUE(s.Click(*cell5, "m_BtnUnlock"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_Build) == nullptr; }));
    // The input is blocked while the tour runs (checked before the server wait, which may outlast the tour).
    ASSERT_TRUE(s.Until([&] { return map.PendingTourRunning(); }));
    EXPECT_NE(s.Form(UIFormType::U_Block), nullptr);
    ASSERT_TRUE(s.Until([&] { return !Requests<M::U2GS_UpBuilding>(server).empty() &&
                                     Requests<M::U2GS_UpBuilding>(server).back().m_id == 5; }));
    EXPECT_EQ(Requests<M::U2GS_UpBuilding>(server).back().m_type, 0);
    ASSERT_TRUE(s.Until([&] { return map.FindBuild(5) && map.FindBuild(5)->IsUnlocked() && !map.PendingTourRunning() &&
                                     s.Form(UIFormType::U_Block) == nullptr; }));
    EXPECT_EQ(map.GetUnlockedExerciseRoomCount(), 2);
    // The server took the same; the next rooms' signs show (6 and the first leisure room 12 can be bought).
    EXPECT_EQ(Balance(kCoin), 6700 - 600);
    EXPECT_EQ(Balance(kFame), kFameStart + 4 + 10);
    EXPECT_EQ(OrvelGame::DescribeShownVenue(), "Venue: map shown; rooms [4, 5]; lock panels [6*, 7, 12*]");
    s.Step(kSteps[5]);

    // ---- the reception: its first line from level 1 to 2 (120 coins at fame 2).
    OrvelGame::Counter* counter = Below<OrvelGame::Counter>(map.Owner());
    ASSERT_TRUE(counter);
    Engine::SceneObject* reception = s.Open(UIFormType::U_Reception, *counter);
    ASSERT_TRUE(reception);
    Engine::SceneObject* line1 = Session::FindPath(*reception, "m_ItemFittingRoom_1");
    Engine::SceneObject* line2 = Session::FindPath(*reception, "m_ItemFittingRoom_2");
    ASSERT_TRUE(line1 && line2);
    // Line 1 at level 1 of the lines' 60 (three lines of 20 levels), its next level for 120 coins at
    // fame 2; line 2 still closed, opened for 500 coins at fame 10.
    EXPECT_EQ(s.Param(*reception, "m_TxtLevelNow"), "1");
    EXPECT_EQ(s.Param(*reception, "m_TxtLevelMax"), "60");
    EXPECT_EQ(s.Param(*line1, "m_TxtLevel"), "1");
    EXPECT_EQ(s.Text(*line1, "m_BtnUpgrade/m_TxtNameLabel"), "Upgrade");
    EXPECT_EQ(s.Text(*line1, "m_BtnUpgrade/m_TxtCostValue"), "120");
    EXPECT_EQ(s.Text(*line1, "m_BtnUpgrade/m_TxtFameValue"), "2");
    EXPECT_EQ(s.Text(*line2, "m_BtnUpgrade/m_TxtNameLabel"), "Unlock");
    EXPECT_EQ(s.Text(*line2, "m_BtnUpgrade/m_TxtCostValue"), "500");
    const std::size_t items = Requests<M::U2GS_UpItem>(server).size();
    ASSERT_TRUE(s.Click(*line1, "m_BtnUpgrade"));
    ASSERT_TRUE(s.Until([&] { return Requests<M::U2GS_UpItem>(server).size() > items &&
                                     OrvelGame::GameController::Instance().GetReceptionLevel(1) == 2; }));
    EXPECT_TRUE(s.Until([&] { return s.Param(*line1, "m_TxtLevel") == "2" && s.Param(*reception, "m_TxtLevelNow") == "2"; }));
    const auto up = Requests<M::U2GS_UpItem>(server).back();
    EXPECT_EQ(std::make_pair(int{up.m_type}, int{up.m_id}), std::make_pair(1, 1));  // reception line 1
    EXPECT_EQ(s.Param(*line1, "m_TxtLevel"), "2");
    EXPECT_EQ(s.Param(*reception, "m_TxtLevelNow"), "2");
    EXPECT_EQ(s.Text(*line1, "m_BtnUpgrade/m_TxtCostValue"), "150");
    EXPECT_EQ(Balance(kCoin), 6100 - 120);
    EXPECT_EQ(Balance(kFame), kFameStart + 14 + 1);
    s.Step(kSteps[6]);
    ASSERT_TRUE(s.Close(UIFormType::U_Reception));

    // ---- recruiting: an acceleration paid with coins.
    OrvelGame::RecruitPlace* recruit = Below<OrvelGame::RecruitPlace>(map.Owner());
    ASSERT_TRUE(recruit);
    Engine::SceneObject* recruitForm = s.Open(UIFormType::U_Recruit, *recruit);
    ASSERT_TRUE(recruitForm);
    // The coin card chosen: 100 % more arrivals for 30 minutes, at five minutes of the venue's
    // income plus 100: room 4 earns 2 x 10 coins every 9.5 s, room 5 (level 1) 7 + 2 every 10 s,
    // 3.005 coins a second, so 901.6 + 100 = 1001 coins.
    EXPECT_TRUE(s.Probe().Within(*recruitForm).IsVisible("Frame/m_ItemCardRecruit_1/m_ImgSelected"));
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtEffectValue", "Int1"), "100");
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtEffectValue", "Int2"), "30");
    EXPECT_EQ(s.Text(*recruitForm, "m_TxtSpeedUp"), "1001");
    // Requests other than heartbeats (which come every 20 s however many frames a wait runs).
    const auto requests = [&server] {
        const auto frames = server.ReceivedFrames();
        return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.id != M::MSG_U2GS_HeartBeat; });
    };
    const auto receivedBefore = requests();
    ASSERT_TRUE(s.Click(*recruitForm, "m_BtnStartAcceleration"));
    s.Frames(5);
    // Running: arrivals 2 -> 4 a minute, 30:00 left on the wall clock, the other cards greyed,
    // no start button; the acceleration is the game's own (nothing went to the server).
    EXPECT_EQ(s.Text(*recruitForm, "m_TxtBuff"), "+100%");
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtCount"), "4");
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtEffectValue", "String"), "30:00");
    EXPECT_EQ(s.SpriteName(*recruitForm, "m_ItemCardRecruit_3/m_ImgBackground"), "UI/UICommon/bg_card_grey");
    EXPECT_FALSE(s.Probe().Within(*recruitForm).IsVisible("Frame/m_BtnStartAcceleration"));
    EXPECT_EQ(requests(), receivedBefore);
    s.Step(kSteps[7]);

    // ---- 30 minutes later on the wall clock: the coin acceleration is over; an advert
    // (the desktop's stands in, watched after 1 s) buys 50 % more for 15 minutes.
    wall.Advance(1800 * 1000 + 1000);
    s.Frames(5);
    EXPECT_EQ(s.Text(*recruitForm, "m_TxtBuff"), "+0%");
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtCount"), "2");
    EXPECT_TRUE(s.Probe().Within(*recruitForm).IsVisible("Frame/m_BtnStartAcceleration"));
    ASSERT_TRUE(s.Click(*recruitForm, "m_ItemCardRecruit_3"));
    s.Frames(2);
    EXPECT_TRUE(s.Probe().Within(*recruitForm).IsVisible("Frame/m_ItemCardRecruit_3/m_ImgSelected"));
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtEffectValue", "Int1"), "50");
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtEffectValue", "Int2"), "15");
    EXPECT_TRUE(s.Probe().Within(*recruitForm).IsVisible("Frame/m_BtnStartAcceleration/m_TxtAd"));
    ASSERT_TRUE(s.Click(*recruitForm, "m_BtnStartAcceleration"));
    ASSERT_TRUE(s.Until([&] { return s.Text(*recruitForm, "m_TxtBuff") == "+50%"; }));
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtCount"), "3");
    EXPECT_EQ(s.Param(*recruitForm, "m_TxtEffectValue", "String"), "15:00");
    s.Step(kSteps[8]);
    ASSERT_TRUE(s.Close(UIFormType::U_Recruit));

    // ---- settings: rename.
    Engine::SceneObject* settings = s.Open(UIFormType::U_Settings, *main, "m_BtnSettings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(s.Text(*settings, "NickNameTxt"), "Curator");
    Engine::SceneObject* field = Session::FindPath(*settings, "InputNameTxt");
    ASSERT_TRUE(field);
    ASSERT_TRUE(s.Probe().Within(*field->Parent()).Type("InputNameTxt", "Keeper")) << s.Probe().LastError();
    ASSERT_TRUE(s.Click(*settings, "ChangeNameBtn"));
    ASSERT_TRUE(s.Until([&] { return s.Text(*settings, "NickNameTxt") == "Keeper"; }));
    const auto renames = Requests<M::U2GS_ChangeNickname>(server);
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0].m_newNickname, "Keeper");
    EXPECT_EQ(s.Text(*settings, "InputNameTxt_Text"), "");
    // The server took the rename's price; the bar shows what it answered.
    EXPECT_TRUE(s.Until([&] { return s.Text(*bar, "m_ItemJade/m_TxtValue") == "100"; }));
    s.Step(kSteps[9]);

    // ---- settings: the arrow switches the language and redraws the open settings form and the
    // main screen at once: English, Simplified, Traditional Chinese and back to English.
    struct Shown {
        const char *language, *title, *task;
    };
    int shot = 10;
    // Main task 15: "Task_Des_21", one advert.
    for (const Shown& l : {Shown{"简体中文", "设置", "观看1次广告"}, Shown{"繁體中文", "設置", "觀看1次廣告"},
                           Shown{"English", "Settings", "Watch 1 ad"}}) {
        ASSERT_TRUE(s.Click(*settings, "BtnSwitchRight"));
        EXPECT_EQ(s.Text(*settings, "LanguageText"), l.language);
        EXPECT_EQ(s.Text(*settings, "Frame/Title"), l.title);
        EXPECT_EQ(s.Text(*main, "m_TxtTaskDes"), l.task);
        if (shot <= 11) s.Step(kSteps[shot++]);
    }
    ASSERT_TRUE(s.Close(UIFormType::U_Settings));

    // ---- the connection lost: back at the login form, and in again.
    server.CloseConnections();
    ASSERT_TRUE(s.Until([] { return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    ASSERT_TRUE(s.LogIn(""));
    EXPECT_EQ(Requests<M::U2GS_Login>(server).size(), 2u);
    // What the server kept: the new name, room 4 at level, seats and time 2, room 5 open,
    // reception line 1 at level 2, and the balances it took the prices from.
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    EXPECT_EQ(game.GetBuildingLevel(4), 2);
    EXPECT_EQ(game.GetExerciseBuildingHoleLevel(4), 2);
    EXPECT_EQ(game.GetExerciseBuildingTimeLevel(4), 2);
    EXPECT_EQ(game.GetBuildingLevel(5), 1);
    EXPECT_EQ(game.GetReceptionLevel(1), 2);
    EXPECT_EQ(Balance(kCoin), kCoins + 2520 - 60 - 600 - 160 - 600 - 120);
    EXPECT_EQ(Balance(kFame), kFameStart + 1 + 2 + 1 + 10 + 1);
    EXPECT_EQ(Balance(kJade), kJadeStart - kRenameCost);
    OrvelGame::BuildingMap& again = *VenueRig::GameRig::Map();
    EXPECT_EQ(OrvelGame::DescribeShownVenue(), "Venue: map shown; rooms [4, 5]; lock panels [6*, 7, 12*]");
    EXPECT_EQ(again.GetUnlockedExerciseRoomCount(), 2);
    Engine::SceneObject* mainAgain = s.Form(UIFormType::U_Game);
    ASSERT_TRUE(mainAgain);
    Engine::SceneObject* settingsAgain = s.Open(UIFormType::U_Settings, *mainAgain, "m_BtnSettings", 5);
    ASSERT_TRUE(settingsAgain);
    EXPECT_EQ(s.Text(*settingsAgain, "NickNameTxt"), "Keeper");
    s.Step(kSteps[12]);
    ASSERT_TRUE(s.Close(UIFormType::U_Settings));

    ChapterBattles(s, server, &kSteps[13]);
    if (::testing::Test::HasFatalFailure()) return;

    // ---- the equipment: a box opened from the role button, its piece worn.
    // The server's first draw: 38 of the weights 60/25/10/4/1 (White), the
    // ninth row of slots 1 to 6 (Equip 9, a helmet); value 20 + 5 x 0.
    Engine::SceneObject* equip = s.Open(UIFormType::U_Equip, *mainAgain, "Btn_Role");
    ASSERT_TRUE(equip);
    EXPECT_EQ(s.Text(*equip, "Box1/Count"), "x2");
    EXPECT_FALSE(Session::FindPath(*equip, "Slot1/Level")->ActiveInHierarchy());
    EXPECT_EQ(s.Text(*equip, "Common1/Value"), "600");
    ASSERT_TRUE(s.Click(*equip, "Box1"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_EquipCompare) != nullptr; }));
    // The box count follows the server's balance, which comes with the box's answer.
    ASSERT_TRUE(s.Until([&] { return s.Text(*equip, "Box1/Count") == "x1"; }));
    EXPECT_EQ(Requests<M::U2GS_OpenBox>(server).size(), 1u);
    Engine::SceneObject* compare = s.Form(UIFormType::U_EquipCompare);
    ASSERT_TRUE(compare);
    EXPECT_EQ(s.Text(*compare, "NewCommonAttiPanel/Value"), "20");
    ASSERT_TRUE(s.Click(*compare, "EquipBtn"));
    ASSERT_TRUE(s.Until([&] { return s.Form(UIFormType::U_EquipCompare) == nullptr; }));
    ASSERT_TRUE(s.Until([&] { return s.Text(*equip, "Common1/Value") == "620"; }));
    EXPECT_TRUE(Session::FindPath(*equip, "Slot1/Level")->ActiveInHierarchy());
    EXPECT_EQ(s.Param(*equip, "Slot1/Level"), "1");
    EXPECT_EQ(s.Text(*equip, "Slot1/Strengthen"), "+0");
    EXPECT_FALSE(Session::FindPath(*equip, "Box3/Pending")->ActiveInHierarchy());
    EXPECT_EQ(s.Param(*equip, "LvFramePanel/LevelText"), "1");
    EXPECT_EQ(s.Text(*equip, "LvFramePanel/ExpText"), "1/10");
    s.Step(kSteps[17]);

    StrengthenHelmet(s, server, kSteps[18]);
    ShopPurchases(s, server, kSteps[19]);
    TreasureUnlocked(s, server, kSteps[20]);
    FirstRecharge(s, server, kSteps[21]);
    CityRanking(s, server, kSteps[22]);
    TasksClaimed(s, kSteps[23]);
    BattleEvent(s, kSteps[24]);
    MailBox(s, server, kSteps[25]);
    SeasonScreens(s, kSteps[26], kSteps[27]);
    LampDraw(s, server, kSteps[28]);
}

}  // namespace PlayerSession
