// command_line.cpp -- the port's own command-line options.
//
// The demo itself looks only at its first word (the run mode). The port
// adds `--options`, which may stand anywhere on the line; every other word
// is passed on in order, so the mode word is the first word that is not an
// option. An option's value is the next argument (or follows an '='), and
// is not a word.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "app/command_line.h"
#include "platform/record.h"

namespace nebula {

namespace {

bool ParseTick(const std::string& text, int64_t* tick) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    *tick = v;
    return true;
}

// "T1,T2,..." into ticks; false on an empty or bad item.
bool ParseTickList(const std::string& text, std::vector<int64_t>* ticks) {
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        int64_t t;
        if (!ParseTick(text.substr(start, comma - start), &t)) return false;
        ticks->push_back(t);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// A moment of the show for --from: "m:ss" or seconds (either with a
// decimal fraction), as a display tick; or "row:R", a song row. False with
// the reason on anything else.
bool ParseSeekTime(const std::string& text, int64_t* tick, int32_t* row, std::string* why) {
    *tick = -1, *row = -1;
    if (text.rfind("row:", 0) == 0) {
        int64_t r;
        if (!ParseTick(text.substr(4), &r) || r > 65535) {
            *why = "a song row is row:R with R from 0 to 65535";
            return false;
        }
        *row = static_cast<int32_t>(r);
        return true;
    }
    // [m:]s[.fraction], with s below 60 when minutes are given.
    const size_t colon = text.find(':');
    int64_t minutes = 0;
    std::string seconds = text;
    if (colon != std::string::npos) {
        if (!ParseTick(text.substr(0, colon), &minutes) || minutes > 100000) {
            *why = "give the minutes as a whole number (m:ss)";
            return false;
        }
        seconds = text.substr(colon + 1);
    }
    const size_t dot = seconds.find('.');
    int64_t whole;
    const std::string fraction = dot == std::string::npos ? "" : seconds.substr(dot + 1);
    if (!ParseTick(seconds.substr(0, dot), &whole) || whole > 6000000 ||
        (dot != std::string::npos && (fraction.empty() || fraction.size() > 6 ||
                                      fraction.find_first_not_of("0123456789") != std::string::npos)) ||
        (colon != std::string::npos && (whole >= 60 || seconds.substr(0, dot).size() != 2))) {
        *why = "a time is m:ss, or seconds (such as 3:05, 185 or 185.5), or row:R";
        return false;
    }
    // The display tick that the moment falls in: 70 ticks a second.
    int64_t micro = 0;
    if (!fraction.empty()) micro = std::strtoll((fraction + std::string(6 - fraction.size(), '0')).c_str(), nullptr, 10);
    *tick = ((minutes * 60 + whole) * 1000000 + micro) * 70 / 1000000;
    return true;
}

// A whole number from lo to hi.
bool ParseNumber(const std::string& text, int lo, int hi, int* n) {
    int64_t v;
    if (!ParseTick(text, &v) || v < lo || v > hi) return false;
    *n = static_cast<int>(v);
    return true;
}

// "T,D": a tick and a number of ticks.
bool ParsePause(const std::string& text, int64_t* at, int64_t* ticks) {
    std::vector<int64_t> v;
    if (!ParseTickList(text, &v) || v.size() != 2) return false;
    *at = v[0], *ticks = v[1];
    return true;
}

// A whole number from 0 to 1000000 (small values only: rates, sizes, qualities).
bool ParseSmall(const std::string& text, int* value) {
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::atoi(text.c_str());
    return *value <= 1000000;
}

// "WxH" (or "WXH").
bool ParseSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseSmall(text.substr(0, x), width) && ParseSmall(text.substr(x + 1), height);
}

enum class Kind { Flag, Text, Tick, TickList, Scene, Time, OnOff, Scale, Volume, Pause, Number, Size };

struct KnownOption {
    const char* name;
    Kind kind;
};

constexpr KnownOption kOptions[] = {
    {"--help", Kind::Flag},          {"--version", Kind::Flag},       {"--headless", Kind::Flag},
    {"--uncapped", Kind::Flag},
    {"--no-mouse", Kind::Flag},      {"--key-at", Kind::Tick},        {"--shot-at", Kind::TickList},
    {"--shot-dir", Kind::Text},      {"--trace", Kind::Text},         {"--wav", Kind::Text},
    {"--mouse-script", Kind::Text},  {"--contact-sheet", Kind::Text}, {"--scene", Kind::Scene},
    {"--from", Kind::Time},          {"--lights", Kind::Text},        {"--lights-device", Kind::Text},
    {"--max-ticks", Kind::Tick},     {"--vsync", Kind::OnOff},
    {"--fullscreen", Kind::Flag},    {"--scale", Kind::Scale},        {"--volume", Kind::Volume},
    {"--pause-at", Kind::Pause},     {"--record", Kind::Text},
    {"--record-size", Kind::Size},   {"--record-fps", Kind::Number},  {"--record-quality", Kind::Number},
    {"--record-lamps", Kind::OnOff},
    {"--data", Kind::Text},
};

constexpr int kMaxScale = 16;

void Apply(CommandLine& cl, const std::string& name, const std::string& value) {
    PlatformOptions& o = cl.options;
    if (name == "--help") cl.help = true;
    else if (name == "--version") cl.version = true;
    else if (name == "--headless") o.headless = true;
    else if (name == "--uncapped") o.uncapped = true;
    else if (name == "--no-mouse") o.noMouse = true;
    else if (name == "--key-at") {
        int64_t t = 0;
        ParseTick(value, &t);
        o.keyAt.push_back(t);
    } else if (name == "--shot-at") ParseTickList(value, &o.shotAt);
    else if (name == "--shot-dir") o.shotDir = value;
    else if (name == "--trace") o.traceFile = value;
    else if (name == "--wav") o.wavFile = value;
    else if (name == "--mouse-script") o.mouseScript = value;
    else if (name == "--contact-sheet") o.contactSheet = value;
    else if (name == "--data") o.dataDir = value;
    else if (name == "--scene" || name == "--from") {
        if (o.SeekRequested() || !o.seekText.empty()) {
            cl.error = "give one of --scene and --from, once";
            return;
        }
        o.seekText = name + " " + value;
        if (name == "--scene") {
            o.seekScene = std::stoi(value);
        } else {
            std::string why;
            ParseSeekTime(value, &o.seekTick, &o.seekRow, &why);
            if (o.seekTick == 0) o.seekTick = -1;  // the very start: no seek at all
        }
    } else if (name == "--lights") o.realLights = value != "none";
    else if (name == "--lights-device") o.lightsDevices.push_back(value);
    else if (name == "--max-ticks") ParseTick(value, &o.maxTicks);
    else if (name == "--vsync") o.vsync = value == "on";
    else if (name == "--fullscreen") o.fullscreen = true;
    else if (name == "--scale") ParseNumber(value, 1, kMaxScale, &o.scale);
    else if (name == "--volume") ParseNumber(value, 0, 100, &o.volume);
    else if (name == "--pause-at") ParsePause(value, &o.pauseAt, &o.pauseTicks);
    else if (name == "--record") o.recordFile = value;
    else if (name == "--record-size") ParseSize(value, &o.recordWidth, &o.recordHeight);
    else if (name == "--record-fps") ParseSmall(value, &o.recordFps);
    else if (name == "--record-quality") ParseSmall(value, &o.recordQuality);
    else if (name == "--record-lamps") o.recordLamps = value == "on";
}

// The value's check: empty when it is good.
std::string CheckValue(const KnownOption& option, const std::string& value) {
    const std::string name = option.name;
    switch (option.kind) {
        case Kind::Flag:
            return "";
        case Kind::Text:
            if (value.empty()) return name + " needs a value";
            if (name == "--lights" && value != "auto" && value != "none")
                return "--lights needs auto or none, not '" + value + "'";
            return "";
        case Kind::Tick: {
            int64_t t;
            return ParseTick(value, &t) ? "" : name + " needs a display tick number, not '" + value + "'";
        }
        case Kind::TickList: {
            std::vector<int64_t> ticks;
            return ParseTickList(value, &ticks) ? ""
                                                : name + " needs tick numbers separated by commas, not '" + value + "'";
        }
        case Kind::Scene:
            return value.size() == 1 && value[0] >= '1' && value[0] <= '7'
                       ? ""
                       : name + " needs a scene number from 1 to 7, not '" + value + "'";
        case Kind::Time: {
            int64_t tick;
            int32_t row;
            std::string why;
            return ParseSeekTime(value, &tick, &row, &why) ? "" : name + " '" + value + "': " + why;
        }
        case Kind::OnOff:
            return value == "on" || value == "off" ? "" : name + " needs on or off, not '" + value + "'";
        case Kind::Scale: {
            int n;
            return ParseNumber(value, 1, kMaxScale, &n)
                       ? ""
                       : name + " needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + value + "'";
        }
        case Kind::Volume: {
            int n;
            return ParseNumber(value, 0, 100, &n) ? "" : name + " needs a whole number from 0 to 100, not '" + value + "'";
        }
        case Kind::Pause: {
            int64_t at, ticks;
            return ParsePause(value, &at, &ticks) ? "" : name + " needs T,D: a display tick and a number of ticks, not '" + value + "'";
        }
        case Kind::Number: {
            int n;
            return ParseSmall(value, &n) ? "" : name + " needs a whole number, not '" + value + "'";
        }
        case Kind::Size: {
            int w, h;
            return ParseSize(value, &w, &h) ? "" : name + " needs WIDTHxHEIGHT, e.g. 1600x1200, not '" + value + "'";
        }
    }
    return "";
}

// Edit distance counting a swap of two neighbours as one edit (so
// "playgmae" is one edit from "playgame").
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string VersionText() { return std::string("t_nebula ") + NEBULA_VERSION; }

std::string ModeWordWarning(const std::vector<std::string>& words) {
    if (words.empty()) return "";
    const std::string& word = words[0];
    static const char* const kModeWords[] = {"playgame", "lights", "showzeb"};
    for (const char* mode : kModeWords)
        if (word == mode) return "";
    // The demo compares exactly, so "LIGHTS" and "playgmae" play the music
    // video; a word that differs from a mode word only in letter case or by
    // up to two slips of the keyboard was most likely meant as one.
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* mode : kModeWords) {
        if (lower.size() < 4 || EditDistance(lower, mode) > 2) continue;
        std::string shown = word;  // on one line, whatever was typed
        for (char& ch : shown)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
        return "'" + shown + "' is not a mode word, so this is the music video (the mode words are playgame, " +
               "lights and showzeb, in small letters; did you mean " + mode + "?)";
    }
    return "";
}

