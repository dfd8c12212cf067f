// scenes_bench.cpp -- the cost of one frame of each scene of the music video.
//
// Starts the demo as the program does (headless, no sound device, the forged
// data copied into a scratch folder), moves the song on to a busy part of
// each scene, prepares the scene, draws five seconds of it untimed and then
// times its DrawFrame. Each frame ends a
// virtual display tick, so the song moves on while the frames run; the
// audio pump that this tick calls is timed apart. The Time column is the
// drawing alone (the frame without the pump); "mix_us" is the time the
// frame spent in the pump, mixing one seventieth of a second of music
// (here on the same thread; a headless run mixes ahead on a thread of its
// own); "x_budget" says how many times the drawing fits into the 14.3 ms
// (1/70 s) of a display frame on one core. BM_MixTick times the pump alone,
// tick after tick: what mixing the music costs wherever it runs.
//
//   NEBULA_DATA_DIR=build/data build/t_nebula-bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "flow/scenes.h"
#include "flow/startup.h"
#include "flow/timeline.h"
#include "frame_digest.h"
#include "gfx/cpu.h"
#include "gfx/page.h"
#include "gfx/pcx.h"
#include "platform/platform.h"
#include "render3d/o3d.h"
#include "render3d/renderer.h"
#include "sound/sound.h"
#include "sound/tick.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace nebula;

