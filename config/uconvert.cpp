/*
 * Turns text into numbers, colours, vectors and lists, giving a default where the strict parsers
 * give no value. The scalar converters drop the failure silently, while the structured ones pass
 * the strict result through OrDefault, which logs before it falls back. The list converters split
 * first and then convert part by part, so a bad part keeps its place and later elements do not
 * shift. A caller that must tell a real 0 from bad text needs the strict parsers instead.
 */
#include "config/uconvert.h"

#include "config/data_table_extension.h"
#include "config/row_io.h"
#include "config/split_parts.h"

#include "platform/engine/log.h"

namespace OrvelKit::UConvert {

namespace {

// The strict parse, or the fallback with a logged error when a part is bad.
template <typename T>
T OrDefault(std::optional<T> parsed, T fallback, const char* what, std::string_view text) {
    // T is deduced from both the parsed value and the fallback, so the two must have exactly the
    // same type at each call.
    if (parsed) return *parsed;
    Engine::Log::Error("Can not parse {0} from '{1}'.", what, text);
    return fallback;
}

}  // namespace

// These four log nothing, so "0" and "abc" both give 0 with no trace. ParseIntArray and
// ParseFloatArray inherit this.
int ParseInt(std::string_view text) { return ParseIntCell(text).value_or(0); }
float ParseFloat(std::string_view text) { return ParseFloatCell(text).value_or(0.0f); }
double ParseDouble(std::string_view text) { return ParseDoubleCell(text).value_or(0.0); }
bool ParseBool(std::string_view text) { return ParseBoolCell(text).value_or(false); }

Color32 ParseColor32(std::string_view text) {
    return OrDefault(DataTableExtension::ParseColor32(text), Color32(0, 0, 0, 0), "a Color32", text);
}

Color ParseColor(std::string_view text) {
    return OrDefault(DataTableExtension::ParseColor(text), Color(1, 1, 1, 1), "a Color", text);
}

Quaternion ParseQuaternion(std::string_view text) {
    // The constructor takes w first, so this fallback is the identity, although the text lists w
    // last.
    return OrDefault(DataTableExtension::ParseQuaternion(text), Quaternion(1, 0, 0, 0), "a Quaternion", text);
}

Rect ParseRect(std::string_view text) { return OrDefault(DataTableExtension::ParseRect(text), Rect{}, "a Rect", text); }

Vector2 ParseV2(std::string_view text) {
    return OrDefault(DataTableExtension::ParseVector2(text), Vector2(0, 0), "a Vector2", text);
}

Vector3 ParseV3(std::string_view text) {
    return OrDefault(DataTableExtension::ParseVector3(text), Vector3(0, 0, 0), "a Vector3", text);
}

Vector4 ParseV4(std::string_view text) {
    return OrDefault(DataTableExtension::ParseVector4(text), Vector4(0, 0, 0, 0), "a Vector4", text);
}

Vector2Int ParseV2I(std::string_view text) {
    auto parts = SplitFirst<2>(text, ',');
    // Too few parts return here without a log; only two parts that fail to parse reach OrDefault.
    // "3" is silent, "3,x" is logged, and both give (0, 0).
    if (parts.count < 2) return Vector2Int(0, 0);
    auto x = ParseIntCell(parts.part[0]);
    auto y = ParseIntCell(parts.part[1]);
    std::optional<Vector2Int> v;
    if (x && y) v = Vector2Int(*x, *y);
    return OrDefault(v, Vector2Int(0, 0), "a Vector2Int", text);
}

std::vector<int> ParseIntArray(std::string_view text) {
    std::vector<int> out;
    // "5,x,7" gives 5, 0, 7.
    for (std::string_view part : Split(text, ',')) out.push_back(ParseInt(part));
    return out;
}

std::vector<float> ParseFloatArray(std::string_view text) {
    std::vector<float> out;
    for (std::string_view part : Split(text, ',')) out.push_back(ParseFloat(part));
    return out;
}

std::vector<std::optional<std::array<int, 2>>> ParseInt2d(std::string_view text) {
    std::vector<std::optional<std::array<int, 2>>> out;
    for (std::string_view part : Split(text, ';')) {
        auto pair = SplitFirst<2>(part, ',');
        std::optional<std::array<int, 2>> entry;
        if (pair.count >= 2) {
            auto a = ParseIntCell(pair.part[0]);
            auto b = ParseIntCell(pair.part[1]);
            if (a && b) entry = std::array<int, 2>{*a, *b};
        }
        // The entry is pushed even when empty, so index i matches part i: "1,2;3;4,5" gives (1,
        // 2), empty, (4, 5).
        out.push_back(entry);
    }
    return out;
}

double GetDeltaSeconds(DateTime time) {
    // The ticks are subtracted before the conversion to double, so precision is spent on the
    // difference and not on two large absolute values.
    return static_cast<double>(time.ticks - BeginDateTime.ticks) / static_cast<double>(DateTime::kTicksPerSecond);
}

bool IsUppercase(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowercase(char c) { return c >= 'a' && c <= 'z'; }

std::string FirstLetterUppercase(std::string_view text) {
    std::string out(text);
    // The shift works on plain ASCII, 'b' - 'a' + 'A' being 'B'. The first byte of a multi-byte
    // UTF-8 letter is outside 'a' to 'z' and stays as it is.
    if (!out.empty() && IsLowercase(out[0])) out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace OrvelKit::UConvert
