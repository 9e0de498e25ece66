// BaseTask: a small piece of deferred work on the main thread, pooled in the
// reference pool and run by a task group (task_group.h) that TaskComponent
// updates once per frame.
//
// Life of a task: the group creates it (Free, with its serial id) and appends
// it -> Start (Waiting) -> the group's next update calls OnStart (Running) ->
// OnUpdate each frame through the check-interval gate -> OnCompleted
// (Completed), OnCancel (Canceled) or a heir's own Failed -> the group's next
// update removes it and releases it to the pool, which resets it for reuse.
// Never keep a pointer to a task past the frame it finishes in.
//
// Heirs override OnInternalUpdate (their work), Clear (reset their own fields
// after BaseTask::Clear) and, to run callbacks, OnCompleted and OnCancel.
// Cancelling calls OnCancel: a heir's completion callback therefore also runs
// on cancel and tells the two apart by State().
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/reference_pool.h"
#include "platform/framework/any_ref.h"

namespace OrvelKit {

enum class TaskState : std::uint8_t {
    Free = 0,
    Waiting = 1,    // started, not yet picked up by its group
    Running = 2,
    Completed = 3,
    Failed = 4,     // no kit task enters it; groups treat it like the other finished states
    Canceled = 5,
};

std::string_view TaskStateName(TaskState state);
// Waiting or Running.
inline bool IsAvailable(TaskState s) { return s == TaskState::Waiting || s == TaskState::Running; }
// Completed, Failed or Canceled.
inline bool IsFinished(TaskState s) {
    return s == TaskState::Completed || s == TaskState::Failed || s == TaskState::Canceled;
}

class BaseTask : public Engine::IReference {
public:
    ~BaseTask() override = default;

    int SerialId() const { return m_SerialId; }
    TaskState State() const { return m_State; }

    std::string TaskGroupName;        // the group the task was added to
    Framework::AnyRef UserData;       // what the caller passed to Start

    // The pool's reset: Free, serial 0, timers and interval 0, no group, no user data.
    void Clear() override;
    // Called by the group that creates the task: Free, check timer and interval 0.
    virtual void OnInit(int serialId);
    // Called by the group on its first update after Start: Running.
    virtual void OnStart();
    virtual void OnCompleted();
    // Canceled. The group's cancel operations call it for Waiting and Running
    // tasks (and group-wide cancels also for Free ones).
    virtual void OnCancel();
    // Waiting, keeping userData. With immediately, the first update after the
    // start runs the internal update at once (with the interval as elapsed time).
    virtual void Start(Framework::AnyRef userData = {}, bool immediately = false);

    // The check-interval gate, called by the group every frame while Running.
    void OnUpdate(float elapseSeconds, float realElapseSeconds);  // seconds, scaled / unscaled
    // Seconds (scaled) between internal updates; 0 runs one every update.
    BaseTask& SetCheckInterval(float interval);
    // The next update runs the internal update.
    void ExecuteImmediately() { m_CheckTimer = m_CheckInterval; }

    // The class name without namespace, as the completion and cancel logs show it.
    std::string ClassName() const;

protected:
    BaseTask() = default;

    // The task's work; elapseSeconds is the scaled time gathered since the last one.
    virtual void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) {  // seconds, scaled / unscaled
        (void)elapseSeconds;
        (void)realElapseSeconds;
    }

    TaskState m_State = TaskState::Free;
    int m_SerialId = 0;
    float m_CheckTimer = 0.0f;      // seconds, scaled, gathered since the last internal update
    float m_CheckInterval = -1.0f;  // seconds, scaled, between internal updates
};

}  // namespace OrvelKit
