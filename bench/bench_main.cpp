// bench_main.cpp -- the entry of the benchmark program; the benchmarks
// themselves live in the other files of this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
