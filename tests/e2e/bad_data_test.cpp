// Plainly broken data files are refused with a line that names them,
// before the show where they can be found then, instead of playing on in
// black or in silence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <functional>

#include "support/run_program.h"

using namespace e2e;

namespace {

// Replaces the whole content of the file. The stream is a temporary, so it is flushed and closed
// before the function returns and the program under test reads the finished bytes. Callers that
// keep the old length pass fs::file_size in the argument, which is evaluated before the truncation
// here.
void Overwrite(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(BadData, BrokenFilesAreRefusedNamingTheFile) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        int code;
        std::string err;     // expected in standard error
        std::string out;     // expected in standard output ("" for no check)
    } cases[] = {
        {"the archive all zeros",
         [](const fs::path& d) { Overwrite(d / "t_nebula.dat", std::string(fs::file_size(d / "t_nebula.dat"), '\0')); },
         100,
         "t_nebula.dat: not usable (reported as a read error): the hidden picture (offset 65536) is not a "
         "256-colour PCX picture: its first byte is 00h, not the PCX maker's 0Ah (error 100)",
         ""},
        {"the archive one byte short",
         [](const fs::path& d) { fs::resize_file(d / "t_nebula.dat", fs::file_size(d / "t_nebula.dat") - 1); }, 100,
         "t_nebula.dat: not usable (reported as a read error): holds 292897 bytes, but its pictures reach to "
         "byte 292898 (the end of the finale picture (offset 242360)) (error 100)",
         ""},
        {"a picture's palette marker gone",
         [](const fs::path& d) {
             std::fstream f(d / "t_nebula.dat", std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(128300 + 24899 - 769);
             f.put('\0');
         },
         100,
         "the title picture (offset 128300) is not a 256-colour PCX picture: the byte before its palette is "
         "00h, not the palette marker 0Ch",
         ""},
        {"the font all zeros",
         [](const fs::path& d) { Overwrite(d / "wire.fnt", std::string(fs::file_size(d / "wire.fnt"), '\0')); }, 100,
         "wire.fnt: not usable (reported as a read error): it holds no glyphs (its glyph count byte is 0)", ""},
        {"an object empty", [](const fs::path& d) { Overwrite(d / "object2.o3d", ""); }, 100,
         "object2.o3d: not a usable object file: truncated: 0 bytes, shorter than the 4-byte header", ""},
        {"an object one byte long", [](const fs::path& d) { Overwrite(d / "object1.o3d", "\x05"); }, 100,
         "object1.o3d: not a usable object file: truncated: 1 bytes", ""},
        {"an object cut short", [](const fs::path& d) { fs::resize_file(d / "object3.o3d", 100); }, 100,
         "object3.o3d: not a usable object file: truncated: 100 bytes, but its header promises", ""},
        {"the module cut in half",
         [](const fs::path& d) { fs::resize_file(d / "t_nebula.s3m", fs::file_size(d / "t_nebula.s3m") / 2); }, 74,
         "t_nebula: t_nebula.s3m: instrument 10's sample data runs past the end of the file",
         "MIDAS Error: Invalid module file\n"},
        {"a module with no channel, played in mono (it crashed the mono mixer)",
         [](const fs::path& d) {
             const fs::path kept = fs::path(NEBULA_SOURCE_DIR) / "fuzz/corpus/s3m/no-channel-tempo-0-mono-crash.s3m";
             fs::copy_file(kept, d / "t_nebula.s3m", fs::copy_options::overwrite_existing);
             Overwrite(d / "MIDAS.CFG", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x44\xac\x09\x00", 14));
         },
         74, "t_nebula: t_nebula.s3m: no channel is enabled", "MIDAS Error: Invalid module file\n"},
        {"the sound configuration all zeros",
         [](const fs::path& d) { Overwrite(d / "MIDAS.CFG", std::string(14, '\0')); }, 0,
         "t_nebula: MIDAS.CFG: mixing rate 0 Hz is outside 8000-48000 Hz, 8000 Hz is used instead", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s("bad_data");
        c.spoil(s.dir);
        // (With the trace asked for, a sound-system error is exit code 74.)
        const Result r = RunDemo(s.dir, "--headless --key-at 10 --trace trace.jsonl");
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        // The reason in one line, first (a hint how to remake the file may follow).
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.err), std::string::npos) << r.err;
        if (!c.out.empty()) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        }
        if (c.code == 100) {
            // Found at the start-up, before the show's graphics mode.
            EXPECT_TRUE(Events(ReadAll(s.dir / "trace.jsonl"), "mode").empty()) << "the show began";
        }
    }
}

