// The venue map on the sample "Build" table and the venue layout: islands,
// lock panels, placement through the room registry, lookups, the level rule,
// the unlock from click to built room, and the pending tour's timings.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/state/setting_extension.h"
#include "config/state/state_sources.h"
#include "game/game_events.h"
#include "game/scene_services.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "protocol/messages.h"
#include "venue/building_map.h"
#include "venue/unlock_level_rule.h"
#include "venue/room_registry.h"
#include "venue/scene_config_entity.h"
#include "venue/show_room.h"
#include "venue/child_entity_data.h"
#include "room_fixture.h"

namespace VenueTest {
namespace {

using OrvelGame::Building;
using OrvelGame::BuildingMap;
using OrvelGame::LockPanel;

// Stands for a room class: records its construction and ends it as the rooms' effects do.
class RoomDouble final : public Building {
public:
    RoomDouble() = default;
    // Only the Building part is copied. The copy's coach, effects and pendingEffect start again
    // from their initializers, so a cloned room has counted no effect yet.
    RoomDouble(const RoomDouble& other) : Building(other) {}
    // Stays false in these tests, so HasCoach() keeps the rooms out of the track 4 search in the
    // cheapest-upgrade test.
    bool coach = false;
    bool HasCoach() const override { return coach; }
    // Counts the calls of ShowUnlockEffect, while pendingEffect keeps the flag of the last call.
    // Together they tell a room that was merely placed (0) from one that was unlocked (1).
    int effects = 0;
    bool pendingEffect = false;
    // The rooms' construction ends by reporting the unlock and closing the blocking form.
    void ShowUnlockEffect(bool pending) override {
        ++effects;
        pendingEffect = pending;
        // The map's unlock event depends on this call. Without it a test that waits for
        // BuildingUnlockArgs would run to its frame limit.
        DelayUnlockPartTwo();
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_Block);
    }
};

// The settings' game-state queries, read from the data nodes by the controller's getters.
class NodeGameState final : public OrvelGame::IGameStateQueries {
    // The queries hold no state of their own: what SetBuilding or a server message puts into the
    // data nodes is what the settings see at the next call.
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

// Holds what every map test needs: the sample tables, the layout's templates, a room class per
// type and the game-state queries. A test changes buildings, progress or tables before ShowMap,
// because the map builds its rooms and panels while it is being shown.
class BuildingMapTest : public RoomFixture {
protected:
    BuildingMapTest() {
        UseSampleMapTables();
        // ShowMap puts the map into this group by name, so the group has to exist before the first
        // show.
        entities.AddEntityGroup("Environment");
        if (layout) OrvelGame::VenueLayout::RegisterTemplates(resource, std::make_shared<const Engine::SceneLayout>(*layout));
        // Type 7, the show room, is left out on purpose of the tests that don't need it. The two
        // tests that do register the real ShowRoom class themselves.
        for (int type : {4, 5, 6, 8})
            OrvelGame::RoomRegistry::Register(type, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<RoomDouble>(); });
        // Only the address is handed over. gameState is a member and so already constructed when
        // this body runs.
        OrvelGame::StateSources::Install(&gameState, nullptr);
    }
    NodeGameState gameState;
    // The body of a destructor runs before the members are destroyed, so the queries are
    // uninstalled while gameState still exists. The registry is emptied too, since its entries
    // would otherwise reach the next test.
    ~BuildingMapTest() override {
        for (int type : {4, 5, 6, 8}) OrvelGame::RoomRegistry::Unregister(type);
        OrvelGame::StateSources::Uninstall();
    }

