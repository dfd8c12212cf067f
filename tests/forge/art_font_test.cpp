// art_font_test.cpp -- the forged title font, loaded and drawn by the demo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "forge/art.h"
#include "gfx/page.h"
#include "gfx/wirefont.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Forges the wire font once for the whole suite, writes it to a scratch file and reads it back
// through LoadWireFont, so the tests can hold the forged bytes against the loaded record. The file
// has to be written and FileName set before the load. Two tests walk the glyph records, checking
// their layout and the shading of their strokes; the last draws a title with WireText and measures
// what lands on the page.
struct FontFixture : ::testing::Test {
    static std::vector<uint8_t>* bytes;
    static nebula::WireFontRecord* font;
    static test_support::ScratchDir* scratch;
    static fs::path file;

    static void SetUpTestSuite() {
        bytes = new std::vector<uint8_t>(forge::BuildWireFont());
        scratch = new test_support::ScratchDir("font");
        file = scratch->path / nebula::kWireFontFile;
        ASSERT_TRUE(forge::WriteFileBytes(file.string(), *bytes));
        font = new nebula::WireFontRecord;
        font->FileName = file.string();
        nebula::LoadWireFont(*font, 0);
    }
    static void TearDownTestSuite() {
        nebula::FreeWireFont(*font);
        delete font;
        delete bytes;
        delete scratch;
    }
    // Glyph numbers run from 1 to GlyphField - 1, which leaves 0 free as Find's answer for a
    // character the font lacks.
    static int Glyphs() { return font->GlyphField - 1; }
    static int Find(char c) {
        for (int j = 1; j <= Glyphs(); ++j)
            if (font->Codes[j] == static_cast<uint8_t>(c)) return j;
        return 0;
    }
};
std::vector<uint8_t>* FontFixture::bytes = nullptr;
nebula::WireFontRecord* FontFixture::font = nullptr;
test_support::ScratchDir* FontFixture::scratch = nullptr;
fs::path FontFixture::file;

TEST_F(FontFixture, LoadsWithEveryCharacterOfTheTitles) {
    EXPECT_LT(bytes->size(), 65536u);
    EXPECT_EQ(font->FileSize, static_cast<int32_t>(bytes->size()));
    const int height = font->LastRow + 1;
    EXPECT_GE(height, 30);
    EXPECT_LE(height, 48);
    // 43 is the length of the needed string below: 26 letters, 10 digits and 7 marks.
    EXPECT_GE(Glyphs(), 43);
    EXPECT_LE(Glyphs(), nebula::kMaxGlyphs);
    const std::string needed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-':";
    for (char c : needed) EXPECT_NE(Find(c), 0) << c;
    EXPECT_EQ(Find(' '), 0);  // the renderer advances 10 columns for a space itself
    // The records end exactly at the end of the file.
    const int last = Glyphs();
    // The byte just before a glyph's pixels holds its width less one: a stored 19 means 20
    // columns.
    const int width = font->Image[font->Starts[last] - 1] + 1;
    EXPECT_EQ(font->Starts[last] + width * height, font->FileSize);
}

TEST_F(FontFixture, StrokesRiseTowardsTheirMiddle) {
    const int height = font->LastRow + 1;
    for (int j = 1; j <= Glyphs(); ++j) {
        SCOPED_TRACE(std::string("glyph ") + static_cast<char>(font->Codes[j]));
        const uint8_t* px = font->Image + font->Starts[j];
        const int width = font->Image[font->Starts[j] - 1] + 1;
        // Pixels lie column by column, so at height 40 the pixel (2, 5) is px[85]. Outside the
        // glyph everything counts as see-through.
        auto at = [&](int x, int y) -> int {
            if (x < 0 || y < 0 || x >= width || y >= height) return 0;
            return px[x * height + y];
        };
        // Each drawn pixel's distance (in steps) from the nearest see-through one.
        std::vector<int> depth(width * height, 0);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) depth[x * height + y] = at(x, y) ? 1000 : 0;
        // Each pass lowers a pixel to its nearest neighbour's depth plus one, and never below the
        // true distance. After pass n all distances up to n are exact, so 8 passes more than
        // settle the 1 and 3 tested below.
        for (int pass = 0; pass < 8; ++pass) {
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y) {
                    int& d = depth[x * height + y];
                    if (!d) continue;
                    auto n = [&](int xx, int yy) {
                        return (xx < 0 || yy < 0 || xx >= width || yy >= height) ? 0 : depth[xx * height + yy];
                    };
                    d = std::min({d, n(x - 1, y) + 1, n(x + 1, y) + 1, n(x, y - 1) + 1, n(x, y + 1) + 1});
                }
            }
        }
        // Across a long bar five pixels thick the depths read 1 2 3 2 1: the outer two are rim,
        // the middle one is core, and depth 2 counts for neither.
        double rim = 0, core = 0;
        int rims = 0, cores = 0, drawn = 0;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const int v = at(x, y), d = depth[x * height + y];
                if (!v) continue;
                ++drawn;
                EXPECT_GE(v, 2) << "value 1 would draw colour 0";
                if (d == 1) rim += v, ++rims;
                if (d >= 3) core += v, ++cores;
            }
        }
        ASSERT_GT(drawn, 30);
        // Both counts divide below, so neither may be zero.
        ASSERT_GT(rims, 0);
        ASSERT_GT(cores, 0);
        EXPECT_LT(rim / rims + 60, core / cores);
        // Blank columns at both sides keep neighbouring glyphs apart.
        for (int y = 0; y < height; ++y) EXPECT_EQ(at(0, y) + at(width - 1, y), 0);
    }
}

TEST_F(FontFixture, TheFirstTitleStartsWhollyOnTheScreen) {
    // "MUSIC VIDEO" enters at column 0 and drifts to the right.
    nebula::Page page = nebula::AllocPage();
    nebula::ClearPage(page);
    nebula::WireText(0, 140, "MUSIC VIDEO", *font, page, 1, 0);
    // If nothing is drawn, right stays -1 and fails the first check; top and bottom would pass
    // with their starting values.
    int right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (page[y * 320 + x]) right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GT(right, 250);
    EXPECT_LT(right, 316);
    EXPECT_GE(top, 140);
    EXPECT_LT(bottom, 140 + font->LastRow + 1);
    nebula::FreePage(page);
}

}  // namespace
