// The pool of hidden instances (entities, UI forms) kept for reuse by asset
// path. At each release check (every AutoReleaseInterval seconds) instances
// kept for ExpireTime seconds or more are destroyed, then the oldest beyond
// Capacity. Times are seconds of the unscaled frame clock.
//
// The kept instances of each asset wait in a list of their own, so a take
// costs the same however many others the pool holds; the lists keep their
// storage, so a steady flow of hides and shows allocates nothing.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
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
        Bucket& b = BucketOf(assetPath);
        if (b.head > 0 && b.head * 2 >= b.entries.size()) {
            b.entries.erase(b.entries.begin(), b.entries.begin() + static_cast<std::ptrdiff_t>(b.head));
            b.head = 0;
        }
        b.entries.push_back({std::move(instance), now, nextOrder_++});
        ++count_;
    }

    // A kept instance of the asset, out of the pool now; nullptr when none.
    // The first of the asset in the pool's order comes out: the order they were
    // added in, with the ones a release check kept newest first.
    T* Take(std::string_view assetPath) {
        Bucket* b = Find(assetPath);
        if (b == nullptr) return nullptr;
        for (std::size_t i = b->head; i < b->entries.size(); ++i) {
            T* instance = b->entries[i].instance.Get();
            if (instance == nullptr) continue;  // destroyed while kept: goes at the next check
            b->entries[i].instance.Reset();
            if (i == b->head) {
                ++b->head;
            } else {
                const auto at = b->entries.begin() + static_cast<std::ptrdiff_t>(i);
                std::rotate(at, at + 1, b->entries.end());  // the rest keep their order
                b->entries.pop_back();
            }
            if (b->head == b->entries.size()) {
                b->entries.clear();
                b->head = 0;
            }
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
        sorting_.clear();
        for (Bucket& b : buckets_) {
            for (std::size_t i = b.head; i < b.entries.size(); ++i) sorting_.push_back({&b, std::move(b.entries[i])});
            b.entries.clear();
            b.head = 0;
        }
        // Newest first, equal times in the order they were kept.
        std::sort(sorting_.begin(), sorting_.end(), [](const Kept& a, const Kept& c) {
            return a.entry.keptAt != c.entry.keptAt ? a.entry.keptAt > c.entry.keptAt : a.entry.order < c.entry.order;
        });
        std::size_t keep = 0;
        nextOrder_ = 0;
        for (Kept& k : sorting_) {
            const bool expired = now - k.entry.keptAt >= expireTime_;
            const bool overCapacity = static_cast<int>(keep) >= capacity_;
            T* instance = k.entry.instance.Get();
            if (force || expired || overCapacity || instance == nullptr) {
                if (instance != nullptr) instance->Owner().Destroy();
            } else {
                ++keep;
                k.entry.order = nextOrder_++;
                k.bucket->entries.push_back(std::move(k.entry));
            }
        }
        sorting_.clear();
        count_ = keep;
    }

private:
    struct Entry {
        Engine::Ref<T> instance;
        double keptAt = 0.0;     // seconds, unscaled
        std::uint64_t order = 0;  // when it was kept, among all the pool's
    };
    struct Bucket {
        std::string assetPath;
        std::vector<Entry> entries;  // from head on, in the order takes hand them out
        std::size_t head = 0;
    };
    struct Kept {
        Bucket* bucket;
        Entry entry;
    };

    Bucket* Find(std::string_view assetPath) {
        for (Bucket& b : buckets_)
            if (b.assetPath == assetPath) return &b;
        return nullptr;
    }
    Bucket& BucketOf(std::string_view assetPath) {
        if (Bucket* b = Find(assetPath)) return *b;
        // Buckets stay once made: an asset shown once is shown again.
        return buckets_.emplace_back(Bucket{std::string(assetPath), {}, 0});
    }

    float autoReleaseInterval_ = 60.0f;  // seconds, unscaled
    int capacity_ = 16;
    float expireTime_ = 60.0f;  // seconds, unscaled
    double lastReleaseCheck_ = 0.0;  // seconds, unscaled
    std::vector<Bucket> buckets_;
    std::vector<Kept> sorting_;  // the release check's list, kept for its storage
    std::uint64_t nextOrder_ = 0;
    std::size_t count_ = 0;
};

}  // namespace Framework