    BuildingMap& ShowMap() {
        OrvelKit::EntityData* data = OrvelGame::NormalEntityData::Create(0, {0.0f, 0.0f, 0.0f});
        // The id is read before data is handed to ShowEntity and is used afterwards to find the
        // shown map.
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<BuildingMap>(id, std::string(OrvelGame::VenueLayout::kMapAsset), "Environment", 0,
                                                    Framework::AnyRef(data)));
        world.RunFrames(8);  // template, placement wait of 0.1 s, the loads
        BuildingMap* m = entities.GetEntity<BuildingMap>(id);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Changes the stored state only. A map that is already on show places the new rooms after
    // UpdateBuildings, so most tests call this before ShowMap.
    void Unlock(std::initializer_list<int> ids) {
        for (int id : ids) SetBuilding(id, 0);
    }
    // Both values are stored as int8_t and must fit -128 to 127. A panel on show notices the
    // change at its next SetData or at its timed recheck, not at once.
    void SetProgress(int chapter, int level) {
        nodes.SetData<OrvelGame::DataNodePath::ChapterChapter::Var>(OrvelGame::DataNodePath::ChapterChapter::Pattern_, static_cast<std::int8_t>(chapter));
        nodes.SetData<OrvelGame::DataNodePath::ChapterLevel::Var>(OrvelGame::DataNodePath::ChapterLevel::Pattern_, static_cast<std::int8_t>(level));
    }
    // The ids are sorted so that a comparison doesn't depend on the order of LockPanelList. The
    // tour tests, in contrast, do rely on that order.
    static std::vector<int> PanelIds(const BuildingMap& m) {
        std::vector<int> ids;
        for (const auto& p : m.LockPanelList) ids.push_back(p->BuildId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(BuildingMapTest, AFreshAccountHasTheJuniorIslandAndSignsOnlyTheFirstExerciseRoom) {
    Engine::SceneObject* show = nullptr;
    BuildingMap& m = ShowMap();
    show = m.Config().ShowIsland.Get();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(m.Config().JuniorIsland->ActiveSelf());
    EXPECT_FALSE(m.Config().SeniorIsland->ActiveSelf());
    EXPECT_FALSE(show->ActiveSelf());
    // Panels exist for rooms that could be unlocked next, not for every locked row: 8 to 11 wait
    // for the senior island and 12 waits for building 5.
    EXPECT_EQ(PanelIds(m), (std::vector<int>{4, 5, 6, 7}));
    for (int id = 4; id <= 7; ++id) EXPECT_EQ(m.FindLockPanel(id)->SignUnlockShown(), id == 4) << id;
    // Panel n stands under BuildingPositions[n - 4].
    EXPECT_EQ(m.FindLockPanel(6)->Owner().Parent(), &m.Config().BuildingPositions[2]->Owner());
    EXPECT_TRUE(m.BuildList.empty());
    EXPECT_EQ(OrvelGame::GameController::Instance().BuildingMap(), &m);
    EXPECT_EQ(m.Test1Entry(), Engine::Vector3(10.0f, 0.0f, -18.0f));
    EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 0);
    EXPECT_FALSE(m.IsPhase2ExerciseUnlocked());
}

TEST_F(BuildingMapTest, TheSeniorIslandOpensWithBuildingSevenAndTheShowIslandFollowsBuilding21) {
    Unlock({4, 5, 6, 7});
    {
        BuildingMap& m = ShowMap();
        EXPECT_TRUE(m.Config().SeniorIsland->ActiveSelf());
        // With 4 to 7 built, the four junior panels are gone and the senior ones take their place.
        // The sign moves on to 8, the first exercise room still locked.
        EXPECT_EQ(PanelIds(m), (std::vector<int>{8, 9, 10, 11, 12}));  // 12 needs 5
        EXPECT_TRUE(m.FindLockPanel(8)->SignUnlockShown());
        EXPECT_FALSE(m.FindLockPanel(9)->SignUnlockShown());
        EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 4);
        // The index counts slots from 0, so building 6, the third exercise room, gives 2.
        EXPECT_EQ(m.FindExerciseRoomIndex(6), 2);
        EXPECT_EQ(m.BuildList.size(), 4u);
        EXPECT_FALSE(m.Config().ShowIsland->ActiveSelf());
        Unlock({21});
        // Unlock has only written the new state. This call makes the map compare it with its
        // rooms, and the frames after it give the new room time to load.
        m.UpdateBuildings();
        world.RunFrames(8);
        EXPECT_TRUE(m.Config().ShowIsland->ActiveSelf());
        EXPECT_EQ(m.BuildList.size(), 5u);  // the second exam room
        EXPECT_EQ(m.FindTestRoomIndex(21), 1);  // the second "Type" 6 row
    }
}

TEST_F(BuildingMapTest, CountsAndWalksOverTheExerciseSlots) {
    Unlock({4, 5, 7});  // slots 0, 1 and 3
    BuildingMap& m = ShowMap();
    // Three rooms are unlocked but 2 is expected: the count covers the unbroken run of slots 0 and
    // 1 and doesn't reach room 7 behind the empty slot 2.
    EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 2);
    EXPECT_EQ(m.ExerciseRoomSlots[2].Get(), nullptr);
    struct Case {
        int current, state;
        int expectedId;  // 0: null
    };
    // A state of 1 looks for the next filled slot, -1 for the previous one and 0 takes the slot
    // itself. From slot 1 forward, empty slot 2 is skipped and slot 3 gives 7; from slot 3
    // backward the same gap leads to 5. The search doesn't wrap around, so {7, 1} and {0, -1} give
    // null, as does the empty slot in {2, 0}.
    const Case cases[] = {{0, 1, 5}, {1, 1, 7}, {7, 1, 0}, {2, 0, 0}, {3, 0, 7}, {3, -1, 5}, {0, -1, 0}};
    for (const Case& c : cases) {
        Building* room = m.GetUnlockedExerciseRoomAt(c.current, c.state);
        EXPECT_EQ(room ? room->BuildId() : 0, c.expectedId) << c.current << "," << c.state;
    }
    EXPECT_EQ(m.FindBuild(7), m.ExerciseRoomSlots[3].Get());
    EXPECT_EQ(m.FindBuild(6), nullptr);
    EXPECT_EQ(m.FindExerciseRoomIndex(6), -1);
}

TEST_F(BuildingMapTest, APanelShowsItsLevelUntilTheLevelIsPassed) {
    // A panel for building 5 whose Conditions is "Level" row 13: chapter 2 level 3, Meter 13.
    tables.DestroyDataTable<OrvelKit::DRBuild>();
    LoadTable<OrvelKit::DRBuild>("\t5\t4\t2\t0\t0\t1\t600\t1\ti\tn\td\t5\t0\t0\t13\t1\t1\t0\tRooms/Exercise2\tf\tc\t0\n");
    player.balances = {{1, 1000}};
    BuildingMap& m = ShowMap();
    LockPanel* panel = m.FindLockPanel(5);
    ASSERT_NE(panel, nullptr);
    struct Case {
        int chapter, level;
        bool locked;
    };
    // The required level itself must be passed, so 2/3 is still locked and 2/4 is open. The
    // chapter is compared first: 3/1 is open although 1 is below 3, and 1/9 is locked although 9
    // is above it.
    const Case cases[] = {{2, 3, true}, {2, 4, false}, {3, 1, false}, {1, 9, true}};
    for (const Case& c : cases) {
        SetProgress(c.chapter, c.level);
        // Makes the panel evaluate the new progress now instead of at its timed recheck.
        panel->SetData(*panel->Data());
        EXPECT_EQ(panel->UnlockLevel.shown, c.locked) << c.chapter << "/" << c.level;
        EXPECT_EQ(panel->UnlockLevel.value, "13");
        // The price shows only once the level is open.
        EXPECT_EQ(panel->CostText.value, c.locked ? "" : "600") << c.chapter << "/" << c.level;
        // Clears the price left by an open case. Otherwise the locked case 1/9 would still find
        // the "600" written for 3/1.
        panel->CostText = {};
    }
}

// Records the map's unlock events.
class UnlockProbe final : public OrvelKit::SubscriberBehaviour {
public:
    std::vector<int> tries, unlocks;
    std::vector<double> tryTimes;  // s, scaled
    // Listening starts when the object is enabled, so a test adds the probe before the events it
    // wants to record.
    void OnEnable() override {
        Subscribe<&UnlockProbe::OnTry>(this);
        Subscribe<&UnlockProbe::OnUnlock>(this);
    }
    void OnTry(const Framework::AnyRef&, const OrvelGame::TryUnlockBuildingArgs& e) {
        tries.push_back(e.Data->Id());
        tryTimes.push_back(Engine::Time::Now());
    }
    void OnUnlock(const Framework::AnyRef&, const OrvelGame::BuildingUnlockArgs& e) { unlocks.push_back(e.Data->Id()); }
};

TEST_F(BuildingMapTest, APanelClickUnlocksTheRoomOnTheServersBuildingUpdate) {
    // Progress has to leave 0/0 first, because chapter 0 counts as locked even for a row without a
    // required level.
    SetProgress(1, 1);
    player.balances = {{1, 1000}, {4, 10}};
    auto& probe = world.CreateObject("Probe").AddComponent<UnlockProbe>();
    BuildingMap& m = ShowMap();
    LockPanel* panel = m.FindLockPanel(4);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->CostText.value, "200");
    EXPECT_TRUE(panel->CostText.enough);

