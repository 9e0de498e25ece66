// Secrets (login and reconnection tokens) in log lines: never in full.
#pragma once
#include <string>
#include <string_view>

namespace Network::Messages {

// "ab…(24 chars)": the first two characters of a value of 8 or more, else
// only the length.
inline std::string MaskSecret(std::string_view secret) {
    const std::string length = "(" + std::to_string(secret.size()) + " chars)";
    if (secret.size() < 8) return "…" + length;
    return std::string(secret.substr(0, 2)) + "…" + length;
}

}  // namespace Network::Messages
