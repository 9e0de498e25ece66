// A world on a manual clock with what the controller's scene operations and
// the main mode reach: entities shown from registered templates, the sample
// form table with recording main screen, resource bar and effect layer, tips,
// the object pools, settings and tasks; the venue's entity classes are small
// recording stand-ins installed through SceneServices.
#pragma once
#include <optional>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "game/game_controller.h"
#include "game/main_mode.h"
#include "game/scene_seams.h"
#include "kit/canvas_form.h"
#include "kit/canvas_ui_group_helper.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "kit/tip_component.h"
#include "kit/tip_templates.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "kit/tip_form.h"
#include "platform/framework/widgets.h"
#include "kit/asset_utility.h"
#include "platform/engine/application.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/object_pool_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "config/param_utility.h"
#include "game/instantiated_object.h"
#include "game/scene_entity_data.h"
#include "kit/timer_component.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"

namespace GameTest {

// What the stand-ins saw, shared by every copy of a template.
struct SceneRecord {
    std::vector<std::pair<OrvelGame::UIEffectType, Engine::Vector3>> flights;  // type, target
    std::vector<std::pair<OrvelGame::CostType, Engine::Vector3>> resourceFlights;
    std::vector<std::pair<int, int>> bottomBar;  // button, form serial id
    int fameAnims = 0;
    std::vector<int> shownDemons;  // role ids
    int loadDemons = 0;
    int battleEnters = 0, battleLeaves = 0, battleResets = 0, battleUpdates = 0;
};
// Global rather than a fixture member, because the recording forms are made from registered
// templates and have no pointer back to the fixture. The fixture's constructor assigns an empty
// record, so the counts of one test don't reach the next.
inline SceneRecord g_Scene;

// Each anchor has its own x value (1 to 5, then 10 and 11), so a test can tell from a shown
// entity's position alone which anchor the controller used. The room queries answer empty, null or
// -1, which stands for a venue with nothing built.
class SceneMap final : public OrvelKit::EntityBase, public OrvelGame::IBuildingMap, public OrvelGame::IMapAnchors {
public:
    SceneMap() = default;
    SceneMap(const SceneMap&) = default;
    std::vector<const OrvelGame::IOutputRoom*> ExerciseRooms() const override { return {}; }
    std::vector<const OrvelGame::IOutputRoom*> LeisureRooms() const override { return {}; }
    std::vector<const OrvelGame::IOutputRoom*> TestRooms() const override { return {}; }
    const OrvelGame::IOutputRoom* BoothRoom() const override { return nullptr; }
    const OrvelGame::IOutputRoom* ShowRoom() const override { return nullptr; }
    int FindExerciseRoomIndex(int) const override { return -1; }
    const OrvelGame::IOutputRoom* GetUnlockedExerciseRoomAt(int, int) const override { return nullptr; }
    bool HasLowestCostBuilding(int) const override { return false; }
    bool HasLotusFigure() const override { return false; }
    bool IsCaveUnlocked() const override { return false; }
    std::optional<Engine::Vector3> ShowDemonPosition(int) const override { return std::nullopt; }
    Engine::Vector3 ComingPosition() const override { return {2, 0, 0}; }
    Engine::Vector3 GuideMonsterBornPos() const override { return {1, 0, 0}; }
    std::vector<Engine::Vector3> BornPoints() const override { return {{10, 0, 0}, {11, 0, 0}}; }
    Engine::Vector3 Test1Entry() const override { return {3, 0, 0}; }
    Engine::Vector3 EnemyPosition() const override { return {4, 0, 0}; }
    std::vector<Engine::Vector3> ShowDemonPositions() const override { return demonPlaces; }
    std::vector<Engine::Vector3> demonPlaces{{5, 0, 0}};
};
class FakeMonster final : public OrvelKit::EntityBase {};
class FakeFigure final : public OrvelKit::EntityBase {};

class FakeGameForm final : public OrvelKit::CanvasForm, public OrvelGame::IGameForm {
public:
    FakeGameForm() = default;
    FakeGameForm(const FakeGameForm&) = default;
    void ShowUIGuideHand(Engine::SceneObject&) override {}
    void HideUIGuideHand() override {}
    // Keeps the call order; the battle tests compare the pair with button 2 and the serial id of
    // the form that was opened.
    void ChangeBottomBarBtnStatus(int button, int serial) override { g_Scene.bottomBar.emplace_back(button, serial); }
    // The two image positions differ in both coordinates, so a flight aimed at the wrong image
    // shows up. Flights end 50 above them: (100, 200) gives a target of (100, 250).
    Engine::Vector3 RoleImagePosition() const override { return {100, 200, 0}; }
    Engine::Vector3 RankImagePosition() const override { return {300, 400, 0}; }
};
class FakeResourceBar final : public OrvelKit::CanvasForm, public OrvelGame::IResourceBarForm {
public:
    FakeResourceBar() = default;
    FakeResourceBar(const FakeResourceBar&) = default;
    void PlayFameFadeAnim() override { ++g_Scene.fameAnims; }
    bool ItemIconPosition(OrvelGame::CostType type, Engine::Vector3& at) const override {
        at = {static_cast<float>(type), 1000, 0};
        return true;
    }
};
// Records the kind and the target of a flight and drops its start, so tests can check where a
// flight goes but not where it came from.
class FakeEffectForm final : public OrvelKit::CanvasForm, public OrvelGame::IEffectForm {
public:
    FakeEffectForm() = default;
    FakeEffectForm(const FakeEffectForm&) = default;
    void PlayScatteredParticlesMoveEffect(OrvelGame::UIEffectType type, Engine::Vector3, Engine::Vector3 target) override {
        g_Scene.flights.emplace_back(type, target);
    }
    void PlayGetResourceUIEffect(OrvelGame::CostType type, Engine::Vector3, Engine::Vector3 target) override {
        g_Scene.resourceFlights.emplace_back(type, target);
    }
};

class FakePlayer final : public OrvelGame::IScenePlayer {
public:
    int GotoMainTaskType() const override { return gotoType; }
    bool NoNeedShowDemon() const override { return noNewDemons; }
    void LoadUnlockedDemon(OrvelGame::IBuildingMap&) override { ++g_Scene.loadDemons; }
    // The role id comes from the entity's data, so the data must be attached before the demon is
    // handed over. An entity whose data is of another type leaves no record.
    void AddShownDemonEntity(OrvelKit::EntityBase& demon) override {
        if (auto* data = dynamic_cast<OrvelGame::DemoData*>(demon.Data())) g_Scene.shownDemons.push_back(data->RoleId);
    }
    // Answer of GotoMainTaskType. The guide hand test sets 10 and then 4 to see the hand kept and
    // then hidden when a form opens.
    int gotoType = 0;
    bool noNewDemons = true;
};

// Running follows OnEnter and OnLeave as a real mode's would, so a second enter event meets a
// running battle. A test may also set the flag directly to pose as mid-battle without adding to
// battleEnters.
class FakeBattle final : public OrvelGame::IBattleMode {
public:
    bool Running() const override { return running; }
    void OnEnter() override {
        running = true;
        ++g_Scene.battleEnters;
    }
    void OnLeave() override {
        running = false;
        ++g_Scene.battleLeaves;
    }
    void ResetLevel() override { ++g_Scene.battleResets; }
    void OnUpdate(float) override { ++g_Scene.battleUpdates; }
    bool running = false;
};

class SceneFixture : public ::testing::Test {
protected:
    // The member initialisers have already built the world and its components when this body runs.
    // What follows is ordered: tables before the lookups that read them, templates and services
    // before the handlers are subscribed, then one frame to settle.
    SceneFixture() {
        Engine::Application::Reset();
        shell.AddComponent<OrvelKit::GameInstance>();
        // The controller is a singleton that outlives every fixture, so the map and the unlocked
        // count an earlier test left in it are dealt with before anything is shown.
        controller.ClearBuildingMap();
        controller.RefreshUnlockedMonsterCount();
        g_Scene = {};
        OrvelKit::GameEntityExtension::ClearAllCallbacks();
        for (const char* group : {"Default", "Effect", "Environment", "Item", "Role"}) entities.AddEntityGroup(group);
        // A row holds the entity id, its asset name and a folder that may be empty. Row 4 leads to
        // the asset "Role/Student/Student3", row 1 to plain "Scene_1".
        LoadTable<OrvelKit::DREntity>(
            "\t1\tScene_1\t\n"
            "\t2\tStudent1\tRole/Student\n"
            "\t3\tStudent2\tRole/Student\n"
            "\t4\tStudent3\tRole/Student\n"
            "\t20\tGuideHand\tEffect\n");
        // The builders are empty because the entity's logic class comes from the kinds installed
        // below, not from the template. Spirit3 and Boss have no row in the entity table above.
        for (const char* asset : {"Scene_1", "Role/Student/Student1", "Role/Student/Student2", "Role/Student/Student3",
                                  "Effect/GuideHand", "Role/Spirit/Spirit3", "Role/Enemy/Boss"})
            resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset(asset), [](Engine::SceneObject&) {});
        // Role n points to entity row n + 1, so showing role 3 leads through row 4 to Student3.
        // The demon test checks that path.
        LoadTable<OrvelKit::DRRole>(RoleRow(1, 2) + RoleRow(2, 3) + RoleRow(3, 4));

        ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
        // Depths rise from 1 to 4 in list order: Default, Dialog, Top, Guide.
        int depth = 0;
        for (const char* group : {"Default", "Dialog", "Top", "Guide"}) ui.AddUIGroup(group, ++depth);
        // The form table is the project's real data, so form ids and asset paths match it. Binary
        // mode hands the parser the line ends unchanged. If the file can't be opened the text is
        // empty, and RegisterForm then fails on the missing row.
        std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/data/DataTables/UIForm.txt", std::ios::binary);
        LoadTable<OrvelKit::DRUIForm>(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
        RegisterForm<FakeGameForm>(OrvelKit::UIFormType::U_Game);
        RegisterForm<FakeResourceBar>(OrvelKit::UIFormType::U_ResourceBar);
        RegisterForm<FakeEffectForm>(OrvelKit::UIFormType::U_Effect);
        OrvelKit::RegisterEmptyUIFormTemplates(resource, *tables.GetDataTable<OrvelKit::DRUIForm>());

        tipRoot.AddRectTransform();
        tips.SetRoot(&tipRoot);
        tips.SetPrefabTip(&tipTemplate);
        // Single spawn means that an object in use isn't handed out again until it is returned.
        // The pool test looks this pool up by the same name, so the two strings must agree.
        pools.CreateSingleSpawnObjectPool<OrvelGame::InstantiatedObject>("AllInstantiatedObjects", 60.0f, 60, 60.0f);

        kinds.Map = Framework::EntityLogicType::Of<SceneMap>();
        kinds.Monster = Framework::EntityLogicType::Of<FakeMonster>();
        // These four kinds share one class, so Shown<FakeFigure>() counts bubbles, demons, enemies
        // and guide hands together. A test that counts figures should show one kind at a time.
        kinds.Bubble = kinds.Demon = kinds.Enemy = kinds.GuideHand = Framework::EntityLogicType::Of<FakeFigure>();
        // The services receive pointers to fixture members, which is why the destructor uninstalls
        // them before those members go.
        OrvelGame::SceneServices::Install(&kinds, &player, &battle);
        controller.SubscribeSceneHandlers();
        // One frame lets the set-up settle, then the log is emptied, so a test that counts log
        // lines counts its own.
        world.RunFrame();
        Engine::Log::Clear();
    }
    // Runs before the members are destroyed, so the world and the event component still exist
    // while the controller hides the hand and unsubscribes. The mode and first-monster seams are
    // static and must be put back here, or the next test would start with them.
    ~SceneFixture() override {
        controller.HideSceneGuideHand();
        controller.UnsubscribeSceneHandlers();
        OrvelGame::SceneSeams::SetCurrentMode(nullptr);
        OrvelGame::SceneSeams::SetFirstMonster(false);
        OrvelGame::SceneServices::Uninstall();
        controller.ClearBuildingMap();
        Engine::Application::Reset();
    }

