// The pool of hidden instances (entities, UI forms) kept for reuse by asset
// path. At each release check (every AutoReleaseInterval seconds) instances
// kept for ExpireTime seconds or more are destroyed, then the oldest beyond
// Capacity. Times are seconds of the unscaled frame clock. Taking and releasing
// keep the entries' storage for later adds, so a steady flow of hides and
// shows allocates nothing.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace Framework {

// T is a behaviour; releasing an instance destroys its owner object.
template <typename T>
class InstancePool {
public:
    float AutoReleaseInterval() const { return autoReleaseInterval_; }  // seconds, unscaled
    void SetAutoReleaseInterval(float seconds) { autoReleaseInterval_ = seconds; }
    int Capacity() const { return capacity_; }
    void SetCapacity(int capacity) { capacity_ = capacity; }
    float ExpireTime() const { return expireTime_; }  // seconds, unscaled
    void SetExpireTime(float seconds) { expireTime_ = seconds; }
    std::size_t Count() const { return count_; }

    // The next release check is due AutoReleaseInterval after now (seconds, unscaled).
    void RestartReleaseCheck(double now) { lastReleaseCheck_ = now; }

    void Add(std::string_view assetPath, Engine::Ref<T> instance, double now) {
        if (count_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[count_++];
        e.assetPath.assign(assetPath);
        e.instance = std::move(instance);
        e.keptAt = now;
    }

    // A kept instance of the asset, out of the pool now; nullptr when none.
    // The first of the asset in the pool's order comes out: the order they were
    // added in, with the ones a release check kept newest first.
    T* Take(std::string_view assetPath) {
        const auto kept = entries_.begin() + static_cast<std::ptrdiff_t>(count_);
        for (auto e = entries_.begin(); e != kept; ++e) {
            if (e->assetPath != assetPath || !e->instance) continue;
            T* instance = e->instance.Get();
            e->instance.Reset();
            std::rotate(e, e + 1, kept);  // the rest keep their order
            --count_;
            return instance;
        }
        return nullptr;
    }

    // Releases when a check is due (now: seconds, unscaled).
    void Update(double now) {
        if (now - lastReleaseCheck_ < autoReleaseInterval_) return;
        lastReleaseCheck_ = now;
        Release(now, false);
    }

    // force releases every kept instance. The ones kept stay newest first.
    void Release(double now, bool force) {
        const auto kept = entries_.begin() + static_cast<std::ptrdiff_t>(count_);
        // Newest first, equal times in their present order (the index breaks ties, so no stable sort's buffer is needed).
        for (std::size_t i = 0; i < count_; ++i) entries_[i].order = i;
        std::sort(entries_.begin(), kept, [](const Entry& a, const Entry& b) {
            return a.keptAt != b.keptAt ? a.keptAt > b.keptAt : a.order < b.order;
        });
        std::size_t keep = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const bool expired = now - entries_[i].keptAt >= expireTime_;
            const bool overCapacity = static_cast<int>(keep) >= capacity_;
            if (force || expired || overCapacity || !entries_[i].instance) {
                if (T* instance = entries_[i].instance.Get()) instance->Owner().Destroy();
                entries_[i].instance.Reset();
            } else {
                std::swap(entries_[keep++], entries_[i]);
            }
        }
        count_ = keep;
    }

private:
    // Entries past count_ are empty, their path strings kept for later adds.
    struct Entry {
        std::string assetPath;
        Engine::Ref<T> instance;
        double keptAt = 0.0;  // seconds, unscaled
        std::size_t order = 0;
    };

    float autoReleaseInterval_ = 60.0f;  // seconds, unscaled
    int capacity_ = 16;
    float expireTime_ = 60.0f;  // seconds, unscaled
    double lastReleaseCheck_ = 0.0;  // seconds, unscaled
    std::vector<Entry> entries_;
    std::size_t count_ = 0;
};

}  // namespace Framework
