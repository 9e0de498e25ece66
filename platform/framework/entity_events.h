// The queued events of showing an entity. Entity is the shown entity's logic
// behaviour (cast it to the class you showed); it reads null once destroyed.
#pragma once
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

class ShowEntitySuccessEventArgs final : public GameEvent<ShowEntitySuccessEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    Engine::Ref<Engine::Behaviour> Entity;
    float Duration = 0.0f;  // seconds, unscaled, from the request to the show
    AnyRef UserData;
};

class ShowEntityFailureEventArgs final : public GameEvent<ShowEntityFailureEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::string ErrorMessage;
    AnyRef UserData;
};

// One dependency of the entity's asset has loaded (the login form's loading bar follows it).
class ShowEntityDependencyAssetEventArgs final : public GameEvent<ShowEntityDependencyAssetEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::string DependencyAssetName;
    int LoadedCount = 0;
    int TotalCount = 0;
    AnyRef UserData;
};

}  // namespace Framework
