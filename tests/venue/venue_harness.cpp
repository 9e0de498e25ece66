/*
 * Runs the venue without a window: a scenario is turned into server messages, the real game
 * controller and map play it, and every frame is watched. The constructor sets up the shell,
 * tables, templates and global services, replays the scenario's player state and shows the map
 * last, because rooms and visitors read all of that. Run then advances one frame at a time, with
 * Record logging visitors and bubbles and Check noting broken queue rules as faults. Tests read
 * the logs, faults and payments back through the accessors. The services are global pointers into
 * one struct, so the destructor takes them out again.
 */
#include "venue_harness.h"

#include <algorithm>
#include <sstream>

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "game/game_events.h"
#include "game/monster_data.h"
#include "game/player.h"
#include "game/data_node_paths.h"
#include "platform/engine/tween.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/scene_layout.h"
#include "platform/engine/time.h"
#include "platform/framework/widget_graphic.h"
#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"
#include "venue/bubble.h"
#include "venue/bubble_templates.h"
#include "venue/counter.h"
#include "venue/leisure_room.h"
#include "venue/changing_area.h"
#include "venue/exercise_room.h"
#include "venue/monster_assets.h"
#include "venue/monster_rooms.h"
#include "venue/room_registry.h"
#include "venue/test_room.h"
#include "venue/venue_random.h"
#include "venue/venue_view.h"
#include "sample_tables.h"

namespace VenueHarness {

namespace M = Network::Messages;
using VenueTest::LoadVenueSampleTables;
using VenueTest::ReadSourceFile;
using OrvelGame::Building;
using OrvelGame::Monster;

namespace {

// The route token a step starts, or empty.
std::string RouteToken(const Monster& m) {
    // Steps that belong to no station give an empty string, which Record leaves out of the route.
    // Rooms that come in several carry their index: exercise room index 2 gives "Ex2".
    switch (m.Step()) {
    case MonsterStep::RecruitSign: return "Sign";
    case MonsterStep::ChangingPoint: return "Fit";
    case MonsterStep::Exercising: return "Ex" + std::to_string(m.ExerciseRoomIndex());
    case MonsterStep::Test1Queue: return "Test1";
    case MonsterStep::Test2Queue: return "Test2";
    case MonsterStep::Leisure: return "Leisure" + std::to_string(m.LeisureRoomIndex());
    case MonsterStep::Showing: return "Show";
    case MonsterStep::Out: return "Out";
    default: return {};
    }
}

// A leisure room that serves a visitor in step Leisure for a fixed time at
// its slot and pays nothing, for scenarios timing the bath sequence. As a bath room
// its pool entry and pool spot of a slot are the slot's own anchor.
class LeisureStandIn final : public Building, public OrvelGame::IBathRoomSpots {
public:
    static constexpr float kServiceSeconds = 4.0f;
    LeisureStandIn() = default;
    // Copies the Building part alone; the class has no data of its own.
    LeisureStandIn(const LeisureStandIn& other) : Building(other) {}

    // Collects the slots from the layout anchors, clearing first so that a second call does not
    // double them. The open count is set after the base call, so every slot is open whatever the
    // row led the base to set.
    void SetData(const OrvelKit::DRBuild& row) override {
        ServicePositions.clear();
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "ServicePositions")) ServicePositions.emplace_back(t);
        Building::SetData(row);
        UnlockedServiceCount = static_cast<int>(ServicePositions.size());
    }
    float GetServiceTime(int) const override { return kServiceSeconds; }
    Engine::Transform* GetPoolEnter(int index) const override { return Slot(index); }
    Engine::Transform* GetPool(int index) const override { return Slot(index); }
    // Gives null for an index outside the slots, so a visitor without a place gets no position
    // instead of a read past the end.
    Engine::Transform* Slot(int index) const {
        return index >= 0 && index < static_cast<int>(ServicePositions.size()) ? ServicePositions[index].Get() : nullptr;
    }
    // Takes an arrival only from the visitor that holds the slot: it must be in step Leisure, head
    // for this building and be the one stored at its service index. The range test has to come
    // before ServicingObject is indexed.
    bool ShouldHandleReachEvent(const Monster& visitor) const override {
        const int i = visitor.ServiceIndex();
        return visitor.Step() == OrvelGame::MonsterStep::Leisure && visitor.TargetBuildingId() == BuildId() && i >= 0 &&
               i < static_cast<int>(ServicingObject.size()) && ServicingObject[i].Get() == &visitor;
    }
};

