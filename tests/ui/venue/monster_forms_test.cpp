// The monster list, its cells, the level-up form, the main screen's monsters
// button and the evolution showcase, from their data templates, over the
// sample Demon and Role tables, a fake player record and fake player services.
#include <nlohmann/json.hpp>

#include "config/param_utility.h"
#include "config/state/state_sources.h"
#include "kit/model_show_component.h"
#include "kit/subscriptions.h"
#include "platform/engine/camera.h"
#include "platform/framework/setting_component.h"
#include "tests/config/state/state_fixture.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/venue/item_position.h"
#include "ui/venue/monster_forms.h"

namespace FrameTest {
namespace {

using OrvelUI::MonsterStage;
using OrvelUI::MonsterUpgradeForm;
using FormType = OrvelKit::UIFormType;

// Stands in for the game's services: calls are written to vectors the tests compare, and nothing
// is charged or shown. The two answers a test can steer are acceptPayment and ability.
class FakeMonsterServices final : public OrvelUI::IMonsterFormServices {
public:
    // The amount is recorded before the answer is given, so a refused payment still appears in
    // payments. A level-up arrives as a negative number (-50 for a cost of 50), and the balances
    // set by Rich are left untouched.
    bool AddJade(int num) override {
        payments.push_back(num);
        return acceptPayment;
    }
    // The tip strings are plain labels matched against literals in the tests, so their spelling
    // has to stay the same on both sides.
    void ShowNotEnoughFameTip() override { tips.push_back("Tips_InsufficietFame"); }
    void ShowNotEnoughManaTip() override { tips.push_back("Tips_InsufficietDemonPower"); }
    void ShowFunctionNotOpenTip() override { tips.push_back("NotOpen"); }
    void AddNewUnlockOrUpgradeDemonRoleId(int roleId) override { revealed.push_back(roleId); }
    // Kept as {quality, type, progress}, the order the level-up test expects in {1, 5, 1}.
    void UpdateDailyTaskInfo(int quality, int type, int progress) override { daily.push_back({quality, type, progress}); }
    int CalculateUnlockedDemonAbility() const override { return ability; }

    bool acceptPayment = true;
    std::vector<int> payments, revealed;
    std::vector<std::string> tips;
    std::vector<std::vector<int>> daily;
    int ability = 0;
};

// Collects the role ids of upgrade events. The tests run a frame before reading roles, which gives
// a raised event time to arrive.
struct Upgrades {
    void OnUpgraded(const Framework::AnyRef&, const OrvelGame::DemonUpgradedEventArgs& e) { roles.push_back(e.RoleId); }
    std::vector<int> roles;
};

// Installs its own record and player as the global sources the forms read, opens forms through
// OpenUpgrade, and lets the tests check the record, the service logs and the event log afterwards.
// A test sets levels and balances before opening a form or clicking.
class MonsterFormsTest : public FrameFormTest {
protected:
    MonsterFormsTest() {
        OrvelUI::RegisterVenueComponents();
        RegisterTemplates();
        LoadTable<OrvelKit::DRDemon>("Demon.txt");
        LoadTable<OrvelKit::DRRole>("Role.txt");
        LoadTable<OrvelKit::DREntity>("Entity.txt");
        // One buff row: id 1001, type 10, level 1, factor -0.2. A test switches it on by setting
        // record.buffs[10] to 1.
        LoadText<OrvelKit::DRBuff>("#\tBuff\n#\tId\tType\tLv\tBuff\tCost\tCD\n\t1001\t10\t1\t-0.2\t50\t0\n");
        OrvelGame::StateSources::Install(nullptr, &record);
        OrvelUI::SetMonsterFormServices(&player);
        // The first level of each stage: 1 to 4 is Animal, 5 to 9 Spirit, 10 Demon. This is global
        // state, so the destructor clears it again.
        OrvelGame::ParamUtility::DefaultEvolutionLevel = {1, 5, 10};
        subscriptions.Subscribe<&Upgrades::OnUpgraded>(&upgrades);
    }
    // The body runs before the members are destroyed, so the global pointers to player and record
    // are withdrawn while both objects still exist.
    ~MonsterFormsTest() override {
        OrvelUI::SetMonsterFormServices(nullptr);
        OrvelGame::StateSources::Uninstall();
        OrvelGame::ParamUtility::DefaultEvolutionLevel.clear();
    }

