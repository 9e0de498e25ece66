// The venue battle event on the whole game (the developed world, headless, on
// the rig's manual clock of 0.1 s a frame): the event column's button, the
// enemy on the map, and form 27 played through the UI probe on the sample
// tables ("BattleChapter" targets 1000, 4000, ...; "Demon" Ability 5 x level
// for role 1 up to 30 x level for role 6; "EvolutionLv" 1,10,20;
// "BattleReward" 2; "BattleGap" 10 minutes).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "battle/battle_event_button.h"
#include "battle/battle_form.h"
#include "config/battle_rules.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "game/scene_services.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "kit/tip_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"
#include "platform/sdk/native_host.h"
#include "tests/support/ui_probe.h"
#include "tests/tools/venue_rig/developed_venue_fixture.h"
#include "ui/frame/marquee_host.h"
#include "venue/enemy.h"

namespace {

using OrvelGame::Battle::BattleEventButton;
using OrvelGame::Battle::BattleForm;
using OrvelGame::SettingExtension;
using OrvelKit::GameInstance;

// Plays the venue battle event on the running game, from the button's arrival to the claimed
// reward. The fixture's helpers set role levels, look up the button, enemy and form afresh, and
// step frames until a state is reached, so waits are tied to the game's state and not to a fixed
// number of frames. Tests either wait out the gap for the real event or open the form through an
// enemy of chosen ability, which skips the wait. Time scale and marquee services are global and
// are reset after each test.
constexpr double kGapSeconds = 10 * 60;  // "BattleGap" minutes
constexpr int kRoles = 6;

// The venue's income as the tests set it, everything else the game's own.
class IncomeServices final : public OrvelUI::IMarqueeServices {
public:
    // Keeps a reference to the game's services, which must outlive this object. It has to be built
    // before it is installed: wrapping itself would make each forwarded call recurse.
    explicit IncomeServices(OrvelUI::IMarqueeServices& game) : game_(game) {}
    // The one answer not forwarded; a fixed income makes the expected reward a round number.
    double IncomePerSecond() const override { return income; }
    int UnlockedDemonAbility() const override { return game_.UnlockedDemonAbility(); }
    bool AddCoin(int num, bool playEffect) override { return game_.AddCoin(num, playEffect); }
    bool AddJade(int num, bool playEffect) override { return game_.AddJade(num, playEffect); }
    void PlayUIEffectCoin(Engine::Vector3 start) override { game_.PlayUIEffectCoin(start); }
    void PlayUIEffectJade(Engine::Vector3 start) override { game_.PlayUIEffectJade(start); }
    void ShowRewardAdVideo(OrvelKit::AdSourceHandle source, OrvelKit::AdType type) override { game_.ShowRewardAdVideo(source, type); }
    void SetAdDoubleIncomeActived(bool active) override { game_.SetAdDoubleIncomeActived(active); }
    void SetAdTranningSpeedUpActived(bool active) override { game_.SetAdTranningSpeedUpActived(active); }
    bool AdTranningSpeedUpActived() const override { return game_.AdTranningSpeedUpActived(); }
    bool CanUnlockCoach() const override { return game_.CanUnlockCoach(); }
    void UpdateDailyTaskInfo(int quality, int type, int progress) override { game_.UpdateDailyTaskInfo(quality, type, progress); }
    OrvelUI::IMarqueeHost* MainScreen() const override { return game_.MainScreen(); }

    double income = 0;

private:
    OrvelUI::IMarqueeServices& game_;
};

// Adds the battle event's helpers to the developed venue. Helpers that return a value report
// trouble through a null, a false or a non-fatal failure, because gtest's fatal assertions work
// only in functions returning void; the tests assert on the result.
class BattleEvent : public VenueRigTest::DevelopedVenue {
protected:
    void SetUp() override {
        DevelopedVenue::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the rig's world is used.
        if (HasFatalFailure()) return;
        // The probe needs the running world and its input, so it can only be made once the base
        // has set them up.
        probe.emplace(Rig().world, &Rig().world.GetInput());
    }
    void TearDown() override {
        // The replacement services live on a test's stack, so the global pointer must not be
        // carried into the next test.
        OrvelUI::SetMarqueeServices(nullptr);
        // A failed assertion can leave a test while time is running ten times faster.
        Engine::Time::SetTimeScale(1.0f);
    }

