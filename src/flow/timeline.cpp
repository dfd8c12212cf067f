// timeline.cpp -- the scene sequencer of the music video.
//
// Runs the seven scenes in order. Each is prepared once, then drawn frame
// after frame until a frame ends with SongRow past the scene's end row or
// with a key waiting; a key skips every remaining scene. The key is never
// read: it stays waiting for the credits and beyond.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "flow/scenes.h"
#include "flow/timeline.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/random.h"
#include "platform/platform.h"
#include "render3d/cloud.h"
#include "render3d/renderer.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

static const Scene kScenes[] = {
    {"TitleScene", TitleScenePrepare, TitleSceneDrawFrame, kTitleSceneEnd, TitleSceneUnseenFrame, nullptr},
    {"TileScene", TileScenePrepare, TileSceneDrawFrame, kTileSceneEnd, TileSceneUnseenFrame,
     TileSceneCarryToLastFrame},
    {"ObjectScene", ObjectScenePrepare, ObjectSceneDrawFrame, kObjectSceneEnd, ObjectSceneUnseenFrame,
     ObjectSceneCarryToLastFrame},
    {"TunnelScene", TunnelScenePrepare, TunnelSceneDrawFrame, kTunnelSceneEnd, TunnelSceneUnseenFrame,
     TunnelSceneCarryToLastFrame},
    {"LandscapeScene", LandscapeScenePrepare, LandscapeSceneDrawFrame, kLandscapeSceneEnd, LandscapeSceneUnseenFrame,
     LandscapeSceneCarryToLastFrame},
    {"CloudScene", CloudScenePrepare, CloudSceneDrawFrame, kCloudSceneEnd, CloudSceneUnseenFrame,
     CloudSceneCarryToLastFrame},
    {"FinaleScene", FinaleScenePrepare, FinaleSceneDrawFrame, kFinaleSceneEnd, nullptr, nullptr},
};
const std::span<const Scene> Scenes = kScenes;

static void TraceSceneStart(int number) {
    const sound::PlayerInfo* info = sound::PlayerInfoPtr;
    const int position = info ? info->position : 0;
    const int row = info ? info->row : 0;
    PlatformTraceAt(PlatformLastShownTick(),
                    "\"event\":\"scene\",\"scene\":" + std::to_string(number) +
                        ",\"song_row\":" + std::to_string(sound::SongRow()) +
                        ",\"position\":" + std::to_string(position) + ",\"row\":" + std::to_string(row));
}

// A seek to a scene ends as that scene begins; one to a song row, before
// the first frame drawn once the song is heard at that row. (A seek to a
// display tick is ended by the platform's clock.)
static void EndSeekAt(int scene) {
    if (!PlatformSeeking()) return;
    const PlatformOptions& o = PlatformGetOptions();
    if (o.seekScene == scene) PlatformEndSeek();
}

static void EndSeekAtRow() {
    if (!PlatformSeeking()) return;
    const PlatformOptions& o = PlatformGetOptions();
    if (o.seekRow >= 0 && sound::HeardSongRow() >= o.seekRow) PlatformEndSeek();
}

// A seek's music is mixed at volume 0 up to some rows, or a second, before
// the first row or tick that can be heard (sound::MixQuietlyUntil, which
// makes sure of the rest). After a seek to scene N that is the row after
// scene N-1's end row.
constexpr int32_t kLoudRowsBefore = 8;
constexpr int64_t kLoudTicksBefore = 70;

void MixUpToTheSeekQuietly() {
    if (!PlatformSeeking()) return;
    const PlatformOptions& o = PlatformGetOptions();
    int32_t row = INT32_MAX;
    int64_t tick = INT64_MAX;
    if (o.seekScene >= 2 && o.seekScene <= static_cast<int>(Scenes.size()))
        row = Scenes[o.seekScene - 2].SceneEnd + 1 - kLoudRowsBefore;
    if (o.seekRow >= 0) row = o.seekRow - kLoudRowsBefore;
    if (o.seekTick >= 0) tick = o.seekTick - kLoudTicksBefore;
    sound::MixQuietlyUntil(row, tick);
}