// Stands between the rooms and the game controller: visitors are passed on to the real controller,
// effects are made here and counted, and tips and server requests go nowhere.
class HarnessController final : public OrvelGame::IRoomController {
public:
    bool lock = false;
    bool GetBuildingResource(std::vector<std::int8_t>) override { return true; }
    bool LockSendMSG() const override { return lock; }
    void SetLockSendMSG(bool locked) override { lock = locked; }
    void ShowMonster(int mode, bool ad, Engine::Vector3 at, int room) override {
        OrvelGame::GameController::Instance().ShowMonster(mode, ad, at, room);
    }
    void ShowNotEnoughFameTip() override {}
    void ShowNotEnoughCoinTip() override {}
    void ShowNotMaterialsTip() override {}
    void ShowNotOpenLevelTip() override {}
    void ShowTip(const char*) override {}
    void OperateBuilding(int, int) override {}
    void AddBuildingItem(int, int) override {}
    void PlayUIEffectGetResource(int, Engine::Vector3) override {}
    // An effect: a new object under the parent with a particle system of 0.5 s; given back, it is destroyed.
    void TakeEffect(std::string_view path, Engine::SceneObject& parent, std::function<void(Engine::SceneObject*)> ready) override {
        ready(&MakeEffect(path, parent));
    }
    // With pooled set, every effect is in the pool.
    bool TakePooledEffect(std::string_view path, Engine::SceneObject& parent, Engine::SceneObject*& effect) override {
        effect = pooled ? &MakeEffect(path, parent) : nullptr;
        pooledTaken += pooled ? 1 : 0;
        return pooled;
    }
    Engine::SceneObject& MakeEffect(std::string_view path, Engine::SceneObject& parent) {
        Engine::SceneObject& effect = Engine::SceneObject::Create("Effect", &parent);
        // The progress effect needs more than particles: an Image under Image_Back/Image. Other
        // paths get the particle system alone.
        if (path.ends_with(std::string(Monster::kProgressEffect) + ".prefab")) {
            Engine::SceneObject& back = Engine::SceneObject::Create("Image_Back", &effect);
            Engine::SceneObject::Create("Image", &back).AddComponent<Framework::Image>();
        }
        auto& particles = effect.AddComponent<Engine::ParticleSystem>();
        particles.SetDuration(0.5f);
        particles.SetLoop(false);
        particles.SetStartLifetime(0.25f);
        // The particles do not start by themselves; whoever takes the effect has to play them.
        particles.SetPlayOnAwake(false);
        ++taken;
        return effect;
    }
    void ReturnEffect(Engine::SceneObject* effect) override {
        // Counts the call even when the effect is null; only a real object is destroyed.
        ++returned;
        if (effect != nullptr) effect->Destroy();
    }
    void UpCoach(std::int8_t) override {}
    bool pooled = false;
    int taken = 0, returned = 0, pooledTaken = 0;
};

// Answers level and output-time queries from the real game controller, so rooms see what Replay
// has sent it. Guide steps are dropped, and no task condition counts as passed.
class NodeGameState final : public OrvelGame::IGameStateQueries {
    static OrvelGame::GameController& C() { return OrvelGame::GameController::Instance(); }

public:
    int GetBuildingLevel(int id) const override { return C().GetBuildingLevel(id); }
    int GetExerciseBuildingHoleLevel(int id) const override { return C().GetExerciseBuildingHoleLevel(id); }
    int GetExerciseBuildingTimeLevel(int id) const override { return C().GetExerciseBuildingTimeLevel(id); }
    int GetLeisureBuildingHoleLevel(int id) const override { return C().GetLeisureBuildingHoleLevel(id); }
    int GetLeisureBuildingTimeLevel(int id) const override { return C().GetLeisureBuildingTimeLevel(id); }
    std::int64_t GetBuildingLastOutputTime(int id) const override { return C().GetBuildingLastOutputTime(id); }
    int GetExerciseBuildingCoachLevel(int id) const override { return C().GetExerciseBuildingCoachLevel(id); }
    int GetLeisureBuildingItemLevel(int id, int item) const override { return C().GetLeisureBuildingItemLevel(id, item); }
    int GetReceptionLevel(int index) const override { return C().GetReceptionLevel(index); }
    int GetFittingLevel(int index) const override { return C().GetFittingLevel(index); }
    int GetShopBuildingItemLevel(int item) const override { return C().GetShopBuildingItemLevel(item); }
    bool IsLandUnlocked(int island) const override { return C().IsLandUnlocked(island); }
    void AddGuideStep(int) override {}
    bool IsPassConditionTask(int) const override { return false; }
};

