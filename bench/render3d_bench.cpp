// render3d_bench.cpp -- the cost of the 3D engine's and the effects' routines.
//
// One call each of the triangle filler (a face of about the largest size the
// objects draw), the voxel landscape over a plasma height field, the plasma
// itself and one frame of the point cloud. Each benchmark swaps its own
// pages in for the global ones it draws into and puts everything back, so
// that it leaves the demo's state (pages, random state) as it found it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "effects/plasma.h"
#include "effects/voxel.h"
#include "gfx/cpu.h"
#include "gfx/page.h"
#include "gfx/random.h"
#include "render3d/cloud.h"
#include "render3d/raster.h"

using namespace nebula;

namespace {

// Own pages in place of PageA, PageB and PageC while a benchmark runs.
struct BenchPages {
    Page savedA = PageA, savedB = PageB, savedC = PageC;
    uint32_t savedRandom = RandomState;
    BenchPages() {
        if (!LineBuffer) LineBuffer = static_cast<uint8_t*>(std::calloc(320, 1));
        PageA = AllocPage();
        PageB = AllocPage();
        PageC = AllocPage();
        for (int i = 0; i < kPictureBytes; ++i) PageC[i] = static_cast<uint8_t>(1 + (i * 7 + i / 320) % 255);
    }
    ~BenchPages() {
        FreePage(PageA);
        FreePage(PageB);
        FreePage(PageC);
        PageA = savedA;
        PageB = savedB;
        PageC = savedC;
        RandomState = savedRandom;
    }
};

// At the vector level given as the argument (as the filters are).
void BM_EnvTriangle(benchmark::State& state) {
    BenchPages pages;
    SetSimdLevel(static_cast<Simd>(state.range(0)));
    state.SetLabel(SimdName(SimdLevel()));
    // About 120 x 100 pixels, edges within the filler's 127-unit limit.
    for (auto _ : state) {
        EnvTriangle(100, 50, 220, 90, 130, 150, 140, 60, 200, 100, 150, 150, PageA, PageC);
        benchmark::DoNotOptimize(PageA[100 * 320 + 150]);
    }
    state.SetItemsProcessed(state.iterations());
    SetSimdLevel(SimdCeiling());
}

void BM_MakePlasma(benchmark::State& state) {
    BenchPages pages;
    for (auto _ : state) {
        state.PauseTiming();
        ClearPage(PageA);
        RandomState = 9;
        state.ResumeTiming();
        MakePlasma(PageA);
        benchmark::DoNotOptimize(PageA[32000]);
    }
    state.SetItemsProcessed(state.iterations() * kPictureBytes);
}

void BM_DrawVoxelLandscape(benchmark::State& state) {
    BenchPages pages;
    RandomState = 9;
    MakePlasma(PageA);
    uint16_t row = 0;
    for (auto _ : state) {
        DrawVoxelLandscape(PageA, 130, row, GetPixel(130, static_cast<int16_t>(row % 200), PageA), PageB);
        row = static_cast<uint16_t>((row + 1) % 200);
        benchmark::DoNotOptimize(PageB[150 * 320 + 160]);
    }
    state.SetItemsProcessed(state.iterations() * 30 * 320);  // samples
}

void BM_CloudFrame(benchmark::State& state) {
    BenchPages pages;
    const int16_t savedAngles[3] = {CloudAngles[0], CloudAngles[1], CloudAngles[2]};
    const uint16_t savedHold = MorphHold;
    BuildCloudShapes();
    BuildCloudTables();
    int32_t tick = 0;
    for (auto _ : state) {
        CloudFrame(tick, PageC, PageA);
        tick = (tick + 1) % 20000;
        benchmark::DoNotOptimize(PageA[100 * 320 + 160]);
    }
    std::memcpy(CloudAngles, savedAngles, sizeof CloudAngles);
    MorphHold = savedHold;
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_EnvTriangle)->Apply([](benchmark::internal::Benchmark* b) {
    for (int level = 0; level <= static_cast<int>(SimdCeiling()); ++level) b->Arg(level);
});
BENCHMARK(BM_MakePlasma)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawVoxelLandscape)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudFrame)->Unit(benchmark::kMicrosecond);
