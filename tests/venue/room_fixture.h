// Rooms on the venue map built from data/Venue/VenueLayout.json, in a world
// on a manual clock of 1/32 s per frame, with the services the rooms reach:
// data nodes, events, tables, settings, timers, the entity component (the
// visitor doubles) and the UI (placeholder forms of the sample "UIForm"
// table). Player, tutorial, controller and player record are fakes that
// record what the rooms ask of them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/dr_buff2.h"
#include "config/state/state_sources.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "game/game_controller.h"
#include "kit/canvas_ui_group_helper.h"
#include "kit/timer_component.h"
#include "kit/ui_form_templates.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/particles.h"
#include "platform/engine/scene_layout.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "venue/monster.h"
#include "venue/normal_entity_data.h"
#include "venue/room_services.h"
#include "venue/venue_layout.h"
#include "sample_tables.h"

namespace VenueTest {

// A visitor that stands where it is put and records what the rooms ask of it.
class VisitorDouble : public OrvelGame::Monster {
public:
    std::vector<Engine::Vector3> walks;  // the last point of every MoveTo
    std::vector<int> dispatches;         // GoingtoServicePoint indexes
    std::vector<float> services;         // StartService times
    int ends = 0;
    std::vector<int> coins;

    // Both overloads hand back the position they were given, so a room sends the visitor exactly
    // to the point it chose, with no offset for the visitor's own shape.
    Engine::Transform* GetServicePosition(Engine::Transform* position, Engine::SceneObject*) override { return position; }
    Engine::Transform* GetServicePosition(Engine::Transform* position) const override { return position; }
    // The visitor does not travel. An empty path is skipped because back() on an empty span is
    // undefined, so the number of walks can be lower than the number of calls. A test that needs
    // an arrival has to signal it itself, as the double reports none here.
    void MoveTo(std::span<const Engine::Vector3> targets, bool) override {
        if (!targets.empty()) walks.push_back(targets.back());
    }
    // Besides recording the index, this takes the step a queueing visitor makes when it is called:
    // RecruitQueue becomes QueueToSign and ChagingQueue becomes ChangingPoint. In any other step
    // the visitor keeps its step and just gets the new service index.
    void GoingtoServicePoint(int index) override {
        dispatches.push_back(index);
        SetServiceIndex(index);
        if (Step() == OrvelGame::MonsterStep::RecruitQueue) SetStep(OrvelGame::MonsterStep::QueueToSign);
        else if (Step() == OrvelGame::MonsterStep::ChagingQueue) SetStep(OrvelGame::MonsterStep::ChangingPoint);
    }
    // No timer is started, so a service does not end by itself; the room under test has to call
    // EndService, which is counted in ends.
    void StartService(float serviceTime) override { services.push_back(serviceTime); }
    void EndService() override { ++ends; }
    void ShowCoinEffect(int amount) override { coins.push_back(amount); }

    // Tests set these fields directly, and the getters below read them on each call, so a change
    // in the middle of a test counts from the next question on.
    int buildingId = 0, birthMode = 0, power = 0, targetPower = 100, roleId = 1;
    std::vector<int> powerGains;
    int wins = 0, loses = 0, roleChanges = 0;
    int TargetBuildingId() const override { return buildingId; }
    int BirthMode() const override { return birthMode; }
    int Power() const override { return power; }
    int TargetPower() const override { return targetPower; }
    int RoleId() const override { return roleId; }
    // Keeps the sum in power and the single gains in powerGains: gains of 30 and 20 give a power
    // of 50 and the list {30, 20}. There is no limit at the target, so 90 plus 20 becomes 110 with
    // a target of 100.
    void AddPower(int p) override {
        power += p;
        powerGains.push_back(p);
    }
    void PlayWin() override { ++wins; }
    void PlayLose() override { ++loses; }
    void ChangeToRole() override { ++roleChanges; }
};

class FakePlayer final : public OrvelGame::IPlayer {
public:
    std::map<int, std::int64_t> balances;
    struct Change {
        int num;
        int type;
        friend bool operator==(const Change&, const Change&) = default;
    };
    std::vector<Change> changes;  // AddCoin as type 1, AddFame as type 4
    float adMultiple = 1.0f;
    bool ignoreClicks = false;
    int mainTaskAsks = 0;

