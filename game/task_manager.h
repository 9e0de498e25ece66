// TaskManager: the main-task evaluator (a plain singleton without state). It
// reads the current main task ("player.mainTask") and its progress, decides
// whether it is done from the server's building, item, coach, balance and
// battle nodes, and fills the task's description term and parameters on a
// text. It never changes the task: claiming is a request to the server.
#pragma once
#include "config/data_rows.h"
#include "kit/singleton.h"
#include "platform/framework/widget_graphic.h"

namespace OrvelGame {

struct TaskStatus {
    int Status = -1;                         // -1 no task, 0 not done, 1 done
    const OrvelKit::DRTask* Task = nullptr;  // nullptr when Status is -1
    int CurValue = 0;                        // shown against Target
    float Time = 0.0f;  // the target level's service-time Effect for types 6 and 13, else 0
};

class TaskManager final : public Singleton<TaskManager> {
public:
    // The row of "player.mainTask" (1 when missing); nullptr for an id of 0 or
    // less or an id without a row.
    const OrvelKit::DRTask* GetCurrentTask() const;
    // text may be nullptr: the result is the same and nothing is shown.
    TaskStatus CheckCurrentTask(Framework::Text* text) const;
    // Stores the reward task in the player record.
    void FinishCurrentTask(int taskId) const;
    // No current task, or taskId below its Id.
    bool IsPassConditionTask(int taskId) const;
    void Start() {}
    void Update() {}

private:
    friend class Singleton<TaskManager>;
    TaskManager() = default;
};

}  // namespace OrvelGame
