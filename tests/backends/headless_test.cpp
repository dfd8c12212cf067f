// The headless machine: its virtual clock, keys, shots, mouse script and exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "support/headless.h"
#include "support/png_read.h"
#include "support/scratch.h"

using namespace nebula;
namespace fs = std::filesystem;

namespace {

// Every file these tests write goes into this one directory, so each test needs a file name of its
// own. The directory itself also serves as a mouse script that cannot be read.
const fs::path& WorkDir() { return test_support::ProgramScratchDir("platform"); }

// A file that cannot be opened comes back as an empty string, so a missing trace shows up as a
// failed comparison and not as an exception.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What ran, in order: F the frame hook, A the audio pump, G the game hook.
std::string calls;
// The platform takes plain functions with no context argument, so the hooks can only report
// through the shared string.
void FrameHook() { calls += 'F'; }
void AudioPump() { calls += 'A'; }
void GameHook() { calls += 'G'; }

int Count(char c) { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }

// Hides the helper of the same name in test_support. The log is emptied after the start, so that
// each run counts its hooks from nothing whatever an earlier test left behind.
void StartHeadless(PlatformOptions options) {
    test_support::StartHeadless(options);
    calls.clear();
}

// Showing a frame, waiting for a retrace and idling on the display clock each end exactly one
// display tick, and each tick that ends runs the frame hook and then the audio pump. Only showing
// a frame moves the last shown tick.
TEST(HeadlessClock, FramesRetracesAndIdlingEndDisplayTicks) {
    StartHeadless({});
    PlatformSetFrameHook(FrameHook);
    PlatformSetAudioPump(AudioPump);
    EXPECT_EQ(PlatformDisplayTick(), 0);

    PlatformFrameShown();  // frame 0 is shown at tick 0
    EXPECT_EQ(PlatformDisplayTick(), 1);
    EXPECT_EQ(PlatformLastShownTick(), 0);
    EXPECT_EQ(calls, "FA") << "the frame hook runs before the audio pump";

    PlatformWaitRetrace();
    PlatformIdle(WaitClock::Display);
    EXPECT_EQ(PlatformDisplayTick(), 3);
    EXPECT_EQ(PlatformLastShownTick(), 0) << "no frame was shown since";

    // 20 ms at 70 ticks a second is 20 * 70 / 1000 = 1.4 ticks, so two whole ticks pass and the
    // clock goes from 3 to 5. A delay of 0 ends no tick at all.
    PlatformDelayMs(20);  // 1.4 ticks, rounded up
    EXPECT_EQ(PlatformDisplayTick(), 5);
    PlatformDelayMs(0);
    EXPECT_EQ(PlatformDisplayTick(), 5);
    // Five pairs for five ticks: one frame shown, one retrace, one idle and two of the delay. The
    // ticks inside a delay run the hooks like the others.
    EXPECT_EQ(calls, "FAFAFAFAFA");

    // A null hook takes the frame hook out. The sixth tick still passes and its frame counts as
    // shown at tick 5, but the count of F stays at 5.
    PlatformSetFrameHook(nullptr);
    PlatformFrameShown();
    EXPECT_EQ(PlatformLastShownTick(), 5);
    EXPECT_EQ(Count('F'), 5);
}

// The game clock is derived from the display clock in whole numbers: after t display ticks, t * 91
// / 350 game ticks have passed, since 18.2 / 70 = 91 / 350. Nothing is rounded from one step to
// the next, so the two clocks cannot drift apart.
TEST(HeadlessClock, GameClockRunsInStepAt18Point2Hz) {
    StartHeadless({});
    PlatformSetAudioPump(AudioPump);
    PlatformStartGameClock(GameHook);
    // Waiting for the game clock moves the display clock on to its next tick.
    for (int i = 0; i < 5; ++i) {
        // Counts are compared before and after, because one wait for the game clock must run the
        // game hook once, however many display ticks it takes.
        const int before = Count('G');
        PlatformIdle(WaitClock::Game);
        EXPECT_EQ(Count('G'), before + 1);
        EXPECT_EQ(calls.back(), 'G') << "the game clock steps after the audio pump";
        const int64_t t = PlatformDisplayTick();
        // The first game tick falls at display tick 4: 4 * 91 / 350 is 1, while 3 * 91 / 350 is
        // still 0. The second check thus proves that the wait did not run past the tick it was
        // for.
        EXPECT_EQ(t * 91 / 350, before + 1);
        EXPECT_EQ((t - 1) * 91 / 350, before) << "at the first display tick of the new game tick";
    }
    // Every 70 display ticks hold 18 or 19 game ticks, 91 in five seconds.
    while (PlatformDisplayTick() < 70) PlatformIdle(WaitClock::Display);
    // Counting starts at display tick 70, where 18 game ticks have passed. The five seconds up to
    // tick 420 bring 18, 18, 18, 19 and 18 more, 91 together.
    for (int second = 1; second <= 5; ++second) {
        const int before = Count('G');
        while (PlatformDisplayTick() < 70 * (second + 1)) PlatformFrameShown();
        const int perSecond = Count('G') - before;
        EXPECT_TRUE(perSecond == 18 || perSecond == 19) << perSecond;
    }
    // 420 * 91 / 350 is 109 in whole numbers: 18 from the first second and 91 from the next five.
    // The audio pump ran once for each of the 420 display ticks, those spent waiting for the game
    // clock included.
    EXPECT_EQ(Count('G'), 420 * 91 / 350);
    EXPECT_EQ(Count('A'), 420);

    PlatformStopGameClock();
    const int before = Count('G');
    for (int i = 0; i < 10; ++i) PlatformWaitRetrace();
    EXPECT_EQ(Count('G'), before) << "no game ticks once the clock is stopped";
}

// A key is there from the moment the display clock reaches its tick: not at ticks 0 to 2, but at
// 3. Asking does not use it up.
TEST(HeadlessClock, AKeyArrivesAtItsTickAndStaysWaiting) {
    PlatformOptions options;
    options.keyAt = {3, 7};
    StartHeadless(options);
    for (int t = 0; t < 3; ++t) {
        EXPECT_FALSE(PlatformKeyWaiting()) << t;
        PlatformFrameShown();
    }
    EXPECT_EQ(PlatformDisplayTick(), 3);
    EXPECT_TRUE(PlatformKeyWaiting());
    PlatformIdle(WaitClock::Display);
    EXPECT_TRUE(PlatformKeyWaiting()) << "the key is never taken out";

    StartHeadless({});
    // The key is asked for only after the idling. Asking and idling in turn with no key to come
    // would count as waiting for one, and end the run with exit code 75.
    for (int t = 0; t < 100; ++t) PlatformIdle(WaitClock::Display);
    EXPECT_FALSE(PlatformKeyWaiting());
}

// A shot is taken as its tick ends, from the frame buffer and the palette as they stand then,
// whether or not a frame was shown in that tick.
TEST(HeadlessClock, ShotsAreIndexedPicturesWithTheDacAsPalette) {
    const fs::path dir = WorkDir() / "shots";
    PlatformOptions options;
    options.shotAt = {1, 2};
    options.shotDir = dir.string();
    StartHeadless(options);
    PlatformSetGraphicsMode();
    uint8_t* vga = PlatformFrameBuffer();
    // 251 does not divide the row length of 320, so each row starts 69 values further on than the
    // one above (modulo 251), and a picture with its rows shifted would not compare equal.
    for (int i = 0; i < 64000; ++i) vga[i] = static_cast<uint8_t>(i % 251);
    PlatformSetDac(0, 0, 0, 0);
    PlatformSetDac(1, 63, 32, 1);
    PlatformSetDac(250, 10, 20, 30);
    PlatformFrameShown();  // tick 0: no shot
    PlatformFrameShown();  // tick 1
    // Changed after tick 1 has ended, so the first shot must still hold 0 in this pixel and the
    // old colour 1, and the second shot the new ones.
    vga[0] = 1;
    PlatformSetDac(1, 0, 0, 63);
    PlatformIdle(WaitClock::Display);  // tick 2 ends without a new frame

    EXPECT_FALSE(fs::exists(dir / "tick-000000.png"));
    test_support::Png png;
    ASSERT_TRUE(png.Load((dir / "tick-000001.png").string()));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 768u);
    // 6-bit values widened as (v << 2) | (v >> 4).
    EXPECT_EQ(std::vector<int>(png.palette.begin() + 3, png.palette.begin() + 6), (std::vector<int>{255, 130, 4}));
    // Colour 250 starts at byte 750, three bytes a colour. 20 widens to 80 | 1 = 81 and 30 to 120
    // | 1 = 121.
    EXPECT_EQ(std::vector<int>(png.palette.begin() + 750, png.palette.begin() + 753), (std::vector<int>{40, 81, 121}));
    ASSERT_EQ(png.pixels.size(), 64000u);
    // The first byte is left out because the frame buffer has been changed there since the shot;
    // it is checked on its own below.
    EXPECT_EQ(std::memcmp(png.pixels.data() + 1, vga + 1, 63999), 0);
    EXPECT_EQ(png.pixels[0], 0);