    template <typename Row>
    void LoadText(std::string_view text) {
        // ASSERT_TRUE needs a void function and returns from this one only: a table that fails to
        // load marks the test as failed, but the fixture's constructor carries on.
        std::string error;
        auto& table = tables.CreateDataTable<Row>();
        ASSERT_TRUE(table.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, Framework::DataTableForm::Text, nullptr, error))
            << error;
    }
    // Opens the form for a role id and returns it after two frames, or nullptr when no serial was
    // given, so callers assert on the result. A failed initialisation is reported here, but the
    // form is still returned.
    MonsterUpgradeForm* OpenUpgrade(int roleId) {
        // The form receives a pointer to this int, so it is static to outlive the call. All calls
        // share it: the next one overwrites the id, and the tests close the earlier form before
        // opening another.
        static int boxed;
        boxed = roleId;
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, FormType::U_MonsterUpgrade, Framework::AnyRef(&std::as_const(boxed)));
        if (!serial) return nullptr;
        RunFrames(2);
        auto* form = ui.GetUIForm<MonsterUpgradeForm>(*serial);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        return form;
    }
    // The frame after Close lets the closing take effect; the form should not be used after this.
    void Close(OrvelKit::CanvasForm& form) {
        form.Close();
        RunFrames(1);
    }
    // Reads the object's own active flag, whatever its parents' state. The name must exist in the
    // form's template, as the result of FindDeep is dereferenced directly.
    static bool Shown(OrvelKit::CanvasForm& form, const char* name) { return form.Owner().FindDeep(name)->ActiveSelf(); }
    static Framework::Text& Text(OrvelKit::CanvasForm& form, const char* name) {
        return *form.Owner().FindDeep(name)->GetComponent<Framework::Text>();
    }
    // Writes the balances directly, 4 being fame and 2 jade, and raises no event. A form already
    // open has to be told separately, as the list test does.
    void Rich(std::int64_t fame, std::int64_t jade) {
        services.balances[4] = fame;
        services.balances[2] = jade;
    }

    // Added in the member initialiser, so the component is on the shell before the constructor
    // body runs.
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    StateTest::FakePlayerRecord record;
    FakeMonsterServices player;
    Upgrades upgrades;
    // Declared after upgrades and therefore destroyed before it, so the subscriptions never
    // outlive the listener they point to.
    OrvelKit::Subscriptions subscriptions;
};

// Level 4 is the last of the first stage, while 5 and 10 are the exact starts of the next two, so
// an off-by-one in the comparison would show.
TEST_F(MonsterFormsTest, StagesFollowTheEvolutionLevels) {
    const std::vector<std::tuple<int, MonsterStage, const char*>> cases = {
        {4, MonsterStage::Animal, "Role1_AnimalName"}, {5, MonsterStage::Spirit, "Role1_SpiritName"}, {10, MonsterStage::Demon, "Role1_DemonName"}};
    for (const auto& [level, stage, name] : cases) {
        SCOPED_TRACE(level);
        record.demon[1] = level;
        MonsterUpgradeForm* form = OpenUpgrade(1);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->CurrentStage(), stage);
        EXPECT_EQ(Text(*form, "m_TxtName").Term(), name);
        EXPECT_EQ(Text(*form, "m_TxtTitle").Term(), "EvolutionBook1");
        // The stage lines: the levels 1, 5 and 10, those not reached yet tinted black.
        EXPECT_EQ(Text(*form, "m_TxtDemon").Parameters().at(0).second, "10");
        // Levels 4 and 5 have not reached 10 and expect an alpha of 200/255, about 0.78; level 10
        // expects 1.
        const float demonAlpha = form->Owner().FindDeep("m_ImgDemon")->GetComponent<Framework::Image>()->GetColor().a;
        EXPECT_FLOAT_EQ(demonAlpha, level >= 10 ? 1.0f : 200.0f / 255.0f);
        Close(*form);
    }
}

