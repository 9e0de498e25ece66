#include "kit/task_component.h"

#include <fmt/format.h>

#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace OrvelKit {

TaskComponent::~TaskComponent() {
    // Only a component that was never created still holds groups here; their
    // actions are not run from a destructor.
    for (TaskGroup* group : m_TaskGroups) Engine::ReferencePool::Release(group);
}

void TaskComponent::Update() {
    for (auto it = m_TaskGroups.begin(); it != m_TaskGroups.end();) {
        TaskGroup* group = *it;
        group->OnUpdate(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime());
        // Taken after the update, so a group made during it is updated in this pass.
        auto next = std::next(it);
        if (group->Count() == 0) {
            m_TaskGroups.erase(it);
            Engine::ReferencePool::Release(group);
        }
        it = next;
    }
}

void TaskComponent::OnComponentDestroy() { ReleaseAll(); }

void TaskComponent::ReleaseAll() {
    // Cancel actions may add tasks or groups; those are released unrun.
    while (!m_TaskGroups.empty()) {
        TaskGroup* group = m_TaskGroups.front();
        group->CancelAllTasks();
        m_TaskGroups.pop_front();
        Engine::ReferencePool::Release(group);
    }
}

void TaskComponent::CancelTaskGroup(std::string_view groupName) {
    if (TaskGroup* group = GetTaskGroup<TaskGroup>(groupName)) group->CancelAllTasks();
}

void TaskComponent::CancelAllTasks() {
    for (TaskGroup* g : m_TaskGroups) g->CancelAllTasks();
}

bool TaskComponent::CancelTask(BaseTask* task) {
    if (!task) return false;
    // A serial and a parallel group may share the name: ask the one holding the task.
    for (TaskGroup* g : m_TaskGroups)
        if (g->Name() == task->TaskGroupName && g->Contains(task)) return g->CancelTask(task);
    return false;
}

std::string TaskComponent::NewGuidText() {
    // An id: from the operating system's source, never the seeded gameplay one.
    std::uint64_t high = Engine::OsRandom::Next64();
    std::uint64_t low = Engine::OsRandom::Next64();
    high = (high & ~0xF000ULL) | 0x4000ULL;                          // version 4
    low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);                // RFC 4122 variant
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF,
                       low >> 48, low & 0xFFFFFFFFFFFFULL);
}

}  // namespace OrvelKit