    // A type without an entry counts as a balance of 0. The lookup goes through find because
    // operator[] would insert an entry and cannot be used in a const method.
    std::int64_t GetItemNum(int costType) const override {
        const auto it = balances.find(costType);
        return it == balances.end() ? 0 : it->second;
    }
    bool AddCoin(int num, bool) override { return Add(num, 1); }
    bool AddFame(int num, bool) override { return Add(num, 4); }
    bool AddItem(int num, int costType, bool) override { return Add(num, costType); }
    float CurrentAdIncomeMultiple() const override { return adMultiple; }
    bool IgnoreSceneClick() const override { return ignoreClicks; }
    void UpdateMainTask() override { ++mainTaskAsks; }

private:
    // Records the change, with a payment as a negative number, but leaves balances alone and
    // reports success even when the balance is too small. A refusal therefore has to come from the
    // caller checking GetItemNum first. After paying 100 from a balance of 100, the fake still
    // reports 100, so a test sets the balance anew when it needs a lower one.
    bool Add(int num, int type) {
        changes.push_back({num, type});
        return true;
    }
};

class FakeGuide final : public OrvelGame::IGuide {
public:
    // At step 11 the recruit place lets visitors come, while at step 1 it holds them back, so a
    // test starts with spawning open unless it changes this.
    int step = 11;
    bool blockTest = false, unlockTest1 = false;
    // Holds the started chapters in the order of the calls, so a chapter started twice appears
    // twice.
    std::vector<std::string> chapters;
    int GuideStep() const override { return step; }
    bool BlockTest() const override { return blockTest; }
    bool IsGuideUnlockTest1() const override { return unlockTest1; }
    void TestGuide() override { chapters.emplace_back("Test"); }
    void OreGuide() override { chapters.emplace_back("Ore"); }
    void RecruitGuide() override { chapters.emplace_back("Recruit"); }
    void ManagementGuide() override { chapters.emplace_back("Management"); }
};

class FakeController final : public OrvelGame::IRoomController {
public:
    // Becomes the result of GetBuildingResource. A request is added to collections even when this
    // is false, so a test can tell a refused request from one that was not made.
    bool sends = true;  // the channel queues requests
    // SetLockSendMSG and LockSendMSG share this flag. A collection request does not touch it, so
    // it stays as the caller or the test last set it.
    bool lock = false;
    std::vector<std::vector<std::int8_t>> collections;
    struct Spawn {
        int mode;
        bool ad;
        Engine::Vector3 at;
        int room;
        double time;  // s, scaled, when asked
    };
    std::vector<Spawn> spawns;
    int fameTips = 0, coinTips = 0;
    std::vector<std::string> tips;
    std::vector<int> flights;

