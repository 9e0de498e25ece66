// The venue map shown through the entity component on the sample "Build"
// table and the venue layout, with rooms that stand for the room classes,
// a player record and game-state queries that tests set, a camera rig, the
// guide-hand entity, and a fake server clock ("player.serverTime", s) and
// UTC wall clock.
#pragma once
#include <chrono>
#include <map>

#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "game/data_node_paths.h"
#include "game/scene_seams.h"
#include "game/scene_services.h"
#include "kit/asset_utility.h"
#include "kit/camera_controller.h"
#include "kit/subscriptions.h"
#include "kit/ui_extension.h"
#include "platform/engine/camera.h"
#include "platform/framework/ui_form_events.h"
#include "room_fixture.h"
#include "venue/building_map.h"
#include "venue/room_registry.h"

namespace VenueTest {

// Stands for a room class; its construction queue is a count of replays.
class PlacedRoom final : public OrvelGame::Building, public OrvelGame::IDelayedConstruction {
public:
    PlacedRoom() = default;
    // Copies only the Building part. The test fields start from their defaults, so a copy of a
    // room with 3 queued constructions has none queued.
    PlacedRoom(const PlacedRoom& other) : Building(other) {}
    bool coach = false;
    int queued = 0;    // constructions waiting for the replay
    int replays = 0;   // replays run
    int incomePerMinute = 10;
    bool HasCoach() const override { return coach; }
    int GetIncomingPerMinute() const override { return incomePerMinute; }
    bool HasDelayConstructEffect() const override { return queued > 0; }
    Engine::RoutineHandle StartDelayConstructEffect() override { return StartRoutine(Replay()); }

private:
    // One replay empties the whole queue: with 3 queued, after half a second queued is 0 and
    // replays has grown by 1, not 3. Until the wait ends the room still reports a pending effect.
    Engine::Routine Replay() {
        co_await Engine::WaitSeconds{0.5f};
        queued = 0;
        ++replays;
    }
};

// Has no behaviour of its own. It gives the guide hand a distinct entity type, which the
// constructor registers and HandPosition looks up.
class GuideHandDouble final : public OrvelKit::EntityBase {
public:
    GuideHandDouble() = default;
    GuideHandDouble(const GuideHandDouble& other) : EntityBase(other) {}
};

// Remembers guide marks and buffs in maps that tests may also fill directly. The remaining setters
// discard their value and their getters give a fixed answer, so a test cannot rely on reading
// those back.
class FakeRecord final : public OrvelGame::IPlayerRecord {
public:
    std::map<int, bool> guides;
    std::map<int, int> buffLevels;
    std::map<int, Clock::time_point> buffStarts;
    std::string PlayerId() const override { return "p"; }
    // The key is tested first because at() throws on a missing one; a mark that was never set
    // reads as false.
    bool GetConditionGuide(int mark) const override { return guides.contains(mark) && guides.at(mark); }
    void SetConditionGuide(int mark, bool flag) override { guides[mark] = flag; }
    void SetRewardTask(int) override {}
    int GetDemonLevel(int) const override { return 0; }
    void SetDemonLevel(int, int) override {}
    bool IsCollectionRewardClaimed(int, int) const override { return false; }
    void SetCollectionRewardClaimed(int, int, bool) override {}
    int GetMonsterPower(int) const override { return 0; }
    void SetMonsterPower(int, int) override {}
    int GetBuffLevel(int type) const override { return buffLevels.contains(type) ? buffLevels.at(type) : 0; }
    // Setting a level also drops the start time of the upgrade, so a test that wants both must set
    // the level first and the start time after it.
    void SetBuffLevel(int type, int level) override {
        buffLevels[type] = level;
        buffStarts.erase(type);
    }
    // A type with no recorded start gives the earliest time point there is, not the present.
    Clock::time_point GetBuffUpgradeStartTime(int type) const override {
        return buffStarts.contains(type) ? buffStarts.at(type) : Clock::time_point::min();
    }
    void SetBuffUpgradeStartTime(int type, Clock::time_point start) override { buffStarts[type] = start; }
};

// The settings' game-state queries, read from the data nodes by the controller's getters.
class FakeGameState final : public OrvelGame::IGameStateQueries {
    // The controller is fetched anew at each call and never stored, so this object can be built
    // before the controller is ready.
    static OrvelGame::GameController& C() { return OrvelGame::GameController::Instance(); }

public:
    int currentMainTask = 1;  // tasks below it count as passed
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
    // With the starting value of 1, task 0 counts as passed and task 1 does not; setting it to 5
    // passes tasks up to 4.
    bool IsPassConditionTask(int taskId) const override { return taskId < currentMainTask; }
};

// The constructor installs this fixture's fakes in places shared by the whole process, and the
// destructor takes them out again. Whatever is added to one needs its counterpart in the other, or
// it reaches into the next test.
class MapFixture : public RoomFixture {
protected:
    // In seconds this is 1,800,000,000, which is 20,833 days and 8 hours, so the wall clock starts
    // at 08:00 UTC.
    static constexpr std::int64_t kWallStart = 1'800'000'000'000;  // ms since 1970, UTC

