// game.cpp -- the mouse shooting game: targets, shots, status panel, loop.
//
// The game runs in the 320x200 mode with the palette that mode starts with,
// draws each frame into PageA and copies it to the screen once per tick of
// the 18.2 Hz game clock. It never starts the sound system. All of its
// randomness comes from the program's one generator, which it never seeds,
// so a game with the same mouse input is the same game every time.
#include "game/game.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/draw.h"
#include "gfx/palette.h"
#include "gfx/random.h"
#include "gfx/romfont.h"
#include "platform/platform.h"

namespace nebula::game {

std::atomic<uint32_t> GameClock{0};
int16_t Energy = 0;
int32_t Score = 0;
int32_t TargetCount = 0;
int16_t MouseX = 0, MouseY = 0;
uint8_t LeftButton = 0, RightButton = 0;
uint8_t CursorColour = 15;
std::vector<Target> Targets;

// Rows top to bottom, 1 = drawn.
static const uint8_t Crosshair[5][5] = {
    {0, 1, 1, 1, 0},
    {1, 0, 1, 0, 1},
    {1, 1, 1, 1, 1},
    {1, 0, 1, 0, 1},
    {0, 1, 1, 1, 0},
};

// Palette indices, rows dy = -2..2, columns dx = -2..2; no transparency.
static const uint8_t TargetSprite[5][5] = {
    {8, 7, 7, 7, 8},
    {7, 5, 7, 5, 7},
    {7, 7, 7, 7, 7},
    {7, 4, 4, 4, 7},
    {8, 7, 7, 7, 8},
};

void GameTick() { GameClock.fetch_add(1); }

uint16_t ResetMouse() {
    if (!PlatformMousePresent()) return 0;
    PlatformMouseReset();
    return 0xFFFF;
}

void SetMouseRange(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax) {
    PlatformMouseRange(xMin, yMin, xMax, yMax);
}

void ReadMouse() {
    // The driver's column is in 640-wide units, its row in screen rows.
    int column = 0, row = 0, buttons = 0;
    PlatformMouseRead(&column, &row, &buttons);
    MouseX = static_cast<int16_t>(column / 2);
    MouseY = static_cast<int16_t>(row);
    LeftButton = buttons & 1;
    RightButton = (buttons >> 1) & 1;
}

void SpawnTarget(int32_t i) {
    // Somewhere in the 10 x TargetCount rows above the screen, so that the
    // targets arrive spread out; the two draws are taken x first.
    const uint16_t span = static_cast<uint16_t>(10 * TargetCount);
    Target& t = Targets[i];
    t.x = static_cast<int16_t>(Random(310) + 5);
    t.y = static_cast<int16_t>(Random(span) + 3 - 10 * TargetCount);
    t.alive = 1;
}

void DrawTarget(int32_t i, Page page) {
    const Target& t = Targets[i];
    if (!t.alive || t.y <= 3) return;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            PutPixel(static_cast<int16_t>(t.x + dx), static_cast<int16_t>(t.y + dy), TargetSprite[dy + 2][dx + 2],
                     page);
}

// A game event in the trace: the target, where it was, and the score and
// energy it left (`by` is the shot or the blast, for a hit).
static void TraceGameEvent(const char* event, int32_t target, int16_t x, const char* by) {
    std::string fields = std::string("\"event\":\"") + event + "\",\"game_tick\":" +
                         std::to_string(GameClock.load()) + ",\"target\":" + std::to_string(target) +
                         ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(Targets[target].y);
    if (*by) fields += std::string(",\"by\":\"") + by + "\"";
    fields += ",\"score\":" + std::to_string(Score) + ",\"energy\":" + std::to_string(Energy);
    PlatformTrace(fields);
    PlatformGameEvent({*by ? GameEventKind::Hit : GameEventKind::Miss, GameClock.load(), target, Score, Energy});
}

// FNV-1a over the targets as they start: a game kept by another version
// whose targets start elsewhere is told from this one before it is played.
static uint32_t TargetsDigest() {
    uint32_t h = 2166136261u;
    auto mix = [&](int32_t v) {
        for (int b = 0; b < 4; ++b) h = (h ^ ((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF)) * 16777619u;
    };
    mix(TargetCount);
    mix(Energy);
    for (int32_t i = 1; i <= TargetCount; ++i) {
        mix(Targets[i].x);
        mix(Targets[i].y);
    }
    return h;
}

void MoveTargets() {
    for (int32_t i = 1; i <= TargetCount; ++i) {
        Target& t = Targets[i];
        t.y = static_cast<int16_t>(t.y + 1);
        int16_t x = static_cast<int16_t>(t.x + Random(3) - 1);
        if (x < 5) x = 5;
        if (x > 315) x = 315;
        t.x = x;
        if (t.alive && t.y > 175) {
            // A miss: the background flashes red for a moment, the target
            // costs energy and points and starts again above the screen.
            SetDac(0, 63, 0, 0);
            PlatformDelayMs(20);
            Energy = static_cast<int16_t>(Energy - 10);
            Score -= 25;
            TraceGameEvent("miss", i, t.x, "");
            SpawnTarget(i);
            SetDac(0, 0, 0, 0);
        }
    }
}

static void Hit(int32_t i, const char* by) {
    Target& t = Targets[i];
    t.alive = 0;
    if (Energy < 1024) Energy = static_cast<int16_t>(Energy + 10);
    Score += 50;
    TraceGameEvent("hit", i, t.x, by);
}

void HitTargets() {
    if (LeftButton) {
        for (int32_t i = 1; i <= TargetCount; ++i) {
            Target& t = Targets[i];
            if (t.alive && t.x - 3 < MouseX && MouseX < t.x + 3 && t.y - 3 < MouseY && MouseY < t.y + 3) Hit(i, "shot");
        }
    }
    if (RightButton) {
        for (int32_t i = 1; i <= TargetCount; ++i) {
            Target& t = Targets[i];
            if (t.alive && std::abs(t.x - MouseX) + std::abs(t.y - MouseY) <= 17) Hit(i, "blast");
        }
    }
}

int32_t CountAlive() {
    int32_t n = 0;
    for (int32_t i = 1; i <= TargetCount; ++i) n += Targets[i].alive;
    return n;
}

void DrawCrosshair(int16_t x, int16_t y, uint16_t colour, Page page) {
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 5; ++i)
            if (Crosshair[j - 1][i - 1])
                PutPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j), colour, page);
}