    // A drag is no click; a press and release in place is.
    Framework::PointerEventData drag;
    drag.pressPosition = {0.0f, 0.0f};
    drag.position = {10.0f, 0.0f};
    panel->OnPointerClick(drag);
    EXPECT_TRUE(controller.operations.empty());
    Framework::PointerEventData click;
    click.position = click.pressPosition = {5.0f, 5.0f};
    panel->OnPointerClick(click);
    // The click sends one request and changes nothing else yet. The unlock starts when the
    // server's building update arrives, which the steps below check in turn.
    ASSERT_EQ(controller.operations, (std::vector<FakeController::Operate>{{4, 0}}));

    // An update of another building asks for the main task and leaves the panel.
    const int asks = player.mainTaskAsks;
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::BuildingUpdateArgs::Create({9}));
    // A raised event reaches its handlers during a frame, so the effects can be checked only after
    // one has run.
    world.RunFrame();
    EXPECT_GT(player.mainTaskAsks, asks);
    EXPECT_FALSE(panel->UnlockStarted());

    // The server's one-building reply through the mirror.
    Network::Messages::GS2U_Buildings reply;
    Network::Messages::Building b;
    b.m_id = 4;
    b.m_level = 1;
    reply.m_buildings = {b};
    // The reply goes through the controller's message handling rather than a hand-raised event, so
    // the stored building level and the update event both come from the path a real reply takes.
    OrvelGame::GameController::Instance().AllMsgProc(reply);
    world.RunFrames(2);
    EXPECT_TRUE(panel->UnlockStarted());
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    EXPECT_TRUE(OrvelKit::Utilities::BuildingConstructing());
    EXPECT_FALSE(panel->SignUnlockShown());
    panel->UnlockClick();  // a second click after the confirmation sends nothing
    EXPECT_EQ(controller.operations.size(), 1u);

    // Lightning 0.55 s, fade 0.5 s, then the room is built and reports the unlock.
    RunUntil([&] { return !probe.unlocks.empty(); }, 200);
    // One entry shows that neither the update of building 9 nor the second click started another
    // unlock.
    EXPECT_EQ(probe.tries, (std::vector<int>{4}));
    ASSERT_EQ(probe.unlocks, (std::vector<int>{4}));
    world.RunFrames(8);
    Building* room = m.ExerciseRoomSlots[0].Get();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->BuildId(), 4);
    // The cast holds because the fixture registered RoomDouble for type 4. One effect with a false
    // flag means the unlock was played once, as a player's click and not as part of the pending
    // tour.
    EXPECT_EQ(static_cast<RoomDouble*>(room)->effects, 1);
    EXPECT_FALSE(static_cast<RoomDouble*>(room)->pendingEffect);
    EXPECT_EQ(room->Owner().Parent(), &m.Config().BuildingPositions[0]->Owner());
    ASSERT_EQ(room->QueuePositions.size(), 1u);
    EXPECT_EQ(room->QueuePositions[0].Get(), m.Config().ExerciseQueuePoints[0].Get());
    // The finished unlock removes the panel of room 4 and passes the sign to room 5, so the player
    // has one next target.
    EXPECT_EQ(m.FindLockPanel(4), nullptr);
    EXPECT_TRUE(m.FindLockPanel(5)->SignUnlockShown());
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 1);
    // The flag is set through a static function and belongs to no object of this test, so it is
    // put back for the tests that follow.
    OrvelKit::Utilities::SetBuildingConstructing(false);
}

