// The side tutorials on the whole game: what starts them where it happens,
// and each script played by the bot to its end.
#include <algorithm>
#include <string>
#include <vector>

#include "game/events/all_events.h"
#include "game/player.h"
#include "config/state/setting_extension.h"
#include "guide_fixture.h"
#include "tests/guide/opening_bot.h"
#include "kit/subscriptions.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/data_table_component.h"
#include "cloud/mobile_sdk_driver.h"
#include "cloud/player_info.h"
#include "ui/frame/game_form.h"
#include "ui/venue/new_lock_form.h"
#include "ui/venue/room_form.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"

namespace GuideTest {
namespace {

// The PassGuide values of the side tutorials' completion events, in order.
struct PassListener : OrvelKit::Subscriber {
    std::vector<int> passes;
    void On(const Framework::AnyRef&, const OrvelGame::GuideStepCompleteEventArgs& e) {
        if (!e.IsForceGuide) passes.push_back(e.PassGuide);
    }
    void Listen() { Subscribe<&PassListener::On>(this); }
};

// The log's tutorial lines and warnings, and the overlay's state, for a failure's message.
std::string Tail() {
    std::string out;
    for (const auto& line : Engine::Log::Lines())
        if (line.text.find("Guide") != std::string::npos || line.text.find("uide:") != std::string::npos || line.level >= Engine::LogLevel::Warning)
            if (line.text.find("SyncRes") == std::string::npos) out += line.text + "\n";
    if (GuideForm* o = OrvelKit::UIExtension::GetUIFormByType<GuideForm>(*OrvelKit::GameInstance::UI(), UIFormType::U_Guide))
        out += fmt::format("overlay: click {0} pass {1} area {2} rect {3} {4} {5} {6} text '{7}'\n", static_cast<bool>(o->m_ClickAction), o->PassEvent(),
                           o->TouchArea() != nullptr, o->TouchRect().x, o->TouchRect().y, o->TouchRect().width, o->TouchRect().height,
                           o->Message() ? o->Message()->GetText() : "");
    return out;
}

class GuideConditionTest : public GuideFixture {
protected:
    using SE = OrvelGame::SettingExtension;

    // The bot, made at the login over its rig and probe.
    void LogIn() {
        GuideFixture::LogIn();
        bot.emplace(*rig, *probe);
    }
    bool PlayUntil(const std::function<bool()>& holds, std::chrono::seconds deadline = std::chrono::seconds(60)) {
        return bot->PlayUntil(holds, deadline);
    }
    std::vector<int> StepsSent() {
        std::vector<int> out;
        for (const auto& r : Requests<M::U2GS_UpdateGuide>()) out.push_back(r.m_step);
        return out;
    }
    // The first room's track as the server last reported it.
    static int RoomTrack(int upType) { return SE::GetExerciseRoomLevel(*OrvelKit::GameInstance::Setting(), 4, upType); }
    static Framework::SettingComponent& Setting() { return *OrvelKit::GameInstance::Setting(); }
    static bool Flag(int id) { return SE::IsPassConditionGuide(Setting(), id); }
    static bool Guiding() { return Guide::Instance().Guiding(); }
    static bool OverlayOpen() { return Form(UIFormType::U_Guide) != nullptr; }
    // The scripts started since the log was last cleared, by number.
    static std::vector<int> ScriptsStarted() {
        std::vector<int> out;
        for (const Engine::LogLine& line : Engine::Log::Lines()) {
            const auto at = line.text.find("tutorial script ");
            if (at != std::string::npos && line.text.find(" started at step") != std::string::npos)
                out.push_back(std::stoi(line.text.substr(at + 16)));
        }
        return out;
    }
    static int N(OrvelGame::GuideScript s) { return static_cast<int>(s); }
    void AddBuilding(int id, int level = 1) {
        Loopback::Building b;
        b.id = static_cast<std::int8_t>(id);
        b.level = static_cast<std::int16_t>(level);
        b.holeLevel = 1;
        b.timeLevel = 1;
        world.player.buildings.push_back(b);
    }
    static void SetResource(Loopback::PlayerState& p, int id, std::int64_t balance) {
        for (auto& r : p.resources)
            if (r.id == id) r.balance = balance;
    }
    static OrvelGame::ExerciseRoom* RoomAt(std::size_t slot) {
        OrvelGame::BuildingMap* map = VenueRig::GameRig::Map();
        return map ? dynamic_cast<OrvelGame::ExerciseRoom*>(map->ExerciseRoomSlots[slot].Get()) : nullptr;
    }
    // A room's construction played again, as when its unlock has just been confirmed.
    void Construct(std::size_t slot) {
        OrvelGame::ExerciseRoom* room = RoomAt(slot);
        ASSERT_NE(room, nullptr);
        room->ShowUnlockEffect(false);
    }
    // A venue form closed: the reputation check runs.
    bool OpenAndCloseReception() {
        const auto* builds = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRBuild>();
        OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_Reception, Framework::AnyRef(builds->GetDataRow(1)));
        if (!Until([] { return Form(UIFormType::U_Reception) != nullptr; })) return false;
        OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_Reception);
        if (!Until([] { return Form(UIFormType::U_Reception) == nullptr; })) return false;
        Frames(2);
        return true;
    }
    void Gain(int coins) {
        OrvelGame::Player::Instance().AddCoin(coins, false);
        Frames(2);
    }
    // No flag reached step End: nothing sets 0, 6 or 7.
    void ExpectNoEndStep() {
        for (int id : {0, 6, 7}) EXPECT_FALSE(Flag(id)) << id;
        for (int sent : StepsSent()) EXPECT_NE(sent, 11);
    }
    PassListener passes;
    std::optional<OpeningBot> bot;
};


