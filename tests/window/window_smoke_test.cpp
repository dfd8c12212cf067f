// The window back-end as a user meets it, on a virtual X server (Xvfb):
// the window opens at 960x720, shows the demo, keeps its picture through a
// resize, takes the fullscreen keys for itself, a key ends the run with exit
// code 0 and a hang-up with 129; closing the window ends the light show with
// the keyboard's own lights back. An error before the graphics mode stays on
// the terminal; without any display the program says so and starts nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/png_read.h"
#include "support/run_program.h"

// Last: Xlib's macros (None, Bool, Status) stay out of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

using namespace e2e;

namespace {

using namespace std::chrono_literals;

// Starts a program with extra environment settings, its output into files.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir, const std::vector<std::string>& env,
            const fs::path& out, const fs::path& err) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    // The user's own settings and pictures folder are the test's, unless
    // `env` says otherwise.
    if (!dir.empty()) {
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (dir / ".pictures").c_str(), 1);
    }
    for (const std::string& e : env) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos)
            ::unsetenv(e.c_str());
        else
            ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0), ::dup2(o, 1), ::dup2(e, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// The exit code, or -1 if the program is still running after `timeout`.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(50ms);
    }
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (WaitFor(pid, 5s) == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// Stops a spawned program that a failed assertion left running (one whose
// exit has been collected is no child any more, and is left alone).
struct Running {
    pid_t pid;
    ~Running() {
        if (::waitpid(pid, nullptr, WNOHANG) == 0) Stop(pid);
    }
};

// Standard output of a shell command.
std::string Capture(const std::string& command) {
    std::string text;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        ::pclose(p);
    }
    return text;
}

bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A virtual X server on a display number nobody uses, for one test.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    bool Start(const fs::path& logDir) {
        for (int n = 91; n < 200; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            name = ":" + std::to_string(n);
            pid = Spawn({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "", {},
                        logDir / "xvfb.out", logDir / "xvfb.err");
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (std::chrono::steady_clock::now() < deadline) {
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
                int status;
                if (::waitpid(pid, &status, WNOHANG) == pid) break;  // lost a race for the number: next
                std::this_thread::sleep_for(50ms);
            }
            Stop(pid);
            pid = -1;
        }
        return false;
    }
    ~VirtualDisplay() { Stop(pid); }
    std::string Env() const { return "DISPLAY=" + name; }
};

