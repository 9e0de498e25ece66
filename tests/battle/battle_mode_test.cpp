// The battle mode replaying a report on the stage, at 1/30 s a frame: level
// 101 (chapter 1, level 1) whose enemy (row 7, entity 30, HpPara 1.5 over
// Hp 101) has 151 hit points, "SkipNum" 3, the shipped skeletons ("Attack"
// 0.6 s with its "Dizzy" impact at 0.3 s, "Die" 0.4 s, "Dizzy" a 0.5 s loop),
// the fighting form's template, placeholders for the result forms, a main
// camera rig and the input controller that hosts the replay. The controller's
// per-frame call is made after each frame, as the main procedure makes it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_constant.h"
#include "battle/battle_effect_text.h"
#include "battle/battle_effects.h"
#include "battle/battle_mode.h"
#include "battle/fighting_form.h"
#include "kit/camera_controller.h"
#include "kit/canvas_ui_group_helper.h"
#include "kit/input_controller.h"
#include "kit/startup_scene.h"
#include "kit/task_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/geometry.h"
#include "platform/engine/time.h"
#include "platform/framework/ui_component.h"
#include "tests/battle/stage_fixture.h"
#include "tests/support/ui_probe.h"
#include "ui/frame/form_template.h"

namespace {

using namespace OrvelGame::Battle;
namespace M = Network::Messages;
using OrvelKit::UIFormType;

// Builds one attack of a report. The int8 fields narrow their arguments, so round, state and
// percent must fit -128 to 127. The percent is what the struck side's bar holds after the blow:
// Result(1, 3, true, 300, 40) is the hero's blow that leaves the enemy's bar at 0.40.
M::AttackResult Result(int round, int state, bool byHero, int damage, int percent) {
    M::AttackResult r;
    r.m_round = static_cast<std::int8_t>(round);
    r.m_state = static_cast<std::int8_t>(state);
    // The sides are told apart by the uid alone: the hero's attacks carry one, the enemy's carry
    // an empty string.
    r.m_assailantUid = byHero ? "10001" : "";
    r.m_damage = damage;
    r.m_attackedHpPer = static_cast<std::int8_t>(percent);
    return r;
}

// The report of the fixture: a win in five attacks.
M::BattleReport FiveAttacks(bool win = true) {
    M::BattleReport report;
    report.m_win = win;
    // Each attack brings out a different case. The first takes the hero's bar to 80, the critical
    // (state 3) takes the enemy's to 40, the dodge (state 4) keeps the hero at 80, the fourth
    // lands for 0 and keeps 40, and the last (state 9) empties the enemy's bar and stuns. The win
    // flag is set apart from these, so the same attacks can also end in a defeat.
    report.m_results = {Result(1, 1, false, 120, 80), Result(1, 3, true, 300, 40), Result(2, 4, false, 0, 80),
                        Result(3, 1, true, 0, 40), Result(3, 9, true, 200, 0)};
    return report;
}

// Runs the battle mode frame by frame and records when things happen. Step samples the roles'
// animations into attacks, readyAt and dieAt, while the event handlers fill deadAt, exitAt and the
// result form's fields. An empty optional means the thing has not happened yet, so tests wait on
// these fields and then compare their times.
class BattleModeTest : public BattleTest::StageFixture {
protected:
    // The step handed to the mode must equal the world's frame length, or the mode's waits and the
    // recorded times would run at different speeds.
    static constexpr double kFrame = 1.0 / 30.0;

