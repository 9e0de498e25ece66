/*
 * Logs the error for a JSON value refused as an integer, with the value shortened.
 */
#include "platform/engine/json_integer.h"

#include "platform/engine/log.h"

namespace Engine::JsonInteger::Detail {

void LogRefused(std::string_view document, std::string_view key, const nlohmann::json& value, std::string_view range) {
    // Escaping to ASCII keeps the cut below from splitting a character, and the replace handler
    // keeps invalid UTF-8 from throwing.
    std::string shown = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t kShown = 64;  // characters of the refused value in the log
    if (shown.size() > kShown) shown = shown.substr(0, kShown) + "...";
    Log::Error("{0}: key '{1}' must be an integer from {2}, not {3}; the document is refused.", document, key, range,
               shown);
}

}  // namespace Engine::JsonInteger::Detail
