// The triangle filler: the two-ended edge walk, the row-table rules, the
// two-ended span and the clipping of rows.
#include "render3d/raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/cpu.h"
#include "gfx/page.h"

using namespace nebula;

namespace {

class Raster : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!LineBuffer) LineBuffer = static_cast<uint8_t*>(std::calloc(320, 1));
        target_ = AllocPage();
        texture_ = AllocPage();
        std::memset(EdgeTable, 0, sizeof EdgeTable);
    }
    void TearDown() override {
        FreePage(target_);
        FreePage(texture_);
    }
    // Columns 0..width-1 of rows 0..height-1, '.' for 0 and '#' otherwise.
    std::string Grid(int width, int height) const {
        std::string out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) out += target_[y * 320 + x] ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    bool TableIsEmpty() const {
        for (const EdgeRow& row : EdgeTable)
            if (row.left != 0 || row.right != 0) return false;
        return true;
    }
    Page target_ = nullptr;
    Page texture_ = nullptr;
};

TEST_F(Raster, SmallTriangleGolden) {
    // The edges are walked from both ends at once: the left edge from (2,1)
    // to (4,7) steps by 1/3 column per row, and neither half reaches a whole
    // column before the middle, so it comes out as a step at row 4. Rows
    // whose two bounds meet draw two pixels.
    std::memset(texture_, 1, kPictureBytes);
    EnvTriangle(2, 1, 9, 4, 4, 7, 0, 0, 0, 0, 0, 0, target_, texture_);
    EXPECT_EQ(Grid(11, 9),
              "...........\n"
              "..##.......\n"
              "..####.....\n"
              "..#####....\n"
              "..########.\n"
              "....#####..\n"
              "....##.....\n"
              "....##.....\n"
              "...........\n");
    EXPECT_TRUE(TableIsEmpty());
}

TEST_F(Raster, EdgeWalksFromBothEnds) {
    // dx = -10 over 4 rows: steps of -2.5 columns; the shifted sums are -3
    // and -5, so the rows between the ends are symmetric: 13 and 17.
    EnvEdge(10, 0, 20, 4, 100, 50, 108, 42);
    const int16_t left[5] = {10, 13, 15, 17, 20};
    const int16_t u[5] = {100, 102, 104, 106, 108};
    const int16_t v[5] = {50, 48, 46, 44, 42};
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(EdgeTable[y].left, left[y]) << "row " << y;
        EXPECT_EQ(EdgeTable[y].right, left[y]) << "row " << y;
        EXPECT_EQ(EdgeTexCoords[y].uL, u[y]) << "row " << y;
        EXPECT_EQ(EdgeTexCoords[y].vL, v[y]) << "row " << y;
    }
    EXPECT_EQ(EdgeTable[5].left, 0);
}

TEST_F(Raster, RowTableRules) {
    // A horizontal edge enters both of its ends on its row.
    EnvEdge(30, 5, 20, 5, 1, 2, 3, 4);
    EXPECT_EQ(EdgeTable[5].left, 20);
    EXPECT_EQ(EdgeTable[5].right, 30);
    EXPECT_EQ(EdgeTexCoords[5].uL, 3);
    EXPECT_EQ(EdgeTexCoords[5].uR, 1);
    // A point at the same x keeps the coordinates entered first.
    EnvEdge(20, 5, 20, 5, 9, 9, 9, 9);
    EXPECT_EQ(EdgeTexCoords[5].uL, 3);
    EXPECT_EQ(EdgeTexCoords[5].vL, 4);
    // Column 0 marks an empty row, so the next point replaces it.
    EnvEdge(0, 8, 6, 8, 11, 0, 17, 0);
    EXPECT_EQ(EdgeTable[8].left, 6);
    EXPECT_EQ(EdgeTexCoords[8].uL, 17);
    // Rows outside 0..199 are never entered.
    EnvEdge(50, -3, 50, 2, 0, 0, 0, 0);
    EnvEdge(60, 197, 60, 203, 0, 0, 0, 0);
    EXPECT_EQ(EdgeTable[0].left, 50);
    EXPECT_EQ(EdgeTable[2].left, 50);
    EXPECT_EQ(EdgeTable[199].left, 60);
}