void DrawEnergyBar(Page page) {
    SunkenBox(10, 180, 138, 196, page);
    if (Energy < 0) Energy = 0;
    // One bar per 8 energy, its colour stepping down the yellow-to-red ramp
    // every 16 bars. A hit may lift Energy to 1033: 129 bars, up to x = 139.
    for (int16_t b = 1; b <= Energy / 8; ++b) VLine(181, 195, static_cast<int16_t>(10 + b), 32 + b / 16, page);
}

std::string ScoreText() { return "Pts:" + std::to_string(Score); }

std::string KilledText() {
    const long double share = static_cast<long double>(TargetCount - CountAlive()) / TargetCount * 100;
    char text[32];
    std::snprintf(text, sizeof text, "%3ld", static_cast<long>(std::nearbyint(share)));
    return std::string(text) + "% Killed";
}

void StartPlay(int32_t targetCount) {
    // The energy bar's ramp, yellow (63, 63, 0) to red (63, 7, 8).
    for (int q = 0; q <= 8; ++q)
        SetDac(static_cast<uint8_t>(32 + q), 63, static_cast<uint8_t>(63 - 7 * q), static_cast<uint8_t>(q));
    TargetCount = targetCount;
    Targets.assign(static_cast<size_t>(targetCount) + 1, Target{0, 0, 0});
    for (int32_t i = 1; i <= TargetCount; ++i) SpawnTarget(i);
    Score = 0;
    // Driver x is twice the column: MouseX stays in 2..316, MouseY in 2..174.
    SetMouseRange(4, 2, 632, 174);
    Energy = 1016;
}

void PlayerTurn(Page page) {
    CursorColour = RightButton ? 5 : LeftButton ? 4 : 15;
    if (CursorColour == 4) {
        // The shot's trail, from a random point of the bottom row.
        Line(static_cast<int16_t>(Random(319)), 199, static_cast<int16_t>(MouseX - 2),
             static_cast<int16_t>(MouseY - 2), 14, page);
        Energy = static_cast<int16_t>(Energy - 1);
    }
    if (CursorColour == 5) {
        for (int16_t r : {15, 12, 7, 3}) Ring(MouseX, MouseY, r, 14, page);
        Energy = static_cast<int16_t>(Energy - 10);
    }
    HitTargets();
    DrawCrosshair(static_cast<int16_t>(MouseX - 2), static_cast<int16_t>(MouseY - 2), CursorColour, page);
    RaisedBox(1, 178, 319, 199, page);
    SunkenBox(240, 181, 310, 196, page);
    RomText(241, 185, 23, ScoreText(), page);
    RomText(140, 185, 16, KilledText(), page);
    DrawEnergyBar(page);
}

