/*
 * Runs coroutines in step with the frame loop. Starting one gives its promise a slot, a place in
 * the start-order list and a link in its host's list, then runs it to its first wait. A co_await
 * that suspends records in the promise what it waits for and when it began; the two passes test
 * those records and resume what is due. Routines that return or are stopped end in Finish, which
 * clears all three places and destroys the frame, leaving a hole in the order list until Compact
 * closes it.
 */
#include "platform/engine/routine.h"

#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/real_time.h"
#include "platform/engine/routine_scheduler.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// Start empties the handle, so a frame is still held here only when the routine was never started.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
    return scheduler_ && scheduler_->IsRunning(*this);
}

void RoutineHandle::Stop() const {
    if (scheduler_) scheduler_->Stop(*this);
}

namespace {

// Freed routine frames by size class (64-byte steps up to 2 KiB), reused by
// later routines of the class; larger frames go to the heap. One store for
// the process, never destroyed, so a frame freed at exit still finds it.
class FrameStore {
public:
    static constexpr std::size_t kStep = 64;     // bytes
    static constexpr std::size_t kClasses = 32;  // up to kStep * kClasses bytes
    static constexpr std::size_t kKeep = 4096;   // freed frames kept per class at most

    // Rounds up to whole steps: 1 to 64 bytes give class 1, 65 gives 2, 2048 gives 32. Size 0
    // gives class 0, which goes to the heap.
    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }  // 1-based

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c == 0 || c > kClasses) return ::operator new(size);
        {
            const std::lock_guard lock(mutex_);
            auto& frames = free_[c - 1];
            if (!frames.empty()) {
                void* frame = frames.back();
                frames.pop_back();
                return frame;
            }
        }
        // Allocates the whole class size, since the block may later serve any size of that class:
        // a request for 100 bytes gets 128.
        return ::operator new(c * kStep);
    }

    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c == 0 || c > kClasses) return ::operator delete(frame);
        // push_back can throw when the vector grows. This function is noexcept, so the exception
        // is dropped and the frame goes to the heap, as with a full class.
        try {
            const std::lock_guard lock(mutex_);
            auto& frames = free_[c - 1];
            if (frames.size() < kKeep) {
                frames.push_back(frame);
                return;
            }
        } catch (...) {
        }
        ::operator delete(frame);
    }

private:
    std::mutex mutex_;
    std::vector<void*> free_[kClasses];
};

FrameStore& Frames() {
    static FrameStore* const store = new FrameStore;
    return *store;
}

}  // namespace

void* RoutinePromise::operator new(std::size_t size) { return Frames().Take(size); }

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept { Frames().Give(frame, size); }

// Runs while the exception is being handled, so the bare throw brings it back to read its message.
// Returning normally takes the coroutine to its final suspend: the failure counts as a return, and
// a linked waiter goes on.
void RoutinePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine on '{0}' failed: {1}", host_ ? host_->HostName() : "?", e.what());
    } catch (...) {
        Log::Error("Routine on '{0}' failed with an unknown exception", host_ ? host_->HostName() : "?");
    }
}

RoutinePromise::Awaiter RoutinePromise::Suspend(WaitKind kind) {
    wait_ = kind;
    waitFrame_ = scheduler_->clocks_.frame;
    waitPass_ = scheduler_->endPasses_;
    if (kind == WaitKind::EndOfFrame) scheduler_->NoteEndOfFrameWaiter();
    return {this, false};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitSeconds w) {
    Awaiter a = Suspend(WaitKind::Seconds);
    until_ = scheduler_->clocks_.time + w.seconds;
    return a;
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitRealSeconds w) {
    Awaiter a = Suspend(WaitKind::RealSeconds);
    until_ = RealTime::Now() + w.seconds;  // real time, whatever the frames' step
    return a;
}

RoutinePromise::Awaiter RoutinePromise::await_transform(RoutineHandle h) {
    if (!h.IsRunning()) return {this, true};
    Awaiter a = Suspend(WaitKind::Routine);
    awaited_ = h;
    RoutinePromise* target = scheduler_->Lookup(h);
    // Only the first waiter is linked and resumed in the step where the target returns. Others
    // learn of the end when Ready finds the handle no longer running.
    if (!target->waiter_) target->waiter_ = this;  // further waiters poll
    return a;
}

RoutinePromise::Awaiter RoutinePromise::await_transform(Routine&& child) {
    if (!host_) return {this, true};  // this routine was stopped while running
    // Starting runs the child up to its first wait. A child that has already ended, or that the
    // host refused, gives a handle that is not running, so the parent continues without
    // suspending.
    return await_transform(host_->StartRoutine(std::move(child)));
}

