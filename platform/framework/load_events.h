// The queued events of asset loads: configuration, data tables, dictionaries
// and scenes, each with success, failure, progress and dependency-asset events.
// AssetName is the asset path the load was asked for; UserData is what the
// asker passed (subscribe with SubscribeFor to hear only the loads one asked for).
#pragma once
#include <string>

#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

template <typename Kind>
class LoadSuccessEventArgs final : public GameEvent<LoadSuccessEventArgs<Kind>> {
public:
    std::string AssetName;
    float Duration = 0.0f;  // seconds, unscaled, from the request to the end of the load
    AnyRef UserData;
};

template <typename Kind>
class LoadFailureEventArgs final : public GameEvent<LoadFailureEventArgs<Kind>> {
public:
    std::string AssetName;
    std::string ErrorMessage;
    AnyRef UserData;
};

template <typename Kind>
class LoadUpdateEventArgs final : public GameEvent<LoadUpdateEventArgs<Kind>> {
public:
    std::string AssetName;
    float Progress = 0.0f;  // 0 to 1
    AnyRef UserData;
};

template <typename Kind>
class LoadDependencyAssetEventArgs final : public GameEvent<LoadDependencyAssetEventArgs<Kind>> {
public:
    std::string AssetName;
    std::string DependencyAssetName;
    int LoadedCount = 0;
    int TotalCount = 0;
    AnyRef UserData;
};

namespace LoadKind {
struct Config {};
struct DataTable {};
struct Dictionary {};
struct Scene {};
}  // namespace LoadKind

using LoadConfigSuccessEventArgs = LoadSuccessEventArgs<LoadKind::Config>;
using LoadConfigFailureEventArgs = LoadFailureEventArgs<LoadKind::Config>;
using LoadConfigUpdateEventArgs = LoadUpdateEventArgs<LoadKind::Config>;
using LoadConfigDependencyAssetEventArgs = LoadDependencyAssetEventArgs<LoadKind::Config>;

using LoadDataTableSuccessEventArgs = LoadSuccessEventArgs<LoadKind::DataTable>;
using LoadDataTableFailureEventArgs = LoadFailureEventArgs<LoadKind::DataTable>;
using LoadDataTableUpdateEventArgs = LoadUpdateEventArgs<LoadKind::DataTable>;
using LoadDataTableDependencyAssetEventArgs = LoadDependencyAssetEventArgs<LoadKind::DataTable>;

using LoadDictionarySuccessEventArgs = LoadSuccessEventArgs<LoadKind::Dictionary>;
using LoadDictionaryFailureEventArgs = LoadFailureEventArgs<LoadKind::Dictionary>;
using LoadDictionaryUpdateEventArgs = LoadUpdateEventArgs<LoadKind::Dictionary>;
using LoadDictionaryDependencyAssetEventArgs = LoadDependencyAssetEventArgs<LoadKind::Dictionary>;

using LoadSceneSuccessEventArgs = LoadSuccessEventArgs<LoadKind::Scene>;
using LoadSceneFailureEventArgs = LoadFailureEventArgs<LoadKind::Scene>;
using LoadSceneUpdateEventArgs = LoadUpdateEventArgs<LoadKind::Scene>;
using LoadSceneDependencyAssetEventArgs = LoadDependencyAssetEventArgs<LoadKind::Scene>;

}  // namespace Framework
