// scenes_env.h -- one headless demo per test program for the scene tests.
//
// The platform is started once; the demo's own start-up runs once, in a
// scratch folder holding the forged data and a silent sound configuration,
// which becomes the current directory of the test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "flow/startup.h"
#include "support/headless.h"
#include "support/scratch.h"

namespace scenes_env {

inline void StartPlatform() {
    nebula::PlatformOptions options;
    options.uncapped = true;
    test_support::StartHeadlessOnce(options);
}

inline void StartDemo() {
    static bool started = false;
    if (started) return;
    StartPlatform();
    static test_support::ScratchDir scratch("scenes", /*enter=*/true);
    std::string error;
    ASSERT_TRUE(test_support::CopyDataFiles(scratch.path, &error)) << error;
    ASSERT_TRUE(test_support::WriteConfig(scratch.path, test_support::SilentConfig(), "MIDAS.CFG", &error)) << error;
    nebula::StartUp({});
    started = true;
}

}  // namespace scenes_env