TEST_F(MonsterFormsTest, LevelUpIntoAStageEvolvesAndPastItUpgrades) {
    Rich(1000, 1000);
    record.demon[1] = 4;
    MonsterUpgradeForm* form = OpenUpgrade(1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->NextCost(), 50);  // the level 5 row
    EXPECT_EQ(form->NextFame(), 40);
    // Drops whatever was played while the form opened, so the exact comparison below sees the
    // click's sound alone.
    services.sounds.clear();
    form->GetUpgradeButton()->DoClick();
    RunFrames(1);
    EXPECT_EQ(record.demon[1], 5);
    // Level 5 starts a stage, so the step plays sound 10; the plain step to 6 further down plays
    // 17.
    EXPECT_EQ(services.sounds, std::vector<int>{10});
    EXPECT_EQ(player.payments, std::vector<int>{-50});
    EXPECT_EQ(upgrades.roles, std::vector<int>{1});
    EXPECT_EQ(player.revealed, std::vector<int>{1});
    EXPECT_EQ(player.daily, (std::vector<std::vector<int>>{{1, 5, 1}}));
    EXPECT_EQ(form->CurrentStage(), MonsterStage::Spirit);

    services.sounds.clear();
    form->GetUpgradeButton()->DoClick();
    EXPECT_EQ(record.demon[1], 6);
    EXPECT_EQ(services.sounds, std::vector<int>{17});
    // The log still holds the first -50, so only the last entry is compared. The fake payment
    // deducts nothing, which leaves the balance at 1000 for both steps.
    EXPECT_EQ(player.payments.back(), -60);
}

// The buff's factor is added to 1: 100 * (1 - 0.2) = 80.
TEST_F(MonsterFormsTest, TheFeeBuffDiscountsTheCost) {
    record.demon[1] = 9;  // the level 10 row costs 100
    record.buffs[10] = 1;  // Buff -0.2
    MonsterUpgradeForm* form = OpenUpgrade(1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->NextCost(), 80);
}

TEST_F(MonsterFormsTest, RefusedLevelUpsChangeNothing) {
    record.demon[1] = 4;
    MonsterUpgradeForm* form = OpenUpgrade(1);
    ASSERT_NE(form, nullptr);
    struct Case {
        std::int64_t fame, jade;
        bool accept;
        const char* tip;
    };
    // Level 5 needs fame 40 and 50 jade. The first case is one fame short, the second has just
    // enough fame but is one jade short, and the third meets both limits exactly, leaving the
    // payment as the only obstacle.
    const Case cases[] = {
        {39, 1000, true, "Tips_InsufficietFame"},
        {40, 49, true, "Tips_InsufficietDemonPower"},
        {40, 50, false, "Tips_InsufficietDemonPower"},  // the payment refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        Rich(c.fame, c.jade);
        player.acceptPayment = c.accept;
        player.tips.clear();
        services.sounds.clear();
        // The handler is called directly, so the refusal has to come from its own checks and not
        // from the state of the button.
        form->OnBtnUpgradeClick();
        EXPECT_EQ(player.tips, std::vector<std::string>{c.tip});
        EXPECT_EQ(record.demon[1], 4);
        EXPECT_TRUE(services.sounds.empty());
        RunFrames(1);
        EXPECT_TRUE(upgrades.roles.empty());
    }
    // Unlike tips and sounds, payments is not cleared between cases; a single -50 shows that the
    // balance checks come before the payment.
    EXPECT_EQ(player.payments, std::vector<int>{-50}) << "only the refused payment was asked for";
}

