// The blend table: the rule for one entry, reading the stored table, and
// computing and writing it when there is no archive.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "gfx/blend.h"
#include "gfx/pcx.h"
#include "platform/paths.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

namespace {

// A palette of a far-away filler colour with the given entries placed.
struct TestPalette {
    Rgb p[256];
    TestPalette(std::initializer_list<std::pair<int, Rgb>> placed) {
        // The fill comes first so that the placed entries overwrite it. An index a case leaves out
        // holds the filler, so each case has to place both of the colours it mixes as well as the
        // candidates.
        for (Rgb& c : p) c = {63, 0, 63};
        for (const auto& [i, c] : placed) p[i] = c;
    }
};

}  // namespace

// Calls the rule directly on small palettes, with no table or file. The two black cases show that
// it is not symmetric: with 0 and 5 the result is 5 itself, not the mean at 6, while with 5 and 0
// the mean (20, 20, 20) is looked up and gives 6.
TEST(BlendNearest, Rules) {
    struct Case {
        const char* what;
        TestPalette palette;
        uint8_t a, b, threshold, want;
    } cases[] = {
        {"a black first colour lets the second through", {{0, {0, 0, 0}}, {5, {40, 40, 40}}, {6, {20, 20, 20}}},
         0, 5, 1, 5},
        {"a black second colour halves the first", {{0, {0, 0, 0}}, {5, {40, 40, 40}}, {6, {20, 20, 20}}},
         5, 0, 1, 6},
        {"the nearest colour to the mean", {{1, {10, 20, 30}}, {2, {0, 0, 0}}, {7, {5, 10, 16}}, {9, {6, 11, 16}}},
         1, 2, 1, 7},
        {"of equal exact matches the lowest index", {{1, {10, 20, 30}}, {2, {0, 0, 0}}, {20, {5, 10, 15}}, {30, {5, 10, 15}}},
         1, 2, 1, 20},
        {"of equal exact matches the lowest index, no early stop", {{1, {10, 20, 30}}, {2, {0, 0, 0}}, {20, {5, 10, 15}}, {30, {5, 10, 15}}},
         1, 2, 0, 20},
        {"of equal distances the lowest index", {{1, {10, 20, 30}}, {2, {0, 0, 0}}, {40, {6, 10, 15}}, {41, {5, 10, 14}}},
         1, 2, 1, 40},
        // (2, 2, 2) and (1, 3, 5): means 1.5, 2.5 and 3.5 round to (2, 2, 4);
        // halves rounded up would give (2, 3, 4), truncation (1, 2, 3).
        {"halves round to even", {{1, {2, 2, 2}}, {2, {1, 3, 5}}, {3, {2, 3, 4}}, {4, {1, 2, 3}}, {10, {2, 2, 4}}},
         1, 2, 1, 10},
        // Below the threshold the search stops at the first close colour.
        {"a threshold stops at the first close enough", {{1, {31, 32, 30}}, {5, {30, 30, 30}}, {6, {30, 30, 30}}},
         5, 6, 5, 1},
        {"threshold 1 goes on past a close colour", {{1, {31, 32, 30}}, {5, {30, 30, 30}}, {6, {30, 30, 30}}},
         5, 6, 1, 5},
    };
    // The last two cases share a palette and a mean of (30, 30, 30). Entry 1 is off by (1, 2, 0):
    // threshold 5 accepts it and stops there, before the exact matches at 5 and 6 are seen, while
    // threshold 1 passes it over and takes 5, the lower of the two.
    for (const Case& c : cases) {
        EXPECT_EQ(BlendNearest(c.palette.p, c.a, c.b, c.threshold), c.want) << c.what;
    }
}

