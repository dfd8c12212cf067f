// setup.cpp -- t_nebula-setup: writes the sound configuration MIDAS.CFG.
//
//   t_nebula-setup                       asks in the terminal (Enter keeps the default)
//   t_nebula-setup --defaults            writes the defaults without asking
//   t_nebula-setup --device N --rate HZ --mode BITS
//
// The file goes where the demo will look for it: into the current folder
// when that already holds a MIDAS.CFG (in whatever letter case, which is
// then replaced) or the demo's data files, as it always did; otherwise into
// the user's configuration folder, ~/.config/t_nebula ($XDG_CONFIG_HOME).
// --dir DIR names the folder. In the user's folder it also writes the
// window's settings file t_nebula.conf when there is none. When the chosen output can be the machine's
// sound output and that output opens, a short quiet tone checks it (not
// with --defaults or --no-test).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/settings_file.h"
#include "flow/data_files.h"
#include "platform/paths.h"
#include "sound/sound.h"

namespace {

using nebula::sound::OutputFormat;
using nebula::sound::SoundConfig;

constexpr int kMinRate = 8000, kMaxRate = 48000;
constexpr int kToneMs = 600;
constexpr int kExitUsage = 64, kExitCantCreate = 73;
// The output modes the menu can give, and 0 for the default.
constexpr long kModes[] = {0, 5, 6, 9, 10};

const char kUsage[] =
    "Usage: t_nebula-setup [options]\n"
    "Writes the sound configuration MIDAS.CFG for t_nebula where the demo reads it:\n"
    "into the current folder if it holds a MIDAS.CFG or the demo's data files,\n"
    "otherwise into ~/.config/t_nebula ($XDG_CONFIG_HOME/t_nebula), and there also\n"
    "t_nebula.conf, the window's settings at their defaults, when there is none.\n"
    "Without options it asks in the terminal; Enter keeps the value shown in brackets.\n"
    "\n"
    "  --defaults      write the defaults without asking (detect the output when\n"
    "                  the demo starts, 44100 Hz, stereo, 16-bit)\n"
    "  --device N      sound output: 0 to 3 the system's audio output, 4 No Sound,\n"
    "                  -1 detect when the demo starts\n"
    "  --rate HZ       mixing rate, 8000 to 48000\n"
    "  --mode BITS     output mode, the sum of one channel bit (1 mono, 2 stereo)\n"
    "                  and one size bit (4 8-bit, 8 16-bit): 5, 6, 9 or 10;\n"
    "                  0 is the default, stereo 16-bit\n"
    "  --dir DIR       write it into DIR instead\n"
    "  --no-test       do not play the short test tone\n"
    "  --quiet         print nothing when all goes well\n"
    "  --version       show the version\n"
    "  -h, --help      show this text\n"
    "\n"
    "Exit codes: 0 written, 64 bad command line or the answers ended early,\n"
    "73 the file cannot be written.\n";

struct Options {
    SoundConfig config;
    bool interactive = true;
    bool test = true;
    bool quiet = false;
    std::string dir;  // --dir
};

bool ParseInt(const std::string& text, long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    *out = v;
    return true;
}

std::string DeviceName(int device) {
    if (device >= 0 && device <= 3) return "system audio output";
    if (device == 4) return "No Sound";
    return "detect when the demo starts";
}

std::string Describe(const SoundConfig& c) {
    const OutputFormat f = nebula::sound::DecodeOutputMode(c.outputMode);
    return DeviceName(c.device) + ", " + std::to_string(c.mixRate) + " Hz, " + (f.channels == 1 ? "mono" : "stereo") +
           ", " + std::to_string(f.bits) + "-bit";
}

int16_t ModeBits(int channels, int bits) {
    return static_cast<int16_t>((channels == 1 ? 1 : 2) | (bits == 8 ? 4 : 8));
}

// Reads one answer line; an empty line keeps the default. The end of the
// input (Ctrl+D, or answers from a file or pipe that run out) is no answer:
// the setup stops there and writes nothing.
std::string Ask(const std::string& question) {
    std::cout << question << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::cout << "\n" << std::flush;
        std::fprintf(stderr,
                     "t_nebula-setup: the input ended before the last answer; nothing was written (without a "
                     "terminal, give --defaults or --device, --rate and --mode)\n");
        std::exit(kExitUsage);
    }
    const size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    return line.substr(a, line.find_last_not_of(" \t\r") - a + 1);
}

