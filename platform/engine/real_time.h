// Real time: the clock of what is given in seconds of real time (time-outs,
// heartbeats, reconnection waits, send locks). The app reads the steady clock
// for it in every mode, so unthrottled frames on a fixed game-time step never
// stretch or shrink a time-out; until it does (tests on a manual frame clock)
// real time follows the frame clock's unscaled time.
#pragma once

namespace Engine {

class RealTime {
public:
    // Real time reads the steady clock from now on.
    static void UseSteadyClock();
    // Seconds of real time from an arbitrary origin, never decreasing.
    static double Now();
};

// The real time between one call and the next, for an interval counted frame by frame.
class RealTimeStep {
public:
    // Seconds of real time since the previous call (the first call answers 0);
    // frameStep, the frame's unscaled step, while real time follows the frame clock.
    float Next(float frameStep);

private:
    double last_ = -1.0;
};

}  // namespace Engine
