// The chapter screen (49) and the result screens (51, 52) in the whole game
// (tools/venue_rig) against the loopback server, through the UI probe, on the
// sample "Level" table: every row's rewards are LevelReward 1 (coins) x Meter
// x 100 and Type 2 (jade) x 5; the tenth levels add ChapReward 8 x
// ChapRewardNum and ChapReward2 2 x GemRewardNum (10 and 50 on level 10, 20
// and 100 on level 20).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_mode.h"
#include "battle/fight_forms.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/data_node_vars.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "kit/tip_component.h"
#include "kit/tip_form.h"
#include "kit/tip_params.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "protocol/binary_reader.h"
#include "protocol/peer/peer_codecs.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"

namespace {

namespace M = Network::Messages;
using OrvelGame::Battle::BattleMode;
using OrvelKit::UIFormType;

// Runs the whole game against a loopback server. A test first changes the server's player in
// world, then calls LogIn, which builds the rig, the form host and the probe in that order. After
// that it opens forms by id, presses their widgets through the probe and reads what the server
// received.
class FightFormsTest : public ::testing::Test {
protected:
    FightFormsTest() {
        std::optional<Loopback::World> loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
        // Also a task that does not count battles, so only the test that sets 14 sees the battle
        // count move.
        world.player.mainTask = 15;  // past Function2
    }
    ~FightFormsTest() override {
        // Runs while the rig is still alive, which both the unsubscribing and the leaving of a
        // battle need. The members are destroyed only afterwards.
        subscriptions.Clear();
        if (BattleMode::Instance().Running()) BattleMode::Instance().OnLeave();
    }
    void LogIn() {
        // The rig is built from world as it stands now, so changes to the player have to be made
        // before LogIn.
        rig.emplace(world);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->WalkToMain());
        host.emplace(*OrvelKit::GameInstance::UI());
        probe.emplace(rig->world, &rig->world.GetInput());
        // The probe points into the host and the rig's world, so both have to outlive it.
        probe->SetFormHost(&*host);
        subscriptions.Subscribe<&FightFormsTest::OnEnter>(this);
        subscriptions.Subscribe<&FightFormsTest::OnExit>(this);
        Frames(5);
    }
    void OnEnter(const Framework::AnyRef&, const OrvelGame::BattleEnterEventArgs&) { ++enters; }
    void OnExit(const Framework::AnyRef&, const OrvelGame::BattleExitEventArgs&) { ++exits; }