TEST_F(Raster, SpansWalkTheTextureFromBothEnds) {
    // Row 0: texel u holds u + 1; column 0: texel v holds v + 1.
    for (int u = 0; u < 320; ++u) texture_[u] = static_cast<uint8_t>(u + 1);
    for (int v = 0; v < 10; ++v) texture_[v * 320] = static_cast<uint8_t>(v + 1);
    struct Case {
        const char* what;
        int16_t xl, xr, uL, vL, uR, vR;
        std::string texels;  // the u (or v) of each pixel drawn from xl on, as digits
    } cases[] = {
        {"an even step", 10, 14, 0, 0, 4, 0, "01234"},
        {"shifts round down, the middle keeps the right end", 10, 14, 0, 0, 3, 0, "01123"},
        {"equal bounds draw two pixels", 10, 10, 5, 0, 7, 0, "57"},
        {"one pixel apart", 10, 11, 5, 0, 7, 0, "57"},
        {"a walk backwards through the texture", 20, 23, 9, 0, 6, 0, "9876"},
        {"a walk down a texture column, whole rows apart", 10, 15, 0, 9, 0, 4, "987654"},
    };
    for (const Case& c : cases) {
        std::memset(target_, 0, kPictureBytes);
        EnvSpan(c.xl, c.xr, 3, c.uL, c.vL, c.uR, c.vR, target_, texture_);
        std::string got;
        for (int x = c.xl; x < c.xl + static_cast<int>(c.texels.size()); ++x)
            got += static_cast<char>('0' + target_[3 * 320 + x] - 1);
        EXPECT_EQ(got, c.texels) << c.what;
        EXPECT_EQ(target_[3 * 320 + c.xl - 1], 0) << c.what;
        EXPECT_EQ(target_[3 * 320 + c.xl + c.texels.size()], 0) << c.what;
    }
}

TEST_F(Raster, LongSpansStopAt320Pixels) {
    std::memset(texture_, 4, kPictureBytes);
    EnvSpan(0, 400, 7, 0, 0, 0, 0, target_, texture_);
    EXPECT_EQ(target_[7 * 320 + 319], 4);
    EXPECT_EQ(target_[8 * 320], 0);
}

TEST_F(Raster, RowsOutsideTheScreenAreClipped) {
    std::memset(texture_, 1, kPictureBytes);
    struct Case {
        const char* what;
        int16_t ya, yb, yc;
        int drawnRows;
    } cases[] = {
        {"wholly above row 0", -20, -10, -5, 0},
        {"wholly below row 199", 205, 210, 220, 0},
        {"cut by row 0", -4, -4, 4, 5},
        {"cut by row 199", 195, 195, 204, 5},
    };
    for (const Case& c : cases) {
        std::memset(target_, 0, kPageBytes);
        EnvTriangle(10, c.ya, 20, c.yb, 15, c.yc, 0, 0, 0, 0, 0, 0, target_, texture_);
        int rows = 0;
        for (int y = 0; y < 200; ++y) rows += std::memchr(target_ + y * 320, 1, 320) != nullptr;
        EXPECT_EQ(rows, c.drawnRows) << c.what;
        EXPECT_EQ(std::memchr(target_ + kPictureBytes, 1, kPageBytes - kPictureBytes), nullptr) << c.what;
        EXPECT_TRUE(TableIsEmpty()) << c.what;
    }
}

TEST_F(Raster, ColumnsAreNotClippedButStayInsideThePage) {
    std::memset(texture_, 1, kPictureBytes);
    // A span from column -3 on row 0 starts at the wrapped offset 65533.
    EnvSpan(-3, 2, 0, 0, 0, 0, 0, target_, texture_);
    EXPECT_EQ(target_[65533], 1);
    EXPECT_EQ(target_[65535], 1);
    EXPECT_EQ(target_[2], 1);
    EXPECT_EQ(target_[3], 0);
}