namespace {

CommandLine ParseWords(int argc, char** argv) {
    CommandLine cl;
    bool maxTicksGiven = false;
    std::vector<std::string> given;  // the options' names, in order
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string word = argv[i];
        if (word == "-h") {
            cl.help = true;
            continue;
        }
        if (word.rfind("--", 0) != 0) {
            cl.words.push_back(word);
            continue;
        }
        const size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const KnownOption* option = nullptr;
        for (const KnownOption& s : kOptions)
            if (name == s.name) option = &s;
        if (!option) {
            cl.error = "unknown option " + name;
            break;
        }
        std::string value;
        if (option->kind == Kind::Flag) {
            if (eq != std::string::npos) cl.error = name + " takes no value";
        } else if (eq != std::string::npos) {
            value = word.substr(eq + 1);
        } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            value = argv[++i];
        } else {
            cl.error = name + " needs a value";
        }
        if (cl.error.empty()) cl.error = CheckValue(*option, value);
        if (cl.error.empty()) Apply(cl, name, value);
        if (name == "--max-ticks") maxTicksGiven = true;
        given.push_back(name);
    }
    if (!cl.error.empty() || cl.help || cl.version) return cl;

    PlatformOptions& o = cl.options;
    if (!o.contactSheet.empty() || !o.recordFile.empty()) o.headless = true;
    if (!o.seekText.empty() && !cl.words.empty() && (cl.words[0] == "playgame" || cl.words[0] == "showzeb")) {
        cl.error = o.seekText.substr(0, o.seekText.find(' ')) + " starts the music video part-way; " + cl.words[0] +
                   " has no such places";
        return cl;
    }
    // The recording's own options say nothing without a recording.
    for (const std::string& name : given)
        if (o.recordFile.empty() && name.rfind("--record-", 0) == 0 && cl.error.empty())
            cl.error = name + " works only with --record";
    if (cl.error.empty() && !o.recordFile.empty()) cl.error = plat::RecordCheckOptions(o);
    if (!cl.error.empty()) return cl;
    if (!o.headless) {
        // These steer the virtual clock and mean nothing in real time.
        const char* headlessOnly = !o.keyAt.empty() ? "--key-at"
                                   : !o.shotAt.empty() ? "--shot-at"
                                   : !o.mouseScript.empty() ? "--mouse-script"
                                   : maxTicksGiven ? "--max-ticks"
                                   : o.pauseAt >= 0 ? "--pause-at"
                                                            : nullptr;
        if (headlessOnly) cl.error = std::string(headlessOnly) + " works only with --headless";
    }
    if (!o.realLights && !o.lightsDevices.empty()) cl.error = "--lights none and --lights-device cannot be combined";
    // Runs that could never end, or outputs that could never be written.
    const std::string mode = cl.words.empty() ? "" : cl.words[0];
    if (cl.error.empty() && mode == "playgame" && !o.wavFile.empty())
        cl.error = "--wav records the music, and the game plays none";
    if (cl.error.empty() && o.headless && o.keyAt.empty()) {
        if (mode == "showzeb")
            cl.error = "showzeb --headless needs --key-at: the hidden picture stays until a key";
        else if (mode == "playgame" && o.mouseScript.empty() && !o.noMouse)
            cl.error = "playgame --headless needs --mouse-script or --key-at to end the game";
    }
    std::sort(o.keyAt.begin(), o.keyAt.end());
    std::sort(o.shotAt.begin(), o.shotAt.end());
    o.shotAt.erase(std::unique(o.shotAt.begin(), o.shotAt.end()), o.shotAt.end());
    return cl;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cl = ParseWords(argc, argv);
    // The message quotes what was typed: a control character in it (a
    // newline in a value or a word) must not break its one line.
    for (char& c : cl.error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return cl;
}