// A seek to a later scene plays this one's frames unseen.
static bool PlayedUnseen(size_t k) {
    return Scenes[k].UnseenFrame && PlatformSeeking() && PlatformGetOptions().seekScene > static_cast<int>(k) + 1;
}

// A seek to a scene ends as it begins, where a full run shows the last
// frame of the scene before: that one is played unseen as if the point lay
// beyond it and its last frame drawn, so that the window opens on it.
static bool EndsBeforeTheSeekScene(size_t k) {
    return PlayedUnseen(k) && PlatformGetOptions().seekScene == static_cast<int>(k) + 2;
}

// A seek to a tick or a song row finds out which scene its point falls in
// only as it gets there. Until then each scene is played unseen as if the
// point lay beyond it, and what its frames read from outside the scene is
// kept: the clock and the song's information. When the point comes inside
// the scene, its frames so far are drawn again from the scene's state as it
// began (its pages, the palette, the counters), without a tick going by
// (PlatformReplayFrames), which leaves all of it as drawing those frames in
// the first place would have.
struct SceneStart {
    std::vector<uint8_t> pages;  // PageA to PageD and the screen, whole
    Rgb palette[256];
    uint8_t dac[256][3];
    uint32_t random;
    int32_t spinAngle, spinSpeed, spinDirection, lastFlipRow;
    uint16_t tilePulseBar, cameraRow;
    long double reveal;
    uint8_t renderMode;
    int16_t morphClock;
    uint16_t morphHold;
    int16_t cloudAngles[3];
    Vec3w cloudBank[9][51];
    Vec3w cloudPoints[51];
    sound::PlayerInfo info;
};

struct Guess {
    bool on = false;  // this scene is played unseen until the point comes
    SceneStart start;
    std::vector<int32_t> ticks;            // each frame's clock
    std::vector<sound::PlayerInfo> infos;  // each frame's song information
};

static Page* const kKeptPages[] = {&PageA, &PageB, &PageC, &PageD, &Vga};

static void KeepSceneStart(SceneStart& s) {
    s.pages.resize(std::size(kKeptPages) * kPageBytes);
    for (size_t i = 0; i < std::size(kKeptPages); ++i)
        std::memcpy(s.pages.data() + i * kPageBytes, *kKeptPages[i], kPageBytes);
    std::memcpy(s.palette, MasterPalette, sizeof s.palette);
    for (int i = 0; i < 256; ++i) PlatformGetDac(static_cast<uint8_t>(i), s.dac[i]);
    s.random = RandomState;
    s.spinAngle = SpinAngle, s.spinSpeed = SpinSpeed, s.spinDirection = SpinDirection, s.lastFlipRow = LastFlipRow;
    s.tilePulseBar = TilePulseBar, s.cameraRow = CameraRow;
    s.reveal = Reveal, s.renderMode = RenderMode;
    s.morphClock = MorphClock, s.morphHold = MorphHold;
    std::memcpy(s.cloudAngles, CloudAngles, sizeof s.cloudAngles);
    std::memcpy(s.cloudBank, CloudBank, sizeof s.cloudBank);
    std::memcpy(s.cloudPoints, CloudPoints, sizeof s.cloudPoints);
    s.info = sound::PlayerInfoPtr ? *sound::PlayerInfoPtr : sound::PlayerInfo{};
}