TEST_F(BuildingMapTest, ARoomThatCannotBeBuiltReleasesTheBlockedInput) {
    BuildingMap& m = ShowMap();
    // Done after ShowMap, so the map and its panels are complete and only the later construction
    // fails. The fixture's destructor unregisters type 4 once more.
    OrvelGame::RoomRegistry::Unregister(4);  // no room class for the exercise rooms
    // The open form and the flag set below recreate the state a confirmed click leaves behind. The
    // failed construction must undo both, or the player's input would stay blocked.
    ASSERT_TRUE(OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Block));
    OrvelKit::Utilities::SetBuildingConstructing(true);
    world.RunFrame();
    auto* e = OrvelGame::TryUnlockBuildingArgs::Acquire();
    // The row comes from the panel of room 4, so the request matches the one the panel itself
    // would send.
    e->Data = m.FindLockPanel(4)->Data();
    e->Pending = false;
    OrvelGame::RaiseEvent(Framework::AnyRef(), e);
    world.RunFrames(4);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Block));
    EXPECT_FALSE(OrvelKit::Utilities::BuildingConstructing());
    EXPECT_EQ(m.ExerciseRoomSlots[0].Get(), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no room class serves building 4"));
}

TEST_F(BuildingMapTest, TheScenesShowRoomIsTheMapsAndItsUnlockPlaysInPlace) {
    OrvelGame::RoomRegistry::Register(7, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<OrvelGame::ShowRoom>(); });
    BuildingMap& m = ShowMap();
    // The registration is needed only while the map sets up its rooms. It is removed before the
    // first ASSERT, since a failed ASSERT leaves the test at once and type 7 would stay
    // registered.
    OrvelGame::RoomRegistry::Unregister(7);
    auto* show = m.Owner().Find("ShowRoom")->GetComponent<OrvelGame::ShowRoom>();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(m.ShowRoom(), show);
    EXPECT_EQ(show->BuildId(), 22);  // the first row of type 7
    // The show room is part of the scene, so the lookup finds it although building 22 is still
    // locked. An exercise room is found only once it has been placed.
    EXPECT_EQ(m.FindBuild(22), show);
    ASSERT_EQ(show->QueuePositions.size(), 1u);
    EXPECT_EQ(show->QueuePositions[0].Get(), m.Config().ShowQueue.Get());
    EXPECT_FALSE(show->UnlockPanel->ActiveSelf());

    auto* e = OrvelGame::TryUnlockBuildingArgs::Acquire();
    e->Data = show->BuildData();
    e->Pending = true;
    OrvelGame::RaiseEvent(Framework::AnyRef(), e);
    world.RunFrames(2);
    // The unlock switches two objects of the existing room, and no new room is created.
    EXPECT_TRUE(show->UnlockPanel->ActiveSelf());
    EXPECT_FALSE(show->LockPanelObject->ActiveSelf());
}