namespace {

fs::path FindDataDir() {
    if (const char* env = std::getenv("NEBULA_DATA_DIR")) return env;
    std::error_code ec;
    const fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / "data";
    if (!ec && fs::exists(beside / kDataArchive)) return beside;
    return "build/data";
}

// A scratch folder with the data files and a silent sound configuration,
// made the current directory until the bench program ends, then the demo's
// own start-up.
bool StartDemo(std::string* error) {
    static test_support::ScratchDir scratch("bench", /*enter=*/true);
    if (!test_support::CopyDataFiles(scratch.path, error, FindDataDir())) {
        *error += " (set NEBULA_DATA_DIR to the forged data)";
        return false;
    }
    if (!test_support::WriteConfig(scratch.path, test_support::SilentConfig(), "MIDAS.CFG", error)) return false;
    PlatformOptions options;
    options.headless = true;
    options.uncapped = true;
    if (!PlatformInit(options, error)) return false;
    // The music is mixed when each tick needs it, on this thread and timed
    // apart, so that the drawing is timed alone and on one core (a mixing
    // thread would share the machine with it).
    sound::SetHeadlessMixAhead(false);
    StartUp({});
    return true;
}

// Lets the music play on, without drawing, until the song reaches `row`.
void PlaySongTo(uint16_t row) {
    sound::GetInformation();
    while (sound::SongRow() < row) {
        WaitRetrace();
        sound::GetInformation();
    }
}

// The audio pump the sound system installed, and the time spent in it.
void (*realPump)() = nullptr;
std::chrono::steady_clock::duration pumpTime{};

void TimedPump() {
    const auto start = std::chrono::steady_clock::now();
    realPump();
    pumpTime += std::chrono::steady_clock::now() - start;
}

bool Started(benchmark::State& state) {
    static std::string startError;
    static const bool started = [] {
        if (!StartDemo(&startError)) return false;
        realPump = PlatformAudioPump();
        if (!realPump) {
            startError = "the sound system installed no audio pump";
            return false;
        }
        PlatformSetAudioPump(TimedPump);
        return true;
    }();
    if (!started) state.SkipWithError(startError.c_str());
    return started;
}

// The rows the frames are timed from: where each scene draws the most.
struct BenchScene {
    int index;
    uint16_t fromRow;
};
constexpr BenchScene kBenchScenes[] = {
    {0, 0},     // title: zoom, text, two blurs, emboss
    {1, 700},   // tiles after row 640: zoomed trail, rotozoom, blend
    {2, 1650},  // all three objects
    {3, 2300},  // tunnel
    {4, 3100},  // landscape
    {5, 3500},  // point cloud
    {6, 4330},  // finale
};

constexpr int kWarmUpFrames = 350;

// The demo is started by the first scene benchmark that runs, so that the
// other benchmarks of this program run without the data.
void BM_SceneFrame(benchmark::State& state) {
    if (!Started(state)) return;
    const BenchScene& b = kBenchScenes[state.range(0)];
    const Scene& scene = Scenes[b.index];
    PlaySongTo(b.fromRow);
    scene.Prepare();
    // Five seconds of the scene drawn first, untimed, as the browser's
    // bench does (where it lets the browser's optimising compiler take
    // over), so that both time the same frames.
    for (int i = 0; i < kWarmUpFrames; ++i) scene.DrawFrame();
    std::chrono::duration<double> drawing{}, mixing{};
    uint32_t digest = kDigestStart;
    for (auto _ : state) {
        pumpTime = {};
        const auto start = std::chrono::steady_clock::now();
        scene.DrawFrame();
        const std::chrono::duration<double> frame = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(frame.count() - std::chrono::duration<double>(pumpTime).count());
        drawing += frame - pumpTime;
        mixing += pumpTime;
        digest = FoldFrame(digest);
    }
    state.SetLabel(std::string(scene.name) + " " + SimdName(SimdLevel()));
    const double frames = static_cast<double>(state.iterations());
    state.counters["mix_us"] = mixing.count() / frames * 1e6;
    // How many times the drawing fits into one display frame of 1/70 s.
    state.counters["x_budget"] = frames / 70.0 / drawing.count();
    state.counters["song_row"] = sound::SongRow();
    // Every frame timed, folded together (a 32-bit value, exact in a double):
    // the browser test compares the browser bench's with it.
    state.counters["digest"] = digest;
}

// The three objects of the object scene, turned and placed as at 35 ticks
// of a busy stretch of it, drawn at the vector level given as the argument:
// the triangle filler on the faces it meets most. Time is the 35 frames,
// "frame_us" one of them.
void BM_ObjectFaces(benchmark::State& state) {
    if (!Started(state)) return;
    SetSimdLevel(static_cast<Simd>(state.range(0)));
    state.SetLabel(SimdName(SimdLevel()));
    ObjectScenePrepare();
    const int32_t savedTick = sound::TickCount.load();
    constexpr int kPoses = 35;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int pose = 0; pose < kPoses; ++pose) {
            sound::TickCount.store(6000 + pose * 10);
            TurnObjects();
            Reveal = 1.0L;
            PlaceObject1();
            DrawO3dObject(Object1, PageA, PageC);
            PlaceObject2(27, 1750);
            DrawO3dObject(Object2, PageA, PageC);
            RenderMode = 8;
            PlaceObject3(27, 1750);
            DrawO3dObject(Object3, PageA, PageC);
            RenderMode = 2;
        }
        benchmark::DoNotOptimize(PageA[32000]);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["frame_us"] = spent.count() / (static_cast<double>(state.iterations()) * kPoses);
    sound::TickCount.store(savedTick);
    SetSimdLevel(SimdCeiling());
}

// One seventieth of a second of music, tick after tick, from where the
// scenes left the song.
void BM_MixTick(benchmark::State& state) {
    if (!Started(state)) return;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) realPump();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Seconds of music mixed per second.
    state.counters["x_realtime"] = static_cast<double>(state.iterations()) / 70.0 / spent.count();
}

}  // namespace

// Benchmarks run in the order they are registered, and the song only moves
// forward, so the scenes are timed in the order of the music video.
// A fixed count of frames (five seconds of the demo) keeps each scene's
// frames within the part of the song they are meant to time.
BENCHMARK(BM_SceneFrame)->DenseRange(0, 6)->Iterations(350)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectFaces)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int level = 0; level <= static_cast<int>(SimdCeiling()); ++level) b->Arg(level);
    })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixTick)->Iterations(700)->Unit(benchmark::kMicrosecond);
