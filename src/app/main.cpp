// main.cpp -- program entry of the music video.
//
//   t_nebula [playgame | lights | showzeb] [--options]
//
// Start-up chooses the run mode; only the music video comes back here, to
// play the timeline, show the credits and leave Num Lock lit (in the lamps;
// the real keyboard is left with the lights it had).
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/command_line.h"
#include "app/settings_file.h"
#include "flow/data_files.h"
#include "flow/startup.h"
#include "flow/timeline.h"
#include "platform/exit_codes.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "sound/tick.h"

int main(int argc, char** argv) {
    using namespace nebula;
    PlatformCatchOutOfMemory();
    CommandLine cl = ParseCommandLine(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "t_nebula: %s (try --help)\n", cl.error.c_str());
        return kExitUsage;
    }
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", VersionText().c_str());
        return 0;
    }
    if (cl.options.seekRow > Scenes.back().SceneEnd) {
        std::fprintf(stderr, "t_nebula: %s is past the end of the show (it ends after row %d)\n",
                     cl.options.seekText.c_str(), Scenes.back().SceneEnd);
        return kExitUsage;
    }
    // The window's settings, where the command line has not chosen; a
    // headless run is the same everywhere and reads none.
    if (!cl.options.headless) {
        const std::string dir = UserConfigDir();
        const std::string file = dir.empty() ? std::string() : dir + "/" + kSettingsFile;
        std::ifstream in(file, std::ios::binary);
        if (in) {
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> warnings;
            ApplySettings(cl, text, file, &warnings);
            for (const std::string& line : warnings) PlatformMessage(line);
        }
    }
    const std::string warning = ModeWordWarning(cl.words);
    if (!warning.empty()) PlatformMessage(warning);
    // The data files' names, so that the outputs can be checked against
    // them before anything is written.
    PlatformSetDataFileNames(std::vector<std::string>(std::begin(kDataFiles), std::end(kDataFiles)));
    std::string error;
    int code = 0;
    if (!PlatformInit(cl.options, &error, &code)) {
        PlatformMessage(error);
        return code;
    }
    StartUp(cl.words);
    PlayTimeline();
    if (PlatformSeeking()) {
        // The show ended before the seek point: nothing was shown or heard.
        const long long tick = PlatformDisplayTick();
        char end[96];
        std::snprintf(end, sizeof end, " is past the end of the show (it ends at %lld:%02lld, display tick %lld)",
                      tick / 70 / 60, tick / 70 % 60, tick);
        PlatformMessage(cl.options.seekText + end);
        PlatformExit(kExitUsage);
    }
    ShowCredits();
    // The keyboard gets its own lights back; the last Num Lock shows in
    // the lamps and the trace only.
    PlatformReleaseKeyboardLights();
    sound::ShowNumLock();
    PlatformExit(0);
}
