// transform.cpp -- integer rotation, vertex normals and the facing test.
//
// Rotation is three plane turns (about x, then y, then z) through tables of
// amplitude 255 in 1/100-radian steps. Every product keeps its low 16 bits,
// every sum wraps and every ">> 8" is an arithmetic shift, so a rotation by
// angle 0 shrinks a coordinate by 255/256, rounding down. Shading is an
// environment map: the rotated vertex normal, moved to the centre of a
// 320x200 texture, is the texture coordinate of the vertex. Reals appear
// only in the tables and in the normals, which are computed once at load.
#include "render3d/transform.h"

#include "gfx/arith.h"
#include "gfx/cpu.h"
#include "render3d/transform_simd.h"

#include <cmath>
#include <cstdlib>

namespace nebula {

int16_t RotSin[kTrigEntries];
int16_t RotCos[kTrigEntries];

namespace {

// Low 16 bits of a product, as the 16-bit multiply leaves them.
inline int16_t Mul16(int16_t a, int16_t b) {
    return static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) * static_cast<uint16_t>(b)));
}
inline int16_t Sub16(int16_t a, int16_t b) {
    return static_cast<int16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b));
}
inline int16_t Add16(int16_t a, int16_t b) {
    return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b));
}
inline int16_t Sar8(int16_t a) { return static_cast<int16_t>(a >> 8); }

// (a + 628) mod 628 with the truncating remainder, which maps -628..32139
// onto 0..627. The sum is formed in int, so angles above 32139 (whose 16-bit
// sum would wrap negative) give a mod 628, and angles below -628 (whose
// remainder is negative) are lifted by 628: every angle indexes the tables.
inline int16_t NormaliseAngle(int16_t a) {
    int r = (a + 628) % 628;
    if (r < 0) r += 628;
    return static_cast<int16_t>(r);
}

struct Turn {
    int16_t sX, cX, sY, cY, sZ, cZ;
};

Turn ObjectTurn(O3dObject& object) {
    object.AngleX = NormaliseAngle(object.AngleX);
    object.AngleY = NormaliseAngle(object.AngleY);
    object.AngleZ = NormaliseAngle(object.AngleZ);
    return {RotSin[object.AngleX], RotCos[object.AngleX], RotSin[object.AngleY],
            RotCos[object.AngleY], RotSin[object.AngleZ], RotCos[object.AngleZ]};
}

inline Vec3w Rotate(const Vec3w& p, const Turn& t) {
    int16_t y1 = Sar8(Sub16(Mul16(p.y, t.cX), Mul16(p.z, t.sX)));
    int16_t z1 = Sar8(Add16(Mul16(p.y, t.sX), Mul16(p.z, t.cX)));
    int16_t x2 = Sar8(Add16(Mul16(p.x, t.cY), Mul16(z1, t.sY)));
    int16_t z2 = Sar8(Sub16(Mul16(z1, t.cY), Mul16(p.x, t.sY)));
    int16_t x3 = Sar8(Sub16(Mul16(x2, t.cZ), Mul16(y1, t.sZ)));
    int16_t y3 = Sar8(Add16(Mul16(x2, t.sZ), Mul16(y1, t.cZ)));
    return {x3, y3, z2};
}

// Turns points[0..count) into out, adding (addX, addY) to each turned x
// and y. On x86-64 with SSE4.1 eight points at a time, the same words.
void RotatePoints(const Vec3w* points, Vec3w* out, int count, const Turn& t, int16_t addX, int16_t addY) {
    int v = 0;
#ifdef NEBULA_X86_SIMD
    if (SimdLevel() >= Simd::Sse41)
        v = simd::RotatePointsSse41(points, out, count, {t.sX, t.cX, t.sY, t.cY, t.sZ, t.cZ}, addX, addY);
#endif
    for (; v < count; ++v) {
        const Vec3w r = Rotate(points[v], t);
        out[v] = {Add16(r.x, addX), Add16(r.y, addY), r.z};
    }
}

}  // namespace

void BuildRotTables() { BuildTrigTables(RotSin, RotCos, 255); }

void RotateVertices(O3dObject& object) {
    const Turn t = ObjectTurn(object);
    RotatePoints(object.Vertices, object.Rotated, object.LastVertex + 1, t, 0, 0);
}

void RotateNormals(O3dObject& object) {
    const Turn t = ObjectTurn(object);
    RotatePoints(object.Normals, object.EnvCoords, object.LastVertex + 1, t, 160, 100);
}

// The offset is an unsigned 16-bit byte offset into the array.
Vec3w GetRotatedVertex(const O3dObject& object, int16_t byteOffset) {
    return object.Rotated[static_cast<uint16_t>(byteOffset) / 6];
}

Vec3w FaceNormal(int16_t ax, int16_t ay, int16_t az, int16_t bx, int16_t by, int16_t bz, int16_t cx,
                 int16_t cy, int16_t cz) {
    // (A - B) x (A - C), all in 16 bits.
    const int16_t abx = Sub16(ax, bx), aby = Sub16(ay, by), abz = Sub16(az, bz);
    const int16_t acx = Sub16(ax, cx), acy = Sub16(ay, cy), acz = Sub16(az, cz);
    const int16_t n[3] = {Sub16(Mul16(aby, acz), Mul16(abz, acy)), Sub16(Mul16(abz, acx), Mul16(abx, acz)),
                          Sub16(Mul16(abx, acy), Mul16(aby, acx))};
    // The sum of three squares of 16-bit values always fits 32 bits unsigned;
    // setting the lowest bit keeps the length from being 0.
    uint32_t length2 = 0;
    for (int16_t c : n) length2 += static_cast<uint32_t>(static_cast<int32_t>(c) * static_cast<int32_t>(c));
    length2 |= 1u;
    int32_t d = RoundReal(std::sqrt(static_cast<long double>(length2)));
    if (d < 1) d = 1;
    Vec3w result;
    for (int k = 0; k < 3; ++k)
        Component(result, k) = static_cast<int16_t>((static_cast<int32_t>(n[k]) * 32) / d);
    return result;
}

void ComputeVertexNormals(O3dObject& object) {
    const int faceRecords = object.FaceCount - 1;
    for (int i = 0; i <= object.LastVertex; ++i) {
        // Vertices are matched by their byte offsets in the arrays.
        const int16_t offset = static_cast<int16_t>(static_cast<uint16_t>(i * 6));
        uint8_t count = 0;
        int32_t sum[3] = {0, 0, 0};
        for (int f = faceRecords - 1; f >= 0; --f) {
            const Vec3w& face = object.Faces[f];
            const int16_t o0 = Mul16(face.x, 6), o1 = Mul16(face.y, 6), o2 = Mul16(face.z, 6);
            if (o0 != offset && o1 != offset && o2 != offset) continue;
            count = static_cast<uint8_t>(count + 1);
            const Vec3w a = GetRotatedVertex(object, o0);
            const Vec3w b = GetRotatedVertex(object, o1);
            const Vec3w c = GetRotatedVertex(object, o2);
            const Vec3w n = FaceNormal(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
            sum[0] += n.x;
            sum[1] += n.y;
            sum[2] += n.z;
        }
        if (count == 0) count = 1;
        // 1.8L is the extended value nearest 1.8 (just below it); multiply
        // first, divide second, round halves to even.
        for (int k = 0; k < 3; ++k)
            Component(object.Normals[i], k) =
                static_cast<int16_t>(RoundReal(static_cast<long double>(sum[k]) * 1.8L / count));
    }
}

}  // namespace nebula