    static Framework::SettingComponent& Setting() { return *GameInstance::Setting(); }
    // Takes one level for each role from 1 to 6, role 1 at index 0, so the list needs six entries.
    // Level 0 means the role is not owned.
    static void Levels(const std::vector<int>& levels) {
        for (int role = 1; role <= kRoles; ++role)
            SettingExtension::SetDemonLevel(Setting(), role, levels[static_cast<std::size_t>(role - 1)]);
    }
    static Engine::SceneObject* MainScreen() {
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(*GameInstance::UI(), OrvelKit::UIFormType::U_Game);
        return form ? &form->Owner() : nullptr;
    }
    // Searches again on each call and returns null while the main screen or the button is missing,
    // so it can be polled from the first frame on.
    static BattleEventButton* Button() {
        Engine::SceneObject* game = MainScreen();
        Engine::SceneObject* object = game ? game->FindDeep("m_BattleEventButton") : nullptr;
        return object ? object->GetComponent<BattleEventButton>() : nullptr;
    }
    // Slid in: active and at rest in the column.
    static bool ButtonIn() {
        const BattleEventButton* b = Button();
        return b && b->Owner().ActiveInHierarchy() && std::abs(b->GetTransform().LocalPosition().x - 120.0f) < 0.01f;
    }
    // The mirrored resting place: the column's x is 120 when the button is in and -120 when it is
    // out.
    static bool ButtonOut() {
        const BattleEventButton* b = Button();
        return b && std::abs(b->GetTransform().LocalPosition().x + 120.0f) < 0.01f;
    }
    static OrvelGame::Enemy* ShownEnemy() {
        for (Framework::EntityLogic* e : GameInstance::Entity()->GetAllLoadedEntities())
            if (auto* enemy = dynamic_cast<OrvelGame::Enemy*>(e); enemy && enemy->Available()) return enemy;
        return nullptr;
    }
    // Falls back to the origin when the current map offers no anchors, so a comparison with the
    // enemy's place then fails instead of crashing.
    static Engine::Vector3 EnemyPosition() {
        const auto* anchors = dynamic_cast<const OrvelGame::IMapAnchors*>(OrvelGame::GameController::Instance().BuildingMap());
        return anchors ? anchors->EnemyPosition() : Engine::Vector3(0.0f);
    }
    static Engine::Vector3 CameraPosition() { return Engine::Camera::Main()->GetTransform().Position(); }
    static BattleForm* Form() {
        return OrvelKit::UIExtension::GetUIFormByType<BattleForm>(*GameInstance::UI(), OrvelKit::UIFormType::U_Battle);
    }
    static int Chapter() { return SettingExtension::GetCurrentBattleChapter(Setting()); }
    // The player record's coins: the server's balance plus what was added on the device since.
    static std::int64_t LocalCoins() { return OrvelGame::AccountServices::PlayerInfo()->GetResource(OrvelGame::CloudResourceKeys::Coin); }
    static std::int64_t ServerCoins() { return OrvelGame::Player::Instance().GetCoin(); }

