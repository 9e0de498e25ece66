// The queued events of network channels, raised on the main thread in the
// network component's update. ChannelName names the channel.
#pragma once
#include <string>

#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

enum class NetworkErrorCode {
    Unknown = 0,
    AddressFamilyError,
    SocketError,
    ConnectError,
    SendError,
    ReceiveError,
    SerializeError,
    DeserializePacketHeaderError,
    DeserializePacketError,
};

class NetworkConnectedEventArgs final : public GameEvent<NetworkConnectedEventArgs> {
public:
    std::string ChannelName;
    AnyRef UserData;
};

class NetworkClosedEventArgs final : public GameEvent<NetworkClosedEventArgs> {
public:
    std::string ChannelName;
    AnyRef UserData;
};

class NetworkMissHeartBeatEventArgs final : public GameEvent<NetworkMissHeartBeatEventArgs> {
public:
    std::string ChannelName;
    int MissCount = 0;  // heartbeats missed in a row
    AnyRef UserData;
};

class NetworkErrorEventArgs final : public GameEvent<NetworkErrorEventArgs> {
public:
    std::string ChannelName;
    NetworkErrorCode ErrorCode = NetworkErrorCode::Unknown;
    int SocketErrorCode = 0;  // the operating system's code, 0 when none
    std::string ErrorMessage;
    AnyRef UserData;
};

// An error that the channel's own packet helper reports.
class NetworkCustomErrorEventArgs final : public GameEvent<NetworkCustomErrorEventArgs> {
public:
    std::string ChannelName;
    AnyRef CustomErrorData;
    AnyRef UserData;
};

}  // namespace Framework