    bool GetBuildingResource(std::vector<std::int8_t> buildings) override {
        collections.push_back(buildings);
        return sends;
    }
    bool LockSendMSG() const override { return lock; }
    void SetLockSendMSG(bool locked) override { lock = locked; }
    // Notes the request and creates no visitor. The scaled time is taken at the moment of the
    // call, so the difference between two entries is the spawn gap in game time, such as 10 s at 6
    // visitors a minute.
    void ShowMonster(int mode, bool ad, Engine::Vector3 at, int room) override { spawns.push_back({mode, ad, at, room, Engine::Time::Now()}); }
    void ShowNotEnoughFameTip() override { ++fameTips; }
    void ShowNotEnoughCoinTip() override { ++coinTips; }
    void ShowTip(const char* term) override { tips.emplace_back(term); }
    int materialTips = 0, levelTips = 0;
    void ShowNotMaterialsTip() override { ++materialTips; }
    void ShowNotOpenLevelTip() override { ++levelTips; }
    // One pair type serves two lists: operations fills it with a building id and its operation,
    // itemRequests with an item id and its type.
    struct Operate {
        int id, op;
        friend bool operator==(const Operate&, const Operate&) = default;
    };
    std::vector<Operate> operations;
    void OperateBuilding(int id, int op) override { operations.push_back({id, op}); }
    void PlayUIEffectGetResource(int costType, Engine::Vector3) override { flights.push_back(costType); }
    // Effects: a new object under the parent with a particle system of 0.5 s.
    std::vector<std::string> effectsTaken;
    // Borrowed pointers in the order of return. The objects are not destroyed on return and stay
    // under their parent, so an entry is valid as long as that object lives; the number of entries
    // can be compared at any time.
    std::vector<Engine::SceneObject*> effectsReturned;
    // Loads nothing: the path is noted and the same plain effect is made for any path. The
    // callback runs before this method returns, so the caller's state has to be prepared for the
    // effect before it asks.
    void TakeEffect(std::string_view path, Engine::SceneObject& parent, std::function<void(Engine::SceneObject*)> ready) override {
        effectsTaken.emplace_back(path);
        Engine::SceneObject& effect = Engine::SceneObject::Create("Effect", &parent);
        auto& particles = effect.AddComponent<Engine::ParticleSystem>();
        // Particles born at the very end of the 0.5 s live another 0.25 s, so the system is
        // finished 0.75 s after it starts. It must not loop, or it would not finish at all, and it
        // waits for the caller to play it.
        particles.SetDuration(0.5f);
        particles.SetLoop(false);
        particles.SetStartLifetime(0.25f);
        particles.SetPlayOnAwake(false);
        ready(&effect);
    }
    void ReturnEffect(Engine::SceneObject* effect) override { effectsReturned.push_back(effect); }
    std::vector<int> coachRequests;
    void UpCoach(std::int8_t coachId) override { coachRequests.push_back(coachId); }
    std::vector<Operate> itemRequests;  // {item id, type}
    void AddBuildingItem(int itemId, int type) override { itemRequests.push_back({itemId, type}); }
};

class FakePlayerInfo final : public OrvelGame::IPlayerInfo {
public:
    float incomeRate = 1.0f;
    std::string NickName() const override { return {}; }
    std::string PlayerId() const override { return {}; }
    float IncomeRate() const override { return incomeRate; }
    int BattleLevel() const override { return 1; }
    std::int64_t LastLogoutTime() const override { return 0; }
    int Activity() const override { return 0; }
    std::int64_t GetResource(std::string_view) const override { return 0; }
    void SetResource(std::string_view, std::int64_t) override {}
    void AddActivity(int) override {}
    void ClearActivity() override {}
    void SetActivityClaimed(bool) override {}
    void SyncRes() override {}
    void PushRes() override {}
    // The callback is dropped without being called, so code that waits for the server time through
    // this interface gets no answer in these tests.
    void GetServerTime(std::function<void(Clock::time_point)>) override {}
    void SetRewardTask(int) override {}
    std::map<int, bool> conditionGuides;
    // The contains check comes first because at() throws for a missing id; a guide that was not
    // set counts as not passed.
    bool GetConditionGuide(int id) const override { return conditionGuides.contains(id) && conditionGuides.at(id); }
    void SetConditionGuide(int id, bool passed) override { conditionGuides[id] = passed; }
    int GetDemonLevel(int) const override { return 0; }
    void SetDemonLevel(int, int) override {}
    std::map<int, int> monsterPowers;  // role id -> highest power
    int GetMonsterPower(int role) const override {
        const auto it = monsterPowers.find(role);
        return it == monsterPowers.end() ? 0 : it->second;
    }
    // Overwrites without comparing: after 80, a call with 50 leaves 50. Keeping the highest power
    // is up to the caller, and a test can see a wrong call in the stored value.
    void SetMonsterPower(int role, int power) override { monsterPowers[role] = power; }
    bool IsCollectionRewardClaimed(int, int) const override { return false; }
    void SetCollectionRewardClaimed(int, int, bool) override {}
    std::map<int, int> buffLevels;  // buff type -> level
    int GetBuffLevel(int type) const override {
        const auto it = buffLevels.find(type);
        return it == buffLevels.end() ? 0 : it->second;
    }
    // Does nothing, so a buff level changes only when the test writes to buffLevels.
    void SetBuffLevel(int, int) override {}
    Clock::time_point GetBuffUpgradeStartTime(int) const override { return Clock::time_point::min(); }
    void SetBuffUpgradeStartTime(int, Clock::time_point) override {}
    void ClearMails() override {}
};

// Builds a small world around the rooms: the components sit on one shell object, the map comes
// from the layout file, and the services point to the fakes held as members. Tests put building
// and line records into the data nodes, show visitor doubles, run frames and then read what the
// fakes recorded. The static and global settings are set up in the constructor, and the installed
// services are taken out again in the destructor.
class RoomFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 32.0;  // seconds per frame, exact in binary
    static constexpr const char* kVisitor = "Assets/GameMain/Entities/Visitor.prefab";
    // Build rows: reception 1, fitting room 2, an exercise room 4 (costs 200
    // of currency 2, needs fame 5, gives fame 1, outputs currency 1).
    static constexpr std::string_view kBuildRows =
        "\t1\t1\t1\t0\t0\t1\t0\t1\tB1\tN1\tD1\t6\t0\t0\t0\t1\t0\t0\t\tFacility/Counter_0\t\t0\n"
        "\t2\t2\t1\t0\t0\t1\t0\t1\tB2\tN2\tD2\t6\t0\t0\t0\t1\t0\t0\t\tFacility/Fitting_0\t\t0\n"
        "\t4\t4\t1\t5\t1\t2\t200\t1\tB4\tN4\tD4\t5\t10\t0\t0\t1\t0\t0\tRooms/Exercise1\tFacility/Exercise1_0\t\t0\n"
        // A double-seat exercise room (Subtype 7, Position 2) and the two exam rooms.
        "\t5\t4\t7\t0\t0\t1\t0\t1\tB5\tN5\tD5\t5\t20\t0\t0\t1\t2\t0\tRooms/Exercise2\tFacility/Exercise2_0\t\t0\n"
        "\t9\t6\t1\t0\t0\t1\t0\t1\tB9\tN9\tD9\t5\t0\t0\t0\t1\t0\t0\tRooms/Test1\t\t\t0\n"
        "\t10\t6\t2\t0\t0\t1\t0\t1\tB10\tN10\tD10\t5\t0\t0\t0\t1\t0\t0\tRooms/Test2\t\t\t0\n";
    // Line rows (Id Num Lv Efficiency Type Cost Fame FameAdd): line 1 has
    // levels 1 to 3, lines 2 and 3 levels 1 to 2.
    static constexpr std::string_view kLineRows =
        "\t101\t1\t1\t12\t1\t0\t0\t1\n"
        "\t102\t1\t2\t6\t1\t120\t2\t1\n"
        "\t103\t1\t3\t1\t1\t150\t4\t1\n"
        "\t201\t2\t1\t12\t1\t100\t0\t1\n"
        "\t202\t2\t2\t20\t2\t300\t3\t0\n"
        "\t301\t3\t1\t12\t1\t100\t0\t1\n"
        "\t302\t3\t2\t20\t1\t300\t3\t2\n";