    // The game time until the button has slid in (10 s of game time a frame meanwhile).
    double WaitForButton() {
        const double from = Engine::Time::Now();
        // The wait spans minutes of game time, so it runs at ten times the speed. The scale goes
        // back to 1 before the result is checked, leaving later waits at normal pace even after a
        // timeout.
        Engine::Time::SetTimeScale(10.0f);
        const bool in = Rig().RunUntil(ButtonIn, std::chrono::seconds(120));
        Engine::Time::SetTimeScale(1.0f);
        EXPECT_TRUE(in) << "the battle event's button did not slide in";
        return Engine::Time::Now() - from;
    }
    bool Click(Engine::SceneObject& object) {
        // The search is limited to the object's parent, so an object of the same name elsewhere on
        // the screen is not clicked. The object must therefore have a parent.
        const bool clicked = probe->Within(*object.Parent()).Click(object.Name());
        if (!clicked) ADD_FAILURE() << probe->LastError();
        return clicked;
    }
    bool Click(BattleForm& form, const char* name) { return Click(*form.Owner().FindDeep(name)); }
    // Opens form 27 through an enemy of that ability, as the button's second tap does.
    BattleForm* OpenThroughEnemy(int ability) {
        if (OrvelGame::Enemy* shown = ShownEnemy()) OrvelGame::GameController::Instance().HideEntity(*shown);
        if (!Rig().RunUntil([] { return ShownEnemy() == nullptr; })) return nullptr;
        OrvelGame::GameController::Instance().ShowEnemy("Enemy_1", "BattleChapter_1", ability);
        if (!Rig().RunUntil([] { return ShownEnemy() != nullptr; })) return nullptr;
        // The event carries no enemy; it is the enemy on the map that answers it, so one must be
        // shown before it is raised.
        OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::OpenBattleFormArgs::Acquire());
        if (!Rig().RunUntil([] { return Form() != nullptr && Form()->OpenCompleted(); })) return nullptr;
        return Form();
    }
    static std::string Text(BattleForm& form, const char* name) {
        Engine::SceneObject* object = form.Owner().FindDeep(name);
        const auto* text = object ? object->GetComponent<Framework::Text>() : nullptr;
        // The question mark stands for a missing text, so a comparison fails with a readable
        // value.
        return text ? text->GetText() : "?";
    }
    bool Visible(BattleForm& form, const char* name) {
        Engine::SceneObject* object = form.Owner().FindDeep(name);
        return object && probe->Within(*object->Parent()).IsVisible(object->Name());
    }
    // Runs frames until the form has left the fight; the game time it took.
    double Fight(BattleForm& form) {
        // Measures game time, so the result does not depend on the speed of the machine. A form
        // that is not fighting gives a time of 0 at once.
        const double from = Engine::Time::Now();
        EXPECT_TRUE(Rig().RunUntil([&] { return form.State() != BattleForm::kFighting; }));
        return Engine::Time::Now() - from;
    }

    // The sample "Demon" rows and these after them.
    static void AddDemonRows(const std::string& rows) {
        Framework::DataTableComponent& tables = *GameInstance::DataTable();
        std::string demons;
        for (const auto& row : tables.GetDataTable<OrvelKit::DRDemon>()->Rows())
            demons += fmt::format("\t{}\t{}\t{}\t{}\t{}\t{}\n", row->Id(), row->RoleID(), row->Lv(), row->Ability(), row->Cost(), row->Fame());
        demons += rows;
        // The text above must be complete by now, since the old rows go with the table.
        ASSERT_TRUE(tables.DestroyDataTable<OrvelKit::DRDemon>());
        std::string error;
        ASSERT_TRUE(tables.CreateDataTable<OrvelKit::DRDemon>().Load(
            {reinterpret_cast<const std::uint8_t*>(demons.data()), demons.size()}, Framework::DataTableForm::Text, nullptr, error))
            << error;
    }

    std::optional<TestSupport::UiProbe> probe;
};

