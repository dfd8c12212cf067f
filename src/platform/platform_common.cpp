// platform_common.cpp -- the machine state the back-ends share, and the dispatch to them.
//
// Holds the frame buffer, the DAC, the text screen, the installed hooks,
// the keyboard lights and the trace file, starts and ends the program, and
// passes each call that depends on time or on the display to a back-end's
// table (platform/backend.h) chosen at PlatformInit: the virtual clock
// (headless, and while seeking) or the screen (the window, the browser page).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>

#include "platform/exit_codes.h"
#include "lights/keyboard_lights.h"
#include "platform/mouse_script.h"
#include "platform/paths.h"
#include "image/png_write.h"
#include "platform/private/platform_internal.h"

namespace nebula {

namespace plat {

Machine machine;

namespace {

std::vector<void (*)()> atExitRoutines;  // kept across PlatformInit calls
std::vector<void (*)()> seekEndRoutines;
bool terminalMidLine = false;             // the last console text did not end a line
std::mutex traceLock;
std::FILE* traceFile = nullptr;
bool exiting = false;  // PlatformExit has begun: no second stop from a wait point
void (*exitInterceptor)(int) = nullptr;  // see SetExitInterceptor

// A stop signal that has come and not yet been acted on (0 for none). The
// handler does nothing else: everything else happens at a wait point.
volatile std::sig_atomic_t pendingSignal = 0;

// The first failed output, from whichever thread saw it.
std::mutex failLock;
std::string failLine;
std::atomic<bool> outputFailed{false};

extern "C" void OnStopSignal(int signal) {
    if (pendingSignal != 0) {
        // Asked twice: whatever is slow to stop, stop now (the keyboard's
        // lights still go back).
        RestoreKeyboardLightsNow();
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    pendingSignal = signal;
}

// Every signal whose default is to end the program, but for the ones that
// report a fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS: the keyboard lights' crash handlers give the
// lights back and let them end it), SIGKILL, and the two below that are
// written as plain write errors: each asks the program to stop, so it stops
// as for Ctrl+C, with every output finished and 128 + the signal.
constexpr int kStopSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGQUIT,   SIGALRM, SIGUSR1, SIGUSR2,
                                SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGXCPU, SIGIO};

void InstallStopSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    // The others, and the real-time signals, only where nothing has taken
    // them before the program (a profiler's SIGPROF, an ignored SIGQUIT of
    // a background job).
    auto takeIfDefault = [&](int signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO))
            sigaction(signal, &action, nullptr);
    };
    for (int signal : kStopSignals) takeIfDefault(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) takeIfDefault(signal);
    // A pipe whose reader has gone and a file past the size limit are
    // failed writes like a full disk: EPIPE and EFBIG, exit 74 with the
    // output named, instead of dying in the middle of the write.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signal : {SIGPIPE, SIGXFSZ}) sigaction(signal, &ignore, nullptr);
}

std::string SignalName(int signal) {
    static const struct {
        int signal;
        const char* name;
    } kNames[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},       {SIGQUIT, "SIGQUIT"},
                  {SIGALRM, "SIGALRM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},     {SIGVTALRM, "SIGVTALRM"},
                  {SIGPROF, "SIGPROF"}, {SIGPWR, "SIGPWR"},   {SIGSTKFLT, "SIGSTKFLT"}, {SIGXCPU, "SIGXCPU"},
                  {SIGIO, "SIGIO"}};
    for (const auto& n : kNames)
        if (n.signal == signal) return n.name;
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
    return "signal " + std::to_string(signal);
}

// Trace lines are written in tick order. A scene's start is known only
// once its first frame has been shown and the clock has moved on, after the
// lights of the next tick may have been traced: while a hold is on
// (PlatformTraceHold) lines wait, and are written in tick order, in their
// order of arrival within a tick, when it ends. What is still held is
// written when the trace closes.
bool traceHolding = false;
std::vector<std::pair<int64_t, std::string>> heldLines;