// A screen capture as 8-bit RGB.
struct Capture8 {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Load(const fs::path& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        width = static_cast<int>(image.width), height = static_cast<int>(image.height);
        return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    }
    // Whether any pixel of columns x0 to x1 - 1 is not black.
    bool AnyLight(int x0, int x1) const {
        for (int y = 0; y < height; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    if (rgb[(static_cast<size_t>(y) * width + x) * 3 + c] > 16) return true;
        return false;
    }
};

// Whether a PNG holds any pixel that is not black.
bool AnyLight(const fs::path& file) {
    Capture8 image;
    return image.Load(file) && image.AnyLight(0, image.width);
}

// The id of the demo's window, once it has appeared (empty if it does not).
std::string FindWindow(const std::string& env, pid_t demo) {
    std::string window;
    for (auto deadline = std::chrono::steady_clock::now() + 30s; window.empty();) {
        std::this_thread::sleep_for(200ms);
        const std::string ids = Capture(env + "xdotool search --name t_nebula 2>/dev/null");
        window = ids.substr(0, ids.find('\n'));
        if (std::chrono::steady_clock::now() > deadline || WaitFor(demo, 0ms) != -1) break;
    }
    return window;
}

// The sound configuration the build made (or one that lets the sound
// system find its device), next to the data files.
void AddConfig(const Scratch& s) {
    const fs::path config = fs::path(NEBULA_DATA_DIR) / "MIDAS.CFG";
    if (fs::exists(config))
        fs::copy_file(config, s.dir / "MIDAS.CFG", fs::copy_options::overwrite_existing);
    else
        s.WriteConfig(nebula::sound::SoundConfig{});
}

const std::string kProgram = std::string(NEBULA_BINARY_DIR) + "/t_nebula";

TEST(WindowSmoke, OpensAt960x720ShowsTheDemoAndAKeyEndsIt) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool") && Installed("import")) << "xdotool and ImageMagick are needed with Xvfb";
    Scratch s("window", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";

    const pid_t demo = Spawn({kProgram}, s.dir, {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", s.dir / "stderr.txt");
    Running running{demo};
    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(s.dir / "stderr.txt");
    const std::string geometry = Capture(env + "xdotool getwindowgeometry " + window);
    EXPECT_NE(geometry.find("Geometry: 960x720"), std::string::npos) << geometry;

    // A few seconds into the first scene something is on the screen.
    const fs::path shot = s.dir / "root.png";
    bool lit = false;
    for (auto deadline = std::chrono::steady_clock::now() + 15s; !lit && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(1s);
        Capture(env + "import -window root '" + shot.string() + "' 2>&1");
        lit = AnyLight(shot);
    }
    EXPECT_TRUE(lit) << "the screen is all black";

    // The fullscreen keys are no key of the demo's: the music video goes on.
    Capture(env + "xdotool windowfocus --sync " + window + " key F11 2>&1");
    Capture(env + "xdotool windowfocus --sync " + window + " key alt+Return 2>&1");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(WaitFor(demo, 0ms), -1) << "a fullscreen key ended the music video";

    // A busy machine may drop or delay a synthetic key: press again until
    // the demo has gone, for at most half a minute.
    int code = -1;
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         code == -1 && std::chrono::steady_clock::now() < deadline;) {
        Capture(env + "xdotool windowfocus --sync " + window + " key space 2>&1");
        code = WaitFor(demo, 3s);
    }
    EXPECT_EQ(code, 0) << ReadAll(s.dir / "stderr.txt");
    EXPECT_NE(ReadAll(s.dir / "stdout.txt").find("A Zandoviqueltarbrims Release"), std::string::npos)
        << "the credits stay in the terminal";
}

// The hidden picture stands still until a key; a window resized meanwhile
// shows it again at the new size, 4:3 between black side bars. A hang-up
// (the terminal closing) ends the program cleanly with 128 + SIGHUP.
TEST(WindowSmoke, AStillPictureIsRedrawnWhenTheWindowIsResizedAndAHangUpEndsWith129) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool") && Installed("import")) << "xdotool and ImageMagick are needed with Xvfb";
    Scratch s("window_resize", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";

    const pid_t demo = Spawn({kProgram, "showzeb"}, s.dir,
                             {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", s.dir / "stderr.txt");
    Running running{demo};
    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(s.dir / "stderr.txt");
    std::this_thread::sleep_for(4s);  // the fade-in takes about two seconds

    // 1200x600: the picture is 800x600 with bars of 200 on either side.
    Capture(env + "xdotool windowmove --sync " + window + " 0 0 windowsize --sync " + window + " 1200 600 2>&1");
    // The redraw follows the resize within a tick or two; on a busy machine
    // give it up to ten seconds before judging the picture.
    const fs::path shot = s.dir / "resized.png";
    Capture8 image;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;;) {
        std::this_thread::sleep_for(500ms);
        Capture(env + "import -window " + window + " '" + shot.string() + "' 2>&1");
        const bool loaded = image.Load(shot) && image.width == 1200 && image.height == 600;
        if (loaded && !image.AnyLight(0, 195) && !image.AnyLight(1005, 1200) && image.AnyLight(205, 995)) break;
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    ASSERT_EQ(image.width, 1200);
    ASSERT_EQ(image.height, 600);
    EXPECT_FALSE(image.AnyLight(0, 195)) << "left bar";
    EXPECT_FALSE(image.AnyLight(1005, 1200)) << "right bar";
    EXPECT_TRUE(image.AnyLight(205, 995)) << "the picture";

    ::kill(demo, SIGHUP);
    const int code = WaitFor(demo, 10s);
    EXPECT_EQ(code, 128 + SIGHUP) << ReadAll(s.dir / "stderr.txt");
    EXPECT_NE(ReadAll(s.dir / "stderr.txt").find("stopped by SIGHUP"), std::string::npos);
}

// Before the graphics mode the text screen is the terminal: a sound error
// reported there (a short MIDAS.CFG) opens no window on the display.
TEST(WindowSmoke, AnErrorBeforeTheGraphicsModeOpensNoWindow) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (!Installed("xev")) GTEST_SKIP() << "xev is not installed";
    Scratch s("window_early_error", /*withConfig=*/false);
    std::ofstream(s.dir / "MIDAS.CFG", std::ios::binary) << "abc";
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    // xev lists every window made on the display.
    const pid_t watcher = Spawn({"xev", "-root", "-event", "substructure"}, s.dir, {x.Env()}, s.dir / "xev.txt",
                                s.dir / "xev.err");
    Running watching{watcher};
    std::this_thread::sleep_for(1s);

    const pid_t demo = Spawn({kProgram}, s.dir, {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", s.dir / "stderr.txt");
    Running running{demo};
    EXPECT_EQ(WaitFor(demo, 30s), 0);
    EXPECT_NE(ReadAll(s.dir / "stdout.txt").find("MIDAS Error: Unexpected end of file"), std::string::npos);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(ReadAll(s.dir / "xev.txt").find("CreateNotify"), std::string::npos) << "a window was made";
}

// A seek to the tunnel plays the first three scenes unseen, then opens the
// window on the tunnel: its trace starts with the seek, and the first scene
// to start is the tunnel, within the few seconds a seek takes.
TEST(WindowSmoke, ASeekToTheTunnelOpensOnTheTunnel) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool") && Installed("import")) << "xdotool and ImageMagick are needed with Xvfb";
    Scratch s("window_seek", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";

    const auto started = std::chrono::steady_clock::now();
    const pid_t demo = Spawn({kProgram, "--scene", "4", "--trace", "trace.jsonl"}, s.dir,
                             {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", s.dir / "stderr.txt");
    Running running{demo};
    std::vector<std::string> scenes;
    while (scenes.empty() && std::chrono::steady_clock::now() - started < 60s) {
        std::this_thread::sleep_for(100ms);
        scenes = Events(ReadAll(s.dir / "trace.jsonl"), "scene");
    }
    const auto seekTime = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_FALSE(scenes.empty()) << "no scene started\n" << ReadAll(s.dir / "stderr.txt");
    EXPECT_EQ(Field(scenes[0], "scene"), 4);
    // A seek takes about as long as a headless run to that point: seconds,
    // more on a loaded machine.
    EXPECT_LT(seekTime, 30s);
    std::printf("seek to the tunnel: first scene event after %lld ms\n", static_cast<long long>(seekTime.count()));
    const std::vector<std::string> lines = Lines(ReadAll(s.dir / "trace.jsonl"));
    EXPECT_EQ(StringField(lines.at(0), "event"), "seek");

    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    const fs::path shot = s.dir / "root.png";
    bool lit = false;
    for (auto deadline = std::chrono::steady_clock::now() + 15s; !lit && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(500ms);
        Capture(env + "import -window root '" + shot.string() + "' 2>&1");
        lit = AnyLight(shot);
    }
    EXPECT_TRUE(lit) << "the tunnel is all black";
    Stop(demo);
}

TEST(WindowSmoke, WithoutADisplayTheStartUpComesFirstThenOneLine) {
    // The start-up's own lines and checks come before the display is
    // needed: without a configuration it is 99, display or not.
    Scratch none("nodisplay_nocfg", /*withConfig=*/false);
    pid_t demo = Spawn({kProgram}, none.dir,
                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME=" + none.dir.string()},
                       none.dir / "stdout.txt", none.dir / "stderr.txt");
    EXPECT_EQ(WaitFor(demo, 30s), 99);
    EXPECT_EQ(ReadAll(none.dir / "stdout.txt"), "Checking sound setup.\nRun setup dude!\n");

    Scratch s("nodisplay", /*withConfig=*/false);
    AddConfig(s);
    demo = Spawn({kProgram}, s.dir, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=no_such_driver"},
                 s.dir / "stdout.txt", s.dir / "stderr.txt");
    EXPECT_EQ(WaitFor(demo, 30s), 73);
    // The display is asked for before the sound starts: its line is the
    // only one, not after the sound output's "no sound output found".
    const std::string err = ReadAll(s.dir / "stderr.txt");
    const size_t line = err.find("t_nebula: cannot open a display (");
    ASSERT_EQ(line, 0u) << err;
    EXPECT_NE(err.find("use --headless", line), std::string::npos) << err;
    EXPECT_EQ(err.find('\n', line), err.size() - 1) << "one line, the last: " << err;
    EXPECT_EQ(ReadAll(s.dir / "stdout.txt"), "Checking sound setup.\nLoading....\n")
        << "the start-up ran up to the graphics mode";
}

// What a window manager's close button sends: WM_DELETE_WINDOW.
void CloseWindow(const std::string& display, const std::string& window) {
    ::Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr) << display;
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(window);
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, close.xclient.window, False, NoEventMask, &close);
    XCloseDisplay(x);
}

// The light show in real time: the device named with --lights-device (a
// file here) gets the input_event records as the display clock runs, and
// its own lights (off, for a file) when the window is closed.
TEST(WindowSmoke, ClosingTheWindowDuringTheLightShowGivesTheKeyboardItsLightsBack) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool")) << "xdotool is needed with Xvfb";
    Scratch s("window_lights", /*withConfig=*/false);
    AddConfig(s);
    const fs::path device = s.dir / "leds.bin";
    std::ofstream(device).close();
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";

    const pid_t demo = Spawn({kProgram, "lights", "--lights-device", device.string()}, s.dir,
                             {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", s.dir / "stderr.txt");
    Running running{demo};
    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(s.dir / "stderr.txt");
    // Six changes (Num, Caps, Scroll, Caps, Scroll, Num) take 24 ticks,
    // about a third of a second; give a busy machine up to half a minute.
    constexpr size_t kGroup = 4 * sizeof(input_event);
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         fs::file_size(device) < 6 * kGroup && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(50ms);
    // The title names the show once, in plain ASCII (a STRING property
    // holds Latin-1), and does not follow every flash of the lamps.
    const std::string lightsTitle =
        "WM_NAME(STRING) = \"t_nebula - lights (Num, Caps, Scroll Lock at the bottom right)\"\n";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Capture(env + "xprop -id " + window + " WM_NAME 2>&1"), lightsTitle);
        std::this_thread::sleep_for(150ms);
    }
    CloseWindow(x.name, window);
    EXPECT_EQ(WaitFor(demo, 30s), 0) << ReadAll(s.dir / "stderr.txt");
    EXPECT_EQ(ReadAll(s.dir / "stderr.txt"), "t_nebula: keyboard lights: driving " + device.string() + "\n");

    std::ifstream in(device, std::ios::binary);
    std::vector<input_event> records;
    for (input_event e; in.read(reinterpret_cast<char*>(&e), sizeof e);) records.push_back(e);
    ASSERT_GE(records.size(), 7 * 4u);
    ASSERT_EQ(records.size() % 4, 0u);
    // Which light each group has on: 0 Num, 1 Caps, 2 Scroll, -1 none.
    std::vector<int> lit;
    for (size_t i = 0; i < records.size(); i += 4) {
        int on = -1;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(records[i + j].type, EV_LED);
            EXPECT_EQ(records[i + j].code, j);
            if (records[i + j].value) on = j;
        }
        EXPECT_EQ(records[i + 3].type, EV_SYN);
        lit.push_back(on);
    }
    EXPECT_EQ(std::vector<int>(lit.begin(), lit.begin() + 6), (std::vector<int>{0, 1, 2, 1, 2, 0}));
    EXPECT_EQ(lit.back(), -1) << "the file's own lights, all off, at the end";
    EXPECT_EQ(std::count(lit.begin(), lit.end(), -1), 1);
}

// Presses a key in the window until `done` says it has been taken, for at
// most 30 s (a busy machine may drop a synthetic key).
template <typename Done>
bool PressUntil(const std::string& env, const std::string& window, const std::string& key, Done done) {
    for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
        Capture(env + "xdotool windowfocus --sync " + window + " 2>&1");
        Capture(env + "xdotool key --window " + window + " " + key + " 2>&1");
        for (int i = 0; i < 20; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(100ms);
        }
    }
    return done();
}

bool Has(const fs::path& file, const std::string& text) { return ReadAll(file).find(text) != std::string::npos; }

// The tick of the trace's first line holding `text`, or -1.
int64_t TraceTick(const fs::path& trace, const std::string& text) {
    for (const std::string& line : Lines(ReadAll(trace)))
        if (line.find(text) != std::string::npos) return std::stoll(line.substr(line.find(':') + 1));
    return -1;
}

// Whether the pointer the X server shows now is drawn at all (SDL hides
// it by giving the window a cursor with no pixels).
bool PointerShown(const std::string& display) {
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x) return true;
    bool shown = false;
    if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
        for (int i = 0; i < image->width * image->height && !shown; ++i) shown = (image->pixels[i] >> 24) != 0;
        XFree(image);
    }
    XCloseDisplay(x);
    return shown;
}