// Follows the event once from end to end with allies of 1050, strong enough for chapter 1, so that
// at first the missing unlock alone can hold the button back.
TEST_F(BattleEvent, FromTheButtonThroughTheFightToTheClaim) {
    // Without the monsters unlocked the button never comes.
    Levels({10, 10, 10, 10, 10, 10});  // 50 + 100 + 150 + 200 + 250 + 300 = 1050 against chapter 1's 1000
    Engine::Time::SetTimeScale(10.0f);
    const double start = Engine::Time::Now();
    // The condition serves as a timer of 630 game seconds, half a minute beyond the gap, so a
    // button that was merely late would have come.
    Rig().RunUntil([&] { return Engine::Time::Now() - start > kGapSeconds + 30; }, std::chrono::seconds(120));
    EXPECT_FALSE(ButtonIn());
    EXPECT_EQ(ShownEnemy(), nullptr);

    SettingExtension::SetPassConditionGuide(Setting(), 8, true);
    // More than a whole gap has already passed, and still a full 600 seconds must follow the
    // unlock: the time before it does not count.
    EXPECT_GE(WaitForButton(), kGapSeconds);
    ASSERT_TRUE(Rig().RunUntil([] { return ShownEnemy() != nullptr; }));
    OrvelGame::Enemy* enemy = ShownEnemy();
    EXPECT_LT(glm::distance(enemy->GetTransform().Position(), EnemyPosition()), 0.01f);
    EXPECT_EQ(enemy->FormData().AssetName, "Role/Enemy/Enemy_1");
    // 1000 is the first target in the sample's chapters.
    EXPECT_EQ(enemy->FormData().Ability, 1000);

    // First tap: the camera goes to the enemy (1 s); the form stays shut.
    BattleEventButton* button = Button();
    ASSERT_TRUE(Click(button->Owner()));
    EXPECT_TRUE(button->Finding());
    ASSERT_TRUE(Rig().RunUntil([&] { return !button->Finding(); }));
    EXPECT_TRUE(button->HasFoundCameraPos());
    // One more frame after the camera's arrival gives a form opened by mistake the chance to
    // appear before the check.
    Rig().world.RunFrame();
    EXPECT_EQ(Form(), nullptr);
    const Engine::Vector3 found = button->FoundCameraPos();

    // After a pan the next tap moves the camera again.
    auto* rig = Engine::Camera::Main()->Owner().GetComponent<OrvelKit::CameraController>();
    rig->PanTo(EnemyPosition() + Engine::Vector3(6.0f, 0.0f, 6.0f));
    ASSERT_TRUE(Rig().RunUntil([&] { return !rig->IsMoving(); }));
    // A precondition for the next tap: within 0.5 of the found position it would open the form
    // instead of moving the camera again.
    ASSERT_GT(glm::distance(CameraPosition(), found), 0.5f);
    ASSERT_TRUE(Click(button->Owner()));
    EXPECT_TRUE(button->Finding());
    ASSERT_TRUE(Rig().RunUntil([&] { return !button->Finding(); }));
    EXPECT_EQ(Form(), nullptr);

    // A tap within 0.5 of where the move ended opens the form through the enemy.
    ASSERT_TRUE(Click(button->Owner()));
    ASSERT_TRUE(Rig().RunUntil([] { return Form() != nullptr && Form()->OpenCompleted(); }));
    BattleForm& form = *Form();
    EXPECT_EQ(form.FormData()->AssetName, "Role/Enemy/Enemy_1");
    EXPECT_EQ(form.AllyAbility(), 1050);

    // Start, the 1.6 s fight, claim: the local coins rise by the reward.
    const double reward = OrvelGame::Player::Instance().CalculateTotalIncomeRatePerSecond() * 60.0 * 2.0 + 100.0;
    // The income per second times 60 gives a minute, the sample's reward is 2 of those minutes,
    // and 100 coins come on top.
    EXPECT_DOUBLE_EQ(form.CoinReward(), reward);
    ASSERT_TRUE(Click(form, "m_BtnStartBattle"));
    // The clock moves in steps of 0.1 s, so the fight may end up to one frame away from 1.6 s;
    // 0.11 allows for that frame and for rounding.
    EXPECT_NEAR(Fight(form), 1.6, 0.11);
    ASSERT_EQ(form.State(), BattleForm::kWon);
    ASSERT_TRUE(Click(form, "m_BtnClaim"));
    ASSERT_TRUE(Rig().RunUntil([] { return Form() == nullptr; }));
    // The reward shows in the local record while the server's balance has not yet taken it in. The
    // cast drops a fraction of a coin.
    EXPECT_EQ(LocalCoins(), ServerCoins() + static_cast<std::int64_t>(reward));
    EXPECT_EQ(Chapter(), 2);
    ASSERT_TRUE(Rig().RunUntil([] { return ShownEnemy() == nullptr && ButtonOut(); }));
    // The remembered camera position belongs to the beaten enemy; if it were kept, the next
    // event's first tap could skip the search.
    EXPECT_FALSE(button->HasFoundCameraPos());
}

