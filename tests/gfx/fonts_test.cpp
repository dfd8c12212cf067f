// The wire font (loading, refusing bad files, drawing clipped and direct)
// and the ROM-font text.
#include <gtest/gtest.h>

#include "art/font8x8.h"
#include "gfx/romfont.h"
#include "gfx/wirefont.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

namespace {

// One glyph as a test describes it; MakeFont turns it into a record of code, column count less
// one, then the pixels column by column. At least one column is needed, since an empty list would
// store 255 as the width byte.
struct Glyph {
    uint8_t code;
    std::vector<Bytes> columns;  // each LastRow + 1 bytes, top row first
};

// Builds a font file in memory: a 1068-byte header (300 bytes, then 768 colour bytes), followed by
// the glyph records. Column lengths are not checked against lastRow, so the caller must keep them
// in step.
Bytes MakeFont(uint8_t lastRow, uint8_t glyphField, const std::vector<Glyph>& glyphs) {
    Bytes f(1068, 0);
    f[1] = lastRow;
    // Kept separate from glyphs.size() so that a test can make the two disagree. The matching
    // value is the number of glyphs plus one: three glyphs go with 4.
    f[3] = glyphField;
    for (int k = 0; k < 768; ++k) f[300 + k] = static_cast<uint8_t>(k * 3);
    for (const Glyph& g : glyphs) {
        f.push_back(g.code);
        // 'A' with two columns stores 1, and 'B' with one column stores 0, which is the "width 0"
        // of the drawing cases.
        f.push_back(static_cast<uint8_t>(g.columns.size() - 1));
        for (const Bytes& column : g.columns) f.insert(f.end(), column.begin(), column.end());
    }
    return f;
}

// Three rows: 'A' two columns, 'B' one, 'W' seven columns of value 2(l + 1).
const Glyph kA{'A', {{2, 4, 6}, {0, 8, 10}}};
// Values picked for the halving: 20 and 21 both come out as 10, and 1 comes out as 0, which is
// still drawn, as the bare base colour.
const Glyph kB{'B', {{20, 21, 1}}};
// A different value in each column shows which columns survive clipping, and seven columns leave
// some over when five are lost at the left edge.
const Glyph kW{'W', {{2, 2, 2}, {4, 4, 4}, {6, 6, 6}, {8, 8, 8}, {10, 10, 10}, {12, 12, 12}, {14, 14, 14}}};
// With a base of 100 even a raw 1 lands as 100, distinct from the zeros of a blank page.
constexpr uint8_t kBase = 100;

// Writes the bytes to test.fnt in the current directory and loads them from there, so a ScratchDir
// must be entered first. Several may live at once although they share the file name: each later
// one overwrites the file after the earlier ones have loaded it.
struct LoadedFont {
    WireFontRecord font;
    LoadedFont(const Bytes& bytes, uint8_t base = kBase) {
        WriteFile("test.fnt", bytes);
        font.FileName = "test.fnt";
        LoadWireFont(font, base);
    }
    // Also runs after a test has released the font itself, so FreeWireFont must accept a record
    // whose Image is already null.
    ~LoadedFont() { FreeWireFont(font); }
};

// An expected pixel, held as a page offset rather than as x and y so that a case can also name
// bytes in the tail below the 200 visible rows.
struct Px {
    uint32_t offset;
    int v;
};
// There is no range check: x = 320 gives column 0 of the next row, and a negative y gives a huge
// value that is only meaningful modulo 65536. At(10, -1) masked with 0xFFFF is 65226, the same as
// 65536 - 320 + 10.
uint32_t At(int x, int y) { return static_cast<uint32_t>(y * 320 + x); }

}  // namespace

