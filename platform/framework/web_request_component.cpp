/*
 * Runs HTTP requests on a single worker thread and hands the outcomes back to the thread that
 * updates the component. Add puts a Job in the worker's queue, Run takes the jobs in order, and
 * Perform turns each into a Result stored in done. ModuleUpdate collects that list and fires one
 * pooled event per result. The worker is created by the first request and is stopped and joined
 * when the component is destroyed. What both threads touch is guarded by the worker's mutex.
 */
#include "platform/framework/web_request_component.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "platform/engine/log.h"
#include "platform/framework/event_component.h"
#include "platform/framework/web_request_events.h"

namespace Framework {

namespace {

struct Job {
    int serialId = 0;
    std::string uri;
    bool post = false;
    std::vector<std::uint8_t> postData;
    AnyRef userData;
    float timeout = 30.0f;  // seconds, real time
};

struct Result {
    Job job;
    bool success = false;
    std::vector<std::uint8_t> body;
    std::string error;
};

// "http://host[:port][/path]" into "http://host[:port]" and "/path".
bool SplitUri(const std::string& uri, std::string& origin, std::string& path, std::string& error) {
    constexpr std::string_view scheme = "http://";
    if (uri.rfind(scheme, 0) != 0) {
        error = "Only http:// addresses are supported.";
        return false;
    }
    const std::size_t slash = uri.find('/', scheme.size());
    origin = uri.substr(0, slash);
    path = slash == std::string::npos ? "/" : uri.substr(slash);
    if (origin.size() == scheme.size()) {
        error = "The address has no host.";
        return false;
    }
    return true;
}

}  // namespace

// The mutex guards jobs, done, unreported, active and stopping.
struct WebRequestComponent::Worker {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<Result> done;
    std::size_t unreported = 0;  // added and not yet fired
    httplib::Client* active = nullptr;
    bool stopping = false;
    // Declared last: members are built in order, so the mutex, queue and flags exist before the
    // thread enters Run.
    std::thread thread;

    Worker() : thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            // Aborts a transfer in progress so that join does not have to wait for its timeouts.
            // Jobs still queued are discarded without a result.
            if (active) active->stop();
        }
        wake.notify_all();
        thread.join();
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (true) {
            // The predicate covers spurious wake-ups and a job added before the wait began.
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            // Perform locks the same non-recursive mutex, so it must be entered unlocked. This
            // also lets the main thread add requests while a transfer runs.
            lock.unlock();
            Result result = Perform(std::move(job));
            lock.lock();
            done.push_back(std::move(result));
        }
    }

    // Each return path moves the job into the result, because ModuleUpdate needs its serial id,
    // address and user data for failures as well. The move comes last since the job is read until
    // then.
    Result Perform(Job job) {
        Result result;
        std::string origin, path;
        if (!SplitUri(job.uri, origin, path, result.error)) {
            result.job = std::move(job);
            return result;
        }
        httplib::Client client(origin);
        // A timeout of zero or less falls back to 30 seconds; 0.5 becomes 500000 microseconds.
        const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::duration<float>(job.timeout > 0.0f ? job.timeout : 30.0f));
        client.set_connection_timeout(timeout);
        client.set_read_timeout(timeout);
        client.set_write_timeout(timeout);
        {
            std::lock_guard lock(mutex);
            // Checking stopping and publishing the client under one lock leaves no gap: either the
            // destructor finds active and stops it, or this check sees the shutdown.
            if (stopping) {
                result.error = "The web request component was shut down.";
                result.job = std::move(job);
                return result;
            }
            active = &client;
        }
        httplib::Result answer =
            job.post ? client.Post(path, reinterpret_cast<const char*>(job.postData.data()), job.postData.size(),
                                   "application/x-www-form-urlencoded")
                     : client.Get(path);
        {
            std::lock_guard lock(mutex);
            // Cleared before client leaves scope, so the destructor cannot call stop on a dead
            // object.
            active = nullptr;
        }
        if (!answer) {
            // The library names only its error kind.
            result.error = answer.error() == httplib::Error::Connection
                               ? std::string("no connection (nothing answers at that address and port)")
                               : httplib::to_string(answer.error());
        } else if (answer->status < 200 || answer->status > 299) {
            result.error = fmt::format("HTTP status {0}.", answer->status);
        } else {
            result.success = true;
            result.body.assign(answer->body.begin(), answer->body.end());
        }
        result.job = std::move(job);
        return result;
    }
};