// Passes the queue-state events on (the map's recruit place hides the
// visitors that walk out).
class QueueStateTap final : public OrvelKit::SubscriberBehaviour {
public:
    QueueStateTap() = default;
    // Copies the base only; a copied tap has an empty onQueueState and passes nothing on until one
    // is set.
    QueueStateTap(const QueueStateTap& other) : OrvelKit::SubscriberBehaviour(other) {}
    std::function<void(const OrvelGame::Event::QueueStateChangedArgs&)> onQueueState;

protected:
    // The subscription lasts as long as the component is enabled. The callback is assigned after
    // AddComponent returns, which is why OnQueueState tests it before the call.
    void OnEnable() override { Subscribe<&QueueStateTap::OnQueueState>(this); }
    void OnDisable() override { UnsubscribeAll(); }

private:
    void OnQueueState(const Framework::AnyRef&, const OrvelGame::Event::QueueStateChangedArgs& e) {
        if (onQueueState) onQueueState(e);
    }
};

// The recruit place's gates: the game is ready once its map is shown (as the
// controller's launch task has it), and the tutorial lets a visitor come
// while fewer than the scenario's limit have been let in.
class HarnessRecruitGame final : public OrvelGame::IRecruitGame {
public:
    int limit = 0;
    // Mutable because the const query below counts its own positive answers.
    mutable int let = 0;
    bool adSpeedUp = false;
    bool ControllerReady() const override { return OrvelGame::GameController::Instance().BuildingMap() != nullptr; }
    // Each true answer uses up one visitor. With a limit of 2 the first two calls give true and
    // all later ones false; a limit of 0 lets nobody in.
    bool GuideLetsVisitorsCome() const override {
        if (let >= limit) return false;
        ++let;  // asked once right before each spawn
        return true;
    }
    bool AdTrainingSpeedUpActive() const override { return adSpeedUp; }
    double TotalIncomeRatePerSecond() const override { return 0.0; }
};

constexpr std::int64_t kServerTime = 1'700'000'000;  // s since 1970
// The same moment as the login's server time, so the wall clock and the server agree when the
// venue starts.
constexpr std::int64_t kWallStartMs = kServerTime * 1000;  // ms since 1970, UTC

}  // namespace

// Owns what the global install functions are given pointers to. It lives on the heap, so the
// addresses stay fixed, and it is freed after the destructor's body has uninstalled them.
struct HarnessServices {
    Engine::ScopedLogCapture log;
    VenueTest::FakePlayer player;
    VenueTest::FakeGuide guide;
    HarnessController controller;
    VenueTest::FakePlayerInfo playerInfo;
    NodeGameState gameState;
    OrvelGame::SceneEntityKinds kinds;
    std::optional<Engine::SceneLayout> layout;
    std::shared_ptr<const OrvelGame::VenueView> view;
    std::vector<int> refusing;
    HarnessRecruitGame recruitGame;
    Engine::ManualWallClock wall{kWallStartMs};
    Engine::TweenEngine tweens;
    std::optional<OrvelGame::BubbleTemplates> bubbleTemplates;
};

int Harness::PooledEffectsTaken() const { return services_->controller.pooledTaken; }

