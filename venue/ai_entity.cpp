/*
 * Drives a walk as a small state machine advanced by OnUpdate. MoveTo stores the targets and
 * requests a path to one of them; the answer arrives through the seeker's callback, and updates
 * then consume its waypoints before requesting the next target's path. Straight walks skip the
 * seeker and step through the targets themselves. Both end in Arrive, while a failed request ends
 * in OnPathFailed.
 */
#include "venue/ai_entity.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace OrvelGame {

// The seeker pointer is used unchecked everywhere else, so this has to run before the entity is
// shown or moved.
void AIEntity::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_Seeker = &Owner().GetOrAddComponent<Engine::Seeker>();
    // Room for the venue's walks, so that the answers copied in later do not grow it.
    m_Path.reserve(Engine::Path::kTypicalPoints);
}

void AIEntity::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    m_Seeker->SetPathCallback([this](const Engine::Path& path) { OnPathCompleted(path); });
    m_PathCalculating = false;
}

// The callback captures this, so it is removed here and set again by OnShow. Speed and its
// addition return to their defaults, so a bonus does not carry over to the next showing.
void AIEntity::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    EntityBase::OnHide(isShutdown, userData);
    m_Seeker->ClearPathCallback();
    m_Seeker->CancelCurrentPathRequest();
    m_PathCalculating = false;
    m_Path.clear();
    m_HasPath = false;
    m_Moving = false;
    m_Speed = kDefaultSpeed;
    m_SpeedAddition = 0.0f;
}

void AIEntity::MoveTo(float speed, int targetIndex, std::span<const Engine::Vector3> targets) {
    if (targets.empty()) return;
    if (targetIndex < 0 || targetIndex >= static_cast<int>(targets.size())) {
        Engine::Log::Error("MoveTo: target index {0} is outside the {1} targets.", targetIndex, targets.size());
        return;
    }
    m_Speed = speed;
    m_Targets.assign(targets.begin(), targets.end());
    m_UseAStarPath = true;
    m_TargetIndex = targetIndex;
    m_Moving = true;
    m_ReachedEndOfPath = false;
    RequestPath(m_Targets[m_TargetIndex]);  // the previous path stays until the answer
    LookAt(m_Targets[m_TargetIndex]);
}

void AIEntity::MoveWithoutPathFinding(float speed, int targetIndex, std::span<const Engine::Vector3> targets) {
    if (targets.empty()) return;
    if (targetIndex < 0 || targetIndex >= static_cast<int>(targets.size())) {
        Engine::Log::Error("MoveWithoutPathFinding: target index {0} is outside the {1} targets.", targetIndex,
                           targets.size());
        return;
    }
    m_Speed = speed;
    m_Targets.assign(targets.begin(), targets.end());
    m_TargetIndex = targetIndex;
    m_UseAStarPath = false;
    m_ReachedEndOfPath = false;
    m_Moving = true;
    // Drops a request left from a path walk, whose answer this walk has no use for.
    m_Seeker->CancelCurrentPathRequest();
    m_PathCalculating = false;
    LookAt(m_Targets[m_TargetIndex]);
}

// Turns the walk into a straight one. With targets A, B, C and index 1, C is replaced by the point
// and the entity still passes B first; after an arrival the list holds the point alone.
void AIEntity::ChangeFinalTarget(Engine::Vector3 point) {
    m_UseAStarPath = false;
    m_Moving = true;
    if (m_ReachedEndOfPath) {
        m_PathCalculating = false;
        m_ReachedEndOfPath = false;
        m_Targets.clear();
        m_TargetIndex = 0;
    } else if (!m_Targets.empty()) {
        m_Targets.pop_back();
    }
    m_Targets.push_back(point);
    if (m_TargetIndex >= static_cast<int>(m_Targets.size())) m_TargetIndex = static_cast<int>(m_Targets.size()) - 1;
    LookAt(m_Targets[m_TargetIndex]);
}

void AIEntity::LookAt(Engine::Vector3 point) {
    const Engine::Vector3 p = GetTransform().Position();
    mBackWard = p.z < point.z;
    // A point to the right (greater x) mirrors the picture; an equal x leaves it unmirrored.
    LookAt(point.x > p.x ? -1 : 1);
}