const char* UsageText() {
    return "usage: t_nebula [playgame | lights | showzeb] [options]\n"
           "\n"
           "  no word      the music video (any other word too)\n"
           "  lights       the music video with the keyboard-light show\n"
           "  playgame     the mouse game\n"
           "  showzeb      the hidden picture\n"
           "\n"
           "options (anywhere on the line):\n"
           "  --headless             no window and no sound device; a virtual clock that\n"
           "                         moves only where the program waits, so every run is\n"
           "                         the same\n"
           "  --uncapped             draw the scenes as fast as the machine allows (the\n"
           "                         window still shows at most one frame per 70 Hz tick)\n"
           "  --no-mouse             act as if no mouse driver were loaded\n"
           "  --key-at T             headless: a key arrives at display tick T (repeatable)\n"
           "  --shot-at T1,T2,...    headless: save the display as these ticks end, as\n"
           "                         DIR/tick-NNNNNN.png (ticks never reached are named)\n"
           "  --shot-dir DIR         where the shots go (default: the current folder)\n"
           "  --trace FILE           write the run's events as JSON lines, in tick order\n"
           "                         (scenes, modes, lights as they change, the game's\n"
           "                         hits, misses and end with score, energy and reason)\n"
           "  --wav FILE             write the music that was played as a WAV file\n"
           "  --mouse-script FILE    headless mouse: lines \"TICK X Y BUTTONS\" in game ticks,\n"
           "                         320-column picture coordinates, bit 0 left, bit 1 right\n"
           "  --contact-sheet FILE   headless: one PNG with a frame of every 3 seconds\n"
           "  --record FILE          headless: record the run as a video with its music;\n"
           "                         FILE.mkv lossless (FFV1 RGB, FLAC), FILE.mp4 (H.264,\n"
           "                         AAC; plays in browsers), FILE.webm (VP9, Opus)\n"
           "  --record-size WxH      the video's frame size (default 1600x1200: each pixel\n"
           "                         5x6, exactly 4:3); the picture is scaled by whole\n"
           "                         pixels into the largest 4:3 area, centred on black;\n"
           "                         even sizes for .mp4\n"
           "  --record-fps N         frames per second, 1 to 70 (default 70, one per\n"
           "                         display tick); fewer show the tick at each instant\n"
           "  --record-quality Q     lower is better: .mp4 0-51 (default 23), .webm 0-63\n"
           "                         (default 30); .mkv is lossless and takes none\n"
           "  --record-lamps on|off  draw the keyboard lights in the bottom-right corner\n"
           "                         once the program uses them (default on)\n"
           "  --scene N              start the music video at the first frame of scene N\n"
           "                         (1 title, 2 tiles, 3 objects, 4 tunnel, 5 landscape,\n"
           "                         6 cloud, 7 finale)\n"
           "  --from TIME            start it at a moment: m:ss, seconds, or row:R (the\n"
           "                         first frame once the song reaches row R). A seek\n"
           "                         plays the show up to there unseen and unheard, so the\n"
           "                         picture is exactly that of a full run; it takes at\n"
           "                         most about 5 s (to the finale, on a 2020s desktop).\n"
           "                         Ticks in shots and traces still count from the start\n"
           "                         of the show; the WAV starts at the seek point\n"
           "  --lights auto|none     lights: drive the real keyboard's lights (auto, the\n"
           "                         default: the text console, else every evdev keyboard\n"
           "                         this user may write) or leave them alone (none);\n"
           "                         headless runs leave them alone unless devices are named\n"
           "  --lights-device PATH   lights: drive this event device (/dev/input/eventN)\n"
           "                         instead of looking (repeatable); a file or FIFO gets\n"
           "                         the input_event records\n"
           "  --max-ticks T          headless: stop with exit code 75 once the run reaches\n"
           "                         display tick T (default 252000, one hour)\n"
           "  --pause-at T,D         headless: pause as display tick T ends, for D ticks\n"
           "  --vsync on|off         window: show frames in step with the display's\n"
           "                         refresh (default on; off: on the demo's own 70 Hz)\n"
           "  --fullscreen           window: start fullscreen\n"
           "  --scale N              window: open at N x 320 by N x 240 (default 3, less\n"
           "                         on a small screen)\n"
           "  --volume N             loudness of the sound output, 0 to 100 (default 100);\n"
           "                         the WAV of --wav and the volume bars are not changed\n"
           "  --data DIR             read the data files from DIR (by default from the\n"
           "                         current folder when it holds them, else from where\n"
           "                         they were installed)\n"
           "  --version              the version\n"
           "  -h, --help             this text\n"
           "\n"
           "Keys in the window: Alt+Enter or F11 toggles fullscreen; F12 saves the\n"
           "picture shown as PNG into the --shot-dir folder (the 320x200 picture and a\n"
           "1600x1200 copy, or the text screen); Pause freezes picture and music until\n"
           "the next key. None of these is a key to the demo: any other key ends the\n"
           "music video (or the hidden picture, or the game). The last text screen stays\n"
           "until a key, a click or closing the window.\n"
           "\n"
           "The light show changes only the three lights, never the lock states, and\n"
           "gives the keyboard its own lights back however the program ends. The real\n"
           "lights need a text console (run there), or write access to the keyboard's\n"
           "event device (be in the input group); one line on standard error says which\n"
           "is used.\n"
           "\n"
           "exit codes:\n"
           "  0        the music video ended (at its end or by a key), also after a\n"
           "           sound-system error (\"MIDAS Error: ...\")\n"
           "  1        the game or the hidden picture ended, or there is no mouse\n"
           "  2-5, 100, 101, 103\n"
           "           a data file failed, as a DOS error number: 2 file not found,\n"
           "           3 path not found, 4 too many open files, 5 access denied,\n"
           "           100 read error or unusable contents, 101 write error,\n"
           "           103 file not open\n"
           "  99       no usable sound configuration: run t_nebula-setup\n"
           "  203      out of memory\n"
           "  64       bad command line\n"
           "  65       a file named on the command line is malformed (the file and\n"
           "           line are named)\n"
           "  66       a file named on the command line cannot be opened\n"
           "  73       an output cannot be created (shots, WAV, trace, contact sheet,\n"
           "           recording), or no display can be opened for the window\n"
           "  74       writing an output failed during the run\n"
           "  75       a headless run stopped because it could never end\n"
           "  128+N    stopped by signal N\n";
}

}  // namespace nebula
