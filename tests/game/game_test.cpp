// The game's rules, one frame at a time, on the headless platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "game/game.h"
#include "gfx/page.h"
#include "gfx/random.h"
#include "platform/platform.h"
#include "support/dac.h"
#include "support/headless.h"

using namespace nebula;
using namespace nebula::game;
using test_support::DacAt;

namespace {

// Plays the game's rules by setting its global state, calling one step and reading back the
// globals, the page pixels and the palette. SetUp gives each test the same random seed, energy,
// score, mouse and empty PageA, but it leaves the targets alone, so a test that depends on them
// first calls Place or StartPlay. Inside a test the state carries over from call to call, which is
// why the loops over cases reset what they compare. Steps such as PlayerTurn and DrawEnergyBar
// change Energy as well as drawing.
class Game : public ::testing::Test {
protected:
    // The flag keeps the platform and graphics from being started again if the suite is run
    // repeatedly in one process. The headless platform comes first, then the graphics on it.
    static void SetUpTestSuite() {
        static bool started = false;
        if (!started) {
            test_support::StartHeadless();
            InitGraphics();
            started = true;
        }
    }
    void SetUp() override {
        RandomState = 0;
        ClearPage(PageA);
        // 1016 is 127 full bars of 8. It lies below the limit of 1024, so a hit can still add
        // energy.
        Energy = 1016;
        Score = 0;
        MouseX = 160, MouseY = 100;
        LeftButton = RightButton = 0;
    }
    // Replaces the targets with these (numbered from 1).
    static void Place(std::initializer_list<Target> targets) {
        TargetCount = static_cast<int32_t>(targets.size());
        // Slot 0 is a filler so that targets are numbered from 1. TargetCount leaves it out, and
        // the vector is one longer than the count.
        Targets.assign(1, Target{0, 0, 0});
        Targets.insert(Targets.end(), targets.begin(), targets.end());
    }
    static void Mouse(int x, int y, int left, int right) {
        MouseX = static_cast<int16_t>(x), MouseY = static_cast<int16_t>(y);
        LeftButton = static_cast<uint8_t>(left), RightButton = static_cast<uint8_t>(right);
    }
    static uint8_t At(int x, int y, Page page = PageA) { return GetPixel(x, y, page); }
    // Counts over the full width, with both row limits included.
    static int CountColour(uint8_t colour, int y1, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = 0; x < 320; ++x) n += At(x, y) == colour;
        return n;
    }
};

TEST_F(Game, StartPlaySpawnsEveryTargetAboveTheScreen) {
    StartPlay(150);
    ASSERT_EQ(TargetCount, 150);
    ASSERT_EQ(Targets.size(), 151u);
    // The starting values lie outside the spawn range, so the first target replaces both.
    int highest = -10000, lowest = 10000;
    for (int i = 1; i <= 150; ++i) {
        EXPECT_EQ(Targets[i].alive, 1);
        EXPECT_GE(Targets[i].x, 5);
        EXPECT_LE(Targets[i].x, 314);
        EXPECT_GE(Targets[i].y, -1497);
        EXPECT_LE(Targets[i].y, 2);
        highest = std::max<int>(highest, Targets[i].y);
        lowest = std::min<int>(lowest, Targets[i].y);
    }
    // The range checks above would also pass if the targets bunched together. These two bounds
    // require that some land near the top of the range and some near the bottom.
    EXPECT_LT(lowest, -1300) << "spread over the whole 1500 rows";
    EXPECT_GT(highest, -200);
    EXPECT_EQ(Energy, 1016);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(CountAlive(), 150);

    // The energy ramp: yellow at 32 to red at 40.
    EXPECT_EQ(DacAt(32), (Rgb{63, 63, 0}));
    EXPECT_EQ(DacAt(36), (Rgb{63, 35, 4}));
    EXPECT_EQ(DacAt(40), (Rgb{63, 7, 8}));
}

