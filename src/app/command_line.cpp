// command_line.cpp -- the port's own command-line options.
//
// The demo itself looks only at its first word (the run mode). The port
// adds `--options`, which may stand anywhere on the line; every other word
// is passed on in order, so the mode word is the first word that is not an
// option. An option's value is the next argument (or follows an '='), and
// is not a word.
#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "app/command_line.h"
#include "flow/startup.h"
#include "capture/record.h"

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

// What an option's value is, and how it is checked. Each kind turns the
// text into a Value or says in one line what it needed instead.
enum class Kind {
    Flag,      // no value
    Text,      // any text but an empty one
    Choice,    // one of the words of `value` ("auto|none")
    OnOff,     // on or off
    Tick,      // a display tick: digits
    TickList,  // ticks separated by commas
    TickPair,  // "T,D": a tick and a number of ticks
    Range,     // a whole number from lo to hi
    Scene,     // a scene number from lo to hi, as its one digit
    Time,      // a moment of the show (ParseSeekTime)
    Count,     // a whole number up to 1000000 (ParseSmall), checked further where it lands
    Size,      // WxH
};

// What a run needs for an option to mean anything.
enum class Needs { Nothing, Headless, Record, Window };

// An option's value, parsed as its kind says.
struct Value {
    std::string text;            // as given
    bool on = false;             // OnOff
    int64_t number = 0;          // Tick, Range, Scene, Count
    std::vector<int64_t> ticks;  // TickList; TickPair: the two
    int width = 0, height = 0;   // Size
    int64_t tick = -1;           // Time: a display tick ...
    int32_t row = -1;            // ... or a song row
};

// One row per option: its name, its value's kind and name in the usage
// (and, for a range, its bounds), what the run must be for it to apply,
// its lines of --help, and where its value lands.
struct OptionRow {
    const char* name;
    Kind kind = Kind::Flag;
    const char* value = "";  // the value as the usage names it ("T", "FILE", "on|off")
    int lo = 0, hi = 0;      // Range, Scene
    Needs needs = Needs::Nothing;
    const char* help = "";  // --help's lines for it, '\n' between them
    void (*land)(CommandLine& cl, const Value& v) = nullptr;
    const char* shortName = nullptr;  // "-h"
};

constexpr int kMaxScale = 16;

// --scene and --from: one seek, given once.
bool SeekGiven(CommandLine& cl) {
    if (!cl.options.SeekRequested() && cl.options.seekText.empty()) return false;
    cl.error = "give one of --scene and --from, once";
    return true;
}

