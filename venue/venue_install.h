// The venue in the running game: one call installs what the game and the
// settings reach of the venue, and one per world registers the venue's
// templates. While a VenueInstallation lives:
//  - the rooms' services (RoomServices) are the game's Player, Guide and
//    GameController (venue/venue_services.h);
//  - the settings' game-state queries are the controller's getters, beside
//    whatever player record is installed already;
//  - the controller's scene entity kinds show the venue map as BuildingMap,
//    and its scene player and the player's demon presenter are the game's;
//  - the map builds the exercise rooms (type 4) as ExerciseRoom and the exam
//    rooms (type 6) as TestRoom, and shows visitors as Monster.
// Destroying it uninstalls exactly what it installed. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "config/data_rows.h"
#include "game/scene_services.h"
#include "platform/framework/data_table_component.h"
#include "venue/venue_services.h"

namespace Framework {
class ResourceComponent;
}

namespace OrvelGame {

class VenueInstallation {
public:
    VenueInstallation(const VenueInstallation&) = delete;
    VenueInstallation& operator=(const VenueInstallation&) = delete;
    ~VenueInstallation();

    // The kinds the controller shows; the visitors', bubbles', demon figures',
    // enemy's and guide hand's classes are filled in here as they land
    // (empty kinds are refused with a logged error by the entity component).
    const SceneEntityKinds& Kinds() const { return kinds_; }
    // The tutorial's scene hand (entity row 20), set by the tutorial's installation.
    void SetGuideHandKind(Framework::EntityLogicType kind) { kinds_.GuideHand = std::move(kind); }
    // What the rooms paid to the player through the installed services.
    const VenuePayments& Payments() const { return player_.Payments(); }

    // The venue layout's templates (the map, its rooms and panels) with the
    // view's sprites into a world's resource component, and the "Main" scene
    // with the view's camera rig into its scene component; false (logged) when
    // the layout or the view is missing or fails its checks.
    static bool RegisterTemplates(Framework::ResourceComponent& resource);
    static constexpr std::string_view kVisitorSkeletonAsset = "Assets/GameMain/Skeletons/Monster.json";
    // The visitors' figures (the "Role/Student" rows of the entity table) on
    // the shared skeleton, once the tables are loaded; false (logged) when the
    // skeleton file is missing or malformed.
    static bool RegisterVisitorTemplates(Framework::ResourceComponent& resource,
                                         const Framework::DataTable<OrvelKit::DREntity>& entities);

private:
    friend std::unique_ptr<VenueInstallation> InstallVenue();
    VenueInstallation();

    VenuePlayer player_;
    VenueGuide guide_;
    VenueController controller_;
    VenueGameState gameState_;
    VenueScenePlayer scenePlayer_;
    VenueDemonPresenter demons_;
    SceneEntityKinds kinds_;
};

// Installs the venue (see above). One at a time: the previous one must be gone.
std::unique_ptr<VenueInstallation> InstallVenue();

// "Venue: ..." with the rooms the shown map placed and its lock panels, by
// building id ("*" after a panel whose unlock sign is on); or why none is shown.
std::string DescribeShownVenue();

}  // namespace OrvelGame
