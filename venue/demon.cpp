/*
 * Plays a figure's two animations in turn. OnInit finds the skeleton once, OnShow picks the pair
 * by the data's form type and resets the timer and index, and OnUpdate does the switching. m_Pair
 * points at one of the static pairs from construction on, so it is never null.
 */
#include "venue/demon.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace OrvelGame {

void Demon::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_Skeleton = Owner().GetComponentInChildren<Engine::SkeletonAnimation>(true);
}

void Demon::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    m_Data = dynamic_cast<DemoData*>(m_EntityData);
    // Each show starts like a new figure: "Attack" first.
    m_CountDown = 0.0f;
    // OnUpdate flips the index before it plays, so starting at 0 makes entry 1 the first.
    m_Index = 0;
    const int type = m_Data ? m_Data->Type : 0;
    switch (type) {
        case 2: m_Pair = &kSpiritPair; break;
        case 3: m_Pair = &kDemonPair; break;
        default:
            if (type != 1) Engine::Log::Error("Demon figure {0}: form type {1} is not 1 to 3; the student form plays.", Id(), type);
            m_Pair = &kStudentPair;
            break;
    }
}

void Demon::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // A late frame's excess is lost: with 0.1 s left and a 0.3 s frame the count stops at 0, and a
    // full 2 s follows the switch.
    if (m_CountDown > 0.0f) m_CountDown = std::max(0.0f, m_CountDown - elapseSeconds);
    if (m_CountDown > 0.0f) return;
    m_Index = 1 - m_Index;
    if (m_Skeleton != nullptr && m_Skeleton->GetAnimationState() != nullptr)
        m_Skeleton->GetAnimationState()->SetAnimation(0, (*m_Pair)[static_cast<std::size_t>(m_Index)], true);
    m_CountDown = kSwitchSeconds;
}

void Demon::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    m_Data = nullptr;
    EntityBase::OnHide(isShutdown, userData);
}

Framework::EntityLogicType DemonLogicType() { return Framework::EntityLogicType::Of<Demon>(); }

}  // namespace OrvelGame
