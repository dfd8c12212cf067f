// startup.cpp -- the start-up: sound check, tables, loading, the run modes.
//
// StartUp prints its two progress lines, refuses to run without a sound
// configuration, builds the tables, loads the blend table, the font and the
// three objects, then picks the run mode by the first command-line word:
// the game (which never starts the sound system), the hidden picture, or
// the music video, for which it starts the music and the frame clock and
// returns to the program entry.
#include "flow/startup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "flow/data_files.h"
#include "flow/timeline.h"
#include "game/game.h"
#include "gfx/blend.h"
#include "gfx/filters.h"
#include "gfx/page.h"
#include "gfx/pcx.h"
#include "gfx/wirefont.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "render3d/o3d.h"
#include "render3d/renderer.h"
#include "render3d/transform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

uint8_t TunnelWave[256];
sound::Module* SongModule = nullptr;
// The frame period from the sound kit, handed back to it with the frame
// hook; the display clock keeps the period here.
static uint16_t ScreenSync = 0;

void BuildTunnelWave() {
    const long double pi = 3.14159265358979323846264338327950288L;
    for (int i = 0; i < 256; ++i) {
        long double x = static_cast<long double>(i) / 350.0L * 2.0L * pi;
        TunnelWave[i] = static_cast<uint8_t>(std::nearbyint(std::sin(x) * 27.0L + 27.0L));
    }
}

// The sound configuration must exist and open for reading and writing; a
// read-only file counts as missing. Its contents are read later, by the
// sound system. Any letter case of the name will do. Opening for update
// succeeds for root whatever the permissions say, so a file without any
// write permission bit counts as read-only too, for everyone.
static bool SoundSetupPresent() {
    std::string path = PlatformConfigPath("midas.cfg");
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    // Out of file handles the file cannot be tested at all: that is no
    // missing configuration (DOS error 4, too many open files).
    if (!f && (errno == EMFILE || errno == ENFILE)) PlatformFailIo(4, path, "cannot open: too many open files");
    if (!f) return false;
    struct stat st;
    const bool writable = fstat(fileno(f), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    std::fclose(f);
    return writable;
}

// Where the configuration was looked for, and how to make one.
static std::string NoSetupHelp() {
    const std::string user = UserConfigDir();
    return "no writable MIDAS.CFG in the current folder" + (user.empty() ? std::string() : " or in " + user) +
           "; t_nebula-setup writes one (t_nebula-setup --defaults for the defaults)";
}

// A start from the desktop menu has no terminal to run the setup in: the
// default configuration (detect the output when the demo starts) is
// written where the demo reads it, with one line that says so. False when
// it cannot be written; the start-up then stops as without one.
static bool WriteDefaultSetup() {
    const std::string path = PlatformConfigPath("MIDAS.CFG");
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return false;  // a read-only one is the user's; left alone
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::string error;
    if (!sound::WriteConfigFile(path, sound::SoundConfig{}, &error) || !SoundSetupPresent()) return false;
    PlatformMessage("there was no sound configuration, so the default one was written to " + path +
                    " (detect the output when the demo starts); t_nebula-setup changes it");
    return true;
}

static void LoadObject(O3dObject& object, const ObjectFile& file) {
    object.FileName = file.name;
    object.Scale = file.scale;
    LoadO3dObject(object);
}

void StartUp(const std::vector<std::string>& words) {
    const std::string mode = words.empty() ? std::string() : words[0];
    // Closing the window ends a mode as the mode itself would end.
    if (mode == kModeGame || mode == kModeHiddenPicture) PlatformSetCloseExitCode(1);
    // Which files the platform looks for in the data folder.
    PlatformSetDataFileNames(std::vector<std::string>(std::begin(kDataFiles), std::end(kDataFiles)));

    PlatformConsoleWrite("Checking sound setup.\n");
    if (!SoundSetupPresent() && !(PlatformGetOptions().fromMenu && WriteDefaultSetup())) {
        PlatformConsoleWrite("Run setup dude!\n");
        PlatformMessage(NoSetupHelp());
        PlatformExit(99);
    }
    sound::SetDefaults();
    sound::LoadConfig("MIDAS.CFG");

    BuildSinTables();
    BuildTunnelWave();

    PlatformConsoleWrite("Loading..");
    const bool archiveFound = LoadBlendTable(1);
    PlatformConsoleWrite(".");
    WireFont.FileName = kWireFontFile;
    LoadWireFont(WireFont, 0);
    PlatformConsoleWrite(".");

    BuildRotTables();
    Reveal = 1.0;
    LoadObject(Object1, kObjectFiles[0]);
    LoadObject(Object2, kObjectFiles[1]);
    LoadObject(Object3, kObjectFiles[2]);

    if (mode == kModeGame) {
        game::RunGame(150);
        PlatformExit(1);
    }

    // A broken archive is refused now rather than part-way through the show.
    // One just written holds the table alone: its pictures are missed at
    // the first load, as they always were.
    if (archiveFound) CheckArchivePictures(kDataArchive);

    sound::LightsOn = (mode == kModeLights) ? 1 : 0;
    if (sound::LightsOn) PlatformClaimKeyboardLights();  // the real keyboard's lights join the show
    PageD = AllocPage();
    PlatformStartDisplay();  // no display: that is the one line, not what the sound output finds
    sound::Init();
    SongModule = sound::LoadModule(kSongFile);
    InitGraphics();
    ScreenSync = sound::GetScreenSync();
    MixUpToTheSeekQuietly();
    sound::PlayModule(SongModule, 10);
    sound::SyncToScreen(ScreenSync, sound::FrameHook, nullptr, nullptr);
    sound::TickCount.store(0);

    if (mode == kModeHiddenPicture) ShowHiddenPicture();
}

}  // namespace nebula
