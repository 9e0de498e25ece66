// The queued results of web requests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

class WebRequestSuccessEventArgs final : public GameEvent<WebRequestSuccessEventArgs> {
public:
    int SerialId = 0;  // the request's serial id, as returned when it was added
    std::string WebRequestUri;
    std::vector<std::uint8_t> ResponseBytes;  // the body as received; may be empty
    AnyRef UserData;

    std::string ResponseText() const { return std::string(ResponseBytes.begin(), ResponseBytes.end()); }
};

class WebRequestFailureEventArgs final : public GameEvent<WebRequestFailureEventArgs> {
public:
    int SerialId = 0;
    std::string WebRequestUri;
    std::string ErrorMessage;
    AnyRef UserData;
};

}  // namespace Framework