TEST(LoadWireFont, FillsTheRecord) {
    ScratchDir dir("gfx_font_load", /*enter=*/true);
    const Bytes bytes = MakeFont(2, 4, {kA, kB, kW});
    LoadedFont f(bytes, 7);
    EXPECT_EQ(f.font.FileSize, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(f.font.LastRow, 2);
    EXPECT_EQ(f.font.GlyphField, 4);
    EXPECT_EQ(f.font.ColourBase, 7);
    for (int k = 0; k < 768; ++k) ASSERT_EQ(f.font.Colours[k], bytes[300 + k]) << k;
    ASSERT_NE(f.font.Image, nullptr);
    // The image is the whole file, header included, which is why Starts below counts from the
    // start of the file.
    EXPECT_EQ(Bytes(f.font.Image, f.font.Image + bytes.size()), bytes);
    EXPECT_EQ(f.font.Codes[1], 'A');
    EXPECT_EQ(f.font.Codes[2], 'B');
    EXPECT_EQ(f.font.Codes[3], 'W');
    // Glyph numbers begin at 1, and a start points past the code and width bytes to the first
    // pixel: 1068 + 2 = 1070. 'A' has 2 columns of 3 rows, so the next start is 1070 + 6 + 2 =
    // 1078, and the one after 'B' is 1078 + 3 + 2 = 1083.
    EXPECT_EQ(f.font.Starts[1], 1070);
    EXPECT_EQ(f.font.Starts[2], 1070 + 6 + 2);
    EXPECT_EQ(f.font.Starts[3], 1078 + 3 + 2);

    FreeWireFont(f.font);
    EXPECT_EQ(f.font.Image, nullptr);
    EXPECT_EQ(f.font.GlyphField, 4) << "the rest of the record stays";
    EXPECT_EQ(f.font.Starts[3], 1083);
}

TEST(LoadWireFont, EdgesOfTheFileThatAreAccepted) {
    ScratchDir dir("gfx_font_edges", /*enter=*/true);
    {
        LoadedFont f(MakeFont(0, 2, {Glyph{'x', {{1}}}}));  // the header and one glyph of one pixel
        EXPECT_EQ(f.font.FileSize, 1068 + 3);
    }
    {
        Bytes big = MakeFont(0, 2, {Glyph{'x', {{1}}}});
        // GlyphField 2 means one record is read, so the filler after it is never taken for a
        // glyph.
        big.resize(65535, 9);  // the largest file
        LoadedFont f(big);
        EXPECT_EQ(f.font.FileSize, 65535);
    }
    {
        std::vector<Glyph> hundred(100, Glyph{'x', {{1}}});
        LoadedFont f(MakeFont(0, 101, hundred));
        // Each record is 3 bytes long (code, width, one pixel), so the hundredth starts its pixels
        // at 1068 + 297 + 2 = 1367.
        EXPECT_EQ(f.font.Starts[100], 1068 + 99 * 3 + 2);
    }
    {
        // A record after the GlyphField - 1 that are read is ignored, even cut short.
        Bytes bytes = MakeFont(2, 2, {kA, kW});
        bytes.resize(bytes.size() - 5);
        LoadedFont f(bytes);
        EXPECT_EQ(f.font.Codes[1], 'A');
    }
}

TEST(LoadWireFont, RefusesFilesItCannotUse) {
    ScratchDir dir("gfx_font_bad", /*enter=*/true);
    Bytes cut = MakeFont(2, 3, {kA, kW});
    // Only the final pixel of 'W' is missing, the smallest cut that must be noticed.
    cut.pop_back();
    Bytes big = MakeFont(0, 0, {});
    // One byte over the largest accepted file. Its GlyphField is 0 as well, so the expected
    // message also pins that the size is checked before the glyph count.
    big.resize(65536);
    // All 101 records are really present, so the file for GlyphField 102 can be refused for its
    // count alone and not for being cut short.
    std::vector<Glyph> many(101, Glyph{'x', {{1}}});
    const struct {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"64 KiB or more", big, "smaller than 65536"},
        {"shorter than its header", Bytes(1067, 0), "fewer than its 1068-byte header"},
        {"empty", Bytes(), "fewer than its 1068-byte header"},
        {"no glyphs: GlyphField 1", MakeFont(2, 1, {kA}), "it holds no glyphs \\(its glyph count byte is 1\\)"},
        {"no glyphs: all zeros", Bytes(58568, 0), "it holds no glyphs \\(its glyph count byte is 0\\)"},
        {"more than 100 glyphs", MakeFont(0, 102, many), "more than 100"},
        {"GlyphField 255", MakeFont(0, 255, many), "more than 100"},
        {"pixels of the last glyph cut short", cut, "glyph 2 of 2 runs past the end"},
        {"a glyph record missing", MakeFont(2, 4, {kA, kB}), "glyph 3 of 3 runs past the end"},
        {"a glyph's width byte missing", [] { Bytes b = MakeFont(2, 3, {kA}); b.push_back('Q'); return b; }(),
         "glyph 2 of 2 runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bad.fnt", c.bytes);
        WireFontRecord font;
        font.FileName = "bad.fnt";
        // The load runs in a child process that exits, so the record here stays unloaded and needs
        // no release. The message is a regular expression, hence the escaped brackets in the
        // table.
        EXPECT_EXIT(LoadWireFont(font, 0), testing::ExitedWithCode(100), std::string("bad.fnt: .*") + c.message);
    }
    WireFontRecord font;
    font.FileName = "wire.fnt";
    EXPECT_EXIT(LoadWireFont(font, 0), testing::ExitedWithCode(2), "wire.fnt: cannot open");
}

