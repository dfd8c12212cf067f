// The data generator's command line: nothing is made unless asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch.h"

namespace fs = std::filesystem;

// Runs the generator through the shell inside an empty scratch directory, so any file it writes by
// a relative path shows up there, and checks its exit status and error text.
TEST(ForgeCommandLine, WithoutWordsOrWithBadOnesItPrintsUsageAndWritesNothing) {
    const test_support::ScratchDir scratch("forge_cli");
    const fs::path& dir = scratch.path;
    for (const char* args : {"", "--out", "--bogus"}) {
        const std::string cmd = "cd '" + dir.string() + "' && '" + NEBULA_BINARY_DIR + "/t_nebula-forge' " + args +
                                " >/dev/null 2>err.txt";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 64) << args;
        std::stringstream err;
        err << std::ifstream(dir / "err.txt").rdbuf();
        // *args is false only for the call without words, which must print the usage line; the
        // others must point to --help.
        EXPECT_NE(err.str().find(*args ? "try --help" : "usage: t_nebula-forge"), std::string::npos)
            << args << ": " << err.str();
        // The shell's own redirection made err.txt here, so it goes before the emptiness check.
        fs::remove(dir / "err.txt");
        EXPECT_TRUE(fs::is_empty(dir)) << args << ": files were written";
    }
}
