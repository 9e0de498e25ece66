/*
 * Parses text cells into structured values by splitting at commas and converting each part. The
 * fixed-size parsers tell two cases apart: too few parts give a default value, while a part that
 * does not parse gives nullopt. All but Color32 share ParseFloats and differ only in part count,
 * default and the order in which the numbers are put together.
 */
#include "config/data_table_extension.h"

#include "config/row_io.h"
#include "config/split_parts.h"

namespace OrvelKit::DataTableExtension {

namespace {

// Reads N comma-separated floats: the fallback when there are fewer parts,
// nothing when one does not parse, otherwise make(f) over the N values.
template <std::size_t N, typename T, typename Make>
std::optional<T> ParseFloats(std::string_view cell, T fallback, Make make) {
    auto parts = SplitFirst<N>(cell, ',');
    // Checked before any number is parsed, so "1,x" read as a Vector3 gives the fallback, not
    // nullopt.
    if (parts.count < N) return fallback;
    float f[N];
    for (std::size_t i = 0; i < N; ++i) {
        auto v = ParseFloatCell(parts.part[i]);
        if (!v) return std::nullopt;
        f[i] = *v;
    }
    return make(f);
}

}  // namespace

std::optional<Color32> ParseColor32(std::string_view cell) {
    auto parts = SplitFirst<4>(cell, ',');
    // The default is transparent black, unlike ParseColor, whose default is opaque white.
    if (parts.count < 4) return Color32(0, 0, 0, 0);
    Color32 c;
    for (int i = 0; i < 4; ++i) {
        auto v = ParseIntCell(parts.part[static_cast<std::size_t>(i)]);
        // The range test must come before the narrowing cast, where 256 would turn into 0.
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        c[i] = static_cast<std::uint8_t>(*v);
    }
    return c;
}

std::optional<Color> ParseColor(std::string_view cell) {
    // Components are not limited to 0..1: "2,0,0,1" keeps its red of 2.
    return ParseFloats<4>(cell, Color(1, 1, 1, 1), [](const float* f) { return Color(f[0], f[1], f[2], f[3]); });
}

std::optional<Quaternion> ParseQuaternion(std::string_view cell) {
    // The cell holds w last, so f[3] goes first: "0,0,0,1" gives the identity, the same as the
    // fallback.
    return ParseFloats<4>(cell, Quaternion(1, 0, 0, 0), [](const float* f) { return Quaternion(f[3], f[0], f[1], f[2]); });
}

std::optional<Rect> ParseRect(std::string_view cell) {
    return ParseFloats<4>(cell, Rect{}, [](const float* f) { return Rect{f[0], f[1], f[2], f[3]}; });
}

std::optional<Vector2> ParseVector2(std::string_view cell) {
    return ParseFloats<2>(cell, Vector2(0, 0), [](const float* f) { return Vector2(f[0], f[1]); });
}

std::optional<Vector3> ParseVector3(std::string_view cell) {
    return ParseFloats<3>(cell, Vector3(0, 0, 0), [](const float* f) { return Vector3(f[0], f[1], f[2]); });
}

std::optional<Vector4> ParseVector4(std::string_view cell) {
    return ParseFloats<4>(cell, Vector4(0, 0, 0, 0), [](const float* f) { return Vector4(f[0], f[1], f[2], f[3]); });
}

std::optional<std::vector<int>> ParseIntArray(std::string_view cell) {
    std::vector<int> out;
    for (std::string_view part : Split(cell, ',')) {
        auto v = ParseIntCell(part);
        // One bad part rejects the whole cell; the values read before it are dropped.
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

}  // namespace OrvelKit::DataTableExtension
