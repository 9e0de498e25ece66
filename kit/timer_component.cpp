/*
 * Keeps named second counters in one map and advances the running ones together from Update. The
 * other calls look a timer up through Find, which logs a missing name and answers null, so they
 * then do nothing.
 */
#include "kit/timer_component.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace OrvelKit {
std::string TimerComponent::CreateTimer(std::string_view name) {
    // try_emplace leaves an existing entry untouched, so the returned name is valid either way.
    auto [it, added] = m_timers.try_emplace(std::string(name));
    if (!added) Engine::Log::Error("已经存在此名称的timer  name = {0}", name);
    return it->first;
}

const TimerComponent::TimerData* TimerComponent::Find(std::string_view name) const {
    auto it = m_timers.find(name);
    if (it == m_timers.end()) {
        Engine::Log::Error("找不到此名称的timer");
        return nullptr;
    }
    return &it->second;
}

TimerComponent::TimerData* TimerComponent::Find(std::string_view name) {
    // as_const picks the const overload; without it this function would call itself forever.
    return const_cast<TimerData*>(std::as_const(*this).Find(name));
}

void TimerComponent::StartTimer(std::string_view name) {
    if (TimerData* t = Find(name)) t->IsRun = true;
}

void TimerComponent::StopTimer(std::string_view name) {
    if (TimerData* t = Find(name)) {
        t->IsRun = false;
        t->PassSeconds = 0;
    }
}

void TimerComponent::ResetTimer(std::string_view name) {
    if (TimerData* t = Find(name)) t->PassSeconds = 0;
}

int TimerComponent::GetTimerCount(std::string_view name) const {
    const TimerData* t = Find(name);
    return t ? t->PassSeconds : 0;
}

void TimerComponent::Update() {
    m_passTime += Engine::Time::UnscaledDeltaTime();
    if (m_passTime < 1.0f) return;
    // Two frames of 0.6 s reach 1.2, count one second and lose 0.2.
    m_passTime = 0.0f;
    for (auto& [name, timer] : m_timers)
        if (timer.IsRun) ++timer.PassSeconds;
}

}  // namespace OrvelKit