    ASSERT_TRUE(png.Load((dir / "tick-000002.png").string()));
    EXPECT_EQ(png.pixels[0], 1) << "what the display shows as the tick ends";
    EXPECT_EQ(png.palette[5], 255);
}

// The script gives columns of a 320-wide picture, but a read gives x doubled: 10 is read as 20 and
// 319 as 638. Rows are read as written. A line holds until the game tick of the next one.
TEST(HeadlessMouse, FollowsTheScriptInGameTicksWithinTheRanges) {
    const fs::path script = WorkDir() / "mouse.txt";
    std::ofstream(script) << "# tick x y buttons\n"
                             "2 10 20 1\n"
                             "\n"
                             "4 0 0 0\n"
                             "4 100 50 2\n"  // of two lines for one tick the later counts
                             "5 319 199 3\n";
    PlatformOptions options;
    options.mouseScript = script.string();
    StartHeadless(options);
    PlatformStartGameClock(GameHook);
    ASSERT_TRUE(PlatformMousePresent());
    PlatformMouseReset();

    // Indexed by game tick. Before the first line, at tick 2, the mouse stands where the reset put
    // it, at 320, 100 with no button down.
    struct Expect {
        int x, y, buttons;
    } expected[] = {{320, 100, 0}, {320, 100, 0}, {20, 20, 1}, {20, 20, 1}, {200, 50, 2}, {638, 199, 3}, {638, 199, 3}};
    for (int game = 0; game < 7; ++game) {
        int x, y, b;
        PlatformMouseRead(&x, &y, &b);
        EXPECT_EQ(x, expected[game].x) << "game tick " << game;
        EXPECT_EQ(y, expected[game].y) << "game tick " << game;
        EXPECT_EQ(b, expected[game].buttons) << "game tick " << game;
        PlatformIdle(WaitClock::Game);
    }
    // The range is given in the doubled columns too. The position from the script, 638, 199, is
    // held to its upper ends, 632 and 174.
    PlatformMouseRange(4, 2, 632, 174);
    int x, y, b;
    PlatformMouseRead(&x, &y, &b);
    EXPECT_EQ(x, 632);
    EXPECT_EQ(y, 174);

    // The script is still set in these options, so this shows that noMouse wins over it.
    options.noMouse = true;
    StartHeadless(options);
    EXPECT_FALSE(PlatformMousePresent());
    StartHeadless({});
    EXPECT_FALSE(PlatformMousePresent()) << "without a script there is no mouse";

}