// Faces filled together come out as filled one by one, at every level:
// small faces the row filler takes, and among them faces it leaves to the
// others (past the side columns, taller than 255 rows), whose row table
// the next face may read.
TEST_F(Raster, FacesFilledTogetherComeOutAsOneByOne) {
    for (int i = 0; i < kPageBytes; ++i) texture_[i] = static_cast<uint8_t>(i * 13 + i / 317);
    std::mt19937 rng(27);
    auto pick = [&](int lo, int hi) { return static_cast<int16_t>(lo + static_cast<int>(rng() % (hi - lo + 1))); };
    std::vector<EnvFace> faces;
    for (int k = 0; k < 600; ++k) {
        const int cx = pick(-5, 325), cy = pick(-10, 210), r = k % 50 == 0 ? 200 : 15;
        auto near = [&](int c) { return pick(c - r, c + r); };
        const int16_t u = pick(0, 250), v = pick(0, 190);
        faces.push_back({near(cx), near(cy), near(cx), near(cy), near(cx), near(cy), u, v, pick(u - 30, u + 30),
                         pick(v - 30, v + 30), pick(u - 30, u + 30), pick(v - 30, v + 30), texture_});
    }
    auto fill = [&](Simd level, bool together) {
        SetSimdLevel(level);
        std::memset(target_, 0, kPageBytes);
        std::memset(EdgeTexCoords, 0, sizeof EdgeTexCoords);
        if (together)
            EnvTriangles(faces.data(), static_cast<int>(faces.size()), target_);
        else
            for (const EnvFace& f : faces)
                EnvTriangle(f.xa, f.ya, f.xb, f.yb, f.xc, f.yc, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, target_, f.texture);
        std::vector<uint8_t> out(target_, target_ + kPageBytes);
        const auto* coords = reinterpret_cast<const uint8_t*>(EdgeTexCoords);
        out.insert(out.end(), coords, coords + sizeof EdgeTexCoords);
        return out;
    };
    const std::vector<uint8_t> want = fill(Simd::Plain, false);
    for (Simd level : {Simd::Plain, Simd::Sse2, Simd::Sse41, Simd::Avx2}) {
        if (level > SimdSupported()) break;
        EXPECT_TRUE(fill(level, true) == want) << SimdName(level);
    }
    SetSimdLevel(SimdSupported());
}

// A texture need be no larger than its 64 KiB: faces whose texels all lie
// in its last bytes read nothing past it, at any vector level (the
// sanitizer build checks the reads).
TEST_F(Raster, FacesReadNothingPastTheEndOfTheirTexture) {
    std::vector<uint8_t> texture(kPageBytes);
    for (int i = 0; i < kPageBytes; ++i) texture[i] = static_cast<uint8_t>(i % 251 + 1);
    for (Simd level : {Simd::Plain, Simd::Sse2, Simd::Sse41, Simd::Avx2}) {
        if (level > SimdSupported()) break;
        SetSimdLevel(level);
        std::memset(target_, 0, kPageBytes);
        // Spans of 12 and 40 pixels, every corner at texel (255, 204), the
        // page's last byte, and at (248, 204), eight before it.
        EnvTriangle(10, 10, 21, 20, 10, 30, 255, 204, 255, 204, 255, 204, target_, texture.data());
        EnvTriangle(50, 10, 89, 20, 50, 30, 248, 204, 248, 204, 248, 204, target_, texture.data());
        EXPECT_EQ(target_[20 * 320 + 15], texture[65535]) << SimdName(level);
        EXPECT_EQ(target_[20 * 320 + 60], texture[65528]) << SimdName(level);
    }
    SetSimdLevel(SimdSupported());
}

}  // namespace