// Coins for the second room: the balance the game reads (the server's) plus
// the gain must pass room 5's Cost of 600, with only the main screen and the
// resource bar open; the hand holds until the server has unlocked the room.
TEST_F(GuideConditionTest, CoinsPastTheSecondRoomsCostStartItsGuideUntilTheServerUnlocksIt) {
    struct Case {
        const char* what;
        std::int64_t serverCoins;
        bool unlocks;
    };
    for (const Case& c : {Case{"the server has 599 coins: it refuses the tap", 599, false}, Case{"the server unlocks", 600, true}}) {
        SCOPED_TRACE(c.what);
        world.player.guide = 10;
        SetResource(world.player, 1, c.serverCoins);
        LogIn();
        // The balance the game reads is the server's once the login's state has come in.
        ASSERT_TRUE(Until([&] { return OrvelGame::Player::Instance().GetItemNum(1) == c.serverCoins; }));
        Engine::Log::Clear();
        if (c.unlocks) {
            OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_Shop);
            ASSERT_TRUE(Until([] { return Form(UIFormType::U_Shop) != nullptr; }));
            Gain(1);
            EXPECT_TRUE(ScriptsStarted().empty()) << "an extra form is open";
            OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_Shop);
            ASSERT_TRUE(Until([] { return Form(UIFormType::U_Shop) == nullptr; }));
            Gain(1);
        } else {
            Gain(1);  // exactly the Cost
            EXPECT_TRUE(ScriptsStarted().empty());
            Gain(2);
        }
        EXPECT_EQ(ScriptsStarted(), std::vector<int>{N(OrvelGame::GuideScript::Exercise2)});
        EXPECT_TRUE(Guiding());
        if (c.unlocks) {
            ASSERT_TRUE(PlayUntil([] { return !Guiding(); })) << Tail();
            EXPECT_TRUE(SE::IsBuildingUnlocked(Setting(), 5));
            EXPECT_TRUE(Until([] { return !OverlayOpen(); }));
            // The room's node now exists: the next gain starts nothing.
            Engine::Log::Clear();
            Gain(1);
            EXPECT_TRUE(ScriptsStarted().empty());
        } else {
            EXPECT_FALSE(PlayUntil([] { return !Guiding(); }, std::chrono::seconds(3)));
            EXPECT_GT(bot->LineTaps(), 0);
            EXPECT_FALSE(SE::IsBuildingUnlocked(Setting(), 5));
            EXPECT_TRUE(OverlayOpen());
        }
        ExpectNoEndStep();
        bot.reset();
        rig.reset();
        host.reset();
        probe.reset();
    }
}

// Flag 8 needs flags 4 and 5: fame 500 and the leisure room at position 10
// unlocked are not enough while no room at position 3 was built this login.
TEST_F(GuideConditionTest, TheMonsterFlagWaitsForTheExamAndLeisureFlags) {
    AddBuilding(12);
    SetResource(world.player, 4, 500);
    LogIn();
    ASSERT_TRUE(OpenAndCloseReception());
    EXPECT_FALSE(Flag(5));
    EXPECT_FALSE(Flag(8));
    // With flags 4 (an exam room built) and 5 (a leisure room unlocked), the same close sets 8.
    SE::SetPassConditionGuide(Setting(), 4, true);
    SE::SetPassConditionGuide(Setting(), 5, true);
    ASSERT_TRUE(OpenAndCloseReception());
    EXPECT_TRUE(Flag(8));
    ExpectNoEndStep();
}