// Balances are far above any cost here, so the level limit alone can stop the step. The handler is
// called directly because the button is hidden.
TEST_F(MonsterFormsTest, MaximumLevelHidesTheButtonAndDoesNothing) {
    Rich(100000, 100000);
    record.demon[1] = 10;
    MonsterUpgradeForm* form = OpenUpgrade(1);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Shown(*form, "m_BtnUpgrade"));
    EXPECT_TRUE(Shown(*form, "m_TxtMax"));
    form->OnBtnUpgradeClick();
    EXPECT_EQ(record.demon[1], 10);
    EXPECT_TRUE(player.payments.empty());
}

// Indexes count from 0, so role 1 is index 0 and role 6 index 5, the last. Calling the handler of
// a hidden button must leave the index where it is rather than wrap round.
TEST_F(MonsterFormsTest, SwitchButtonsHideAtTheEndsAndClamp) {
    MonsterUpgradeForm* form = OpenUpgrade(1);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Shown(*form, "m_BtnSwitchLeft"));
    EXPECT_TRUE(Shown(*form, "m_BtnSwitchRight"));
    form->OnBtnSwitchLeftClick();
    EXPECT_EQ(form->CurrentRoleIndex(), 0);
    ASSERT_TRUE(probe.Click(form->Owner().FindDeep("m_BtnSwitchRight")->Path())) << probe.LastError();
    RunFrames(1);
    EXPECT_EQ(form->CurrentRoleId(), 2);
    EXPECT_TRUE(Shown(*form, "m_BtnSwitchLeft"));
    Close(*form);

    form = OpenUpgrade(6);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CurrentRoleIndex(), 5);
    EXPECT_FALSE(Shown(*form, "m_BtnSwitchRight"));
    form->OnBtnSwitchRightClick();
    EXPECT_EQ(form->CurrentRoleIndex(), 5);
    EXPECT_TRUE(Shown(*form, "m_BtnSwitchLeft"));
}

// With fame 50, roles 1 and 2 go from level 0 to 1 as the list opens, each with a reveal and sound
// 9. Role 3 needs 150, so its cell shows that number in place of the name.
TEST_F(MonsterFormsTest, TheListUnlocksWhatFameAllowsAndItsDotsFollowTheBalances) {
    Rich(50, 0);
    player.ability = 15;
    auto* list = Open<OrvelUI::MonsterForm>(FormType::U_Monster);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->InitFailed()) << list->InitError();
    RunFrames(1);
    ASSERT_EQ(list->Items().size(), 6u);
    EXPECT_EQ(record.demon[1], 1);
    EXPECT_EQ(record.demon[2], 1);  // fame 50 is role 2's requirement
    EXPECT_EQ(record.demon[3], 0);
    EXPECT_EQ(player.revealed, (std::vector<int>{1, 2}));
    // Counted rather than compared whole, since opening the list may play other sounds too.
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), 9), 2);
    EXPECT_EQ(Text(*list, "m_TotalAbility").GetText(), "15");
    Engine::SceneObject& third = list->Items()[2]->Owner();
    EXPECT_TRUE(third.FindDeep("m_TxtFame")->ActiveSelf());
    EXPECT_EQ(third.FindDeep("m_TxtFame")->GetComponent<Framework::Text>()->GetText(), "150");
    EXPECT_FALSE(third.FindDeep("m_TxtName")->ActiveSelf());

    // Role 1's level 2 needs fame 10 and 20 jade: the dot follows a jade change.
    OrvelUI::ItemMonsterButton* dot = list->GetGuideButton();
    ASSERT_NE(dot, nullptr);
    // Fame 50 already covers the 10 needed, so the missing jade alone keeps the dot off.
    EXPECT_FALSE(dot->State());
    services.balances[2] = 20;
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Jade, 20));
    RunFrames(2);
    EXPECT_TRUE(dot->State());
    EXPECT_TRUE(dot->TipObject()->ActiveSelf());
    services.balances[2] = 0;
    // The balance drops without a resource event this time, so the refresh must come from the
    // notice that the upgrade form closed.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::MonsterUpgradeFormClosedArgs::Create());
    RunFrames(2);
    EXPECT_FALSE(dot->State());
    EXPECT_FALSE(dot->TipObject()->ActiveSelf());
}