// Inputs that are no plain files are refused before anything is read from
// them (a FIFO without a writer would wait for ever, /dev/zero never end),
// and whole-read inputs larger than any real one are refused unread.
TEST(BadData, InputsThatAreNoFilesOrTooLargeAreRefusedUnread) {
    auto fifo = [](const fs::path& file) {
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    };
    auto zero = [](const fs::path& file) {
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* args;
        int code;
        std::string err;  // in standard error
        std::string out;  // in standard output ("" for no check)
    } cases[] = {
        {"the module a FIFO", [&](const fs::path& d) { fifo(d / "t_nebula.s3m"); }, "", 0,
         "t_nebula.s3m: it is a FIFO, not a file", "MIDAS Error: Unable to open file\n"},
        {"the module /dev/zero", [&](const fs::path& d) { zero(d / "t_nebula.s3m"); }, "", 0,
         "t_nebula.s3m: it is a character device, not a file", "MIDAS Error: Unable to open file\n"},
        {"the module 2 GiB (sparse)",
         [](const fs::path& d) { fs::resize_file(d / "t_nebula.s3m", uintmax_t(2) << 30); }, "showzeb --key-at 300", 0,
         "t_nebula.s3m: larger than 64 MiB, which no module is", "MIDAS Error: Invalid module file\n"},
        {"the sound configuration a FIFO", [&](const fs::path& d) { fifo(d / "MIDAS.CFG"); }, "", 0,
         "MIDAS.CFG: cannot be read", "MIDAS Error: Unable to open file\n"},
        {"the font a FIFO", [&](const fs::path& d) { fifo(d / "wire.fnt"); }, "", 5,
         "wire.fnt: cannot open: it is a FIFO, not a file (access denied) (error 5)", ""},
        {"an object a FIFO", [&](const fs::path& d) { fifo(d / "object2.o3d"); }, "", 103,
         "object2.o3d: file not open: it is a FIFO, not a file (error 103)", ""},
        {"the archive /dev/zero", [&](const fs::path& d) { zero(d / "t_nebula.dat"); }, "", 5,
         "it is used from memory and not written (t_nebula.dat is there but cannot be read)", ""},
        {"the mouse script a FIFO", [&](const fs::path& d) { fifo(d / "mouse.txt"); },
         "playgame --mouse-script mouse.txt", 66, "cannot read the mouse script mouse.txt: it is a FIFO, not a file",
         ""},
        {"the mouse script 100 MiB (sparse)",
         [](const fs::path& d) {
             std::ofstream(d / "mouse.txt") << "";
             fs::resize_file(d / "mouse.txt", uintmax_t(100) << 20);
         },
         "playgame --mouse-script mouse.txt", 65, "mouse script mouse.txt is larger than 64 MiB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s("not_a_file");
        c.spoil(s.dir);
        // Killed after a while if it waits after all (137).
        const Result r = RunDemo(s.dir, std::string("--headless --key-at 10 ") + c.args, "timeout -s KILL 60");
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.err), std::string::npos) << r.err;
        if (!c.out.empty()) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        }
    }
}

// The window's settings file is read before the window opens: a FIFO
// there is left out with one line instead of waiting for a writer, and the
// run goes on (here to the missing display).
TEST(BadData, ASettingsFileThatIsNoFileIsLeftOut) {
    Scratch s("settings_fifo");
    const fs::path dir = s.dir / ".home" / ".config" / "t_nebula";
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "t_nebula.conf").c_str(), 0644), 0);
    const Result r = RunDemo(s.dir, "", "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 timeout -s KILL 60");
    EXPECT_NE(r.exitCode, 137) << "waited on the FIFO";
    EXPECT_NE(r.err.find("t_nebula.conf: it is a FIFO, not a file; the settings are left out"), std::string::npos)
        << r.err;
}

// Files copied from a DOS disk often have names in capitals: every data
// file is found in any letter case, and nothing is written beside them.
TEST(BadData, DataFilesInCapitalsAreFound) {
    Scratch s("capitals");
    for (const char* name : {"t_nebula.dat", "wire.fnt", "object1.o3d", "object2.o3d", "object3.o3d", "t_nebula.s3m"}) {
        std::string upper = name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        fs::rename(s.dir / name, s.dir / upper);
    }
    const auto before = std::distance(fs::directory_iterator(s.dir), fs::directory_iterator());
    const Result r = RunDemo(s.dir, "--headless --key-at 3000 --trace trace.jsonl");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Events(ReadAll(s.dir / "trace.jsonl"), "scene").size(), 2u) << "the title and the tiles";
    EXPECT_FALSE(fs::exists(s.dir / "t_nebula.dat")) << "no blend table archive beside T_NEBULA.DAT";
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir), fs::directory_iterator()), before + 3)
        << "only the run's stdout.txt, stderr.txt and trace.jsonl";
}
