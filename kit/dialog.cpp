/*
 * Answers a dialog request without showing a form: the current procedure decides whether the
 * confirm callback runs.
 */
#include "kit/dialog.h"

#include "kit/procedure_base.h"
#include "platform/engine/log.h"

namespace OrvelKit {

void DialogExtension::OpenDialog(const Framework::ProcedureComponent* procedures, const DialogParams& params) {
    // A null component, no current procedure and a procedure of another kind all end as nullptr
    // here.
    const auto* procedure =
        procedures ? dynamic_cast<const ProcedureBase*>(procedures->CurrentProcedure()) : nullptr;
    if (!procedure) {
        Engine::Log::Warning("Dialog '{0}' asked outside a kit procedure: nothing is shown.", params.Title);
        return;
    }
    if (!procedure->UseNativeDialog()) {
        Engine::Log::Debug("Dialog '{0}' ignored in '{1}'.", params.Title, procedure->Name());
        return;
    }
    OpenNativeDialog(params);
}

void DialogExtension::OpenNativeDialog(const DialogParams& params) {
    if (!params.OnClickConfirm) return;
    Engine::Log::Info("Dialog '{0}' takes its confirming branch '{1}'.", params.Title, params.ConfirmText);
    // Runs before OpenDialog returns; the cancel and other callbacks are never invoked here.
    params.OnClickConfirm(params.UserData);
}

}  // namespace OrvelKit
