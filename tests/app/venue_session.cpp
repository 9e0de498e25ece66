#include "tests/app/venue_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "game/game_controller.h"
#include "platform/engine/log.h"
#include "protocol/messages.h"
#include "tests/app/session_driver.h"
#include "config/state/dr_buff2.h"
#include "venue/building_map.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/lock_panel.h"
#include "venue/monster.h"

namespace VenueSession {

namespace {

namespace M = Network::Messages;
using namespace SessionDriver;
using OrvelGame::GameController;

constexpr int kCoin = 1, kJade = 2, kFame = 4;  // CostType ids
constexpr int kBoughtRoom = 16;      // the last leisure room: 25000 coins at fame 350
constexpr int kBoughtRoomSeat = 13;  // its seat item, which the server opens with the room
constexpr int kExamRoom = 20;
constexpr std::int64_t kCoins = 1'000'000;  // enough for every step
constexpr std::int64_t kFameStart = 500;    // past every step's fame (the show room's stands ask 430)

// What one press took of the coins and the jade, as the server reported them.
struct Spent {
    int costType = 0;
    std::int64_t amount = 0;
};

class Driver {
public:
    Driver(Session& s, Loopback::LoopbackServer& server) : s_(s), server_(server) {}

    // The price on the button (its m_TxtCostValue), whole.
    std::int64_t Price(Engine::SceneObject& form, const std::string& button) {
        const std::string shown = s_.Text(form, button + "/m_TxtCostValue");
        char* end = nullptr;
        const long long value = std::strtoll(shown.c_str(), &end, 10);
        EXPECT_TRUE(end != nullptr && *end == '\0' && !shown.empty()) << button << " shows '" << shown << "'";
        return value;
    }

    // Presses the button and waits until the server's reply is in (a balance moved
    // and no request is in flight): what it took, which must be the shown price.
    // The reply's level update may come in a later frame: callers wait for it.
    Spent Press(Engine::SceneObject& form, const std::string& button) {
        const std::int64_t price = Price(form, button);
        const std::int64_t coins = Balance(kCoin), jade = Balance(kJade);
        if (!s_.Click(form, button)) return {};
        const bool answered = s_.Until([&] {
            return (Balance(kCoin) != coins || Balance(kJade) != jade) && !GameController::Instance().LockSendMSG();
        });
        EXPECT_TRUE(answered) << button << ": the server took nothing";
        Spent spent;
        if (Balance(kCoin) != coins) spent = {kCoin, coins - Balance(kCoin)};
        if (Balance(kJade) != jade) {
            EXPECT_EQ(spent.costType, 0) << button << ": both coins and jade moved";
            spent = {kJade, jade - Balance(kJade)};
        }
        EXPECT_EQ(spent.amount, price) << button << " showed " << price;
        return spent;
    }