// The room at map position 1: recruiting level 1 leads through the recruit
// form and hands over to the management guide; a higher level only manages.
TEST_F(GuideConditionTest, TheSecondRoomsConstructionStartsRecruitingOrManagement) {
    struct Case {
        int recruitLevel;
        std::vector<OrvelGame::GuideScript> scripts;
    };
    for (const Case& c : {Case{1, {OrvelGame::GuideScript::Recruit, OrvelGame::GuideScript::Management}},
                          Case{2, {OrvelGame::GuideScript::Management}}}) {
        SCOPED_TRACE(c.recruitLevel);
        for (auto& b : world.player.buildings)
            if (b.id == 3) b.level = static_cast<std::int16_t>(c.recruitLevel);
        if (std::none_of(world.player.buildings.begin(), world.player.buildings.end(), [](const auto& b) { return b.id == 5; }))
            AddBuilding(5);
        LogIn();
        Engine::Log::Clear();
        Construct(1);
        ASSERT_TRUE(PlayUntil([] { return Guiding(); }));
        // Each hand waits for its act; management ends on the statistics button,
        // whose building list sets flag 2.
        ASSERT_TRUE(PlayUntil([] { return !Guiding() && Flag(2); }, std::chrono::seconds(90)));
        std::vector<int> expected;
        for (auto s : c.scripts) expected.push_back(N(s));
        EXPECT_EQ(ScriptsStarted(), expected);
        if (c.recruitLevel == 1) {
            EXPECT_TRUE(Until([] { return SE::GetRecruitLevel(Setting()) == 2; }));
        }
        ExpectNoEndStep();
        bot.reset();
        rig.reset();
        host.reset();
        probe.reset();
    }
}

TEST_F(GuideConditionTest, ManagementWhileABuildingIsBuiltEndsWithoutTheBuildingList) {
    LogIn();
    OrvelKit::Utilities::SetBuildingConstructing(true);
    Guide::Instance().ManagementGuide();
    ASSERT_TRUE(PlayUntil([] { return !Guiding(); }));
    EXPECT_FALSE(Flag(2));
    EXPECT_EQ(Form(UIFormType::U_Build), nullptr);
    EXPECT_TRUE(Until([] { return !OverlayOpen(); }));
    OrvelKit::Utilities::SetBuildingConstructing(false);
}

// The equipment guide for a player who already wears a piece: the overlay
// opens and closes at once, and PassGuide 10 still fires.
TEST_F(GuideConditionTest, AWearerSeesTheEquipmentGuideEndAtOnce) {
    world.player.equipSlots.push_back(Loopback::EquipSlot{2, 0, Loopback::Equip{2, 1, 1, 20}});
    LogIn();
    passes.Listen();
    Guide::Instance().GuideOpenEquipBox();
    ASSERT_TRUE(Until([&] { return !passes.passes.empty(); }));
    EXPECT_EQ(passes.passes, std::vector<int>{10});
    EXPECT_FALSE(Guiding());
    EXPECT_TRUE(bot->Lines().empty());
    EXPECT_TRUE(Until([] { return !OverlayOpen(); }));
}