TEST_F(BuildingMapTest, RefusedClicksTipAndSendNothing) {
    struct Case {
        std::int64_t coins, fame;
        int chapter, level;
        int materialTips, levelTips;
        bool fameIcon;
    };
    // Building 5: fame 5, 600 coins, Conditions 0.
    const Case cases[] = {{1000, 4, 1, 1, 1, 0, true}, {599, 5, 1, 1, 1, 0, false}, {1000, 5, 0, 0, 0, 1, false}};
    // With room 4 built, the sign stands on panel 5, so the refusals below come from fame, coins
    // or level and not from the unlock order.
    Unlock({4});
    BuildingMap& m = ShowMap();
    LockPanel* panel = m.FindLockPanel(5);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->SignUnlockShown());
    // Each case misses one condition by the smallest step. Fame 4 of 5 gives a material tip and
    // the fame icon with "5"; 599 of 600 coins gives the same tip with the price; chapter 0 gives
    // the level tip instead. A player short of both fame and coins isn't covered.
    for (const Case& c : cases) {
        controller.materialTips = controller.levelTips = 0;
        player.balances = {{1, c.coins}, {4, c.fame}};
        SetProgress(c.chapter, c.level);
        // The panel must take in the new balances and progress before the click, or its texts
        // would still show the previous case.
        panel->SetData(*panel->Data());
        panel->UnlockClick();
        EXPECT_TRUE(controller.operations.empty()) << c.coins;
        EXPECT_EQ(controller.materialTips, c.materialTips) << c.coins;
        EXPECT_EQ(controller.levelTips, c.levelTips) << c.coins;
        EXPECT_EQ(panel->UnlockLevel.shown, c.chapter == 0);
        // A locked level shows no price, so the price and the icon are checked only in the open
        // cases.
        if (c.chapter != 0) {
            EXPECT_EQ(panel->FameImage->ActiveSelf(), c.fameIcon);
            EXPECT_EQ(panel->CostText.value, c.fameIcon ? "5" : "600");
            EXPECT_FALSE(panel->CostText.enough);
        }
    }
}

TEST_F(BuildingMapTest, ThePendingTourVisitsEachPanelAndKeepsAnIdWhosePanelIsMissing) {
    // 13 needs 12, so it has no panel; 12 and 5 do (5's sign is on, 12 is leisure).
    Unlock({4, 5});
    Unlock({6});
    // Stored before the show, because the tour starts from this list once the map is up. The
    // stored order differs from the visiting order on purpose: 12 comes first here, yet 7 is
    // visited first.
    OrvelGame::SettingExtension::SetPendingUnlockedBuildIdArray(settings, std::vector<int>{12, 7, 13});
    // Taken before ShowMap, so the frames spent there count towards the 5 s wait.
    const double shown = Engine::Time::Now();
    BuildingMap& m = ShowMap();
    ASSERT_NE(m.FindLockPanel(7), nullptr);
    ASSERT_NE(m.FindLockPanel(12), nullptr);
    EXPECT_EQ(m.FindLockPanel(13), nullptr);
    // Panels in list order: the exercise panels come first (7), then leisure (12).
    RunUntil([&] { return controller.operations.size() == 1; }, 400);
    const double first = Engine::Time::Now() - shown;
    // 5 s wait, then 1.2 s camera move (no rig: no zoom wait).
    EXPECT_NEAR(first, 5.0 + 1.2, 2 * kStep);
    EXPECT_EQ(controller.operations[0], (FakeController::Operate{7, 0}));
    RunUntil([&] { return controller.operations.size() == 2; }, 400);
    // The second request follows 3.5 s at panel 7 and another 1.2 s camera move, which makes 10.9
    // s in all. The tolerance is a frame wider than for the first request because each wait ends
    // on a whole frame.
    EXPECT_NEAR(Engine::Time::Now() - shown, 5.0 + 1.2 + 3.5 + 1.2, 3 * kStep);
    EXPECT_EQ(controller.operations[1], (FakeController::Operate{12, 0}));
    RunUntil([&] { return !m.PendingTourRunning(); }, 400);
    // The pending requests skip the checks (the player has nothing); with no
    // unlock run yet every id stays, and an id leaves when its room's unlock has run.
    EXPECT_EQ(OrvelGame::SettingExtension::GetPendingUnlockedBuildIdArray(settings), (std::optional<std::vector<int>>{{12, 7, 13}}));
    // Raised by hand, since no server reply comes in this test and no room is built. The unlock
    // event, not the request sent, is what takes an id off the stored list.
    auto* unlocked = OrvelGame::BuildingUnlockArgs::Acquire();
    unlocked->Data = m.FindLockPanel(7)->Data();
    OrvelGame::RaiseEvent(Framework::AnyRef(), unlocked);
    world.RunFrame();
    // Only 7 leaves. The others keep their order, and 13 stays although it has no panel to visit.
    EXPECT_EQ(OrvelGame::SettingExtension::GetPendingUnlockedBuildIdArray(settings), (std::optional<std::vector<int>>{{12, 13}}));
}

