// The port's command line: options anywhere, the mode word, values, errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings_file.h"

using namespace nebula;

namespace {

// Builds the argument array the way main receives it, with the program name in slot 0, and runs
// the real parser on it. The strings are copied into `storage` because argv entries are mutable
// char pointers, which literals do not give. `storage` must be complete before the loop takes
// data() pointers, since a later growth could move the strings and leave argv dangling. It dies on
// return, so a CommandLine has to own whatever text it keeps. No null pointer follows the last
// entry; the parser has to go by the count.
CommandLine Parse(std::initializer_list<const char*> args) {
    std::vector<std::string> storage = {"t_nebula"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

using Words = std::vector<std::string>;
using Ticks = std::vector<int64_t>;

// The table covers how words are told apart from options and their values. The long command line
// after it covers both spellings of a value, "--opt value" and "--opt=value", mixed with repeated
// options and a mode word in the middle.
TEST(Options, WordsAndValues) {
    struct Case {
        // An initializer_list only points at its backing array. Here that array lives as long as
        // `cases`, because the table is initialised in place; a Case copied out of this function
        // would point at dead storage.
        std::initializer_list<const char*> args;
        Words words;
    } cases[] = {
        {{}, {}},
        {{"lights"}, {"lights"}},
        {{"--headless", "lights"}, {"lights"}},
        {{"--trace", "t.jsonl", "showzeb", "--uncapped", "lights"}, {"showzeb", "lights"}},
        {{"--trace", "lights", "playgame"}, {"playgame"}},  // an option's value is not a word
        {{"-", "--no-mouse"}, {"-"}},                       // a lone dash is a word
    };
    for (const Case& c : cases) {
        CommandLine cl = Parse(c.args);
        // An empty error string is the parser's sign of success, so it is checked before the words
        // are compared.
        EXPECT_EQ(cl.error, "");
        EXPECT_EQ(cl.words, c.words);
    }

    CommandLine cl = Parse({"--key-at", "300", "lights", "--headless", "--max-ticks=9000", "--key-at=20", "--shot-at", "9,3,3",
                            "--shot-at=1", "--shot-dir", "out", "--wav", "m.wav", "--mouse-script", "m.txt",
                            "--no-mouse", "--uncapped"});
    // Fatal, unlike the checks below: after a parse error the option fields mean nothing, and
    // every later line would only add noise.
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.words, Words{"lights"});
    const PlatformOptions& o = cl.options;
    EXPECT_TRUE(o.headless && o.noMouse && o.uncapped);
    // --key-at may be repeated, and the ticks come out ascending whatever order they were given
    // in: 300 and then 20 become 20, 300.
    EXPECT_EQ(o.keyAt, (Ticks{20, 300}));
    // Lists and repeats are merged, sorted and freed of duplicates: "9,3,3" and then "1" become 1,
    // 3, 9.
    EXPECT_EQ(o.shotAt, (Ticks{1, 3, 9}));
    EXPECT_EQ(o.shotDir, "out");
    EXPECT_EQ(o.wavFile, "m.wav");
    EXPECT_EQ(o.mouseScript, "m.txt");
    EXPECT_EQ(o.maxTicks, 9000);
    // The limit for a run that names none: 70 ticks * 3600 seconds = 252000.
    EXPECT_EQ(Parse({}).options.maxTicks, 252000) << "an hour at 70 ticks a second";
    EXPECT_FALSE(cl.help);
    // Without any --lights option the real lights are on and no device is named; the next block
    // shows that naming devices leaves them on.
    EXPECT_TRUE(o.realLights);
    EXPECT_TRUE(o.lightsDevices.empty());

    const PlatformOptions lights = Parse({"lights", "--lights-device", "/dev/input/event3", "--lights=auto",
                                          "--lights-device=leds.fifo"}).options;
    EXPECT_TRUE(lights.realLights);
    // Devices add up over repeated options and keep the order given; unlike the tick lists they
    // are not sorted.
    EXPECT_EQ(lights.lightsDevices, (Words{"/dev/input/event3", "leds.fifo"}));
    EXPECT_FALSE(Parse({"--lights", "none"}).options.realLights);

    // No --headless is given here; the flag has to come from --contact-sheet alone. The error
    // table relies on the same rule when it refuses --vsync beside a contact sheet.
    EXPECT_TRUE(Parse({"--contact-sheet", "s.png"}).options.headless) << "a contact sheet implies headless";

    // The window's own options, and their defaults.
    const PlatformOptions window = Parse({"--vsync", "off", "--fullscreen", "--scale=2", "--volume", "0"}).options;
    EXPECT_TRUE(!window.vsync && window.fullscreen);
    EXPECT_EQ(window.scale, 2);
    // Volume 0 is a real setting and must not be mistaken for "not given", whose value is 100.
    EXPECT_EQ(window.volume, 0);
    const PlatformOptions defaults = Parse({}).options;
    EXPECT_TRUE(defaults.vsync && !defaults.fullscreen);
    // Scale 0 stands for "not given": the option itself accepts only 1 to 16, so a user cannot ask
    // for 0.
    EXPECT_EQ(defaults.scale, 0);
    EXPECT_EQ(defaults.volume, 100);
    const PlatformOptions paused = Parse({"--headless", "--pause-at", "300,140"}).options;
    // The pair is split at the comma into the start tick and the length: a pause from tick 300
    // lasting 140 ticks, which is 2 seconds at 70 ticks a second.
    EXPECT_EQ(paused.pauseAt, 300);
    EXPECT_EQ(paused.pauseTicks, 140);
    const PlatformOptions record = Parse({"--record", "v.mp4", "--record-size", "1280x960", "--record-fps=30",
                                          "--record-quality", "0", "--record-lamps", "off"}).options;
    EXPECT_TRUE(record.headless) << "a recording implies headless";
    EXPECT_EQ(record.recordFile, "v.mp4");
    EXPECT_EQ(record.recordWidth, 1280);
    EXPECT_EQ(record.recordHeight, 960);
    EXPECT_EQ(record.recordFps, 30);
    // 0 is the best quality and a valid request, so it has to arrive as 0 and not be taken for an
    // unset value.
    EXPECT_EQ(record.recordQuality, 0);
    EXPECT_FALSE(record.recordLamps);
    // The upper-case name shows that the video format is told from the extension whatever its
    // letter case. The checks below fix the defaults, with the size at 4:3 and one video frame for
    // each of the 70 ticks in a second.
    const PlatformOptions plain = Parse({"--record", "V.MKV"}).options;
    EXPECT_EQ(plain.recordWidth, 1600);
    EXPECT_EQ(plain.recordHeight, 1200);
    EXPECT_EQ(plain.recordFps, 70);
    EXPECT_TRUE(plain.recordLamps);
    // Help and version are noticed next to a mode word as well as alone, on either side of it.
    EXPECT_TRUE(Parse({"lights", "--help"}).help);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--version", "lights"}).version);
    EXPECT_FALSE(Parse({}).options.headless);
}

// Each case holds a command line that must be refused and the complete message expected. Besides
// bad values, the table covers options that need another one, options that exclude each other,
// runs that could never end, and single-value options given twice.
TEST(Options, ErrorsAreOneLineNamingTheOption) {
    struct Case {
        // What follows an option is not always its value. In "--trace --headless" the second word
        // is an option, so the value is missing; in "--key-at -5" the -5 is taken as the value and
        // then refused as a number. Where a value is attached to an unknown option, only the name
        // is reported: "-fullscreen=1" gives "-fullscreen".
        std::initializer_list<const char*> args;
        // Compared in full, so a change of wording in the parser has to be made here too. A
        // control character from the user's text is shown as a question mark: the value "1\n2"
        // appears as '1?2', which keeps the message on one line.
        const char* error;
    } cases[] = {
        {{"--no-such-option"}, "unknown option --no-such-option"},
        {{"--headless", "--key-at"}, "--key-at needs a value"},
        {{"--trace", "--headless"}, "--trace needs a value"},
        {{"--headless", "--key-at", "soon"}, "--key-at needs a display tick number, not 'soon'"},
        {{"--headless", "--key-at", "-5"}, "--key-at needs a display tick number, not '-5'"},
        {{"--headless", "--shot-at", "1,,2"}, "--shot-at needs tick numbers separated by commas, not '1,,2'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--trace="}, "--trace needs a value"},
        {{"--key-at", "5"}, "--key-at works only with --headless"},
        {{"--shot-at", "5"}, "--shot-at works only with --headless"},
        {{"--mouse-script", "m.txt"}, "--mouse-script works only with --headless or playgame"},
        {{"--lights", "off"}, "--lights needs auto or none, not 'off'"},
        {{"--lights-device"}, "--lights-device needs a value"},
        {{"--lights", "none", "--lights-device", "x"}, "--lights none and --lights-device cannot be combined"},
        {{"--max-ticks", "5"}, "--max-ticks works only with --headless"},
        {{"--headless", "--max-ticks", "1e6"}, "--max-ticks needs a display tick number, not '1e6'"},
        {{"--headless", "--key-at", "1\n2"}, "--key-at needs a display tick number, not '1?2'"},
        {{"--no\nsuch"}, "unknown option --no?such"},
        // One dash is no option of ours either, nor a word meant to play
        // the music video.
        {{"-v"}, "unknown option -v"},
        {{"lights", "-help"}, "unknown option -help"},
        {{"-fullscreen=1"}, "unknown option -fullscreen"},
        // The window's settings without a window.
        {{"--headless", "--scale", "2"}, "--scale works only in the window, not with --headless"},
        {{"--fullscreen", "--headless"}, "--fullscreen works only in the window, not with --headless"},
        {{"--record", "v.mkv", "--volume", "50"}, "--volume works only in the window, not with --headless"},
        {{"--contact-sheet", "x.jpg", "--vsync", "off"}, "--vsync works only in the window, not with --headless"},
        {{"--contact-sheet", "sheet.jpg"}, "--contact-sheet writes a PNG picture: give a FILE.png, not 'sheet.jpg'"},
        // Runs that could never end, and an output that could never be written.
        {{"--headless", "showzeb"}, "showzeb --headless needs --key-at: the hidden picture stays until a key"},
        {{"showzeb", "--contact-sheet", "s.png"},
         "showzeb --headless needs --key-at: the hidden picture stays until a key"},
        {{"--headless", "playgame"}, "playgame --headless needs --mouse-script or --key-at to end the game"},
        {{"playgame", "--wav", "g.wav"}, "--wav records the music, and the game plays none"},
        {{"--pause-at", "5,10"}, "--pause-at works only with --headless"},
        {{"--headless", "--pause-at", "5"}, "--pause-at needs T,D: a display tick and a number of ticks, not '5'"},
        {{"--vsync", "yes"}, "--vsync needs on or off, not 'yes'"},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "--scale needs a whole number from 1 to 16, not '17'"},
        {{"--volume", "101"}, "--volume needs a whole number from 0 to 100, not '101'"},
        {{"--volume=-1"}, "--volume needs a whole number from 0 to 100, not '-1'"},
        {{"--record", "show.avi"},
         "--record: cannot tell the video format of 'show.avi'; name the file .mkv (lossless), .mp4 or .webm"},
        {{"--record", "show"},
         "--record: cannot tell the video format of 'show'; name the file .mkv (lossless), .mp4 or .webm"},
        {{"--record-size", "800x600"}, "--record-size works only with --record"},
        {{"--record-lamps", "off", "--headless"}, "--record-lamps works only with --record"},
        {{"--record", "v.mkv", "--record-size", "800"}, "--record-size needs WIDTHxHEIGHT, e.g. 1600x1200, not '800'"},
        {{"--record", "v.mkv", "--record-size", "319x240"},
         "--record-size 319x240 does not hold the 320x200 picture in its 4:3 area (at least 320x240, at most 7680 a "
         "side)"},
        {{"--record", "v.mkv", "--record-size", "8000x6000"},
         "--record-size 8000x6000 does not hold the 320x200 picture in its 4:3 area (at least 320x240, at most 7680 a "
         "side)"},
        {{"--record", "v.mp4", "--record-size", "641x480"},
         "--record-size 641x480: an .mp4 video needs an even width and height"},
        {{"--record", "v.mkv", "--record-fps", "0"}, "--record-fps needs 1 to 70 frames per second, not 0"},
        {{"--record", "v.mkv", "--record-fps", "71"}, "--record-fps needs 1 to 70 frames per second, not 71"},
        {{"--record", "v.mkv", "--record-fps", "29.97"}, "--record-fps needs a whole number, not '29.97'"},
        {{"--record", "v.mkv", "--record-quality", "10"},
         "--record-quality does not apply to a lossless .mkv recording"},
        {{"--record", "v.mp4", "--record-quality", "52"}, "--record-quality for .mp4 goes from 0 (best) to 51, not 52"},
        {{"--record", "v.webm", "--record-quality", "64"},
         "--record-quality for .webm goes from 0 (best) to 63, not 64"},
        {{"--record", "v.webm", "--record-lamps", "yes"}, "--record-lamps needs on or off, not 'yes'"},
        // An option of one value given twice (the second would win unseen).
        {{"--record", "a.mkv", "--record", "b.mkv"}, "--record is given twice; it takes one FILE"},
        {{"--headless", "--wav", "a.wav", "--wav=b.wav"}, "--wav is given twice; it takes one FILE"},
        {{"--=x"}, "unknown option --=x"},
    };
    for (const Case& c : cases) {
        CommandLine cl = Parse(c.args);
        // The first argument labels a failure, so every case in this table needs at least one
        // argument; reading begin() of an empty list would be invalid.
        EXPECT_EQ(cl.error, c.error) << *c.args.begin();
        // Since the text is matched exactly above, this mainly guards the table itself against an
        // expected message that contains a line break.
        EXPECT_EQ(cl.error.find('\n'), std::string::npos);
    }
}

