/*
 * Gives procedures their shared behaviour on entering and leaving, and keeps what must outlast one
 * procedure as named data on the machine. A scene id or procedure type written by one procedure
 * can therefore be read by the next. Derived classes must call this OnEnter first, since the
 * setters, getters and FailStartup depend on the owner it stores.
 */
#include "kit/procedure_base.h"

#include "platform/engine/log.h"

namespace OrvelKit {

using Names = Framework::Var<std::vector<std::string>>;

void ProcedureBase::OnInit(ProcedureOwner& owner) { Framework::ProcedureBase::OnInit(owner); }

void ProcedureBase::OnEnter(ProcedureOwner& owner) {
    Framework::ProcedureBase::OnEnter(owner);
    procedureOwner = &owner;
    owner.RemoveData(kStartupFailure);  // a new attempt
    if (Names* names = owner.GetData<Names>(kEnteredProcedures)) {
        std::vector<std::string>& list = names->Value();
        // Makes room before appending: with 64 names recorded, 64 - 64 + 1 = 1 is erased from the
        // front, and the new name brings the list back to 64.
        if (list.size() >= kMaxEnteredProcedures)
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kMaxEnteredProcedures + 1));
        list.emplace_back(Name());
    } else {
        owner.SetData<Names>(kEnteredProcedures, {std::string(Name())});
    }
    Engine::Log::Debug("Enter procedure '{0}'.", Name());
}

void ProcedureBase::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    Framework::ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
}

void ProcedureBase::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    // The pointer to the machine is kept here, so a late callback can still reach FailStartup,
    // which then compares the current state.
    UnsubscribeAll();
    Framework::ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureBase::OnDestroy(ProcedureOwner& owner) {
    UnsubscribeAll();
    Framework::ProcedureBase::OnDestroy(owner);
}

void ProcedureBase::SetCurrentSceneId(int sceneId) {
    if (procedureOwner) procedureOwner->SetData<Framework::VarInt32>(kCurrentSceneId, sceneId);
}

void ProcedureBase::SetCurrentProcedureId(int procedureType) {
    if (procedureOwner) procedureOwner->SetData<Framework::VarInt32>(kCurrentProcedureType, procedureType);
}

int ProcedureBase::GetCurrentSceneId() const {
    if (!procedureOwner) return 0;
    const auto* v = procedureOwner->GetData<Framework::VarInt32>(kCurrentSceneId);
    // An id that was not set reads as 0, the same number as Undefined.
    return v ? v->Value() : 0;
}

int ProcedureBase::GetCurrentProcedureId() const {
    if (!procedureOwner) return 0;
    const auto* v = procedureOwner->GetData<Framework::VarInt32>(kCurrentProcedureType);
    return v ? v->Value() : 0;
}

std::vector<std::string> ProcedureBase::EnteredProcedures(const ProcedureOwner& owner) {
    const Names* names = owner.GetData<Names>(kEnteredProcedures);
    return names ? names->Value() : std::vector<std::string>{};
}

std::optional<std::string> ProcedureBase::StartupFailure(const ProcedureOwner& owner) {
    const auto* v = owner.GetData<Framework::VarString>(kStartupFailure);
    if (!v) return std::nullopt;
    return v->Value();
}

void ProcedureBase::FailStartup(const std::string& message) {
    // Logged ahead of the checks, so a message that is not recorded, being late or not the first,
    // still shows in the log.
    Engine::Log::Error("{0}", message);
    // A procedure that is no longer current (a late callback) fails nobody's attempt.
    if (procedureOwner && procedureOwner->CurrentState() == this && !procedureOwner->HasData(kStartupFailure))
        procedureOwner->SetData<Framework::VarString>(kStartupFailure, message);
}

}  // namespace OrvelKit