    BattleModeTest() {
        // Dropped before the one-row table is loaded, so chapter 1, level 1 is the only level
        // there is. The test for a missing row relies on that.
        tables.DestroyDataTable<OrvelKit::DRLevel>();
        Load<OrvelKit::DRLevel>("\t101\t1\t1\t1\t7\t103\t1\t100\t2\t5\t0\t0\t0\t0\n");
        Load<OrvelKit::DRParam>("\t1\tHpPara\t10\n\t2\tDefPara\t0.5\n\t3\tDamagePara\t1\n\t4\tSkipNum\t3\n");
        Load<OrvelKit::DRUIForm>(ReadSample("UIForm.txt"));
        nodes.SetData<Framework::VarSByte>("owner.chapter.chapter", std::int8_t{1});
        nodes.SetData<Framework::VarSByte>("owner.chapter.level", std::int8_t{1});

        ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
        for (const char* group : {"Default", "Dialog", "Top", "Guide"}) ui.AddUIGroup(group, 1);
        OrvelKit::AddEventSystem(shell);
        // The fighting form needs its real template because the tests read its round label and
        // press its skip button. The result forms only have to open, so empty templates do for
        // them.
        EXPECT_TRUE(OrvelUI::FormTemplateLoader::RegisterFile(resource, std::string(ORVEL_SOURCE_DIR) + "/data/UI/Forms/FightingForm.json"));
        OrvelKit::RegisterEmptyUIFormTemplates(resource, *tables.GetDataTable<OrvelKit::DRUIForm>());

        world.CreateObject("Input").AddComponent<OrvelKit::InputController>();
        Engine::SceneObject& bounds = world.CreateObject("Bounds");
        OrvelKit::CameraController::Settings settings;
        settings.boundsCollider = &bounds.AddComponent<Engine::BoxCollider>(Engine::Vector3(0.0f), Engine::Vector3(2000, 1, 2000));
        Engine::SceneObject& eye = world.CreateObject("Main Camera");
        // The object stays inactive until its position, its camera and the rig's settings are all
        // in place, and is switched on only after that.
        eye.SetActive(false);
        eye.GetTransform().SetPosition(kVenueEye);
        eye.AddComponent<Engine::Camera>().SetMain(true);
        rig = &eye.AddComponent<OrvelKit::CameraController>(settings);
        eye.SetActive(true);

        subscriptions.Subscribe<&BattleModeTest::OnDead>(this);
        subscriptions.Subscribe<&BattleModeTest::OnFormOpened>(this);
        subscriptions.Subscribe<&BattleModeTest::OnExit>(this);
        world.RunFrame();
    }
    ~BattleModeTest() override {
        // The mode is a singleton that outlives the fixture. A test that ends in the middle of a
        // battle has to leave it here, while the world, tables and UI it uses still exist, or the
        // next test would start with it running.
        if (Mode().Running()) Mode().OnLeave();
        // The handlers are bound to this object, so they must be gone before its fields are.
        subscriptions.Clear();
    }

    static BattleMode& Mode() { return BattleMode::Instance(); }

    // One frame and the controller's step of the running mode; the new attacks and deaths noted.
    void Step() {
        // The world goes first and the mode second, so everything sampled below is the state after
        // both have handled the same frame.
        world.RunFrame();
        if (Mode().Running()) Mode().OnUpdate(static_cast<float>(kFrame));
        // Only the first prepared frame is kept. A test that enters the mode again has to reset
        // readyAt first.
        if (Mode().Prepared() && !readyAt) readyAt = Engine::Time::Now();
        const BattleRole* roles[2] = {Mode().GetHero(), Mode().GetEnemy()};
        for (int i = 0; i < 2; ++i) {
            if (roles[i] == nullptr || roles[i]->Skeleton() == nullptr) continue;
            // Track 0 carries the role's main animation. A different entry on it means that an
            // animation has started, even if it has the same name as the one before.
            std::shared_ptr<Engine::TrackEntry> entry = roles[i]->Skeleton()->GetAnimationState()->GetCurrent(0);
            if (!entry || entry == last[i]) continue;
            last[i] = entry;  // held, so a new entry never takes its address
            // Attacks of both sides go into one list in the order they start. The round label is
            // read in the same frame, when it still shows the round of the attack before.
            if (entry->AnimationName() == BattleConstant::Attack) attacks.push_back({Engine::Time::Now(), RoundShown()});
            if (entry->AnimationName() == BattleConstant::Die) dieAt = Engine::Time::Now();
        }
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    void StepUntil(const std::function<bool()>& holds, int limit = 600) {
        // The limit of 600 frames is 20 s of battle time. Running out of it is silent, so the
        // caller has to check the condition again afterwards.
        for (int i = 0; i < limit && !holds(); ++i) Step();
    }
    // Enters and steps until the stage is ready.
    void EnterUntilReady() {
        // No report is raised here, so both roles stand idle on the stage until the test calls
        // Report.
        Mode().OnEnter();
        StepUntil([this] { return readyAt.has_value(); });
        ASSERT_TRUE(readyAt);
    }
    void Report(const M::BattleReport& report) {
        // The event names chapter 1, level 1, the same level the data nodes hold.
        OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::ChallengeChapterEventArgs::Create(1, 1, report));
    }
    int RoundShown() const {
        // The round is taken from the label's "Int" parameter and not from its text, so the
        // wording around the number does not matter. Without a form, a label or that parameter the
        // answer is -1, which no real round equals.
        FightingForm* form = Mode().GetFightingForm();
        if (form == nullptr || form->TxtRound() == nullptr) return -1;
        for (const auto& p : form->TxtRound()->Parameters())
            if (p.first == "Int") return std::stoi(p.second);
        return -1;
    }
    bool SkipShown() const {
        FightingForm* form = Mode().GetFightingForm();
        // Without a fighting form the button counts as hidden, so this can also be asked after the
        // battle is over.
        return form && form->BtnSkip() && form->BtnSkip()->Owner().ActiveSelf();
    }
    static std::string Logged() {
        std::string out;
        for (const auto& line : Engine::Log::Lines()) out += line.text + "\n";
        return out;
    }
    bool FormOpen(int id) const { return OrvelKit::UIExtension::HasUIForm(ui, id); }