// With traceLock held.
void WriteTraceLine(int64_t tick, const std::string& fields) {
    if (!traceFile) return;
    const bool wrote = std::fprintf(traceFile, "{\"tick\":%lld,%s}\n", static_cast<long long>(tick), fields.c_str()) > 0;
    if (!wrote || std::fflush(traceFile) != 0) {
        PlatformOutputFailed("cannot write the trace file " + machine.options.traceFile + ": " + std::strerror(errno));
        std::fclose(traceFile);  // nothing more goes to it
        traceFile = nullptr;
    }
}

// With traceLock held.
void WriteHeldLines() {
    std::stable_sort(heldLines.begin(), heldLines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tick, fields] : heldLines) WriteTraceLine(tick, fields);
    heldLines.clear();
}

void TraceLine(int64_t tick, const std::string& fields) {
    std::lock_guard<std::mutex> guard(traceLock);
    if (!traceFile) return;
    if (traceHolding)
        heldLines.emplace_back(tick, fields);
    else
        WriteTraceLine(tick, fields);
}

void CloseTrace() {
    std::lock_guard<std::mutex> guard(traceLock);
    WriteHeldLines();
    traceHolding = false;
    if (traceFile && std::fclose(traceFile) != 0)
        PlatformOutputFailed("cannot write the trace file " + machine.options.traceFile + ": " + std::strerror(errno));
    traceFile = nullptr;
}

// The lights as the trace names them: "num", "caps", "scroll", joined
// with '+' if more than one is lit, "none" if none is.
std::string LightsName(uint8_t flags) {
    std::string name;
    const struct {
        uint8_t bit;
        const char* name;
    } lights[] = {{0x20, "num"}, {0x40, "caps"}, {0x10, "scroll"}};
    for (const auto& l : lights) {
        if (!(flags & l.bit)) continue;
        if (!name.empty()) name += '+';
        name += l.name;
    }
    return name.empty() ? "none" : name;
}

// The light sink: where the keyboard-flag byte's three lock lights go.
// The back-ends show the lights from the byte kept here (the window next
// to the picture); the real keyboard follows while the show has it
// (keyboard_lights.cpp) and gets its own lights back in PlatformExit.
void LightSinkWrite(uint8_t flags) {
    KeyboardLightsWrite(flags);
    machine.lights.store(flags);
    machine.lightsShown.store(true);
    machine.lightsVersion.fetch_add(1);
}

void LightSinkRelease() {
    machine.lights.store(0);
    machine.lightsShown.store(false);
    machine.lightsVersion.fetch_add(1);
}

// The run's back-end is the virtual clock headless, else the screen's; the
// time-dependent calls go to the virtual clock while a seek plays the show
// up to its point, and to the run's own back-end from its end on.
void ChooseBackends() {
    machine.run = machine.options.headless ? &HeadlessBackend() : &ScreenBackend();
    machine.now = machine.seeking ? &HeadlessBackend() : machine.run;
}

}  // namespace

void RenderDisplay(int64_t tick, std::vector<uint8_t>* rgb, int* width, int* height) {
    uint8_t dac8[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) dac8[i][c] = PlatformDacTo8Bits(machine.dac[i][c]);
    if (machine.graphics) {
        *width = 320, *height = 200;
        rgb->resize(320 * 200 * 3);
        uint8_t* out = rgb->data();
        for (int i = 0; i < 64000; ++i, out += 3) {
            const uint8_t* c = dac8[machine.frameBuffer[i]];
            out[0] = c[0], out[1] = c[1], out[2] = c[2];
        }
    } else {
        *width = kTextWidth, *height = kTextHeight;
        rgb->resize(static_cast<size_t>(kTextWidth) * kTextHeight * 3);
        TextRender(machine.text, dac8, tick, rgb->data());
    }
}

bool SaveDisplayPng(const std::string& file, int64_t tick, std::string* error) {
    if (machine.graphics) {
        uint8_t dac8[256][3];
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) dac8[i][c] = PlatformDacTo8Bits(machine.dac[i][c]);
        return image::WriteIndexedPng(file, 320, 200, machine.frameBuffer, dac8, error);
    }
    std::vector<uint8_t> rgb;
    int w, h;
    RenderDisplay(tick, &rgb, &w, &h);
    return image::WriteRgbPng(file, w, h, rgb.data(), error);
}

