// A pause of --pause-at: the machine stands still and goes on where it
// stopped, so every picture and every sample of the run is as without it,
// and the trace says when it paused and for how long.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

using namespace e2e;

namespace {

TEST(Pause, APauseLeavesEveryPictureAndSampleAsTheyWere) {
    Scratch plain("pause_plain"), paused("pause_paused");
    const std::string args = "--headless --key-at 700 --shot-at 250,400,650 --wav music.wav --trace trace.jsonl";
    const Result a = RunDemo(plain.dir, args);
    const Result b = RunDemo(paused.dir, args + " --pause-at 300,140");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    for (const char* file : {"tick-000250.png", "tick-000400.png", "tick-000650.png", "music.wav"}) {
        const std::string before = ReadAll(plain.dir / file), after = ReadAll(paused.dir / file);
        EXPECT_FALSE(before.empty()) << file;
        EXPECT_TRUE(before == after) << file << " differs after a pause";
    }
    const std::string trace = ReadAll(paused.dir / "trace.jsonl");
    EXPECT_NE(trace.find("{\"tick\":300,\"event\":\"pause\"}"), std::string::npos) << trace;
    EXPECT_NE(trace.find("{\"tick\":300,\"event\":\"resume\",\"paused_ticks\":140}"), std::string::npos);
    EXPECT_EQ(ReadAll(plain.dir / "trace.jsonl").find("pause"), std::string::npos);
}

}  // namespace