// The comma expression resets the engine's global state before the manual clock is set up, so
// nothing of an earlier harness reaches this one. Every frame then advances by kFrame.
Harness::Harness(const Scenario& scenario)
    : clock_((Engine::Application::Reset(), world.UseManualClock(kFrame))),
      shell_(world.CreateObject("Shell")),
      services_(std::make_unique<HarnessServices>()) {
    HarnessServices& s = *services_;
    shell_.AddComponent<Framework::EventComponent>();
    auto& resource = shell_.AddComponent<Framework::ResourceComponent>();
    auto& tables = shell_.AddComponent<Framework::DataTableComponent>();
    shell_.AddComponent<Framework::DataNodeComponent>();
    shell_.AddComponent<Framework::SettingComponent>();
    auto& timers = shell_.AddComponent<OrvelKit::TimerComponent>();
    auto& entities = shell_.AddComponent<Framework::EntityComponent>();
    auto& ui = shell_.AddComponent<Framework::UIComponent>();
    // Keeps each queue-state event as type, line and number in the order of arrival.
    shell_.AddComponent<QueueStateTap>().onQueueState = [this](const OrvelGame::Event::QueueStateChangedArgs& e) {
        queueStates_.push_back({static_cast<int>(e.Type), e.QueueIndex, e.Num});
    };
    ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
    for (const char* group : {"Default", "Dialog", "Top", "Guide"}) ui.AddUIGroup(group, 1);
    for (std::string_view group : OrvelKit::Preference::EntityGroup::All) entities.AddEntityGroup(std::string(group));

    // The tables come before everything that reads them: the UI form templates just below, the
    // visitor figures, and the items and islands in Replay.
    LoadVenueSampleTables(tables);
    OrvelKit::RegisterEmptyUIFormTemplates(resource, *tables.GetDataTable<OrvelKit::DRUIForm>());

    // The layout (with the facilities, seats, decorations and coaches) and the visitors' figures.
    std::string error;
    // A file that fails to parse is reported through EXPECT and does not stop the constructor, so
    // the uses of each result below are guarded. The test fails with the parser's reason.
    s.layout = OrvelGame::VenueLayout::Parse(ReadSourceFile("data/Venue/VenueLayout.json"), error);
    EXPECT_TRUE(s.layout) << error;
    // The view's sprites on the templates: inert headless, drawn in a window.
    std::optional<OrvelGame::VenueView> view = OrvelGame::VenueView::Parse(ReadSourceFile("data/Venue/VenueView.json"), error);
    EXPECT_TRUE(view) << error;
    if (view) s.view = std::make_shared<const OrvelGame::VenueView>(std::move(*view));
    if (s.layout) {
        // The template callbacks run long after this block, so each holds a shared pointer to the
        // layout and the view instead of a reference to a local.
        auto shared = std::make_shared<const Engine::SceneLayout>(*s.layout);
        const std::shared_ptr<const OrvelGame::VenueView> sprites = s.view;
        for (const std::string& path : shared->TemplatePaths())
            if (path != OrvelGame::VenueLayout::kMapAsset)
                resource.RegisterTemplate(path, [shared, sprites, path](Engine::SceneObject& root) {
                    // Build has to come first: Decorate works on the objects that Build puts under
                    // the root.
                    shared->Build(path, root);
                    if (sprites) sprites->Decorate(path, root);
                });
        // The map's fixed rooms carry their behaviours.
        resource.RegisterTemplate(std::string(OrvelGame::VenueLayout::kMapAsset), [shared, sprites](Engine::SceneObject& root) {
            shared->Build(OrvelGame::VenueLayout::kMapAsset, root);
            if (sprites) sprites->Decorate(OrvelGame::VenueLayout::kMapAsset, root);
            // The two rooms are found by object name in the built map. If the layout lacks one, it
            // gets no behaviour and the map is still made.
            if (Engine::SceneObject* o = root.Find("Counter")) o->AddComponent<OrvelGame::Counter>();
            if (Engine::SceneObject* o = root.Find("FittingRoom")) o->AddComponent<OrvelGame::ChangingArea>();
        });
    }
    auto skeleton = OrvelGame::ParseMonsterSkeleton(ReadSourceFile("data/Skeletons/Monster.json"), error);
    EXPECT_TRUE(skeleton) << error;
    std::vector<std::string> figures;
    // Takes the visitor figures from the entity table: a row with path Role/Student and asset name
    // X gives the entity asset of Role/Student/X. Rows of other paths are left out.
    for (const auto& row : tables.GetDataTable<OrvelKit::DREntity>()->Rows())
        if (row->Path() == "Role/Student") figures.push_back(OrvelKit::AssetUtility::GetEntityAsset(row->Path() + "/" + row->AssetName()));
    OrvelGame::RegisterMonsterTemplates(resource, figures, skeleton);
    // The bubbles of the sample assets, their tweens run every frame.
    world.AddModule(s.tweens, 0);
    s.bubbleTemplates = OrvelGame::BubbleTemplates::Parse(ReadSourceFile("data/Venue/Bubbles.json"), error);
    EXPECT_TRUE(s.bubbleTemplates) << error;
    if (s.bubbleTemplates) s.bubbleTemplates->Register(resource, s.tweens);

    // The stand-ins and the entity kinds.
    OrvelGame::RoomServices::Install(&s.player, &s.guide, &s.controller);
    OrvelGame::AccountServices::Install(nullptr, &s.playerInfo, nullptr, nullptr);
    OrvelGame::StateSources::Install(&s.gameState, &s.playerInfo);
    s.guide.step = scenario.guideStep;
    s.kinds.Map = Framework::EntityLogicType::Of<OrvelGame::BuildingMap>();
    s.kinds.Monster = Monster::LogicType();
    s.kinds.Bubble = OrvelGame::BubbleLogicType();
    // Wraps the normal bubble factory to log each request before handing its result back. A bubble
    // over something other than a visitor is logged with step Born and serial 0, and one without
    // data with entity id 0. The last value, -1, means not yet seen.
    s.kinds.CreateBubbleData = [this](Engine::SceneObject& follow, OrvelGame::Constant::BubbleType type, OrvelGame::BuildType build) {
        const Monster* m = follow.GetComponent<Monster>();
        OrvelKit::EntityData* data = OrvelGame::CreateBubbleData(follow, type, build);
        bubbles_.push_back({static_cast<int>(type), static_cast<int>(build), m ? m->Step() : MonsterStep::Born, m ? m->SerialId() : 0,
                            data ? data->EntityId : 0, frame_, -1});
        return data;
    };
    OrvelGame::SceneServices::Install(&s.kinds, nullptr, nullptr);
    OrvelGame::RoomRegistry::Register(4, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<OrvelGame::ExerciseRoom>(); });
    OrvelGame::RoomRegistry::Register(6, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<OrvelGame::TestRoom>(); });
    OrvelGame::RegisterLeisureRooms();
    if (scenario.leisureStandIn)
        OrvelGame::RoomRegistry::Register(5, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<LeisureStandIn>(); });
    s.recruitGame.limit = scenario.spawnLimit;
    s.recruitGame.adSpeedUp = scenario.speedUp;
    s.controller.pooled = scenario.pooledEffects;
    OrvelGame::IRecruitGame::Install(&s.recruitGame);
    Engine::WallClock::Install(&s.wall);
    s.refusing = scenario.refusingRooms;

    // Tuning values (the sample parameter table leaves them out).
    OrvelGame::ParamUtility::DefaultMoveSpeed = 3.0f;  // units per second
    OrvelGame::ParamUtility::DefaultCounterIncome = 10;
    OrvelGame::ParamUtility::DefaultFittingRoomIncome = 10;
    OrvelGame::ParamUtility::DefaultTimeOfWaittingForRecruitEntry = 5;
    OrvelGame::ParamUtility::DefaultStage2ExerciseRate = scenario.stage2Rate;
    OrvelGame::ParamUtility::Build_LimitTime = 120;  // minutes
    // Clears buff state left by an earlier run; the destructor does the same for the next one.
    OrvelGame::DRBuff2::Reset();
    timers.CreateTimer(OrvelGame::GameController::GameServerTimerName);

    // Seeded before the first frame, so that all the venue's draws start from the scenario's seed.
    OrvelGame::VenueRandom::SetSeed(scenario.seed);
    world.RunFrame();  // the shell's services
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    // The controller is a singleton and may still hold a map. The recruit place takes a map as the
    // sign that the game is ready, so an old one has to be cleared before the new state is
    // replayed.
    controller.ClearBuildingMap();
    Replay(scenario);
    controller.RefreshUnlockedMonsterCount();
    if (scenario.speedUp) OrvelGame::Player::Instance().SetAdTranningSpeedUpActived(true);
    Engine::Time::SetTimeScale(scenario.timeScale);
    // Taken in unscaled time; the shown times of the visitors are measured from here, whatever
    // time scale the scenario sets.
    started_ = Engine::Time::UnscaledNow();
    // Last on purpose: the rooms come up with the map and need the replayed levels, the registered
    // room types and the services.
    controller.ShowMap(1);
}

