/*
 * Reads each value component by component in stored order, so the calls for a row must follow its
 * column order. Only the value is returned: a short row shows on the reader, and the caller has to
 * check it there.
 */
#include "config/binary_reader_extension.h"

namespace OrvelKit::BinaryReaderExtension {

Color32 ReadColor32(BinaryRowReader& reader) {
    Color32 c(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) reader.ReadByte(c[i]);
    return c;
}

Color ReadColor(BinaryRowReader& reader) { return ReadVector4(reader); }

Quaternion ReadQuaternion(BinaryRowReader& reader) {
    const Vector4 v = ReadVector4(reader);
    // The row stores w last but glm takes it first: 0, 0, 0, 1 becomes Quaternion(1, 0, 0, 0), the
    // identity.
    return Quaternion(v.w, v.x, v.y, v.z);
}

Rect ReadRect(BinaryRowReader& reader) {
    Rect r;
    reader.ReadFloat(r.x);
    reader.ReadFloat(r.y);
    reader.ReadFloat(r.width);
    reader.ReadFloat(r.height);
    return r;
}

Vector2 ReadVector2(BinaryRowReader& reader) {
    Vector2 v(0, 0);
    reader.ReadVector2(v);
    return v;
}

Vector3 ReadVector3(BinaryRowReader& reader) {
    Vector3 v(0, 0, 0);
    for (int i = 0; i < 3; ++i) reader.ReadFloat(v[i]);
    return v;
}

Vector4 ReadVector4(BinaryRowReader& reader) {
    Vector4 v(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) reader.ReadFloat(v[i]);
    return v;
}

DateTime ReadDateTime(BinaryRowReader& reader) {
    DateTime t;
    reader.ReadInt64(t.ticks);
    return t;
}

}  // namespace OrvelKit::BinaryReaderExtension