RoutinePromise::Awaiter RoutinePromise::WaitCustom(CustomWait* w) {
    bool keep = false;
    try {
        keep = w->KeepWaiting();
    } catch (const std::exception& e) {
        Log::Error("Wait of a routine on '{0}' failed: {1}", host_ ? host_->HostName() : "?", e.what());
        stopRequested_ = true;
        keep = true;  // suspend; the scheduler ends the routine
    }
    if (!keep) {
        ownedWait_.reset();
        return {this, true};
    }
    Awaiter a = Suspend(WaitKind::Custom);
    custom_ = w;
    return a;
}

RoutineHost::~RoutineHost() {
    StopAllRoutines();
}

// On each early return the by-value parameter still owns any frame, and its destructor frees it.
RoutineHandle RoutineHost::StartRoutine(Routine routine) {
    if (!routine.handle_) return {};
    if (!CanHostRoutines()) {
        Log::Warning("Routine not started: '{0}' is inactive, disabled or destroyed", HostName());
        return {};
    }
    RoutineScheduler* s = CurrentScheduler();
    if (!s) {
        Log::Warning("Routine not started: no world is running");
        return {};
    }
    return s->Start(*this, std::move(routine));
}

void RoutineHost::StopRoutine(RoutineHandle handle) {
    RoutineScheduler* s = handle.scheduler_;
    if (!s) return;
    if (s->HostOf(handle) == this) s->Stop(handle);
}

void RoutineHost::StopAllRoutines() {
    while (first_) first_->scheduler_->StopAll(*this);
}

RoutineScheduler::RoutineScheduler() {
    slots_.reserve(64);
    order_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(RoutineHost& host, Routine routine) {
    auto h = std::exchange(routine.handle_, {});
    RoutinePromise& p = h.promise();
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].promise = &p;
    p.scheduler_ = this;
    p.slot_ = slot;
    p.order_ = static_cast<std::uint32_t>(order_.size());
    order_.push_back(&p);
    ++running_;
    p.host_ = &host;
    p.hostNext_ = host.first_;
    if (host.first_) host.first_->hostPrev_ = &p;
    host.first_ = &p;
    // Built before Resume: a routine that ends during its first run raises the slot's generation,
    // and this handle must then be stale. Reading the generation afterwards could name the slot's
    // next user.
    RoutineHandle handle(this, slot, slots_[slot].generation);
    Resume(&p);
    return handle;
}

// Slots are reused, so the generation decides. A handle taken at generation 1 finds nothing once
// Finish has raised the slot to 2, whoever occupies it then.
RoutinePromise* RoutineScheduler::Lookup(RoutineHandle h) const {
    if (h.scheduler_ != this || h.slot_ >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.slot_];
    return s.generation == h.generation_ ? s.promise : nullptr;
}

RoutineHost* RoutineScheduler::HostOf(RoutineHandle h) const {
    RoutinePromise* p = Lookup(h);
    return p ? p->host_ : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    RoutinePromise* p = Lookup(h);
    return p && !p->stopRequested_;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    RoutinePromise* p = Lookup(h);
    if (!p) return;
    // A coroutine may be destroyed only while suspended, so one that is running is marked and
    // Resume finishes it.
    if (p->executing_) {
        p->stopRequested_ = true;  // ends when it next suspends
        return;
    }
    Finish(p);
}

void RoutineScheduler::StopAll(RoutineHost& host) {
    // Finish() unlinks from the host's list; running ones are only marked, so
    // take them off the list here to let the caller's loop end.
    while (RoutinePromise* p = host.first_) {
        if (p->executing_) {
            p->stopRequested_ = true;
            host.first_ = p->hostNext_;
            if (host.first_) host.first_->hostPrev_ = nullptr;
            p->hostPrev_ = p->hostNext_ = nullptr;
            p->host_ = nullptr;
        } else {
            Finish(p);
        }
    }
}

void RoutineScheduler::Resume(RoutinePromise* p) {
    auto h = std::coroutine_handle<RoutinePromise>::from_promise(*p);
    p->wait_ = WaitKind::None;
    // The wait object may be a temporary that dies as soon as the coroutine goes on, so the
    // pointer is dropped first.
    p->custom_ = nullptr;
    p->executing_ = true;
    h.resume();
    p->executing_ = false;
    if (!h.done() && !p->stopRequested_) return;
    // A waiter is resumed directly only if this routine ended by itself; after a stop it goes on
    // through polling. It is read before Finish, which destroys p.
    bool returned = h.done() && !p->stopRequested_;
    RoutinePromise* waiter = returned ? p->waiter_ : nullptr;
    Finish(p);
    // A routine waiting on this one goes on in the same step.
    if (waiter && !waiter->executing_ && !waiter->stopRequested_ && waiter->wait_ == WaitKind::Routine) Resume(waiter);
}

