// Strict parsers of structured text cells. Each splits the cell at ',' and ignores
// parts beyond those it needs; too few parts give the listed default, a part that is
// present but does not parse gives nullopt (and fails the row that reads it).
#pragma once
#include "config/cell_types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace OrvelKit::DataTableExtension {

inline constexpr char DataSplitSeparators[] = {'\t'};
inline constexpr char DataTrimSeparators[] = {'"'};

std::optional<Color32> ParseColor32(std::string_view cell);        // r,g,b,a bytes; default (0,0,0,0)
std::optional<Color> ParseColor(std::string_view cell);            // r,g,b,a floats; default white
std::optional<Quaternion> ParseQuaternion(std::string_view cell);  // x,y,z,w; default identity
std::optional<Rect> ParseRect(std::string_view cell);              // x,y,width,height; default zero
std::optional<Vector2> ParseVector2(std::string_view cell);        // default zero
std::optional<Vector3> ParseVector3(std::string_view cell);        // default zero
std::optional<Vector4> ParseVector4(std::string_view cell);        // default zero
// One element per part; an empty cell is one empty part and fails.
std::optional<std::vector<int>> ParseIntArray(std::string_view cell);

}  // namespace OrvelKit::DataTableExtension
