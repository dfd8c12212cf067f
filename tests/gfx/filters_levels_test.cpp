// The vector versions of the filters against the plain ones: every level
// the processor supports must leave both pages exactly as the plain level
// does, page tails included, on random pages and at the edges of the vector
// paths (wrapped ranges, odd lengths, zooms and shifts that leave them).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/blend.h"
#include "gfx/cpu.h"
#include "gfx/filters.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

namespace {

// The levels above plain that this processor runs.
std::vector<Simd> FastLevels() {
    std::vector<Simd> levels;
    for (Simd l : {Simd::Sse2, Simd::Sse41, Simd::Avx2})
        if (l <= SimdSupported()) levels.push_back(l);
    return levels;
}

struct RestoreLevel {
    ~RestoreLevel() { SetSimdLevel(SimdSupported()); }
};

enum class Fill { Noise, Sparse, Bright, Runs };

void FillWith(Page p, Fill fill, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < kPageBytes; ++i) {
        const uint32_t r = rng();
        switch (fill) {
            case Fill::Noise: p[i] = static_cast<uint8_t>(r); break;
            case Fill::Sparse: p[i] = r % 3 == 0 ? 0 : static_cast<uint8_t>(r >> 8); break;
            case Fill::Bright: p[i] = static_cast<uint8_t>(255 - (r & 7)); break;
            // Runs of one value, most of them longer than a vector, as
            // around the objects drawn on their background.
            case Fill::Runs: p[i] = r % 50 == 0 ? static_cast<uint8_t>(r >> 8) : i == 0 ? 31 : p[i - 1]; break;
        }
    }
}

struct Case {
    std::string what;
    std::function<void(Page, Page)> filter;  // on the pages (a, b)
};

// Runs each case on the same two pages at the plain level and at every
// faster one, and compares all 65536 bytes of both pages.
void ExpectSameAtEveryLevel(const std::vector<Case>& cases, Fill fill = Fill::Noise) {
    RestoreLevel restore;
    uint32_t seed = 1;
    for (const Case& c : cases) {
        ++seed;
        OwnedPage a, b;
        FillWith(a.p, fill, seed);
        FillWith(b.p, fill, seed * 7919);
        const Bytes a0 = a.Copy(), b0 = b.Copy();
        SetSimdLevel(Simd::Plain);
        c.filter(a.p, b.p);
        const Bytes wantA = a.Copy(), wantB = b.Copy();
        for (Simd level : FastLevels()) {
            std::copy(a0.begin(), a0.end(), a.p);
            std::copy(b0.begin(), b0.end(), b.p);
            SetSimdLevel(level);
            c.filter(a.p, b.p);
            EXPECT_EQ(a.Copy(), wantA) << c.what << " at " << SimdName(level) << ": first page";
            EXPECT_EQ(b.Copy(), wantB) << c.what << " at " << SimdName(level) << ": second page";
        }
    }
}

}  // namespace

TEST(FilterLevels, ZoomPage) {
    std::vector<Case> cases;
    const struct {
        uint16_t zoom;
        uint8_t cx, cy;
    } zooms[] = {
        {128, 160, 100}, {127, 160, 100}, {103, 10, 190}, {110, 255, 0}, {64, 200, 50}, {1, 160, 100},
        // Rows sampled past the end of the page; zooms that shrink.
        {100, 250, 255}, {102, 0, 255}, {129, 160, 100}, {200, 255, 255}, {400, 30, 30}};
    for (const auto& z : zooms)
        cases.push_back({"zoom " + std::to_string(z.zoom) + " about " + std::to_string(z.cx) + "," +
                             std::to_string(z.cy),
                         [z](Page a, Page b) { ZoomPage(a, b, z.zoom, z.cx, z.cy); }});
    ExpectSameAtEveryLevel(cases);
}

TEST(FilterLevels, BlurPage) {
    const std::vector<Case> cases = {{"one pass", [](Page a, Page) { BlurPage(a); }},
                                     {"two passes", [](Page a, Page) {
                                          BlurPage(a);
                                          BlurPage(a);
                                      }}};
    for (Fill fill : {Fill::Noise, Fill::Sparse, Fill::Bright}) ExpectSameAtEveryLevel(cases, fill);
}

TEST(FilterLevels, EmbossPage) {
    std::vector<Case> cases;
    // Shifts up and down, left and right, none, and far enough that the
    // partner offset wraps past the end of the page inside the range.
    const struct {
        long double distance, angle;
    } shifts[] = {{0, 0}, {4, 0.3L}, {5, 2.0L}, {6, -1.2L}, {6, 3.1L}, {1, 1.5708L}, {150, 0.1L}, {120, 3.0L}};
    for (const auto& s : shifts)
        cases.push_back({"emboss " + std::to_string(static_cast<double>(s.distance)) + " at " +
                             std::to_string(static_cast<double>(s.angle)),
                         [s](Page a, Page b) { EmbossPage(b, a, s.distance, s.angle); }});
    cases.push_back({"emboss of a page into itself", [](Page a, Page) { EmbossPage(a, a, 5, 0.5L); }});
    ExpectSameAtEveryLevel(cases);
}

TEST(FilterLevels, RotozoomTile) {
    BuildSinTables();
    std::vector<Case> cases;
    const struct {
        uint16_t angle;
        long double scale;
        int16_t cx, cy;
    } turns[] = {{0, 1, 160, 100}, {77, 0.8L, 160, 100}, {300, 0.5L, -40, 250}, {628 + 500, 2.7L, 0, 0},
                 {65535, 0, 319, 199}, {150, -1.3L, 1000, -1000}};
    for (const auto& t : turns)
        cases.push_back({"rotozoom " + std::to_string(t.angle) + " by " + std::to_string(static_cast<double>(t.scale)),
                         [t](Page a, Page b) { RotozoomTile(a, b, t.angle, t.scale, t.cx, t.cy); }});
    ExpectSameAtEveryLevel(cases);
}

TEST(FilterLevels, BlendAndMaskedCopy) {
    // A table of noise, so that every index matters.
    OwnedPage table;
    table.Randomise(99);
    uint8_t* const demoTable = BlendTable;
    BlendTable = table.p;
    std::vector<Case> cases;
    // Whole picture, the overlay's ranges, one pair, odd and short lengths,
    // the whole page, and ranges that wrap past offset 65535.
    const struct {
        uint16_t start;
        uint32_t end;
    } ranges[] = {{0, 64000}, {41480, 63000}, {41480, 64000}, {10, 12}, {7, 40}, {0, 65535}, {65000, 66000},
                  {65535, 65537}};
    for (const auto& r : ranges) {
        const std::string span = std::to_string(r.start) + ".." + std::to_string(r.end);
        cases.push_back({"blend " + span, [r](Page a, Page b) { BlendPages(a, b, r.start, r.end); }});
        cases.push_back({"masked copy " + span, [r](Page a, Page b) { CopyNonZero(a, b, r.start, r.end); }});
    }
    for (Fill fill : {Fill::Sparse, Fill::Runs}) ExpectSameAtEveryLevel(cases, fill);
    BlendTable = demoTable;
}

TEST(FilterLevels, MirrorQuarter) {
    ExpectSameAtEveryLevel({{"mirror", [](Page a, Page) { MirrorQuarter(a); }}});
}