// Every vector level the processor supports walks edges and fills spans
// exactly as the plain filler: edges of any 16-bit extent, random spans of
// every length up to the 320-pixel limit, with texture steps of both signs
// and texture offsets that wrap, rows that wrap round the end of the page,
// spans into their own texture page, random triangles and many small ones;
// the target page and the row table must agree byte for byte after each.
TEST_F(Raster, EveryVectorLevelFillsTheSameSpans) {
    for (int i = 0; i < kPageBytes; ++i) texture_[i] = static_cast<uint8_t>(i * 7 + i / 311);
    std::mt19937 rng(15);
    auto pick = [&](int lo, int hi) { return static_cast<int16_t>(lo + static_cast<int>(rng() % (hi - lo + 1))); };
    struct Span {
        int16_t xl, xr, uL, vL, uR, vR;
        uint8_t y;
    };
    std::vector<Span> spans;
    for (int k = 0; k < 400; ++k) {
        const int16_t xl = pick(0, 319), xr = k % 4 == 0 ? pick(0, 319) : pick(xl, 319);
        spans.push_back({xl, xr, pick(-400, 400), pick(-300, 300), pick(-400, 400), pick(-300, 300),
                         static_cast<uint8_t>(pick(0, 205))});
    }
    spans.push_back({0, 319, 0, 0, 319, 199, 0});
    spans.push_back({5, 5, 10, 10, 10, 10, 199});
    auto draw = [&](Simd level) {
        SetSimdLevel(level);
        std::memset(target_, 0, kPageBytes);
        std::memset(EdgeTexCoords, 0, sizeof EdgeTexCoords);
        std::vector<uint8_t> rows;
        for (const Span& s : spans) {
            EnvSpan(s.xl, s.xr, s.y, s.uL, s.vL, s.uR, s.vR, target_, texture_);
            const uint16_t start = static_cast<uint16_t>(s.y * 320 + s.xl);
            for (int k = 0; k < 320; ++k) rows.push_back(target_[(start + k) & 0xFFFF]);
        }
        for (int k = 0; k < 300; ++k)
            EnvTriangle(pick(0, 319), pick(-20, 220), pick(0, 319), pick(-20, 220), pick(0, 319), pick(-20, 220),
                        pick(0, 319), pick(0, 199), pick(0, 319), pick(0, 199), pick(0, 319), pick(0, 199), target_,
                        texture_);
        // Faces like the objects': small, often thin, many of them side by
        // side, some reaching past a screen edge; each one's coordinates
        // stay in the row table for the next.
        for (int k = 0; k < 3000; ++k) {
            const int cx = pick(-10, 330), cy = pick(-10, 210), r = k % 3 ? 12 : 40;
            const int16_t u = pick(0, 250), v = pick(0, 190);
            auto near = [&](int c) { return pick(c - r, c + r); };
            EnvTriangle(near(cx), near(cy), near(cx), near(cy), near(cx), near(cy), u, v, pick(u - 60, u + 60),
                        pick(v - 60, v + 60), pick(u - 60, u + 60), pick(v - 60, v + 60), target_, texture_);
        }
        rows.insert(rows.end(), target_, target_ + kPageBytes);
        const auto* coords = reinterpret_cast<const uint8_t*>(EdgeTexCoords);
        rows.insert(rows.end(), coords, coords + sizeof EdgeTexCoords);
        // Spans drawn into the page they read their texels from.
        const std::vector<uint8_t> texture(texture_, texture_ + kPageBytes);
        for (size_t k = 0; k < 40; ++k)
            EnvSpan(spans[k].xl, spans[k].xr, spans[k].y, spans[k].uL, spans[k].vL, spans[k].uR, spans[k].vR,
                    texture_, texture_);
        rows.insert(rows.end(), texture_, texture_ + kPageBytes);
        std::copy(texture.begin(), texture.end(), texture_);
        return rows;
    };
    // Edges of any 16-bit extent, walked into the row tables.
    auto walk = [&](Simd level) {
        SetSimdLevel(level);
        std::vector<int16_t> tables;
        for (int k = 0; k < 200; ++k) {
            std::memset(EdgeTable, 0, sizeof EdgeTable);
            std::memset(EdgeTexCoords, 0, sizeof EdgeTexCoords);
            const int16_t far = k % 2 ? 32767 : 300;
            EnvEdge(pick(-far, far), pick(-far, far), pick(-far, far), pick(-far, far), pick(-32768, 32767),
                    pick(-far, far), pick(-far, far), pick(-32768, 32767));
            const auto* t = reinterpret_cast<const int16_t*>(EdgeTable);
            const auto* c = reinterpret_cast<const int16_t*>(EdgeTexCoords);
            tables.insert(tables.end(), t, t + 400);
            tables.insert(tables.end(), c, c + 800);
        }
        std::memset(EdgeTable, 0, sizeof EdgeTable);
        return tables;
    };
    const uint32_t seed = rng();
    rng.seed(seed);
    const std::vector<int16_t> wantTables = walk(Simd::Plain);
    for (Simd level : {Simd::Sse2, Simd::Sse41, Simd::Avx2}) {
        if (level > SimdSupported()) break;
        rng.seed(seed);
        EXPECT_TRUE(walk(level) == wantTables) << "edges at " << SimdName(level);
    }

    rng.seed(seed);
    const std::vector<uint8_t> want = draw(Simd::Plain);
    for (Simd level : {Simd::Sse2, Simd::Sse41, Simd::Avx2}) {
        if (level > SimdSupported()) break;
        rng.seed(seed);
        EXPECT_TRUE(draw(level) == want) << SimdName(level);
    }
    SetSimdLevel(SimdSupported());
}
