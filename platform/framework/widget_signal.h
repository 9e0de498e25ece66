// Listener lists of the widgets (a button's click, a toggle's value change ...)
// with handles that disconnect one listener. Listeners added while the list
// is being invoked first run at the next invocation; one disconnected during
// an invocation does not run again, not even later in the same one. Copies
// of a widget (World::Clone) start with no listeners: forms bind theirs in
// their init step.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Framework {

namespace Detail {
struct ListenerState {
    bool connected = true;
};
}  // namespace Detail

// Names one listener of one list; outliving the list is harmless.
class Connection {
public:
    Connection() = default;
    void Disconnect() {
        if (auto s = state_.lock()) s->connected = false;
        state_.reset();
    }
    bool Connected() const {
        auto s = state_.lock();
        return s && s->connected;
    }

private:
    template <typename...>
    friend class Signal;
    explicit Connection(const std::shared_ptr<Detail::ListenerState>& state) : state_(state) {}
    std::weak_ptr<Detail::ListenerState> state_;
};

// Disconnects its listener when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection_(std::move(c)) {}  // NOLINT: implicit on purpose
    ScopedConnection(ScopedConnection&& o) noexcept : connection_(std::exchange(o.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            connection_.Disconnect();
            connection_ = std::exchange(o.connection_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection_.Disconnect(); }
    void Disconnect() { connection_.Disconnect(); }
    bool Connected() const { return connection_.Connected(); }

private:
    Connection connection_;
};

template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) {}  // listeners stay with the original
    Signal& operator=(const Signal&) { return *this; }
    ~Signal() { RemoveAllListeners(); }

    Connection AddListener(Listener listener) {
        auto state = std::make_shared<Detail::ListenerState>();
        entries_.push_back({state, std::move(listener)});
        return Connection(state);
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e.state->connected = false;
        if (invoking_ == 0) entries_.clear();
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.state->connected ? 1 : 0;
        return n;
    }

    // Calls every listener in the order they were added.
    void Invoke(Args... args) {
        const std::size_t count = entries_.size();
        ++invoking_;
        struct Done {
            Signal* s;
            ~Done() {
                if (--s->invoking_ == 0) s->Compact();
            }
        } done{this};
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries_[i].state->connected) continue;
            Listener call = entries_[i].listener;  // the list may grow while it runs
            call(args...);
        }
    }

private:
    struct Entry {
        std::shared_ptr<Detail::ListenerState> state;
        Listener listener;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.state->connected; });
    }

    std::vector<Entry> entries_;
    int invoking_ = 0;
};

}  // namespace Framework