    void OnDead(const Framework::AnyRef&, const OrvelGame::BattleRoleDeadEventArgs&) { deadAt = Engine::Time::Now(); }
    void OnExit(const Framework::AnyRef&, const OrvelGame::BattleExitEventArgs&) { exitAt = Engine::Time::Now(); }
    void OnFormOpened(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
        // The event comes for other forms too, the fighting form among them. A result form is
        // recognised by comparing the opened asset's path with the path its table row gives.
        for (int id : {static_cast<int>(UIFormType::U_FightingWin), static_cast<int>(UIFormType::U_FightingLose)}) {
            const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(id);
            if (row && e.UIFormAssetName == OrvelKit::UIExtension::UIFormAssetPath(*row)) {
                resultForm = id;
                resultAt = Engine::Time::Now();
                // Copied, so the test can read it long after the handler has returned. It stays
                // empty when a form opens with other data or none, as winData belongs to the win
                // form alone.
                if (const auto* data = e.UserData.As<FightWinFormData>()) winData = *data;
            }
        }
    }

    // The camera's place before a battle. Its height of 20 differs from the 43.3 over the stage,
    // so a check on the position tells whether the camera was given back.
    static constexpr Engine::Vector3 kVenueEye{3.0f, 20.0f, -4.0f};
    OrvelKit::CameraController* rig = nullptr;
    OrvelKit::Subscriptions subscriptions;
    std::optional<double> readyAt, dieAt, deadAt, exitAt, resultAt;
    int resultForm = 0;
    std::optional<FightWinFormData> winData;
    struct Attack {
        double at;
        // What the round label showed as the attack started, so the value belongs to the attack
        // before it.
        int roundBefore;
    };
    std::vector<Attack> attacks;
    // The entry last seen on each role, hero first and enemy second, kept to notice when a new one
    // begins.
    std::shared_ptr<Engine::TrackEntry> last[2];
};

constexpr double kSlack = 2.0 / 30.0 + 1e-6;  // a frame either way, and the frame the wait is polled in

// Plays the whole report once and checks each attack at its start and after its impact, then the
// timing of the complete battle from the recorded times.
TEST_F(BattleModeTest, AWonReportPlaysItsFiveAttacksAndOpensTheWinForm) {
    Mode().OnEnter();
    // Read before the fight, because the win raises the level by one and the win form has to carry
    // the old value.
    const int entered = Mode().Level();  // the player record's battle level
    // Raised while the stage is still loading. The mode has to keep the report until it is ready,
    // which is why the first attack is later measured from readyAt and not from here.
    Report(FiveAttacks());
    StepUntil([this] { return readyAt.has_value(); });
    ASSERT_TRUE(readyAt) << Logged();
    ASSERT_NE(Mode().GetEnemy(), nullptr);
    EXPECT_EQ(Mode().GetEnemy()->Hp(), 151.0f);
    // The camera sits over the stage's camera anchor at 43.3, locked.
    const Engine::Vector3 anchor = Mode().Scene()->CameraPosition()->Position();
    const Engine::Vector3 eye = rig->CachedTransform()->Position();
    EXPECT_FLOAT_EQ(eye.x, anchor.x);
    EXPECT_FLOAT_EQ(eye.y, 43.3f);
    EXPECT_FLOAT_EQ(eye.z, anchor.z);
    EXPECT_TRUE(rig->ForceLock());

    Enemy* enemy = Mode().GetEnemy();
    Hero* hero = Mode().GetHero();
    // The bar is looked up on every call and a missing one reads -1, so the comparison fails with
    // a value instead of crashing on a null pointer.
    const auto heroBar = [&] { return Bar(*hero) ? Bar(*hero)->FillAmount() : -1.0f; };
    const auto enemyBar = [&] { return Bar(*enemy) ? Bar(*enemy)->FillAmount() : -1.0f; };
    const auto effects = [&](int dataId) {
        int n = 0;
        for (BattleEffectRecovery* e : Shown<BattleEffectRecovery>())
            if (e->Data() && e->Data()->DataId == dataId) ++n;
        return n;
    };
    // Texts other than the critical hit's "-300".
    const auto otherTexts = [&] {
        // The critical text may still be fading when the later attacks are checked, so it is left
        // out of the count by its value.
        int n = 0;
        for (BattleEffectText* t : Shown<BattleEffectText>())
            if (t->TxtValue()->Text() != "-300") ++n;
        return n;
    };
    const auto current = [](BattleRole* role) { return role->Skeleton()->GetAnimationState()->GetCurrent(0)->AnimationName(); };
    std::vector<bool> skipBefore;  // the skip button as each attack starts
    // Each pass stops in the frame an attack starts, 0.3 s before its impact. The bars read at
    // that point therefore show the result of the attack before: at n = 2 the hero stands at 0.80
    // from the first blow, at n = 3 the enemy at 0.40 from the critical.
    for (std::size_t n = 1; n <= 5; ++n) {
        StepUntil([&] { return attacks.size() == n; });
        ASSERT_EQ(attacks.size(), n) << Logged();
        skipBefore.push_back(SkipShown());
        if (n == 2) {
            EXPECT_NEAR(heroBar(), 0.80f, 1e-4f);
            // The critical hit: its text in the critical colour, effect 45, the enemy's "Hit".
            StepUntil([&] { return !Shown<BattleEffectText>().empty(); }, 40);
            // Exactly one text: the enemy's first blow for 120 has long faded by now, and the
            // critical has just landed.
            const std::vector<BattleEffectText*> texts = Shown<BattleEffectText>();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->TxtValue()->Text(), "-300");
            const Engine::Color got = texts[0]->TxtValueBorder()->GetColor();
            const Engine::Color want = *Framework::ParseHexColor("#f63e3e");
            EXPECT_NEAR(got.r, want.r, 1e-3f);
            EXPECT_NEAR(got.g, want.g, 1e-3f);
            EXPECT_NEAR(got.b, want.b, 1e-3f);
            EXPECT_EQ(effects(BattleConstant::CriticalEffect), 1);
            EXPECT_EQ(current(enemy), BattleConstant::Hit);
        }
        if (n == 3) {
            EXPECT_NEAR(enemyBar(), 0.40f, 1e-4f);
            // The dodge: "Miss" and effect 46, no text, the bar kept.
            StepUntil([&] { return effects(BattleConstant::MissEffect) == 1; }, 40);
            EXPECT_EQ(current(hero), BattleConstant::Miss);
            EXPECT_EQ(otherTexts(), 0);
            EXPECT_NEAR(heroBar(), 0.80f, 1e-4f);
        }
        if (n == 4) {
            // A landed attack of damage 0: no hit animation, no text.
            Steps(15);
            // The 15 frames above are 0.5 s, which is past the impact at 0.3 s and well before the
            // next attack at 1.3 s.
            EXPECT_NE(current(enemy), BattleConstant::Hit);
            EXPECT_EQ(otherTexts(), 0);
            EXPECT_NEAR(enemyBar(), 0.40f, 1e-4f);
        }
    }
    // With "SkipNum" 3 the button is still hidden when the fourth attack starts and shown when the
    // fifth does.
    EXPECT_EQ(skipBefore, (std::vector<bool>{false, false, false, false, true}));
    // The fifth empties the bar and stuns: effect 44 and "Dizzy".
    StepUntil([&] { return enemy->DizzyEntityId() != 0; }, 30);
    EXPECT_NE(enemy->DizzyEntityId(), 0);
    EXPECT_EQ(enemyBar(), 0.0f);
    EXPECT_EQ(current(enemy), BattleConstant::Dizzy);
    // Another 0.4 s into the stun the button must still be there, as the battle is not over before
    // the death.
    Steps(12);
    EXPECT_TRUE(SkipShown());