// The balances are ample, so a hidden dot cannot be put down to a lack of fame or jade.
TEST_F(MonsterFormsTest, TheMainScreenButtonNeverShowsItsDotAndIsNotOpen) {
    Rich(100000, 100000);
    record.guides.insert(8);
    Engine::SceneObject& object = world.CreateObject("MonsterButton");
    ASSERT_TRUE(OrvelUI::FormTemplateLoader::Build(object, nlohmann::json::parse(R"({
        "image": {}, "button": true, "components": [{"type": "MonsterButton"}],
        "children": [{"name": "m_TipObject", "image": {}}]})")));
    RunFrames(2);
    auto* button = object.GetComponent<OrvelUI::MonsterButton>();
    EXPECT_FALSE(button->State());
    EXPECT_FALSE(object.Find("m_TipObject")->ActiveSelf());
    button->Button()->OnClick().Invoke();
    EXPECT_EQ(player.tips, std::vector<std::string>{"NotOpen"});
}

TEST_F(MonsterFormsTest, TheShowcaseShowsTheModelsTextureInItsRawImage) {
    Engine::SceneObject& previewObject = world.CreateObject("Preview");
    Engine::SceneObject& stage = world.CreateObject("Stage", &previewObject);
    auto& camera = world.CreateObject("ShowCamera", &stage).AddComponent<Engine::Camera>();
    Engine::SceneObject& modelRoot = world.CreateObject("ModelRoot", &stage);
    auto& uiRoot = world.CreateObject("UIRoot", &stage).AddComponent<Engine::Canvas>();
    auto& preview = previewObject.AddComponent<OrvelKit::ModelShowComponent>();
    preview.SetStage(&stage, &camera, &modelRoot.GetTransform(), &uiRoot);
    // Supplies a minimal model with one child under the role's prefab path. It must be registered
    // before the form opens and asks for it; the preview later knows it by the shorter name
    // without folder prefix and extension.
    resource.RegisterTemplate("Assets/GameMain/Entities/Role/Student/Student1.prefab", [](Engine::SceneObject& root) {
        Engine::SceneObject::Create("Body", &root);
    });
    RunFrames(1);
    const OrvelKit::DRRole* role = tables.GetDataTable<OrvelKit::DRRole>()->GetDataRow(1);
    const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, FormType::U_Evolution, Framework::AnyRef(role));
    ASSERT_TRUE(serial);
    RunFrames(2);
    auto* form = ui.GetUIForm<OrvelUI::EvolutionForm>(*serial);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->InitFailed()) << form->InitError();
    // Checked first, because two null textures would also pass the equality below.
    ASSERT_NE(form->Icon()->Texture(), nullptr);
    EXPECT_EQ(form->Icon()->Texture(), preview.ModelTexture());
    EXPECT_TRUE(preview.IsModelRegistered("Role/Student/Student1"));
    // No level was set for role 1, so the form shows the first stage's name and description.
    EXPECT_EQ(Text(*form, "NameText").Term(), "Role1_AnimalName");
    EXPECT_EQ(Text(*form, "DescText").Term(), "Role1_AnimalDes");
    services.sounds.clear();
    // 40 frames make 1.25 s, safely past the 32 frames of the delay; the exact comparison below
    // also proves that the effect sounds just once.
    RunFrames(40);  // 1 s at 1/32 s a frame, then the effect
    EXPECT_EQ(services.sounds, std::vector<int>{11});
    Close(*form);
    // Closing the form must also end the preview, which would otherwise go on showing a model
    // nobody displays.
    EXPECT_FALSE(preview.Showing());
}

}  // namespace
}  // namespace FrameTest