TEST_F(Game, SpawnDrawsTheColumnFirstThenTheRow) {
    Place({{0, 0, 0}, {0, 0, 0}});
    for (uint32_t state : {0u, 12345u, 0xFFFFFFFFu}) {
        RandomState = state;
        SpawnTarget(2);
        // Rewinding the generator replays the numbers SpawnTarget drew. The two calls below must
        // stay separate and in this order, because swapping column and row would give other
        // values. The row comes out between -17 and 2.
        RandomState = state;
        const int x = Random(310) + 5;
        const int y = Random(20) + 3 - 20;
        EXPECT_EQ(Targets[2].x, x) << state;
        EXPECT_EQ(Targets[2].y, y) << state;
        EXPECT_EQ(Targets[2].alive, 1);
    }
}

TEST_F(Game, TargetsShowOnlyWhenAliveAndBelowRowThree) {
    // Rows 4 and 3 sit on either side of the limit: the first target shows and the second does
    // not. The third is well inside the field but dead.
    Place({{100, 4, 1}, {200, 3, 1}, {50, 50, 0}});
    for (int i = 1; i <= 3; ++i) DrawTarget(i, PageA);
    // The sprite of the first, rows 2..6, every pixel drawn.
    EXPECT_EQ(At(98, 2), 8);
    EXPECT_EQ(At(99, 3), 5);
    EXPECT_EQ(At(100, 3), 7);
    EXPECT_EQ(At(100, 5), 4);
    EXPECT_EQ(At(102, 6), 8);
    EXPECT_EQ(At(100, 4), 7);
    int drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) drawn += At(x, y) != 0;
    // The sprite is 5 by 5 around the target's position, here (98, 2) to (102, 6). It has no zero
    // pixel, so one sprite gives exactly 25.
    EXPECT_EQ(drawn, 25) << "the one at row 3 and the dead one are not drawn";
}

TEST_F(Game, MoveStepsDownAndDriftsWithinTheColumnLimits) {
    // Dead targets keep moving and are never respawned, whatever their row.
    Place({{5, 100, 0}, {315, 100, 0}, {160, 100, 0}});
    bool drifted = false;
    // After 300 frames the rows reach 400, far past the one where a live target would cost energy.
    // The first two targets start on the column limits, where a step outwards would break the
    // range.
    for (int frame = 1; frame <= 300; ++frame) {
        MoveTargets();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(Targets[i].y, 100 + frame);
            EXPECT_GE(Targets[i].x, 5);
            EXPECT_LE(Targets[i].x, 315);
            EXPECT_EQ(Targets[i].alive, 0);
        }
        // Only the target in the middle is watched for drift, since it is free to move either way.
        drifted |= Targets[3].x != 160;
    }
    EXPECT_TRUE(drifted);
    EXPECT_EQ(Energy, 1016);
    EXPECT_EQ(Score, 0);
}

TEST_F(Game, ALiveTargetPastRow175CostsEnergyAndPointsAndStartsAgain) {
    // After one step the first target is on row 175 and stays, while the second reaches 176 and is
    // lost. That single loss takes 10 energy and 25 points.
    Place({{100, 174, 1}, {200, 175, 1}});
    MoveTargets();
    EXPECT_EQ(Targets[1].y, 175) << "row 175 is still on the field";
    EXPECT_EQ(Targets[1].alive, 1);
    EXPECT_EQ(Energy, 1006);
    EXPECT_EQ(Score, -25);
    EXPECT_EQ(Targets[2].alive, 1);
    // The lost target comes back in the rows a single respawn uses, -17 to 2, without taking a
    // further step in this call.
    EXPECT_GE(Targets[2].y, 3 - 20);
    EXPECT_LE(Targets[2].y, 2);
    EXPECT_EQ(ScoreText(), "Pts:-25");
    // Colour 0 is black again by the time MoveTargets returns, so the flash does not outlast the
    // call.
    EXPECT_EQ(DacAt(0), (Rgb{0, 0, 0})) << "the red flash is over";
}