// Undoes the global changes while services_ still exists: time scale, room types 4 to 8, the map
// and then the installed pointers. A new global install in the constructor needs its counterpart
// here, or it would point at freed memory.
Harness::~Harness() {
    OrvelGame::Player::Instance().SetAdTranningSpeedUpActived(false);
    Engine::Time::SetTimeScale(1.0f);
    for (int type : {4, 5, 6, 7, 8}) OrvelGame::RoomRegistry::Unregister(type);
    OrvelGame::GameController::Instance().ClearBuildingMap();
    OrvelGame::RoomServices::Uninstall();
    OrvelGame::AccountServices::Uninstall();
    OrvelGame::StateSources::Uninstall();
    OrvelGame::SceneServices::Uninstall();
    OrvelGame::DRBuff2::Reset();
    OrvelGame::IRecruitGame::Install(nullptr);
    Engine::WallClock::Install(nullptr);
    Engine::Application::Reset();
}

// Loads the loopback server's sample world, changes its player as the scenario asks, and feeds the
// result to the controller as the messages a server would send. If the world fails to load, the
// test has failed and no message is sent.
void Harness::Replay(const Scenario& scenario) {
    std::optional<Loopback::World> loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    EXPECT_TRUE(loaded);
    if (!loaded) return;
    Loopback::PlayerState& p = loaded->player;
    for (int id : scenario.buildings) p.buildings.push_back({static_cast<std::int8_t>(id), 1, 1, 1, 0});
    // Runs after the scenario's buildings have been added, so an id that is in both lists ends up
    // locked.
    std::erase_if(p.buildings, [&](const Loopback::Building& b) {
        return std::find(scenario.lockedBuildings.begin(), scenario.lockedBuildings.end(), b.id) != scenario.lockedBuildings.end();
    });
    auto lines = [&p](int type, const std::map<int, int>& levels) {
        if (levels.empty()) return;
        std::erase_if(p.items, [type](const Loopback::Item& i) { return i.type == type; });
        for (const auto& [line, level] : levels)
            p.items.push_back({static_cast<std::int8_t>(type), static_cast<std::int8_t>(line), static_cast<std::int8_t>(level)});
    };
    // Applies to the sample world's recruit building as well as to one the scenario added; if it
    // is locked, there is nothing to set.
    for (Loopback::Building& b : p.buildings)
        if (b.id == OrvelGame::RecruitPlace::kManagementType) b.level = static_cast<std::int16_t>(scenario.recruitLevel);
    // Each leisure room opened has its seat (the item of Type 5) at level 1;
    // each room's island is open.
    std::set<int> islands;
    // Looks only at the buildings the scenario lists. The seat goes in as item type 0, so the
    // calls to lines for types 1 and 2 further down leave it alone.
    if (const auto* items = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRItem>())
        for (const auto& row : items->Rows())
            if (row->Type() == 5 && row->Lv() == 1 &&
                std::find(scenario.buildings.begin(), scenario.buildings.end(), row->Room()) != scenario.buildings.end())
                p.items.push_back({0, static_cast<std::int8_t>(row->ItemID()), 1});
    // Goes over all buildings still open, including those of the sample world. The set keeps each
    // island once, and island 0 is passed over.
    if (const auto* builds = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRBuild>())
        for (const Loopback::Building& b : p.buildings)
            if (const OrvelKit::DRBuild* row = builds->GetDataRow(b.id); row && row->Island() != 0) islands.insert(row->Island());
    // Written straight into the data nodes, not sent as a message. An island without a node path
    // is skipped.
    for (int island : islands)
        if (auto path = OrvelGame::DataNodePath::Island::Path(island))
            OrvelKit::GameInstance::DataNode()->SetData<Framework::VarBoolean>(*path, true);
    lines(1, scenario.receptionLines);
    lines(2, scenario.fittingLines);
    p.guide = static_cast<std::int16_t>(scenario.guideStep);

    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    M::GS2U_Login login;
    login.m_nickName = p.account.nickName;
    // Server time and offline time are the same moment, so the login reports no time spent away.
    login.m_serverTime = login.m_offlineTime = kServerTime;
    login.m_timeZone = p.account.timeZone;
    controller.AllMsgProc(login);
    M::GS2U_Resources resources;
    for (const Loopback::Resource& r : p.resources) {
        M::Resource& out = resources.m_resources.emplace_back();
        out.m_id = r.id;
        out.m_balance = r.balance;
    }
    controller.AllMsgProc(resources);
    // Levels and output time are copied one by one because the server's stored type and the
    // message type are separate; a field added to one must be carried over here as well.
    M::GS2U_Buildings buildings;
    for (const Loopback::Building& b : p.buildings) {
        M::Building& out = buildings.m_buildings.emplace_back();
        out.m_id = b.id;
        out.m_level = b.level;
        out.m_holeLevel = b.holeLevel;
        out.m_timeLevel = b.timeLevel;
        out.m_lastOutputTime = b.lastOutputTime;
    }
    controller.AllMsgProc(buildings);
    M::GS2U_Items items;
    for (const Loopback::Item& i : p.items) {
        M::Item& out = items.m_items.emplace_back();
        out.m_type = i.type;
        out.m_id = i.id;
        out.m_level = i.level;
    }
    controller.AllMsgProc(items);
    M::GS2U_Coaches coaches;
    for (const Loopback::Coach& c : p.coaches) {
        M::Coach& out = coaches.m_coaches.emplace_back();
        out.m_id = c.id;
        out.m_level = c.level;
    }
    controller.AllMsgProc(coaches);
    M::GS2U_Guide guide;
    guide.m_step = p.guide;
    controller.AllMsgProc(guide);
    world.RunFrame();  // the mirror's events
}

