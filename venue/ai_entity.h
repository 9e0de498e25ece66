// The walking base of the venue's visitors: walks an entity along a list of
// target points, along paths asked of the grid path finder (path mode) or
// straight from point to point, turns its picture towards where it walks,
// and calls OnTargetReached when the last point is reached.
//
// Per entity update (scaled seconds) the entity moves by Speed x (1 +
// SpeedAddition) x elapsed, never past the point it walks to; a waypoint or
// target counts as reached below NextWayPointDistance (units). A path answer
// comes from the agent (Engine::Seeker) on the same object in a later frame.
// A failed request stops the walk (dropping a path held from an earlier
// request) and calls OnPathFailed, so that the owner can send the entity
// elsewhere.
#pragma once
#include <span>
#include <vector>

#include "kit/entity_base.h"
#include "platform/engine/grid_path_finder.h"
#include "platform/engine/math.h"

namespace OrvelGame {

class AIEntity : public OrvelKit::EntityBase {
public:
    static constexpr float kDefaultSpeed = 2.0f;                // units per second
    static constexpr float kDefaultNextWayPointDistance = 0.1f;  // units

    bool Moving() const { return m_Moving; }
    bool PathCalculating() const { return m_PathCalculating; }
    bool ReachedEndOfPath() const { return m_ReachedEndOfPath; }
    int TargetIndex() const { return m_TargetIndex; }
    const std::vector<Engine::Vector3>& Targets() const { return m_Targets; }
    float NextWayPointDistance() const { return m_NextWayPointDistance; }
    void SetNextWayPointDistance(float d) { m_NextWayPointDistance = d; }
    float Speed() const { return m_Speed; }
    void SetSpeed(float s) { m_Speed = s; }
    float SpeedAddition() const { return m_SpeedAddition; }
    void SetSpeedAddition(float a) { m_SpeedAddition = a; }
    // The last point looked at lies at a greater z than the entity.
    bool BackWard() const { return mBackWard; }
    bool UseAStarPath() const { return m_UseAStarPath; }
    // The path being followed (empty when none) and the waypoint walked to.
    const std::vector<Engine::Vector3>& CurrentPath() const { return m_Path; }
    int CurrentWaypoint() const { return m_CurrentWaypoint; }

    // Empty lists are ignored; so is a target index outside the list.
    virtual void MoveTo(float speed, int targetIndex, std::span<const Engine::Vector3> targets);
    virtual void MoveTo(float speed, std::span<const Engine::Vector3> targets) { MoveTo(speed, 0, targets); }
    virtual void MoveWithoutPathFinding(float speed, int targetIndex, std::span<const Engine::Vector3> targets);
    virtual void MoveWithoutPathFinding(float speed, std::span<const Engine::Vector3> targets) {
        MoveWithoutPathFinding(speed, 0, targets);
    }
    virtual void OnTargetReached() {}
    // Straight to point: replaces the last target of a walk, or after arrival starts a new walk.
    virtual void ChangeFinalTarget(Engine::Vector3 point);
    virtual void LookAt(Engine::Vector3 point);
    // +1 shows the picture unmirrored, -1 mirrored.
    virtual void LookAt(int direction);
    // Stands still where it is; no arrival follows.
    virtual void StopMove() { m_Moving = false; }
    // A path request failed while there was no path to follow; the walk has stopped.
    virtual void OnPathFailed(const Engine::Path& path) { (void)path; }

protected:
    AIEntity() = default;
    // A copy (a template's instance) starts like a new entity.
    AIEntity(const AIEntity& other) : EntityBase(other) {}

    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    void OnPathCompleted(const Engine::Path& path);

private:
    // Moves towards point by the frame's step; true when it is then within NextWayPointDistance.
    bool StepTowards(Engine::Vector3 point, float elapseSeconds);
    void RequestPath(Engine::Vector3 target);
    void Arrive();

    std::vector<Engine::Vector3> m_Targets;
    Engine::Seeker* m_Seeker = nullptr;  // a component of this object
    float m_Speed = kDefaultSpeed;
    float m_NextWayPointDistance = kDefaultNextWayPointDistance;
    int m_CurrentWaypoint = 0;
    bool m_ReachedEndOfPath = false;
    std::vector<Engine::Vector3> m_Path;
    // m_Path[m_CurrentWaypoint] while there is one: a walking frame reads it
    // here instead of from the path's own storage (one less miss a visitor).
    Engine::Vector3 m_Waypoint{0.0f};
    bool m_HasPath = false;
    int m_TargetIndex = 0;
    bool m_Moving = false;
    bool m_PathCalculating = false;
    bool m_UseAStarPath = true;
    bool mBackWard = false;
    float m_SpeedAddition = 0.0f;
};

}  // namespace OrvelGame