TEST_F(BuildingMapTest, ThePendingTourEndsAtTheShowRoomsPanel) {
    OrvelGame::RoomRegistry::Register(7, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<OrvelGame::ShowRoom>(); });
    Unlock({4, 5});
    // 7 has a panel on the list; the show room (22) keeps its own.
    OrvelGame::SettingExtension::SetPendingUnlockedBuildIdArray(settings, std::vector<int>{22, 7});
    const double shown = Engine::Time::Now();
    BuildingMap& m = ShowMap();
    OrvelGame::RoomRegistry::Unregister(7);
    ASSERT_NE(m.FindLockPanel(7), nullptr);
    // The list lookup doesn't know the show room's own panel, so the tour has to visit it as a
    // separate last step.
    ASSERT_EQ(m.FindLockPanel(22), nullptr);
    RunUntil([&] { return controller.operations.size() == 2; }, 600);
    ASSERT_EQ(controller.operations.size(), 2u);
    // The list's panel first, then the show room: 5 s, then 1.2 s and 3.5 s per panel (no rig).
    EXPECT_EQ(controller.operations[0], (FakeController::Operate{7, 0}));
    EXPECT_EQ(controller.operations[1], (FakeController::Operate{22, 0}));
    EXPECT_NEAR(Engine::Time::Now() - shown, 5.0 + 1.2 + 3.5 + 1.2, 3 * kStep);
    RunUntil([&] { return !m.PendingTourRunning(); }, 400);
    EXPECT_EQ(OrvelGame::SettingExtension::GetPendingUnlockedBuildIdArray(settings), (std::optional<std::vector<int>>{{22, 7}}));
    // A room the server holds unlocked leaves the list at the next tour.
    Unlock({7, 22});
    // Starting a tour first drops the ids of rooms that are already unlocked. Here that is both of
    // them, so there is nothing left to visit.
    m.CheckPendingBuild();
    world.RunFrame();
    // An emptied list is removed from the settings, so the result is nullopt and not an empty
    // vector.
    EXPECT_EQ(OrvelGame::SettingExtension::GetPendingUnlockedBuildIdArray(settings), std::nullopt);
}

TEST_F(BuildingMapTest, BadTableRowsAreReportedAndLeftOut) {
    tables.DestroyDataTable<OrvelKit::DRBuild>();
    // Nine exercise rows (the ninth is one too many), a leisure row at Position 18,
    // and an exercise row whose Position names no anchor.
    std::string rows;
    // Gives ids 4 to 12 with Position 0 to 8. At i = 8 the row is building 12, the ninth exercise
    // room for eight slots.
    for (int i = 0; i < 9; ++i)
        rows += fmt::format("\t{0}\t4\t{1}\t0\t0\t1\t0\t1\ti\tn\td\t5\t0\t0\t0\t1\t{2}\t0\tRooms/Exercise1\tf\tc\t0\n", 4 + i, i + 1, i);
    rows += "\t40\t5\t1\t0\t0\t1\t0\t1\ti\tn\td\t5\t0\t0\t0\t1\t18\t0\tRooms/Leisure1\tf\tc\t0\n";
    // This row is of type 8, the booth, so BoothRoom() below must stay null.
    rows += "\t30\t8\t1\t0\t0\t1\t0\t1\ti\tn\td\t5\t0\t0\t0\t1\t40\t0\tRooms/Booth\tf\tc\t0\n";
    LoadTable<OrvelKit::DRBuild>(rows);
    // The faulty rows are unlocked as well. Were one of them accepted, its room would be placed
    // and the counts below would differ.
    Unlock({4, 5, 6, 7, 8, 9, 10, 11, 12, 30, 40});
    BuildingMap& m = ShowMap();
    // Eleven rows are loaded, and rows 12, 30 and 40 are dropped, which leaves the eight exercise
    // rooms.
    EXPECT_EQ(m.BuildingData.size(), 8u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "\"Build\" row 40 has leisure Position 18"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "\"Build\" row 30 has Position 40"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "\"Build\" row 12 is exercise room 9"));
    EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 8);
    EXPECT_EQ(m.BoothRoom(), nullptr);
    EXPECT_EQ(m.GetUnlockedLeisureRoomCount(), 0);
}

