// A world on a manual clock of 0.25 s per frame with the entity component,
// a path finder over a small walled area and walkers shown from an empty
// template.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/grid_path_finder.h"
#include "platform/framework/entity_component.h"
#include "tests/kit/kit_fixture.h"
#include "venue/ai_entity.h"
#include "game/normal_entity_data.h"

namespace VenueTest {

class Walker final : public OrvelGame::AIEntity {
public:
    int arrivals = 0;
    int failures = 0;
    void OnTargetReached() override { ++arrivals; }
    void OnPathFailed(const Engine::Path&) override { ++failures; }
};

// 10 x 10 cells of 1 unit from (0, 0): a wall at x 4..5 from z 0 to 8 leaves
// a gap at z 8..10; the cell (8, 5) is shut in by a ring of blocked cells.
inline Engine::WalkableArea WalledArea() {
    Engine::WalkableArea a;
    a.cellSize = 1.0f;
    a.width = a.depth = 10;
    a.maxSnapDistance = 0.75f;
    a.walkable = {{0.0f, 0.0f, 10.0f, 10.0f}};
    a.blocked = {{4.0f, 0.0f, 5.0f, 8.0f},
                 {7.0f, 4.0f, 10.0f, 4.9f}, {7.0f, 6.1f, 10.0f, 7.0f}, {7.0f, 4.0f, 7.9f, 7.0f}, {9.1f, 4.0f, 10.0f, 7.0f}};
    return a;
}

class WalkerFixture : public KitTest::KitFixture {
protected:
    static constexpr const char* kWalker = "Assets/GameMain/Entities/Walker.prefab";
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();
    Engine::PathFinder& finder = world.CreateObject("AStar").AddComponent<Engine::PathFinder>(WalledArea());

    void SetUp() override {
        entities.AddEntityGroup("Role");
        resource.RegisterTemplate(kWalker, [](Engine::SceneObject&) {});
    }

    Walker& Show(Engine::Vector3 position) {
        OrvelKit::EntityData* data = OrvelGame::NormalEntityData::Create(0, position);
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<Walker>(id, kWalker, "Role", 0, Framework::AnyRef(data)));
        world.RunFrame();
        Walker* w = entities.GetEntity<Walker>(id);
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Runs frames until done() holds, at most limit; the frames run.
    int RunUntil(const std::function<bool()>& done, int limit = 400) {
        int frames = 0;
        while (!done() && frames < limit) {
            world.RunFrame();
            ++frames;
        }
        return frames;
    }
    static Engine::Vector3 Position(const Walker& w) { return w.GetTransform().Position(); }
};

}  // namespace VenueTest
