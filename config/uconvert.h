// Lenient converters for string columns and for values kept as text elsewhere
// (tuning parameters, setting values). They never fail: a bad number gives 0 (false
// for booleans); a structured value with too few parts gives its default, and one
// with a part that does not parse logs an error and gives the same default.
// Elements are separated by ',', pairs by ';'.
#pragma once
#include "config/cell_types.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelKit::UConvert {

inline constexpr DateTime BeginDateTime = DateTime::FromCivil(2020, 1, 1);

int ParseInt(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);
bool ParseBool(std::string_view text);

Color32 ParseColor32(std::string_view text);        // default (0, 0, 0, 0)
Color ParseColor(std::string_view text);            // default white
Quaternion ParseQuaternion(std::string_view text);  // x, y, z, w; default identity
Rect ParseRect(std::string_view text);              // default zero
Vector2 ParseV2(std::string_view text);
Vector3 ParseV3(std::string_view text);
Vector4 ParseV4(std::string_view text);
Vector2Int ParseV2I(std::string_view text);

// One element per ',' part (an empty text is one element); a bad element is 0.
std::vector<int> ParseIntArray(std::string_view text);
std::vector<float> ParseFloatArray(std::string_view text);
// One entry per ';' part: (first, second), or empty when the part does not hold two
// numbers that parse (a part without ',' included).
std::vector<std::optional<std::array<int, 2>>> ParseInt2d(std::string_view text);

// Seconds from BeginDateTime to time; negative before it.
double GetDeltaSeconds(DateTime time);

bool IsUppercase(char c);  // 'A'..'Z' only
bool IsLowercase(char c);  // 'a'..'z' only
// Upper-cases a first character 'a'..'z'; any other text comes back unchanged.
std::string FirstLetterUppercase(std::string_view text);

}  // namespace OrvelKit::UConvert