// A file as the system knows it: device and inode for one that is there,
// else the absolute path it would have.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool operator==(const FileIdentity& o) const {
        return exists == o.exists && (exists ? device == o.device && inode == o.inode : path == o.path);
    }
};

// Only plain files and names that are not there yet are compared: a device
// (/dev/null) or a FIFO may well take two outputs.
bool IdentityOf(const std::string& file, FileIdentity* id) {
    struct stat st;
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        id->exists = true;
        id->device = st.st_dev;
        id->inode = st.st_ino;
        return true;
    }
    std::error_code ec;
    id->path = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec).string();
    return !ec;
}

// An output that names the same file as an input of the run (a data file,
// the sound configuration, the mouse script) or as another output would
// destroy it or make two outputs one broken file: refused before anything
// is written, with both named.
bool OutputsApart(const PlatformOptions& o, std::string* error) {
    struct Named {
        std::string what, file;
    };
    std::vector<Named> outputs, inputs;
    auto output = [&](const std::string& what, const std::string& file) {
        if (!file.empty()) outputs.push_back({what, file});
    };
    output("--trace", o.traceFile);
    output("--wav", o.wavFile);
    output("--record", o.recordFile);
    output("--contact-sheet", o.contactSheet);
    output("--save-input", o.saveInput);
    for (int64_t tick : o.shotAt) {
        char name[32];
        std::snprintf(name, sizeof name, "tick-%06lld.png", static_cast<long long>(tick));
        output("--shot-at", (std::filesystem::path(o.shotDir) / name).string());
    }
    for (const std::string& device : o.lightsDevices) output("--lights-device", device);
    for (const std::string& name : DataFileNames()) inputs.push_back({"the data file", PlatformDataPath(name)});
    inputs.push_back({"the sound configuration", PlatformConfigPath("MIDAS.CFG")});
    if (!o.mouseScript.empty()) inputs.push_back({"--mouse-script", o.mouseScript});
    std::vector<FileIdentity> inputIds(inputs.size()), outputIds(outputs.size());
    std::vector<bool> inputKnown(inputs.size()), outputKnown(outputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        struct stat st;
        // An input that is not there cannot be destroyed.
        inputKnown[i] = ::stat(inputs[i].file.c_str(), &st) == 0 && IdentityOf(inputs[i].file, &inputIds[i]);
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        outputKnown[i] = IdentityOf(outputs[i].file, &outputIds[i]);
        if (!outputKnown[i]) continue;
        for (size_t j = 0; j < inputs.size(); ++j)
            if (inputKnown[j] && outputIds[i] == inputIds[j]) {
                *error = outputs[i].what + " " + outputs[i].file + " is " + inputs[j].what + " " + inputs[j].file +
                         ": an output must not overwrite what the run reads";
                return false;
            }
        for (size_t j = 0; j < i; ++j)
            if (outputKnown[j] && outputIds[i] == outputIds[j] && outputs[i].what != "--lights-device") {
                *error = outputs[i].what + " " + outputs[i].file + " and " + outputs[j].what + " " + outputs[j].file +
                         " are the same file: each output needs a file of its own";
                return false;
            }
    }
    return true;
}

bool CanCreate(const std::string& file, std::string* reason) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        *reason = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    if (!existed) std::filesystem::remove(file, ec);
    return true;
}

}  // namespace plat

using namespace plat;

// ---- start and stop -------------------------------------------------------

