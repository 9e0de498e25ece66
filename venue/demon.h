// Demon: the figure of an unlocked role standing on the show island, in its
// student, spirit or demon form. It alternates the two animations of its
// form every 2 s of game time on track 0, the second ("Attack") first.
#pragma once
#include <array>
#include <string_view>

#include "game/scene_entity_data.h"
#include "kit/entity_base.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/entity_component.h"

namespace OrvelGame {

class Demon final : public OrvelKit::EntityBase {
public:
    using AnimationPair = std::array<std::string_view, 2>;
    static constexpr AnimationPair kStudentPair{"Animal_idle", "Attack"};
    static constexpr AnimationPair kSpiritPair{"Idle", "Attack"};
    static constexpr AnimationPair kDemonPair{"Idle", "Attack"};
    static constexpr float kSwitchSeconds = 2.0f;  // seconds, scaled

    int RoleId() const { return m_Data ? m_Data->RoleId : 0; }
    const AnimationPair& CurrentPair() const { return *m_Pair; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    const AnimationPair* m_Pair = &kStudentPair;
    DemoData* m_Data = nullptr;  // owned by the base between show and hide
    Engine::SkeletonAnimation* m_Skeleton = nullptr;
    float m_CountDown = 0.0f;  // seconds, scaled
    int m_Index = 0;           // the animation of the pair playing
};

Framework::EntityLogicType DemonLogicType();

}  // namespace OrvelGame
