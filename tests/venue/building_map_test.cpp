// The venue map on the sample "Build" table and the venue layout: islands,
// lock panels, placement through the room registry, lookups, the level rule,
// the unlock from click to built room, and the pending tour's timings.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "kit/utilities.h"
#include "venue/building_map.h"
#include "venue/level_rule.h"
#include "venue/room_registry.h"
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
    RoomDouble(const RoomDouble& other) : Building(other) {}
    bool coach = false;
    bool HasCoach() const override { return coach; }
    int effects = 0;
    bool pendingEffect = false;
    void ShowUnlockEffect(bool pending) override {
        ++effects;
        pendingEffect = pending;
        DelayUnlockPartTwo();
    }
};

class BuildingMapTest : public RoomFixture {
protected:
    BuildingMapTest() {
        tables.DestroyDataTable<OrvelKit::DRBuild>();  // the sample table in place of the fixture's three rows
        LoadFile<OrvelKit::DRBuild>("data/DataTables/Build.txt");
        LoadFile<OrvelKit::DRLevel>("data/DataTables/Level.txt");
        entities.AddEntityGroup("Environment");
        if (layout) OrvelGame::VenueLayout::RegisterTemplates(resource, std::make_shared<const Engine::SceneLayout>(*layout));
        for (int type : {4, 5, 6, 8})
            OrvelGame::RoomRegistry::Register(type, [](Engine::SceneObject& o) -> Building& { return o.AddComponent<RoomDouble>(); });
    }
    ~BuildingMapTest() override {
        for (int type : {4, 5, 6, 8}) OrvelGame::RoomRegistry::Unregister(type);
    }

    BuildingMap& ShowMap() {
        OrvelKit::EntityData* data = OrvelGame::NormalEntityData::Create(0, {0.0f, 0.0f, 0.0f});
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<BuildingMap>(id, std::string(OrvelGame::VenueLayout::kMapAsset), "Environment", 0,
                                                    Framework::AnyRef(data)));
        world.RunFrames(8);  // template, placement wait of 0.1 s, the loads
        BuildingMap* m = entities.GetEntity<BuildingMap>(id);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void Unlock(std::initializer_list<int> ids) {
        for (int id : ids) SetBuilding(id, 0);
    }
    void SetProgress(int chapter, int level) {
        nodes.SetData<OrvelGame::DataNodePath::ChapterChapter::Var>(OrvelGame::DataNodePath::ChapterChapter::Pattern_, static_cast<std::int8_t>(chapter));
        nodes.SetData<OrvelGame::DataNodePath::ChapterLevel::Var>(OrvelGame::DataNodePath::ChapterLevel::Pattern_, static_cast<std::int8_t>(level));
    }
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
    EXPECT_EQ(PanelIds(m), (std::vector<int>{4, 5, 6, 7}));
    for (int id = 4; id <= 7; ++id) EXPECT_EQ(m.FindLockPanel(id)->SignUnlockShown(), id == 4) << id;
    // Panel n stands under BuildingPositions[n - 4].
    EXPECT_EQ(m.FindLockPanel(6)->Owner().Parent(), &m.Config().BuildingPositions[2]->Owner());
    EXPECT_TRUE(m.BuildList.empty());
    EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 0);
    EXPECT_FALSE(m.IsPhase2ExerciseUnlocked());
}

TEST_F(BuildingMapTest, TheSeniorIslandOpensWithBuildingSevenAndTheShowIslandFollowsBuilding21) {
    Unlock({4, 5, 6, 7});
    {
        BuildingMap& m = ShowMap();
        EXPECT_TRUE(m.Config().SeniorIsland->ActiveSelf());
        EXPECT_EQ(PanelIds(m), (std::vector<int>{8, 9, 10, 11, 12}));  // 12 needs 5
        EXPECT_TRUE(m.FindLockPanel(8)->SignUnlockShown());
        EXPECT_FALSE(m.FindLockPanel(9)->SignUnlockShown());
        EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 4);
        EXPECT_EQ(m.FindExerciseRoomIndex(6), 2);
        EXPECT_EQ(m.BuildList.size(), 4u);
        EXPECT_FALSE(m.Config().ShowIsland->ActiveSelf());
        Unlock({21});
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
    EXPECT_EQ(m.GetUnlockedExerciseRoomCount(), 2);
    EXPECT_EQ(m.ExerciseRoomSlots[2].Get(), nullptr);
    struct Case {
        int current, state;
        int expectedId;  // 0: null
    };
    const Case cases[] = {{0, 1, 5}, {1, 1, 7}, {7, 1, 0}, {2, 0, 0}, {3, 0, 7}, {3, -1, 5}, {0, -1, 0}};
    for (const Case& c : cases) {
        Building* room = m.GetUnlockedExerciseRoomAt(c.current, c.state);
        EXPECT_EQ(room ? room->BuildId() : 0, c.expectedId) << c.current << "," << c.state;
    }
    EXPECT_EQ(m.FindBuild(7), m.ExerciseRoomSlots[3].Get());
    EXPECT_EQ(m.FindBuild(6), nullptr);
    EXPECT_EQ(m.FindExerciseRoomIndex(6), -1);
}

TEST_F(BuildingMapTest, TheLevelRuleNeedsTheLevelPassed) {
    // "Level" row 13 is chapter 2 level 3.
    struct Case {
        int condition, chapter, level;
        bool met;
    };
    const Case cases[] = {{13, 2, 3, false}, {13, 2, 4, true}, {13, 3, 1, true}, {13, 1, 9, false},
                          {0, 0, 0, false},  {0, 0, 1, true},  {0, 1, 0, true},  {999, 9, 9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(OrvelGame::IsLevelConditionMet(c.condition, c.chapter, c.level).met, c.met) << c.condition << " " << c.chapter << "/" << c.level;
}

}  // namespace
}  // namespace VenueTest