// Asks until the answer is a whole number in [lo, hi] or empty (the default).
long AskNumber(const std::string& question, long lo, long hi, long def) {
    for (;;) {
        const std::string answer = Ask(question + " [" + std::to_string(def) + "]: ");
        if (answer.empty()) return def;
        long v;
        if (ParseInt(answer, &v) && v >= lo && v <= hi) return v;
        std::cout << "  Please give a number from " << lo << " to " << hi << ".\n";
    }
}

void AskAll(SoundConfig* c) {
    std::string why;
    const bool present = nebula::sound::SoundOutputPresent(&why);
    std::cout << "t_nebula sound setup\n\n"
              << "Sound output (found: " << (present ? "system audio output" : "no sound output") << ")\n"
              << "  1) System audio output\n"
              << "  2) No Sound (the music runs silently)\n"
              << "  3) Detect when the demo starts\n";
    const int defChoice = c->device == 4 ? 2 : (c->device >= 0 && c->device <= 3) ? 1 : 3;
    const long choice = AskNumber("Choice", 1, 3, defChoice);
    c->device = static_cast<int16_t>(choice == 1 ? 0 : choice == 2 ? 4 : -1);

    c->mixRate = static_cast<uint16_t>(AskNumber("Mixing rate in Hz (8000 to 48000)", kMinRate, kMaxRate, c->mixRate));

    const OutputFormat f = nebula::sound::DecodeOutputMode(c->outputMode);
    std::cout << "Channels: 1) mono  2) stereo\n";
    const long channels = AskNumber("Choice", 1, 2, f.channels);
    std::cout << "Sample size: 1) 8-bit  2) 16-bit\n";
    const long size = AskNumber("Choice", 1, 2, f.bits == 8 ? 1 : 2);
    c->outputMode = ModeBits(static_cast<int>(channels), size == 1 ? 8 : 16);
}