void RoutineScheduler::Finish(RoutinePromise* p) {
    // Otherwise the target would keep a pointer to a destroyed frame and might resume it on
    // returning.
    if (p->wait_ == WaitKind::Routine)
        if (RoutinePromise* target = Lookup(p->awaited_); target && target->waiter_ == p) target->waiter_ = nullptr;
    if (RoutineHost* host = p->host_) {
        if (p->hostPrev_) p->hostPrev_->hostNext_ = p->hostNext_;
        else host->first_ = p->hostNext_;
        if (p->hostNext_) p->hostNext_->hostPrev_ = p->hostPrev_;
        p->hostPrev_ = p->hostNext_ = nullptr;
        p->host_ = nullptr;
    }
    Slot& s = slots_[p->slot_];
    s.promise = nullptr;
    ++s.generation;
    freeSlots_.push_back(p->slot_);
    // Nulled, not erased: a pass may be walking the list by index, and other promises store their
    // own positions in it.
    order_[p->order_] = nullptr;
    ++finishedInOrder_;
    --running_;
    // Comes last: the routine's locals are destroyed here, and p is gone afterwards.
    std::coroutine_handle<RoutinePromise>::from_promise(*p).destroy();
}

bool RoutineScheduler::Ready(RoutinePromise& p) {
    // Holds even for a zero-length wait: entered in frame 10, it is first tested in frame 11.
    if (p.waitFrame_ >= clocks_.frame) return false;
    switch (p.wait_) {
        case WaitKind::NextFrame: return true;
        // Ten steps of 0.1 add up to 0.9999999999999999, so without the tolerance a one-second
        // wait would take an eleventh frame.
        case WaitKind::Seconds: return clocks_.time + 1e-9 >= p.until_;  // sums of frame steps round
        case WaitKind::RealSeconds: return RealTime::Now() + 1e-9 >= p.until_;
        case WaitKind::Routine: return !IsRunning(p.awaited_);
        case WaitKind::Custom: {
            try {
                if (p.custom_->KeepWaiting()) return false;
            } catch (const std::exception& e) {
                Log::Error("Wait of a routine on '{0}' failed: {1}", p.host_ ? p.host_->HostName() : "?", e.what());
                p.stopRequested_ = true;
                return true;
            }
            p.ownedWait_.reset();
            return true;
        }
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumePass() {
    // Entries started during the pass are appended; they entered their wait in
    // this frame, so Ready() skips them.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        RoutinePromise* p = order_[i];
        if (!p || p->executing_) continue;
        if (p->stopRequested_) {
            Finish(p);
            continue;
        }
        if (p->host_ && !p->host_->CanHostRoutines()) continue;  // host goes at the end of the frame
        if (Ready(*p)) Resume(p);
    }
}

void RoutineScheduler::EndOfFramePass() {
    // The count rises before anything resumes. During pass 7 a new wait is stamped 8, which is
    // above 7, so it stays for the next pass.
    std::uint64_t pass = endPasses_++;
    if (endOfFrameWaiters_ == 0) return;
    endOfFrameWaiters_ = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        RoutinePromise* p = order_[i];
        if (!p || p->executing_ || p->wait_ != WaitKind::EndOfFrame) continue;
        if (p->host_ && !p->host_->CanHostRoutines()) continue;
        if (p->waitPass_ > pass) {
            ++endOfFrameWaiters_;  // entered during this pass: next frame's end
            continue;
        }
        Resume(p);
    }
}

// Slides live entries down and corrects each promise's index: [A, null, C] becomes [A, C], with C
// moving from 2 to 1. Doing this during a pass would make its loop skip entries.
void RoutineScheduler::Compact() {
    if (finishedInOrder_ == 0) return;
    std::size_t out = 0;
    for (RoutinePromise* p : order_) {
        if (!p) continue;
        p->order_ = static_cast<std::uint32_t>(out);
        order_[out++] = p;
    }
    order_.resize(out);
    finishedInOrder_ = 0;
}

void RoutineScheduler::StopEverything() {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (RoutinePromise* p = order_[i]) {
            if (p->executing_) p->stopRequested_ = true;
            else Finish(p);
        }
    }
    Compact();
}

}  // namespace Engine
