// The base of every procedure, kit and game: the procedure machine kept on
// entering, the scene id and procedure type handed to the scene-change
// procedures, the record of entered procedures, and the start-up failure
// state that the headless run reports. A procedure's own subscriptions
// (Subscribe, SubscribeFor) end when it leaves or is destroyed.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/subscriptions.h"
#include "platform/framework/procedure_component.h"

namespace OrvelKit {

// The procedure that follows a scene change; SceneType ids are the same numbers.
namespace ProcedureType {
inline constexpr int Undefined = 0;
inline constexpr int Splash = 1;
inline constexpr int Preload = 2;
inline constexpr int Login = 3;
inline constexpr int Game = 4;
}  // namespace ProcedureType
namespace SceneType {
inline constexpr int Undefined = 0;
inline constexpr int Splash = 1;
inline constexpr int Preload = 2;
inline constexpr int Login = 3;
inline constexpr int Game = 4;
}  // namespace SceneType

using ProcedureOwner = Framework::ProcedureOwner;

class ProcedureBase;
// Moves the machine from the current procedure to one the kit does not know
// (the game's); made with ProcedureBase::HandoverTo<P>.
using ProcedureHandover = void (*)(ProcedureBase& from, ProcedureOwner& owner);

class ProcedureBase : public Framework::ProcedureBase, public Subscriber {
public:
    static constexpr std::string_view kCurrentSceneId = "CurrentSceneId";
    static constexpr std::string_view kCurrentProcedureType = "CurrentProcedureType";
    static constexpr std::string_view kEnteredProcedures = "EnteredProcedures";
    static constexpr std::string_view kStartupFailure = "StartupFailure";

    // The class name, as logged and recorded ("ProcedureLaunch").
    virtual std::string_view Name() const = 0;
    // Whether the dialog helper answers questions at once in this procedure.
    virtual bool UseNativeDialog() const = 0;

    bool Ready() const { return procedureOwner != nullptr; }
    ProcedureOwner* Owner() const { return procedureOwner; }

    // Do nothing (read 0) before the procedure has been entered.
    void SetCurrentSceneId(int sceneId);
    void SetCurrentProcedureId(int procedureType);
    int GetCurrentSceneId() const;
    int GetCurrentProcedureId() const;

    // The most recent procedures entered (at most kMaxEnteredProcedures), oldest first, by name.
    static constexpr std::size_t kMaxEnteredProcedures = 64;
    static std::vector<std::string> EnteredProcedures(const ProcedureOwner& owner);
    // The failure that stopped the current procedure's entry, if any. Entering
    // a procedure starts a new attempt: an earlier failure no longer counts.
    static std::optional<std::string> StartupFailure(const ProcedureOwner& owner);

    template <typename P>
    static void HandoverTo(ProcedureBase& from, ProcedureOwner& owner) {
        from.template ChangeState<P>(owner);
    }

protected:
    void OnInit(ProcedureOwner& owner) override;
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    void OnDestroy(ProcedureOwner& owner) override;

    // Logs the error and, while this procedure is current, records it as the
    // failure of this entry (the first one wins); the procedure stays where it is.
    void FailStartup(const std::string& message);

    ProcedureOwner* procedureOwner = nullptr;
};

}  // namespace OrvelKit