// F12 in the hidden picture saves exactly what a headless run shows at the
// tick the trace names, and a 1600x1200 copy of whole 5x6 blocks; then a
// key fades the picture out, the text screen stays until a click, and the
// exit code is the mode's own.
TEST(WindowSmoke, F12SavesTheHeadlessPictureOfItsTickAndTheLastScreenStaysUntilAClick) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool")) << "xdotool is needed with Xvfb";
    Scratch s("window_shot", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";
    const fs::path trace = s.dir / "trace.jsonl", err = s.dir / "stderr.txt";
    const pid_t demo = Spawn({kProgram, "showzeb", "--trace", trace.string(), "--shot-dir", "shots"}, s.dir,
                             {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", err);
    Running running{demo};
    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(err);
    std::this_thread::sleep_for(4s);  // the fade-in takes about two seconds
    // Over the picture the pointer is hidden.
    Capture(env + "xdotool mousemove --window " + window + " 100 100 2>&1");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(PointerShown(x.name)) << "the pointer shows over the picture";

    ASSERT_TRUE(PressUntil(env, window, "F12", [&] { return Has(trace, "\"screenshot\""); })) << ReadAll(err);
    const int64_t tick = TraceTick(trace, "\"screenshot\"");
    char name[40];
    std::snprintf(name, sizeof name, "shot-%06lld", static_cast<long long>(tick));
    const fs::path small = s.dir / "shots" / (std::string(name) + ".png");
    const fs::path large = s.dir / "shots" / (std::string(name) + "-1600x1200.png");
    EXPECT_EQ(ReadAll(err), "t_nebula: screenshot shots/" + std::string(name) + ".png and shots/" + name +
                                "-1600x1200.png\n");
    EXPECT_EQ(WaitFor(demo, 0ms), -1) << "F12 is no key of the demo's";

    // The same tick headless.
    Scratch h("window_shot_headless");
    const Result r = RunDemo(h.dir, "showzeb --headless --key-at " + std::to_string(tick + 5) + " --shot-at " +
                                        std::to_string(tick));
    ASSERT_EQ(r.exitCode, 1) << r.err;
    char headless[40];
    std::snprintf(headless, sizeof headless, "tick-%06lld.png", static_cast<long long>(tick));
    test_support::Png window320, headless320, window1600;
    ASSERT_TRUE(window320.Load(small.string()));
    ASSERT_TRUE(headless320.Load((h.dir / headless).string()));
    ASSERT_TRUE(window1600.Load(large.string()));
    EXPECT_TRUE(window320.indexed && window320.width == 320 && window320.height == 200);
    EXPECT_TRUE(window320.pixels == headless320.pixels) << "the picture";
    EXPECT_TRUE(window320.palette == headless320.palette) << "the palette";
    ASSERT_TRUE(window1600.indexed && window1600.width == 1600 && window1600.height == 1200);
    EXPECT_TRUE(window1600.palette == window320.palette);
    bool blocks = true;
    for (int y = 0; y < 1200 && blocks; ++y)
        for (int x = 0; x < 1600 && blocks; ++x) blocks = window1600.Index(x, y) == window320.Index(x / 5, y / 6);
    EXPECT_TRUE(blocks) << "5x6 blocks of the picture";

    // A key: the fade-out, then the text screen, held.
    ASSERT_TRUE(PressUntil(env, window, "space", [&] { return Has(trace, "\"hold\""); })) << ReadAll(err);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(WaitFor(demo, 0ms), -1) << "the last screen went at once";
    EXPECT_NE(ReadAll(s.dir / "stdout.txt").find("Hi...that was me!"), std::string::npos);
    // Over the text screen, which a click ends, it shows.
    Capture(env + "xdotool mousemove --window " + window + " 120 120 2>&1");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(PointerShown(x.name)) << "no pointer over the last text screen";
    Capture(env + "xdotool mousemove --window " + window + " 100 100 click 1 2>&1");
    EXPECT_EQ(WaitFor(demo, 30s), 1) << ReadAll(err);

    // Started outside its data folder (as from the desktop menu), F12 saves
    // into the pictures folder, and the line says where.
    const fs::path elsewhere = s.dir / "elsewhere", pictures = s.dir / ".pictures" / "t_nebula";
    fs::create_directories(elsewhere);
    fs::create_directories(s.dir / ".config" / "t_nebula");
    fs::copy_file(s.dir / "MIDAS.CFG", s.dir / ".config" / "t_nebula" / "MIDAS.CFG");
    const fs::path trace2 = elsewhere / "trace.jsonl", err2 = elsewhere / "stderr.txt";
    const pid_t menu = Spawn(
        {kProgram, "--data", s.dir.string(), "--trace", trace2.string()}, elsewhere,
        {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
         "XDG_CONFIG_HOME=" + (s.dir / ".config").string(), "XDG_PICTURES_DIR=" + (s.dir / ".pictures").string()},
        elsewhere / "stdout.txt", err2);
    Running runningMenu{menu};
    const std::string menuWindow = FindWindow(env, menu);
    ASSERT_FALSE(menuWindow.empty()) << "no window appeared\n" << ReadAll(err2);
    ASSERT_TRUE(PressUntil(env, menuWindow, "F12", [&] { return Has(trace2, "\"screenshot\""); })) << ReadAll(err2);
    const int64_t menuTick = TraceTick(trace2, "\"screenshot\"");
    std::snprintf(name, sizeof name, "shot-%06lld", static_cast<long long>(menuTick));
    EXPECT_TRUE(fs::exists(pictures / (std::string(name) + ".png"))) << ReadAll(err2);
    EXPECT_NE(ReadAll(err2).find("t_nebula: screenshot " + (pictures / name).string() + ".png and "), std::string::npos)
        << ReadAll(err2);
    CloseWindow(x.name, menuWindow);
    EXPECT_EQ(WaitFor(menu, 30s), 0) << ReadAll(err2);
}

// Pause holds the picture, the music and the tick; the key that ends the
// pause is not taken by the demo, which goes on where it stood.
TEST(WindowSmoke, PauseHoldsPictureMusicAndTickAndTheNextKeyGoesOn) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool") && Installed("import")) << "xdotool and ImageMagick are needed with Xvfb";
    Scratch s("window_pause", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";
    const fs::path trace = s.dir / "trace.jsonl", err = s.dir / "stderr.txt", wav = s.dir / "music.wav";
    const pid_t demo = Spawn({kProgram, "--trace", trace.string(), "--wav", wav.string()}, s.dir,
                             {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", err);
    Running running{demo};
    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(err);
    std::this_thread::sleep_for(3s);

    const auto title = [&] {
        std::string name = Capture(env + "xdotool getwindowname " + window + " 2>/dev/null");
        return name.substr(0, name.find('\n'));
    };
    EXPECT_EQ(title(), "t_nebula");
    ASSERT_TRUE(PressUntil(env, window, "Pause", [&] { return Has(trace, "\"pause\""); })) << ReadAll(err);
    std::this_thread::sleep_for(1500ms);  // the WAV's buffered data reaches the file
    EXPECT_EQ(title(), "t_nebula - paused (any key goes on)") << "the title says the show is held";
    Capture8 a, b, c;
    // A capture can fail now and then on a busy server: try a few times.
    const auto grab = [&](Capture8& into) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            fs::remove(s.dir / "grab.png");
            Capture(env + "import -window " + window + " '" + (s.dir / "grab.png").string() + "' 2>&1");
            if (into.Load(s.dir / "grab.png")) return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    };
    ASSERT_TRUE(grab(a));
    const auto wavBefore = fs::file_size(wav);
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(grab(b));
    EXPECT_TRUE(a.rgb == b.rgb) << "the picture moved while paused";
    EXPECT_EQ(fs::file_size(wav), wavBefore) << "the music went on while paused";

    ASSERT_TRUE(PressUntil(env, window, "space", [&] { return Has(trace, "\"resume\""); })) << ReadAll(err);
    EXPECT_EQ(TraceTick(trace, "\"resume\""), TraceTick(trace, "\"pause\"")) << "the tick stood still";
    EXPECT_EQ(title(), "t_nebula");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(WaitFor(demo, 0ms), -1) << "the key that ended the pause ended the demo";
    ASSERT_TRUE(grab(c));
    EXPECT_FALSE(c.rgb == b.rgb) << "the picture did not go on";
    EXPECT_GT(fs::file_size(wav), wavBefore) << "the music did not go on";
    CloseWindow(x.name, window);
    EXPECT_EQ(WaitFor(demo, 30s), 0) << ReadAll(err);
}

// --scale (or the settings file's scale) sizes the window, a scale too large
// for the screen is brought down, --fullscreen asks for the whole screen; --volume 0 silences the device
// (SDL's disk driver writes what the device gets) and not the WAV; closing
// the window ends the music video with 0 and the game with its own 1.
TEST(WindowSmoke, ScaleFullscreenVolumeAndTheCloseCodeOfEachMode) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool")) << "xdotool is needed with Xvfb";
    Scratch s("window_options", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";
    const fs::path device = s.dir / "device.raw", wav = s.dir / "music.wav", err = s.dir / "stderr.txt";

    // The scale from the settings file; the other options from the command line.
    fs::create_directories(s.dir / ".config" / "t_nebula");
    std::ofstream(s.dir / ".config" / "t_nebula" / "t_nebula.conf") << "# the viewer's own\nscale = 2\n";
    const pid_t demo = Spawn(
        {kProgram, "--volume", "0", "--wav", wav.string()}, s.dir,
        {x.Env(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + device.string(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
        s.dir / "stdout.txt", err);
    Running running{demo};
    const std::string window = FindWindow(env, demo);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(err);
    EXPECT_NE(Capture(env + "xdotool getwindowgeometry " + window).find("Geometry: 640x480"), std::string::npos);
    // Four seconds of music, past the quiet start.
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         (!fs::exists(device) || fs::file_size(device) < 4 * 44100 * 4) && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    CloseWindow(x.name, window);
    EXPECT_EQ(WaitFor(demo, 30s), 0) << ReadAll(err);
    EXPECT_EQ(ReadAll(err).find("--scale"), std::string::npos) << "--scale 2 fits: " << ReadAll(err);
    const std::string heard = ReadAll(device), recorded = ReadAll(wav);
    ASSERT_GE(heard.size(), 4u * 44100 * 4);
    EXPECT_EQ(heard.find_first_not_of('\0'), std::string::npos) << "the device got sound at volume 0";
    ASSERT_GT(recorded.size(), 44u);
    EXPECT_NE(recorded.find_first_not_of('\0', 44), std::string::npos) << "the WAV is silent";

    // Without a window manager (as on Xvfb) nothing makes the window
    // fullscreen; the trace says it was asked for.
    const fs::path trace = s.dir / "game.jsonl";
    const pid_t game = Spawn({kProgram, "playgame", "--fullscreen", "--trace", trace.string()}, s.dir,
                             {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             s.dir / "stdout.txt", err);
    Running playing{game};
    const std::string gameWindow = FindWindow(env, game);
    ASSERT_FALSE(gameWindow.empty()) << "no window appeared\n" << ReadAll(err);
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !Has(trace, "\"event\":\"window\"") && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(Has(trace, "\"fullscreen\":true")) << ReadAll(trace);
    CloseWindow(x.name, gameWindow);
    EXPECT_EQ(WaitFor(game, 30s), 1) << ReadAll(err);

    // --scale 5 would be 1600x1200 on the 1280x1024 screen: 4, with one line.
    const pid_t big = Spawn({kProgram, "--scale", "5"}, s.dir,
                            {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                            s.dir / "stdout.txt", err);
    Running runningBig{big};
    const std::string bigWindow = FindWindow(env, big);
    ASSERT_FALSE(bigWindow.empty()) << "no window appeared\n" << ReadAll(err);
    EXPECT_NE(Capture(env + "xdotool getwindowgeometry " + bigWindow).find("Geometry: 1280x960"), std::string::npos);
    CloseWindow(x.name, bigWindow);
    EXPECT_EQ(WaitFor(big, 30s), 0) << ReadAll(err);
    EXPECT_EQ(ReadAll(err),
              "t_nebula: --scale 5 (1600x1200) does not fit the screen's 1280x1024; the window opens at "
              "--scale 4 (1280x960)\n");
}

// The game's course in a trace: start, hits, misses and end, without the
// display ticks (which are the window's own); `ticks` false leaves the
// game ticks out as well.
std::vector<std::string> Course(const fs::path& trace, bool ticks = true) {
    std::vector<std::string> course;
    for (const std::string& line : Lines(ReadAll(trace))) {
        if (line.find("\"event\":\"game_") == std::string::npos && line.find("\"event\":\"hit\"") == std::string::npos &&
            line.find("\"event\":\"miss\"") == std::string::npos)
            continue;
        std::string event = line.substr(line.find(",\"event\""));
        const size_t tick = event.find(",\"game_tick\":");
        if (!ticks && tick != std::string::npos) event.erase(tick, event.find(',', tick + 1) - tick);
        course.push_back(event);
    }
    return course;
}

// A game played in the window with moves and clicks sent through the X
// server: every quick click counts (pressed and let go between two game
// ticks, as xdotool's are), the game is kept as the last game, and played
// back headless it is the same game, tick for tick, with the picture F12
// saved among its pictures; in the window it plays back the same, the
// mouse ignored.
TEST(WindowSmoke, AGameIsKeptWithEveryClickAndPlaysBackTheSame) {
    if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Installed("xdotool")) << "xdotool is needed with Xvfb";
    Scratch s("window_kept", /*withConfig=*/false);
    AddConfig(s);
    VirtualDisplay x;
    ASSERT_TRUE(x.Start(s.dir)) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + x.name + " ";
    const fs::path trace = s.dir / "played.jsonl", err = s.dir / "stderr.txt";
    const fs::path kept = s.dir / "state" / "t_nebula" / "last-game.txt";
    const std::vector<std::string> demoEnv = {x.Env(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                              "XDG_STATE_HOME=" + (s.dir / "state").string()};
    const pid_t game = Spawn({kProgram, "playgame", "--trace", trace.string(), "--shot-dir", "shots"}, s.dir, demoEnv,
                             s.dir / "stdout.txt", err);
    Running running{game};
    const std::string window = FindWindow(env, game);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << ReadAll(err);
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         !Has(trace, "\"game_start\"") && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(Has(trace, "\"game_start\""));

    // Ten quick clicks of the left button here and there, a blast, then
    // a wait for a few targets to get through.
    constexpr int kClicks = 10;
    for (int i = 0; i < kClicks; ++i) {
        Capture(env + "xdotool mousemove --window " + window + " " + std::to_string(90 + 75 * i) + " " +
                std::to_string(120 + 40 * i) + " click 1 2>&1");
        std::this_thread::sleep_for(300ms);
    }
    Capture(env + "xdotool mousemove --window " + window + " 480 300 click 3 2>&1");
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         Events(ReadAll(trace), "miss").size() < 3 && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    // Paused, F12 saves the frame shown; the key that ends the pause is no
    // key of the game's, the next one ends the game.
    ASSERT_TRUE(PressUntil(env, window, "Pause", [&] { return Has(trace, "\"pause\""); })) << ReadAll(err);
    ASSERT_TRUE(PressUntil(env, window, "F12", [&] { return Has(trace, "\"screenshot\""); })) << ReadAll(err);
    ASSERT_TRUE(PressUntil(env, window, "space", [&] { return Has(trace, "\"resume\""); })) << ReadAll(err);
    ASSERT_TRUE(PressUntil(env, window, "space", [&] { return Has(trace, "\"game_end\""); })) << ReadAll(err);
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !Has(trace, "\"hold\"") && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    Capture(env + "xdotool mousemove --window " + window + " 100 100 click 1 2>&1");
    ASSERT_EQ(WaitFor(game, 30s), 1) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("t_nebula: the game is kept in " + kept.string() +
                                " (t_nebula playgame --mouse-script " + kept.string() + " plays it again)\n"),
              std::string::npos)
        << ReadAll(err);
    EXPECT_EQ(StringField(Events(ReadAll(trace), "game_end").at(0), "reason"), "key");

    // Every click shot once, the blast once.
    const std::string keptText = ReadAll(kept);
    int shots = 0, blasts = 0;
    for (const std::string& line : Lines(keptText)) {
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        if (f.size() == 4 && f[0] != "game" && f[1].find_first_not_of("0123456789") == std::string::npos) {
            shots += f[3] == "1";
            blasts += f[3] == "2" || f[3] == "3";
        }
    }
    EXPECT_EQ(shots, kClicks) << keptText;
    EXPECT_EQ(blasts, 1) << keptText;

    // Headless: the same game, and the frame F12 saved is one of its frames.
    const std::string shotTick = std::to_string(TraceTick(trace, "\"screenshot\""));
    const fs::path windowShot = s.dir / "shots" / ("shot-" + std::string(6 - shotTick.size(), '0') + shotTick + ".png");
    std::string everyTick;
    for (int t = 150; t < 8000; ++t) everyTick += (everyTick.empty() ? "" : ",") + std::to_string(t);
    Scratch h("window_kept_headless");
    const Result r = RunDemo(h.dir, "playgame --headless --mouse-script '" + kept.string() +
                                        "' --trace again.jsonl --shot-at " + everyTick);
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(Course(h.dir / "again.jsonl"), Course(trace));
    EXPECT_GE(Events(ReadAll(trace), "miss").size(), 3u);
    test_support::Png seen;
    ASSERT_TRUE(seen.Load(windowShot.string())) << windowShot;
    bool found = false;
    for (const auto& entry : fs::directory_iterator(h.dir)) {
        test_support::Png frame;
        if (entry.path().extension() == ".png" && frame.Load(entry.path().string()) && frame.pixels == seen.pixels &&
            frame.palette == seen.palette)
            found = true;
    }
    EXPECT_TRUE(found) << "the window's frame at tick " << shotTick << " is none of the playback's";

    // In the window: the same game at the game's speed, a click of one's
    // own ignored; the last game stays the one played.
    const fs::path watched = s.dir / "watched.jsonl";
    const pid_t replay = Spawn({kProgram, "playgame", "--mouse-script", kept.string(), "--trace", watched.string()},
                               s.dir, demoEnv, s.dir / "stdout.txt", err);
    Running replaying{replay};
    const std::string replayWindow = FindWindow(env, replay);
    ASSERT_FALSE(replayWindow.empty()) << "no window appeared\n" << ReadAll(err);
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         !Has(watched, "\"game_start\"") && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    Capture(env + "xdotool mousemove --window " + replayWindow + " 300 300 click 3 2>&1");
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         !Has(watched, "\"hold\"") && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    Capture(env + "xdotool mousemove --window " + replayWindow + " 100 100 click 1 2>&1");
    ASSERT_EQ(WaitFor(replay, 30s), 1) << ReadAll(err);
    EXPECT_EQ(Course(watched, false), Course(trace, false));
    EXPECT_EQ(ReadAll(kept), keptText);
}

}  // namespace
