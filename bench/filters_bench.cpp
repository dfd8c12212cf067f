// filters_bench.cpp -- the cost of each full-screen filter on a whole page.
//
// Each filter runs on pages of noise, beside a normal 64000-byte memcpy:
// between two buffers of its own, on cache lines and half of 4 KiB apart,
// so that the copy runs at the machine's full speed whatever the pages'
// placement. The "x_copy" column gives each filter's time as a multiple of
// that copy, so the figures keep their meaning from one machine to the
// next; BM_CopyPage is the demo's own page copy between two of its pages,
// which should come out at about 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "gfx/blend.h"
#include "gfx/cpu.h"
#include "gfx/filters.h"
#include "gfx/page.h"

using namespace nebula;

namespace {

struct Pages {
    Page a, b;
    uint8_t table[65536];
    Pages() : a(AllocPage()), b(AllocPage()) {
        std::mt19937 rng(1996);
        for (int i = 0; i < kPageBytes; ++i) a[i] = static_cast<uint8_t>(rng()), b[i] = static_cast<uint8_t>(rng());
        for (int i = 0; i < 65536; ++i) table[i] = static_cast<uint8_t>(rng());
        BuildSinTables();
    }
};

Pages& TestPages() {
    static Pages pages;
    return pages;
}

// The yardstick's two buffers: 64-byte aligned, 2 KiB apart modulo 4 KiB.
struct CopyBuffers {
    uint8_t* block = static_cast<uint8_t*>(std::aligned_alloc(4096, 2 * 69632));
    uint8_t* from = block;
    uint8_t* to = block + 69632 + 2048;
    CopyBuffers() { std::memset(block, 1, 2 * 69632); }
    ~CopyBuffers() { std::free(block); }
};

// Seconds for one normal 64000-byte memcpy: the best of several timed
// batches, after a tenth of a second of copies to wake the processor up.
double CopySeconds() {
    static const double seconds = [] {
        CopyBuffers c;
        for (const auto warm = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - warm < std::chrono::milliseconds(100);) {
            std::memcpy(c.to, c.from, kPictureBytes);
            benchmark::ClobberMemory();
        }
        double best = 1e9;
        for (int round = 0; round < 20; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 200; ++i) {
                std::memcpy(c.to, c.from, kPictureBytes);
                benchmark::ClobberMemory();
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count() / 200);
        }
        return best;
    }();
    return seconds;
}

// The filter benchmarks take the vector level as their argument (0 plain,
// 1 sse2, 2 sse4.1, 3 avx2; a filter without a version of its own at a
// level runs the one below it) and name it in the label.
template <class F>
void RunFilter(benchmark::State& state, F filter, Pages& p = TestPages()) {
    const double copy = CopySeconds();
    const Simd level = static_cast<Simd>(state.range(0));
    SetSimdLevel(level);
    state.SetLabel(SimdName(SimdLevel()));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        filter(p);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0)
        state.counters["x_copy"] = took.count() / static_cast<double>(state.iterations()) / copy;
    SetSimdLevel(SimdCeiling());
}

// Every level this processor supports.
void Levels(benchmark::internal::Benchmark* b) {
    for (int level = 0; level <= static_cast<int>(SimdCeiling()); ++level) b->Arg(level);
}

void BM_NormalCopy(benchmark::State& state) {
    CopyBuffers c;
    RunFilter(state, [&c](Pages&) { std::memcpy(c.to, c.from, kPictureBytes); });
}
void BM_CopyPage(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { CopyPage(p.a, p.b); });
}
void BM_ZoomPage(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { ZoomPage(p.a, p.b, 110, 160, 100); });
}
void BM_BlurPage(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { BlurPage(p.a); });
}
void BM_EmbossPage(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { EmbossPage(p.b, p.a, 6.0L, 0.7L); });
}
void BM_RotozoomTile(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { RotozoomTile(p.a, p.b, 77, 0.8L, 160, 100); });
}
void BM_BlendPages(benchmark::State& state) {
    // Through a table of noise, on pages of their own that only this
    // benchmark blends, so that they stay noise (pages that other filters
    // have smoothed would let the blend skip their flat blocks); the demo's
    // own table is put back after.
    static Pages noise;
    uint8_t* demoTable = BlendTable;
    BlendTable = noise.table;
    RunFilter(state, [](Pages& p) { BlendPages(p.a, p.b, 0, 64000); }, noise);
    BlendTable = demoTable;
}
void BM_CopyNonZero(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { CopyNonZero(p.a, p.b, 0, 64000); });
}
void BM_MirrorQuarter(benchmark::State& state) {
    RunFilter(state, [](Pages& p) { MirrorQuarter(p.a); });
}

}  // namespace

BENCHMARK(BM_NormalCopy)->Arg(0);
BENCHMARK(BM_CopyPage)->Arg(0);
BENCHMARK(BM_ZoomPage)->Apply(Levels);
BENCHMARK(BM_BlurPage)->Apply(Levels);
BENCHMARK(BM_EmbossPage)->Apply(Levels);
BENCHMARK(BM_RotozoomTile)->Apply(Levels);
BENCHMARK(BM_BlendPages)->Apply(Levels);
BENCHMARK(BM_CopyNonZero)->Apply(Levels);
BENCHMARK(BM_MirrorQuarter)->Apply(Levels);