    // The hero is the last to go after a win, so his absence marks the end of the sequence.
    StepUntil([&] { return winData.has_value() && Mode().GetHero() == nullptr; });
    // Starts 0.5 s after ready, then every 1.3 s; rounds before each attack as the label showed them.
    const double first = attacks[0].at;
    EXPECT_NEAR(first - *readyAt, 0.5, kSlack);
    // Measured from the first attack and not from the previous one, so a frame of delay cannot add
    // up unnoticed over the five.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_NEAR(attacks[i].at - first, 1.3 * static_cast<double>(i), kSlack) << i;
    std::vector<int> rounds;
    // Starts at the second attack, because the label before the first belongs to no round. Each
    // later entry gives the round of the attack before it, and the label's last value supplies the
    // fifth, which makes 1, 1, 2, 3, 3.
    for (std::size_t i = 1; i < 5; ++i) rounds.push_back(attacks[i].roundBefore);
    rounds.push_back(RoundShown());
    EXPECT_EQ(rounds, (std::vector<int>{1, 1, 2, 3, 3}));
    ASSERT_TRUE(dieAt && deadAt && resultAt);
    // The fifth attack starts at 4 x 1.3 = 5.2 s and the death follows 1.6 s later, at 6.8 s. The
    // dead event comes 1 s after that, at 7.8 s.
    EXPECT_NEAR(*dieAt - first, 6.8, kSlack);
    EXPECT_NEAR(*deadAt - first, 7.8, kSlack);
    EXPECT_EQ(resultForm, static_cast<int>(UIFormType::U_FightingWin));
    EXPECT_EQ(winData->Level, entered);
    ASSERT_NE(winData->LevelData, nullptr);
    EXPECT_EQ(winData->LevelData->Id(), 101);
    EXPECT_EQ(Mode().GetEnemy(), nullptr);
    EXPECT_FALSE(SkipShown());
    EXPECT_EQ(Mode().Level(), entered + 1);
    // Opening the result does not leave the mode, so the camera stays locked over the stage.
    EXPECT_TRUE(rig->ForceLock());
}

