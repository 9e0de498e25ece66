// TimerComponent: named stopwatches counting whole seconds of real (unscaled)
// time; "GameServerTimer" counts the seconds since the last server time.
// Reached as GameInstance::TimerMgr().
//
// All timers share one accumulator: when it reaches a second it restarts at 0
// (the excess is dropped) and every running timer gains 1. So a timer counts
// at most one second per frame, however long the frame, and a timer started
// mid-second gets its first tick whenever the shared second next completes.
//
// Unknown names are logged at error level and change nothing; timers are
// never removed.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/framework/component.h"

namespace OrvelKit {

class TimerComponent final : public Framework::FrameworkComponent {
public:
    TimerComponent() = default;

    // Adds a stopped timer at 0 and answers the name, for chaining StartTimer.
    // An existing timer is kept as it is (count and running flag), with a logged error.
    std::string CreateTimer(std::string_view name);
    void StartTimer(std::string_view name);  // the count stays
    void StopTimer(std::string_view name);   // also zeroes the count
    void ResetTimer(std::string_view name);  // zeroes the count, keeps the running flag
    // Whole seconds counted; 0 for an unknown name.
    int GetTimerCount(std::string_view name) const;
    // Whether a timer of that name exists (never logs).
    bool HasTimer(std::string_view name) const { return m_timers.find(name) != m_timers.end(); }

protected:
    void Update() override;

private:
    struct TimerData {
        int PassSeconds = 0;  // whole seconds, unscaled
        bool IsRun = false;
    };
    TimerData* Find(std::string_view name);
    const TimerData* Find(std::string_view name) const;

    std::map<std::string, TimerData, std::less<>> m_timers;
    float m_passTime = 0.0f;  // seconds, unscaled, since the last whole-second tick
};

}  // namespace OrvelKit