// Fields are checked before the order of the ticks: several cases have a tick below the 5 of the
// first line and are still refused for their X, Y or BUTTONS. Only a line whose fields are all
// good is refused for coming too early.
TEST(HeadlessMouse, ABadScriptLineIsRefusedNamingTheFileAndLine) {
    const fs::path script = WorkDir() / "bad-mouse.txt";
    const std::string name = "mouse script " + script.string() + ", line 2: ";
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"1 2 3", "expected TICK X Y BUTTONS, found 3 fields"},
        {"1 2 3 0 9", "expected TICK X Y BUTTONS, found 5 fields"},
        {"0 2000000000 100 1", "X must be a column from 0 to 319, not '2000000000'"},
        {"0 320 100 1", "X must be a column from 0 to 319, not '320'"},
        {"0 -1 100 1", "X must be a column from 0 to 319, not '-1'"},
        {"0 10 200 1", "Y must be a row from 0 to 199, not '200'"},
        {"0 10 20 4", "BUTTONS must be 0 to 3 (bit 0 left, bit 1 right), not '4'"},
        {"-3 10 20 0", "TICK must be a game tick, 0 or more, not '-3'"},
        {"99999999999999999999 10 20 0", "TICK must be a game tick, 0 or more, not '99999999999999999999'"},
        {"1.5 10 20 0", "TICK must be a game tick, 0 or more, not '1.5'"},
        {"4 1O 20 0", "X must be a column from 0 to 319, not '1O'"},
        {"2 10 20 0", "TICK 2 comes before the line before's 5"},
    };
    for (const auto& c : cases) {
        std::ofstream(script) << "5 0 0 0\n" << c.line << "\n";
        PlatformOptions options;
        options.headless = true;
        options.mouseScript = script.string();
        std::string error;
        int code = 0;
        // PlatformInit is called directly, with headless set by hand, because the failure itself
        // is wanted: it returns false and fills in the message and the exit code. 65 means a
        // script that was read and refused, 66 one that could not be read.
        EXPECT_FALSE(PlatformInit(options, &error, &code)) << c.line;
        EXPECT_EQ(error, name + c.why);
        EXPECT_EQ(code, 65) << c.line;
    }

    // A script that cannot be read, a folder among them, is not an empty one.
    for (const fs::path& unreadable : {WorkDir(), WorkDir() / "no-such-script.txt"}) {
        PlatformOptions options;
        options.headless = true;
        options.mouseScript = unreadable.string();
        std::string error;
        int code = 0;
        EXPECT_FALSE(PlatformInit(options, &error, &code)) << unreadable;
        // Only the start of the message is compared; the reason after the colon may differ between
        // a folder and a missing file.
        EXPECT_EQ(error.rfind("cannot read the mouse script " + unreadable.string() + ": ", 0), 0u) << error;
        EXPECT_EQ(code, 66) << unreadable;
    }
}

