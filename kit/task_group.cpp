/*
 * Steps pooled tasks by state, the front one only in a serial group and the whole list in a
 * parallel one. Tasks enter through AddTask, leave through RemoveTask once finished, and go back
 * to the reference pool there, in Clear or in the destructor. Callbacks may change a group while
 * it is being walked, so Clear bumps a generation counter that the parallel pass compares.
 */
#include "kit/task_group.h"

#include <algorithm>

namespace OrvelKit {

TaskGroup::~TaskGroup() {
    // Only a group that was never released still holds tasks here.
    for (BaseTask* t : m_Tasks) Engine::ReferencePool::Release(t);
}

void TaskGroup::Clear() {
    ++m_Generation;
    TaskList tasks;
    // Swapping first leaves m_Tasks empty before any release, so code run by a release cannot
    // reach tasks already given back.
    tasks.swap(m_Tasks);
    for (BaseTask* t : tasks) Engine::ReferencePool::Release(t);
    m_IsDefault = false;
}

TaskGroup& TaskGroup::AddTask(BaseTask& task, Framework::AnyRef userData, bool start, bool startImmediately) {
    task.TaskGroupName = m_Name;
    m_Tasks.push_back(&task);
    if (start) task.Start(userData, startImmediately);
    return *this;
}

bool TaskGroup::CancelTask(BaseTask* task) {
    if (!task || !IsAvailable(task->State()) || !Contains(task)) return false;
    task->OnCancel();
    return true;
}

bool TaskGroup::Contains(const BaseTask* task) const {
    return std::find(m_Tasks.begin(), m_Tasks.end(), task) != m_Tasks.end();
}

TaskGroup::TaskList::iterator TaskGroup::RemoveTask(TaskList::iterator it) {
    BaseTask* task = *it;
    it = m_Tasks.erase(it);
    // Released only after the erase, so the list never holds a pointer the pool may already be
    // reusing.
    Engine::ReferencePool::Release(task);
    return it;
}

void SerialTaskGroup::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    if (m_Tasks.empty()) return;
    BaseTask& first = *m_Tasks.front();
    switch (first.State()) {
        case TaskState::Completed:
        case TaskState::Failed:
        case TaskState::Canceled: RemoveTask(m_Tasks.begin()); break;
        case TaskState::Running: first.OnUpdate(elapseSeconds, realElapseSeconds); break;
        case TaskState::Waiting: first.OnStart(); break;
        case TaskState::Free: break;
    }
}

void ParallelTaskGroup::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    const std::uint64_t generation = Generation();
    for (auto it = m_Tasks.begin(); it != m_Tasks.end();) {
        // The successor is taken first: a task appended while the last one is
        // handled waits for the next pass.
        auto next = std::next(it);
        BaseTask& task = **it;
        switch (task.State()) {
            case TaskState::Waiting: task.OnStart(); break;
            case TaskState::Running: task.OnUpdate(elapseSeconds, realElapseSeconds); break;
            case TaskState::Completed:
            case TaskState::Failed:
            case TaskState::Canceled: RemoveTask(it); break;
            case TaskState::Free: break;
        }
        // After a Clear, next points into a destroyed list, so this test must come before next is
        // used.
        if (generation != Generation()) return;  // a callback cleared the group
        it = next;
    }
}

}  // namespace OrvelKit
