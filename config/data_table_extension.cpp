#include "config/data_table_extension.h"

#include "config/row_io.h"
#include "config/split_parts.h"

namespace OrvelKit::DataTableExtension {

namespace {

// Parses the first N parts as floats into out; false when one does not parse.
template <std::size_t N>
bool Floats(const SplitParts<N>& parts, float (&out)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        auto v = ParseFloatCell(parts.part[i]);
        if (!v) return false;
        out[i] = *v;
    }
    return true;
}

}  // namespace

std::optional<Color32> ParseColor32(std::string_view cell) {
    auto parts = SplitFirst<4>(cell, ',');
    if (parts.count < 4) return Color32(0, 0, 0, 0);
    Color32 c;
    for (int i = 0; i < 4; ++i) {
        auto v = ParseIntCell(parts.part[static_cast<std::size_t>(i)]);
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        c[i] = static_cast<std::uint8_t>(*v);
    }
    return c;
}

std::optional<Color> ParseColor(std::string_view cell) {
    auto parts = SplitFirst<4>(cell, ',');
    if (parts.count < 4) return Color(1, 1, 1, 1);
    float f[4];
    if (!Floats(parts, f)) return std::nullopt;
    return Color(f[0], f[1], f[2], f[3]);
}

std::optional<Quaternion> ParseQuaternion(std::string_view cell) {
    auto parts = SplitFirst<4>(cell, ',');
    if (parts.count < 4) return Quaternion(1, 0, 0, 0);
    float f[4];
    if (!Floats(parts, f)) return std::nullopt;
    return Quaternion(f[3], f[0], f[1], f[2]);
}

std::optional<Rect> ParseRect(std::string_view cell) {
    auto parts = SplitFirst<4>(cell, ',');
    if (parts.count < 4) return Rect{};
    float f[4];
    if (!Floats(parts, f)) return std::nullopt;
    return Rect{f[0], f[1], f[2], f[3]};
}

std::optional<Vector2> ParseVector2(std::string_view cell) {
    auto parts = SplitFirst<2>(cell, ',');
    if (parts.count < 2) return Vector2(0, 0);
    float f[2];
    if (!Floats(parts, f)) return std::nullopt;
    return Vector2(f[0], f[1]);
}

std::optional<Vector3> ParseVector3(std::string_view cell) {
    auto parts = SplitFirst<3>(cell, ',');
    if (parts.count < 3) return Vector3(0, 0, 0);
    float f[3];
    if (!Floats(parts, f)) return std::nullopt;
    return Vector3(f[0], f[1], f[2]);
}

std::optional<Vector4> ParseVector4(std::string_view cell) {
    auto parts = SplitFirst<4>(cell, ',');
    if (parts.count < 4) return Vector4(0, 0, 0, 0);
    float f[4];
    if (!Floats(parts, f)) return std::nullopt;
    return Vector4(f[0], f[1], f[2], f[3]);
}

std::optional<std::vector<int>> ParseIntArray(std::string_view cell) {
    std::vector<int> out;
    for (std::string_view part : Split(cell, ',')) {
        auto v = ParseIntCell(part);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

}  // namespace OrvelKit::DataTableExtension