// A kept game's own lines, each refused on a line of its own.
TEST(HeadlessMouse, ABadLineOfAKeptGameIsRefusedNamingTheFileAndLine) {
    // The game line has to come first and only once, and the hit, miss, key and end lines are
    // allowed only after it. TARGETS from that line is the upper limit for the target of a hit or
    // miss. The expected texts carry their own line number, since the bad line is the first in
    // some cases and the second in others.
    const fs::path script = WorkDir() / "bad-kept.txt";
    const std::string name = "mouse script " + script.string() + ", line ";
    const struct {
        const char* text;  // the file
        const char* why;   // the line refused and why
    } cases[] = {
        {"41 160 100 0\n41 hit 3 50 1026\n", "2: a hit line belongs to a kept game, after its game line"},
        {"0 key\n", "1: a key line belongs to a kept game, after its game line"},
        {"game 150 0123abcd 1.0\ngame 150 0123abcd 1.0\n", "2: the game line comes first, once"},
        {"41 160 100 0\ngame 150 0123abcd 1.0\n", "2: the game line comes first, once"},
        {"game 150 0123abcd\n", "1: expected game TARGETS DIGEST VERSION"},
        {"game 0 0123abcd 1.0\n", "1: TARGETS must be a number of targets, not '0'"},
        {"game 150 0123abcg 1.0\n", "1: DIGEST must be 8 hexadecimal digits, not '0123abcg'"},
        {"game 150 123abcd 1.0\n", "1: DIGEST must be 8 hexadecimal digits, not '123abcd'"},
        {"game 150 0123abcd 1.0\n41 hit 3 50\n", "2: expected TICK hit TARGET SCORE ENERGY"},
        {"game 150 0123abcd 1.0\n41 miss 151 50 1026\n", "2: TARGET must be a target from 1 to 150, not '151'"},
        {"game 150 0123abcd 1.0\n41 hit 3 5O 1026\n", "2: SCORE must be a whole number, not '5O'"},
        {"game 150 0123abcd 1.0\n41 hit 3 50 40000\n", "2: ENERGY must be a whole number, not '40000'"},
        {"game 150 0123abcd 1.0\n41 key now\n", "2: expected TICK key"},
        {"game 150 0123abcd 1.0\nsoon key\n", "2: TICK must be a game tick, 0 or more, not 'soon'"},
        {"game 150 0123abcd 1.0\n99 end won 0 1016\n", "2: REASON must be key, energy or all-hit, not 'won'"},
        {"game 150 0123abcd 1.0\n99 end key 0\n", "2: expected TICK end REASON SCORE ENERGY"},
    };
    for (const auto& c : cases) {
        std::ofstream(script) << c.text;
        PlatformOptions options;
        options.headless = true;
        options.mouseScript = script.string();
        std::string error;
        int code = 0;
        EXPECT_FALSE(PlatformInit(options, &error, &code)) << c.text;
        EXPECT_EQ(error, name + c.why);
        EXPECT_EQ(code, 65) << c.text;
    }
}

