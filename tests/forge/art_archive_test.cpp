// art_archive_test.cpp -- the forged picture archive: slots, PCX files, the
// pictures as the demo loads them, the blend table, and other readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "forge/art.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

using nebula::kArchivePictureCount;
using nebula::kArchivePictures;
using nebula::Rgb;

struct ArchiveFixture : ::testing::Test {
    static forge::ArtArchive* art;
    static test_support::ScratchDir* scratch;
    static fs::path dir;

    static void SetUpTestSuite() {
        art = new forge::ArtArchive(forge::BuildArchive());
        scratch = new test_support::ScratchDir("art");
        dir = scratch->path;
        ASSERT_TRUE(forge::WriteFileBytes((dir / nebula::kDataArchive).string(), art->bytes));
    }
    static void TearDownTestSuite() {
        delete art;
        art = nullptr;
        delete scratch;
        scratch = nullptr;
    }
    static const uint8_t* Entry(int i) { return art->bytes.data() + kArchivePictures[i].offset; }
    static int Get16(const uint8_t* e, int at) { return static_cast<int16_t>(e[at] | (e[at + 1] << 8)); }
    static std::string ArchivePath() { return (dir / nebula::kDataArchive).string(); }
};
test_support::ScratchDir* ArchiveFixture::scratch = nullptr;
forge::ArtArchive* ArchiveFixture::art = nullptr;
fs::path ArchiveFixture::dir;

bool SameColour(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The blend rule written out on its own: the mean of the two colours with
// halves to even, the first nearest colour, black letting b through.
uint8_t ReferenceBlend(const Rgb* p, int a, int b) {
    if (p[a].r == 0 && p[a].g == 0 && p[a].b == 0) return static_cast<uint8_t>(b);
    const int t[3] = {static_cast<int>(std::nearbyint((p[a].r + p[b].r) * 0.5)),
                      static_cast<int>(std::nearbyint((p[a].g + p[b].g) * 0.5)),
                      static_cast<int>(std::nearbyint((p[a].b + p[b].b) * 0.5))};
    int best = 255, result = 0;
    for (int m = 0; m < 256; ++m) {
        const int d = std::abs(t[0] - p[m].r) + std::abs(t[1] - p[m].g) + std::abs(t[2] - p[m].b);
        if (d < best) {
            result = m;
            best = d;
            if (best < 1) break;
        }
    }
    return static_cast<uint8_t>(result);
}

TEST_F(ArchiveFixture, EveryEntryIsACompletePcxFileFillingItsSlot) {
    const nebula::ArchiveEntry& last = kArchivePictures[kArchivePictureCount - 1];
    EXPECT_EQ(art->bytes.size(), last.offset + last.length);
    EXPECT_EQ(kArchivePictures[0].offset, 65536u);
    EXPECT_TRUE(art->complete);
    for (int i = 0; i < kArchivePictureCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        if (i > 0) {
            EXPECT_EQ(kArchivePictures[i].offset, kArchivePictures[i - 1].offset + kArchivePictures[i - 1].length);
        }
        const uint8_t* e = Entry(i);
        EXPECT_EQ(e[0], 10);  // manufacturer
        EXPECT_EQ(e[1], 5);   // version
        EXPECT_EQ(e[2], 1);   // run-length coded
        EXPECT_EQ(e[3], 8);   // bits per pixel
        EXPECT_EQ(e[65], 1);  // one plane
        const int xmin = Get16(e, 4), ymin = Get16(e, 6), xmax = Get16(e, 8), ymax = Get16(e, 10);
        EXPECT_GE(xmin, 0);
        EXPECT_GE(ymin, 0);
        EXPECT_LE(xmax, 319);
        EXPECT_LE(ymax, 199);
        EXPECT_EQ(Get16(e, 66), xmax - xmin + 1);  // bytes per line
        EXPECT_EQ((xmax - xmin + 1) % 2, 0);
        EXPECT_EQ(e[kArchivePictures[i].length - 769], 0x0C);
        EXPECT_LE(art->codedBytes[i], static_cast<int>(kArchivePictures[i].length));
        // Runs never cross a scan line: decoding line by line ends exactly at
        // the end of each line.
        size_t pos = 128;
        const int width = xmax - xmin + 1;
        for (int y = ymin; y <= ymax; ++y) {
            int x = 0;
            while (x < width) {
                const uint8_t b = e[pos++];
                if (b >= 0xC0) {
                    ASSERT_GT(b, 0xC0) << "row " << y;
                    x += b - 0xC0;
                    ++pos;
                } else {
                    ++x;
                }
            }
            ASSERT_EQ(x, width) << "a run crosses the end of row " << y;
        }
        EXPECT_EQ(pos, kArchivePictures[i].length - 769u);
    }
}

TEST_F(ArchiveFixture, TheDemosLoaderGivesEachPictureAndPalette) {
    nebula::Page page = nebula::AllocPage();
    for (int i = 0; i < kArchivePictureCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const forge::Picture& pic = art->pictures[i];
        nebula::ClearPage(page);
        nebula::LoadPcx(page, ArchivePath(), 255, 0, kArchivePictures[i]);
        int wrong = 0, outside = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool in = x >= pic.x0 && x < pic.x0 + pic.width && y >= pic.y0 && y < pic.y0 + pic.height;
                const uint8_t got = page[y * 320 + x];
                if (in) wrong += got != pic.at(x - pic.x0, y - pic.y0);
                else outside += got != 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0);
        for (int c = 0; c < 256; ++c) ASSERT_TRUE(SameColour(nebula::MasterPalette[c], pic.palette.c[c])) << c;
        // 255 is the loader's see-through value: no picture uses it.
        for (uint8_t v : pic.pixels) ASSERT_NE(v, 255);
    }
    nebula::FreePage(page);
}