bool PlatformInit(const PlatformOptions& options, std::string* error, int* exitCode) {
    int ignoredCode = 0;
    if (!exitCode) exitCode = &ignoredCode;
    if (machine.initialised) PlatformShutdown();
    InstallStopSignals();
    PlatformCatchOutOfMemory();
    machine.options = options;
    if (!machine.options.contactSheet.empty() || !machine.options.recordFile.empty()) machine.options.headless = true;

    // The machine starts in text mode, on the terminal.
    machine.graphics = false;
    machine.textScreen = false;
    std::memset(machine.frameBuffer, 0, sizeof machine.frameBuffer);
    DefaultTextDac(machine.dac);
    TextClear(machine.text);
    machine.frameHook.store(nullptr);
    machine.audioPump.store(nullptr);
    machine.gameHook.store(nullptr);
    machine.pauseHook.store(nullptr);
    machine.closeExitCode = 0;
    machine.lights.store(0);
    machine.lightsShown.store(false);
    machine.mouseXMin = 0, machine.mouseXMax = 639, machine.mouseYMin = 0, machine.mouseYMax = 199;
    {
        std::lock_guard<std::mutex> guard(failLock);
        failLine.clear();
        outputFailed.store(false);
    }
    machine.seeking = machine.options.SeekRequested();
    ChooseBackends();
    seekEndRoutines.clear();

    PlatformForgetFolders();
    if (!machine.options.dataDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(machine.options.dataDir, ec)) {
            *error = "--data " + machine.options.dataDir + ": there is no such folder";
            *exitCode = kExitNoInput;
            return false;
        }
    }

    if (!OutputsApart(machine.options, error)) {
        *exitCode = kExitUsage;
        return false;
    }

    if (!machine.options.traceFile.empty()) {
        std::lock_guard<std::mutex> guard(traceLock);
        // One run at a time writes a file: a second one is refused before
        // it empties the file under the first.
        const int fd = ::open(machine.options.traceFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        std::string why = fd < 0 ? std::strerror(errno) : "";
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                why = "another run is writing it";
            else if (::ftruncate(fd, 0) != 0)
                why = std::strerror(errno);
        }
        traceFile = why.empty() ? ::fdopen(fd, "w") : nullptr;
        if (!traceFile) {
            if (why.empty()) why = std::strerror(errno);
            if (fd >= 0) ::close(fd);
            *error = "cannot write the trace file " + machine.options.traceFile + ": " + why;
            *exitCode = kExitCantCreate;
            return false;
        }
    }
    std::string reason;
    if (!machine.options.wavFile.empty() && !CanCreate(machine.options.wavFile, &reason)) {
        *error = "cannot create the WAV file " + machine.options.wavFile + ": " + reason;
        *exitCode = kExitCantCreate;
        CloseTrace();
        return false;
    }
    if (!machine.options.saveInput.empty() && !CanCreate(machine.options.saveInput, &reason)) {
        *error = "cannot create the game's file " + machine.options.saveInput + ": " + reason;
        *exitCode = kExitCantCreate;
        CloseTrace();
        return false;
    }
    ScriptStart({});
    KeepStart("", false);
    machine.inPlay = false;
    if (!machine.options.mouseScript.empty()) {
        MouseScript script;
        if (!LoadMouseScript(machine.options.mouseScript, &script, error, exitCode)) {
            CloseTrace();
            return false;
        }
        ScriptStart(std::move(script));
    }
    *exitCode = kExitCantCreate;
    bool ok = machine.run->init(error, exitCode);
    if (ok && machine.now != machine.run) ok = machine.now->init(error, exitCode);
    if (!ok) {
        CloseTrace();
        return false;
    }
    machine.initialised = true;
    return true;
}

void PlatformShutdown() {
    ReleaseKeyboardLights();
    if (!machine.initialised) return;
    machine.run->shutdown();
    machine.seeking = false;
    ChooseBackends();
    CloseTrace();
    machine.initialised = false;
}

const PlatformOptions& PlatformGetOptions() { return machine.options; }
bool PlatformHeadless() { return machine.options.headless; }

void PlatformAtExit(void (*fn)()) {
    if (fn) atExitRoutines.push_back(fn);
}

namespace plat {
void SetExitInterceptor(void (*interceptor)(int code)) { exitInterceptor = interceptor; }
}  // namespace plat

