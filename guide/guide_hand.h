// GuideHand: the pointing hand the main task's go-to flow shows over a
// building in the venue (entity row 20). It stands 1 above the target at
// scale 2 and asks the controller to hide it after 5 s of game time.
#pragma once
#include "kit/entity_base.h"
#include "platform/framework/entity_component.h"

namespace OrvelGuide {

class GuideHand final : public OrvelKit::EntityBase {
public:
    static constexpr float kShowSeconds = 5.0f;  // scaled

    GuideHand() = default;
    GuideHand(const GuideHand& other) : EntityBase(other) {}

    static Framework::EntityLogicType LogicType() { return Framework::EntityLogicType::Of<GuideHand>(); }
    float RemainShowSeconds() const { return m_RemainShowSeconds; }

protected:
    void OnShow(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    float m_RemainShowSeconds = 0.0f;  // seconds, scaled
};

}  // namespace OrvelGuide
