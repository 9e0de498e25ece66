// The queued events of updating one resource file from the update server.
// Lengths are in bytes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

class ResourceUpdateStartEventArgs final : public GameEvent<ResourceUpdateStartEventArgs> {
public:
    std::string Name;  // the resource's name
    std::string DownloadPath;
    std::string DownloadUri;
    std::int64_t CurrentLength = 0;
    std::int64_t CompressedLength = 0;
    int RetryCount = 0;  // retries so far of this file
    AnyRef UserData;
};

class ResourceUpdateChangedEventArgs final : public GameEvent<ResourceUpdateChangedEventArgs> {
public:
    std::string Name;
    std::string DownloadPath;
    std::string DownloadUri;
    std::int64_t CurrentLength = 0;
    std::int64_t CompressedLength = 0;
    AnyRef UserData;
};

class ResourceUpdateSuccessEventArgs final : public GameEvent<ResourceUpdateSuccessEventArgs> {
public:
    std::string Name;
    std::string DownloadPath;
    std::string DownloadUri;
    std::int64_t Length = 0;
    std::int64_t CompressedLength = 0;
    AnyRef UserData;
};

class ResourceUpdateFailureEventArgs final : public GameEvent<ResourceUpdateFailureEventArgs> {
public:
    std::string Name;
    std::string DownloadUri;
    int RetryCount = 0;
    int TotalRetryCount = 0;
    std::string ErrorMessage;
    AnyRef UserData;
};

}  // namespace Framework