    // Runs frames until the condition holds and returns false after 30 seconds, so the result has
    // to be checked.
    bool Until(const std::function<bool()>& holds) { return rig->RunUntil(holds, std::chrono::seconds(30)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig->world.RunFrame();
    }
    static Framework::UIComponent& UI() { return *OrvelKit::GameInstance::UI(); }
    static Engine::SceneObject* Form(int id) {
        // Null while the form is not open, which the tests use to wait for opening as well as
        // closing.
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(UI(), id);
        return form ? &form->Owner() : nullptr;
    }
    Engine::SceneObject* Open(int id, Framework::AnyRef data = {}) {
        OrvelKit::UIExtension::OpenUIForm(UI(), id, std::move(data));
        // Opening takes several frames because the form is loaded first. Null is returned if it
        // never appears, and the three frames after it let the form fill itself in.
        if (!Until([&] { return Form(id) != nullptr; })) return nullptr;
        Frames(3);
        return Form(id);
    }
    void CloseForm(int id) {
        OrvelKit::UIExtension::CloseUIFormByType(UI(), id);
        Until([&] { return Form(id) == nullptr; });
    }
    bool Click(Engine::SceneObject& root, std::string_view name) {
        // The widget is found at any depth by its name, and the probe is then limited to the
        // widget's parent, so a widget of the same name elsewhere is not pressed instead. A
        // missing or unreachable widget fails the test and returns false.
        Engine::SceneObject* target = root.FindDeep(name);
        if (target == nullptr || target->Parent() == nullptr) {
            ADD_FAILURE() << "no " << name;
            return false;
        }
        const bool clicked = probe->Within(*target->Parent()).Click(target->Name());
        if (!clicked) ADD_FAILURE() << probe->LastError();
        return clicked;
    }
    static std::string Text(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* at = root.FindDeep(name);
        auto* t = at ? at->GetComponent<Framework::Text>() : nullptr;
        // A missing label gives a text no form shows, so the comparison fails with a readable
        // message.
        return t ? t->GetText() : "(no text)";
    }
    static bool Shown(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* at = root.FindDeep(name);
        // A widget counts as shown only if its parents are active too. One that does not exist
        // counts as hidden.
        return at && at->ActiveInHierarchy();
    }
    template <typename T>
    std::vector<T> Requests() {
        std::vector<T> out;
        // Goes through the raw frames the server has received since ClearReceived, decodes those
        // with the id of T and returns them in order of arrival.
        for (const auto& f : rig->Server().ReceivedFrames()) {
            if (f.id != T::ID) continue;
            Common::FastBinaryReader reader(f.Body());
            auto request = M::Peer::DecodeRequest(f.id, reader);
            // Copied out, because the decoded request lives only for this pass of the loop.
            if (const auto* r = dynamic_cast<const T*>(request.get())) out.push_back(*r);
        }
        return out;
    }
    template <typename V, typename T>
    static void SetNode(const char* path, T value) {
        // Changes the client's node directly. The server keeps its own values and may write over
        // this with its next answer.
        OrvelKit::GameInstance::DataNode()->SetData<V>(path, value);
    }
    static const OrvelKit::DRLevel* LevelRow(int id) {
        return OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRLevel>()->GetDataRow(id);
    }
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The lines of the newest floating tip: (icon sprite, text).
    static Entries ShownTipEntries() {
        Entries out;
        // The newest tip is the last of the list. No tip, or one of another kind, gives an empty
        // list.
        const std::vector<OrvelKit::BaseTip*> tips = OrvelKit::GameInstance::Tip()->ShownTips();
        const auto* tip = tips.empty() ? nullptr : dynamic_cast<const OrvelKit::TipForm*>(tips.back());
        if (tip == nullptr) return out;
        for (const auto& line : tip->TipItems()) {
            const auto* item = line.Get() ? line->GetComponent<OrvelKit::TipItem>() : nullptr;
            if (item == nullptr) continue;
            const Framework::Image* icon = item->Icon();
            out.emplace_back(icon && icon->Sprite() ? icon->Sprite()->name : "(none)",
                             item->Label() ? item->Label()->GetText() : "(none)");
        }
        return out;
    }
    static int PassBattleCount() {
        return OrvelGame::SettingExtension::GetCount(*OrvelKit::GameInstance::Setting(), OrvelGame::CounterType::PassBattle);
    }

    Engine::ScopedLogCapture log;
    Loopback::World world;
    // The order of these three matters: members are destroyed from last to first, so the probe
    // goes before the host and the host before the rig.
    std::optional<VenueRig::GameRig> rig;
    std::optional<KitTest::KitFormHost> host;
    std::optional<TestSupport::UiProbe> probe;
    OrvelKit::Subscriptions subscriptions;
    int enters = 0, exits = 0;
};

TEST_F(FightFormsTest, TheChapterScreenShowsTheServersLevelAndItsChapterRewardsOnTenthLevels) {
    LogIn();
    struct Case {
        int level;
        bool chapterPanels;
        const char* reward1;
    };
    // Level 10 lies between two ordinary levels, so the chapter panels must appear for it and
    // vanish again. The coins follow the level number: 9 x 100, 10 x 100, 11 x 100.
    for (const Case& c : {Case{9, false, "x900"}, Case{10, true, "x1000"}, Case{11, false, "x1100"}}) {
        SCOPED_TRACE(c.level);
        // Level 11 is chapter 2's first.
        SetNode<Framework::VarSByte>("owner.chapter.chapter", static_cast<std::int8_t>(c.level == 11 ? 2 : 1));
        SetNode<Framework::VarSByte>("owner.chapter.level", static_cast<std::int8_t>(c.level == 11 ? 1 : c.level));
        Engine::SceneObject* form = Open(UIFormType::U_Fight);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Shown(*form, "m_PanelChapterReward1"), c.chapterPanels);
        EXPECT_EQ(Shown(*form, "m_PanelChapterReward2"), c.chapterPanels);
        if (c.chapterPanels) {
            EXPECT_EQ(Text(*form, "m_TxtChapterReward1"), "x10");
            EXPECT_EQ(Text(*form, "m_TxtChapterReward2"), "x50");
        }
        EXPECT_EQ(Text(*form, "m_TxtReward1"), c.reward1);
        EXPECT_EQ(Text(*form, "m_TxtReward2"), "x5");
        EXPECT_TRUE(Shown(*form, "m_ImgEnemy"));
        // Monster_1 (every row's enemy here) at the atlas's 256 x 256.
        EXPECT_EQ(form->FindDeep("m_ImgEnemy")->GetComponent<Framework::Image>()->Rect().Size(), Engine::Vector2(256.0f, 256.0f));
        EXPECT_FALSE(Shown(*form, "m_PanelRank"));
        // Closed, so that the next pass opens the screen again and it reads the changed nodes.
        CloseForm(UIFormType::U_Fight);
    }
    // Past the table: nothing to fight.
    SetNode<Framework::VarSByte>("owner.chapter.level", std::int8_t{99});
    // The chapter node still holds 2 from the last case, which is why the error names chapter 2
    // together with level 99.
    Engine::SceneObject* past = Open(UIFormType::U_Fight);
    ASSERT_NE(past, nullptr);
    EXPECT_FALSE(Shown(*past, "m_ImgEnemy"));
    EXPECT_FALSE(Shown(*past, "m_TxtReward1"));
    EXPECT_FALSE(past->FindDeep("m_BtnChallenge")->GetComponent<Framework::Button>()->Interactable());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "chapter 2, level 99"));
}

