// Enemy: the battle event's enemy standing on the venue map. It loops "Idle"
// on track 0; a tap (or the HUD's battle-event button, through
// OpenBattleFormArgs) opens the battle-event form, and the claimed rewards of
// the event (BattleFinishedArgs) hide it.
#pragma once
#include <string>

#include "game/scene_entity_data.h"
#include "kit/entity_base.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/widget_pointer.h"

namespace OrvelGame {

class OpenBattleFormArgs;
class BattleFinishedArgs;

// On the enemy's template: the bubble that the battle-event form hides on its
// own copy of the enemy model.
class EnemyConfig final : public Engine::Component {
public:
    EnemyConfig() = default;
    EnemyConfig(const EnemyConfig&) = default;
    Engine::Ref<Engine::SceneObject> Bubble;
    // A copy of the template keeps Bubble pointing into the template; copies
    // find their own bubble by this path below the config's object.
    std::string BubblePath;
    Engine::SceneObject* BubbleObject() const {
        if (!BubblePath.empty()) return Owner().Find(BubblePath);
        return Bubble.Get();
    }
};

// What the battle-event form is opened with; the enemy keeps it while shown.
struct BattleEventFormData {
    std::string AssetName;
    int Ability = 0;
};

class Enemy final : public OrvelKit::EntityBase, public Framework::PointerClickHandler {
public:
    static constexpr const char* kIdle = "Idle";
    static constexpr float kClickSlop = 10.0f;  // screen units; this far or more is a drag

    const EnemyData* Data() const { return m_Data; }
    const BattleEventFormData& FormData() const { return m_FormData; }

    void OnPointerClick(const Framework::PointerEventData& e) override;
    virtual void OnClick(const Framework::PointerEventData& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnOpenBattleForm(const Framework::AnyRef& sender, const OpenBattleFormArgs& e);
    void OnBattleFinished(const Framework::AnyRef& sender, const BattleFinishedArgs& e);
    void OpenBattleForm();

    EnemyData* m_Data = nullptr;  // owned by the base between show and hide
    BattleEventFormData m_FormData;
    Engine::SkeletonAnimation* m_Skeleton = nullptr;
};

Framework::EntityLogicType EnemyLogicType();

}  // namespace OrvelGame