// Null before the map is shown, and also when the controller's map is of another class.
OrvelGame::BuildingMap* Harness::Map() const {
    return dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap());
}

std::vector<Monster*> Harness::Visitors() const {
    std::vector<Monster*> out;
    Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
    Framework::EntityGroup* group = entities ? entities->GetEntityGroup("Role") : nullptr;
    if (group == nullptr) return out;
    // Entities of the group that are no visitors, or have no record, are left out, so callers can
    // read step, serial and power without testing first.
    for (Framework::EntityLogic* e : group->GetAllEntities())
        if (auto* m = dynamic_cast<Monster*>(e); m && m->MonsterRecord()) out.push_back(m);
    return out;
}

OrvelGame::RecruitPlace* Harness::Recruit() const {
    OrvelGame::BuildingMap* map = Map();
    Engine::SceneObject* place = map ? map->Owner().Find("RecruitPlace") : nullptr;
    return place ? place->GetComponent<OrvelGame::RecruitPlace>() : nullptr;
}

// Seconds since the start for visitors of birth mode 1 only, in the order they were first seen.
// Visitors brought in by another mode are in the log but not here.
std::vector<double> Harness::SpawnTimes() const {
    std::vector<double> out;
    for (const VisitorLog& log : logs_)
        if (log.birthMode == 1) out.push_back(log.shownAt);
    return out;
}