// The distance must be below 3 on both axes, which gives the five pixels -2 to 2. At (102, 52) the
// shot hits; at (103, 50) it misses though the row matches.
TEST_F(Game, LeftButtonHitsInsideAStrictFivePixelSquare) {
    struct Case {
        int mx, my;
        bool hit;
    } cases[] = {
        {102, 52, true}, {98, 48, true}, {100, 50, true}, {103, 50, false},
        {97, 50, false}, {100, 53, false}, {100, 47, false}, {103, 53, false},
    };
    for (const Case& c : cases) {
        Place({{100, 50, 1}});
        Energy = 1000, Score = 0;
        Mouse(c.mx, c.my, 1, 0);
        HitTargets();
        EXPECT_EQ(Targets[1].alive, c.hit ? 0 : 1) << c.mx << "," << c.my;
        EXPECT_EQ(Score, c.hit ? 50 : 0);
        EXPECT_EQ(Energy, c.hit ? 1010 : 1000);
    }
}

// The two axis distances are added, so the blast is a diamond. (108, 41) is 8 + 9 = 17 away and
// hits; (109, 41) is 18 away and misses.
TEST_F(Game, RightButtonHitsWithinAManhattanDistanceOf17) {
    struct Case {
        int mx, my;
        bool hit;
    } cases[] = {
        {117, 50, true}, {83, 50, true}, {100, 67, true}, {108, 41, true}, {91, 58, true},
        {118, 50, false}, {100, 32, false}, {109, 41, false}, {91, 59, false},
    };
    for (const Case& c : cases) {
        Place({{100, 50, 1}});
        Mouse(c.mx, c.my, 0, 1);
        HitTargets();
        EXPECT_EQ(Targets[1].alive, c.hit ? 0 : 1) << c.mx << "," << c.my;
    }
}

TEST_F(Game, BothButtonsRunBothHitTestsAndATargetCountsOnce) {
    // The first lies in the left square and in the blast and counts once;
    // the second is in the blast only; the third is already dead.
    Place({{100, 50, 1}, {100, 66, 1}, {100, 51, 0}});
    Energy = 900;
    // The second target is 16 rows away: outside the square, inside the blast. Two kills give 100
    // points and 20 energy; HitTargets itself does not charge for the shot.
    Mouse(100, 50, 1, 1);
    HitTargets();
    EXPECT_EQ(CountAlive(), 0);
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(Energy, 920);
    // Dead targets are skipped, so holding the buttons on the same spot earns nothing more.
    HitTargets();  // the cursor stays on the spot
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(Energy, 920);
}

// The limit is tested before the 10 is added, not applied to the sum. 1023 therefore goes up to
// 1033, while 1024 stays as it is. The points are given either way.
TEST_F(Game, AHitAddsEnergyOnlyBelow1024) {
    struct Case {
        int before, after;
    } cases[] = {{1020, 1030}, {1023, 1033}, {1024, 1024}, {1030, 1030}, {0, 10}};
    for (const Case& c : cases) {
        Place({{100, 50, 1}});
        Energy = static_cast<int16_t>(c.before), Score = 0;
        Mouse(100, 50, 1, 0);
        HitTargets();
        EXPECT_EQ(Energy, c.after) << c.before;
        EXPECT_EQ(Score, 50);
    }
}

