// timeline.cpp -- the scene sequencer of the music video.
//
// Runs the seven scenes in order. Each is prepared once, then drawn frame
// after frame until a frame ends with SongRow past the scene's end row or
// with a key waiting; a key skips every remaining scene. The key is never
// read: it stays waiting for the credits and beyond.
#include <cstdint>
#include <string>

#include "flow/scenes.h"
#include "flow/timeline.h"
#include "gfx/page.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

static const Scene kScenes[] = {
    {"TitleScene", TitleScenePrepare, TitleSceneDrawFrame, kTitleSceneEnd, TitleSceneUnseenFrame},
    {"TileScene", TileScenePrepare, TileSceneDrawFrame, kTileSceneEnd, TileSceneUnseenFrame},
    {"ObjectScene", ObjectScenePrepare, ObjectSceneDrawFrame, kObjectSceneEnd, ObjectSceneUnseenFrame},
    {"TunnelScene", TunnelScenePrepare, TunnelSceneDrawFrame, kTunnelSceneEnd, TunnelSceneUnseenFrame},
    {"LandscapeScene", LandscapeScenePrepare, LandscapeSceneDrawFrame, kLandscapeSceneEnd, LandscapeSceneUnseenFrame},
    {"CloudScene", CloudScenePrepare, CloudSceneDrawFrame, kCloudSceneEnd, CloudSceneUnseenFrame},
    {"FinaleScene", FinaleScenePrepare, FinaleSceneDrawFrame, kFinaleSceneEnd, nullptr},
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

void PlayTimeline() {
    for (size_t k = 0; k < Scenes.size(); ++k) {
        const Scene& scene = Scenes[k];
        EndSeekAt(k + 1);
        scene.Prepare();
        void (*frame)() = PlayedUnseen(k) ? scene.UnseenFrame : scene.DrawFrame;
        bool first = true;
        for (;;) {
            EndSeekAtRow();
            // The start is traced at the tick the first frame was shown, so
            // lines traced while it is drawn and shown wait for it.
            if (first) PlatformTraceHold(true);
            frame();
            if (first) {
                TraceSceneStart(static_cast<int>(k) + 1);
                PlatformTraceHold(false);
                first = false;
            }
            if (sound::SongRow() > scene.SceneEnd || PlatformKeyWaiting()) break;
        }
        if (k + 1 == Scenes.size()) ClearPage(Vga);  // the last scene leaves a black screen
        if (PlatformKeyWaiting()) return;
    }
}

}  // namespace nebula
