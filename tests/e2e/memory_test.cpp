// Out of memory, under an address-space limit: the program ends with 203
// and its own line, not with an abort, whatever runs out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_program.h"

using namespace e2e;

namespace {

// Runs t_nebula in `dir` with its address space limited to `limit` bytes.
Result RunLimited(const fs::path& dir, const std::vector<std::string>& args, rlim_t limit) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("HOME", (dir / ".home").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1), ::dup2(e, 2);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_AS, &rl);
        const std::string program = std::string(NEBULA_BINARY_DIR) + "/t_nebula";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

}  // namespace

TEST(OutOfMemory, LoadingAModuleTooBigForTheMemoryLeftEndsWith203) {
    Scratch s("memory");
    // The smallest limit under which the program starts at all, to a MiB:
    // its shared libraries take most of it.
    rlim_t low = 16 << 20, high = rlim_t(4) << 30;
    // A sanitizer build reserves terabytes of shadow memory at start and
    // cannot run under any such limit.
    if (RunLimited(s.dir, {"--version"}, high).exitCode != 0) GTEST_SKIP() << "does not start under a 4 GiB limit";
    while (high - low > (1 << 20)) {
        const rlim_t mid = low + (high - low) / 2;
        (RunLimited(s.dir, {"--version"}, mid).exitCode == 0 ? high : low) = mid;
    }
    const rlim_t limit = high + (32 << 20);
    const std::vector<std::string> args{"--headless", "--key-at", "10"};
    ASSERT_EQ(RunLimited(s.dir, args, limit).exitCode, 0) << "the demo itself fits in 32 MiB more";

    // A module of 63 MiB (a sparse file, nothing on the disk; just under
    // the size that is refused unread) is read into memory whole, and that
    // cannot fit.
    fs::resize_file(s.dir / "t_nebula.s3m", uintmax_t(63) << 20);
    const Result r = RunLimited(s.dir, args, limit);
    EXPECT_EQ(r.exitCode, 203) << r.err;
    EXPECT_EQ(r.out, "Checking sound setup.\nLoading....\n");
    EXPECT_NE(r.err.find("t_nebula: out of memory"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
}
