// Secrets (login and reconnection tokens) in log lines: never in full.
#pragma once
#include <string>
#include <string_view>

namespace Network::Messages {

// "ab…(24 chars)": the first two characters of a value of 8 or more, else
// only the length.
inline std::string MaskSecret(std::string_view secret) {
    // Built by appending: GCC 12 at -O2 warns falsely (-Wrestrict) on "literal" + string.
    std::string out(secret.size() < 8 ? std::string_view() : secret.substr(0, 2));
    out += "…(";
    out += std::to_string(secret.size());
    out += " chars)";
    return out;
}

}  // namespace Network::Messages