void GameFrame(Page page) {
    for (int32_t i = 1; i <= TargetCount; ++i) DrawTarget(i, page);
    MoveTargets();
    ReadMouse();
    PlayerTurn(page);
}

bool GameOver() { return PlatformKeyWaiting() || Energy < 3 || CountAlive() == 0; }

void DrawWinScreen(Page work) {
    // Soft concentric rings round the centre of the screen.
    for (int x = 0; x <= 319; ++x) {
        for (int y = 0; y <= 199; ++y) {
            const long double d = static_cast<long double>((x - 160) * (x - 160)) / 30 +
                                  static_cast<long double>((y - 100) * (y - 100)) / 30;
            PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                     static_cast<uint16_t>(static_cast<int32_t>(std::nearbyint(d)) & 0xFF), work);
        }
    }
    // Black to (63, 31, 15) and back, symmetric about the middle.
    for (int i = 0; i <= 127; ++i)
        SetDac(static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i / 4),
               static_cast<uint8_t>(i / 8));
    for (int i = 0; i <= 127; ++i)
        SetDac(static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i / 4),
               static_cast<uint8_t>(i / 8));
    Bar(100, 50, 220, 150, 0, work);
    RomText(130, 95, 35, "YOU WIN!", work);
    CopyPage(work, Vga);
}

void RunGame(int32_t targetCount) {
    PlatformStartGameClock(GameTick);
    if (ResetMouse() != 0xFFFF) {
        // Still in text mode: the message goes to the console.
        PlatformConsoleWrite("TO PLAY GAME, YOU MUST LOAD MOUSE DRIVER!\n");
        PlatformStopGameClock();
        return;
    }
    InitGraphics();
    RomText(80, 70, 33, "SPLATTERBLOBBERS", Vga);
    RomText(120, 90, 21, "By: Zeb", Vga);

    // The title stays for 41 ticks, about 2.25 seconds.
    uint32_t last = GameClock.load();
    while (GameClock.load() - last <= 40) PlatformIdle(WaitClock::Game);

    StartPlay(targetCount);
    PlatformTrace("\"event\":\"game_start\",\"game_tick\":" + std::to_string(GameClock.load()) +
                  ",\"targets\":" + std::to_string(TargetCount) +
                  ",\"score\":" + std::to_string(Score) + ",\"energy\":" + std::to_string(Energy));
    PlatformGameEvent({GameEventKind::Start, GameClock.load(), TargetCount, Score, Energy, TargetsDigest()});
    PlatformMouseCapture(true);
    for (;;) {
        // At most one frame per tick; a frame that overran one is followed
        // at once by the next.
        while (GameClock.load() == last) PlatformIdle(WaitClock::Game);
        last = GameClock.load();
        GameFrame(PageA);
        CopyPage(PageA, Vga);
        ClearPage(PageA);
        if (GameOver()) break;
    }
    PlatformMouseCapture(false);
    // Why it ended, in GameOver's order.
    const char* reason = PlatformKeyWaiting() ? "key" : Energy < 3 ? "energy" : "all hit";
    PlatformTrace(std::string("\"event\":\"game_end\",\"reason\":\"") + reason +
                  "\",\"game_tick\":" + std::to_string(GameClock.load()) + ",\"hit\":" +
                  std::to_string(TargetCount - CountAlive()) + ",\"targets\":" + std::to_string(TargetCount) +
                  ",\"score\":" + std::to_string(Score) + ",\"energy\":" + std::to_string(Energy));
    PlatformGameEvent({GameEventKind::End, GameClock.load(), 0, Score, Energy, 0, reason});

    ClearPage(Vga);
    if (CountAlive() == 0) {
        DrawWinScreen(PageC);
        while (!PlatformKeyWaiting()) PlatformIdle(WaitClock::Display);
    }
    CloseGraphics();
    PlatformStopGameClock();
    // The text screen stays empty, as it always did; the terminal gets the
    // result.
    const int32_t hit = TargetCount - CountAlive();
    PlatformTerminalWrite("Score: " + std::to_string(Score) + ", " + std::to_string(hit) + " of " +
                          std::to_string(TargetCount) + " targets hit (" +
                          std::to_string(TargetCount > 0 ? hit * 100 / TargetCount : 0) + "%)\n");
}

}  // namespace nebula::game