WebRequestComponent::WebRequestComponent() : FrameworkComponent(ModulePriority::WebRequest) {}

WebRequestComponent::~WebRequestComponent() = default;

int WebRequestComponent::AddWebRequest(std::string uri, AnyRef userData) {
    return Add(std::move(uri), false, {}, userData);
}

int WebRequestComponent::AddWebRequest(std::string uri, std::vector<std::uint8_t> postData, AnyRef userData) {
    return Add(std::move(uri), true, std::move(postData), userData);
}

int WebRequestComponent::Add(std::string uri, bool post, std::vector<std::uint8_t> postData, AnyRef userData) {
    if (!worker_) worker_ = std::make_unique<Worker>();
    Job job;
    job.serialId = ++serial_;
    job.uri = std::move(uri);
    job.post = post;
    job.postData = std::move(postData);
    job.userData = userData;
    // Copied now, so a later SetTimeout affects only requests added after it.
    job.timeout = timeout_;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back(std::move(job));
        // Raised under the same lock as the push, so the worker cannot finish a job that is not
        // yet counted.
        ++worker_->unreported;
    }
    worker_->wake.notify_one();
    return serial_;
}

std::size_t WebRequestComponent::PendingCount() const {
    if (!worker_) return 0;
    std::lock_guard lock(worker_->mutex);
    return worker_->unreported;
}

std::size_t WebRequestComponent::UnansweredCount() const {
    if (!worker_) return 0;
    std::lock_guard lock(worker_->mutex);
    // With three requests added and one answered but not collected, this gives 3 - 1 = 2 while
    // PendingCount gives 3.
    return worker_->unreported - worker_->done.size();
}

void WebRequestComponent::ModuleUpdate(float, float) {
    if (!worker_) return;
    std::vector<Result> done;
    {
        std::lock_guard lock(worker_->mutex);
        // Taking the list by swap lets the events fire without the lock, so a handler can add
        // requests without deadlock. The count drops in the same locked step, which keeps the
        // subtraction in UnansweredCount from going below zero.
        done.swap(worker_->done);
        worker_->unreported -= done.size();
    }
    auto* events = ComponentRegistry::Get<EventComponent>();
    for (Result& r : done) {
        GameEventArgs* e = nullptr;
        if (r.success) {
            auto* s = WebRequestSuccessEventArgs::Acquire();
            s->SerialId = r.job.serialId;
            s->WebRequestUri = r.job.uri;
            s->ResponseBytes = std::move(r.body);
            s->UserData = r.job.userData;
            e = s;
        } else {
            Engine::Log::Warning("Web request {0} to '{1}' failed: {2}", r.job.serialId, r.job.uri, r.error);
            auto* f = WebRequestFailureEventArgs::Acquire();
            f->SerialId = r.job.serialId;
            f->WebRequestUri = r.job.uri;
            f->ErrorMessage = r.error;
            f->UserData = r.job.userData;
            e = f;
        }
        if (events) {
            events->Fire(AnyRef(this), e);
        } else {
            Engine::Log::Warning("Web request result {0} is dropped: there is no event component.", r.job.serialId);
            // Nobody takes the event over here, so it goes back to the pool.
            Engine::ReferencePool::Release(e);
        }
    }
}

// Runs the worker's destructor, which blocks until the thread has ended.
void WebRequestComponent::OnComponentDestroy() { worker_.reset(); }

}  // namespace Framework
