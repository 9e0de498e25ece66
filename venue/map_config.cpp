/*
 * Turns the map's scene tree into a MapConfig by looking up fixed paths. A small reader wraps the
 * lookups, appends a message for a path it cannot find and goes on, so one pass collects the
 * missing anchors of the whole map instead of stopping at the first. The fields hold references
 * into the tree, and code that uses them must expect an empty one; At makes that check for list
 * entries.
 */
#include "venue/map_config.h"

#include <fmt/format.h>

#include "platform/engine/scene_layout.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/diggings.h"
#include "venue/lotus_pool.h"

namespace OrvelGame {

namespace {

// Holds references to the caller's map and error list, so it must not outlive the Read call that
// builds it.
struct Reader {
    const Engine::SceneObject& map;
    std::vector<std::string>& errors;

    MapConfig::Anchor One(std::string_view path) {
        Engine::SceneObject* o = map.Find(path);
        if (o == nullptr) {
            errors.push_back(fmt::format("map anchor {0} is missing", path));
            return {};
        }
        return MapConfig::Anchor(&o->GetTransform());
    }
    MapConfig::Anchors List(std::string_view path) {
        MapConfig::Anchors out;
        Engine::SceneObject* o = map.Find(path);
        if (o == nullptr) {
            errors.push_back(fmt::format("map anchor list {0} is missing", path));
            return out;
        }
        // A node with AnchorLinks takes its entries from the linked paths, in link order; its own
        // children are then ignored.
        if (const auto* links = o->GetComponent<Engine::AnchorLinks>()) {
            for (const std::string& link : links->Paths()) {
                Engine::SceneObject* target = map.Find(link);
                // A missing link still adds an empty entry, so later entries keep their indexes:
                // with the second of three links missing, the list has size 3 and index 2 is still
                // the third link. out.size() is read before the entry is added and so names the
                // missing index.
                if (target == nullptr) errors.push_back(fmt::format("map anchor {0} ({1}[{2}]) is missing", link, path, out.size()));
                out.emplace_back(target ? &target->GetTransform() : nullptr);
            }
            return out;
        }
        for (std::size_t i = 0; i < o->ChildCount(); ++i) out.emplace_back(&o->Child(i).GetTransform());
        return out;
    }
    Engine::Ref<Engine::SceneObject> Object(std::string_view path) {
        Engine::SceneObject* o = map.Find(path);
        if (o == nullptr) errors.push_back(fmt::format("map object {0} is missing", path));
        return Engine::Ref<Engine::SceneObject>(o);
    }
};

}  // namespace

MapConfig MapConfig::Read(const Engine::SceneObject& map, std::vector<std::string>& errors) {
    Reader r{map, errors};
    MapConfig c;
    c.BornPoints = r.List("BornPoints");
    c.GuideMonsterBornPos = r.One("GuideMonsterBornPos");
    c.OutPoints = r.List("OutPoints");
    c.RecruitEntryPoint = r.One("RecruitEntryPoint");
    c.RecruitQueuePoints = r.List("RecruitQueuePoints");
    c.RecruitSignPoints = r.List("RecruitSignPoints");
    c.ChagingEntryPoint = r.One("ChagingEntryPoint");
    c.ChagingQueuePoints = r.List("ChagingQueuePoints");
    c.ChagingWaitPoints = r.List("ChagingWaitPoints");
    c.ChagingPoints = r.List("ChagingPoints");
    c.ExerciseQueuePoints = r.List("ExerciseQueuePoints");
    c.ExerciseEntryPoints = r.List("ExerciseEntryPoints");
    c.Test1QueuePoints = r.List("Test1QueuePoints");
    c.Test1Points = r.List("Test1Points");
    c.Test1Entry = r.One("Test1Entry");
    c.Test2QueuePoints = r.List("Test2QueuePoints");
    c.Test2Points = r.List("Test2Points");
    c.Test2Entry = r.One("Test2Entry");
    c.LeisureQueuePoints = r.List("LeisureQueuePoints");
    c.LeisureEntryPoints = r.List("LeisureEntryPoints");
    c.ShowEntry = r.One("ShowEntry");
    c.ShowQueue = r.One("ShowQueue");
    c.BuildingPositions = r.List("BuildingPositions");
    c.JuniorIsland = r.Object("JuniorIsland");
    c.SeniorIsland = r.Object("SeniorIsland");
    c.ShowIsland = r.Object("ShowIsland");
    c.ComingPosition = r.One("ComingPosition");
    c.AdWaittingPosition = r.One("AdWaittingPosition");
    c.EnemyPosition = r.One("EnemyPosition");
    c.ShowDemonPositions = r.List("ShowDemonPositions");
    c.LotusRolePos = r.One("LotusRolePos");
    // The fixed rooms carry their behaviours once the rooms' set-up adds them.
    if (Engine::SceneObject* o = map.Find("Counter")) c.Counter = o->GetComponent<OrvelGame::Counter>();
    // A room that is not found, or does not carry its behaviour yet, leaves the field empty and
    // adds no error, unlike the anchors above.
    if (Engine::SceneObject* o = map.Find("FittingRoom")) c.FittingRoom = o->GetComponent<ChangingArea>();
    if (Engine::SceneObject* o = map.Find("Cave")) c.Cave = o->GetComponent<Diggings>();
    if (Engine::SceneObject* o = map.Find("LotusPool")) c.LotusPool = o->GetComponent<LotusManager>();
    c.PPortalBlue = r.Object("PPortalBlue");
    c.RecruitPlace = r.One("RecruitPlace");
    return c;
}

Engine::Transform* MapConfig::At(const Anchors& list, int index) {
    // Negative indexes are refused before the cast to an unsigned type, where -1 would become a
    // huge number. In a list of two, 0 and 1 are read and 2 gives nullptr.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].Get();
}

}  // namespace OrvelGame