void Harness::Run(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Counted before the frame runs, so a bubble requested during the frame is logged with
        // that frame's number.
        ++frame_;
        world.RunFrame();
        // Record goes before Check because it also closes the refusing rooms. Both look at the
        // state after the whole frame.
        Record();
        Check();
    }
}

// Tests the condition before the first frame, so it returns 0 if it already holds. A return equal
// to limit does not tell whether the condition was met on the last frame or never; the caller has
// to test it again.
int Harness::RunUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    while (!done() && frames < limit) {
        Run(1);
        ++frames;
    }
    return frames;
}

// Compares the visitors present with the logs once a frame. A step that starts and ends within a
// single frame is therefore not seen.
void Harness::Record() {
    // Rooms told to refuse everyone.
    for (Building* room : Rooms())
        if (std::find(services_->refusing.begin(), services_->refusing.end(), room->BuildId()) != services_->refusing.end())
            room->UnlockedQueueCount = 0;
    std::set<int> present;
    for (Monster* m : Visitors()) {
        const int serial = m->SerialId();
        present.insert(serial);
        auto it = logBySerial_.find(serial);
        if (it == logBySerial_.end()) {
            // Stores the index the new log is about to get, so it must come before emplace_back.
            // An index stays valid when logs_ grows, which a pointer would not.
            logBySerial_[serial] = logs_.size();
            VisitorLog& log = logs_.emplace_back();
            log.serial = serial;
            log.birthMode = m->BirthMode();
            log.steps = {m->Step()};
            log.power = m->Power();
            log.targetPower = m->TargetPower();
            log.shownAt = Engine::Time::UnscaledNow() - started_;
            if (std::string t = RouteToken(*m); !t.empty()) {
                log.route.push_back(t);
                log.powers.push_back(m->Power());
            }
            stepFrames_[serial] = 0;
            // The first step is already in the log; going on would count this frame as a second
            // one in the same step.
            continue;
        }
        VisitorLog& log = logs_[it->second];
        log.power = m->Power();
        if (log.steps.back() != m->Step()) {
            log.steps.push_back(m->Step());
            // A station repeated without another in between is written once: Ex1, a step without a
            // token, and Ex1 again give a single Ex1. Powers grows along with route, so both have
            // the same length.
            if (std::string t = RouteToken(*m); !t.empty() && (log.route.empty() || log.route.back() != t)) {
                log.route.push_back(t);
                log.powers.push_back(m->Power());
            }
            stepFrames_[serial] = 0;
        } else {
            // Counts the frames after the one in which the step was first seen: a step seen in
            // five frames in a row gives 4.
            log.longestStepFrames = std::max(log.longestStepFrames, ++stepFrames_[serial]);
        }
    }
    for (VisitorLog& log : logs_)
        if (!log.left && !present.contains(log.serial) && stepFrames_.contains(log.serial)) {
            // A visitor that is no longer present should have been in step Out last; anything else
            // is a fault. Erasing its step counter ends the watch, so the fault is noted once and
            // not in every later frame.
            log.left = log.steps.back() == MonsterStep::Out;
            if (!log.left) faults_.push_back("visitor " + std::to_string(log.serial) + " vanished outside the out step");
            stepFrames_.erase(log.serial);
        }
    // The bubbles shown: the first frame each is seen at full size.
    for (BubbleShown& b : bubbles_) {
        // Passes over bubbles already seen and requests that gave no data.
        if (b.visibleFrame >= 0 || b.entityId == 0) continue;
        Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
        const auto* bubble = entities ? entities->GetEntity<OrvelGame::Bubble>(b.entityId) : nullptr;
        // A bubble starts to count when its entity exists and its x scale is above 0, so one that
        // is still scaled to nothing is not taken as visible.
        if (bubble != nullptr && bubble->GetTransform().LocalScale().x > 0.0f) b.visibleFrame = frame_;
    }
}

