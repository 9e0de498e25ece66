// The world's routine scheduler. Only the frame loop and routine.cpp use it;
// game code starts routines through RoutineHost.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/routine.h"

namespace Engine {

// The scheduler of the current world, or nullptr when no world exists.
RoutineScheduler* CurrentScheduler();

class RoutineScheduler {
public:
    struct Clocks {
        std::uint64_t frame = 0;
        double time = 0.0;          // seconds, scaled
        double unscaledTime = 0.0;  // seconds, unscaled
    };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void SetClocks(const Clocks& c) { clocks_ = c; }
    const Clocks& GetClocks() const { return clocks_; }

    RoutineHandle Start(RoutineHost& host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(RoutineHost& host);
    bool IsRunning(RoutineHandle handle) const;
    RoutineHost* HostOf(RoutineHandle handle) const;
    std::size_t RunningCount() const { return running_; }

    void ResumePass();      // the frame's routine step
    void EndOfFramePass();  // the end-of-frame waits
    void Compact();         // drops finished entries, keeping start order
    void StopEverything();

    std::uint64_t EndPassCount() const { return endPasses_; }
    void NoteEndOfFrameWaiter() { ++endOfFrameWaiters_; }

private:
    friend class RoutinePromise;
    struct Slot {
        RoutinePromise* promise = nullptr;
        std::uint32_t generation = 1;
    };
    void Resume(RoutinePromise* p);
    void Finish(RoutinePromise* p);
    bool Ready(RoutinePromise& p);
    RoutinePromise* Lookup(RoutineHandle h) const;

    Clocks clocks_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<RoutinePromise*> order_;  // start order; nullptr once finished
    std::size_t running_ = 0;
    std::size_t finishedInOrder_ = 0;
    std::uint64_t endPasses_ = 0;
    std::size_t endOfFrameWaiters_ = 0;
};

}  // namespace Engine