// A warning is due only when the first word is close to a mode word but not equal to it: swapped
// letters (playgmae), one missing (light), one too many (showzebb) or a different case (LIGHTS).
// Words that resemble none, such as "hello" or "x", pass without one.
TEST(Options, MisspeltModeWordsAreNamedAndOthersPassInSilence) {
    const struct {
        Words words;
        const char* meant;  // nullptr: no warning
    } cases[] = {
        {{}, nullptr},
        {{"lights"}, nullptr},
        {{"playgame", "lihgts"}, nullptr},  // only the first word counts
        {{"hello"}, nullptr},
        {{"x"}, nullptr},
        {{"playgmae"}, "playgame"},
        {{"LIGHTS"}, "lights"},
        {{"light"}, "lights"},
        {{"showzebb"}, "showzeb"},
        {{"Showzeb", "lights"}, "showzeb"},
    };
    for (const auto& c : cases) {
        const std::string warning = ModeWordWarning(c.words);
        // Only a label for failure output; the test for an empty list keeps words[0] from being
        // read when there is no word.
        const std::string first = c.words.empty() ? "(none)" : c.words[0];
        if (!c.meant) {
            EXPECT_EQ(warning, "") << first;
            continue;
        }
        // These look for fragments and leave the rest of the wording free. The user's word must be
        // quoted as typed, while the suggestion is in the mode word's own spelling: 'LIGHTS' leads
        // to "did you mean lights".
        EXPECT_NE(warning.find("'" + first + "' is not a mode word"), std::string::npos) << warning;
        EXPECT_NE(warning.find(std::string("did you mean ") + c.meant), std::string::npos) << warning;
        EXPECT_NE(warning.find("music video"), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos);
    }
}