void PlatformExit(int code) {
    if (exitInterceptor) exitInterceptor(code);
    // A run that ends as it should, in text mode, leaves its last screen
    // in the window until the user is done with it.
    if (!exiting && machine.initialised && (code == 0 || code == 1) && pendingSignal == 0 && !outputFailed.load())
        machine.run->holdLastScreen();
    exiting = true;
    // The clocks stop first, like interrupts being unhooked, so that no
    // hook runs while the clean-ups take things apart.
    if (machine.initialised) machine.run->clocksStop();
    // The keyboard's own lights come back first of all.
    ReleaseKeyboardLights();
    // A game cut short is kept as far as it went.
    if (KeepActive()) KeepFinish(GameTicksNow(), true);
    // Each routine is taken off the list before it runs, so that one that
    // ends the program itself leaves the rest to that inner exit.
    while (!atExitRoutines.empty()) {
        void (*fn)() = atExitRoutines.back();
        atExitRoutines.pop_back();
        fn();
    }
    LightSinkRelease();
    if (machine.initialised) {
        machine.run->atExit();
        // A failed output is not a run that ended well.
        if (outputFailed.load() && (code == 0 || code == 1)) code = kExitIoError;
        std::string event = "\"event\":\"exit\",\"code\":" + std::to_string(code);
        if (code == kExitSignalBase + pendingSignal && pendingSignal != 0)
            event += ",\"signal\":\"" + SignalName(pendingSignal) + "\"";
        TraceLine(PlatformDisplayTick(), event);
    }
    PlatformShutdown();  // closes the trace, which may still fail
    std::fflush(stdout);
    if (outputFailed.load()) {
        std::lock_guard<std::mutex> guard(failLock);
        PlatformMessage(failLine);
        if (code == 0 || code == 1) code = kExitIoError;
    }
    std::fflush(stderr);
    std::exit(code);
}

void PlatformOutputFailed(const std::string& line) {
    std::lock_guard<std::mutex> guard(failLock);
    if (failLine.empty()) failLine = line;
    outputFailed.store(true);
}

void PlatformCheckStop() {
    if (exiting) return;
    if (const int signal = pendingSignal) {
        PlatformMessage("stopped by " + SignalName(signal));
        PlatformExit(kExitSignalBase + signal);
    }
    if (outputFailed.load()) PlatformExit(kExitIoError);
}

std::string PlatformPrintable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        size_t length = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        bool ok = length != 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        // Control characters, C0, DEL and C1 (U+0080..U+009F, which a
        // terminal takes as escape sequences too), are no text to show.
        if (ok && length == 1 && (c < 0x20 || c == 0x7F)) ok = false;
        if (ok && length == 2 && c == 0xC2 && p[i + 1] < 0xA0) ok = false;
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            out += '?';
            i += 1;
        }
    }
    return out;
}

void PlatformMessage(const std::string& line) {
    // A message never runs on from "Loading..": the terminal's line ends
    // first (the text screen is not the terminal's and is left as it is).
    if (terminalMidLine) PlatformTerminalWrite("\n");
    std::fflush(stdout);
    std::fprintf(stderr, "t_nebula: %s\n", PlatformPrintable(line).c_str());
    std::fflush(stderr);
}

// How to mend a failed data file, by its DOS error; "" for other files.
static std::string DataFileMend(int dosCode, const std::string& file) {
    const std::string base = std::filesystem::path(file).filename().string();
    if (!IsDataFileName(base)) return "";
    switch (dosCode) {
        case 2:
        case 3:
        case 103:
            return "the data files were looked for in " + PlatformDataSearchText() +
                   "; t_nebula-forge --out DIR makes them all, and --data DIR names their folder";
        case 5: return "check that " + file + " can be read (its permissions)";
        case 100: return "t_nebula-forge --out DIR makes a whole new " + base;
        case 101: return "check that the folder of " + file + " can be written and has room";
        default: return "";
    }
}

void PlatformFailIo(int dosCode, const std::string& file, const std::string& what) {
    PlatformMessage(file + ": " + what + " (error " + std::to_string(dosCode) + ")");
    const std::string mend = DataFileMend(dosCode, file);
    if (!mend.empty()) PlatformMessage(mend);
    PlatformExit(dosCode);
}

void PlatformFailMemory(const std::string& what) {
    PlatformMessage("out of memory for " + what + " (error 203)");
    PlatformExit(203);
}

