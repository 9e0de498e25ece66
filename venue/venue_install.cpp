#include "venue/venue_install.h"

#include "config/state/state_sources.h"
#include "platform/engine/log.h"
#include "platform/framework/resource_component.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"
#include "venue/room_registry.h"
#include "venue/test_room.h"
#include "venue/venue_layout.h"

namespace OrvelGame {

namespace {

constexpr int kExerciseType = 4;
constexpr int kExamType = 6;

}  // namespace

std::unique_ptr<VenueInstallation> InstallVenue() { return std::unique_ptr<VenueInstallation>(new VenueInstallation()); }

VenueInstallation::VenueInstallation() {
    kinds_.Map = Framework::EntityLogicType::Of<BuildingMap>();
    // Filled in where their classes land:
    // kinds_.Monster    the visitors (shown with a MonsterData)
    // kinds_.Bubble     the output and recruit bubbles, with CreateBubbleData
    // kinds_.Demon      the demon figures (shown with a DemoData)
    // kinds_.Enemy      the battle event's enemy (shown with an EnemyData)
    // kinds_.GuideHand  the tutorial's scene hand (entity row 20)

    RoomServices::Install(&player_, &guide_, &controller_);
    StateSources::Install(&gameState_, StateSources::PlayerRecord());
    SceneServices::Install(&kinds_, SceneServices::Player(), SceneServices::Battle());
    RoomRegistry::Register(kExerciseType, [](Engine::SceneObject& room) -> Building& { return room.AddComponent<ExerciseRoom>(); });
    RoomRegistry::Register(kExamType, [](Engine::SceneObject& room) -> Building& { return room.AddComponent<TestRoom>(); });
}

VenueInstallation::~VenueInstallation() {
    RoomRegistry::Unregister(kExerciseType);
    RoomRegistry::Unregister(kExamType);
    if (SceneServices::Kinds() == &kinds_) SceneServices::Install(nullptr, SceneServices::Player(), SceneServices::Battle());
    if (StateSources::Game() == &gameState_) StateSources::Install(nullptr, StateSources::PlayerRecord());
    if (RoomServices::Player() == &player_) RoomServices::Uninstall();
}

bool VenueInstallation::RegisterTemplates(Framework::ResourceComponent& resource) {
    return VenueLayout::LoadAndRegister(resource);
}

}  // namespace OrvelGame
