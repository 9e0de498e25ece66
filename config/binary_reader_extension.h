// Binary counterparts of the structured cell parsers, reading from a row's reader.
// Floats are 4-byte little-endian IEEE singles; a short row fails the reader.
#pragma once
#include "config/cell_types.h"
#include "config/row_io.h"

namespace OrvelKit::BinaryReaderExtension {

Color32 ReadColor32(BinaryRowReader& reader);        // four bytes r, g, b, a
Color ReadColor(BinaryRowReader& reader);            // four floats r, g, b, a
Quaternion ReadQuaternion(BinaryRowReader& reader);  // four floats x, y, z, w
Rect ReadRect(BinaryRowReader& reader);              // four floats x, y, width, height
Vector2 ReadVector2(BinaryRowReader& reader);
Vector3 ReadVector3(BinaryRowReader& reader);
Vector4 ReadVector4(BinaryRowReader& reader);
DateTime ReadDateTime(BinaryRowReader& reader);  // 64-bit little-endian tick count

}  // namespace OrvelKit::BinaryReaderExtension