// Tests both sides of the limit with the same allies: 1000 against 1000 fights, 1000 against 1001
// is turned away with a tip and a sound.
TEST_F(BattleEvent, TheAlliesMustReachTheEnemysAbility) {
    // Role 1 unowned: 100 + 150 + 200 + 250 + 300 = 1000.
    Levels({0, 10, 10, 10, 10, 10});
    // The enemy's ability is passed in directly, so the chapter gained by winning the first round
    // has no effect on the second.
    for (const int enemy : {1000, 1001}) {
        SCOPED_TRACE(enemy);
        const bool fights = enemy == 1000;
        BattleForm* form = OpenThroughEnemy(enemy);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Text(*form, "m_TxtAllyAbility"), "1000");
        EXPECT_EQ(Text(*form, "m_TxtEnemyAbility"), std::to_string(enemy));
        // Opening the form may log too; clearing here ties the sound's message to the tap on the
        // start button.
        Engine::Log::Clear();
        ASSERT_TRUE(Click(*form, "m_BtnStartBattle"));
        Rig().world.RunFrame();
        EXPECT_EQ(form->State(), fights ? BattleForm::kFighting : BattleForm::kReady);
        // The tip and sound 15 ("ResourceNotEnough", whose clip the sample data lacks: its play is logged).
        const auto tipShown = [] {
            // The tip is recognised by its text's term, which does not depend on the language
            // shown. Inactive children are searched as well.
            for (OrvelKit::BaseTip* tip : GameInstance::Tip()->ShownTips())
                for (const Framework::Text* text : tip->Owner().GetComponentsInChildren<Framework::Text>(true))
                    if (text->Term() == "Tips_InsufficietPower") return true;
            return false;
        };
        EXPECT_EQ(tipShown(), !fights);
        EXPECT_EQ(Engine::Log::Contains("Sounds/ResourceNotEnough"), !fights);
        if (fights) {
            EXPECT_NEAR(Fight(*form), 1.6, 0.11);
            ASSERT_TRUE(Click(*form, "m_BtnClaim"));
        } else {
            EXPECT_TRUE(Visible(*form, "m_BtnClose"));
            ASSERT_TRUE(Click(*form, "m_BtnClose"));  // still ready: it can be closed
        }
        ASSERT_TRUE(Rig().RunUntil([] { return Form() == nullptr; }));
    }
}