TEST_F(FightFormsTest, TheRankButtonSendsTheSeasonIn16BitsAndSeedMinusOneBeforeAnyRanking) {
    LogIn();
    // 200 does not fit a signed byte, so the season only arrives intact if it is sent with more
    // than 8 bits.
    SetNode<Framework::VarInt32>("player.season", 200);
    Engine::SceneObject* form = Open(UIFormType::U_Fight);
    ASSERT_NE(form, nullptr);
    // The login has already asked for a ranking, so only what the press sends may be counted.
    rig->Server().ClearReceived();
    ASSERT_TRUE(Click(*form, "m_BtnRank"));
    ASSERT_TRUE(Until([&] { return !Requests<M::U2GS_SeasonChapterRank>().empty(); }));
    const auto asked = Requests<M::U2GS_SeasonChapterRank>();
    EXPECT_EQ(asked[0].m_season, 200);
    // No ranking for season 200 has come in, so there is no seed to send back and -1 stands for
    // that.
    EXPECT_EQ(asked[0].m_seed, -1);
}

TEST_F(FightFormsTest, ADoublePressChallengesOnceAndTheCloseExitsOnlyWhileTheModeRuns) {
    LogIn();
    Engine::SceneObject* form = Open(UIFormType::U_Fight);
    ASSERT_NE(form, nullptr);
    // Without a battle the close fires nothing.
    ASSERT_TRUE(Click(*form, "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Fight) == nullptr; }));
    // A wrongly fired event would need a frame to arrive, so some pass before the count is
    // checked.
    Frames(3);
    EXPECT_EQ(exits, 0);

    form = Open(UIFormType::U_Fight);
    ASSERT_NE(form, nullptr);
    rig->Server().ClearReceived();
    auto* screen = OrvelKit::UIExtension::GetUIFormByType<OrvelGame::Battle::FightForm>(UI(), UIFormType::U_Fight);
    ASSERT_NE(screen, nullptr);
    // The handler is called twice with no frame in between, so the second press comes before any
    // answer can have changed the screen.
    screen->OnBtnChallengeClick();
    screen->OnBtnChallengeClick();
    ASSERT_TRUE(Until([] { return BattleMode::Instance().Fighting(); }));
    // One request and one enter event for the two presses.
    EXPECT_EQ(Requests<M::U2GS_ChallengeChapter>().size(), 1u);
    EXPECT_EQ(enters, 1);

    // The chapter screen closed over a running battle fires the exit first.
    form = Open(UIFormType::U_Fight);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Click(*form, "m_BtnClose"));
    ASSERT_TRUE(Until([] { return !BattleMode::Instance().Running(); }));
    // Exactly one: the close made above, without a battle, added nothing.
    EXPECT_EQ(exits, 1);
}

TEST_F(FightFormsTest, TheWinScreenShowsTheRewardsCountsPassBattleAndItsCloseLeavesTheBattle) {
    // Set before LogIn, so the client starts with the task that counts won battles.
    world.player.mainTask = 14;  // type 17, PassBattleCount
    LogIn();
    // The login's own ranking request is answered first: its seed is the one the close sends.
    ASSERT_TRUE(Until([] { return OrvelKit::GameInstance::DataNode()->GetData<Framework::VarInt16>("owner.seasonRank.1.seed"); }));
    struct Case {
        int level;
        bool chapterPanels;
        Entries tip;
    };
    // 20 x 100 coins and 5 jade come from the level, 20 and 100 from the chapter. The two jade
    // amounts stay separate lines and are not added up to 105. Level 21 has only its own two
    // rewards.
    for (const Case& c : {Case{20, true, {{"Icon_Coin", "+2000"}, {"Icon_Jade", "+5"}, {"Icon_BoxUpgrade", "+20"}, {"Icon_Jade", "+100"}}},
                          Case{21, false, {{"Icon_Coin", "+2100"}, {"Icon_Jade", "+5"}}}}) {
        SCOPED_TRACE(c.level);
        // Read anew in each pass, since the count goes on rising.
        const int passed = PassBattleCount();
        // The form is given a pointer to this local, so it has to live until the form is done with
        // it, which the end of the pass ensures.
        OrvelGame::Battle::FightWinFormData data{1, LevelRow(c.level)};
        Engine::SceneObject* form = Open(UIFormType::U_FightingWin, Framework::AnyRef(&data));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Text(*form, "m_TxtRewardCount1"), "x" + std::to_string(c.level * 100));
        EXPECT_EQ(Text(*form, "m_TxtRewardCount2"), "x5");
        EXPECT_EQ(Shown(*form, "m_PanelChapterReward1"), c.chapterPanels);
        if (c.chapterPanels) {
            EXPECT_EQ(Text(*form, "m_TxtChapterReward1"), "x20");
            EXPECT_EQ(Text(*form, "m_TxtChapterReward2"), "x100");
        }
        // Counted when the screen opens, before anything is pressed.
        EXPECT_EQ(PassBattleCount(), passed + 1);
        rig->Server().ClearReceived();
        ASSERT_TRUE(Click(*form, "m_BtnClose"));
        ASSERT_TRUE(Until([] { return Form(UIFormType::U_FightingWin) == nullptr; }));
        // The task request is the one waited for. The others are counted straight after it, so
        // they must have been sent by then.
        ASSERT_TRUE(Until([&] { return !Requests<M::U2GS_Task>().empty(); }));
        EXPECT_EQ(Requests<M::U2GS_Chapter>().size(), 1u);
        // One request for each, which also shows that the close does not repeat the login's.
        ASSERT_EQ(Requests<M::U2GS_SeasonChapterRank>().size(), 1u);
        EXPECT_EQ(Requests<M::U2GS_SeasonChapterRank>()[0].m_season, 1);
        EXPECT_EQ(Requests<M::U2GS_SeasonChapterRank>()[0].m_seed,
                  OrvelKit::GameInstance::DataNode()->GetData<Framework::VarInt16>("owner.seasonRank.1.seed")->Value());
        EXPECT_EQ(ShownTipEntries(), c.tip);
        EXPECT_TRUE(Form(UIFormType::U_Game) != nullptr);
        // The server's chapter answer reopens the chapter screen.
        ASSERT_TRUE(Until([] { return Form(UIFormType::U_Fight) != nullptr; }));
        // Left open, the chapter screen would satisfy the next pass's wait before the server has
        // answered.
        CloseForm(UIFormType::U_Fight);
    }
}

