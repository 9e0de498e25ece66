/*
 * Serves real time through one process-wide flag: the frame clock's values until UseSteadyClock
 * raises it, the steady clock's afterwards.
 */
#include "platform/engine/real_time.h"

#include <atomic>
#include <chrono>

#include "platform/engine/time.h"

namespace Engine {

namespace {
std::atomic<bool> steady{false};

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void RealTime::UseSteadyClock() { steady = true; }

double RealTime::Now() { return steady ? SteadySeconds() : Time::UnscaledNow(); }

float RealTimeStep::Next(float frameStep) {
    if (!steady) return frameStep;
    const double now = SteadySeconds();
    // A negative last_ means no earlier reading; 10.0 followed by 10.25 gives 0.25.
    const double step = last_ < 0.0 || now < last_ ? 0.0 : now - last_;
    last_ = now;
    return static_cast<float>(step);
}

}  // namespace Engine