void AIEntity::LookAt(int direction) {
    Engine::Transform& t = GetTransform();
    Engine::Vector3 s = t.LocalScale();
    // Taking the absolute value first keeps the size and makes repeated calls harmless: a scale of
    // -2 becomes 2 for direction 1 and stays -2 for direction -1.
    s.x = std::abs(s.x) * static_cast<float>(direction);
    t.SetLocalScale(s);
}

void AIEntity::OnPathCompleted(const Engine::Path& path) {
    m_PathCalculating = false;
    if (!path.error) {
        m_Path = path.vectorPath;
        m_HasPath = true;
        m_CurrentWaypoint = 0;
        // An empty path still counts as held; OnUpdate then finds no waypoint left and goes on to
        // the next target or arrives.
        if (!m_Path.empty()) m_Waypoint = m_Path.front();
        return;
    }
    Engine::Log::Warning("[AIEntity {0}] path failed: {1}", Id(), path.errorLog);
    // A path still held leads to an earlier target: walking it out would
    // "arrive" where the entity was never sent.
    if (m_Moving && m_UseAStarPath) {
        m_Path.clear();
        m_HasPath = false;
        StopMove();
        // Called after the walk has been stopped, so an override can start a new one here without
        // it being cancelled.
        OnPathFailed(path);
    }
}

void AIEntity::RequestPath(Engine::Vector3 target) {
    m_PathCalculating = true;
    m_Seeker->CancelCurrentPathRequest();
    m_Seeker->StartPath(GetTransform().Position(), target);
}

// At speed 2, addition 0.5 and 0.1 s the step is 0.3. From 1 unit away 0.7 remain, which is not
// reached; from 0.35 away 0.05 remain, which is below the default 0.1. A step that covers the
// distance lands on the point, which also avoids dividing by a zero distance.
bool AIEntity::StepTowards(Engine::Vector3 point, float elapseSeconds) {
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 p = t.Position();
    const Engine::Vector3 d = point - p;
    const float distance = glm::length(d);
    const float step = m_Speed * (1.0f + m_SpeedAddition) * elapseSeconds;
    Engine::Vector3 next = point;
    if (step < distance) next = p + d * (step / distance);
    t.SetPosition(next);
    return glm::length(point - next) < m_NextWayPointDistance;
}

// The flags are set before the callback, so a walk started from OnTargetReached is not
// overwritten.
void AIEntity::Arrive() {
    m_Moving = false;
    m_ReachedEndOfPath = true;
    OnTargetReached();
}

void AIEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_Moving || m_ReachedEndOfPath) return;
    if (m_UseAStarPath) {
        if (!m_HasPath) return;
        if (m_CurrentWaypoint < static_cast<int>(m_Path.size())) {
            const Engine::Vector3 waypoint = m_Waypoint;
            LookAt(waypoint);
            // The index advances only on reaching the waypoint, and the cached point is refreshed
            // only while another one exists.
            if (StepTowards(waypoint, elapseSeconds) && ++m_CurrentWaypoint < static_cast<int>(m_Path.size()))
                m_Waypoint = m_Path[m_CurrentWaypoint];
            return;
        }
        // The old path may run out before the answer to a newer MoveTo; waiting here prevents an
        // arrival at the earlier target.
        if (m_PathCalculating || !m_Seeker->IsDone()) return;
        if (m_TargetIndex + 1 < static_cast<int>(m_Targets.size())) {
            ++m_TargetIndex;
            m_Path.clear();
            // Without a held path the entity stands still until the answer comes.
            m_HasPath = false;
            RequestPath(m_Targets[m_TargetIndex]);
            return;
        }
        Arrive();
        return;
    }
    if (m_TargetIndex >= static_cast<int>(m_Targets.size())) return;
    const Engine::Vector3 target = m_Targets[m_TargetIndex];
    LookAt(target);
    if (StepTowards(target, elapseSeconds)) {
        // In straight mode the index ends one past the last target, whereas a path walk leaves it
        // on the last one.
        ++m_TargetIndex;
        if (m_TargetIndex >= static_cast<int>(m_Targets.size())) Arrive();
    }
}

}  // namespace OrvelGame