TEST_F(ArchiveFixture, PicturesSitWhereTheirScenesReadThem) {
    using forge::Picture;
    auto window = [&](int i) {
        const Picture& p = art->pictures[i];
        return std::array<int, 4>{p.x0, p.y0, p.x0 + p.width - 1, p.y0 + p.height - 1};
    };
    for (int full : {0, 1, 5, 7}) EXPECT_EQ(window(full), (std::array<int, 4>{0, 0, 319, 199})) << full + 1;
    EXPECT_EQ(window(2), (std::array<int, 4>{2, 2, 129, 129}));  // the tile
    const auto env = window(4);                                    // covers every normal's texel
    EXPECT_LE(env[0], 100);
    EXPECT_LE(env[1], 40);
    EXPECT_GE(env[2], 220);
    EXPECT_GE(env[3], 160);

    const forge::Palette& shared = art->pictures[2].palette;
    auto black = [&](uint8_t v) { return shared.c[v].r == 0 && shared.c[v].g == 0 && shared.c[v].b == 0; };
    // Black lets the old frame through a blend: the tiles and the object
    // texture never use it.
    for (int i : {2, 4})
        for (uint8_t v : art->pictures[i].pixels) ASSERT_FALSE(black(v)) << "entry " << i + 1;
    // The overlay holds something only where the tile scene stamps it.
    const Picture& overlay = art->pictures[3];
    int stamped = 0;
    for (int y = 0; y < overlay.height; ++y) {
        for (int x = 0; x < overlay.width; ++x) {
            const int offset = (overlay.y0 + y) * 320 + overlay.x0 + x;
            if (overlay.at(x, y) == 0) continue;
            ASSERT_TRUE(offset > 41480 && offset <= 63000) << x << "," << y;
            ++stamped;
        }
    }
    EXPECT_GT(stamped, 2000);
    // The sprite: values 0..65, a dome that falls away from (160, 100).
    const Picture& sprite = art->pictures[6];
    for (uint8_t v : sprite.pixels) ASSERT_LE(v, 65);
    auto spriteAt = [&](int x, int y) { return sprite.at(x - sprite.x0, y - sprite.y0); };
    EXPECT_GE(spriteAt(160, 100), 60);
    for (int dir = 0; dir < 16; ++dir) {
        const double a = dir * M_PI / 8;
        int previous = 255;
        for (int r = 0; r < 96; ++r) {
            const int v = spriteAt(160 + static_cast<int>(std::lround(r * std::cos(a))),
                                   100 + static_cast<int>(std::lround(r * std::sin(a))));
            ASSERT_LE(v, previous) << "direction " << dir << " radius " << r;
            previous = v;
        }
        EXPECT_EQ(previous, 0);
    }
    // The tunnel wall repeats every 64 bytes along its rows, so each pass of
    // the depth through the page (which starts 64 bytes further on) shows
    // the same wall.
    const Picture& wall = art->pictures[5];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x + 64 < 320; ++x) ASSERT_EQ(wall.at(x, y), wall.at(x + 64, y)) << x << "," << y;
}

