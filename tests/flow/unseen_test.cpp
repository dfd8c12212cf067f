// A page that frames carry on, found while they are played unseen: from
// the two pages that bracket it where they come together, and by playing
// the recorded frames again where they do not. Either way it is what
// playing every frame leaves; and from the frames recorded so far.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "flow/unseen.h"
#include "gfx/filters.h"
#include "gfx/page.h"

using namespace nebula;

namespace {

// As the tunnel's frames do: a whole new picture from the frame's number,
// blurred in place through the tail that the frame before left.
void Step(Page page, Page, size_t frame) {
    for (uint32_t i = 0; i < kPictureBytes; ++i) page[i] = static_cast<uint8_t>((i * 7 + frame * 13) ^ (i >> 9));
    BlurPage(page);
}

}  // namespace

TEST(Unseen, ACarriedPageIsWhatPlayingEveryFrameLeaves) {
    constexpr size_t kFrames = 500;
    std::vector<uint8_t> start(kPageBytes);
    for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 31 + 5);
    std::vector<uint8_t> played = start;
    for (size_t f = 0; f < kFrames; ++f) Step(played.data(), nullptr, f);

    const struct {
        const char* what;
        size_t lateFrom;  // the frame from which the scene is near its end
    } cases[] = {
        {"bracketed over the whole scene", 0},
        {"bracketed over its last 300 frames", kFrames - 300},
        {"bracketed too briefly to come together: played again", kFrames - 2},
        {"never bracketed: played again", kFrames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> page = start;
        CarriedPage carried;
        CarryBegin(carried, page.data(), kPictureBytes, kPageBytes);
        for (size_t f = 0; f < kFrames; ++f) CarryFrame(carried, f >= c.lateFrom, Step);
        CarryEnd(carried, Step);
        EXPECT_EQ(std::memcmp(page.data() + kPictureBytes, played.data() + kPictureBytes, kPageBytes - kPictureBytes),
                  0);
    }

    // From the recorded frames alone: the last 300 bring the two together,
    // the last two do not, and then the page is left as it was.
    std::vector<uint8_t> page(kPageBytes, 77);
    ASSERT_TRUE(CarryBracket(page.data(), kPictureBytes, kPageBytes, kFrames - 300, kFrames, Step));
    EXPECT_EQ(std::memcmp(page.data() + kPictureBytes, played.data() + kPictureBytes, kPageBytes - kPictureBytes),
              0);
    EXPECT_FALSE(CarryBracket(page.data(), kPictureBytes, kPageBytes, kFrames - 2, kFrames, Step));
    EXPECT_EQ(std::memcmp(page.data() + kPictureBytes, played.data() + kPictureBytes, kPageBytes - kPictureBytes),
              0);
}

namespace {

// A drawing that changes every frame but for byte 5, which a "hole" keeps
// at 0; and a table that mixes the two bytes, whose row 0 may keep the
// trail's byte as it is.
bool gHole = false;
int gFailAt = -1;
bool Drawing(Page drawn, size_t frame) {
    if (static_cast<int>(frame) == gFailAt) return false;
    for (uint32_t i = 0; i < kPictureBytes; ++i) drawn[i] = static_cast<uint8_t>(1 + (i * 37 + frame * 101) % 255);
    if (gHole) drawn[5] = 0;
    return true;
}

std::vector<uint8_t> MixTable(bool rowZeroKeeps) {
    std::vector<uint8_t> table(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<uint8_t>(a == 0 && rowZeroKeeps ? b : (a + b) / 2);
    return table;
}

}  // namespace

TEST(Unseen, ABlendedTrailIsKnownWhereEveryValueItCouldHoldComesToOne) {
    constexpr size_t kFrames = 60, kFirst = 10;
    const struct {
        const char* what;
        bool rowZeroKeeps, hole;
        int failAt;
        bool found;
    } cases[] = {
        {"every byte's values come together", false, false, -1, true},
        {"a byte whose drawing keeps any value", true, true, -1, false},
        {"a drawing that cannot be made", false, false, 50, false},
    };
    std::vector<uint8_t> start(kPageBytes), drawn(kPageBytes);
    for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 91 + 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> table = MixTable(c.rowZeroKeeps);
        gHole = c.hole, gFailAt = -1;
        std::vector<uint8_t> played = start;
        for (size_t f = 0; f < kFrames; ++f) {
            Drawing(drawn.data(), f);
            for (uint32_t p = 1; p < kPictureBytes; ++p) played[p] = table[drawn[p] * 256 + played[p]];
        }
        gFailAt = c.failAt;
        std::vector<uint8_t> trail(kPageBytes, 77);
        EXPECT_EQ(CarryBlendedTrail(trail.data(), table.data(), 1, kPictureBytes, kFirst, kFrames, Drawing,
                                    drawn.data()),
                  c.found);
        if (c.found)
            EXPECT_EQ(std::memcmp(trail.data() + 1, played.data() + 1, kPictureBytes - 1), 0);
        else
            EXPECT_EQ(trail, std::vector<uint8_t>(kPageBytes, 77)) << "the trail was changed";
    }
}
