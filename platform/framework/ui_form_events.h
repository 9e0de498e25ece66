// The queued events of opening and closing UI forms. UIForm is the form's
// logic behaviour (cast it to the form class); it reads null once destroyed.
#pragma once
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

class OpenUIFormSuccessEventArgs final : public GameEvent<OpenUIFormSuccessEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    Engine::Ref<Engine::Behaviour> UIForm;
    float Duration = 0.0f;  // seconds, unscaled, from the request to the opening
    AnyRef UserData;
};

class OpenUIFormFailureEventArgs final : public GameEvent<OpenUIFormFailureEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    bool PauseCoveredUIForm = false;
    std::string ErrorMessage;
    AnyRef UserData;
};

// One dependency of the form's template has loaded.
class OpenUIFormDependencyAssetEventArgs final : public GameEvent<OpenUIFormDependencyAssetEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    std::string DependencyAssetName;
    int LoadedCount = 0;
    int TotalCount = 0;
    AnyRef UserData;
};

class CloseUIFormCompleteEventArgs final : public GameEvent<CloseUIFormCompleteEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    AnyRef UserData;
};

}  // namespace Framework
