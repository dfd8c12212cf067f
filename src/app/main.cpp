// main.cpp -- program entry of the music video.
//
//   t_nebula [playgame | lights | showzeb] [--options]
//
// Start-up chooses the run mode; only the music video comes back here, to
// play the timeline, show the credits and leave Num Lock lit (in the lamps;
// the real keyboard is left with the lights it had).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

namespace {

// The settings file, read whole: a FIFO or a device there is refused before
// any read (it would wait for ever or never end), and so is a file larger
// than any settings file. False without a file (`*problem` empty) or when
// it is refused (`*problem` says why).
bool ReadSettingsFile(const std::string& file, std::string* text, std::string* problem) {
    constexpr size_t kMaxSettingsBytes = 1 << 20;
    std::string notRegular;
    const int fd = nebula::PlatformOpenInput(file, &notRegular);
    if (fd < 0) {
        if (!notRegular.empty()) *problem = "it is " + notRegular + ", not a file";
        return false;
    }
    char block[4096];
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        text->append(block, static_cast<size_t>(got));
        if (text->size() > kMaxSettingsBytes) {
            *problem = "larger than 1 MiB, which no settings file is";
            break;
        }
    }
    if (got < 0) *problem = std::strerror(errno);
    ::close(fd);
    return problem->empty();
}

}  // namespace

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
        std::string text, problem;
        if (!file.empty() && ReadSettingsFile(file, &text, &problem)) {
            std::vector<std::string> warnings;
            ApplySettings(cl, text, file, &warnings);
            for (const std::string& line : warnings) PlatformMessage(line);
        } else if (!problem.empty()) {
            PlatformMessage("t_nebula: " + PlatformPrintable(file) + ": " + problem + "; the settings are left out");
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
