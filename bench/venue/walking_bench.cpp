// Path requests on the sample venue layout (requests per second) and one
// frame of 1,000 walking visitors (ns per entity).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/grid_path_finder.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "venue/ai_entity.h"
#include "game/normal_entity_data.h"
#include "venue/venue_layout.h"

namespace {

// The path starts from the source directory fixed at build time, so the working directory does not
// matter. A file that cannot be opened yields an empty string here rather than an error.
std::string SampleLayout() {
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Venue/VenueLayout.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample map built into a world, with the places visitors walk between.
struct VenueWorld {
    // Declared before world, so it is built first and destroyed last, spanning the world's whole
    // life.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::SceneObject* map = nullptr;
    Engine::PathFinder* finder = nullptr;
    std::vector<Engine::Vector3> places;

    VenueWorld() {
        world.UseManualClock(1.0 / 30.0);
        std::string error;
        auto layout = OrvelGame::VenueLayout::Parse(SampleLayout(), error);
        // A layout that does not parse throws with the parser's text, so no benchmark measures a
        // half-built map.
        if (!layout) throw std::runtime_error(error);
        map = &world.CreateObject("Map");
        layout->Build(OrvelGame::VenueLayout::kMapAsset, *map);
        // The walkable child exists only once Build has filled the map, so this lookup has to come
        // after it.
        finder = map->Find("Walkable")->GetComponent<Engine::PathFinder>();
        // The lists are joined in this order, and the benchmarks pick places by index. Reordering
        // the names, or adding one, changes which routes are measured.
        for (const char* list : {"BornPoints", "ExerciseEntryPoints", "LeisureEntryPoints", "Test1Points", "Test2Points",
                                 "ChagingPoints", "RecruitSignPoints", "OutPoints"})
            for (Engine::Transform* t : Engine::SceneLayout::Anchors(*map, list)) places.push_back(t->Position());
    }
};

void BM_PathRequest(benchmark::State& state) {
    VenueWorld venue;
    // The two indices advance by different steps, 1 and 3, so the requests cover many routes
    // instead of repeating one. With 20 places the first pairs are 0 to 7, 1 to 10 and 2 to 13.
    // The layout must hold at least eight places.
    std::size_t i = 0, j = 7;
    for (auto _ : state) {
        const Engine::Path p = venue.finder->FindNow(venue.places[i], venue.places[j]);
        benchmark::DoNotOptimize(p.vectorPath.data());
        i = (i + 1) % venue.places.size();
        j = (j + 3) % venue.places.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PathRequest)->Unit(benchmark::kMicrosecond);

// Adds nothing to AIEntity; it is the concrete type that ShowEntity and GetEntity are called with.
class Visitor final : public OrvelGame::AIEntity {};

void BM_WalkOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VenueWorld venue;
    Engine::SceneObject& shell = venue.world.CreateObject("Shell");
    shell.AddComponent<Framework::EventComponent>();
    auto& resource = shell.AddComponent<Framework::ResourceComponent>(std::vector<std::filesystem::path>{});
    auto& entities = shell.AddComponent<Framework::EntityComponent>();
    entities.AddEntityGroup("Role", 60.0f, count);
    const std::string asset = "Assets/GameMain/Entities/Visitor.prefab";
    // The template callback leaves the object empty, so the visitors need no prefab file and carry
    // no content from one.
    resource.RegisterTemplate(asset, [](Engine::SceneObject&) {});
    std::vector<int> ids;
    for (int k = 0; k < count; ++k) {
        // Wraps around the places, so with more visitors than places several start at the same
        // point.
        const Engine::Vector3 from = venue.places[static_cast<std::size_t>(k) % venue.places.size()];
        OrvelKit::EntityData* data = OrvelGame::NormalEntityData::Create(0, from);
        ids.push_back(data->EntityId);
        entities.ShowEntity<Visitor>(data->EntityId, asset, "Role", 0, Framework::AnyRef(data));
    }
    // The visitors are fetched by id and used directly below, so the frames that show them have to
    // run first.
    venue.world.RunFrames(2);
    // Long walks to and fro between two far places, so nobody arrives during the run.
    for (int k = 0; k < count; ++k) {
        auto* v = entities.GetEntity<Visitor>(ids[static_cast<std::size_t>(k)]);
        // Different multipliers spread the visitors over the routes: visitor 0 gets places 3 and
        // 1, visitor 1 gets 10 and 6 when there are at least 11 places.
        const Engine::Vector3 a = venue.places[static_cast<std::size_t>(k * 7 + 3) % venue.places.size()];
        const Engine::Vector3 b = venue.places[static_cast<std::size_t>(k * 5 + 1) % venue.places.size()];
        std::vector<Engine::Vector3> targets;
        // Even steps go to b and odd ones to a, so each walk begins with b and then alternates.
        for (int n = 0; n < 500; ++n) targets.push_back(n % 2 ? a : b);
        v->MoveTo(2.0f, targets);
    }
    venue.world.RunFrames(3);  // every first path answered
    for (auto _ : state) venue.world.RunFrame();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    // The rate is inverted, which gives time per visitor and frame: a frame of 2 ms with 1,000
    // visitors shows as 2 microseconds.
    state.counters["ns_per_entity"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkOneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