TEST_F(Game, EachButtonHasItsCursorColourShotAndCost) {
    // Nothing in range: only the cost of the shot counts.
    struct Case {
        int left, right;
        uint8_t colour;
        int cost;
        bool trail, rings;
    } cases[] = {
        {0, 0, 15, 0, false, false},
        {1, 0, 4, 1, true, false},
        {0, 1, 5, 10, false, true},
        {1, 1, 5, 10, false, true},
    };
    for (const Case& c : cases) {
        // The live target is far out of range of both shots, so no hit can add energy and hide the
        // cost.
        Place({{300, -100, 1}});
        ClearPage(PageA);
        Energy = 1000;
        // Any known value works as a marker: if it is unchanged after the turn, no random number
        // was drawn.
        RandomState = 77;
        Mouse(160, 20, c.left, c.right);
        PlayerTurn(PageA);
        // With both buttons down the right one decides: the colour is 5 and the cost is 10, not
        // 11, and no trail is drawn.
        EXPECT_EQ(CursorColour, c.colour) << c.left << c.right;
        EXPECT_EQ(Energy, 1000 - c.cost) << c.left << c.right;
        // The trail runs from the bottom row to (MouseX - 2, MouseY - 2) and
        // is the only thing here that draws from the random generator.
        EXPECT_EQ(CountColour(14, 60, 170) > 0, c.trail) << c.left << c.right;
        EXPECT_EQ(RandomState != 77, c.trail) << c.left << c.right;
        // Column 175 and column 145 lie on the ring of radius 15, and row 17 lies on the ring of
        // radius 3.
        EXPECT_EQ(At(175, 20) == 14 && At(145, 20) == 14 && At(160, 17) == 14, c.rings) << c.left << c.right;
        // The crosshair's middle sits one pixel right of and below the cursor.
        EXPECT_EQ(At(161, 21), c.colour);
        EXPECT_EQ(At(161, 19), c.colour);
        EXPECT_EQ(At(163, 23), 0);
    }
}

// The mask covers the pixels 1 to 5 after the given corner on both axes. 17 of its 25 pixels are
// drawn; the others leave the page as it was, including the four corners and the two diagonal
// points tested below.
TEST_F(Game, CrosshairCoversTheFiveByFiveMaskAfterTheCorner) {
    DrawCrosshair(10, 10, 4, PageA);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            if (At(x, y) == 0) continue;
            ++drawn;
            EXPECT_TRUE(x >= 11 && x <= 15 && y >= 11 && y <= 15) << x << "," << y;
        }
    EXPECT_EQ(drawn, 17);
    for (auto [x, y] : {std::pair{11, 11}, {15, 11}, {11, 15}, {15, 15}, {12, 12}, {14, 14}})
        EXPECT_EQ(At(x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{13, 13}, {12, 11}, {11, 13}, {15, 14}, {13, 15}}) EXPECT_EQ(At(x, y), 4);
}

TEST_F(Game, EnergyBarShowsOneBarPerEightAndClampsBelowZero) {
    struct Case {
        // Whole eighths count: 7 shows nothing, 8 shows one bar and 1033 shows 129. A negative
        // value is set to 0 in Energy itself, not only in the picture.
        int energy, bars, after;
    } cases[] = {{-5, 0, 0}, {7, 0, 7}, {8, 1, 8}, {1016, 127, 1016}, {1033, 129, 1033}};
    for (const Case& c : cases) {
        ClearPage(PageA);
        Energy = static_cast<int16_t>(c.energy);
        DrawEnergyBar(PageA);
        EXPECT_EQ(Energy, c.after);
        int bars = 0;
        // Each bar is one column wide and the first is at x = 11. Colours 32 to 40 belong to the
        // ramp, so counting them along one row gives the number of bars and leaves out the box.
        for (int x = 11; x <= 160; ++x) bars += At(x, 181) >= 32 && At(x, 181) <= 40;
        EXPECT_EQ(bars, c.bars) << c.energy;
        if (c.bars > 0) {
            EXPECT_EQ(At(11, 181), 32);
            EXPECT_EQ(At(11, 195), 32);
            // Bar n stands at x = 10 + n and has colour 32 + n / 16, rounded down: bar 127 gets 39
            // and bar 129 gets 40.
            EXPECT_EQ(At(10 + c.bars, 188), 32 + c.bars / 16);
        }
    }
    // These checks read the page left by the last case, 1033. Bar 15 at x = 25 still has colour
    // 32, and bar 16 at x = 26 is the first with 33.
    EXPECT_EQ(At(139, 188), 40) << "129 bars reach past the box to x = 139";
    EXPECT_EQ(At(26, 188), 33);
    EXPECT_EQ(At(25, 188), 32);
}