// The counterpart of the early report: here the stage waits for the server, so the attacks count
// from the report's arrival and none may be dropped to catch up.
TEST_F(BattleModeTest, AReport2SecondsLatePlaysAllFiveFromItsArrival) {
    EnterUntilReady();
    Steps(60);
    EXPECT_TRUE(attacks.empty());
    const double sent = Engine::Time::Now();
    Report(FiveAttacks());
    StepUntil([this] { return resultForm != 0; });
    ASSERT_EQ(attacks.size(), 5u);
    EXPECT_NEAR(attacks[0].at - sent, 0.5, kSlack + kFrame);  // the event arrives a frame later
    EXPECT_EQ(resultForm, static_cast<int>(UIFormType::U_FightingWin));
}

TEST_F(BattleModeTest, SkipAfterTheFourthOpensTheResultAtOnceWithoutDeath) {
    struct Case {
        bool win;
        int form;
    };
    // Both cases play the same attacks and differ in the report's win flag only, so the flag alone
    // must choose the form, the loser and the level change.
    for (const Case& c : {Case{true, UIFormType::U_FightingWin}, Case{false, UIFormType::U_FightingLose}}) {
        SCOPED_TRACE(c.win);
        EnterUntilReady();
        const int entered = Mode().Level();  // the player record's battle level
        Report(FiveAttacks(c.win));
        // The fifth attack is the first one that starts with the button shown.
        StepUntil([this] { return attacks.size() == 5; });
        ASSERT_EQ(attacks.size(), 5u);
        ASSERT_TRUE(SkipShown());
        TestSupport::UiProbe probe(world, &world.GetInput());
        Engine::SceneObject& form = Mode().GetFightingForm()->Owner();
        ASSERT_TRUE(probe.Within(form).Click("m_BtnSkip")) << probe.LastError();
        // Five frames at most: the result has to come from the press, not from the stun and death
        // that would follow over the next seconds.
        StepUntil([this] { return resultForm != 0; }, 5);
        EXPECT_EQ(resultForm, c.form);
        EXPECT_FALSE(SkipShown());
        // The loser is gone at once, the winner half a second after the form opened.
        EXPECT_EQ(c.win ? static_cast<BattleRole*>(Mode().GetEnemy()) : Mode().GetHero(), nullptr);
        // The cast gives both branches the common base type, as a pointer to the hero and one to
        // the enemy have none by themselves.
        ASSERT_NE(c.win ? static_cast<BattleRole*>(Mode().GetHero()) : Mode().GetEnemy(), nullptr);
        const double opened = *resultAt;
        StepUntil([&] { return (c.win ? static_cast<BattleRole*>(Mode().GetHero()) : Mode().GetEnemy()) == nullptr; }, 60);
        EXPECT_NEAR(Engine::Time::Now() - opened, 0.5, kSlack);
        // Two more seconds, longer than the 1.6 s a death takes to follow the fifth attack, to
        // show that the skipped death does not come late.
        Steps(60);
        EXPECT_FALSE(dieAt);
        EXPECT_FALSE(deadAt);
        EXPECT_EQ(Mode().Level(), entered + (c.win ? 1 : 0));
        Mode().OnLeave();
        // The records must be emptied for the second case. With the old readyAt, EnterUntilReady
        // would return before the new stage stands, and the old attacks would already satisfy the
        // wait for five.
        readyAt = dieAt = deadAt = resultAt = std::nullopt;
        resultForm = 0;
        attacks.clear();
        Steps(3);
    }
}