// A curator who wears nothing, with one box, started on the equipment guide
// as the claim of main task 10 does: the bot follows the hand to the role
// button, the fourth box frame and the compare form's equip button; the piece
// the box held ends up worn, and the daily-task button shows.
TEST_F(GuideConditionTest, ANewCuratorIsLedToOpenABoxAndWearItsPiece) {
    world.player.mainTask = 11;  // task 10 claimed; the role button opens past task 3
    SetResource(world.player, 11, 1);
    LogIn();
    passes.Listen();
    auto* main = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::GameForm>(UI(), UIFormType::U_Game);
    ASSERT_NE(main, nullptr);
    const OrvelGame::PlayerInfo& info = OrvelGame::PlayerInfo::Instance();
    ASSERT_FALSE(info.HasEquip());
    SE::SetPassConditionGuide(Setting(), 10, true);
    Guide::Instance().GuideOpenEquipBox();
    int pending = -1;
    ASSERT_TRUE(PlayUntil([&] {
        if (const auto& piece = info.UnSelectEquip()[2]) pending = piece->Id;
        return !passes.passes.empty();
    })) << Tail() << bot->Waiting();
    EXPECT_EQ(passes.passes, std::vector<int>{10});
    EXPECT_EQ(bot->Lines().size(), 3u);  // rows 0 to 2 of step 17
    EXPECT_EQ(bot->Pointed(), (std::vector<std::string>{"Btn_Role", "Box3", "EquipBtn"}));
    // The role button's icon shows as unlocked.
    const Engine::SceneObject* icon = main->BtnRole() ? main->BtnRole()->Owner().Find("Icon") : nullptr;
    const Framework::Image* image = icon ? icon->GetComponent<Framework::Image>() : nullptr;
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->Sprite());
    EXPECT_EQ(image->Sprite()->name, OrvelUI::GameForm::SpriteName_RoleEquip_Unlock);
    // The server opened the one box and put its piece on: the worn piece is the one the box held.
    // The guide ends on the tap: the request may still be on its way, so wait for the answer first.
    ASSERT_NE(pending, -1);
    ASSERT_TRUE(Until([&] {
        return std::any_of(info.EquipList().begin(), info.EquipList().end(), [&](const auto& e) { return e && e->Id == pending; });
    })) << Tail();
    EXPECT_EQ(Requests<M::U2GS_OpenBox>().size(), 1u);
    const auto changes = Requests<M::U2GS_ChangeEquip>();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].m_change);
    EXPECT_FALSE(info.UnSelectEquip()[2]);
    EXPECT_EQ(OrvelGame::Player::Instance().GetItemNum(11), 0);
    EXPECT_TRUE(Flag(10));
    EXPECT_FALSE(Guiding());
    EXPECT_TRUE(Until([] { return !OverlayOpen(); }));
    EXPECT_TRUE(Until([&] { return main->BtnDailyTask() && main->BtnDailyTask()->Owner().ActiveInHierarchy(); }));
}

// Two scripts started at once run one after the other: the battle guide
// through the battle button, the chapter form and the challenge, then the
// equipment guide of a wearer; the daily-task button shows once flag 10 is set.
TEST_F(GuideConditionTest, TheBattleGuideThenTheEquipmentGuideWaitingForIt) {
    world.player.mainTask = 12;  // the battle button opens from main task 6
    world.player.equipSlots.push_back(Loopback::EquipSlot{2, 0, Loopback::Equip{2, 1, 1, 20}});
    LogIn();
    passes.Listen();
    SE::SetPassConditionGuide(Setting(), 10, true);
    Guide::Instance().GuideFight();
    Guide::Instance().GuideOpenEquipBox();
    bool fightFormSeen = false;
    ASSERT_TRUE(PlayUntil([&] {
        fightFormSeen = fightFormSeen || Form(UIFormType::U_Fight) != nullptr;
        return passes.passes.size() >= 2;
    })) << Tail();
    EXPECT_EQ(passes.passes, (std::vector<int>{11, 10}));
    EXPECT_TRUE(fightFormSeen);
    EXPECT_EQ(bot->Lines().size(), 1u);  // the battle guide's one row
    auto* main = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::GameForm>(UI(), UIFormType::U_Game);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Until([&] { return main->BtnDailyTask() && main->BtnDailyTask()->Owner().ActiveInHierarchy(); }));
}

// The exam room at position 3 starts the exam guide each time its
// construction ends; the guide keeps ordinary visitors out of the exam and
// moves the step on only from the condition step.
TEST_F(GuideConditionTest, TheExamGuideRunsUntilItsVisitorPassesAndMovesOnlyTheConditionStep) {
    for (int stored : {10, 11}) {
        SCOPED_TRACE(stored);
        world.player.guide = static_cast<std::int16_t>(stored);
        if (std::none_of(world.player.buildings.begin(), world.player.buildings.end(), [](const auto& b) { return b.id == 7; })) {
            for (int id : {5, 6, 7, 20}) AddBuilding(id);
            SetResource(world.player, 1, 100000);
        }
        LogIn();
        Engine::Log::Clear();
        Construct(3);
        ASSERT_TRUE(PlayUntil([] { return Guiding(); })) << Tail();
        EXPECT_TRUE(Guide::Instance().IsGuideUnlockTest1);
        EXPECT_TRUE(Flag(4));
        EXPECT_TRUE(Guide::Instance().BlockTest);
        ASSERT_TRUE(PlayUntil([] { return !Guiding(); }, std::chrono::seconds(60))) << Tail();
        EXPECT_FALSE(Guide::Instance().BlockTest);
        EXPECT_EQ(ScriptsStarted(), std::vector<int>{N(OrvelGame::GuideScript::Test)});
        if (stored == 10) {
            ASSERT_TRUE(Until([&] { return !StepsSent().empty(); }));
            EXPECT_EQ(StepsSent(), std::vector<int>{11});
        } else {
            Frames(10);
            EXPECT_TRUE(StepsSent().empty());
        }
        for (int id : {0, 6, 7}) EXPECT_FALSE(Flag(id)) << id;
        bot.reset();
        rig.reset();
        host.reset();
        probe.reset();
    }
}

