// The pool of hidden instances (entities, UI forms) kept for reuse by asset
// path. At each release check (every AutoReleaseInterval seconds) instances
// kept for ExpireTime seconds or more are destroyed, then the oldest beyond
// Capacity. Times are seconds of the unscaled frame clock.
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
    std::size_t Count() const { return entries_.size(); }

    // The next release check is due AutoReleaseInterval after now (seconds, unscaled).
    void RestartReleaseCheck(double now) { lastReleaseCheck_ = now; }

    void Add(std::string assetPath, Engine::Ref<T> instance, double now) {
        entries_.push_back({std::move(assetPath), std::move(instance), now});
    }

    // A kept instance of the asset, out of the pool now; nullptr when none.
    T* Take(std::string_view assetPath) {
        for (auto e = entries_.begin(); e != entries_.end(); ++e) {
            if (e->assetPath != assetPath || !e->instance) continue;
            T* instance = e->instance.Get();
            entries_.erase(e);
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

    // force releases every kept instance.
    void Release(double now, bool force) {
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.keptAt > b.keptAt; });
        std::size_t keep = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const bool expired = now - entries_[i].keptAt >= expireTime_;
            const bool overCapacity = static_cast<int>(keep) >= capacity_;
            if (force || expired || overCapacity || !entries_[i].instance) {
                if (T* instance = entries_[i].instance.Get()) instance->Owner().Destroy();
            } else {
                entries_[keep++] = std::move(entries_[i]);
            }
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(keep), entries_.end());
    }

private:
    struct Entry {
        std::string assetPath;
        Engine::Ref<T> instance;
        double keptAt;  // seconds, unscaled
    };

    float autoReleaseInterval_ = 60.0f;  // seconds, unscaled
    int capacity_ = 16;
    float expireTime_ = 60.0f;  // seconds, unscaled
    double lastReleaseCheck_ = 0.0;  // seconds, unscaled
    std::vector<Entry> entries_;
};

}  // namespace Framework
