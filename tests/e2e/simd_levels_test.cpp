// The whole music video at every vector level the processor supports
// (NEBULA_SIMD caps it for a run): each level, the plain routines
// included, shows the same pictures at the same ticks as the best level.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gfx/cpu.h"
#include "support/run_program.h"

using namespace e2e;

namespace {

constexpr int kShotEvery = 200;
constexpr int kLastShot = 31400;  // the end of the music video

std::string ShotList() {
    std::string list = "1";
    for (int t = kShotEvery; t <= kLastShot; t += kShotEvery) list += "," + std::to_string(t);
    return list;
}

fs::path ShotFile(const fs::path& dir, int tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06d.png", tick);
    return dir / "shots" / name;
}

}  // namespace

TEST(VectorLevels, EveryLevelShowsTheSamePictures) {
    std::vector<nebula::Simd> levels;
    for (int l = 0; l <= static_cast<int>(nebula::SimdSupported()); ++l) levels.push_back(static_cast<nebula::Simd>(l));
    if (levels.size() < 2) GTEST_SKIP() << "this processor runs the plain routines only";

    // All levels at once, each in a folder of its own.
    std::vector<std::unique_ptr<Scratch>> dirs;
    std::vector<Result> runs(levels.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < levels.size(); ++i) {
        dirs.push_back(std::make_unique<Scratch>(std::string("levels_") + std::to_string(i)));
        const std::string args = "--headless --shot-dir shots --shot-at " + ShotList();
        const std::string env = std::string("NEBULA_SIMD=") + nebula::SimdName(levels[i]);
        threads.emplace_back([&, i, args, env] { runs[i] = RunDemo(dirs[i]->dir, args, env); });
    }
    for (std::thread& t : threads) t.join();

    const size_t best = levels.size() - 1;
    for (size_t i = 0; i < levels.size(); ++i) ASSERT_EQ(runs[i].exitCode, 0) << nebula::SimdName(levels[i]) << ": " << runs[i].err;
    int compared = 0;
    for (int t = 1; t <= kLastShot; t = t == 1 ? kShotEvery : t + kShotEvery) {
        const fs::path want = ShotFile(dirs[best]->dir, t);
        if (!fs::exists(want)) continue;
        const std::string picture = ReadAll(want);
        for (size_t i = 0; i < best; ++i)
            ASSERT_TRUE(ReadAll(ShotFile(dirs[i]->dir, t)) == picture)
                << nebula::SimdName(levels[i]) << " differs from " << nebula::SimdName(levels[best]) << " at tick " << t;
        ++compared;
    }
    EXPECT_GT(compared, 140) << "shots of every scene";
}