    Session& s_;
    Loopback::LoopbackServer& server_;
};

// The rig's developed world with the last leisure room still to buy, only
// reception line 1 open, and coins and fame for every step.
Loopback::World SessionWorld() {
    std::optional<Loopback::World> world = VenueRig::DevelopedWorld();
    EXPECT_TRUE(world);
    if (!world) return {};
    auto& p = world->player;
    for (Loopback::Resource& r : p.resources)
        if (r.id == kCoin) r.balance = kCoins;
        else if (r.id == kFame) r.balance = kFameStart;
    std::erase_if(p.buildings, [](const Loopback::Building& b) { return b.id == kBoughtRoom; });
    std::erase_if(p.items, [](const Loopback::Item& i) {
        return (i.type == 0 && i.id >= kBoughtRoomSeat && i.id <= kBoughtRoomSeat + 2) || (i.type == 1 && i.id > 1);
    });
    return std::move(*world);
}

OrvelGame::LockPanel* PanelOf(OrvelGame::BuildingMap& map, int buildId) {
    for (const auto& panel : map.LockPanelList)
        if (panel && panel->BuildId() == buildId) return panel.Get();
    return nullptr;
}

}  // namespace

void Run(const PlayerSession::StepHook& afterStep) {
    setenv("LC_ALL", "en_US.UTF-8", 1);  // the session reads English texts
    Engine::ScopedLogCapture log;
    Session s(afterStep, SessionWorld());
    ASSERT_TRUE(s.Rig().Ok());
    Loopback::LoopbackServer& server = s.Rig().Server();
    s.InstallHost();
    Driver d(s, server);

    ASSERT_TRUE(s.LogIn(kSteps[0]));
    OrvelGame::BuildingMap* map = VenueRig::GameRig::Map();
    ASSERT_TRUE(map);
    ASSERT_TRUE(s.Until([&] { return PanelOf(*map, kBoughtRoom) != nullptr && map->FindBuild(kExamRoom) != nullptr; }));

    // ---- the last leisure room, bought through its lock panel: 25000 coins at fame 350;
    // the server opens it with its seat item at level 1, so its first item can be raised.
    {
        OrvelGame::LockPanel* panel = PanelOf(*map, kBoughtRoom);
        ASSERT_TRUE(panel->SignUnlockShown());
        const std::int64_t coins = Balance(kCoin);
        Tap(*panel);
        ASSERT_TRUE(s.Until([&] {
            const OrvelGame::Building* room = map->FindBuild(kBoughtRoom);
            return room && room->IsUnlocked() && !map->PendingTourRunning() && s.Form(UIFormType::U_Block) == nullptr;
        }));
        EXPECT_EQ(coins - Balance(kCoin), 25000);
        EXPECT_TRUE(s.Until([&] { return GameController::Instance().GetLeisureBuildingItemLevel(kBoughtRoom, kBoughtRoomSeat) == 1; }));
        EXPECT_EQ(PanelOf(*map, kBoughtRoom), nullptr);
        s.Step(kSteps[1]);
    }

    // ---- its form: the seat item selected at level 1, raised to 2 for 1880 coins.
    {
        OrvelGame::Building* room = map->FindBuild(kBoughtRoom);
        ASSERT_TRUE(room);
        Engine::SceneObject* form = s.Open(UIFormType::U_Leisure, *room);
        ASSERT_TRUE(form);
        EXPECT_EQ(s.Param(*form, "m_TxtItemLevelNow"), "1");
        EXPECT_EQ(d.Price(*form, "m_BtnItemUpgradeNow"), 1880);
        const Spent spent = d.Press(*form, "m_BtnItemUpgradeNow");
        EXPECT_EQ(spent.costType, kCoin);
        EXPECT_TRUE(s.Until([&] { return s.Param(*form, "m_TxtItemLevelNow") == "2"; }));
        EXPECT_TRUE(s.Until([&] { return GameController::Instance().GetLeisureBuildingItemLevel(kBoughtRoom, kBoughtRoomSeat) == 2; }));
        s.Step(kSteps[2]);
        ASSERT_TRUE(s.Close(UIFormType::U_Leisure));
    }

    // ---- the show room: its stands (4 levels in the table, so first), its show time
    // and its level, one press each; every press steps the room's one level.
    {
        auto* show = dynamic_cast<OrvelGame::Building*>(const_cast<OrvelGame::IOutputRoom*>(map->ShowRoom()));
        ASSERT_TRUE(show);
        Engine::SceneObject* form = s.Open(UIFormType::U_Show, *show);
        ASSERT_TRUE(form);
        const struct {
            const char* button;
            const char* step;
        } tracks[] = {{"m_BtnPositionUpgrade", kSteps[3]}, {"m_BtnTimeUpgrade", kSteps[4]}, {"m_BtnRoomUpgrade", kSteps[5]}};
        for (const auto& t : tracks) {
            SCOPED_TRACE(t.button);
            const int level = GameController::Instance().GetBuildingLevel(show->BuildId());
            const std::string shown = s.Param(*form, "m_TxtRoomLevelNow");
            EXPECT_EQ(d.Press(*form, t.button).costType, kCoin);
            // Every track steps the room's one level, and the level track shows it.
            EXPECT_TRUE(s.Until([&] { return GameController::Instance().GetBuildingLevel(show->BuildId()) == level + 1; }));
            EXPECT_TRUE(s.Until([&] { return s.Param(*form, "m_TxtRoomLevelNow") != shown; }));
            EXPECT_EQ(s.Param(*form, "m_TxtRoomLevelNow"), std::to_string(level + 1));
            s.Step(t.step);
        }
        ASSERT_TRUE(s.Close(UIFormType::U_Show));
    }

    // ---- the first exam room: its first place raised.
    {
        OrvelGame::Building* exam = map->FindBuild(kExamRoom);
        Engine::SceneObject* form = s.Open(UIFormType::U_Exam, *exam);
        ASSERT_TRUE(form);
        const int level = GameController::Instance().GetBuildingLevel(kExamRoom);
        d.Press(*form, "m_ItemExam_1/m_BtnUpgrade");
        EXPECT_TRUE(s.Until([&] { return GameController::Instance().GetBuildingLevel(kExamRoom) == level + 1; }));
        s.Step(kSteps[6]);
        ASSERT_TRUE(s.Close(UIFormType::U_Exam));
    }

    // ---- the fitting room: line 1 from level 10 to 11.
    {
        auto* fitting = Below<OrvelGame::ChangingArea>(map->Owner());
        ASSERT_TRUE(fitting);
        Engine::SceneObject* form = s.Open(UIFormType::U_FittingRoom, *fitting);
        ASSERT_TRUE(form);
        Engine::SceneObject* line1 = Session::FindPath(*form, "m_ItemFittingRoom_1");
        ASSERT_TRUE(line1);
        const int level = GameController::Instance().GetFittingLevel(1);
        EXPECT_EQ(s.Param(*line1, "m_TxtLevel"), std::to_string(level));
        d.Press(*form, "m_ItemFittingRoom_1/m_BtnUpgrade");
        EXPECT_TRUE(s.Until([&] { return GameController::Instance().GetFittingLevel(1) == level + 1; }));
        EXPECT_TRUE(s.Until([&] { return s.Param(*line1, "m_TxtLevel") == std::to_string(level + 1); }));
        s.Step(kSteps[7]);
        ASSERT_TRUE(s.Close(UIFormType::U_FittingRoom));
    }

    // ---- the reception: line 3 opened while line 2 stays closed; its desk serves.
    {
        auto* counter = Below<OrvelGame::Counter>(map->Owner());
        ASSERT_TRUE(counter);
        Engine::SceneObject* form = s.Open(UIFormType::U_Reception, *counter);
        ASSERT_TRUE(form);
        Engine::SceneObject* line3 = Session::FindPath(*form, "m_ItemFittingRoom_3");
        ASSERT_TRUE(line3);
        EXPECT_EQ(s.Text(*line3, "m_BtnUpgrade/m_TxtNameLabel"), "Unlock");
        d.Press(*form, "m_ItemFittingRoom_3/m_BtnUpgrade");
        EXPECT_TRUE(s.Until([&] { return GameController::Instance().GetReceptionLevel(3) == 1; }));
        EXPECT_EQ(GameController::Instance().GetReceptionLevel(2), 0);
        EXPECT_TRUE(s.Until([&] { return s.Param(*line3, "m_TxtLevel") == "1"; }));
        s.Step(kSteps[8]);
        ASSERT_TRUE(s.Close(UIFormType::U_Reception));
        ASSERT_GE(counter->ServicingObject.size(), 3u);
        // Desk 3 serves at its own level row: 6 visitors a minute, 10 s each (no infinite
        // time behind a missing row); and the reception keeps serving.
        EXPECT_TRUE(counter->PositionOpen(2));
        EXPECT_FALSE(counter->PositionOpen(1));
        EXPECT_FLOAT_EQ(counter->GetServiceTime(2), 10.0f * OrvelGame::DRBuff2::CounterFittingTimeRate);
        std::set<int> served;  // the showings of the visitors seen at a desk
        EXPECT_TRUE(s.Rig().RunUntil(
            [&] {
                for (const auto& at : counter->ServicingObject)
                    if (const OrvelGame::Monster* m = at.Get()) served.insert(m->SerialId());
                return served.size() >= 3;
            },
            std::chrono::seconds(60)))
            << "the reception stopped serving";
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "no level row"));
        s.Step(kSteps[9]);
    }

    // ---- the booth: its selected item raised.
    {
        auto* booth = dynamic_cast<OrvelGame::Building*>(const_cast<OrvelGame::IOutputRoom*>(map->BoothRoom()));
        ASSERT_TRUE(booth);
        Engine::SceneObject* form = s.Open(UIFormType::U_OnlineShop, *booth);
        ASSERT_TRUE(form);
        const std::string before = s.Param(*form, "m_TxtItemLevelNow");
        d.Press(*form, "m_BtnItemUpgradeNow");
        EXPECT_TRUE(s.Until([&] { return s.Param(*form, "m_TxtItemLevelNow") != before; }));
        EXPECT_EQ(std::stoi(s.Param(*form, "m_TxtItemLevelNow")), std::stoi(before) + 1);
        s.Step(kSteps[10]);
        ASSERT_TRUE(s.Close(UIFormType::U_OnlineShop));
    }
}

}  // namespace VenueSession
