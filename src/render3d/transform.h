// transform.h -- integer rotation, vertex normals, facing test.
#pragma once

#include <cstdint>

#include "gfx/arith.h"
#include "render3d/o3d.h"

namespace nebula {

// sin and cos of 0..628 (1/100 radian) times 255, for the objects' turns.
extern int16_t RotSin[kTrigEntries];
extern int16_t RotCos[kTrigEntries];

// Fills RotSin and RotCos (halves to even).
void BuildRotTables();
// Both rotations first bring each angle into 0..627 with (a + 628) mod 628
// and store it back; angles below -628 or above 32139 (where the remainder
// of the 16-bit sum would be negative) are brought into range as well.
// Vertices into Rotated, turned by the object's angles.
void RotateVertices(O3dObject& object);
// Normals into EnvCoords, turned the same way and moved by (160, 100): the
// texture coordinates of the environment map.
void RotateNormals(O3dObject& object);
// The rotated vertex at `byteOffset` (unsigned, 6 bytes a vertex) as a
// face record names it.
Vec3w GetRotatedVertex(const O3dObject& object, int16_t byteOffset);
Vec3w FaceNormal(int16_t ax, int16_t ay, int16_t az, int16_t bx, int16_t by, int16_t bz, int16_t cx,
                 int16_t cy, int16_t cz);
// Counts the faces of each vertex in 8 bits (the normal is the sum of the
// face normals divided by that count); the loader refuses files in which
// the count would wrap.
void ComputeVertexNormals(O3dObject& object);
// (x0 - x1)(y0 - y2) - (x0 - x2)(y0 - y1), every step in 16 bits: positive
// for a face that faces the viewer. Inline, as it runs for every face of
// every object each frame.
inline int16_t ScreenWinding(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return W16(W16(W16(x0 - x1) * W16(y0 - y2)) - W16(W16(x0 - x2) * W16(y0 - y1)));
}

}  // namespace nebula