    // The members are already built when this body runs, so the components can be used at once.
    // Failures are reported with EXPECT because the ASSERT macros return from the function, which
    // a constructor does not allow.
    RoomFixture() {
        Engine::Application::Reset();
        clock.SetStep(kStep);
        ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
        for (const char* group : {"Default", "Dialog", "Top", "Guide"}) ui.AddUIGroup(group, 1);
        LoadFile<OrvelKit::DRUIForm>("data/DataTables/UIForm.txt");
        // The table is dereferenced here, so the UIForm rows have to be loaded first.
        OrvelKit::RegisterEmptyUIFormTemplates(resource, *tables.GetDataTable<OrvelKit::DRUIForm>());
        LoadTable<OrvelKit::DRBuild>(kBuildRows);
        // Reception and fitting room get the same line rows, so a line and level mean the same
        // cost, fame and efficiency in both.
        LoadTable<OrvelKit::DRCounter>(kLineRows);
        LoadTable<OrvelKit::DRFittingRoom>(kLineRows);
        // ShowVisitor needs this group as well as the template below, which is an empty object:
        // the visitor's behaviour comes from the double and not from a prefab.
        entities.AddEntityGroup("Role");
        resource.RegisterTemplate(kVisitor, [](Engine::SceneObject&) {});
        const std::string json = ReadSourceFile("data/Venue/VenueLayout.json");
        std::string error;
        layout = OrvelGame::VenueLayout::Parse(json, error);
        EXPECT_TRUE(layout) << error;
        map = &world.CreateObject("Map");
        // A layout that failed to parse has already been reported. The check keeps the empty
        // optional from being dereferenced, and the map then stays without rooms.
        if (layout) layout->Build(OrvelGame::VenueLayout::kMapAsset, *map);
        OrvelGame::RoomServices::Install(&player, &guide, &controller);
        OrvelGame::AccountServices::Install(nullptr, &playerInfo, nullptr, nullptr);
        // No game state is installed here; a fixture that needs one installs its own afterwards,
        // as the recruit place's tests do.
        OrvelGame::StateSources::Install(nullptr, &playerInfo);
        OrvelGame::DRBuff2::Reset();
        OrvelGame::ParamUtility::DefaultCounterIncome = 10;
        OrvelGame::ParamUtility::DefaultFittingRoomIncome = 10;
        OrvelGame::ParamUtility::Build_LimitTime = 120;  // minutes
        // The controller is a single instance that outlives the fixture, so a map registered by an
        // earlier test has to be dropped before rooms look for one.
        OrvelGame::GameController::Instance().ClearBuildingMap();
        timers.CreateTimer(OrvelGame::GameController::GameServerTimerName);
    }
    // Runs after the destructors of derived fixtures and before the members are destroyed. The
    // services are taken out here, while the fakes they point to still exist.
    ~RoomFixture() override {
        OrvelGame::RoomServices::Uninstall();
        OrvelGame::AccountServices::Uninstall();
        OrvelGame::StateSources::Install(nullptr, nullptr);
        OrvelGame::DRBuff2::Reset();
        Engine::Application::Reset();
    }