    // Returns void because ASSERT_TRUE needs it. A failed parse ends this helper but not its
    // caller, which goes on with the table as it is.
    template <typename T>
    void LoadTable(std::string_view text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        // A view over the caller's text, not a copy. A temporary string passed as the argument
        // lives until the call returns, which is long enough for Load.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }

    // The first two cells carry the role id and entity id; the rest are filler that gives the row
    // its full number of cells.
    static std::string RoleRow(int id, int entityId) {
        return "\t" + std::to_string(id) + "\t" + std::to_string(entityId) + "\ta\tb\tc\td\te\tf\tg\th\ti\t0\t0\tt\tr\tg\th\t0\t0\n";
    }
    // Needs the form table to be loaded, since the asset path is taken from the form's row. The
    // rect transform is added before the form component.
    template <typename Form>
    void RegisterForm(int formId) {
        const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
        ASSERT_NE(row, nullptr);
        resource.RegisterTemplate(OrvelKit::UIExtension::UIFormAssetPath(*row), [](Engine::SceneObject& root) {
            root.AddRectTransform();
            root.AddComponent<Form>();
        });
    }
    // A frame is 0.05 s on the manual clock, so Frames(3) moves time on by 0.15 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame();
    }
    // The map shown and its shown event handled.
    void ShowMapAndWait() {
        // The map arrives some frames after the request. The wait is capped at 10 frames, so a map
        // that doesn't come fails the assertion instead of hanging the run.
        controller.ShowMap(1);
        for (int i = 0; i < 10 && controller.BuildingMap() == nullptr; ++i) world.RunFrame();
        ASSERT_NE(controller.BuildingMap(), nullptr);
    }
    // Gives one entry per shown tip, in order. A tip whose text is missing or inactive gives an
    // empty string, so the length still equals the number of tips. The cast presumes that every
    // shown tip is a TipForm.
    std::vector<std::string> TipTerms() const {
        std::vector<std::string> terms;
        for (OrvelKit::BaseTip* tip : tips.ShownTips()) {
            Framework::Text* text = static_cast<OrvelKit::TipForm*>(tip)->TxtMessage();
            terms.push_back(text && text->Owner().ActiveSelf() ? text->Term() : std::string());
        }
        return terms;
    }
    // Filters the loaded entities by dynamic type and keeps their order. The pointers belong to
    // the world and may not outlive the entity, so fetch them again after running frames.
    template <typename T>
    std::vector<T*> Shown() const {
        std::vector<T*> found;
        for (Framework::EntityLogic* e : entities.GetAllLoadedEntities())
            if (auto* t = dynamic_cast<T*>(e)) found.push_back(t);
        return found;
    }