    MapFixture() {
        UseSampleMapTables();
        LoadTable<OrvelKit::DREntity>("\t20\tGuideHand\tEffect\n");
        for (const char* group : {"Environment", "Effect"}) entities.AddEntityGroup(group);
        // The builder adds nothing, so the hand is a bare object whose position is all there is to
        // check.
        resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset("Effect/GuideHand"), [](Engine::SceneObject&) {});
        // The templates share their own copy of the layout. Without a layout none are registered,
        // and ShowMap then has no map to load.
        if (layout) OrvelGame::VenueLayout::RegisterTemplates(resource, std::make_shared<const Engine::SceneLayout>(*layout));
        // The destructor unregisters the same four types; the two lists must stay equal.
        for (int type : {4, 5, 6, 8})
            OrvelGame::RoomRegistry::Register(type, [](Engine::SceneObject& o) -> OrvelGame::Building& { return o.AddComponent<PlacedRoom>(); });
        // Both are handed over as pointers to members, so they have to be uninstalled before the
        // members are destroyed, which the destructor body does.
        OrvelGame::StateSources::Install(&gameState, &record);
        kinds.GuideHand = Framework::EntityLogicType::Of<GuideHandDouble>();
        OrvelGame::SceneServices::Install(&kinds, nullptr, nullptr);
        Engine::WallClock::Install(&wall);
        Engine::SceneObject& cameraObject = world.CreateObject("MainCamera");
        cameraObject.AddComponent<Engine::Camera>().SetMain(true);
        rig = &cameraObject.AddComponent<OrvelKit::CameraController>();
        formSubscriptions.Subscribe<&MapFixture::OnFormOpened>(this);
    }
    ~MapFixture() override {
        // Comes first so that no form event is recorded while the rest is taken down.
        formSubscriptions.Clear();
        for (int type : {4, 5, 6, 8}) OrvelGame::RoomRegistry::Unregister(type);
        OrvelGame::StateSources::Uninstall();
        OrvelGame::SceneServices::Uninstall();
        Engine::WallClock::Install(nullptr);
        // One release for each recorded opening, so every form opened with room data needs a data
        // object of its own.
        for (Engine::IReference* data : formData) Engine::ReferencePool::Release(data);
    }

    // Shows one map at a time: the id is overwritten by each call, and HideMap hides the map shown
    // last.
    OrvelGame::BuildingMap& ShowMap() {
        OrvelKit::EntityData* data = OrvelGame::NormalEntityData::Create(0, {0.0f, 0.0f, 0.0f});
        mapEntityId = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<OrvelGame::BuildingMap>(mapEntityId, std::string(OrvelGame::VenueLayout::kMapAsset), "Environment",
                                                              0, Framework::AnyRef(data)));
        world.RunFrames(8);  // template, placement wait of 0.1 s, the loads
        OrvelGame::BuildingMap* m = entities.GetEntity<OrvelGame::BuildingMap>(mapEntityId);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void HideMap() {
        entities.HideEntity(mapEntityId);
        world.RunFrame();
    }
    // Level 0 is enough to open a building; for a higher level a test calls SetBuilding itself.
    void Unlock(std::initializer_list<int> ids) {
        for (int id : ids) SetBuilding(id, 0);
    }
    // Takes seconds, while the wall clock counts milliseconds. The two are independent, so a test
    // that needs both to advance must move each one.
    void SetServerTime(std::int64_t seconds) {
        nodes.SetData<OrvelGame::DataNodePath::ServerTime::Var>(OrvelGame::DataNodePath::ServerTime::Pattern_, seconds);
    }
    // Gives -999 when the controller has no hand id, and also when the id is set but no such
    // entity is found, so a test can compare positions without a null check.
    Engine::Vector3 HandPosition() {
        const int id = OrvelGame::GameController::Instance().GuideHandEntityId();
        Framework::EntityLogic* hand = id != 0 ? entities.GetEntity<GuideHandDouble>(id) : nullptr;
        return hand ? hand->GetTransform().Position() : Engine::Vector3(-999.0f);
    }

    // The forms opened, by their template asset, and the data each got.
    struct Opened {
        std::string asset;
        Framework::AnyRef data;
    };
    // An id without a row in the form table gives an empty path.
    static std::string FormAsset(int formId) {
        const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
        return row ? OrvelKit::UIExtension::UIFormAssetPath(*row) : std::string();
    }
    // Every opening is recorded, but only room form data is kept for release; data of another type
    // stays with whoever created it.
    void OnFormOpened(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
        opened.push_back({e.UIFormAssetName, e.UserData});
        if (auto* data = e.UserData.As<OrvelGame::RoomFormData>()) formData.push_back(data);
    }

    FakeGameState gameState;
    FakeRecord record;
    OrvelGame::SceneEntityKinds kinds;
    Engine::ManualWallClock wall{kWallStart};
    OrvelKit::CameraController* rig = nullptr;
    // Stays 0 until the first ShowMap.
    int mapEntityId = 0;
    std::vector<Engine::IReference*> formData;  // released as the forms would
    std::vector<Opened> opened;
    OrvelKit::Subscriptions formSubscriptions;
};

}  // namespace VenueTest
