// The page primitives: which offsets each call writes, wrapped offsets
// included, and the tail that the whole-picture calls leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gfx/page.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

// Runs drawing calls on fresh pages and compares the whole page, tail included, with the offsets
// they should write. The table gives those offsets as inclusive ranges, already wrapped at 65536,
// so HLine from 250 to 300 in row 204 becomes 65530 to 65535 and 0 to 44. The later tests check
// that whole-picture calls stop at offset 64000 and that AllocPage spreads its pages in memory.
TEST(PagePrimitives, WriteExactlyTheirOffsets) {
    constexpr uint8_t c = 9;
    struct Range {
        // Both ends are written. VSpan from row 5 to 6 at column 17 leaves row 6 out, so its range
        // is 5 * 320 + 17 = 1617 alone.
        uint32_t first, last;
    };
    const struct {
        const char* what;
        std::function<void(Page)> draw;
        // ZeroWords counts in words: 12180 are 24360 bytes, and 41480 + 24360 - 65536 = 304, so
        // the wrapped part ends at 303.
        std::vector<Range> written;
    } cases[] = {
        {"HLine right to left", [](Page p) { HLine(10, 5, 3, c, p); }, {{965, 970}}},
        {"HLine of one pixel", [](Page p) { HLine(7, 7, 0, c, p); }, {{7, 7}}},
        {"HLine ends compared unsigned", [](Page p) { HLine(-1, 3, 0, c, p); }, {{3, 65535}}},
        {"HLine across the end of the page", [](Page p) { HLine(250, 300, 204, c, p); }, {{65530, 65535}, {0, 44}}},
        {"Bar upside down draws nothing", [](Page p) { Bar(0, 10, 319, 9, c, p); }, {}},
        {"Bar of one row", [](Page p) { Bar(319, 0, 0, 0, c, p); }, {{0, 319}}},
        {"Bar of rows", [](Page p) { Bar(2, 1, 4, 3, c, p); }, {{322, 324}, {642, 644}, {962, 964}}},
        {"Bar compares its rows signed", [](Page p) { Bar(3, -1, 4, 0, c, p); }, {{65219, 65220}, {3, 4}}},
        {"VLine upside down draws nothing", [](Page p) { VLine(5, 4, 17, c, p); }, {}},
        {"VLine compares its rows unsigned", [](Page p) { VLine(-1, 2, 17, c, p); }, {}},
        {"VSpan leaves out its last row", [](Page p) { VSpan(17, 5, 6, c, p); }, {{1617, 1617}}},
        {"PutPixel is not clipped", [](Page p) { PutPixel(0, 205, c, p); }, {{64, 64}}},
        {"PutPixel takes the colour's low byte", [](Page p) { PutPixel(1, 0, 0x1209, p); }, {{1, 1}}},
        {"FillPage", [](Page p) { FillPage(p, 0x0109); }, {{0, 63999}}},
        {"ZeroWords wraps inside the page", [](Page p) { ZeroWords(p, 41480, 12180); }, {{41480, 65535}, {0, 303}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Chosen by the start of the case's text, so a zeroing case must keep that prefix. It
        // needs a page of 5s, because zeros written to a zeroed page would not show.
        const bool zeroes = std::string(k.what).rfind("ZeroWords", 0) == 0;
        OwnedPage page(zeroes ? 5 : 0);
        k.draw(page.p);
        Bytes expected(kPageBytes, zeroes ? 5 : 0);
        for (const Range& r : k.written)
            for (uint32_t o = r.first; o <= r.last; ++o) expected[o & 0xFFFF] = zeroes ? 0 : c;
        ASSERT_EQ(page.Copy(), expected);
    }

    OwnedPage column;
    VLine(0, 199, 0, c, column.p);
    // Both end rows belong to the line. Multiples of 320 from 64000 on lie in the tail and must
    // stay 0.
    for (int p = 0; p < kPageBytes; ++p) ASSERT_EQ(column.p[p], p % 320 == 0 && p < 64000 ? c : 0) << p;
    EXPECT_EQ(GetPixel(0, 199, column.p), c);
    // 205 * 320 = 65600 wraps to offset 64 when read, as it does in PutPixel.
    EXPECT_EQ(GetPixel(0, 205, column.p), column.p[64]);
}

TEST(PagePrimitives, WholePictureCallsLeaveTheTail) {
    OwnedPage src, dst;
    src.Randomise(1);
    // A different seed from the source, so that bytes left uncopied show up.
    dst.Randomise(2);
    // Saved before the first call and compared after each, so the culprit is known.
    const Bytes tail(dst.p + 64000, dst.p + 65536);
    CopyPage(src.p, dst.p);
    EXPECT_TRUE(std::equal(src.p, src.p + 64000, dst.p));
    EXPECT_EQ(Bytes(dst.p + 64000, dst.p + 65536), tail);
    ClearPage(dst.p);
    EXPECT_TRUE(std::all_of(dst.p, dst.p + 64000, [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(Bytes(dst.p + 64000, dst.p + 65536), tail);
    FillPage(dst.p, 77);
    EXPECT_TRUE(std::all_of(dst.p, dst.p + 64000, [](uint8_t v) { return v == 77; }));
    EXPECT_EQ(Bytes(dst.p + 64000, dst.p + 65536), tail);
}

// Pages made one after another start far apart modulo 4 KiB, from each
// other and from the screen, so that copying one into another never runs
// into 4 KiB aliasing; each comes zeroed, and freeing gives its block back.
TEST(AllocPage, PlacesPagesApartModulo4KiB) {
    std::vector<Page> pages;
    for (int i = 0; i < 7; ++i) pages.push_back(AllocPage());
    // The screen is the eighth start. Eight starts at least 512 apart on a 4096-byte circle leave
    // no slack, so one more page could not meet the check.
    std::vector<uintptr_t> starts{reinterpret_cast<uintptr_t>(PlatformFrameBuffer())};
    for (Page p : pages) {
        EXPECT_TRUE(std::all_of(p, p + kPageBytes, [](uint8_t v) { return v == 0; }));
        starts.push_back(reinterpret_cast<uintptr_t>(p));
    }
    for (size_t i = 0; i < starts.size(); ++i)
        for (size_t j = 0; j < starts.size(); ++j) {
            if (i == j) continue;
            // Unsigned subtraction followed by the mask gives the distance modulo 4096 even when
            // start j lies below start i. Going through both orders checks the gap on either side.
            const uintptr_t apart = (starts[j] - starts[i]) & 4095;
            EXPECT_GE(apart, 512u) << i << " to " << j;
            EXPECT_EQ(apart % 64, 0u) << "on the screen's cache-line grid";
        }
    // By reference, so that FreePage can set the stored pointer to null.
    for (Page& p : pages) {
        FreePage(p);
        EXPECT_EQ(p, nullptr);
    }
}