TEST(LoadBlendTable, ReadsTheStoredTableWhateverThePalette) {
    ScratchDir dir("gfx_blend_stored", /*enter=*/true);
    // Longer than the table, because only the first 65536 bytes are the table; the rest must
    // neither make the load fail nor be changed by it.
    Bytes archive(65536 + 5000);
    // i * 31 alone repeats every 256 bytes, so all table rows would be equal. Adding i / 256
    // shifts each row by one: row 0 starts with 0, row 1 with 1, and a table with its rows mixed
    // up fails the compare.
    for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<uint8_t>(i * 31 + i / 256);
    WriteFile(kDataArchive, archive);
    for (int i = 0; i < 256; ++i) MasterPalette[i] = {static_cast<uint8_t>(i / 4), 20, 30};
    LoadBlendTable(1);
    ASSERT_NE(BlendTable, nullptr);
    EXPECT_EQ(0, std::memcmp(BlendTable, archive.data(), 65536));
    EXPECT_EQ(ReadFile(kDataArchive), archive) << "the archive is only read";
}

TEST(LoadBlendTable, RefusesAnArchiveShorterThanTheTable) {
    ScratchDir dir("gfx_blend_short", /*enter=*/true);
    WriteFile(kDataArchive, Bytes(65535, 1));
    // The exit ends only the child process in which the death test runs the call. One byte short
    // is the tightest case: 65535 bytes against 65536.
    EXPECT_EXIT(LoadBlendTable(1), testing::ExitedWithCode(100), "t_nebula.dat: .*fewer than the 65536");
}

TEST(LoadBlendTable, ComputesAndWritesTheTableWithoutAnArchive) {
    ScratchDir dir("gfx_blend_computed", /*enter=*/true);
    uint8_t* screen = PlatformFrameBuffer();
    struct Case {
        const char* what;
        bool blackPalette;
    } cases[] = {{"black palette", true}, {"coloured palette", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pass before has written an archive, which the load would read instead of computing a
        // table for the new palette.
        fs::remove(kDataArchive);
        std::memset(screen, 0, 65536);
        for (int i = 0; i < 256; ++i)
            MasterPalette[i] = c.blackPalette ? Rgb{0, 0, 0}
                                              : Rgb{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4),
                                                    static_cast<uint8_t>((i * 5) % 64)};
        LoadBlendTable(1);

        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                // In an all-black palette every first colour is black, so entry (a, b) is b. That
                // also shows that the rule looks at the colour and not at index 0; a plain search
                // for the nearest colour would give 0 throughout.
                const uint8_t want = c.blackPalette ? static_cast<uint8_t>(b)
                                                    : BlendNearest(MasterPalette, static_cast<uint8_t>(a),
                                                                   static_cast<uint8_t>(b), 1);
                ASSERT_EQ(BlendTable[a * 256 + b], want) << a << ", " << b;
            }
        // The new archive holds the table alone.
        const Bytes written = ReadFile(kDataArchive);
        ASSERT_EQ(written.size(), 65536u);
        EXPECT_EQ(0, std::memcmp(written.data(), BlendTable, 65536));

        // The notice on rows 10..17 from column 1, a mark per table row on row 0.
        for (int x = 0; x < 320; ++x) EXPECT_EQ(screen[x], x < 256 ? 1 : 0) << "progress mark " << x;
        int notice = 0;
        // Starts at 320 to skip the marks on row 0. Pixel 3201, for instance, is column 1 of row
        // 10 and must have colour 1 if it is set; on row 17 the colour is 8.
        for (int p = 320; p < 64000; ++p) {
            if (!screen[p]) continue;
            const int x = p % 320, y = p / 320;
            ASSERT_TRUE(y >= 10 && y <= 17 && x >= 1 && x <= 248) << x << ", " << y;
            ASSERT_EQ(screen[p], 1 + (y - 10)) << "row colour";
            ++notice;
        }
        // One row of the allowed area has 248 columns, so more than 248 pixels means that at least
        // two rows are drawn.
        EXPECT_GT(notice, 31 * 8) << "the notice is drawn";
    }
}

