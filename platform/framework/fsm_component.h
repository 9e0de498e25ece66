// The FSM component: state machines by owner type and name, updated each frame
// among the framework modules. (The procedure component runs its own machine.)
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/framework/component.h"
#include "platform/framework/fsm.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class FsmComponent final : public FrameworkComponent {
public:
    FsmComponent() : FrameworkComponent(ModulePriority::Fsm) {}
    ~FsmComponent() override;

    // A second machine with the same owner type and name is misuse and throws.
    template <typename TOwner>
    Fsm<TOwner>& CreateFsm(std::string name, TOwner& owner, std::vector<std::unique_ptr<FsmState<TOwner>>> states) {
        if (Find(typeid(TOwner), name))
            throw FrameworkException(fmt::format("Already exist FSM '{0}'.", name));
        auto fsm = std::make_unique<Fsm<TOwner>>(std::move(name), owner, std::move(states));
        Fsm<TOwner>& ref = *fsm;
        fsms_.push_back(std::move(fsm));
        return ref;
    }
    // The states default-constructed, in this order.
    template <typename TOwner, typename... States>
    Fsm<TOwner>& CreateFsm(std::string name, TOwner& owner) {
        std::vector<std::unique_ptr<FsmState<TOwner>>> states;
        (states.push_back(std::make_unique<States>()), ...);
        return CreateFsm<TOwner>(std::move(name), owner, std::move(states));
    }

    template <typename TOwner>
    Fsm<TOwner>* GetFsm(std::string_view name = {}) const {
        return static_cast<Fsm<TOwner>*>(Find(typeid(TOwner), name));
    }
    template <typename TOwner>
    bool HasFsm(std::string_view name = {}) const {
        return Find(typeid(TOwner), name) != nullptr;
    }
    // Shuts the machine down (its current state leaves with isShutdown) and drops it.
    template <typename TOwner>
    bool DestroyFsm(std::string_view name = {}) {
        return DestroyMachine(Find(typeid(TOwner), name));
    }
    std::size_t Count() const;

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    FsmBase* Find(const std::type_info& owner, std::string_view name) const;
    bool DestroyMachine(FsmBase* fsm);

    std::vector<std::unique_ptr<FsmBase>> fsms_;
    std::vector<std::unique_ptr<FsmBase>> destroyed_;  // dropped during an update; freed after it
    bool updating_ = false;
};

}  // namespace Framework