// Returns 0 to go on, or an exit code.
int ParseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](long lo, long hi, long* out) {
            long v;
            if (i + 1 >= argc || !ParseInt(argv[i + 1], &v) || v < lo || v > hi) {
                std::fprintf(stderr, "t_nebula-setup: %s needs a number from %ld to %ld (try --help)\n", a.c_str(),
                             lo, hi);
                return false;
            }
            ++i;
            *out = v;
            return true;
        };
        long v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (a == "--version") {
            std::printf("t_nebula-setup %s\n", NEBULA_VERSION);
            return -1;
        } else if (a == "--defaults") {
            o->interactive = false;
            o->test = false;
        } else if (a == "--device") {
            if (!value(-1, 4, &v)) return kExitUsage;
            o->config.device = static_cast<int16_t>(v);
            o->interactive = false;
        } else if (a == "--rate") {
            if (!value(kMinRate, kMaxRate, &v)) return kExitUsage;
            o->config.mixRate = static_cast<uint16_t>(v);
            o->interactive = false;
        } else if (a == "--mode") {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], &v) || std::find(std::begin(kModes), std::end(kModes), v) == std::end(kModes)) {
                std::fprintf(stderr,
                             "t_nebula-setup: --mode needs 5 (mono 8-bit), 6 (stereo 8-bit), 9 (mono 16-bit), "
                             "10 (stereo 16-bit) or 0 (the default, stereo 16-bit) (try --help)\n");
                return kExitUsage;
            }
            ++i;
            o->config.outputMode = static_cast<int16_t>(v);
            o->interactive = false;
        } else if (a == "--dir") {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "t_nebula-setup: --dir needs a folder (try --help)\n");
                return kExitUsage;
            }
            o->dir = argv[++i];
        } else if (a == "--no-test") {
            o->test = false;
        } else if (a == "--quiet") {
            o->quiet = true;
        } else {
            std::fprintf(stderr, "t_nebula-setup: unknown option '%s' (try --help)\n", a.c_str());
            return kExitUsage;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const int parsed = ParseArgs(argc, argv, &o);
    if (parsed == -1) return 0;
    if (parsed != 0) return parsed;

    if (o.interactive) AskAll(&o.config);

    // The tone goes to the system's output, so it is played only where the
    // demo may use that output, and only once the output is known to open.
    if (o.test && o.config.device != 4) {
        std::string why;
        const OutputFormat f = nebula::sound::DecodeOutputMode(o.config.outputMode);
        bool opened = nebula::sound::SoundOutputPresent(&why);
        if (opened) {
            if (!o.quiet) std::printf("Playing a short test tone...\n");
            std::fflush(stdout);
            opened = nebula::sound::PlayTestTone(o.config.mixRate, f, kToneMs, &why);
        }
        if (!opened) {
            if (o.config.device == -1)
                std::fprintf(stderr, "t_nebula-setup: no sound output here (%s); the demo will run silently\n",
                             why.c_str());
            else
                std::fprintf(stderr,
                             "t_nebula-setup: warning: the system's audio output does not open (%s); the demo "
                             "will stop with a sound device error unless you choose No Sound or detect\n",
                             why.c_str());
        }
    }

    namespace fs = std::filesystem;
    nebula::PlatformSetDataFileNames(std::vector<std::string>(std::begin(nebula::kDataFiles), std::end(nebula::kDataFiles)));
    std::string dir = o.dir;
    if (dir.empty()) {
        const bool here = !nebula::FindEntryAnyCase(".", "MIDAS.CFG").empty() || nebula::FolderHoldsDataFiles(".");
        dir = here ? "." : nebula::UserConfigDir();
        if (dir.empty()) {
            std::fprintf(stderr, "t_nebula-setup: there is no home folder to write into; use --dir DIR\n");
            return kExitCantCreate;
        }
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "t_nebula-setup: cannot make the folder %s: %s\n", dir.c_str(), ec.message().c_str());
        return kExitCantCreate;
    }
    const std::string path = nebula::sound::FindFileAnyCase(dir, "MIDAS.CFG");
    std::string error;
    if (!nebula::sound::WriteConfigFile(path, o.config, &error)) {
        std::fprintf(stderr, "t_nebula-setup: %s\n", error.c_str());
        return kExitCantCreate;
    }
    // In the current folder the name alone; elsewhere the whole path, so
    // that the user knows where the demo will find it.
    const std::string shown = dir == "." ? fs::path(path).filename().string() : path;
    if (!o.quiet) std::printf("Wrote %s: %s.\n", shown.c_str(), Describe(o.config).c_str());
    // Beside the user's own configuration, the window's settings file, once:
    // every key at its default, commented out, to be changed by hand.
    if (o.dir.empty() && dir != ".") {
        const fs::path settings = fs::path(dir) / nebula::kSettingsFile;
        if (!fs::exists(settings, ec)) {
            std::FILE* f = std::fopen(settings.c_str(), "wb");
            bool written = f != nullptr;
            if (f) {
                written = std::fputs(nebula::kSettingsTemplate, f) >= 0;
                written = std::fclose(f) == 0 && written;
            }
            if (!written) {
                std::fprintf(stderr, "t_nebula-setup: cannot write %s\n", settings.c_str());
                return kExitCantCreate;
            }
            if (!o.quiet)
                std::printf("Wrote %s: the window's settings, each at its default (see t_nebula(6), SETTINGS).\n",
                            settings.c_str());
        }
    }
    return 0;
}
