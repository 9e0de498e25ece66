// Finite state machines. An Fsm<TOwner> holds one instance of each of its
// states, created once and re-entered; exactly one state is current once it
// has started. States change only from inside a state's OnEnter or OnUpdate,
// through ChangeState<T>(fsm), which leaves the current state and enters the
// next at once.
//
// Steps of a state, in order: OnInit once when the machine is made; OnEnter
// each time it becomes current; OnUpdate every update while current, with the
// elapsed and real elapsed seconds; OnLeave(isShutdown) when another state is
// entered or the machine shuts down; OnDestroy once when the machine is destroyed.
//
// Named data (SetData, GetData, HasData, RemoveData) is shared by the states.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/framework/framework_exception.h"
#include "platform/framework/variable.h"

namespace Framework {

template <typename TOwner>
class Fsm;

// What the FSM component needs of a machine of any owner type.
class FsmBase {
public:
    virtual ~FsmBase() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::type_info& OwnerType() const = 0;
    virtual bool IsRunning() const = 0;
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;  // seconds, scaled / unscaled
    virtual void Shutdown() = 0;
};

template <typename TOwner>
class FsmState {
public:
    virtual ~FsmState() = default;

protected:
    friend class Fsm<TOwner>;
    using FsmType = Fsm<TOwner>;

    virtual void OnInit(FsmType& fsm) { (void)fsm; }
    virtual void OnEnter(FsmType& fsm) { (void)fsm; }
    virtual void OnUpdate(FsmType& fsm, float elapseSeconds, float realElapseSeconds) {  // seconds, scaled / unscaled
        (void)fsm;
        (void)elapseSeconds;
        (void)realElapseSeconds;
    }
    virtual void OnLeave(FsmType& fsm, bool isShutdown) {
        (void)fsm;
        (void)isShutdown;
    }
    virtual void OnDestroy(FsmType& fsm) { (void)fsm; }

    template <typename TState>
    void ChangeState(FsmType& fsm) {
        fsm.template ChangeStateTo<TState>();
    }
};

template <typename TOwner>
class Fsm final : public FsmBase {
public:
    using State = FsmState<TOwner>;

    // Runs OnInit of every state in the order given. Two states of one class,
    // a null state or no state at all is misuse and throws.
    Fsm(std::string name, TOwner& owner, std::vector<std::unique_ptr<State>> states)
        : name_(std::move(name)), owner_(owner) {
        if (states.empty()) throw FrameworkException("FSM states is invalid.");
        for (auto& s : states) {
            if (!s) throw FrameworkException("FSM states is invalid.");
            const std::type_index type(typeid(*s.get()));
            for (const auto& existing : states_)
                if (std::type_index(typeid(*existing.get())) == type)
                    throw FrameworkException(
                        fmt::format("FSM '{0}' state '{1}' is already exist.", name_, type.name()));
            states_.push_back(std::move(s));
        }
        for (auto& s : states_) s->OnInit(*this);
    }
    Fsm(const Fsm&) = delete;
    Fsm& operator=(const Fsm&) = delete;

    // Leaves the current state (isShutdown) and destroys every state.
    ~Fsm() override { Shutdown(); }

    const std::string& Name() const override { return name_; }
    const std::type_info& OwnerType() const override { return typeid(TOwner); }
    TOwner& Owner() const { return owner_; }
    std::size_t StateCount() const { return states_.size(); }
    bool IsRunning() const override { return current_ != nullptr; }
    bool IsDestroyed() const { return destroyed_; }
    State* CurrentState() const { return current_; }
    // Seconds, scaled, since the current state was entered.
    float CurrentStateTime() const { return currentStateTime_; }

    template <typename TState>
    bool HasState() const {
        return GetState<TState>() != nullptr;
    }
    template <typename TState>
    TState* GetState() const {
        for (const auto& s : states_)
            if (typeid(*s.get()) == typeid(TState)) return static_cast<TState*>(s.get());
        return nullptr;
    }
    template <typename TState>
    bool IsCurrent() const {
        return current_ && typeid(*current_) == typeid(TState);
    }

    // Enters TState; the machine must not be running yet.
    template <typename TState>
    void Start() {
        if (IsRunning() || destroyed_) throw FrameworkException("FSM is running, can not start again.");
        State* s = GetState<TState>();
        if (!s)
            throw FrameworkException(
                fmt::format("FSM '{0}' can not start state '{1}' which is not exist.", name_, typeid(TState).name()));
        Enter(*s);
    }

    // Enters the state of this run-time type; false when the machine has no
    // such state, is running or is shut down.
    bool StartByType(const std::type_index& type) {
        if (IsRunning() || destroyed_) return false;
        for (auto& s : states_)
            if (std::type_index(typeid(*s.get())) == type) {
                Enter(*s);
                return true;
            }
        return false;
    }

    void Update(float elapseSeconds, float realElapseSeconds) override {  // seconds, scaled / unscaled
        if (!current_) return;
        currentStateTime_ += elapseSeconds;
        current_->OnUpdate(*this, elapseSeconds, realElapseSeconds);
    }

    // Leaves the current state with isShutdown and destroys every state; idempotent.
    void Shutdown() override {
        if (destroyed_) return;
        destroyed_ = true;
        if (State* s = current_) {
            current_ = nullptr;
            s->OnLeave(*this, true);
        }
        for (auto& s : states_) s->OnDestroy(*this);
        data_.clear();
    }

    // --- named data ---
    bool HasData(std::string_view name) const { return data_.find(name) != data_.end(); }
    // The data, or nullptr when missing or of another type.
    template <VariableType V>
    V* GetData(std::string_view name) const {
        auto it = data_.find(name);
        return it == data_.end() ? nullptr : dynamic_cast<V*>(it->second.get());
    }
    std::shared_ptr<Variable> GetData(std::string_view name) const {
        auto it = data_.find(name);
        return it == data_.end() ? nullptr : it->second;
    }
    // Sets the value in place when the data is a V already; otherwise stores a new V.
    template <VariableType V>
    V& SetData(std::string_view name, typename V::ValueType_t value) {
        if (V* existing = GetData<V>(name)) {
            existing->SetValue(std::move(value));
            return *existing;
        }
        auto v = std::make_shared<V>(std::move(value));
        V& ref = *v;
        data_.insert_or_assign(std::string(name), std::move(v));
        return ref;
    }
    void SetData(std::string_view name, std::shared_ptr<Variable> data) {
        if (!data) {
            RemoveData(name);
            return;
        }
        data_.insert_or_assign(std::string(name), std::move(data));
    }
    bool RemoveData(std::string_view name) {
        auto it = data_.find(name);
        if (it == data_.end()) return false;
        data_.erase(it);
        return true;
    }

private:
    friend class FsmState<TOwner>;

    template <typename TState>
    void ChangeStateTo() {
        if (!current_) throw FrameworkException("Current state is invalid.");
        State* next = GetState<TState>();
        if (!next)
            throw FrameworkException(
                fmt::format("FSM '{0}' can not change state to '{1}' which is not exist.", name_, typeid(TState).name()));
        State* leaving = current_;
        leaving->OnLeave(*this, false);
        Enter(*next);
    }

    void Enter(State& s) {
        current_ = &s;
        currentStateTime_ = 0.0f;
        s.OnEnter(*this);
    }

    std::string name_;
    TOwner& owner_;
    std::vector<std::unique_ptr<State>> states_;
    State* current_ = nullptr;
    float currentStateTime_ = 0.0f;  // seconds, scaled
    bool destroyed_ = false;
    std::map<std::string, std::shared_ptr<Variable>, std::less<>> data_;
};

}  // namespace Framework
