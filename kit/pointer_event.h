// A list of listeners called in order, and the subscription that ends a
// listening when it is reset or destroyed. Listeners added while the list is
// being raised are first called on the next raise; one removed is not called.
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace OrvelKit {

namespace Detail {
struct ListenerSlot {
    bool live = true;
};
}  // namespace Detail

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<Detail::ListenerSlot> slot) : slot_(std::move(slot)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto s = slot_.lock()) s->live = false;
        slot_.reset();
    }
    bool Active() const {
        auto s = slot_.lock();
        return s && s->live;
    }

private:
    std::weak_ptr<Detail::ListenerSlot> slot_;
};

template <typename Arg>
class PointerEvent {
public:
    using Listener = std::function<void(Arg)>;

    PointerEvent() = default;
    PointerEvent(const PointerEvent&) = delete;
    PointerEvent& operator=(const PointerEvent&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        Prune();
        auto slot = std::make_shared<Slot>();
        slot->listener = std::move(listener);
        slots_.push_back(slot);
        return Subscription(slot);
    }

    void Raise(Arg arg) {
        if (slots_.empty()) return;
        std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (const auto& slot : snapshot)
            if (slot->live) slot->listener(arg);
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& slot : slots_) n += slot->live ? 1 : 0;
        return n;
    }
    bool Empty() const { return ListenerCount() == 0; }

private:
    struct Slot : Detail::ListenerSlot {
        Listener listener;
    };
    void Prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->live; });
    }
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace OrvelKit