// The flags are kept in the player record's saved client state: after a
// return to the login form the guides stay used and the flag-8 features on.
TEST_F(GuideConditionTest, TheFlagsHoldAcrossALogin) {
    LogIn();
    for (int id : {4, 5, 8, 10, 11}) SE::SetPassConditionGuide(Setting(), id, true);
    OrvelGame::GameController::Instance().BackToLoginForm(false);
    ASSERT_TRUE(rig->WalkToMain());
    Frames(20);
    ASSERT_EQ(Requests<M::U2GS_Login>().size(), 2u);
    for (int id : {4, 5, 8, 10, 11}) EXPECT_TRUE(Flag(id)) << id;
    EXPECT_FALSE(Flag(1));
    ExpectNoEndStep();
}

// The function card: the room's upgrade to level 20 unlocks its first card;
// closing the new-unlock form plays the card, which starts the guide in the
// open room form: the card's line, the tap on its area, analytics 9, flag 1.
TEST_F(GuideConditionTest, TheFirstFunctionCardsUnlockLeadsToItInTheRoomForm) {
    for (auto& b : world.player.buildings)
        if (b.id == 4) b.level = 19;
    SetResource(world.player, 1, 1000000);
    SetResource(world.player, 4, 100);  // level 20 asks for fame 19
    LogIn();
    const auto* builds = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRBuild>();
    OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_Room, Framework::AnyRef(builds->GetDataRow(4)));
    ASSERT_TRUE(Until([] {
        auto* f = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::RoomForm>(UI(), UIFormType::U_Room);
        return f != nullptr && f->OpenCompleted();
    }));
    auto* room = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::RoomForm>(UI(), UIFormType::U_Room);
    probe->TapAt(Framework::RectCenterOnScreen(*room->GetRoomUpgradeButton()->Owner().GetRectTransform()));
    ASSERT_TRUE(Until([] { return RoomTrack(1) == 20; })) << Tail();
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_NewLock) != nullptr; })) << Tail();
    EXPECT_FALSE(Flag(1));
    Frames(40);
    auto* newLock = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::NewLockForm>(UI(), UIFormType::U_NewLock);
    ASSERT_NE(newLock, nullptr);
    OrvelKit::UIExtension::CloseUIForm(UI(), *newLock);
    ASSERT_TRUE(Until([] { return Guiding(); })) << Tail();
    EXPECT_TRUE(Flag(1));
    ASSERT_TRUE(PlayUntil([] { return !Guiding(); })) << Tail();
    EXPECT_EQ(bot->Lines().size(), 1u);
    EXPECT_NE(Form(UIFormType::U_Room), nullptr) << "the guide closes no form";
    EXPECT_TRUE(Until([] { return !OverlayOpen(); }));
    auto* sdk = dynamic_cast<OrvelGame::MobileSDKDriver*>(OrvelKit::GameInstance::MobileSDK());
    ASSERT_NE(sdk, nullptr);
    EXPECT_NE(sdk->LastRecord().find("QV_Guide"), std::string::npos);
    EXPECT_NE(sdk->LastRecord().find("\"9\""), std::string::npos) << sdk->LastRecord();
}

// The lotus route, which nothing starts, runs to its end: the camera to the
// pond, the timed hand, the overlay closed; its starter sets flag 9. (The
// sample venue has no leisure lock panel, mine or booth for the other routes.)
TEST_F(GuideConditionTest, TheLotusRouteRunsToItsEnd) {
    LogIn();
    Guide::Instance().LotusGuide();
    EXPECT_TRUE(Flag(9));
    ASSERT_TRUE(PlayUntil([] { return Guiding(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(PlayUntil([] { return !Guiding() && !OverlayOpen(); })) << Tail();
    EXPECT_TRUE(bot->Lines().empty());
}

}  // namespace
}  // namespace GuideTest