namespace {

std::thread::id mainThread;     // the thread that started the platform
char* memoryReserve = nullptr;  // given back when memory runs out, for the way out
std::atomic<bool> outOfMemory{false};

// operator new's handler: every failed allocation of the program and of
// the libraries' C++ parts ends here instead of throwing std::bad_alloc.
// On the main thread the way out is the usual one (the sound system and
// the window closed, the trace ended); on another thread, which may hold
// the locks that way needs, the program ends at once.
void NoMemoryLeft() {
    delete[] memoryReserve;
    memoryReserve = nullptr;
    if (outOfMemory.exchange(true) || std::this_thread::get_id() != mainThread) {
        static const char line[] = "t_nebula: out of memory (error 203)\n";
        const ssize_t ignored = ::write(2, line, sizeof line - 1);
        (void)ignored;
        std::_Exit(203);
    }
    PlatformMessage("out of memory (error 203)");
    PlatformExit(203);
}

}  // namespace

void PlatformCatchOutOfMemory() {
    mainThread = std::this_thread::get_id();
    outOfMemory.store(false);
    if (!memoryReserve) memoryReserve = new (std::nothrow) char[1 << 20];
    std::set_new_handler(NoMemoryLeft);
}

// ---- seeking -------------------------------------------------------------------

bool PlatformSeeking() { return machine.seeking; }

void PlatformReplayFrames(bool on) { machine.replaying = on; }

void PlatformOnSeekEnd(void (*fn)()) {
    if (fn) seekEndRoutines.push_back(fn);
}

void PlatformEndSeek() {
    if (!machine.seeking) return;
    machine.seeking = false;
    const Backend& seek = *machine.now;  // the virtual clock
    ChooseBackends();
    const int64_t tick = seek.displayTick();
    TraceLine(tick, "\"event\":\"seek\",\"to\":" + PlatformJsonString(machine.options.seekText) + ",\"mode\":\"" +
                        (machine.graphics ? "graphics" : "text") + "\"");
    if (machine.lightsShown.exchange(false)) PlatformSetLights(machine.lights.load());  // traced afresh
    if (machine.run != &seek) {
        // The window opens on the picture of the seek point, and its clock
        // goes on from the tick the virtual one reached.
        seek.shutdown();
        machine.run->clocksFrom(tick);
        machine.run->showMode();
    }
    for (void (*fn)() : seekEndRoutines) fn();
}

// ---- display modes, frame buffer, DAC ---------------------------------------

void PlatformStartDisplay() {
    machine.run->startDisplay();
}

void PlatformSetGraphicsMode() {
    DefaultGraphicsDac(machine.dac);
    std::memset(machine.frameBuffer, 0, sizeof machine.frameBuffer);
    machine.graphics = true;
    PlatformTrace("\"event\":\"mode\",\"mode\":\"graphics\"");
    machine.now->showMode();
}

void PlatformSetTextMode() {
    // The mode set clears the screen and puts the cursor at the top left;
    // the terminal that mirrors it at least starts a new line.
    if (terminalMidLine) PlatformConsoleWrite("\n");
    DefaultTextDac(machine.dac);
    TextClear(machine.text);
    machine.graphics = false;
    machine.textScreen = true;
    PlatformTrace("\"event\":\"mode\",\"mode\":\"text\"");
    machine.now->showMode();
}


uint8_t* PlatformFrameBuffer() { return machine.frameBuffer; }

void PlatformSetDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    // The registers keep six bits.
    machine.dac[index][0] = r & 63;
    machine.dac[index][1] = g & 63;
    machine.dac[index][2] = b & 63;
}

void PlatformGetDac(uint8_t index, uint8_t rgb[3]) { std::memcpy(rgb, machine.dac[index], 3); }

uint8_t PlatformTextColourRegister(uint8_t colour) { return TextColourDacRegister(colour); }

// ---- time ------------------------------------------------------------------

static void AwaitKeptTick(ScriptEntryKind kind);