// Played back, a kept game's reads follow its mouse lines one by one, each
// at the game tick it was written at (the clock runs on to it, or waits
// there), and its key comes after the read it followed.
TEST(HeadlessMouse, AKeptGameIsReadLineByLineAtItsTicks) {
    // Unlike in a plain script, the two lines for tick 5 both count here: each line answers one
    // read.
    const fs::path script = WorkDir() / "kept.txt";
    std::ofstream(script) << "# t_nebula: a game played on a day\n"
                             "game 150 0123abcd 1.0\n"
                             "3 10 20 1\n"
                             "5 11 21 0\n"  // a tick left out: the game's clock outran it as it was played
                             "5 12 22 2\n"  // two reads in one tick
                             "6 13 23 3\n"
                             "6 key\n";
    PlatformOptions options;
    options.mouseScript = script.string();
    StartHeadless(options);
    PlatformStartGameClock(GameHook);
    PlatformMouseReset();
    PlatformMouseCapture(true);
    const struct {
        int64_t tick;
        int x, buttons;
    } expected[] = {{3, 20, 1}, {5, 22, 0}, {5, 24, 2}, {6, 26, 3}};
    for (const auto& e : expected) {
        // The game waits for its clock to move, then reads.
        const int64_t before = Count('G');
        // The read that gives 24 is the second in tick 5, so the clock must not be moved before
        // it. The other reads follow a single wait, which may run the game clock over several
        // ticks, as from 3 to 5.
        if (e.x != 24) PlatformIdle(WaitClock::Game);
        EXPECT_EQ(Count('G'), e.tick) << "the clock stands at the read's tick (from " << before << ")";
        // For the last read this matters most: the key is written at the same tick 6, yet must not
        // show until that read has been made.
        EXPECT_FALSE(PlatformKeyWaiting()) << "no key before the read it followed";
        int x, y, b;
        PlatformMouseRead(&x, &y, &b);
        EXPECT_EQ(x, e.x);
        EXPECT_EQ(b, e.buttons);
    }
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_TRUE(PlatformKeyWaiting()) << "a key stays waiting";
    PlatformMouseCapture(false);
}

// Written to stderr because that is the output an exit test compares.
void CleanUpFirst() { std::fputs("first-registered ", stderr); }
void CleanUpSecond() { std::fputs("second-registered ", stderr); }

// EXPECT_EXIT runs its block in a child process, so the exit does not end the tests and nothing
// set up in the block reaches them. Only the exit code, the stderr text and the trace file on disk
// come back.
TEST(HeadlessExit, RunsCleanUpsLastFirstAndTracesTheExit) {
    const fs::path trace = WorkDir() / "exit.jsonl";
    EXPECT_EXIT(
        {
            PlatformOptions options;
            options.traceFile = trace.string();
            StartHeadless(options);
            PlatformAtExit(CleanUpFirst);
            PlatformAtExit(CleanUpSecond);
            PlatformSetGraphicsMode();
            for (int i = 0; i < 4; ++i) PlatformFrameShown();
            PlatformSetLights(0x40);
            PlatformSetTextMode();
            PlatformTraceAt(2, "\"event\":\"scene\",\"scene\":1");
            PlatformExit(7);
        },
        ::testing::ExitedWithCode(7), "second-registered first-registered");
    // Lines stand in the order they were written, not by tick: the scene event given tick 2 comes
    // after those of tick 4. The four frames shown put the clock at 4 for the lights, the text
    // mode and the exit.
    EXPECT_EQ(ReadAll(trace),
              "{\"tick\":0,\"event\":\"mode\",\"mode\":\"graphics\"}\n"
              "{\"tick\":4,\"event\":\"lights\",\"lights\":\"caps\"}\n"
              "{\"tick\":4,\"event\":\"mode\",\"mode\":\"text\"}\n"
              "{\"tick\":2,\"event\":\"scene\",\"scene\":1}\n"
              "{\"tick\":4,\"event\":\"exit\",\"code\":7}\n");

    // The error number is both the exit code and part of the message. Anchored at both ends, the
    // pattern allows nothing else on stderr.
    EXPECT_EXIT(
        {
            StartHeadless({});
            PlatformFailIo(2, "wire.fnt", "file not found");
        },
        ::testing::ExitedWithCode(2), "^t_nebula: wire.fnt: file not found \\(error 2\\)\n$");
    EXPECT_EXIT(
        {
            StartHeadless({});
            PlatformFailMemory("a page");
        },
        ::testing::ExitedWithCode(203), "out of memory");
}

