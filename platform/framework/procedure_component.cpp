/*
 * Collects procedures until Start hands them all to one state machine, which then enters the
 * entrance procedure at the end of the frame and is updated every module update. fsm_ being set
 * marks the component as started.
 */
#include "platform/framework/procedure_component.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/routine.h"

namespace Framework {

ProcedureComponent::~ProcedureComponent() = default;

void ProcedureComponent::AddProcedure(std::unique_ptr<ProcedureBase> procedure) {
    if (!procedure) {
        Engine::Log::Error("Procedure is invalid.");
        return;
    }
    if (fsm_) {
        Engine::Log::Error("Procedures can not be added after the procedure component has started.");
        return;
    }
    pending_.push_back(std::move(procedure));
}

void ProcedureComponent::Start() {
    if (pending_.empty()) {
        Engine::Log::Error("Procedure component has no procedure.");
        return;
    }
    try {
        // If the constructor throws, fsm_ stays null, so no entry is scheduled and later updates
        // do nothing.
        fsm_ = std::make_unique<ProcedureOwner>("", *this, std::move(pending_));
    } catch (const FrameworkException& e) {
        Engine::Log::Error("Procedure component can not start: {0}", e.what());
        return;
    }
    pending_.clear();
    StartRoutine(EnterAtEndOfFrame());
}

Engine::Routine ProcedureComponent::EnterAtEndOfFrame() {
    co_await Engine::EndOfFrame{};
    EnterEntrance();
}

void ProcedureComponent::EnterEntrance() {
    // The routine resumes later, when Shutdown may already have run; that leaves fsm_ set, hence
    // the IsDestroyed test.
    if (!fsm_ || entered_ || fsm_->IsDestroyed()) return;
    entered_ = true;
    if (!fsm_->StartByType(entrance_)) Engine::Log::Error("Entrance procedure is invalid.");
}

void ProcedureComponent::ModuleUpdate(float elapseSeconds, float realElapseSeconds) {
    if (fsm_) fsm_->Update(elapseSeconds, realElapseSeconds);
}

void ProcedureComponent::OnComponentDestroy() {
    if (fsm_) fsm_->Shutdown();
}

}  // namespace Framework
