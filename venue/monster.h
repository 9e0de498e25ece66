// Monster: a visitor of the venue, as the rooms' service-queue engine sees
// it. The visitors' flow (steps, walking targets, animations, payments shown)
// is not here yet: those operations are pure virtual and the visitor class
// that implements the flow overrides them. Rooms hold visitors by Handle
// (Framework::LogicHandle), which reads null once the visitor is hidden or
// its instance is shown again as another visitor.
#pragma once
#include <vector>

#include "config/game_enums.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/logic_behaviour.h"
#include "venue/ai_entity.h"

namespace OrvelGame {

class Monster;
using MonsterHandle = Framework::LogicHandle<Monster>;

class Monster : public AIEntity {
public:
    MonsterHandle Handle() { return MonsterHandle(this); }

    MonsterStep Step() const { return m_Step; }
    void SetStep(MonsterStep step) { m_Step = step; }
    int QueueIndex() const { return m_QueueIndex; }
    void SetQueueIndex(int index) { m_QueueIndex = index; }
    int ServiceIndex() const { return m_ServiceIndex; }
    void SetServiceIndex(int index) { m_ServiceIndex = index; }
    // Services of this visitor finish fast (one second per frame after 1.5 s).
    bool QuickFinish() const { return m_QuickFinish; }
    void SetQuickFinish(bool quick) { m_QuickFinish = quick; }
    // The tutorial holds this visitor's service just above 1.5 s.
    bool BlockServiceByGuide() const { return m_BlockServiceByGuide; }
    void SetBlockServiceByGuide(bool block) { m_BlockServiceByGuide = block; }

    // The anchor to walk to for a service position (and its facility, may be null).
    virtual Engine::Transform* GetServicePosition(Engine::Transform* position, Engine::SceneObject* facility) = 0;
    // Walks to the points; setStatus marks the visitor as moving in its flow.
    virtual void MoveTo(const std::vector<Engine::Vector3>& targets, bool setStatus) = 0;
    // Dispatched to service position index: sets ServiceIndex and moves the step on.
    virtual void GoingtoServicePoint(int index) = 0;
    // The visitor's own start and end of a service (seconds, scaled).
    virtual void StartService(float serviceTime) = 0;
    virtual void EndService() = 0;
    // The coin effect of a payment.
    virtual void ShowCoinEffect(int amount) = 0;

    using AIEntity::MoveTo;

protected:
    Monster() = default;
    Monster(const Monster& other) : AIEntity(other) {}

private:
    MonsterStep m_Step = MonsterStep::Born;
    int m_QueueIndex = -1;
    int m_ServiceIndex = 0;
    bool m_QuickFinish = false;
    bool m_BlockServiceByGuide = false;
};

}  // namespace OrvelGame
