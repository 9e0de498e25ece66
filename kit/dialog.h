// The dialog helper of the procedures. No dialog form is shown at start-up:
// in a procedure that declares native dialogs the question takes its
// confirming branch at once; in any other procedure nothing happens.
#pragma once
#include <functional>
#include <string>

namespace Framework {
class ProcedureComponent;
}

namespace OrvelKit {

struct DialogParams {
    int Mode = 1;  // which layout, counting from 1
    std::string Title;
    std::string Message;
    bool PauseGame = false;
    std::string ConfirmText;
    std::function<void(const std::string& userData)> OnClickConfirm;
    std::string CancelText;
    std::function<void(const std::string& userData)> OnClickCancel;
    std::string OtherText;
    std::function<void(const std::string& userData)> OnClickOther;
    std::string UserData;
};

class DialogExtension {
public:
    // Runs OpenNativeDialog when the current procedure is a kit procedure whose
    // UseNativeDialog is true; otherwise does nothing (logged at debug level).
    static void OpenDialog(const Framework::ProcedureComponent* procedures, const DialogParams& params);
    // Invokes OnClickConfirm with UserData, if set, and logs that it did.
    static void OpenNativeDialog(const DialogParams& params);
};

}  // namespace OrvelKit