TEST_F(BuildingMapTest, TheCheapestUpgradeKeepsTheEarlierRoomOnATie) {
    Unlock({4, 5, 6, 12});  // level 1 each
    struct Case {
        int cost4, cost5, cost6;
        int expected;
    };
    // In the second case rooms 4 and 5 both cost 300 and the earlier one wins, so a later room
    // must be strictly cheaper to replace it. The last case puts the cheapest room at the end,
    // which a search that stops early would miss.
    const Case cases[] = {{500, 300, 400, 5}, {300, 300, 400, 4}, {900, 900, 100, 6}};
    for (const Case& c : cases) {
        // Each room gets a level 1 row without cost and a level 2 row with the case's cost. The
        // rooms stand at level 1, so the level 2 row is the upgrade being compared.
        tables.DestroyDataTable<OrvelKit::DRExercise>();
        // Only track 1 has rows.
        LoadTable<OrvelKit::DRExercise>(fmt::format("\t1\t4\t1\t1\t5\t1\t0\t0\t5\t0\t1\n"
                                                    "\t2\t4\t1\t2\t6\t1\t{0}\t0\t6\t0\t1\n"
                                                    "\t3\t5\t1\t1\t5\t1\t0\t0\t5\t0\t1\n"
                                                    "\t4\t5\t1\t2\t6\t1\t{1}\t0\t6\t0\t1\n"
                                                    "\t5\t6\t1\t1\t5\t1\t0\t0\t5\t0\t1\n"
                                                    "\t6\t6\t1\t2\t6\t1\t{2}\t0\t6\t0\t1\n",
                                                    c.cost4, c.cost5, c.cost6));
        BuildingMap& m = ShowMap();
        // Confirms that leisure room 12 is really placed. Otherwise the track 4 checks below would
        // say nothing about leisure rooms.
        ASSERT_EQ(m.GetUnlockedLeisureRoomCount(), 1);
        Building* best = m.FindLowestCostBuilding(1);
        EXPECT_EQ(best ? best->BuildId() : 0, c.expected) << c.cost4 << "/" << c.cost5;
        // No room has a row for track 2, so there is no upgrade to price and the result is null.
        EXPECT_EQ(m.FindLowestCostBuilding(2), nullptr);
        // Track 4 takes only rooms with a coach, never a leisure room.
        EXPECT_EQ(m.FindLowestCostBuilding(4), nullptr);
        EXPECT_FALSE(m.HasLowestCostBuilding(4));
        // The map is hidden before the next case, so each round shows a new one against the new
        // table. The reference m must not be used after this.
        entities.HideEntity(m.Id());
        world.RunFrames(2);
    }
}

TEST_F(BuildingMapTest, HidingTakesEveryRoomAndPanelAndAShowRebuildsThem) {
    Unlock({4, 5});
    BuildingMap& m = ShowMap();
    const int id = m.Id();
    Engine::SceneObject* room = &m.ExerciseRoomSlots[0]->Owner();
    EXPECT_EQ(m.LockPanelList.size(), 3u);  // 6, 7 and leisure 12
    entities.HideEntity(id);
    world.RunFrames(2);
    EXPECT_TRUE(m.BuildList.empty());
    EXPECT_TRUE(m.LockPanelList.empty());
    EXPECT_EQ(m.FindBuild(4), nullptr);
    // The controller must let go of the map when it is hidden, or other code could reach a map
    // without rooms.
    EXPECT_EQ(OrvelGame::GameController::Instance().BuildingMap(), nullptr);
    (void)room;
    // The rooms come back from the stored buildings, which hiding the map leaves untouched, so the
    // counts match the first show.
    BuildingMap& again = ShowMap();
    EXPECT_EQ(again.GetUnlockedExerciseRoomCount(), 2);
    EXPECT_EQ(again.LockPanelList.size(), 3u);
}

// The player's state places the role figures; the map asks it at every show, with itself.
class FigurePlayer final : public OrvelGame::IScenePlayer {
public:
    // Keeps the maps in the order of the calls. The pointers are only compared by address, so a
    // map that has since been hidden does no harm here.
    std::vector<const OrvelGame::IBuildingMap*> asked;
    int GotoMainTaskType() const override { return 0; }
    bool NoNeedShowDemon() const override { return true; }
    void LoadUnlockedDemon(OrvelGame::IBuildingMap& map) override { asked.push_back(&map); }
    void AddShownDemonEntity(OrvelKit::EntityBase&) override {}
};