// Checks how a role's level picks its model and scale, and that a role keeps its own slot when
// others are missing. The levels sit on both sides of the evolution limits 10 and 20: 9 is still a
// student, 10 and 19 are spirits, 20 is a demon.
TEST_F(BattleEvent, EachRoleTakesItsSlotInTheFormOfItsLevel) {
    // Levels up to 20 for role 3 (Ability 15 x level), beside the sample's rows.
    std::string levels;
    // Gives the rows 311 to 320; level 20, for example, has an ability of 15 x 20 = 300.
    for (int lv = 11; lv <= 20; ++lv) levels += fmt::format("\t{}\t3\t{}\t{}\t0\t0\n", 300 + lv, lv, 15 * lv);
    AddDemonRows(levels);

    struct Case {
        int level;  // of role 3
        const char* asset;
        float scale;
    };
    const Case cases[] = {{9, "Role/Student/Student3", -0.6f},
                          {10, "Role/Spirit/Spirit3", -0.55f},
                          {19, "Role/Spirit/Spirit3", -0.55f},
                          {20, "Role/Demon/Demon3", -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Roles 1 and 4 unowned: roles 2, 3, 5 and 6 keep slots 1, 2, 4 and 5.
        Levels({0, 1, c.level, 0, 1, 1});
        BattleForm* form = OpenThroughEnemy(1000);
        ASSERT_NE(form, nullptr);
        const auto& entries = form->RoleModelShowDatas();
        // The enemy comes first, then the four owned roles without gaps, which is why the entry
        // numbers below differ from the slot numbers.
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(entries[0].AssetName(), "Role/Enemy/Enemy_1");
        const Engine::Vector3 enemySlot{0.32f + 1.2f, 0.4f, 0.0f};
        EXPECT_LT(glm::distance(entries[0].LocalOffset(), enemySlot), 1e-5f);
        // Indexed by slot, and a role's slot is its number less one. Each position is the allies'
        // common base plus the slot's own offset, the third value setting the depth.
        const Engine::Vector3 slots[] = {{-0.24f - 0.75f, 0.16f + 0.6f, 0.1f}, {-0.24f - 1.25f, 0.16f + 0.6f, 0.1f},
                                         {-0.24f - 1.0f, 0.16f + 1.2f, 0.2f}, {-0.24f - 1.0f, 0.16f, 0.01f},
                                         {-0.24f - 0.5f, 0.16f, 0.02f},        {-0.24f - 1.5f, 0.16f, 0.0f}};
        const struct {
            std::size_t entry;
            int slot;
            const char* asset;
        } allies[] = {{1, 1, "Role/Student/Student2"}, {2, 2, c.asset}, {3, 4, "Role/Student/Student5"}, {4, 5, "Role/Student/Student6"}};
        for (const auto& a : allies) {
            EXPECT_EQ(entries[a.entry].AssetName(), a.asset);
            EXPECT_LT(glm::distance(entries[a.entry].LocalOffset(), slots[a.slot]), 1e-5f) << a.asset;
        }
        EXPECT_FLOAT_EQ(entries[2].LocalScale().x, c.scale);
        // The x scale is negative and mirrors the model; the y scale has the same size but is
        // positive, so the model stays upright.
        EXPECT_FLOAT_EQ(entries[2].LocalScale().y, -c.scale);
        // At level 9 this is 10 + 135 + 25 + 30 = 200, and at level 20 it is 365.
        EXPECT_EQ(form->AllyAbility(), 10 + 15 * c.level + 25 + 30);
        // The preview renders them at 900 x 600 into the roles image.
        ASSERT_NE(form->RolesImage()->Texture(), nullptr);
        EXPECT_EQ(form->RolesImage()->Texture(), GameInstance::ModelShow()->ModelTexture());
        EXPECT_EQ(GameInstance::ModelShow()->RenderTextureSize(), (glm::ivec3{900, 600, 1}));
        ASSERT_TRUE(Click(*form, "m_BtnClose"));
        ASSERT_TRUE(Rig().RunUntil([] { return Form() == nullptr; }));
    }
}

// A level beyond the table must not break the form: the role still gets its place and an error
// names it, but it adds no strength. By its level it would be a spirit; without a row the student
// is shown.
TEST_F(BattleEvent, AnOwnedLevelWithoutItsRowCountsNothingAndShowsTheStudent) {
    Levels({11, 0, 0, 0, 0, 0});  // the sample's role 1 ends at level 10
    BattleForm* form = OpenThroughEnemy(1000);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->RoleModelShowDatas().size(), 2u);
    EXPECT_EQ(form->RoleModelShowDatas()[1].AssetName(), "Role/Student/Student1");
    EXPECT_EQ(form->AllyAbility(), 0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "role 1 at level 11"));
}

TEST_F(BattleEvent, ASeventhFirstLevelRoleFindsNoSlotAndIsLeftOut) {
    // Role 7 needs a row of its own, here with ability 35, so that the lack of a slot is the
    // reason it is left out and not a missing row.
    AddDemonRows("\t701\t7\t1\t35\t70\t0\n");
    Levels({1, 1, 1, 1, 1, 1});
    // Set separately, because Levels covers roles 1 to 6 only.
    SettingExtension::SetDemonLevel(Setting(), 7, 1);
    BattleForm* form = OpenThroughEnemy(1000);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->RoleModelShowDatas().size(), 7u);  // the enemy and six allies
    EXPECT_EQ(form->RoleModelShowDatas()[6].AssetName(), "Role/Student/Student6");
    // The sum is 105; counting role 7 would make it 140. A role that is not shown does not fight
    // either.
    EXPECT_EQ(form->AllyAbility(), 5 + 10 + 15 + 20 + 25 + 30);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "role 7 has no ally slot"));
}