// In the order --help lists them. (Laid out by hand: a row per option.)
// clang-format off
constexpr OptionRow kOptions[] = {
    {.name = "--headless",
     .help = "no window and no sound device; a virtual clock that\n"
             "moves only where the program waits, so every run is\n"
             "the same",
     .land = [](CommandLine& cl, const Value&) { cl.options.headless = true; }},
    {.name = "--uncapped",
     .help = "draw the scenes as fast as the machine allows (the\n"
             "window still shows at most one frame per 70 Hz tick)",
     .land = [](CommandLine& cl, const Value&) { cl.options.uncapped = true; }},
    {.name = "--no-mouse",
     .help = "act as if no mouse driver were loaded",
     .land = [](CommandLine& cl, const Value&) { cl.options.noMouse = true; }},
    {.name = "--key-at", .kind = Kind::Tick, .value = "T", .needs = Needs::Headless,
     .help = "headless: a key arrives at display tick T (repeatable)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.keyAt.push_back(v.number); }},
    {.name = "--shot-at", .kind = Kind::TickList, .value = "T1,T2,...", .needs = Needs::Headless,
     .help = "headless: save the display as these ticks end, as\n"
             "DIR/tick-NNNNNN.png (ticks never reached are named)",
     .land = [](CommandLine& cl, const Value& v) {
         cl.options.shotAt.insert(cl.options.shotAt.end(), v.ticks.begin(), v.ticks.end());
     }},
    {.name = "--shot-dir", .kind = Kind::Text, .value = "DIR",
     .help = "where the shots go (default: the current folder; for\n"
             "F12, $XDG_PICTURES_DIR/t_nebula when the current\n"
             "folder is not the data folder)",
     .land = [](CommandLine& cl, const Value& v) {
         cl.options.shotDir = v.text;
         cl.options.shotDirGiven = true;
     }},
    {.name = "--trace", .kind = Kind::Text, .value = "FILE",
     .help = "write the run's events as JSON lines, in tick order\n"
             "(scenes, modes, lights as they change, the game's\n"
             "hits, misses and end with score, energy and reason)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.traceFile = v.text; }},
    {.name = "--wav", .kind = Kind::Text, .value = "FILE",
     .help = "write the music that was played as a WAV file",
     .land = [](CommandLine& cl, const Value& v) { cl.options.wavFile = v.text; }},
    {.name = "--mouse-script", .kind = Kind::Text, .value = "FILE",
     .help = "the game's mouse from FILE: lines \"TICK X Y BUTTONS\" in\n"
             "game ticks, 320-column picture coordinates, bit 0 left,\n"
             "bit 1 right; a kept game (below) plays back exactly,\n"
             "headless or in the window (the mouse is ignored there)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.mouseScript = v.text; }},
    {.name = "--save-input", .kind = Kind::Text, .value = "FILE",
     .help = "playgame: keep the game played as a mouse script in FILE\n"
             "(without it the window keeps the last game in\n"
             "$XDG_STATE_HOME/t_nebula/last-game.txt, by default\n"
             "~/.local/state/t_nebula/last-game.txt); the game's end\n"
             "says where",
     .land = [](CommandLine& cl, const Value& v) { cl.options.saveInput = v.text; }},
    {.name = "--contact-sheet", .kind = Kind::Text, .value = "FILE",
     .help = "headless: one PNG (FILE.png) with a frame of every\n"
             "3 seconds",
     .land = [](CommandLine& cl, const Value& v) { cl.options.contactSheet = v.text; }},
    {.name = "--record", .kind = Kind::Text, .value = "FILE",
     .help = "headless: record the run as a video with its music;\n"
             "FILE.mkv lossless (FFV1 RGB, FLAC), FILE.mp4 (H.264,\n"
             "AAC; plays in browsers), FILE.webm (VP9, Opus); the\n"
             "last picture is held 3 s, the music fading out",
     .land = [](CommandLine& cl, const Value& v) { cl.options.recordFile = v.text; }},
    {.name = "--record-size", .kind = Kind::Size, .value = "WxH", .needs = Needs::Record,
     .help = "the video's frame size (default 1600x1200: each pixel\n"
             "5x6, exactly 4:3); the picture fills the largest 4:3\n"
             "area, centred on black, by whole pixels with the one\n"
             "straddling row or column mixed where the area is no\n"
             "multiple of 1600x1200; even sizes for .mp4",
     .land = [](CommandLine& cl, const Value& v) {
         cl.options.recordWidth = v.width;
         cl.options.recordHeight = v.height;
     }},
    {.name = "--record-fps", .kind = Kind::Count, .value = "N", .needs = Needs::Record,
     .help = "frames per second, 1 to 70 (default 70, one per\n"
             "display tick); fewer show the tick at each instant",
     .land = [](CommandLine& cl, const Value& v) { cl.options.recordFps = static_cast<int>(v.number); }},
    {.name = "--record-quality", .kind = Kind::Count, .value = "Q", .needs = Needs::Record,
     .help = "lower is better: .mp4 0-51 (default 23), .webm 0-63\n"
             "(default 30); .mkv is lossless and takes none",
     .land = [](CommandLine& cl, const Value& v) { cl.options.recordQuality = static_cast<int>(v.number); }},
    {.name = "--record-lamps", .kind = Kind::OnOff, .value = "on|off", .needs = Needs::Record,
     .help = "draw the keyboard lights in the bottom-right corner\n"
             "once the program uses them (default on)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.recordLamps = v.on; }},
    {.name = "--scene", .kind = Kind::Scene, .value = "N", .lo = 1, .hi = 7,
     .help = "start the music video at the first frame of scene N\n"
             "(1 title, 2 tiles, 3 objects, 4 tunnel, 5 landscape,\n"
             "6 cloud, 7 finale)",
     .land = [](CommandLine& cl, const Value& v) {
         if (SeekGiven(cl)) return;
         cl.options.seekText = "--scene " + v.text;
         cl.options.seekScene = static_cast<int>(v.number);
     }},
    {.name = "--from", .kind = Kind::Time, .value = "TIME",
     .help = "start it at a moment: m:ss, seconds, or row:R (the\n"
             "first frame once the song reaches row R). A seek\n"
             "plays the show up to there unseen and unheard, so the\n"
             "picture is exactly that of a full run; it takes well\n"
             "under a second of processor time. Ticks in shots and\n"
             "traces still count from the start of the show; the\n"
             "WAV and the trace start at the seek point",
     .land = [](CommandLine& cl, const Value& v) {
         if (SeekGiven(cl)) return;
         cl.options.seekText = "--from " + v.text;
         cl.options.seekTick = v.tick == 0 ? -1 : v.tick;  // the very start: no seek at all
         cl.options.seekRow = v.row;
     }},
    {.name = "--lights", .kind = Kind::Choice, .value = "auto|none",
     .help = "lights: drive the real keyboard's lights (auto, the\n"
             "default: the text console, else every evdev keyboard\n"
             "this user may write) or leave them alone (none);\n"
             "headless runs leave them alone unless devices are named",
     .land = [](CommandLine& cl, const Value& v) { cl.options.realLights = v.text != "none"; }},
    {.name = "--lights-device", .kind = Kind::Text, .value = "PATH",
     .help = "lights: drive this event device (/dev/input/eventN)\n"
             "instead of looking (repeatable); a file or FIFO gets\n"
             "the input_event records",
     .land = [](CommandLine& cl, const Value& v) { cl.options.lightsDevices.push_back(v.text); }},
    {.name = "--max-ticks", .kind = Kind::Tick, .value = "T", .needs = Needs::Headless,
     .help = "headless: stop with exit code 75 once the run reaches\n"
             "display tick T (default 252000, one hour)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.maxTicks = v.number; }},
    {.name = "--pause-at", .kind = Kind::TickPair, .value = "T,D", .needs = Needs::Headless,
     .help = "headless: pause as display tick T ends, for D ticks",
     .land = [](CommandLine& cl, const Value& v) {
         cl.options.pauseAt = v.ticks[0];
         cl.options.pauseTicks = v.ticks[1];
     }},
    {.name = "--vsync", .kind = Kind::OnOff, .value = "on|off", .needs = Needs::Window,
     .help = "window: show frames in step with the display's\n"
             "refresh (default on; off: on the demo's own 70 Hz)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.vsync = v.on; }},
    {.name = "--fullscreen", .needs = Needs::Window,
     .help = "window: start fullscreen",
     .land = [](CommandLine& cl, const Value&) { cl.options.fullscreen = true; }},
    {.name = "--scale", .kind = Kind::Range, .value = "N", .lo = 1, .hi = kMaxScale, .needs = Needs::Window,
     .help = "window: open at N x 320 by N x 240 (default 3, less\n"
             "on a small screen); one too large for the screen is\n"
             "brought down to the largest that fits, with one line",
     .land = [](CommandLine& cl, const Value& v) { cl.options.scale = static_cast<int>(v.number); }},
    {.name = "--volume", .kind = Kind::Range, .value = "N", .lo = 0, .hi = 100, .needs = Needs::Window,
     .help = "window: loudness of the sound output, 0 to 100\n"
             "(default 100); the WAV of --wav and the volume bars\n"
             "are not changed",
     .land = [](CommandLine& cl, const Value& v) { cl.options.volume = static_cast<int>(v.number); }},
    {.name = "--data", .kind = Kind::Text, .value = "DIR",
     .help = "read the data files from DIR (by default from the\n"
             "current folder when it holds them, else from where\n"
             "they were installed)",
     .land = [](CommandLine& cl, const Value& v) { cl.options.dataDir = v.text; }},
    {.name = "--menu",
     .help = "as the desktop menu starts it: without a sound\n"
             "configuration, write the default one (detect the\n"
             "output) into ~/.config/t_nebula, say so, and play\n"
             "(without --menu: \"Run setup dude!\", exit code 99)",
     .land = [](CommandLine& cl, const Value&) { cl.options.fromMenu = true; }},
    {.name = "--version",
     .help = "the version",
     .land = [](CommandLine& cl, const Value&) { cl.version = true; }},
    {.name = "--help",
     .help = "this text",
     .land = [](CommandLine& cl, const Value&) { cl.help = true; },
     .shortName = "-h"},
};
// clang-format on

// The value's check and parse: empty when it is good.
std::string ParseValue(const OptionRow& option, const std::string& text, Value* v) {
    const std::string name = option.name;
    const std::string given = ", not '" + text + "'";
    v->text = text;
    switch (option.kind) {
        case Kind::Flag:
            return "";
        case Kind::Text:
            return text.empty() ? name + " needs a value" : "";
        case Kind::Choice: {
            if (text.empty()) return name + " needs a value";
            const std::string words = option.value;
            const size_t bar = words.find('|');
            if (text == words.substr(0, bar) || text == words.substr(bar + 1)) return "";
            return name + " needs " + words.substr(0, bar) + " or " + words.substr(bar + 1) + given;
        }
        case Kind::OnOff:
            v->on = text == "on";
            return text == "on" || text == "off" ? "" : name + " needs on or off" + given;
        case Kind::Tick:
            return ParseTick(text, &v->number) ? "" : name + " needs a display tick number" + given;
        case Kind::TickList:
            return ParseTickList(text, &v->ticks) ? "" : name + " needs tick numbers separated by commas" + given;
        case Kind::TickPair:
            v->ticks.resize(2);
            return ParsePause(text, &v->ticks[0], &v->ticks[1])
                       ? ""
                       : name + " needs T,D: a display tick and a number of ticks" + given;
        case Kind::Range: {
            int n;
            if (!ParseNumber(text, option.lo, option.hi, &n))
                return name + " needs a whole number from " + std::to_string(option.lo) + " to " +
                       std::to_string(option.hi) + given;
            v->number = n;
            return "";
        }
        case Kind::Scene: {
            int n;
            if (!ParseNumber(text, option.lo, option.hi, &n) || text != std::to_string(n))
                return name + " needs a scene number from " + std::to_string(option.lo) + " to " +
                       std::to_string(option.hi) + given;
            v->number = n;
            return "";
        }
        case Kind::Time: {
            std::string why;
            return ParseSeekTime(text, &v->tick, &v->row, &why) ? "" : name + " '" + text + "': " + why;
        }
        case Kind::Count: {
            int n;
            if (!ParseSmall(text, &n)) return name + " needs a whole number" + given;
            v->number = n;
            return "";
        }
        case Kind::Size:
            return ParseSize(text, &v->width, &v->height) ? "" : name + " needs WIDTHxHEIGHT, e.g. 1600x1200" + given;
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

namespace {

// The mode words in a line: "playgame, lights and showzeb".
std::string ModeWordList(const char* between, const char* last) {
    std::string list;
    const size_t n = std::size(kModeWords);
    for (size_t i = 0; i < n; ++i) list += std::string(i == 0 ? "" : i + 1 == n ? last : between) + kModeWords[i];
    return list;
}

}  // namespace

std::string ModeWordWarning(const std::vector<std::string>& words) {
    if (words.empty()) return "";
    const std::string& word = words[0];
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
        return "'" + shown + "' is not a mode word, so this is the music video (the mode words are " +
               ModeWordList(", ", " and ") + ", in small letters; did you mean " + mode + "?)";
    }
    return "";
}

namespace {

CommandLine ParseWords(int argc, char** argv) {
    CommandLine cl;
    std::vector<const OptionRow*> given;  // the options, in order
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string word = argv[i];
        const OptionRow* option = nullptr;
        for (const OptionRow& row : kOptions)
            if (row.shortName && word == row.shortName) option = &row;
        if (option) {
            option->land(cl, Value{});
            continue;
        }
        if (word.size() < 2 || word[0] != '-') {
            cl.words.push_back(word);
            continue;
        }
        if (word[1] != '-') {
            // -v, -help, -fullscreen: no option of ours, and surely not a
            // word meant to play the music video.
            cl.error = "unknown option " + word.substr(0, word.find('='));
            break;
        }
        const size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        for (const OptionRow& row : kOptions)
            if (name == row.name) option = &row;
        if (!option) {
            // "--=x" has no name before its '=': the whole word is named.
            cl.error = "unknown option " + (name == "--" ? word : name);
            break;
        }
        // An option of one value given again would silently win over the
        // first; only the lists and the repeatable ones take more.
        if (option->kind != Kind::Flag && option->kind != Kind::TickList &&
            std::string_view(option->help).find("(repeatable)") == std::string_view::npos &&
            std::find(given.begin(), given.end(), option) != given.end()) {
            cl.error = name + " is given twice; it takes one " + option->value;
            break;
        }
        std::string text;
        if (option->kind == Kind::Flag) {
            if (eq != std::string::npos) cl.error = name + " takes no value";
        } else if (eq != std::string::npos) {
            text = word.substr(eq + 1);
        } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            text = argv[++i];
        } else {
            cl.error = name + " needs a value";
        }
        Value value;
        if (cl.error.empty()) cl.error = ParseValue(*option, text, &value);
        if (cl.error.empty()) option->land(cl, value);
        given.push_back(option);
        cl.given.push_back(option->name);
    }
    if (!cl.error.empty() || cl.help || cl.version) return cl;

    PlatformOptions& o = cl.options;
    if (!o.contactSheet.empty() || !o.recordFile.empty()) o.headless = true;
    if (!o.seekText.empty() && !cl.words.empty() && (cl.words[0] == kModeGame || cl.words[0] == kModeHiddenPicture)) {
        cl.error = o.seekText.substr(0, o.seekText.find(' ')) + " starts the music video part-way; " + cl.words[0] +
                   " has no such places";
        return cl;
    }
    // The recording's own options say nothing without a recording.
    for (const OptionRow* option : given)
        if (o.recordFile.empty() && option->needs == Needs::Record && cl.error.empty())
            cl.error = std::string(option->name) + " works only with --record";
    if (cl.error.empty() && !o.recordFile.empty()) cl.error = plat::RecordCheckOptions(o);
    if (!cl.error.empty()) return cl;
    if (!o.headless) {
        // These steer the virtual clock and mean nothing in real time: the
        // first of them in the table is named.
        for (const OptionRow& row : kOptions)
            if (row.needs == Needs::Headless && cl.error.empty() &&
                std::find(given.begin(), given.end(), &row) != given.end())
                cl.error = std::string(row.name) + " works only with --headless";
    }
    if (o.headless) {
        // The window's own settings mean nothing without a window.
        for (const OptionRow* option : given)
            if (option->needs == Needs::Window && cl.error.empty())
                cl.error = std::string(option->name) + " works only in the window, not with --headless";
    }
    if (cl.error.empty() && !o.contactSheet.empty()) {
        const std::string& f = o.contactSheet;
        if (f.size() < 4 || strcasecmp(f.c_str() + f.size() - 4, ".png") != 0)
            cl.error = "--contact-sheet writes a PNG picture: give a FILE.png, not '" + f + "'";
    }
    if (!cl.error.empty()) return cl;
    if (!o.realLights && !o.lightsDevices.empty()) cl.error = "--lights none and --lights-device cannot be combined";
    // Runs that could never end, or outputs that could never be written.
    const std::string mode = cl.words.empty() ? "" : cl.words[0];
    // In the window a mouse script plays a kept game back; only the game
    // reads the mouse.
    if (cl.error.empty() && !o.headless && !o.mouseScript.empty() && mode != kModeGame)
        cl.error = "--mouse-script works only with --headless or playgame";
    if (cl.error.empty() && !o.saveInput.empty() && mode != kModeGame)
        cl.error = "--save-input keeps a game: it works only with playgame";
    if (cl.error.empty() && mode == kModeGame && !o.wavFile.empty())
        cl.error = "--wav records the music, and the game plays none";
    if (cl.error.empty() && o.headless && o.keyAt.empty()) {
        if (mode == kModeHiddenPicture)
            cl.error = "showzeb --headless needs --key-at: the hidden picture stays until a key";
        else if (mode == kModeGame && o.mouseScript.empty() && !o.noMouse)
            cl.error = "playgame --headless needs --mouse-script or --key-at to end the game";
    }
    std::sort(o.keyAt.begin(), o.keyAt.end());
    std::sort(o.shotAt.begin(), o.shotAt.end());
    o.shotAt.erase(std::unique(o.shotAt.begin(), o.shotAt.end()), o.shotAt.end());
    return cl;
}

// The first word's meanings, as --help lists them.
const struct {
    const char* word;
    const char* help;
} kModeHelp[] = {
    {"no word", "the music video (any other word too)"},
    {kModeLights, "the music video with the keyboard-light show"},
    {kModeGame, "the mouse game"},
    {kModeHiddenPicture, "the hidden picture"},
};

// Text of its own after the options: the window's keys, the lights, the
// exit codes.
constexpr const char* kUsageEnd =
    "\n"
    "Keys in the window: Alt+Enter or F11 toggles fullscreen; F12 saves the\n"
    "picture shown as PNG into the --shot-dir folder (the 320x200 picture and a\n"
    "1600x1200 copy, or the text screen); Pause freezes picture and music until\n"
    "the next key. None of these is a key to the demo: any other key ends the\n"
    "music video (or the hidden picture, or the game). The last text screen stays\n"
    "until a key, a click or closing the window.\n"
    "\n"
    "Settings: ~/.config/t_nebula/t_nebula.conf ($XDG_CONFIG_HOME/t_nebula), one\n"
    "\"key = value\" a line: scale, fullscreen (on|off), vsync (on|off), volume and\n"
    "shot-dir, as the options of those names. The command line wins; headless\n"
    "runs read no settings. t_nebula-setup writes the file with every key at its\n"
    "default, commented out. F12 saves into the current folder when it is the data\n"
    "folder, else into $XDG_PICTURES_DIR/t_nebula, unless --shot-dir or shot-dir\n"
    "says otherwise.\n"
    "\n"
    "The light show changes only the three lights, never the lock states, and\n"
    "gives the keyboard its own lights back however the program ends. The real\n"
    "lights need a text console (run there), or write access to the keyboard's\n"
    "event device (be in the input group); one line on standard error says which\n"
    "is used.\n"
    "\n"
    "exit codes:\n"
    "  0        the music video ended (at its end or by a key), also after a\n"
    "           sound-system error (\"MIDAS Error: ...\") in a run that makes\n"
    "           no files\n"
    "  1        the game or the hidden picture ended, or there is no mouse\n"
    "  2-5, 100, 101, 103\n"
    "           a data file failed, as a DOS error number: 2 file not found,\n"
    "           3 path not found, 4 too many open files, 5 access denied,\n"
    "           100 read error or unusable contents, 101 write error,\n"
    "           103 file not open\n"
    "  99       no usable sound configuration: run t_nebula-setup\n"
    "  203      out of memory, or a thread the window's clocks need cannot\n"
    "           be started\n"
    "  64       bad command line, or an output that is the same file as an\n"
    "           input or as another output\n"
    "  65       a file named on the command line is malformed (the file and\n"
    "           line are named)\n"
    "  66       a file named on the command line cannot be opened\n"
    "  73       an output cannot be created (shots, WAV, trace, contact sheet,\n"
    "           recording; also one that another run is writing), or no\n"
    "           display can be opened for the window\n"
    "  74       writing an output failed during the run, or a sound-system\n"
    "           error stopped a run that was to make files\n"
    "  75       a headless run stopped because it could never end\n"
    "  128+N    stopped by signal N\n";

// `head` padded to `column`, then the lines of `help`, each further one
// indented to that column.
std::string UsageEntry(std::string head, size_t column, const std::string& help) {
    head.resize(std::max(column, head.size() + 1), ' ');
    for (char c : help) head += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
    return head + "\n";
}

std::string MakeUsage() {
    std::string text = "usage: t_nebula [" + ModeWordList(" | ", " | ") + "] [options]\n\n";
    for (const auto& mode : kModeHelp) text += UsageEntry(std::string("  ") + mode.word, 15, mode.help);
    text += "\noptions (anywhere on the line):\n";
    for (const OptionRow& row : kOptions) {
        std::string head = "  ";
        if (row.shortName) head += std::string(row.shortName) + ", ";
        head += row.name;
        if (*row.value) head += std::string(" ") + row.value;
        text += UsageEntry(head, 25, row.help);
    }
    return text + kUsageEnd;
}

}  // namespace

void ApplySettings(CommandLine& cl, const std::string& text, const std::string& file,
                   std::vector<std::string>* warnings) {
    // The keys: the window's own options, and where F12 saves.
    static const char* const kKeys[] = {"scale", "fullscreen", "vsync", "volume", "shot-dir"};
    size_t number = 0, start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const auto trim = [](std::string t) {
            const size_t a = t.find_first_not_of(" \t\r");
            return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(" \t\r") - a + 1);
        };
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto warn = [&](const std::string& why) {
            std::string shown = why;
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
            warnings->push_back(file + " line " + std::to_string(number) + ": " + shown + "; the line is left out");
        };
        const size_t eq = line.find('=');
        const std::string key = trim(line.substr(0, eq));
        if (eq == std::string::npos || std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            warn("'" + line + "' is not one of the keys scale, fullscreen, vsync, volume and shot-dir with '= value'");
            continue;
        }
        std::string valueText = trim(line.substr(eq + 1));
        const std::string name = "--" + key;
        if (std::find(cl.given.begin(), cl.given.end(), name) != cl.given.end()) continue;  // the command line wins
        const OptionRow* option = nullptr;
        for (const OptionRow& row : kOptions)
            if (name == row.name) option = &row;
        Value value;
        std::string error;
        if (option->kind == Kind::Flag) {
            // fullscreen = on|off
            if (valueText != "on" && valueText != "off") error = key + " needs on or off, not '" + valueText + "'";
            if (error.empty() && valueText == "off") continue;
        } else {
            if (key == "shot-dir" && valueText.rfind("~/", 0) == 0) {
                const char* home = std::getenv("HOME");
                if (home && *home) valueText = std::string(home) + valueText.substr(1);
            }
            error = ParseValue(*option, valueText, &value);
            if (error.rfind("--", 0) == 0) error = error.substr(2);  // named as the key it is here
        }
        if (!error.empty()) {
            warn(error);
            continue;
        }
        option->land(cl, value);
    }
}

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cl = ParseWords(argc, argv);
    // The message quotes what was typed: a control character in it (a
    // newline in a value or a word) must not break its one line.
    for (char& c : cl.error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return cl;
}

const char* UsageText() {
    static const std::string text = MakeUsage();
    return text.c_str();
}

}  // namespace nebula
