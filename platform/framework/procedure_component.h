// The procedure component: the app's chain of procedures, run as one state
// machine. Procedures are added (and the entrance chosen) before the first
// frame; the component creates the machine in its start step (OnInit of every
// procedure) and enters the entrance procedure at the end of the first frame,
// after the shell has gathered its services. The machine then updates every
// frame among the framework modules, after event dispatch and before the
// network.
//
//   class ProcedureLaunch final : public Framework::ProcedureBase {
//       void OnUpdate(ProcedureOwner& owner, float, float) override { ChangeState<ProcedureSplash>(owner); }
//   };
//   auto& procedures = shell.AddComponent<Framework::ProcedureComponent>();
//   procedures.AddProcedure<ProcedureLaunch>();
//   procedures.AddProcedure<ProcedureSplash>();
//   procedures.SetEntranceProcedure<ProcedureLaunch>();
#pragma once
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/framework/component.h"
#include "platform/framework/fsm.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class ProcedureComponent;

using ProcedureOwner = Fsm<ProcedureComponent>;
using ProcedureBase = FsmState<ProcedureComponent>;

class ProcedureComponent final : public FrameworkComponent {
public:
    ProcedureComponent() : FrameworkComponent(ModulePriority::Procedure) {}
    ~ProcedureComponent() override;

    // Before the component starts; later additions are refused with a logged error.
    void AddProcedure(std::unique_ptr<ProcedureBase> procedure);
    template <typename P, typename... Args>
    P& AddProcedure(Args&&... args) {
        auto p = std::make_unique<P>(std::forward<Args>(args)...);
        P& ref = *p;
        AddProcedure(std::move(p));
        return ref;
    }
    template <typename P>
    void SetEntranceProcedure() {
        entrance_ = std::type_index(typeid(P));
    }

    // The current procedure; nullptr before the entrance and after shutdown.
    ProcedureBase* CurrentProcedure() const { return fsm_ ? fsm_->CurrentState() : nullptr; }
    template <typename P>
    bool IsCurrent() const {
        return fsm_ && fsm_->template IsCurrent<P>();
    }
    // Seconds, scaled, since the current procedure was entered.
    float CurrentProcedureTime() const { return fsm_ ? fsm_->CurrentStateTime() : 0.0f; }
    template <typename P>
    P* GetProcedure() const {
        if (fsm_) return fsm_->template GetState<P>();
        for (const auto& p : pending_) {
            ProcedureBase& procedure = *p;
            if (typeid(procedure) == typeid(P)) return static_cast<P*>(&procedure);
        }
        return nullptr;
    }
    template <typename P>
    bool HasProcedure() const {
        return GetProcedure<P>() != nullptr;
    }
    // The machine: named data ("CurrentSceneId" ...) lives here. nullptr before the start step.
    ProcedureOwner* Owner() const { return fsm_.get(); }

protected:
    void Start() override;
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    Engine::Routine EnterAtEndOfFrame();
    void EnterEntrance();

    std::vector<std::unique_ptr<ProcedureBase>> pending_;  // until the machine is made
    std::unique_ptr<ProcedureOwner> fsm_;
    std::type_index entrance_ = std::type_index(typeid(void));
    bool entered_ = false;
};

}  // namespace Framework
