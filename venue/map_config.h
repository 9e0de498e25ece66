// MapConfig: every anchor of the venue map and its fixed rooms, read from the
// map's scene tree (the layout's "Scene_1" template). An anchor list is a
// list node ("0", "1", ...) or a list of links; BuildingPositions are the room
// anchors, whose parent is the plot switched on when a room or panel stands there.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace OrvelGame {

class Counter;
class ChangingArea;
class Diggings;
class LotusManager;

struct MapConfig {
    using Anchor = Engine::Ref<Engine::Transform>;
    using Anchors = std::vector<Anchor>;

    Anchors BornPoints;
    Anchor GuideMonsterBornPos;
    Anchors OutPoints;
    Anchor RecruitEntryPoint;
    Anchors RecruitQueuePoints;
    Anchors RecruitSignPoints;
    Anchor ChagingEntryPoint;
    Anchors ChagingQueuePoints;
    Anchors ChagingWaitPoints;
    Anchors ChagingPoints;
    Anchors ExerciseQueuePoints;
    Anchors ExerciseEntryPoints;
    Anchors Test1QueuePoints, Test1Points;
    Anchor Test1Entry;
    Anchors Test2QueuePoints, Test2Points;
    Anchor Test2Entry;
    Anchors LeisureQueuePoints;
    Anchors LeisureEntryPoints;
    Anchor ShowEntry, ShowQueue;
    Anchors BuildingPositions;
    Engine::Ref<OrvelGame::Counter> Counter;
    Engine::Ref<ChangingArea> FittingRoom;
    Engine::Ref<Engine::SceneObject> JuniorIsland, SeniorIsland, ShowIsland;
    Anchor ComingPosition, AdWaittingPosition, EnemyPosition;
    Anchors ShowDemonPositions;
    Anchor LotusRolePos;
    Engine::Ref<Diggings> Cave;              // the ore mine ("Cave")
    Engine::Ref<LotusManager> LotusPool;     // the lotus pool ("LotusPool")
    Engine::Ref<Engine::SceneObject> PPortalBlue;  // the advert crowd's portal effect
    Anchor RecruitPlace;                     // the venue's entrance (a go-to target)

    // Reads every field from the map's tree. Each missing anchor is named in
    // errors (the field stays empty, so lookups of it answer nothing).
    static MapConfig Read(const Engine::SceneObject& map, std::vector<std::string>& errors);

    // Bounds-checked element of a list; nullptr past its end or when gone.
    static Engine::Transform* At(const Anchors& list, int index);
};

}  // namespace OrvelGame