TEST(WireText, DrawsGlyphsClippedAndDirect) {
    ScratchDir dir("gfx_font_draw", /*enter=*/true);
    LoadedFont abw(MakeFont(2, 4, {kA, kB, kW}));
    LoadedFont twoA(MakeFont(2, 4, {kB, Glyph{'A', {{30, 30, 30}}}, kA}));  // the later 'A' counts
    LoadedFont space(MakeFont(2, 3, {Glyph{' ', {{40, 40, 40}, {42, 42, 42}}}, kA}));
    // Records that hold no glyphs (the loader refuses such files).
    LoadedFont none(MakeFont(2, 2, {kA}));
    // Changed after loading, because the loader would end the program on such a file; this reaches
    // WireText's own handling of the value.
    none.font.GlyphField = 1;
    LoadedFont zero(MakeFont(2, 2, {kA}));
    zero.font.GlyphField = 0;

    // 'A' at (x, y): columns (2, 4, 6) and (-, 8, 10) halved, plus the base.
    auto glyphA = [](int x, int y) {
        // Column 0 holds 2, 4, 6, halved to 1, 2, 3 and drawn as 101 to 103. Column 1 starts with
        // the transparent 0, so its top pixel is left out, and 8 and 10 give 104 and 105.
        return std::vector<Px>{{At(x, y), 101}, {At(x, y + 1), 102}, {At(x, y + 2), 103}, {At(x + 1, y + 1), 104},
                               {At(x + 1, y + 2), 105}};
    };
    auto glyphB = [](int x, int y) {
        return std::vector<Px>{{At(x, y), 110}, {At(x, y + 1), 110}, {At(x, y + 2), 100}};
    };
    auto join = [](std::vector<Px> a, const std::vector<Px>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Px> wRight;  // 'W' at x = 316, row 50: columns 0..3 only
    for (int l = 0; l < 4; ++l)
        for (int m = 0; m < 3; ++m) wRight.push_back({At(316 + l, 50 + m), kBase + l + 1});
    // Column 4 falls on x = 320, so its rows 50 to 52 appear at x = 0 in rows 51 to 53.
    std::vector<Px> wWrapped;  // the same direct: columns 4..6 go on in the next rows
    for (int l = 0; l < 7; ++l)
        for (int m = 0; m < 3; ++m) wWrapped.push_back({At(316 + l, 50 + m), kBase + l + 1});

    const struct Case {
        const char* what;
        // A reference, so the fonts above must outlive the table, and the GlyphField changes made
        // to two of them are seen here.
        const WireFontRecord& font;
        const char* text;
        int16_t x, y;
        uint8_t clipped, transparent;
        std::vector<Px> drawn;
    } cases[] = {
        {"one glyph; transparent 0 skips 0 and draws 1", abw.font, "A", 10, 20, 1, 0, glyphA(10, 20)},
        {"a glyph advances by its width and a blank column", abw.font, "AB", 10, 20, 1, 0,
         join(glyphA(10, 20), glyphB(13, 20))},
        {"a character without a glyph takes no room", abw.font, "A?B", 10, 20, 1, 0,
         join(glyphA(10, 20), glyphB(13, 20))},
        {"a space without a glyph advances by 10", abw.font, " B", 10, 20, 1, 0, glyphB(20, 20)},
        {"a glyph of width 0 advances by 2", abw.font, "BB", 10, 20, 1, 0, join(glyphB(10, 20), glyphB(12, 20))},
        {"the transparent value is the raw byte", abw.font, "A", 10, 20, 1, 2,
         {{At(10, 21), 102}, {At(10, 22), 103}, {At(11, 20), 100}, {At(11, 21), 104}, {At(11, 22), 105}}},
        {"clipped at the left, whole columns", abw.font, "A", -1, 20, 1, 0, {{At(0, 21), 104}, {At(0, 22), 105}}},
        {"clipped: starting at x = -5 loses five columns", abw.font, "W", -5, 20, 1, 0,
         {{At(0, 20), 106}, {At(0, 21), 106}, {At(0, 22), 106}, {At(1, 20), 107}, {At(1, 21), 107}, {At(1, 22), 107}}},
        {"clipped at the right", abw.font, "W", 316, 50, 1, 0, wRight},
        {"clipped at the top", abw.font, "A", 10, -1, 1, 0,
         {{At(10, 0), 102}, {At(10, 1), 103}, {At(11, 0), 104}, {At(11, 1), 105}}},
        {"clipped at the bottom", abw.font, "A", 10, 198, 1, 0, {{At(10, 198), 101}, {At(10, 199), 102}, {At(11, 199), 104}}},
        {"direct past the right edge goes on in the next rows", abw.font, "W", 316, 50, 0, 0, wWrapped},
        {"direct above the top wraps into the page tail", abw.font, "A", 10, -1, 0, 0,
         {{65536 - 320 + 10, 101}, {At(10, 0), 102}, {At(10, 1), 103}, {At(11, 0), 104}, {At(11, 1), 105}}},
        {"of two glyphs for a character the later one", twoA.font, "A", 10, 20, 1, 0, glyphA(10, 20)},
        {"a space with a glyph: 10, then the glyph", space.font, " A", 10, 20, 1, 0,
         join({{At(20, 20), 120}, {At(20, 21), 120}, {At(20, 22), 120}, {At(21, 20), 121}, {At(21, 21), 121},
               {At(21, 22), 121}},
              glyphA(23, 20))},
        {"GlyphField 1: no glyphs", none.font, "A A", 10, 20, 1, 0, {}},
        {"GlyphField 0: no glyphs", zero.font, "A A", 10, 20, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedPage page;
        // Drawn on a fresh zeroed page, so a pixel left by an earlier case cannot hide a missing
        // one.
        WireText(c.x, c.y, c.text, c.font, page.p, c.clipped, c.transparent);
        Bytes expected(kPageBytes, 0);
        for (const Px& px : c.drawn) expected[px.offset & 0xFFFF] = static_cast<uint8_t>(px.v);
        // Goes through the tail past the 64000 visible bytes too, so a stray write there fails the
        // case.
        for (int p = 0; p < kPageBytes; ++p)
            ASSERT_EQ(page.p[p], expected[p]) << "pixel (" << p % 320 << ", " << p / 320 << ")";
    }

    // The glyph count and starts stay in the record after release, so the null Image is what must
    // stop WireText from drawing.
    FreeWireFont(abw.font);
    OwnedPage page;
    WireText(10, 20, "AB", abw.font, page.p, 1, 0);
    EXPECT_EQ(page.Copy(), Bytes(kPageBytes, 0)) << "a released font draws nothing";
}

TEST(RomText, DrawsTheMachineFontRowByRow) {
    // Every pixel of the text: set where the font's bit is, bit 7 leftmost,
    // in colour + row, nothing elsewhere.
    const struct {
        int16_t x, y;
        uint16_t colour;
        const char* text;
    } cases[] = {
        {1, 10, 1, "CALCULATING COLOR LOOKUP TABLE."},
        {0, 0, 16, "Az09"},
        {100, 192, 250, "wrap"},  // colours 250..255, 0, 1
        {0, 100, 0x1234, "!"},     // the low byte counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OwnedPage page;
        RomText(c.x, c.y, c.colour, c.text, page.p);
        Bytes expected(kPageBytes, 0);
        // Rebuilds the text from the font table: character i begins at x + 8 * i, so the second
        // one of the first case begins at column 9. The cast to uint8_t keeps a character above
        // 127 from becoming a negative index.
        for (size_t i = 0; c.text[i]; ++i)
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 8; ++k)
                    if (RomFont8x8[static_cast<uint8_t>(c.text[i])][r] & (0x80 >> k))
                        expected[At(c.x + 8 * static_cast<int>(i) + k, c.y + r)] = static_cast<uint8_t>(c.colour + r);
        EXPECT_EQ(page.Copy(), expected);
    }

    OwnedPage page;
    RomText(1, 10, 1, "CALCULATING COLOR LOOKUP TABLE.", page.p);
    // The starting limits are outside the screen, so if nothing were drawn minY would stay 200 and
    // the exact check on it would fail, though the other three would pass.
    int minX = 320, maxX = -1, minY = 200, maxY = -1;
    for (int p = 0; p < kPageBytes; ++p)
        if (page.p[p]) {
            minX = std::min(minX, p % 320), maxX = std::max(maxX, p % 320);
            minY = std::min(minY, p / 320), maxY = std::max(maxY, p / 320);
        }
    EXPECT_GE(minX, 1);
    // 31 characters of 8 columns starting at x = 1 end at 1 + 248 - 1 = 248, and eight rows from
    // 10 end at 17.
    EXPECT_LE(maxX, 248);
    EXPECT_EQ(minY, 10);
    EXPECT_LE(maxY, 17);

    const struct {
        const char* what;
        std::string text;
    } blank[] = {{"empty text", ""}, {"a space", " "}, {"characters outside the font", "\x80\xff"}};
    for (const auto& b : blank) {
        OwnedPage p;
        RomText(5, 5, 1, b.text, p.p);
        EXPECT_EQ(p.Copy(), Bytes(kPageBytes, 0)) << b.what;
    }
}

TEST(RomText, TextPastTheRightEdgeGoesOnInTheNextRows) {
    OwnedPage a, b;
    RomText(312, 5, 1, "HI", a.p);
    // The colour follows the row within the glyph, not the screen row, so starting one row lower
    // with the same colour gives identical pixels.
    RomText(0, 6, 1, "I", b.p);  // column 320 of row 5 is column 0 of row 6
    RomText(312, 5, 1, "H", b.p);
    EXPECT_EQ(a.Copy(), b.Copy());
    OwnedPage c, d;
    // The hex escape ends before the Q, which is no hex digit, so this is two characters and the Q
    // lands at 5 + 8 = 13.
    RomText(5, 5, 1, "\x80Q", c.p);  // a character outside the font still takes its 8 columns
    RomText(13, 5, 1, "Q", d.p);
    EXPECT_EQ(c.Copy(), d.Copy());
}