    // Takes the rows as text, with a tab before each field and a newline after each row. A test
    // that wants other rows for a table already loaded calls DestroyDataTable first, as
    // UseSampleMapTables does for Build.
    template <typename T>
    void LoadTable(std::string_view text) {
        LoadTableText<T>(tables, text);
    }
    template <typename T>
    void LoadFile(const std::string& relative) {
        LoadTableFile<T>(tables, relative);
    }
    // The venue map's tables: the sample "Build" table in place of the fixture's three rows, and "Level".
    void UseSampleMapTables() {
        tables.DestroyDataTable<OrvelKit::DRBuild>();
        LoadFile<OrvelKit::DRBuild>("data/DataTables/Build.txt");
        LoadFile<OrvelKit::DRLevel>("data/DataTables/Level.txt");
    }

    // Line levels of a room: item type 1 (reception) or 2 (fitting room).
    void SetLines(int type, std::initializer_list<int> levels) {
        int id = 1;
        for (int level : levels) {
            // The number moves on here, before the level is looked at, so a removed line still
            // uses up its number. From this point on the current line is id - 1.
            const auto path = *OrvelGame::DataNodePath::Item::Path(*OrvelGame::DataNodePath::ItemKey(type, id++));
            // Level 0 stands for a line that is not there, which means no node at all instead of a
            // record with level 0.
            if (level == 0) {
                nodes.RemoveNode(path);
                continue;
            }
            Network::Messages::Item item;
            item.m_type = static_cast<std::int8_t>(type);
            item.m_id = static_cast<std::int8_t>(id - 1);
            item.m_level = static_cast<std::int8_t>(level);
            nodes.SetData(path, OrvelGame::VarItemInfo::Wrap(item));
        }
    }
    // Replaces the whole record. Arguments left out fall back to their defaults, so a later call
    // that just moves lastOutput also puts the level back to 1 and the hole and time levels back
    // to 0. Ids and levels are stored in 8 bits, so they have to stay at 127 or below.
    void SetBuilding(int id, std::int64_t lastOutput, int level = 1, int holeLevel = 0, int timeLevel = 0) {
        Network::Messages::Building b;
        b.m_id = static_cast<std::int8_t>(id);
        b.m_level = static_cast<std::int8_t>(level);
        b.m_holeLevel = static_cast<std::int8_t>(holeLevel);
        b.m_timeLevel = static_cast<std::int8_t>(timeLevel);
        b.m_lastOutputTime = lastOutput;
        nodes.SetData(*OrvelGame::DataNodePath::Building::Path(id), OrvelGame::VarBuildInfo::Wrap(b));
    }