// Joins the map's building list with the counter and the fitting room, which the map keeps as
// separate fields. Empty entries are skipped; without a map the list is empty.
std::vector<Building*> Harness::Rooms() const {
    std::vector<Building*> rooms;
    OrvelGame::BuildingMap* map = Map();
    if (map == nullptr) return rooms;
    for (const auto& r : map->BuildList)
        if (r) rooms.push_back(r.Get());
    if (map->Config().Counter) rooms.push_back(map->Config().Counter.Get());
    if (map->Config().FittingRoom) rooms.push_back(map->Config().FittingRoom.Get());
    return rooms;
}

// Two rules are checked: no line holds more than the room's table row allows, and no visitor
// stands in more than one line or place. A breach that lasts adds a fault every frame.
void Harness::Check() {
    const std::vector<Building*> rooms = Rooms();
    std::map<const Monster*, int> seen;
    for (Building* room : rooms) {
        for (const auto& [q, line] : room->QueueDict) {
            // A full line is allowed: with a Queue of 4, four visitors pass and a fifth is a
            // fault. Rooms that have no row yet are not tested for length.
            if (room->Data() && static_cast<long long>(line.size()) > room->Data()->Queue())
                faults_.push_back("room " + std::to_string(room->BuildId()) + " line " + std::to_string(q) + " holds " +
                                  std::to_string(line.size()));
            for (const auto& h : line)
                if (const Monster* m = h.Get()) ++seen[m];
        }
        // Places count into the same map as lines, so a visitor dispatched to a place but still in
        // its line reaches 2 and is reported.
        for (const auto& h : room->ServicingObject)
            if (const Monster* m = h.Get()) ++seen[m];
    }
    for (const auto& [m, n] : seen)
        if (n > 1) faults_.push_back("visitor " + std::to_string(m->SerialId()) + " in " + std::to_string(n) + " lines or places");
}

int Harness::Left() const {
    return static_cast<int>(std::count_if(logs_.begin(), logs_.end(), [](const VisitorLog& l) { return l.left; }));
}

std::int64_t Harness::CoinsPaid() const { return Paid(1); }

// Adds up the changes of one type that the fake player has received. Three failed exams at 30
// coins, for example, give 90 for type 1.
std::int64_t Harness::Paid(int itemType) const {
    std::int64_t sum = 0;
    for (const auto& c : services_->player.changes)
        if (c.type == itemType) sum += c.num;
    return sum;
}

// One line per visitor: birth mode, step numbers, a bar, the route and, if it went out properly,
// "left". A visitor who changed, sat the first exam and walked out ends in "| Fit Test1 left".
// Powers and times are not part of the text.
std::string Harness::LogText() const {
    std::ostringstream out;
    for (const VisitorLog& log : logs_) {
        out << log.birthMode << ':';
        for (MonsterStep s : log.steps) out << ' ' << static_cast<int>(s);
        out << " |";
        for (const std::string& t : log.route) out << ' ' << t;
        out << (log.left ? " left" : "") << '\n';
    }
    return out.str();
}

// Null when the view file could not be parsed. The pointer is valid only as long as the harness
// lives or a template still holds the view.
const OrvelGame::VenueView* Harness::View() const { return services_->view.get(); }

std::vector<std::string> Harness::Errors() const {
    std::vector<std::string> out;
    for (const Engine::LogLine& line : Engine::Log::Lines())
        if (line.level == Engine::LogLevel::Error) out.push_back(line.text);
    return out;
}

}  // namespace VenueHarness

namespace VenueHarness {

VenueTest::FakePlayerInfo& Harness::PlayerInfo() { return services_->playerInfo; }
VenueTest::FakePlayer& Harness::Player() { return services_->player; }

// Shows a visitor through the controller and finds it again by comparing serials before and after
// one frame. The birth mode test passes over visitors of other modes that appeared in the same
// frame. Returns null if none with that mode has come up after the frame. That frame counts like
// any other: it is recorded and checked.
OrvelGame::Monster* Harness::ShowVisitor(int birthMode, bool ad, Engine::Vector3 at, int roomIndex) {
    std::set<int> before;
    for (Monster* m : Visitors()) before.insert(m->SerialId());
    OrvelGame::GameController::Instance().ShowMonster(birthMode, ad, at, roomIndex);
    Run(1);
    for (Monster* m : Visitors())
        if (!before.contains(m->SerialId()) && m->BirthMode() == birthMode) return m;
    return nullptr;
}

}  // namespace VenueHarness