// Three seconds are 210 ticks, so a run of 450 gives pictures at 210 and 420 and a last one at the
// exit.
TEST(HeadlessExit, ContactSheetHoldsAFrameEveryThreeSecondsAndTheLast) {
    const fs::path sheet = WorkDir() / "sheet.png";
    EXPECT_EXIT(
        {
            PlatformOptions options;
            options.contactSheet = sheet.string();
            StartHeadless(options);
            PlatformSetGraphicsMode();
            uint8_t* vga = PlatformFrameBuffer();
            for (int t = 0; t < 450; ++t) {
                // The change at frame 300 lies between the first two pictures, so their colours
                // tell which moment each was taken at. The test sets no palette: colours 1 and 4
                // are those that graphics mode starts with.
                std::memset(vga, t < 300 ? 1 : 4, 64000);  // blue, then red
                PlatformFrameShown();
            }
            PlatformExit(0);
        },
        ::testing::ExitedWithCode(0), "");
    test_support::Png png;
    ASSERT_TRUE(png.Load(sheet.string()));
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    // Ticks 210, 420 and 450 (the exit): three 160x100 thumbnails in a row.
    EXPECT_EQ(png.width, 8 + 3 * 168);
    // Each picture takes a cell of 168 by 120, to the right of and below a margin of 8. The points
    // read below are the centres of the first two thumbnails, one cell width apart.
    EXPECT_EQ(png.height, 8 + 120);
    EXPECT_EQ(png.Rgb(8 + 80, 8 + 50), (std::vector<int>{0, 0, 170})) << "tick 210, blue";
    EXPECT_EQ(png.Rgb(8 + 168 + 80, 8 + 50), (std::vector<int>{170, 0, 0})) << "tick 420, red";
}

}  // namespace

// Runs that could never end stop with exit code 75 and say why.
TEST(HeadlessStop, ARunThatCanNeverEndStopsWith75) {
    // The limit stops even a loop that never asks for a key, as the display clock reaches 10.
    EXPECT_EXIT(
        {
            PlatformOptions options;
            options.maxTicks = 10;
            StartHeadless(options);
            for (;;) PlatformFrameShown();
        },
        ::testing::ExitedWithCode(75),
        "t_nebula: stopped at display tick 10: the run has gone on for --max-ticks 10 display ticks without ending");
    // Asking for a key in vain and then idling is taken as waiting for one. With none left to come
    // the run stops at once, still at tick 3, and does not idle on.
    EXPECT_EXIT(
        {
            StartHeadless({});
            for (int i = 0; i < 3; ++i) PlatformFrameShown();
            while (!PlatformKeyWaiting()) PlatformIdle(WaitClock::Display);
        },
        ::testing::ExitedWithCode(75),
        "t_nebula: stopped at display tick 3: the program waits for a key and no --key-at is left to give one");

    // A key still to come is waited for; polling for one between frames is
    // no wait at all.
    PlatformOptions options;
    // From here on the runs are in the test process itself, so a stop by mistake would end the
    // whole test program.
    options.keyAt = {30};
    StartHeadless(options);
    while (!PlatformKeyWaiting()) PlatformIdle(WaitClock::Display);
    EXPECT_EQ(PlatformDisplayTick(), 30);
    StartHeadless({});
    // The same question as above, but each time a frame is shown in place of an idle, so a program
    // that keeps drawing may ask for as long as it likes.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(PlatformKeyWaiting());
        PlatformFrameShown();
    }
}
