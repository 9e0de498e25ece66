/*
 * Connects the venue's classes to the services and registries through which the game reaches them.
 * The constructor hands out pointers to the installation's own members and registers the room
 * builders, and the destructor takes them back. Template registration is separate and static: it
 * works on one world's resource component, first for the layout, bubbles and view, later for the
 * visitors, whose figures come from the entity table.
 */
#include "venue/venue_install.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "config/state/state_sources.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "platform/engine/log.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/scene_component.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "venue/bubble.h"
#include "venue/bubble_templates.h"
#include "venue/building_map.h"
#include "venue/demon.h"
#include "venue/enemy.h"
#include "venue/leisure_room.h"
#include "venue/monster.h"
#include "venue/monster_assets.h"
#include "venue/exercise_room.h"
#include "venue/room_registry.h"
#include "venue/test_room.h"
#include "venue/venue_layout.h"
#include "venue/venue_view.h"

namespace OrvelGame {

namespace {

constexpr int kExerciseType = 4;
constexpr int kExamType = 6;
constexpr int kLeisureType = 5;
constexpr int kShowType = 7;
constexpr int kBoothType = 8;

// The tweens of the venue's bubbles, one engine per world, run every frame.
struct VenueTweens {
    // Registered with the world as a module by address, so it lives in the world's own storage and
    // not in the installation.
    Engine::TweenEngine tweens;
    bool running = false;
};

}  // namespace

// The constructor is private and this function is a friend, so it calls new itself;
// std::make_unique could not reach the constructor.
std::unique_ptr<VenueInstallation> InstallVenue() { return std::unique_ptr<VenueInstallation>(new VenueInstallation()); }

// The services below receive addresses of this object's members, so the object must stay in place
// and outlive their use; that is why it is not copyable and is held by pointer.
VenueInstallation::VenueInstallation() {
    kinds_.Map = Framework::EntityLogicType::Of<BuildingMap>();
    kinds_.Bubble = BubbleLogicType();
    kinds_.CreateBubbleData = &CreateBubbleData;
    kinds_.Demon = DemonLogicType();
    kinds_.Enemy = EnemyLogicType();
    kinds_.Monster = Monster::LogicType();
    // kinds_.GuideHand: the tutorial's installation sets it (guide/guide_driver.h).

    RoomServices::Install(&player_, &guide_, &controller_);
    // Installing sets both sources at once, so the player record already there is passed back in
    // to keep it. The scene services below treat Battle the same way.
    StateSources::Install(&gameState_, StateSources::PlayerRecord());
    SceneServices::Install(&kinds_, &scenePlayer_, SceneServices::Battle());
    Player::SetDemonPresenter(&demons_);
    RoomRegistry::Register(kExerciseType, [](Engine::SceneObject& room) -> Building& { return room.AddComponent<ExerciseRoom>(); });
    RoomRegistry::Register(kExamType, [](Engine::SceneObject& room) -> Building& { return room.AddComponent<TestRoom>(); });
    RegisterLeisureRooms();
}

VenueInstallation::~VenueInstallation() {
    RoomRegistry::Unregister(kExerciseType);
    RoomRegistry::Unregister(kExamType);
    for (int type : {kLeisureType, kShowType, kBoothType}) RoomRegistry::Unregister(type);
    // The sources are cleared only while they still point at this object's members, so services
    // that something else has installed since are left alone. Battle and the player record are
    // again handed through.
    if (SceneServices::Kinds() == &kinds_) SceneServices::Install(nullptr, nullptr, SceneServices::Battle());
    Player::SetDemonPresenter(nullptr);
    if (StateSources::Game() == &gameState_) StateSources::Install(nullptr, StateSources::PlayerRecord());
    if (RoomServices::Player() == &player_) RoomServices::Uninstall();
}

std::string DescribeShownVenue() {
    const auto* map = dynamic_cast<const BuildingMap*>(GameController::Instance().BuildingMap());
    if (map == nullptr) return "Venue: no map is shown";
    std::vector<int> rooms;
    for (const auto& room : map->BuildList)
        if (room) rooms.push_back(room->BuildId());
    // Sorting by building id makes the text independent of the order in the map's lists. Rooms 4
    // and 1 with panels 7 and 2, the latter showing its sign, give "rooms [1, 4]; lock panels [2*,
    // 7]".
    std::sort(rooms.begin(), rooms.end());
    std::vector<std::pair<int, bool>> panels;
    for (const auto& panel : map->LockPanelList)
        if (panel) panels.emplace_back(panel->BuildId(), panel->SignUnlockShown());
    std::sort(panels.begin(), panels.end());
    std::string text = fmt::format("Venue: map shown; rooms [{0}]; lock panels [", fmt::join(rooms, ", "));
    for (std::size_t i = 0; i < panels.size(); ++i)
        text += fmt::format("{0}{1}{2}", i ? ", " : "", panels[i].first, panels[i].second ? "*" : "");
    return text + "]";
}

bool VenueInstallation::RegisterTemplates(Framework::ResourceComponent& resource) {
    VenueTweens& local = resource.Owner().GetWorld().Local<VenueTweens>();
    // The flag belongs to the world, so a repeated call for the same world does not add the tween
    // engine a second time.
    if (!local.running) {
        resource.Owner().GetWorld().AddModule(local.tweens, 0);
        local.running = true;
    }
    // The view is for the eye: without it the venue plays on, unseen.
    std::string error;
    std::optional<VenueView> view = VenueView::Load(resource.Store(), error);
    // Shared ownership, because the decorator and the main scene go on using the view after this
    // function returns.
    std::shared_ptr<const VenueView> shared = view ? std::make_shared<const VenueView>(std::move(*view)) : nullptr;
    if (!shared) Engine::Log::Error("{0}; the venue has no sprites and the main scene no camera.", error);
    VenueLayout::Decorator decorate;
    if (shared) decorate = [shared](std::string_view path, Engine::SceneObject& root) { shared->Decorate(path, root); };
    // Both loads run before their results are combined, so a failed layout does not keep the
    // bubble templates from being registered. A missing view also makes the result false, though
    // the other templates are in place.
    const bool layout = VenueLayout::LoadAndRegister(resource, std::move(decorate));
    const bool bubbles = BubbleTemplates::LoadAndRegister(resource, local.tweens);
    if (shared)
        if (auto* scenes = resource.Owner().GetComponent<Framework::SceneComponent>()) VenueView::RegisterMainScene(*scenes, shared);
    return layout && bubbles && shared;
}

bool VenueInstallation::RegisterVisitorTemplates(Framework::ResourceComponent& resource,
                                                 const Framework::DataTable<OrvelKit::DREntity>& entities) {
    std::string error;
    const std::optional<std::string> text = resource.Store().ReadText(kVisitorSkeletonAsset, error);
    // One error string serves both steps: if the read failed, parsing is skipped and the read's
    // message is the one logged.
    std::shared_ptr<const Engine::SkeletonData> skeleton = text ? ParseMonsterSkeleton(*text, error) : nullptr;
    if (!skeleton) {
        Engine::Log::Error("Visitors: {0}", error);
        return false;
    }
    // Rows with any other path are ignored. If none match, the list stays empty and the call still
    // returns true.
    std::vector<std::string> figures;
    for (const auto& row : entities.Rows())
        if (row->Path() == "Role/Student") figures.push_back(OrvelKit::AssetUtility::GetEntityAsset(row->Path() + "/" + row->AssetName()));
    RegisterMonsterTemplates(resource, figures, skeleton);
    return true;
}

}  // namespace OrvelGame
