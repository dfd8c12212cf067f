// The installed programs, run from a folder that holds nothing of theirs:
// they find the data where the install put it and the configuration in the
// user's own folder, write nothing beside the user's files, and the
// install puts the manual pages, the desktop entry, its AppStream record
// and the icons in place; the installed program records with the installed
// recorder plugin. The install follows a build of `make run`'s targets
// alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "sound/sound.h"
#include "support/png_read.h"
#include "support/run_program.h"

using namespace e2e;

namespace {

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = new test_support::ScratchDir("installed");
        root = scratch->path;
        fs::create_directories(root / "elsewhere");
        fs::create_directories(root / "home");
        // As after `make run`: only its targets built (the Makefile's
        // RUN_TARGETS), then the install. The icons, which no run needs, are
        // drawn again by those targets or the install misses them.
        std::string targets;
        for (const std::string& line : Lines(ReadAll(fs::path(NEBULA_SOURCE_DIR) / "Makefile")))
            if (line.rfind("RUN_TARGETS = ", 0) == 0) targets = line.substr(14);
        const std::string log = (root / "install.log").string();
        // ctest runs this suite's tests side by side: one at a time here.
        const int lock = ::open((fs::path(NEBULA_BINARY_DIR) / "install-test.lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        std::error_code ec;
        fs::remove_all(fs::path(NEBULA_BINARY_DIR) / "icons", ec);
        const std::string cmd = "cmake --build '" + std::string(NEBULA_BINARY_DIR) + "' --target " + targets + " > '" +
                                log + "' 2>&1 && cmake --install '" + std::string(NEBULA_BINARY_DIR) + "' --prefix '" +
                                (root / "prefix").string() + "' >> '" + log + "' 2>&1";
        installed = !targets.empty() && std::system(cmd.c_str()) == 0;
        if (lock >= 0) ::close(lock);
    }
    static void TearDownTestSuite() {
        delete scratch;
        scratch = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed) << ReadAll(root / "install.log"); }