    VisitorDouble& ShowVisitor(Engine::Vector3 at = {0.0f, 0.0f, 0.0f}) {
        OrvelKit::EntityData* data = OrvelGame::NormalEntityData::Create(0, at);
        // The id is copied before the data is handed over with the show request, and the visitor
        // is then looked up by that id after one frame. The game time is therefore one frame
        // further on when this returns.
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<VisitorDouble>(id, kVisitor, "Role", 0, Framework::AnyRef(data)));
        world.RunFrame();
        VisitorDouble* v = entities.GetEntity<VisitorDouble>(id);
        EXPECT_NE(v, nullptr);
        return *v;
    }
    // The name has to exist on the map, because the result of Find is dereferenced without a
    // check.
    Engine::SceneObject& RoomObject(std::string_view name) { return *map->Find(name); }
    // The sample resource icons and sprite collections, for rooms that show them.
    void UseSampleIcons() {
        LoadFile<OrvelKit::DRResources>("data/DataTables/Resources.txt");
        resource.SetPackageFolders({std::string(ORVEL_SOURCE_DIR) + "/data"});
    }
    // "collection/sprite" of the room's bubble icon once it has loaded; empty without one.
    std::string BubbleIcon(const Engine::SceneObject& room) {
        // A room without a bubble, without a Coin object in it or without a sprite on that gives
        // an empty string at once and runs no frames.
        const Engine::SceneObject* bubble = room.FindDeep("Bubble");
        const Engine::SceneObject* icon = bubble ? bubble->Find("Coin") : nullptr;
        const auto* sprite = icon ? icon->GetComponent<Engine::SpriteRenderer>() : nullptr;
        if (sprite == nullptr) return {};
        // The sprite loads over several frames, so this moves the clock by up to 30 of them. If no
        // name has come by then, the result still contains the slash, with nothing after it, and
        // so differs from that of a room without an icon.
        RunUntil([&] { return !sprite->SpriteName().empty(); }, 30);
        return sprite->Collection() + "/" + sprite->SpriteName();
    }
    // The condition is tested before each frame, so one that already holds costs no frame and
    // returns 0. A result equal to the limit can mean a timeout or success in the very last frame,
    // so callers test the condition again. The default of 4000 frames is 125 s at the fixture's
    // step.
    int RunUntil(const std::function<bool()>& done, int limit = 4000) {
        int frames = 0;
        while (!done() && frames < limit) {
            world.RunFrame();
            ++frames;
        }
        return frames;
    }

    // Declared first, so it exists before the world and is destroyed after it, and catches what
    // both log while being set up and torn down.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(kStep);
    // The components below are references to parts of this object, so it has to come after the
    // world and before them in the order of declaration.
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ResourceComponent& resource = shell.AddComponent<Framework::ResourceComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    OrvelKit::TimerComponent& timers = shell.AddComponent<OrvelKit::TimerComponent>();
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();
    Framework::UIComponent& ui = shell.AddComponent<Framework::UIComponent>();
    std::optional<Engine::SceneLayout> layout;
    // Belongs to the world; the constructor sets it before any test body runs.
    Engine::SceneObject* map = nullptr;
    FakePlayer player;
    FakeGuide guide;
    FakeController controller;
    FakePlayerInfo playerInfo;
};

}  // namespace VenueTest