TEST(LoadBlendTable, WhereTheArchiveCannotOrMustNotBeWrittenTheTableIsUsedFromMemory) {
    enum Folder { CannotRead, CannotReadCapitals, Installed, PartOfTheData };
    struct Case {
        const char* what;
        Folder folder;
        const char* says;
    } cases[] = {
        // A folder of the archive's name cannot be read as the archive,
        // whoever runs the test; whatever is there is not replaced, nor
        // given a second archive beside it in another letter case.
        {"the archive is there but cannot be read", CannotRead, "t_nebula.dat is there but cannot be read"},
        {"an archive in capitals cannot be read", CannotReadCapitals, "T_NEBULA.DAT is there but cannot be read"},
        {"the data folder is not the current one", Installed, "is not the current folder"},
        // Written there, the archive would make the folder count as a data
        // folder from then on.
        {"the current folder holds only part of the data", PartOfTheData,
         "the current folder does not hold object1.o3d and t_nebula.s3m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("gfx_blend_memory", /*enter=*/true);
        PlatformOptions options;
        options.headless = true;
        if (c.folder == Installed) {
            fs::create_directory("installed");
            std::ofstream("installed/wire.fnt") << "";
            options.dataDir = (dir.path / "installed").string();
        } else {
            std::ofstream("wire.fnt") << "";
            if (c.folder == CannotRead) fs::create_directory(kDataArchive);
            if (c.folder == CannotReadCapitals) fs::create_directory("T_NEBULA.DAT");
        }
        std::string error;
        ASSERT_TRUE(PlatformInit(options, &error)) << error;
        // For the last case the names include two files that are not in the folder, and just those
        // two appear in the expected message.
        PlatformSetDataFileNames(c.folder == PartOfTheData
                                     ? std::vector<std::string>{kDataArchive, "wire.fnt", "object1.o3d", "t_nebula.s3m"}
                                     : std::vector<std::string>{kDataArchive, "wire.fnt"});
        for (Rgb& m : MasterPalette) m = {0, 0, 0};
        // With this palette a table left by an earlier call may already hold the expected values.
        // Spoiling its first byte makes entry 0 prove that the table was filled again.
        std::memset(BlendTable ? BlendTable : PlatformFrameBuffer(), 7, 1);

        testing::internal::CaptureStderr();
        LoadBlendTable(1);
        const std::string err = testing::internal::GetCapturedStderr();
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(BlendTable[i], i % 256) << "the computed table, entry " << i;
        EXPECT_NE(err.find("used from memory and not written"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_FALSE(fs::is_regular_file(kDataArchive));
        // The cases with an unreadable archive start with wire.fnt and the folder named like the
        // archive, the others with a single entry, installed or wire.fnt.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()),
                  c.folder == CannotRead || c.folder == CannotReadCapitals ? 2 : 1)
            << "nothing new in the folder (no temporary file either)";
        EXPECT_FALSE(fs::exists(dir.path / "installed" / kDataArchive)) << "nothing written into the data folder";
        PlatformShutdown();
    }
}

TEST(LoadBlendTable, ADataFolderWithoutTheFontGetsNeitherTableNorArchive) {
    // The start-up fails on the font right after: working the table out
    // first would only delay that, and the archive would leave a folder
    // that looks like a data folder.
    ScratchDir dir("gfx_blend_nodata", /*enter=*/true);
    PlatformOptions options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(PlatformInit(options, &error)) << error;
    PlatformSetDataFileNames({kDataArchive, "wire.fnt", "object1.o3d"});
    std::ofstream("object1.o3d") << "";
    std::memset(PlatformFrameBuffer(), 0, 64000);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadBlendTable(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(kDataArchive));
    // Pixel 0 is where the mark for table row 0 goes, and the buffer was cleared before the call,
    // so a 0 here rules out a computed table.
    EXPECT_EQ(PlatformFrameBuffer()[0], 0) << "no progress marks: nothing was computed";
    PlatformShutdown();
}
