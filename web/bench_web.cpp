// bench_web.cpp -- the browser build's bench: one frame of each scene,
// timed as t_nebula-bench times it (bench/scenes_bench.cpp), for the page's
// ?bench.
//
// The page puts the data files into the current folder; this writes a
// silent sound configuration beside them, starts the demo headless (the
// virtual clock, the music mixed by the audio pump), lets the song play on
// to a busy part of each scene, prepares the scene, draws 350 frames
// untimed and times the 350 after them. The drawing time leaves out the pump, which is timed apart
// ("mix"); x_budget is how many times the drawing fits into the 14.3 ms of
// a display frame. Last, the pump alone, 700 ticks: seconds of music mixed
// per second. Each result goes to the console and to the page's table,
// with a digest of the frames timed (bench/frame_digest.h) and the vector
// level the routines ran at (sse4.1 in the build with WebAssembly SIMD).
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "../bench/frame_digest.h"
#include "flow/startup.h"
#include "flow/timeline.h"
#include "gfx/cpu.h"
#include "gfx/page.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

EM_JS(void, PageBenchRow, (const char* json), { Module.page.benchRow(JSON.parse(UTF8ToString(json))); });

namespace {

using namespace nebula;

// The rows the frames are timed from, as in the native bench.
struct BenchScene {
    int index;
    uint16_t fromRow;
};
constexpr BenchScene kBenchScenes[] = {
    {0, 0}, {1, 700}, {2, 1650}, {3, 2300}, {4, 3100}, {5, 3500}, {6, 4330},
};
constexpr int kFrames = 350;
// Five seconds of each scene are drawn first, untimed (the native bench does
// the same): a browser runs new code through a quick first compilation until
// its optimising one is ready, and the drawing is timed once that has taken
// over. (Without it the title, the first scene timed, came out up to three
// times slower in Chromium on a busy machine.)
constexpr int kWarmUpFrames = 350;
constexpr int kCompileWaitMs = 250;
constexpr int kFirstCompileWaitMs = 1000;

void (*realPump)() = nullptr;
double pumpMs = 0;

void TimedPump() {
    const double start = emscripten_get_now();
    realPump();
    pumpMs += emscripten_get_now() - start;
}

void PlaySongTo(uint16_t row) {
    sound::GetInformation();
    while (sound::SongRow() < row) {
        WaitRetrace();
        sound::GetInformation();
    }
}

void Report(const std::string& json) {
    std::printf("bench: %s\n", json.c_str());
    std::fflush(stdout);
    PageBenchRow(json.c_str());
    emscripten_sleep(0);  // the page shows the row
}

std::string Fixed(double v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

bool WriteSilentConfig() {
    // Device 4 (No Sound), the rest as the defaults, 44100 Hz: seven 16-bit words.
    const int words[] = {4, -1, -1, -1, -1, 44100, 0};
    std::FILE* f = std::fopen("MIDAS.CFG", "wb");
    if (!f) return false;
    for (int w : words) {
        std::fputc(w & 0xFF, f);
        std::fputc((w >> 8) & 0xFF, f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main() {
    if (!WriteSilentConfig()) {
        std::fprintf(stderr, "bench: cannot write MIDAS.CFG\n");
        return 73;
    }
    PlatformOptions options;
    options.headless = true;
    options.uncapped = true;
    std::string error;
    if (!PlatformInit(options, &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    StartUp({});
    realPump = PlatformAudioPump();
    PlatformSetAudioPump(TimedPump);

    for (const BenchScene& b : kBenchScenes) {
        const Scene& scene = Scenes[b.index];
        PlaySongTo(b.fromRow);
        scene.Prepare();
        for (int i = 0; i < kWarmUpFrames; ++i) scene.DrawFrame();
        // The optimising compiler works on threads of its own, started by
        // the warm-up's calls (Chromium) or by the module's start (Firefox
        // compiles all of it again in the background): a moment's wait, a
        // second before the first scene, lets it finish, on a busy machine
        // too. The virtual clock does not move meanwhile.
        emscripten_sleep(&b == kBenchScenes ? kFirstCompileWaitMs : kCompileWaitMs);
        double drawing = 0, mixing = 0;
        uint32_t digest = kDigestStart;
        for (int i = 0; i < kFrames; ++i) {
            pumpMs = 0;
            const double start = emscripten_get_now();
            scene.DrawFrame();
            const double frame = emscripten_get_now() - start;
            drawing += frame - pumpMs;
            mixing += pumpMs;
            digest = FoldFrame(digest);
        }
        const double perFrame = drawing / kFrames;
        Report("{\"scene\":\"" + std::string(scene.name) + "\",\"ms\":" + Fixed(perFrame, 3) + ",\"mix_us\":" +
               Fixed(mixing / kFrames * 1000, 1) + ",\"x_budget\":" + Fixed(1000.0 / 70 / perFrame, 2) +
               ",\"song_row\":" + std::to_string(sound::SongRow()) + ",\"digest\":" + std::to_string(digest) +
               ",\"level\":\"" + SimdName(SimdLevel()) + "\"}");
    }

    const double start = emscripten_get_now();
    for (int i = 0; i < 700; ++i) realPump();
    const double spent = emscripten_get_now() - start;
    Report("{\"scene\":\"MixTick\",\"ms\":" + Fixed(spent / 700, 3) + ",\"x_realtime\":" + Fixed(10000.0 / spent, 1) + "}");
    std::printf("bench: done\n");
    std::fflush(stdout);
    return 0;
}
