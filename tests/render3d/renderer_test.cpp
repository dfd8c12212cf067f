// The object renderer: how many faces Reveal lets through (with the
// 40-bit precision of the stored share), back faces, and the texture pairs.
#include "render3d/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/page.h"
#include "render3d/transform.h"

using namespace nebula;

namespace {

TEST(RevealedFaces, RoundsTheShareOfFaceCountDiv3) {
    struct Case {
        int16_t faceCount;
        long double reveal;
        int count;
    } cases[] = {
        {37, 0.0L, 0},  {37, 0.5L, 6},  {37, 1.0L, 12},  // 12 faces of 36 records
        {16, 0.5L, 2},                                   // 2.5 rounds to even
        {22, 0.5L, 4},                                   // 3.5 rounds to even
        {2, 1.0L, 0},   {1, 1.0L, 0},   {0, 1.0L, 0},
        {3, 1.0L, 1},   {37, 4.0L, 36}, {3, 1.5L, 2},  // beyond 1: never more than the records loaded
        {37, -0.5L, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RevealedFaces(c.faceCount, c.reveal), c.count)
            << "face count " << c.faceCount << ", reveal " << static_cast<double>(c.reveal);
}

// m / 100 rounded once, exactly, to a 40-bit significand: q / 2^e.
struct Real48 {
    uint64_t q;
    int e;
};
Real48 Hundredths(uint64_t m) {
    int e = 0;
    while ((m << e) < (100ull << 39)) ++e;
    uint64_t q = (m << e) / 100, r = (m << e) % 100;
    if (2 * r > 100 || (2 * r == 100 && (q & 1))) ++q;
    return {q, e};
}
// faces * q / 2^e rounded to the nearest integer, halves to even.
int RoundProduct(uint64_t faces, Real48 x) {
    const uint64_t num = faces * x.q, half = 1ull << (x.e - 1);
    uint64_t count = num >> x.e, rest = num & ((1ull << x.e) - 1);
    if (rest > half || (rest == half && (count & 1))) ++count;
    return static_cast<int>(count);
}

TEST(RevealedFaces, HundredthStepsMatchA40BitShare) {
    // Near every x.5 the side the product falls on is decided by how the
    // share was rounded when it was stored: 50 faces at 0.03 give 2 with a
    // 40-bit share (1 with a 53-bit one).
    EXPECT_EQ(RevealedFaces(150, ToReal48(3 / 100.0L)), 2);
    for (uint64_t m = 1; m <= 100; ++m) {
        const Real48 x = Hundredths(m);
        const long double share = ToReal48(static_cast<long double>(m) / 100.0L);
        ASSERT_EQ(share, std::ldexp(static_cast<long double>(x.q), -x.e)) << "m = " << m;
        for (int faces = 1; faces <= 3640; ++faces) {
            ASSERT_EQ(RevealedFaces(static_cast<int16_t>(3 * faces + 1), share), RoundProduct(faces, x))
                << faces << " faces at " << m << "/100";
        }
    }
}

TEST(ToReal48, KeepsFortySignificantBits) {
    EXPECT_EQ(ToReal48(0.0L), 0.0L);
    EXPECT_EQ(ToReal48(0.5L), 0.5L);
    EXPECT_EQ(ToReal48(-1.0L), -1.0L);
    const long double fortyBits = std::ldexp(static_cast<long double>((1ull << 40) - 1), -40);
    EXPECT_EQ(ToReal48(fortyBits), fortyBits);
    // One bit more rounds: up when above the half, to even at the half.
    EXPECT_EQ(ToReal48(1.0L + std::ldexp(3.0L, -41)), 1.0L + std::ldexp(2.0L, -40));
    EXPECT_EQ(ToReal48(1.0L + std::ldexp(1.0L, -40)), 1.0L);
    EXPECT_EQ(ToReal48(std::ldexp(1.0L, -200)), 0.0L);
}

// Five small clockwise triangles side by side, then one with its corners on
// a line and padding records, so that FaceCount div 3 is 5.
class Renderer : public ::testing::Test {
   protected:
    void SetUp() override {
        BuildRotTables();
        if (!LineBuffer) LineBuffer = static_cast<uint8_t*>(std::calloc(320, 1));
        for (int f = 0; f < 5; ++f) {
            const int16_t x = static_cast<int16_t>(20 * f);
            vertices_.insert(vertices_.end(), {{x, 0, 0}, {static_cast<int16_t>(x + 10), 0, 0}, {x, 10, 0}});
            faces_.push_back({static_cast<int16_t>(3 * f), static_cast<int16_t>(3 * f + 1),
                              static_cast<int16_t>(3 * f + 2)});
        }
        vertices_.insert(vertices_.end(), {{100, 20, 0}, {105, 25, 0}, {110, 30, 0}});
        faces_.push_back({15, 16, 17});
        while (faces_.size() < 14) faces_.push_back({0, 0, 0});
        rotated_ = normals_ = env_ = std::vector<Vec3w>(vertices_.size(), Vec3w{0, 0, 0});
        vertices_.push_back({0, 0, 0});
        faces_.push_back({0, 0, 0});
        object_.LastVertex = static_cast<int16_t>(rotated_.size() - 1);
        object_.FaceCount = 15;
        object_.Vertices = vertices_.data();
        object_.Faces = faces_.data();
        object_.Rotated = rotated_.data();
        object_.Normals = normals_.data();
        object_.EnvCoords = env_.data();
        object_.ScreenX = 10;
        object_.ScreenY = 50;

        target_ = AllocPage();
        texture_ = AllocPage();
        EnvTextureA = AllocPage();
        EnvTextureB = AllocPage();
        std::memset(texture_, 3, kPictureBytes);
        std::memset(EnvTextureA, 1, kPictureBytes);
        std::memset(EnvTextureB, 2, kPictureBytes);
        Reveal = 1.0L;
    }
    void TearDown() override {
        FreePage(target_);
        FreePage(texture_);
        FreePage(EnvTextureA);
        FreePage(EnvTextureB);
        Reveal = 1.0L;
        RenderMode = 2;
    }
    // The colour inside triangle f (two pixels in from its first corner).
    int FaceColour(int f) const {
        const Vec3w& corner = rotated_[3 * f];
        return target_[(object_.ScreenY + corner.y + 2) * 320 + object_.ScreenX + corner.x + 2];
    }
    std::vector<int> Colours() const {
        std::vector<int> colours;
        for (int f = 0; f < 5; ++f) colours.push_back(FaceColour(f));
        return colours;
    }
    std::vector<Vec3w> vertices_, faces_, rotated_, normals_, env_;
    O3dObject object_;
    Page target_ = nullptr, texture_ = nullptr;
};

TEST_F(Renderer, OneTextureAndTheRevealedLeadingFaces) {
    RenderMode = 2;
    DrawO3dObject(object_, target_, texture_);
    EXPECT_EQ(Colours(), (std::vector<int>{3, 3, 3, 3, 3}));
    std::memset(target_, 0, kPictureBytes);
    Reveal = 0.5L;  // 2.5 faces: 2
    DrawO3dObject(object_, target_, texture_);
    EXPECT_EQ(Colours(), (std::vector<int>{3, 3, 0, 0, 0}));
}

TEST_F(Renderer, PairsAlternateTexturesAndBackFacesKeepTheirPlace) {
    RenderMode = 8;
    DrawO3dObject(object_, target_, texture_);
    EXPECT_EQ(Colours(), (std::vector<int>{1, 2, 2, 1, 1}));
    std::memset(target_, 0, kPictureBytes);
    std::swap(faces_[1].y, faces_[1].z);  // record 1 now runs anticlockwise
    DrawO3dObject(object_, target_, texture_);
    EXPECT_EQ(Colours(), (std::vector<int>{1, 0, 2, 1, 1}));
}

TEST_F(Renderer, LaterFacesCoverEarlierOnesAndLinesAreNotDrawn) {
    RenderMode = 8;
    faces_[1] = faces_[0];  // record 1 (texture B) lies on record 0 (texture A)
    DrawO3dObject(object_, target_, texture_);
    EXPECT_EQ(FaceColour(0), 2);
    // Nothing of the face whose corners lie on one line.
    for (int y = 60; y < 90; ++y)
        for (int x = 100; x < 130; ++x) ASSERT_EQ(target_[y * 320 + x], 0) << x << "," << y;
}

TEST_F(Renderer, CornersTakeTheTexelsOfTheirOwnVertexNormals) {
    // Each corner pixel of triangle 0 shows the texel at its vertex's rotated
    // normal plus (160, 100), the corner's own texture coordinates.
    for (int v = 0; v < 200; ++v)
        for (int u = 0; u < 320; ++u) texture_[v * 320 + u] = static_cast<uint8_t>(1 + (u * 3 + v * 5) % 251);
    normals_[0] = {40, 0, 0};
    normals_[1] = {0, 30, 0};
    normals_[2] = {-20, -10, 0};
    DrawO3dObject(object_, target_, texture_);
    for (int vertex = 0; vertex < 3; ++vertex) {
        const Vec3w& uv = env_[vertex];
        EXPECT_NE(uv.x - 160, uv.y - 100) << "vertex " << vertex;  // u and v must not be confusable
        const int x = object_.ScreenX + rotated_[vertex].x, y = object_.ScreenY + rotated_[vertex].y;
        EXPECT_EQ(target_[y * 320 + x], texture_[uv.y * 320 + uv.x]) << "vertex " << vertex;
    }
}

TEST_F(Renderer, RotatesVerticesAndNormalsEveryFrame) {
    normals_[0] = {0, 0, 58};
    object_.AngleZ = -1;
    DrawO3dObject(object_, target_, texture_);
    EXPECT_EQ(object_.AngleZ, 627);
    EXPECT_EQ(rotated_[3].x, 18);  // 20 shrunk twice by 255/256
    EXPECT_EQ(rotated_[3].y, -1);  // and turned by -1/100 radian
    EXPECT_EQ(env_[0].z, 56);
    EXPECT_EQ(env_[1].x, 160);
}

}  // namespace