    // Runs an installed program in root/elsewhere, HOME in root/home and
    // no other data folder than the one next to the program.
    static Result Run(const std::string& program, const std::string& args) {
        const fs::path dir = root / "elsewhere";
        const fs::path out = root / "out.txt", err = root / "err.txt";
        // The XDG base directory rules treat an empty variable as unset, so the caller's own
        // settings cannot leak in and the defaults under HOME apply. The output paths lie outside
        // the working folder, which must stay empty for the check at the end of the test.
        const std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy HOME='" + (root / "home").string() +
                                "' XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_DATA_DIRS='" + (root / "none").string() +
                                "' '" + (root / "prefix" / "bin" / program).string() + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(cmd.c_str());
        Result r;
        // -1 equals no exit code a test expects, so an abnormal end fails the comparison.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }

    static std::set<std::string> Listing(const fs::path& dir) {
        std::set<std::string> names;
        // Paths relative to `dir` in a sorted set make two listings comparable whatever order the
        // iterator visits entries in. Names are held, not contents.
        for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
        return names;
    }

    static inline test_support::ScratchDir* scratch = nullptr;
    static inline fs::path root;
    static inline bool installed = false;
};

TEST_F(Installed, RunsFromAnotherFolderAfterSetUpAndWritesOnlyTheUsersConfiguration) {
    const fs::path data = root / "prefix" / "share" / "t_nebula";
    const std::set<std::string> dataBefore = Listing(data);
    EXPECT_EQ(dataBefore.count("MIDAS.CFG"), 0u) << "the configuration is each user's own";

    Result first = Run("t_nebula", "--headless");
    EXPECT_EQ(first.exitCode, 99) << first.err;
    EXPECT_EQ(first.out, "Checking sound setup.\nRun setup dude!\n");

    Result setup = Run("t_nebula-setup", "--defaults");
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    const fs::path config = root / "home" / ".config" / "t_nebula" / "MIDAS.CFG";
    EXPECT_EQ(setup.out, "Wrote " + config.string() + ": detect when the demo starts, 44100 Hz, stereo, 16-bit.\n" +
                             "Wrote " + (config.parent_path() / "t_nebula.conf").string() +
                             ": the window's settings, each at its default (see t_nebula(6), SETTINGS).\n");
    EXPECT_TRUE(fs::is_regular_file(config));

    for (const std::string& args :
         std::vector<std::string>{"--headless --key-at 10", "--headless --key-at 10 --data '" + data.string() + "'"}) {
        Result r = Run("t_nebula", args);
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
        EXPECT_NE(r.out.find("A Zandoviqueltarbrims Release"), std::string::npos) << args << "\n" << r.out;
    }
    // The recorder plugin is loaded from lib/t_nebula beside bin.
    EXPECT_TRUE(fs::is_regular_file(root / "prefix" / "lib" / "t_nebula" / "t_nebula-record.so"));
    const fs::path video = root / "installed.mkv";
    Result recording = Run("t_nebula", "--record '" + video.string() + "' --record-size 320x240 --key-at 10");
    EXPECT_EQ(recording.exitCode, 0) << recording.err;
    EXPECT_NE(recording.err.find("recorded " + video.string()), std::string::npos) << recording.err;
    EXPECT_TRUE(fs::is_empty(root / "elsewhere")) << "nothing is left in the folder it ran from";
    EXPECT_EQ(Listing(data), dataBefore) << "nothing is written into the installed data folder";
}

TEST_F(Installed, AStartFromTheMenuWritesTheDefaultConfigurationOnceAndPlays) {
    // The desktop entry starts the demo with --menu; typed in a terminal
    // without it, the demo still wants its setup run first.
    const fs::path config = root / "home" / ".config" / "t_nebula" / "MIDAS.CFG";
    fs::remove(config);
    Result typed = Run("t_nebula", "--headless --key-at 10");
    EXPECT_EQ(typed.exitCode, 99);
    EXPECT_EQ(typed.out, "Checking sound setup.\nRun setup dude!\n");
    EXPECT_FALSE(fs::exists(config));

    const std::string says = "t_nebula: there was no sound configuration, so the default one was written to " +
                             config.string() + " (detect the output when the demo starts); t_nebula-setup changes it\n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        Result r = Run("t_nebula", "--menu --headless --key-at 10");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("A Zandoviqueltarbrims Release"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find(says) != std::string::npos, run == 0) << r.err;
    }
    nebula::sound::SoundConfig written;
    std::string error;
    ASSERT_TRUE(nebula::sound::ReadConfigFile(config.string(), &written, &error)) << error;
    EXPECT_EQ(written.device, -1) << "detect";
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

TEST_F(Installed, ManualPagesDesktopEntryAndIconAreWhereDesktopsLook) {
    const fs::path share = root / "prefix" / "share";
    for (const char* page : {"t_nebula.6", "t_nebula-setup.6", "t_nebula-forge.6"}) {
        const std::string text = ReadAll(share / "man" / "man6" / page);
        EXPECT_EQ(text.find(".TH "), text.find('\n') + 1) << page << ": a manual page of section 6";
        for (const char* section : {".SH EXIT STATUS", ".SH ENVIRONMENT", ".SH EXAMPLES"})
            EXPECT_NE(text.find(section), std::string::npos) << page << ": " << section;
    }
    // The entry starts a program that was installed, with an icon that was.
    const std::string entry = ReadAll(share / "applications" / "t_nebula.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    for (const std::string& line : Lines(entry)) {
        if (line.rfind("Exec=", 0) == 0) {
            const std::string program = line.substr(5, line.find(' ') == std::string::npos ? std::string::npos
                                                                                          : line.find(' ') - 5);
            EXPECT_TRUE(fs::exists(root / "prefix" / "bin" / program)) << line;
            if (program == "t_nebula") {
                EXPECT_EQ(line.rfind("Exec=t_nebula --menu", 0), 0u) << line;
            }
        }
        if (line.rfind("Icon=", 0) == 0) {
            EXPECT_EQ(line, "Icon=t_nebula");
        }
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        test_support::Png icon;
        ASSERT_TRUE(icon.Load(share / "icons" / "hicolor" / name / "apps" / "t_nebula.png")) << name;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        EXPECT_EQ(icon.colourType, PNG_COLOR_TYPE_RGB_ALPHA) << name << ": transparent round its corners";
    }
    const std::string svg = ReadAll(share / "icons" / "hicolor" / "scalable" / "apps" / "t_nebula.svg");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << svg.substr(0, 200);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // The software centres' record names the entry it describes.
    const std::string metainfo = ReadAll(share / "metainfo" / "t_nebula.metainfo.xml");
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">t_nebula.desktop</launchable>"), std::string::npos);
}

}  // namespace
