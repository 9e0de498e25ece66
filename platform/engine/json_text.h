// JSON text written straight into a kept buffer, byte for byte as nlohmann's
// compact dump() writes the same values, so a writer can skip building a json
// tree (which allocates every node) and still give the text that stored files
// and peers already hold.
//
//   out.clear();
//   out += '{';
//   Engine::JsonText::AppendKey(out, "level");
//   Engine::JsonText::AppendInteger(out, 7);
//   out += '}';   // {"level":7}, as nlohmann::json{{"level", 7}}.dump()
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::JsonText {

// text in quotes, escaped as dump() escapes it: \b \t \n \f \r \" \\ by name,
// other control characters as \u00xx, everything else (non-ASCII too) as it
// stands. False for text that is not valid UTF-8 (dump() throws on it); out
// then holds a part of the text.
[[nodiscard]] bool AppendString(std::string& out, std::string_view text);
// Whether AppendString takes text: well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// "key": (the string and a colon).
[[nodiscard]] bool AppendKey(std::string& out, std::string_view key);
void AppendInteger(std::string& out, std::int64_t value);
void AppendBool(std::string& out, bool value);
// The shortest text that reads back as the same double, as dump() writes it
// ("1.0", "0.1", "1e+300", "-0.0"); null for NaN and the infinities.
void AppendDouble(std::string& out, double value);

}  // namespace Engine::JsonText