TEST_F(BuildingMapTest, EveryShowOfTheMapPlacesTheUnlockedRoleFigures) {
    FigurePlayer figures;
    OrvelGame::SceneServices::Install(nullptr, &figures, nullptr);
    // Declared after figures and so destroyed before it: the services drop their pointer while the
    // object still exists, also when the test ends early.
    struct Uninstall {
        ~Uninstall() { OrvelGame::SceneServices::Uninstall(); }
    } uninstall;
    Unlock({4});
    BuildingMap& m = ShowMap();
    EXPECT_EQ(figures.asked, std::vector<const OrvelGame::IBuildingMap*>{&m});
    entities.HideEntity(m.Id());
    world.RunFrames(2);
    BuildingMap& again = ShowMap();  // after a return to login
    EXPECT_EQ(figures.asked, (std::vector<const OrvelGame::IBuildingMap*>{&m, &again}));
}

TEST_F(BuildingMapTest, ThePanelRechecksItsLevelEveryOneAndAHalfFifthSeconds) {
    Unlock({4});
    BuildingMap& m = ShowMap();
    LockPanel* panel = m.FindLockPanel(5);
    ASSERT_NE(panel, nullptr);
    panel->SetData(*panel->Data());
    EXPECT_TRUE(panel->UnlockLevel.shown);  // progress 0/0
    SetProgress(1, 1);
    // Truncating and taking off 2 frames stays below 1.2 s, and the 4 frames further down go past
    // it. With a step of 1/32 s, for example, that is 36 frames or 1.125 s, then 40 frames or 1.25
    // s.
    world.RunFrames(static_cast<int>(1.2 / kStep) - 2);  // under 1.2 s
    EXPECT_TRUE(panel->UnlockLevel.shown);
    world.RunFrames(4);
    EXPECT_FALSE(panel->UnlockLevel.shown);
}

TEST_F(BuildingMapTest, TheTutorialsExamRoomReplacesTheFirstExamSlot) {
    BuildingMap& m = ShowMap();
    // Places the room without any unlocked building, so the tutorial can use an exam room the
    // player doesn't own yet.
    m.GuideShowTestPlace();
    world.RunFrames(3);
    Building* first = m.TestRoomSlots[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->BuildId(), 20);  // the first "Type" 6 row with "Subtype" 1
    EXPECT_EQ(first->Owner().Parent(), &m.Config().BuildingPositions[8]->Owner());
    EXPECT_EQ(first->QueuePositions.size(), 3u);
    EXPECT_EQ(first->ServicePositions[2].Get(), m.Config().Test1Points[2].Get());
    // A second call must replace the room and not add one: the slot holds another object while
    // BuildList still has one entry. The old pointer is only compared, never followed.
    m.GuideShowTestPlace();
    world.RunFrames(3);
    EXPECT_NE(m.TestRoomSlots[0].Get(), first);
    EXPECT_EQ(m.BuildList.size(), 1u);
    EXPECT_EQ(m.FindTestRoomIndex(20), 0);
}

TEST_F(BuildingMapTest, SceneDecorationsAppearUnderTheirParts) {
    LoadFile<OrvelKit::DREntity>("data/DataTables/Entity.txt");
    // Entity rows 21 and 22 are "Scene/WhiteCloud" and "Scene/GreenCloud", templates of the layout.
    LoadTable<OrvelKit::DRSceneConfig>("\t1\t21\tPlots\n\t2\t22\tJuniorIsland\n");
    BuildingMap& m = ShowMap();
    // The decorations are entities of their own and may still be loading when ShowMap returns.
    world.RunFrames(4);
    std::vector<OrvelGame::SceneConfigEntity*> shown;
    // These are the part names from the last column of the two rows above, so each decoration is
    // looked for only under its own parent.
    for (const char* part : {"Plots", "JuniorIsland"}) {
        Engine::SceneObject* under = m.Owner().Find(part);
        ASSERT_NE(under, nullptr);
        auto* e = under->GetComponentInChildren<OrvelGame::SceneConfigEntity>(true);
        ASSERT_NE(e, nullptr) << part;
        EXPECT_EQ(e->Owner().Name(), fmt::format("SceneConfigEntity [{0}]", e->Id()));
        EXPECT_EQ(e->ChildData()->ParentPath, part);
        shown.push_back(e);
    }
    EXPECT_NE(shown[0]->Id(), shown[1]->Id());
}

}  // namespace
}  // namespace VenueTest