TEST_F(FightFormsTest, TheLoseScreenClosedWithoutABattleFiresNoExit) {
    LogIn();
    Engine::SceneObject* form = Open(UIFormType::U_FightingLose);
    ASSERT_NE(form, nullptr);
    auto* lose = OrvelKit::UIExtension::GetUIFormByType<OrvelGame::Battle::FightLoseForm>(UI(), UIFormType::U_FightingLose);
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(lose->Board().Skeleton(), nullptr);
    // The board plays its opening once and then changes to the idle animation, which it has to
    // reach within 30 frames.
    EXPECT_EQ(lose->Board().Skeleton()->GetAnimationState()->GetCurrent(0)->AnimationName(), "Start");
    Frames(30);
    EXPECT_EQ(lose->Board().Skeleton()->GetAnimationState()->GetCurrent(0)->AnimationName(), "Idle");
    ASSERT_TRUE(Click(*form, "m_BtnClose"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_FightingLose) == nullptr; }));
    // Time for an exit event to arrive, if the close had fired one.
    Frames(3);
    EXPECT_EQ(exits, 0);
}

// Level 20's first clear ranked for season 1, its reward not claimed: the rank
// tip follows the ranking's event, once the main task is past Function2 (5).
TEST_F(FightFormsTest, TheRankTipShowsAWaitingRewardOnlyPastFunction2) {
    struct Case {
        std::int16_t mainTask;
        bool tip;
    };
    // Task 5 is Function2 itself and not yet past it, 6 is the first that is. The ranking is the
    // same in both cases.
    for (const Case& c : {Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.mainTask);
        // Every case logs in with a new game, as the main task has to be in place before that.
        world.player.mainTask = c.mainTask;
        LogIn();
        Engine::SceneObject* form = Open(UIFormType::U_Fight);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(Shown(*form, "m_RankTip"));  // nothing ranked yet
        // The ranking is made here and given straight to the client's message handling, so the
        // loopback server needs no ranked player.
        M::GS2U_SeasonChapterRank ranking;
        ranking.m_seed = 3;
        // The ranking has to belong to the season the client is in, so the season is read from the
        // node instead of being written as a number.
        ranking.m_seasonRank.m_season = static_cast<std::int16_t>(OrvelKit::GameInstance::DataNode()
                                                                      ->GetData<Framework::VarInt32>("player.season")
                                                                      ->Value());
        ranking.m_seasonRank.m_rank.resize(1);
        // The one ranked entry. Its other fields keep their defaults, which leave the reward
        // unclaimed.
        ranking.m_seasonRank.m_rank[0].m_levelId = 20;
        OrvelGame::GameController::Instance().AllMsgProc(ranking);
        Frames(3);
        EXPECT_EQ(Shown(*form, "m_RankTip"), c.tip);
        CloseForm(UIFormType::U_Fight);
        // Taken down in the reverse of the order LogIn builds it, since the probe and the host
        // refer to the rig. LogIn subscribes again in the next case, so the old subscriptions must
        // go too.
        subscriptions.Clear();
        probe.reset();
        host.reset();
        rig.reset();
    }
}

