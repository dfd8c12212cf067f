// headless.h -- starting the headless platform for the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace test_support {

// Starts the headless platform with `options` (started again if it runs);
// fails the test when it does not start.
inline void StartHeadless(nebula::PlatformOptions options = {}) {
    options.headless = true;
    std::string error;
    ASSERT_TRUE(nebula::PlatformInit(options, &error)) << error;
}

// The same once per test program: later calls do nothing.
inline void StartHeadlessOnce(const nebula::PlatformOptions& options = {}) {
    static bool started = false;
    if (started) return;
    StartHeadless(options);
    started = !::testing::Test::HasFatalFailure();
}

}  // namespace test_support
