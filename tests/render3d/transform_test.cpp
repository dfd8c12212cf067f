// Rotation tables, the 16-bit rotation, face and vertex normals and the
// facing test.
#include "render3d/transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gfx/cpu.h"

using namespace nebula;

namespace {

// An object whose arrays live in vectors, filled directly by the test.
struct MemoryObject {
    // The vectors own the storage and object holds bare pointers into them. Growing a vector may
    // move its data, and a copied MemoryObject would still point into the source's vectors.
    std::vector<Vec3w> vertices, rotated, normals, env, faces;
    O3dObject object;
    MemoryObject(std::vector<Vec3w> points, std::vector<Vec3w> faceRecords) {
        vertices = points;
        // vertices gets one record beyond the points, while the three arrays below get one per
        // point. A test that copies vertices into rotated therefore leaves out the last record.
        vertices.push_back({0, 0, 0});
        rotated = normals = env = std::vector<Vec3w>(points.size(), Vec3w{0, 0, 0});
        faces = faceRecords;
        faces.push_back({0, 0, 0});
        // LastVertex is an index, so three points give 2. FaceCount goes the other way and is one
        // more than the face records passed in, because it includes the zero record appended
        // above.
        object.LastVertex = static_cast<int16_t>(points.size() - 1);
        object.FaceCount = static_cast<int16_t>(faceRecords.size() + 1);
        object.Vertices = vertices.data();
        object.Rotated = rotated.data();
        object.Normals = normals.data();
        object.EnvCoords = env.data();
        object.Faces = faces.data();
    }
};

// Uses EXPECT rather than ASSERT, so a wrong x still lets y and z be reported; the text in what
// identifies the case.
void ExpectVec(const Vec3w& got, const Vec3w& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

class Transform : public ::testing::Test {
   protected:
    void SetUp() override { BuildRotTables(); }
};

// The samples pin rounding to nearest: 255 * sin(0.01) = 2.55 is stored as 3 and 255 * sin(6.28) =
// -0.81 as -1. Index 628 has its own entry, although the angles themselves wrap to 0 there.
TEST_F(Transform, TablesHaveAmplitude255InHundredthsOfARadian) {
    struct Sample {
        int index;
        int16_t sin, cos;
    } samples[] = {{0, 0, 255}, {1, 3, 255}, {2, 5, 255}, {157, 255, 0}, {314, 0, -255}, {628, -1, 255}};
    for (const Sample& s : samples) {
        EXPECT_EQ(RotSin[s.index], s.sin) << "index " << s.index;
        EXPECT_EQ(RotCos[s.index], s.cos) << "index " << s.index;
    }
}

TEST_F(Transform, AnglesAreBroughtIntoRangeAndWrittenBack) {
    MemoryObject m({{0, 0, 0}}, {});
    m.object.AngleX = -1;
    m.object.AngleY = 628;
    m.object.AngleZ = 700;
    // Vertices and normals each bring the angles into 0..627 themselves, so both calls are
    // checked: 700 - 628 = 72 here, and -3000 + 5 * 628 = 140 below.
    RotateVertices(m.object);
    EXPECT_EQ(m.object.AngleX, 627);
    EXPECT_EQ(m.object.AngleY, 0);
    EXPECT_EQ(m.object.AngleZ, 72);
    m.object.AngleX = -628;
    m.object.AngleY = 627;
    m.object.AngleZ = -3000;  // beyond the range the remainder maps; still a table index
    RotateNormals(m.object);
    EXPECT_EQ(m.object.AngleX, 0);
    EXPECT_EQ(m.object.AngleY, 627);
    EXPECT_EQ(m.object.AngleZ, 140);
}

// Each coordinate takes part in two of the three turns, so even angle 0 shrinks it twice: 100 *
// 255 >> 8 = 99, then 99 * 255 >> 8 = 98. The shift rounds down, so -100 stays -100 and -1 stays
// -1 instead of shrinking towards 0.
TEST_F(Transform, RotationShiftsRoundDownAndProductsWrap) {
    struct Case {
        int16_t ax, ay, az;
        Vec3w in, out;
    } cases[] = {
        {0, 0, 0, {100, 0, 0}, {98, 0, 0}},     {0, 0, 0, {-100, 0, 0}, {-100, 0, 0}},
        {0, 0, 0, {1, 1, 1}, {0, 0, 0}},        {0, 0, 0, {-1, -1, -1}, {-1, -1, -1}},
        {0, 0, 0, {200, 0, 0}, {-57, 0, 0}},     // 200 * 255 wraps to -14536
        {0, 0, 157, {100, 0, 0}, {0, 98, 0}},    // a quarter turn about z
        {0, 157, 0, {100, 0, 0}, {0, 0, -100}},  // about y, x goes to -z
        {157, 0, 157, {0, 100, 0}, {0, 0, 98}},  // x is turned first: y goes to z, then z stays
    };
    for (const Case& c : cases) {
        MemoryObject m({c.in}, {});
        m.object.AngleX = c.ax;
        m.object.AngleY = c.ay;
        m.object.AngleZ = c.az;
        RotateVertices(m.object);
        ExpectVec(m.rotated[0], c.out,
                  "angles " + std::to_string(c.ax) + "," + std::to_string(c.ay) + "," + std::to_string(c.az) +
                      " point " + std::to_string(c.in.x) + "," + std::to_string(c.in.y) + "," +
                      std::to_string(c.in.z));
    }
}

// The centre (160, 100) is added to x and y only. z keeps the plain rotated value, 58 to 57 to 56
// by two rounded-down shifts, and a zero normal lands on the centre whatever the angles.
TEST_F(Transform, RotatedNormalsAreTextureCoordinatesAroundTheCentre) {
    MemoryObject m({{0, 0, 0}, {0, 0, 0}}, {});
    m.normals[1] = {0, 0, 58};
    RotateNormals(m.object);
    ExpectVec(m.env[0], {160, 100, 0}, "no normal");
    ExpectVec(m.env[1], {160, 100, 56}, "normal along z at angle 0");
    m.object.AngleX = 10;
    m.object.AngleY = 200;
    m.object.AngleZ = 300;
    RotateNormals(m.object);
    ExpectVec(m.env[0], {160, 100, 0}, "no normal at any angle");
}

// Every vector level turns vertices and normals word for word as the plain
// rotation: random points of any 16-bit value, at random angles, in
// objects whose vertex counts leave every remainder of eight.
TEST_F(Transform, EveryVectorLevelTurnsPointsTheSame) {
    std::mt19937 rng(8);
    auto word = [&] { return static_cast<int16_t>(rng()); };
    for (int points : {1, 7, 8, 9, 16, 61}) {
        std::vector<Vec3w> input;
        for (int k = 0; k < points; ++k) input.push_back({word(), word(), word()});
        MemoryObject m(input, {});
        m.normals = input;
        // Reversed so that the normals differ in order from the vertices; the pointer is then
        // taken again, since the assignment may have moved the data.
        std::reverse(m.normals.begin(), m.normals.end());
        m.object.Normals = m.normals.data();
        const int16_t angles[3] = {static_cast<int16_t>(rng() % 628), static_cast<int16_t>(rng() % 628),
                                   static_cast<int16_t>(rng() % 628)};
        auto turn = [&](Simd level) {
            SetSimdLevel(level);
            m.object.AngleX = angles[0];
            m.object.AngleY = angles[1];
            m.object.AngleZ = angles[2];
            RotateVertices(m.object);
            RotateNormals(m.object);
            // The rotated vertices come first and the texture coordinates after them, so in a
            // failure message a result number from points upwards is a normal.
            std::vector<Vec3w> out = m.rotated;
            out.insert(out.end(), m.env.begin(), m.env.end());
            return out;
        };
        const std::vector<Vec3w> want = turn(Simd::Plain);
        for (Simd level : {Simd::Sse2, Simd::Sse41, Simd::Avx2}) {
            // Leaving the loop at the first unsupported level relies on the list running in
            // ascending order.
            if (level > SimdSupported()) break;
            const std::vector<Vec3w> got = turn(level);
            for (size_t k = 0; k < want.size(); ++k)
                ExpectVec(got[k], want[k], std::string(SimdName(level)) + ", " + std::to_string(points) +
                                               " points, result " + std::to_string(k));
        }
    }
    // The level is global state, so it goes back to the best supported one for the tests that
    // follow.
    SetSimdLevel(SimdSupported());
}

// In the truncation case the cross product is (-3, 4, 0) with length 5: -96 / 5 gives -19 and 128
// / 5 gives 25. In the length case the squared length 2 is taken as 3, whose root 1.73 rounds to
// 2, hence 32 / 2 = 16. In the last, 200 * 200 wraps to -25536 and the normal flips its sign.
TEST_F(Transform, FaceNormalIsTheCrossProductScaledTo32) {
    struct Case {
        const char* what;
        Vec3w a, b, c, normal;
    } cases[] = {
        {"unit square corner", {0, 0, 0}, {-10, 0, 0}, {0, -10, 0}, {0, 0, 32}},
        {"collinear points", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
        {"division truncates towards zero", {0, 0, 0}, {0, 0, -1}, {-4, -3, 0}, {-19, 25, 0}},
        {"length 2 becomes 3 before the root", {0, 0, 0}, {-1, 0, 0}, {0, -1, -1}, {0, -16, 16}},
        {"16-bit products wrap", {0, 0, 0}, {-200, 0, 0}, {0, -200, 0}, {0, 0, -32}},
    };
    for (const Case& c : cases) {
        ExpectVec(FaceNormal(c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z, c.c.x, c.c.y, c.c.z), c.normal,
                  c.what);
    }
}

TEST_F(Transform, VertexNormalsAverageTheirFacesTimes1Point8) {
    // Vertex 0 is shared by a face with normal (0,0,32) and one with
    // (17,0,-27); vertex 1 by the first and a degenerate face that names it
    // twice; vertex 6 lies only on a degenerate face; vertex 7 on none.
    MemoryObject m(
        {{0, 0, 0}, {-10, 0, 0}, {0, -10, 0}, {0, -1, 0}, {-27, 0, -17}, {5, 5, 5}, {6, 6, 6}, {0, 0, 9}},
        {{0, 1, 2}, {0, 3, 4}, {5, 6, 6}, {1, 1, 5}});
    // The rotated array starts as zeros, so the points are placed there unturned. Dropping the
    // extra last record keeps the size unchanged, and object.Rotated stays valid.
    m.rotated.assign(m.vertices.begin(), m.vertices.end() - 1);
    ComputeVertexNormals(m.object);
    ExpectVec(m.normals[0], {15, 0, 4}, "two faces: 17*1.8/2 = 15.3, 5*1.8/2 = 4.5 rounds to even");
    ExpectVec(m.normals[1], {0, 0, 29}, "a degenerate face still counts, once: 32*1.8/2 = 28.8");
    ExpectVec(m.normals[3], {31, 0, -49}, "one face: 30.6 and -48.6");
    ExpectVec(m.normals[6], {0, 0, 0}, "a degenerate face only");
    ExpectVec(m.normals[7], {0, 0, 0}, "no face");
}

TEST_F(Transform, VertexSharedByFourEqualFaces) {
    // Cycling the corners keeps the winding, so all four faces have the normal (0, 0, 32) and add
    // up to 128 instead of cancelling.
    MemoryObject m({{0, 0, 0}, {-10, 0, 0}, {0, -10, 0}}, {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 1, 2}});
    m.rotated.assign(m.vertices.begin(), m.vertices.end() - 1);
    ComputeVertexNormals(m.object);
    ExpectVec(m.normals[0], {0, 0, 58}, "128 * 1.8 / 4 = 57.6");
}

// The value is a cross product of two sides, 10 * 10 = 100 in the first case. It is kept in 16
// bits, so the sign tells the direction only while the result fits: 200 * 200 = 40000 comes out as
// -25536 for a clockwise triangle.
TEST_F(Transform, ScreenWindingIsPositiveForClockwiseOnly) {
    struct Case {
        const char* what;
        int16_t x0, y0, x1, y1, x2, y2;
        int16_t winding;
    } cases[] = {
        {"clockwise with rows downwards", 0, 0, 10, 0, 0, 10, 100},
        {"anticlockwise", 0, 0, 0, 10, 10, 0, -100},
        {"collinear", 0, 0, 5, 5, 10, 10, 0},
        {"products wrap at 16 bits", 0, 0, 200, 0, 0, 200, -25536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenWinding(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2), c.winding) << c.what;
}

}  // namespace