// Seven-day task 12 (FightLv, Target level 20: chapter 2, level 10) and task 1
// (another type, Target 1) count as reached on the win screen's close only when
// their target is the level the chapter nodes hold then.
TEST_F(FightFormsTest, TheWinScreensCloseMarksTheSevenDayFightLvTaskOfTheCurrentLevel) {
    LogIn();
    struct Case {
        int chapter, level;
        int task12, task1;  // current values after the close
    };
    // Chapter 2, level 10 is level 10 + 10 = 20, the target of task 12. Level 9 makes 19 and
    // misses it. Chapter 1, level 1 makes 1, which equals the target of task 1, but that task is
    // of another type and stays at 0.
    for (const Case& c : {Case{2, 10, 1, 0}, Case{2, 9, 0, 0}, Case{1, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.chapter << "-" << c.level);
        Framework::DataNodeComponent& nodes = *OrvelKit::GameInstance::DataNode();
        // Both tasks are written anew for each case, so a value reached in one case cannot pass
        // for the next one's.
        for (std::int16_t id : {std::int16_t{12}, std::int16_t{1}}) {
            M::TaskData task;
            task.m_id = id;
            nodes.SetData("player.7daysTask." + std::to_string(id), OrvelGame::Var7DaysTaskInfo::Wrap(task));
        }
        // The form's own level is 1 in every case, so only the chapter nodes can make the
        // difference.
        OrvelGame::Battle::FightWinFormData data{1, LevelRow(1)};
        Engine::SceneObject* form = Open(UIFormType::U_FightingWin, Framework::AnyRef(&data));
        ASSERT_NE(form, nullptr);
        // As the nodes stand at the close (the server's chapter answer comes later).
        SetNode<Framework::VarSByte>("owner.chapter.chapter", static_cast<std::int8_t>(c.chapter));
        SetNode<Framework::VarSByte>("owner.chapter.level", static_cast<std::int8_t>(c.level));
        ASSERT_TRUE(Click(*form, "m_BtnClose"));
        // Read right after the press, before the server's chapter answer can change the nodes.
        const auto value = [&](int id) {
            return nodes.GetData<OrvelGame::Var7DaysTaskInfo>("player.7daysTask." + std::to_string(id))->Unwrap().m_curValue;
        };
        EXPECT_EQ(value(12), c.task12);
        EXPECT_EQ(value(1), c.task1);
        // Waits for the chapter screen that the server's answer opens, so that it can be closed
        // here and does not appear in the middle of the next case.
        ASSERT_TRUE(Until([] { return Form(UIFormType::U_FightingWin) == nullptr && Form(UIFormType::U_Fight) != nullptr; }));
        CloseForm(UIFormType::U_Fight);
    }
}

// With a main task of another type (15: one advert) the win screen counts no battle.
TEST_F(FightFormsTest, TheWinScreenCountsNoBattleForAnotherMainTask) {
    LogIn();
    const int passed = PassBattleCount();
    // The player keeps the fixture's main task 15, so opening the same win form as above must
    // leave the count alone.
    OrvelGame::Battle::FightWinFormData data{1, LevelRow(1)};
    ASSERT_NE(Open(UIFormType::U_FightingWin, Framework::AnyRef(&data)), nullptr);
    EXPECT_EQ(PassBattleCount(), passed);
}

}  // namespace