void PlatformFrameShown() {
    if (machine.replaying) {
        if (void (*hook)() = machine.frameHook.load()) hook();
        return;
    }
    // A seek plays unseen on the virtual clock; the run's own back-end may
    // show how far it has got.
    if (machine.seeking && machine.run->seekStep) machine.run->seekStep(machine.now->displayTick());
    machine.now->frameShown();
}

void PlatformWaitRetrace() { machine.now->waitRetrace(); }

void PlatformIdle(WaitClock clock) { machine.now->idle(clock); }

bool PlatformKeyWaiting() {
    bool waiting = machine.now->keyWaiting();
    if (ScriptLoaded()) {
        // A key of one's own leaves the kept game's course where it stands.
        if (waiting) ScriptLeave();
        waiting = ScriptKeyWaiting(GameTicksNow(), machine.inPlay) || waiting;
    }
    // Kept as pressed after the read it followed, in play; at its tick after.
    if (waiting && KeepActive()) KeepKey(machine.inPlay && machine.lastRead >= 0 ? machine.lastRead : GameTicksNow());
    return waiting;
}

void PlatformDelayMs(int ms) {
    machine.now->delayMs(ms);
    // The game's one wait within a frame is the flash of a miss.
    AwaitKeptTick(ScriptEntryKind::Miss);
}

void PlatformSetFrameHook(void (*hook)()) { machine.frameHook.store(hook); }

int64_t PlatformDisplayTick() { return machine.now->displayTick(); }

int64_t PlatformLastShownTick() { return machine.now->lastShownTick(); }

void PlatformSetAudioPump(void (*pump)()) { machine.audioPump.store(pump); }

void PlatformSetPauseHook(void (*hook)(bool)) { machine.pauseHook.store(hook); }

void PlatformSetCloseExitCode(int code) { machine.closeExitCode = code; }

namespace plat {

int CloseExitCode() { return machine.closeExitCode; }

// The clocks stop before the pause is traced and start after the resume
// is, so both lines carry the tick the pause held.
void PauseBegin() {
    machine.run->clocksPause(true);
    PlatformTrace("\"event\":\"pause\"");
    if (void (*hook)(bool) = machine.pauseHook.load()) hook(true);
}

void PauseEnd(int64_t pausedTicks) {
    if (void (*hook)(bool) = machine.pauseHook.load()) hook(false);
    PlatformTrace("\"event\":\"resume\",\"paused_ticks\":" + std::to_string(pausedTicks));
    machine.run->clocksPause(false);
}

}  // namespace plat
void (*PlatformAudioPump())() { return machine.audioPump.load(); }

namespace {

void (*gameCoreHook)() = nullptr;

// The game's hook, and the game ticks counted since the clock started.
void CountedGameTick() {
    if (void (*hook)() = gameCoreHook) hook();
    machine.gameCount.fetch_add(1);
}

}  // namespace

namespace plat {

int64_t GameTicksNow() { return machine.now->gameTicks(); }

}  // namespace plat

void PlatformStartGameClock(void (*hook)()) {
    gameCoreHook = hook;
    machine.gameCount.store(0);
    machine.lastRead = -1;
    machine.gameHook.store(hook ? CountedGameTick : nullptr);
    // The game is kept where --save-input says; a game played by hand in
    // the window is kept as the last game all the same.
    const PlatformOptions& o = machine.options;
    if (!o.saveInput.empty())
        KeepStart(o.saveInput, true);
#ifdef __EMSCRIPTEN__
    else if (!ScriptLoaded())
        KeepStart("last-game.txt", false);  // handed to the page, which offers it as a download
#else
    else if (!o.headless && !ScriptLoaded())
        KeepStart(LastGamePath(), false);
#endif
    machine.run->gameClockStart();
}

void PlatformStopGameClock() {
    machine.run->gameClockStop();
    machine.gameHook.store(nullptr);
    KeepFinish(GameTicksNow(), false);
}

// ---- mouse -------------------------------------------------------------------

bool PlatformMousePresent() {
    if (machine.options.noMouse) return false;
    return machine.run->mousePresent();
}

