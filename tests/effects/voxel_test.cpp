// The voxel landscape: the rows and colours of flat fields, the strips of a
// two-level field, the wrapped map column and the map row of each slice.
#include "effects/voxel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/page.h"

using namespace nebula;

namespace {

class Voxel : public ::testing::Test {
   protected:
    void SetUp() override {
        map_ = AllocPage();
        PageB = AllocPage();
    }
    void TearDown() override {
        FreePage(map_);
        FreePage(PageB);
    }
    // Column x of PageB as runs "first-last:colour", top to bottom.
    std::string Runs(int x) const {
        std::string out;
        int y = 0;
        while (y < 200) {
            const int colour = PageB[y * 320 + x];
            int end = y;
            while (end + 1 < 200 && PageB[(end + 1) * 320 + x] == colour) ++end;
            if (colour != 0)
                out += std::to_string(y) + "-" + std::to_string(end) + ":" + std::to_string(colour) + " ";
            y = end + 1;
        }
        return out;
    }
    Page map_ = nullptr;
};

TEST_F(Voxel, FlatFieldsFillOneStripInEveryColumn) {
    struct Case {
        uint8_t height;
        uint16_t camHeight;
        std::string runs;
    } cases[] = {
        {100, 0, "73-148:50 "},                // the far slice's line is row 73, the near one's 149
        {200, 0, "1-48:100 "},                 // slices 30 to 10 lie above the screen
        {100, 255, "89-198:50 "},              // row 199 is never drawn
        {50, 0, "80-155:25 "},                 // heights up to 93 lie on one plain...
        {93, 0, "80-155:46 "},                 // ...at the level of 93
        {94, 0, "79-154:47 "},    {0, 0, ""},  // colour 0 is drawn, and shows nothing
    };
    for (const Case& c : cases) {
        std::memset(map_, c.height, kPictureBytes);
        std::memset(PageB, 0, kPageBytes);
        DrawVoxelLandscape(map_, 130, 0, c.camHeight, PageB);
        for (int x : {0, 1, 160, 318, 319})
            EXPECT_EQ(Runs(x), c.runs) << "height " << int(c.height) << ", column " << x;
        int other = 0;
        for (int x = 0; x < 320; ++x) other += Runs(x) != c.runs;
        EXPECT_EQ(other, 0) << "height " << int(c.height);
    }
}

TEST_F(Voxel, NearerSlicesDrawOnlyBelowTheLinesBehind) {
    // Map rows 1..14 (the near slices) and 15..30 (the far ones) at two heights.
    struct Case {
        uint8_t nearHeight, farHeight;
        std::string runs;
    } cases[] = {
        {50, 100, "73-90:50 91-155:25 "},  // a plateau behind a plain
        {100, 50, "80-91:25 92-148:50 "},  // a plateau in front hides the plain's far part
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 200; ++row)
            std::memset(map_ + row * 320, row >= 15 ? c.farHeight : c.nearHeight, 320);
        std::memset(PageB, 0, kPageBytes);
        DrawVoxelLandscape(map_, 130, 0, 0, PageB);
        EXPECT_EQ(Runs(100), c.runs) << int(c.nearHeight) << " before " << int(c.farHeight);
    }
}

TEST_F(Voxel, MapColumnsWrapAndSlicesReadTheirOwnRows) {
    // On a plain of height 50 a high sample in the farthest slice puts its
    // line above the screen, which stops the next slice drawing row 80 there.
    struct Case {
        const char* what;
        uint16_t cx, row0;
        int highRow, highColumn;  // -1: every column of the row
        std::vector<int> columnsWithoutRow80;
    } cases[] = {
        {"cx 30 starts at map column 251; screen columns 23..27 read column 0",
         30,
         0,
         30,
         0,
         {23, 24, 25, 26, 27}},
        {"the farthest slice of row 190 reads map row 20", 130, 190, 20, -1, {}},
    };
    for (const Case& c : cases) {
        std::memset(map_, 50, kPictureBytes);
        if (c.highColumn < 0)
            std::memset(map_ + c.highRow * 320, 200, 320);
        else
            map_[c.highRow * 320 + c.highColumn] = 200;
        std::memset(PageB, 0, kPageBytes);
        DrawVoxelLandscape(map_, c.cx, c.row0, 0, PageB);
        std::vector<int> missing;
        for (int x = 0; x < 320; ++x)
            if (PageB[80 * 320 + x] == 0) missing.push_back(x);
        if (c.highColumn < 0) {
            EXPECT_EQ(missing.size(), 320u) << c.what;
        } else {
            EXPECT_EQ(missing, c.columnsWithoutRow80) << c.what;
        }
        EXPECT_EQ(PageB[81 * 320 + 25], 25) << c.what;
    }
}

}  // namespace