TEST_F(ArchiveFixture, BlendTableFollowsTheRuleForTheSharedPalette) {
    const forge::Palette& p = art->pictures[2].palette;
    for (int i : {3, 4}) {
        for (int c = 0; c < 256; ++c)
            ASSERT_TRUE(SameColour(art->pictures[i].palette.c[c], p.c[c])) << "entry " << i + 1 << " colour " << c;
    }
    for (int a = 0; a < 256; a += 3) {
        for (int b = a % 7; b < 256; b += 7)
            ASSERT_EQ(art->bytes[a * 256 + b], ReferenceBlend(p.c, a, b)) << a << "," << b;
    }
    for (int special : {0, 15, 31})
        for (int b = 0; b < 256; ++b) ASSERT_EQ(art->bytes[special * 256 + b], ReferenceBlend(p.c, special, b));
}

TEST_F(ArchiveFixture, BlendsOverTheBackgroundFadeEveryColourToIt) {
    // The object scene blends each frame over colour 31: a trail of any
    // colour must reach the background, not stick at a colour near it.
    const uint8_t* table = art->bytes.data();
    for (int b = 0; b < 256; ++b) {
        int c = b, steps = 0;
        while (c != forge::kBlendBase && steps < 12) {
            c = table[forge::kBlendBase * 256 + c];
            ++steps;
        }
        EXPECT_EQ(c, forge::kBlendBase) << "from colour " << b;
    }
    // A colour blended with itself stays (no colour is held twice).
    for (int a = 1; a < 256; ++a) EXPECT_EQ(table[a * 256 + a], a);
}

TEST_F(ArchiveFixture, TheGoldTintTurnsEveryTexelIntoAnExactColour) {
    // The second object texture is the first mixed with colour 15: every
    // texel's mix is a colour of the palette, so that texture has no
    // approximations.
    const forge::Palette& p = art->pictures[4].palette;
    const uint8_t* table = art->bytes.data();
    bool used[256] = {};
    for (uint8_t v : art->pictures[4].pixels) used[v] = true;
    for (int t = 0; t < 256; ++t) {
        if (!used[t]) continue;
        const Rgb m = p.c[table[forge::kBlendGold * 256 + t]];
        EXPECT_EQ(m.r, static_cast<int>(std::nearbyint((p.c[15].r + p.c[t].r) * 0.5))) << t;
        EXPECT_EQ(m.g, static_cast<int>(std::nearbyint((p.c[15].g + p.c[t].g) * 0.5))) << t;
        EXPECT_EQ(m.b, static_cast<int>(std::nearbyint((p.c[15].b + p.c[t].b) * 0.5))) << t;
    }
}

std::string Shell(const std::string& command) {
    std::string out;
    if (std::FILE* f = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        ::pclose(f);
    }
    return out;
}

TEST_F(ArchiveFixture, ImageMagickReadsEachEntryOnItsOwn) {
    if (Shell("command -v identify").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    for (int i = 0; i < kArchivePictureCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const fs::path file = dir / ("entry" + std::to_string(i + 1) + ".pcx");
        ASSERT_TRUE(forge::WriteFileBytes(
            file.string(), std::vector<uint8_t>(Entry(i), Entry(i) + kArchivePictures[i].length)));
        const forge::Picture& pic = art->pictures[i];
        const std::string info = Shell("identify -format '%w %h %r %z' '" + file.string() + "' 2>&1");
        EXPECT_EQ(info, std::to_string(pic.width) + " " + std::to_string(pic.height) + " PseudoClass sRGB  8");
        // The colour of the middle pixel, read through the file's palette.
        const int x = pic.width / 2, y = pic.height / 2;
        const Rgb c = pic.palette.c[pic.at(x, y)];
        auto wide = [](int v) { return std::to_string((v << 2) | (v >> 4)); };
        const std::string pixel = Shell("convert '" + file.string() + "' -format '%[pixel:p{" + std::to_string(x) +
                                      "," + std::to_string(y) + "}]' info: 2>&1");
        EXPECT_EQ(pixel, "srgb(" + wide(c.r) + "," + wide(c.g) + "," + wide(c.b) + ")");
    }
}

TEST(ArtForge, TwoRunsWriteTheSameBytes) {
    const test_support::ScratchDir scratch("art_runs");
    const fs::path& base = scratch.path;
    const std::string forgeBin = std::string(NEBULA_BINARY_DIR) + "/t_nebula-forge";
    for (const char* run : {"a", "b"}) {
        fs::create_directories(base / run);
        const std::string cmd = "'" + forgeBin + "' --art-only --out '" + (base / run).string() + "' > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto read = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    // Every data file but the music, which --art-only leaves out.
    for (std::string_view name : nebula::kDataFiles) {
        if (name == nebula::kSongFile) continue;
        const auto a = read(base / "a" / name), b = read(base / "b" / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << name;
    }
}

}  // namespace