void PlatformMouseReset() {
    machine.mouseXMin = 0, machine.mouseXMax = 639, machine.mouseYMin = 0, machine.mouseYMax = 199;
}

void PlatformMouseRange(int xMin, int yMin, int xMax, int yMax) {
    // Like the driver, a range given the wrong way round is taken turned.
    machine.mouseXMin = std::min(xMin, xMax), machine.mouseXMax = std::max(xMin, xMax);
    machine.mouseYMin = std::min(yMin, yMax), machine.mouseYMax = std::max(yMin, yMax);
}

// A kept game played back: where the game next does what the line says
// (a read, a miss after its flash, the end), the game clock is brought to
// the tick it stood at when the game was played.
static void AwaitKeptTick(ScriptEntryKind kind) {
    const ScriptEntry* e = ScriptNextEntry();
    if (!e || e->kind != kind) return;
    machine.now->gameClockTo(e->tick);
}

void PlatformMouseRead(int* x, int* y, int* buttons) {
    int mx = 0, my = 0, b = 0;
    if (PlatformMousePresent()) {
        if (ScriptLoaded()) {
            AwaitKeptTick(ScriptEntryKind::Mouse);
            ScriptMouseRead(GameTicksNow(), &mx, &my, &b);
        } else {
            machine.run->mouseRead(&mx, &my, &b);
        }
    }
    *x = std::clamp(mx, machine.mouseXMin, machine.mouseXMax);
    *y = std::clamp(my, machine.mouseYMin, machine.mouseYMax);
    *buttons = b & 3;
    machine.lastRead = GameTicksNow();
    KeepMouseRead(machine.lastRead, *x, *y, *buttons);
}

void PlatformMouseCapture(bool on) {
    machine.inPlay = on;
    // A game played back leaves the pointer to the one watching.
    machine.run->mouseCapture(on && !ScriptLoaded());
    if (!on) AwaitKeptTick(ScriptEntryKind::End);
}

void PlatformGameEvent(const GameEvent& event) {
    KeepGameEvent(event);
    ScriptGameEvent(event);
}

// ---- lights, console, trace ---------------------------------------------------

void PlatformSetLights(uint8_t keyboardFlags) {
    // While seeking only the last write counts; it is shown when the seek ends.
    if (machine.seeking) {
        machine.lights.store(keyboardFlags);
        machine.lightsShown.store(true);
        return;
    }
    // The light show writes the flags every frame; the trace says only
    // when the lights change.
    const bool change = !machine.lightsShown.load() || machine.lights.load() != keyboardFlags;
    LightSinkWrite(keyboardFlags);
    if (change) PlatformTrace("\"event\":\"lights\",\"lights\":\"" + LightsName(keyboardFlags) + "\"");
}

void PlatformClaimKeyboardLights() {
    ClaimKeyboardLights(machine.options.realLights, machine.options.headless, machine.options.lightsDevices,
                        PlatformMessage);
}

void PlatformReleaseKeyboardLights() { ReleaseKeyboardLights(); }

namespace {
void (*consoleWillWrite)() = nullptr;
}  // namespace

namespace plat {
void SetConsoleWillWrite(void (*fn)()) { consoleWillWrite = fn; }
}  // namespace plat

void PlatformConsoleWrite(const std::string& text) {
    if (text.empty()) return;
    if (consoleWillWrite) consoleWillWrite();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    terminalMidLine = text.back() != '\n';
    if (machine.textScreen) TextWrite(machine.text, text);
}

void PlatformTerminalWrite(const std::string& text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    terminalMidLine = text.back() != '\n';
}

std::string PlatformJsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(ch));
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Nothing before the seek point is traced: the trace starts where the run
// is seen from.
void PlatformTrace(const std::string& fields) {
    if (!machine.seeking) TraceLine(PlatformDisplayTick(), fields);
}

void PlatformTraceHold(bool on) {
    std::lock_guard<std::mutex> guard(traceLock);
    traceHolding = on;
    if (!on) WriteHeldLines();
}

void PlatformTraceAt(int64_t tick, const std::string& fields) {
    if (!machine.seeking) TraceLine(tick, fields);
}

}  // namespace nebula
