// Resumable timed routines: C++20 coroutines hosted by a behaviour (or by the
// world's shared host), resumed once per frame by the frame loop.
//
//   Engine::Routine Blink(Engine::AlphaGroup& group) {
//       for (;;) {
//           group.SetAlpha(1.0f - group.Alpha());
//           co_await Engine::WaitSeconds{0.5f};  // seconds, scaled
//       }
//   }
//   Engine::RoutineHandle h = StartRoutine(Blink(group));  // inside a behaviour
//
// Waits (co_await ...):
//   NextFrame{}              resume in the next frame's routine step
//   EndOfFrame{}             resume at the end of this frame (after late update)
//   WaitSeconds{s}           s seconds of scaled time (frozen while the time scale is 0)
//   WaitRealSeconds{s}       s seconds of unscaled time
//   handle / Routine         until that routine ends; co_await Other() starts Other on
//                            the same host and waits for it
//   WaitUntil(pred), WaitWhile(pred), any CustomWait, std::unique_ptr<CustomWait>
//                            polled once per frame; a null unique_ptr waits one frame
// Every wait but EndOfFrame resumes in a later frame, never in the frame it was
// entered. A routine ends when it returns, when it is stopped, and when its host
// behaviour is disabled, deactivated or destroyed. Routines resume in the order
// they were started. Resuming allocates nothing; a routine's frame comes from
// one store of freed frames by size class, so routines started
// again and again allocate only until the store holds enough.
// Main thread only. Write routines as functions or member functions taking
// what they use as parameters: a capturing lambda's captures live in the
// lambda object, which must then outlive the routine.
#pragma once
#include <concepts>
#include <cstddef>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>

namespace Engine {

class RoutineHost;
class RoutineScheduler;
class RoutinePromise;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds;  // scaled
};
struct WaitRealSeconds {
    float seconds;  // unscaled
};

// A wait polled once per frame in the routine step until KeepWaiting() is false.
// Checked once when entered too: a wait that is already over does not suspend.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

template <typename Predicate>
class WaitUntil final : public CustomWait {
public:
    explicit WaitUntil(Predicate p) : predicate_(std::move(p)) {}
    bool KeepWaiting() override { return !predicate_(); }

private:
    Predicate predicate_;
};

template <typename Predicate>
class WaitWhile final : public CustomWait {
public:
    explicit WaitWhile(Predicate p) : predicate_(std::move(p)) {}
    bool KeepWaiting() override { return predicate_(); }

private:
    Predicate predicate_;
};

// Names a started routine. Stale handles are harmless: IsRunning() answers false.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class RoutineScheduler;
    friend class RoutineHost;
    RoutineHandle(RoutineScheduler* s, std::uint32_t slot, std::uint32_t generation)
        : scheduler_(s), slot_(slot), generation_(generation) {}
    RoutineScheduler* scheduler_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// The return type of a routine function. Not yet running: hand it to StartRoutine.
class Routine {
public:
    using promise_type = RoutinePromise;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend class RoutinePromise;
    friend class RoutineScheduler;
    friend class RoutineHost;
    explicit Routine(std::coroutine_handle<RoutinePromise> h) : handle_(h) {}
    std::coroutine_handle<RoutinePromise> handle_;
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Routine, Custom };

// Everything below is the machinery behind co_await; routine code never names it.
class RoutinePromise {
public:
    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // The frame's storage, from the store of freed frames.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    struct Awaiter {
        RoutinePromise* promise;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    template <typename W>
    struct OwningAwaiter : Awaiter {
        W wait;
    };

    Awaiter await_transform(NextFrame) { return Suspend(WaitKind::NextFrame); }
    Awaiter await_transform(EndOfFrame) { return Suspend(WaitKind::EndOfFrame); }
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(RoutineHandle h);
    Awaiter await_transform(Routine&& child);
    Awaiter await_transform(CustomWait& w) { return WaitCustom(&w); }
    template <typename W>
        requires std::derived_from<W, CustomWait>
    Awaiter await_transform(W&& w) {
        return WaitCustom(&w);  // the temporary lives in the frame until the wait ends
    }
    template <typename W>
        requires std::derived_from<W, CustomWait>
    Awaiter await_transform(std::unique_ptr<W>&& w) {
        if (!w) return Suspend(WaitKind::NextFrame);
        ownedWait_ = std::move(w);
        return WaitCustom(ownedWait_.get());
    }

private:
    friend class RoutineScheduler;
    friend class RoutineHost;

    Awaiter Suspend(WaitKind kind);
    Awaiter WaitCustom(CustomWait* w);

    RoutineScheduler* scheduler_ = nullptr;
    RoutineHost* host_ = nullptr;
    RoutinePromise* hostPrev_ = nullptr;  // the host's list of its routines
    RoutinePromise* hostNext_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t order_ = 0;  // index in the scheduler's start-order list
    WaitKind wait_ = WaitKind::None;
    bool executing_ = false;
    bool stopRequested_ = false;
    std::uint64_t waitFrame_ = 0;  // frame in which the wait was entered
    std::uint64_t waitPass_ = 0;   // end-of-frame pass count when the wait was entered
    double until_ = 0.0;           // seconds on the waited clock
    CustomWait* custom_ = nullptr;
    std::unique_ptr<CustomWait> ownedWait_;
    RoutineHandle awaited_;
    RoutinePromise* waiter_ = nullptr;  // a routine waiting on this one, resumed when it returns
};

// Anything that can run routines: every behaviour, and the world's shared host.
class RoutineHost {
public:
    RoutineHost() = default;
    RoutineHost(const RoutineHost&) : RoutineHost() {}  // routines are never copied
    RoutineHost& operator=(const RoutineHost&) { return *this; }
    virtual ~RoutineHost();

    // Runs the routine at once up to its first wait. A host that cannot run
    // routines now (inactive, disabled, destroyed) logs a warning, drops the
    // routine and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool HasRoutines() const { return first_ != nullptr; }

protected:
    virtual bool CanHostRoutines() const = 0;
    virtual const char* HostName() const = 0;

private:
    friend class RoutineScheduler;
    friend class RoutinePromise;
    RoutinePromise* first_ = nullptr;
};

}  // namespace Engine