static void RestoreSceneStart(const SceneStart& s) {
    for (size_t i = 0; i < std::size(kKeptPages); ++i)
        std::memcpy(*kKeptPages[i], s.pages.data() + i * kPageBytes, kPageBytes);
    std::memcpy(MasterPalette, s.palette, sizeof s.palette);
    for (int i = 0; i < 256; ++i) PlatformSetDac(static_cast<uint8_t>(i), s.dac[i][0], s.dac[i][1], s.dac[i][2]);
    RandomState = s.random;
    SpinAngle = s.spinAngle, SpinSpeed = s.spinSpeed, SpinDirection = s.spinDirection, LastFlipRow = s.lastFlipRow;
    TilePulseBar = s.tilePulseBar, CameraRow = s.cameraRow;
    Reveal = s.reveal, RenderMode = s.renderMode;
    MorphClock = s.morphClock, MorphHold = s.morphHold;
    std::memcpy(CloudAngles, s.cloudAngles, sizeof s.cloudAngles);
    std::memcpy(CloudBank, s.cloudBank, sizeof s.cloudBank);
    std::memcpy(CloudPoints, s.cloudPoints, sizeof s.cloudPoints);
    sound::PublishInformation(s.info);
}

// The point of a seek to a tick or a row comes with the frame about to be
// drawn: its tick's end reaches the tick, or the row is heard before it.
static bool SeekPointComes() {
    if (!PlatformSeeking()) return false;
    const PlatformOptions& o = PlatformGetOptions();
    return (o.seekTick >= 0 && PlatformDisplayTick() + 1 >= o.seekTick) ||
           (o.seekRow >= 0 && sound::HeardSongRow() >= o.seekRow);
}

static void DrawGuessedFramesAgain(const Scene& scene, Guess& g) {
    g.on = false;
    if (g.ticks.empty()) return;
    const int32_t now = sound::TickCount.load();
    // The palette and the counters are already as the frames leave them,
    // and where the pictures carry on only through a page that unseen.h
    // finds, the last frame is all there is to draw.
    size_t first = g.ticks.size() - 1;
    if (!scene.CarryToLastFrame || !scene.CarryToLastFrame(g.ticks.size())) {
        RestoreSceneStart(g.start);
        first = 0;
    }
    PlatformReplayFrames(true);
    for (size_t i = first; i < g.ticks.size(); ++i) {
        sound::ReplayInformation(&g.infos[i]);
        sound::TickCount.store(g.ticks[i]);
        scene.DrawFrame();
    }
    sound::ReplayInformation(nullptr);
    PlatformReplayFrames(false);
    sound::TickCount.store(now);
}

void PlayTimeline() {
    const PlatformOptions& o = PlatformGetOptions();
    static Guess guess;
    for (size_t k = 0; k < Scenes.size(); ++k) {
        const Scene& scene = Scenes[k];
        EndSeekAt(k + 1);
        scene.Prepare();
        const bool drawnLast = EndsBeforeTheSeekScene(k);
        const bool unseen = PlayedUnseen(k) && !drawnLast;
        guess.on = drawnLast ||
                   (!unseen && scene.UnseenFrame && PlatformSeeking() && (o.seekTick >= 0 || o.seekRow >= 0));
        guess.ticks.clear();
        guess.infos.clear();
        if (guess.on) KeepSceneStart(guess.start);
        bool first = true;
        for (;;) {
            if (guess.on && SeekPointComes()) DrawGuessedFramesAgain(scene, guess);
            EndSeekAtRow();
            // The start is traced at the tick the first frame was shown, so
            // lines traced while it is drawn and shown wait for it.
            if (first) PlatformTraceHold(true);
            if (guess.on) {
                guess.ticks.push_back(sound::TickCount.load());
                scene.UnseenFrame();
                guess.infos.push_back(*sound::PlayerInfoPtr);
            } else {
                (unseen ? scene.UnseenFrame : scene.DrawFrame)();
            }
            if (first) {
                TraceSceneStart(static_cast<int>(k) + 1);
                PlatformTraceHold(false);
                first = false;
            }
            if (sound::SongRow() > scene.SceneEnd || PlatformKeyWaiting()) break;
        }
        if (guess.on && drawnLast) DrawGuessedFramesAgain(scene, guess);
        if (k + 1 == Scenes.size()) ClearPage(Vga);  // the last scene leaves a black screen
        if (PlatformKeyWaiting()) return;
    }
}

}  // namespace nebula