TEST_F(BattleModeTest, AWinWithoutResultsDiesAtOnceAndSkipBeforeTheFightDoesNothing) {
    EnterUntilReady();
    // The stage is ready but has no report, so the press must neither open a result nor spoil the
    // fight that follows.
    Mode().Skip();  // nothing fights yet
    Steps(2);
    EXPECT_EQ(resultForm, 0);
    // A win whose list of attacks is empty: the enemy has to die after the opening wait without a
    // blow.
    M::BattleReport report;
    report.m_win = true;
    Report(report);
    StepUntil([this] { return resultForm != 0; });
    ASSERT_TRUE(dieAt);
    // The usual 0.5 s wait before a first attack. The three frames of tolerance cover the two
    // stepped before the report and the one the event takes to arrive.
    EXPECT_NEAR(*dieAt - *readyAt, 0.5, kSlack + kFrame);
    EXPECT_TRUE(attacks.empty());
    EXPECT_EQ(resultForm, static_cast<int>(UIFormType::U_FightingWin));
}

TEST_F(BattleModeTest, NoReportIn10SecondsLeavesTheModeAndGivesTheCameraBack) {
    EnterUntilReady();
    EXPECT_TRUE(rig->ForceLock());
    // 400 frames are 13.3 s, enough for the 10 s wait to run out.
    StepUntil([this] { return exitAt.has_value(); }, 400);
    ASSERT_TRUE(exitAt);
    EXPECT_NEAR(*exitAt - *readyAt, 10.0, kSlack + kFrame);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no battle report"));
    // The exit event comes before the mode is left, so a few frames pass before the state after
    // leaving is checked.
    Steps(3);
    EXPECT_FALSE(Mode().Running());  // the controller left it on the exit
    EXPECT_FALSE(rig->ForceLock());
    const Engine::Vector3 eye = rig->CachedTransform()->Position();
    EXPECT_FLOAT_EQ(eye.x, kVenueEye.x);
    EXPECT_FLOAT_EQ(eye.y, kVenueEye.y);
    EXPECT_FLOAT_EQ(eye.z, kVenueEye.z);
    EXPECT_EQ(resultForm, 0);
    EXPECT_EQ(Mode().Scene(), nullptr);
    EXPECT_EQ(Mode().GetFightingForm(), nullptr);
}

TEST_F(BattleModeTest, AChapterWithoutALevelRowShowsNothingAndExits) {
    // The level table holds only level 1 of chapter 1, so level 9 finds no row.
    nodes.SetData<Framework::VarSByte>("owner.chapter.level", std::int8_t{9});
    Mode().OnEnter();
    Steps(30);
    EXPECT_TRUE(exitAt);
    EXPECT_FALSE(Mode().Running());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"Level\" row for chapter 1, level 9"));
    EXPECT_EQ(Mode().Scene(), nullptr);
    // The mode gives up before it takes the camera, loads a stage or opens the fighting form.
    EXPECT_FALSE(rig->ForceLock());
    EXPECT_FALSE(FormOpen(UIFormType::U_Fighting));
}

}  // namespace