TEST_F(Game, TheGameEndsOnLowEnergyOrWhenAllAreDead) {
    Place({{100, 50, 1}, {200, 50, 0}});
    // 3 is the lowest energy that keeps the game going; the live target makes sure that energy
    // alone decides here.
    Energy = 3;
    EXPECT_FALSE(GameOver());
    Energy = 2;
    EXPECT_TRUE(GameOver());
    // -5 after a miss: the bar shows nothing, Energy is 0, the game is over.
    Energy = -5;
    ClearPage(PageA);
    DrawEnergyBar(PageA);
    EXPECT_EQ(Energy, 0);
    EXPECT_TRUE(GameOver());
    // Energy is raised again so that only the death of the last target can end the game.
    Energy = 500;
    Targets[1].alive = 0;
    EXPECT_TRUE(GameOver());
}

TEST_F(Game, StatusTexts) {
    struct ScoreCase {
        int32_t score;
        const char* text;
    } scores[] = {{-25, "Pts:-25"}, {0, "Pts:0"}, {12345, "Pts:12345"}, {-1000000, "Pts:-1000000"}};
    for (const ScoreCase& c : scores) {
        Score = c.score;
        EXPECT_EQ(ScoreText(), c.text);
    }
    struct KillCase {
        int dead;
        // The share is rounded to the nearest percent and padded to three places: 1 of 150 is 0.67
        // and shows 1, 2 is 1.33 and also shows 1, and 149 is 99.33 and shows 99.
        const char* text;
    } kills[] = {{0, "  0% Killed"},  {1, "  1% Killed"},  {2, "  1% Killed"},  {3, "  2% Killed"},
                 {75, " 50% Killed"}, {149, " 99% Killed"}, {150, "100% Killed"}};
    for (const KillCase& c : kills) {
        // A new start revives all 150 targets, so kills from the previous case do not add up.
        StartPlay(150);
        for (int i = 1; i <= c.dead; ++i) Targets[i].alive = 0;
        EXPECT_EQ(KilledText(), c.text) << c.dead;
    }
}

TEST_F(Game, WinScreenDrawsRingsAPanelAndItsPalette) {
    // The picture is handed PageC but read back from Vga, so DrawWinScreen must also bring it to
    // the screen.
    DrawWinScreen(PageC);
    // Rings: the nearest integer to (dx^2 + dy^2) / 30, modulo 256.
    EXPECT_EQ(At(0, 0, Vga), 163);          // 1186.67
    // Distances are measured from (160, 100). Here 100 * 100 / 30 rounds to 333, and taking off
    // 256 leaves 77.
    EXPECT_EQ(At(160, 0, Vga), 77);         // 333.33
    EXPECT_EQ(At(99, 100, Vga), 124);       // 124.03
    EXPECT_EQ(At(319, 199, Vga), 145);      // 1169.4
    EXPECT_EQ(At(160, 100, Vga), 0);        // the black panel
    EXPECT_EQ(At(100, 50, Vga), 0);
    EXPECT_EQ(At(220, 150, Vga), 0);
    // The panel includes its edges, columns 100 to 220 and rows 50 to 150, so one column further
    // right the rings show again.
    EXPECT_NE(At(221, 150, Vga), 0);
    // "YOU WIN!" at (130, 95), each glyph row r in colour 35 + r, on black.
    int lit = 0;
    for (int y = 95; y < 103; ++y)
        for (int x = 130; x < 194; ++x) {
            const uint8_t c = At(x, y, Vga);
            if (c == 0) continue;
            ++lit;
            EXPECT_EQ(c, 35 + (y - 95)) << x << "," << y;
        }
    // The loop above skips black pixels and would pass with no text at all, so a minimum number of
    // lit pixels is required.
    EXPECT_GT(lit, 40);
    struct Entry {
        int index;
        Rgb colour;
    } entries[] = {{0, {0, 0, 0}},       {127, {63, 31, 15}}, {128, {63, 31, 15}},
                   {163, {46, 23, 11}},  {255, {0, 0, 0}},    {9, {4, 2, 1}}};
    // The palette climbs from black to its peak at 127, holds it at 128 and falls back to black at
    // 255, so the wrap from ring colour 255 to 0 has no visible edge.
    for (const Entry& e : entries) EXPECT_EQ(DacAt(static_cast<uint8_t>(e.index)), e.colour) << e.index;
}

}  // namespace
