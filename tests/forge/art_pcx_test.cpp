// art_pcx_test.cpp -- fitting a picture to an archive slot of fixed length.
#include <gtest/gtest.h>

#include <string>

#include "forge/art.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "support/scratch.h"

namespace {

// An entry read back by the demo's own loader, from a file holding only it.
struct LoadedEntry {
    test_support::ScratchDir dir{"pcx_entry"};
    nebula::Page page = nebula::AllocPage();
    ~LoadedEntry() { nebula::FreePage(page); }
    void Load(const std::vector<uint8_t>& entry) {
        const std::string file = (dir / "entry.dat").string();
        ASSERT_TRUE(forge::WriteFileBytes(file, entry));
        std::fill(page, page + nebula::kPageBytes, 0);
        nebula::LoadPcx(page, file, 255, 0, static_cast<uint32_t>(entry.size()), 0);
    }
};

// A small picture with long runs, single pixels and values of C0h and above.
forge::Picture Fixture() {
    forge::Picture p = forge::MakePicture(10, 20, 40, 6, 7);
    for (int x = 0; x < 40; ++x) {
        p.at(x, 1) = static_cast<uint8_t>(x % 3 == 0 ? 0xC5 : x);
        p.at(x, 3) = static_cast<uint8_t>(x < 20 ? 0xFE : 9);
        p.at(x, 5) = static_cast<uint8_t>(x);
    }
    for (int i = 0; i < 256; ++i) p.palette.c[i] = {uint8_t(i / 4), uint8_t(63 - i / 4), uint8_t(i % 64)};
    return p;
}

TEST(PcxEntry, EveryRoomFromTheShortestCodeUpDecodesToTheSamePicture) {
    const forge::Picture p = Fixture();
    const int shortest = static_cast<int>(forge::EncodePcx(p).size());
    EXPECT_TRUE(forge::PcxEntry(p, shortest - 1).empty());
    LoadedEntry loaded;
    for (int room = shortest; room < shortest + 300; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        const std::vector<uint8_t> e = forge::PcxEntry(p, room);
        ASSERT_EQ(static_cast<int>(e.size()), room);
        EXPECT_EQ(e[room - 769], 0x0C);
        loaded.Load(e);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ASSERT_EQ(nebula::GetPixel(static_cast<int16_t>(10 + x), static_cast<int16_t>(20 + y), loaded.page),
                          p.at(x, y))
                    << "pixel " << x << "," << y << " of the window at (10, 20)";
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(nebula::MasterPalette[i].r, p.palette.c[i].r) << "colour " << i;
            ASSERT_EQ(nebula::MasterPalette[i].b, p.palette.c[i].b) << "colour " << i;
        }
        // Runs stay within their rows and are never empty; values of C0h
        // and above are always coded as runs.
        size_t pos = 128;
        for (int y = 0; y < p.height; ++y) {
            int x = 0;
            while (x < p.width) {
                const uint8_t b = e[pos++];
                if (b >= 0xC0) {
                    ASSERT_GT(b, 0xC0);
                    x += b - 0xC0;
                    ++pos;
                } else {
                    ASSERT_EQ(b, p.at(x, y)) << "a plain byte must be the pixel itself";
                    ++x;
                }
            }
            ASSERT_EQ(x, p.width);
        }
        ASSERT_EQ(pos, static_cast<size_t>(room - 769));
    }
    // As long as every pixel is its own run, and no longer.
    EXPECT_FALSE(forge::PcxEntry(p, 128 + 2 * 40 * 6 + 769).empty());
    EXPECT_TRUE(forge::PcxEntry(p, 128 + 2 * 40 * 6 + 770).empty());
}

TEST(SimplifyToFit, ABusyPictureIsFlattenedAlongItsRowsUntilItFits) {
    forge::Picture p = forge::MakePicture(0, 0, 64, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) p.at(x, y) = static_cast<uint8_t>((x * 7 + y * 13 + (x * y) % 5) % 40);
    for (int i = 0; i < 256; ++i) p.palette.c[i] = {uint8_t(i % 64), uint8_t(i % 64), uint8_t(i % 64)};
    const forge::Picture before = p;
    const int room = 128 + 769 + 1200;
    ASSERT_GT(static_cast<int>(forge::EncodePcx(p).size()), room);
    EXPECT_GT(forge::SimplifyToFit(p, room), 0);
    EXPECT_LE(static_cast<int>(forge::EncodePcx(p).size()), room);
    EXPECT_EQ(static_cast<int>(forge::PcxEntry(p, room).size()), room);
    // Nothing is cut: same size, and each row keeps only values it had.
    ASSERT_EQ(p.pixels.size(), before.pixels.size());
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool had = false;
            for (int k = 0; k < 64; ++k) had |= before.at(k, y) == p.at(x, y);
            ASSERT_TRUE(had) << x << "," << y;
        }
    }
    // A picture that fits is left alone.
    forge::Picture calm = forge::MakePicture(0, 0, 64, 32, 3);
    EXPECT_EQ(forge::SimplifyToFit(calm, room), 0);
}

}  // namespace