    // Members are initialised in declaration order and destroyed in reverse. The log capture comes
    // first, so it covers the whole life of the world, and the world precedes the references taken
    // from it. Moving a component above shell would use shell before it is bound.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.05);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    OrvelKit::TimerComponent& timers = shell.AddComponent<OrvelKit::TimerComponent>();
    Framework::ResourceComponent& resource = shell.AddComponent<Framework::ResourceComponent>();
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();
    Framework::UIComponent& ui = shell.AddComponent<Framework::UIComponent>();
    Framework::ObjectPoolComponent& pools = shell.AddComponent<Framework::ObjectPoolComponent>();
    Framework::SettingComponent& setting = shell.AddComponent<Framework::SettingComponent>();
    OrvelKit::TaskComponent& tasks = shell.AddComponent<OrvelKit::TaskComponent>();
    OrvelKit::TipComponent& tips = shell.AddComponent<OrvelKit::TipComponent>();
    Engine::SceneObject& tipRoot = world.CreateObject("TipRoot");
    Engine::SceneObject& tipItem = OrvelKit::TipTemplates::BuildTipItem();
    // Built from tipItem, so it must stay below it.
    Engine::SceneObject& tipTemplate = OrvelKit::TipTemplates::BuildTip(tipItem);
    OrvelGame::SceneEntityKinds kinds;
    FakePlayer player;
    FakeBattle battle;
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
};

}  // namespace GameTest
