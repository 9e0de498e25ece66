// What the controller's scene operations and the main mode need of the
// libraries above the game: the venue map's anchors, the entity classes of
// the venue and the tutorial, the three screens the main mode keeps, the
// player's demon figures and go-to task, and the battle mode. Those libraries
// implement the interfaces and install them in SceneServices; tests install
// fakes. Nothing here is owned.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "config/constant.h"
#include "config/game_enums.h"
#include "kit/entity_base.h"
#include "kit/entity_data.h"
#include "platform/engine/math.h"
#include "platform/framework/entity_component.h"

namespace Engine {
class SceneObject;
}

namespace OrvelGame {

class IBuildingMap;

// The anchors of the venue map's configuration that the spawns read (the
// venue's map implements it beside IBuildingMap).
class IMapAnchors {
public:
    virtual ~IMapAnchors() = default;
    virtual Engine::Vector3 ComingPosition() const = 0;       // the advert crowd's arrival
    virtual Engine::Vector3 GuideMonsterBornPos() const = 0;  // the tutorial visitor's birth point
    virtual std::vector<Engine::Vector3> BornPoints() const = 0;
    // BornPoints' count and entry index (index below the count), for a map
    // that can answer without building the list.
    virtual std::size_t BornPointCount() const { return BornPoints().size(); }
    virtual Engine::Vector3 BornPoint(std::size_t index) const { return BornPoints().at(index); }
    virtual Engine::Vector3 Test1Entry() const = 0;  // the first exam's entry
    virtual Engine::Vector3 EnemyPosition() const = 0;
    virtual std::vector<Engine::Vector3> ShowDemonPositions() const = 0;
};

// The main screen (form 4), as the controller and the main mode reach it.
class IGameForm {
public:
    virtual ~IGameForm() = default;
    virtual void ShowUIGuideHand(Engine::SceneObject& parent) = 0;
    virtual void HideUIGuideHand() = 0;
    virtual void ChangeBottomBarBtnStatus(int buttonIndex, int formSerialId) = 0;
    // World positions of the role and rank images (flight targets).
    virtual Engine::Vector3 RoleImagePosition() const = 0;
    virtual Engine::Vector3 RankImagePosition() const = 0;
};

// The resource bar (form 3).
class IResourceBarForm {
public:
    virtual ~IResourceBarForm() = default;
    virtual void PlayFameFadeAnim() = 0;
    // The world position of the icon of the bar's item of that type; false
    // when the bar has no item of it.
    virtual bool ItemIconPosition(CostType type, Engine::Vector3& position) const = 0;
};

// The effect layer (form 2) that flies resource particles.
class IEffectForm {
public:
    virtual ~IEffectForm() = default;
    // Raises UIEffectCompletedEventArgs (type) when the particles arrive.
    virtual void PlayScatteredParticlesMoveEffect(UIEffectType type, Engine::Vector3 start, Engine::Vector3 target) = 0;
    // The coin flight in the cost type's colours; raises no event.
    virtual void PlayGetResourceUIEffect(CostType type, Engine::Vector3 start, Engine::Vector3 target) = 0;
};

// What the scene operations read and call of the player's runtime state.
class IScenePlayer {
public:
    virtual ~IScenePlayer() = default;
    // The type of the main task the player is being led to (0 when none).
    virtual int GotoMainTaskType() const = 0;
    // False when roles were newly unlocked or upgraded since the figures were placed.
    virtual bool NoNeedShowDemon() const = 0;
    virtual void LoadUnlockedDemon(IBuildingMap& map) = 0;
    virtual void AddShownDemonEntity(OrvelKit::EntityBase& demon) = 0;
};

// The battle mode (one instance).
class IBattleMode {
public:
    virtual ~IBattleMode() = default;
    virtual bool Running() const = 0;
    virtual void OnEnter() = 0;
    virtual void OnLeave() = 0;
    virtual void ResetLevel() = 0;
    // One step a frame while Running, with the frame's scaled seconds.
    virtual void OnUpdate(float elapseSeconds) = 0;
    // The next round of the replay (asked by the roles' state machines).
    virtual void NextRound() {}
};

// The entity classes the controller shows by kind, and the bubble records
// (their content comes from the bubble table of the venue).
struct SceneEntityKinds {
    Framework::EntityLogicType Map;        // BuildingMap: IBuildingMap and IMapAnchors
    Framework::EntityLogicType Monster;    // shown with a MonsterData
    Framework::EntityLogicType Bubble;
    Framework::EntityLogicType Demon;      // shown with a DemoData
    Framework::EntityLogicType Enemy;      // shown with an EnemyData
    Framework::EntityLogicType GuideHand;  // entity row 20
    std::function<OrvelKit::EntityData*(Engine::SceneObject& follow, Constant::BubbleType bubbleType, BuildType buildType)>
        CreateBubbleData;
};

class SceneServices {
public:
    static const SceneEntityKinds* Kinds() { return kinds_; }
    static IScenePlayer* Player() { return player_; }
    static IBattleMode* Battle() { return battle_; }

    static void Install(const SceneEntityKinds* kinds, IScenePlayer* player, IBattleMode* battle) {
        kinds_ = kinds;
        player_ = player;
        battle_ = battle;
    }
    static void Uninstall() { Install(nullptr, nullptr, nullptr); }

private:
    static inline const SceneEntityKinds* kinds_ = nullptr;
    static inline IScenePlayer* player_ = nullptr;
    static inline IBattleMode* battle_ = nullptr;
};

}  // namespace OrvelGame
