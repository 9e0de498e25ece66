// LockPanel: the sign on a room that can be unlocked next. It shows the
// room's name, its price (or the fame it needs) and the battle level to pass
// first; a click checks them and sends the unlock (U2GS_UpBuilding, operation
// 0). The server's building update for the room starts the lightning, which
// ends in TryUnlockBuildingArgs for the map to build the room.
#pragma once
#include <string>

#include "kit/subscriptions.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/framework/widget_pointer.h"

namespace OrvelKit {
class CameraController;
class DRBuild;
}  // namespace OrvelKit

namespace OrvelGame {

namespace Event {
class BuildingUpdateArgs;
}

// The main camera's rig; nullptr (no camera move) when the scene has none.
OrvelKit::CameraController* MainCameraRig();

class LockPanel final : public OrvelKit::SubscriberBehaviour, public Framework::PointerClickHandler {
public:
    static constexpr float kCheckSeconds = 1.2f;       // seconds, scaled, between re-checks
    static constexpr float kLightningSeconds = 0.55f;  // seconds, scaled, before the fade
    static constexpr float kFadeSeconds = 0.5f;        // seconds, scaled
    static constexpr float kClickSlop = 10.0f;         // screen pixels; this far or more is a drag
    static constexpr int kFameId = 4;
    static constexpr const char* kSpecialAnimation = "Special";
    static constexpr int kUnlockRoomTask = 4;  // Player.GotoMainTaskType: lead to a room's unlock
    // The required level's term; its "Int" is the level row's Meter.
    static constexpr const char* kUnlockLevelTerm = "Lock_ClearStage";

    // Scene parts, found by name in the panel's template at creation.
    Engine::Ref<Engine::SceneObject> FameImage, CoinImage, SignUnlock, Decorate;
    // What the world texts show: the price or fame, its colour, the name term,
    // the required level's Meter.
    struct Text {
        std::string value;
        bool enough = true;  // false: Constant.Color.NotEnough
        bool shown = true;
    };
    Text CostText, NameText, UnlockLevel;
    std::string CoinSprite;  // the price's icon in "UI/UICommon"
    // The world texts that draw them (the template's "CostText", "NameText"
    // and "UnlockLevel"), and the skeletal figures that play "Special".
    Engine::Ref<Engine::WorldText> CostLabel, NameLabel, UnlockLevelLabel;

    void SetData(const OrvelKit::DRBuild& row);
    const OrvelKit::DRBuild* Data() const { return m_Data; }
    int BuildId() const;
    void ShowSignUnlock(bool show);
    bool SignUnlockShown() const;
    bool UnlockStarted() const { return m_UnlockStarted; }
    void SetUnlockStarted(bool started) { m_UnlockStarted = started; }
    // True while the room is still locked by level; refreshes UnlockLevel.
    bool UpdateLockLevel();
    void UpdateImage();
    void UnlockClick();
    void StartUnlockBuild(bool pending);
    void OnPointerClick(const Framework::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Writes CostText, NameText, UnlockLevel and CoinSprite into the scene.
    void Draw();
    void OnBuildUpdateEvent(const Framework::AnyRef& sender, const Event::BuildingUpdateArgs& e);
    Engine::Routine LightningCo(bool pending);

    const OrvelKit::DRBuild* m_Data = nullptr;
    float checkTicker = 0.0f;  // seconds, scaled
    bool m_UnlockStarted = false;
    std::string m_Translation;  // buffer of the texts' translations
};

}  // namespace OrvelGame