// Every option and exit code of --help, in the README and the manual page.
TEST(Options, TheReadmeAndTheManualPageNameEveryOptionAndExitCode) {
    const std::string usage = UsageText();
    std::vector<std::string> names;
    // Collects option names from the help text itself, so a new option is checked without touching
    // this test. A name counts when two spaces stand before its dashes; `at` is the first of those
    // spaces, hence the + 2, and the name ends at a space, an equals sign or a line end.
    for (size_t at = usage.find("  --"); at != std::string::npos; at = usage.find("  --", at + 1)) {
        const size_t end = usage.find_first_of(" =\n", at + 2);
        names.push_back(usage.substr(at + 2, end - at - 2));
    }
    // Should the layout of the help change so that the scan finds little or nothing, the loops
    // below would pass without checking; this stops that.
    ASSERT_GT(names.size(), 10u);
    // Paths are taken from the source directory that the build passes in, so the test does not
    // depend on the working directory. A file that cannot be opened reads as an empty string,
    // which the assertion below turns into a failure.
    auto read = [](const std::string& file) {
        std::ifstream in(std::string(NEBULA_SOURCE_DIR) + "/" + file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string readme = read("README.md"), man = read("man/t_nebula.6.in");
    ASSERT_FALSE(readme.empty() || man.empty());
    // The manual page writes a dash as \-.
    auto roff = [](std::string text) {
        // The insertion pushes the dash to p + 1, so the search goes on from p + 2; from p + 1 it
        // would find the same dash forever. "--key-at" becomes "\-\-key\-at". The text is passed
        // by value, so the caller's name stays as it was.
        for (size_t p = text.find('-'); p != std::string::npos; p = text.find('-', p + 2)) text.insert(p, "\\");
        return text;
    };
    for (const std::string& name : names) {
        // Only the opening backquote is required, so an option written together with its value
        // inside one code span still matches.
        EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " in README.md";
        EXPECT_NE(man.find(roff(name)), std::string::npos) << name << " in man/t_nebula.6.in";
    }
    // The files and folders --help names (the settings file, the kept game, F12's folder).
    for (const char* file : {"t_nebula.conf", "last-game.txt", "XDG_STATE_HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
        // Checked against the help first, so that this hand-kept list cannot go on demanding names
        // that the help has dropped.
        ASSERT_NE(usage.find(file), std::string::npos) << file << " in --help";
        EXPECT_NE(readme.find(file), std::string::npos) << file << " in README.md";
        EXPECT_NE(man.find(roff(file)), std::string::npos) << file << " in man/t_nebula.6.in";
    }
    for (const char* code : {"0", "1", "99", "203", "64", "65", "66", "73", "74", "75", "128+N"}) {
        // The code must fill a whole table cell here and a whole .B line in the manual page;
        // otherwise "1" would be found inside "128+N".
        EXPECT_NE(readme.find("| " + std::string(code) + " |"), std::string::npos) << code << " in README.md";
        EXPECT_NE(man.find(".B " + std::string(code) + "\n"), std::string::npos) << code << " in man/t_nebula.6.in";
    }
}

TEST(Options, UsageNamesEveryOption) {
    const std::string usage = UsageText();
    // A fixed list, unlike the scan above: it fails when an option vanishes from the help, which a
    // list taken from the help could not notice. It also holds keys (F12, Pause) and a file name.
    for (const char* name : {"--headless", "--uncapped", "--no-mouse", "--key-at", "--shot-at", "--shot-dir",
                             "--trace", "--wav", "--mouse-script", "--save-input", "last-game.txt", "--contact-sheet", "--lights",
                             "--lights-device",
                             "--max-ticks", "--help", "-h", "--version", "--pause-at", "--vsync", "--fullscreen",
                             "--scale", "--volume", "F12", "Pause", "--record", "--record-size", "--record-fps",
                             "--record-quality", "--record-lamps"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    // Every exit code the program can give.
    for (const char* code : {" 0 ", " 1 ", "2-5", " 99 ", " 100 ", " 101 ", " 103", " 203 ", " 64 ", " 65 ", " 66 ",
                             " 73 ", " 74 ", " 75 ", "128+N"})
        EXPECT_NE(usage.find(code), std::string::npos) << code;
}

}  // namespace

namespace {

// Settings are applied after the command line has been parsed and fill only what it left open.
// HOME is fixed beforehand so that "~/pics" has one known expansion; the change lasts for the rest
// of the test process.
TEST(Settings, TheFileSetsWhatTheCommandLineLeavesAndNamesBadLines) {
    ::setenv("HOME", "/home/viewer", 1);
    struct Case {
        const char* what;
        std::initializer_list<const char*> args;
        const char* file;
        // The values expected after both sources are merged. In "the command line wins", scale 2
        // beats the file's 4, while volume 5 comes from the file. There --vsync on equals the
        // default and still beats the file's off, so the merge must know which options were given;
        // comparing values with the defaults would not be enough.
        int scale, volume;
        bool fullscreen, vsync;
        const char* shotDir;
        std::vector<std::string> warnings;
    } cases[] = {
        {"every key",
         {},
         "scale = 4\nfullscreen = on\nvsync=off\n  volume = 30  \nshot-dir = ~/pics\n",
         4,
         30,
         true,
         false,
         "/home/viewer/pics",
         {}},
        {"the command line wins",
         {"--scale", "2", "--vsync", "on"},
         "scale = 4\nvsync = off\nvolume = 5\n",
         2,
         5,
         false,
         true,
         ".",
         {}},
        {"fullscreen off is the default", {}, "fullscreen = off\n", 0, 100, false, true, ".", {}},
        {"the template, all commented out", {}, kSettingsTemplate, 0, 100, false, true, ".", {}},
        {"bad lines are left out, the rest is taken",
         {},
         "# a comment\n\nscale = 40\nloud = 3\nfullscreen = yes\nvolume = 7\nscale\n",
         0,
         7,
         false,
         true,
         ".",
         {"f line 3: scale needs a whole number from 1 to 16, not '40'; the line is left out",
          "f line 4: 'loud = 3' is not one of the keys scale, fullscreen, vsync, volume and shot-dir with '= value'; "
          "the line is left out",
          "f line 5: fullscreen needs on or off, not 'yes'; the line is left out",
          "f line 7: 'scale' is not one of the keys scale, fullscreen, vsync, volume and shot-dir with '= value'; the "
          "line is left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine cl = Parse(c.args);
        ASSERT_EQ(cl.error, "");
        std::vector<std::string> warnings;
        // "f" stands in for the file's name and comes back at the head of each warning.
        ApplySettings(cl, c.file, "f", &warnings);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(cl.options.scale, c.scale);
        EXPECT_EQ(cl.options.volume, c.volume);
        EXPECT_EQ(cl.options.fullscreen, c.fullscreen);
        EXPECT_EQ(cl.options.vsync, c.vsync);
        EXPECT_EQ(cl.options.shotDir, c.shotDir);
        // Works because no case asks for "." explicitly: any other folder here came from the
        // settings file, which has to set the flag just as the option would.
        EXPECT_EQ(cl.options.shotDirGiven, std::string(c.shotDir) != ".");
    }
}

}  // namespace