TEST_F(BattleEvent, TheRewardFollowsTheIncomeAndAWatchedAdvertDoublesIt) {
    // Wraps the services in force at this moment, so it must be made before the line that installs
    // it.
    IncomeServices services(OrvelUI::MarqueeServices());
    services.income = 2.5;  // x 60 x "BattleReward" 2 + 100 = 400
    OrvelUI::SetMarqueeServices(&services);
    Levels({10, 10, 10, 10, 10, 10});
    Framework::SettingComponent& setting = Setting();
    // Shortens the desktop advert's delay to 0.2 s, well inside the 600 ms that the cancelled
    // round waits.
    setting.SetFloat(Sdk::DesktopNativeHost::AdDelaySetting, 0.2f);
    // The cancelled round comes first: it must leave the won fight open, so that the plain claim
    // still works and pays the single 400.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        BattleForm* form = OpenThroughEnemy(1000);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Text(*form, "m_TxtReward"), "400");
        ASSERT_TRUE(Click(*form, "m_BtnStartBattle"));
        Fight(*form);
        // Decides how the next advert ends, so it has to be set before the double claim is tapped.
        setting.SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, cancelled);
        const int chapter = Chapter();
        ASSERT_TRUE(Click(*form, "m_BtnDoubleClaim"));
        if (cancelled) {
            // The desktop's advert answers after its delay (real time); nothing is claimed.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
            // The advert's delay runs on real time, so the wait watches the steady clock while
            // frames keep running; game time would not measure it.
            Rig().RunUntil([&] { return std::chrono::steady_clock::now() > until; });
            EXPECT_EQ(form->State(), BattleForm::kWon);
            EXPECT_TRUE(Visible(*form, "m_BtnClaim"));
            EXPECT_TRUE(Visible(*form, "m_BtnDoubleClaim"));
            EXPECT_EQ(Chapter(), chapter);
            ASSERT_TRUE(Click(*form, "m_BtnClaim"));
            ASSERT_TRUE(Rig().RunUntil([] { return Form() == nullptr; }));
            EXPECT_EQ(LocalCoins(), ServerCoins() + 400);
        } else {
            ASSERT_TRUE(Rig().RunUntil([] { return Form() == nullptr; }));
            // Twice 400 for this round alone. The 400 claimed in the round before is part of the
            // server's balance by now and does not show in the difference.
            EXPECT_EQ(LocalCoins(), ServerCoins() + 800);
        }
        // Either claim moves on by exactly one chapter; the doubled one does not count twice.
        EXPECT_EQ(Chapter(), chapter + 1);
    }
}

// Starts at the sample's last chapter, whose claim sets the chapter to -1. From then on the button
// is disabled, slides out and stays out.
TEST_F(BattleEvent, TheLastChaptersClaimEndsTheEventForGood) {
    SettingExtension::SetCurrentBattleChapter(Setting(), 5);
    SettingExtension::SetPassConditionGuide(Setting(), 8, true);
    Levels({10, 10, 10, 10, 10, 10});
    WaitForButton();
    ASSERT_TRUE(Rig().RunUntil([] { return ShownEnemy() != nullptr; }));
    EXPECT_EQ(ShownEnemy()->FormData().Ability, 25000);
    // The claim advances the stored chapter, whatever ability the enemy had, so a beatable enemy
    // can stand in for the one of 25000 that these allies could not match.
    BattleForm* form = OpenThroughEnemy(1000);  // a weaker enemy, for allies of 1050
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Click(*form, "m_BtnStartBattle"));
    Fight(*form);
    ASSERT_TRUE(Click(*form, "m_BtnClaim"));
    ASSERT_TRUE(Rig().RunUntil([] { return Form() == nullptr; }));
    EXPECT_EQ(Chapter(), -1);
    ASSERT_NE(Button(), nullptr);
    EXPECT_TRUE(Button()->IsDisabled());
    ASSERT_TRUE(Rig().RunUntil(ButtonOut));
    Engine::Time::SetTimeScale(10.0f);
    const double start = Engine::Time::Now();
    // Runs 630 game seconds, longer than the gap after which another event would otherwise have
    // been due.
    Rig().RunUntil([&] { return Engine::Time::Now() - start > kGapSeconds + 30; }, std::chrono::seconds(120));
    EXPECT_FALSE(ButtonIn());
    EXPECT_EQ(ShownEnemy(), nullptr);
}

}  // namespace
