// timeline.cpp -- the scene sequencer of the music video.
//
// Runs the seven scenes in order. Each is prepared once, then drawn frame
// after frame until a frame ends with SongRow past the scene's end row or
// with a key waiting; a key skips every remaining scene. The key is never
// read: it stays waiting for the credits and beyond.
#include <string>

#include "flow/scenes.h"
#include "flow/timeline.h"
#include "gfx/page.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

static const Scene kScenes[] = {
    {"TitleScene", TitleScenePrepare, TitleSceneDrawFrame, kTitleSceneEnd},
    {"TileScene", TileScenePrepare, TileSceneDrawFrame, kTileSceneEnd},
    {"ObjectScene", ObjectScenePrepare, ObjectSceneDrawFrame, kObjectSceneEnd},
    {"TunnelScene", TunnelScenePrepare, TunnelSceneDrawFrame, kTunnelSceneEnd},
    {"LandscapeScene", LandscapeScenePrepare, LandscapeSceneDrawFrame, kLandscapeSceneEnd},
    {"CloudScene", CloudScenePrepare, CloudSceneDrawFrame, kCloudSceneEnd},
    {"FinaleScene", FinaleScenePrepare, FinaleSceneDrawFrame, kFinaleSceneEnd},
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

void PlayTimeline() {
    for (size_t k = 0; k < Scenes.size(); ++k) {
        const Scene& scene = Scenes[k];
        EndSeekAt(k + 1);
        scene.Prepare();
        bool first = true;
        for (;;) {
            EndSeekAtRow();
            // The start is traced at the tick the first frame was shown, so
            // lines traced while it is drawn and shown wait for it.
            if (first) PlatformTraceHold(true);
            scene.DrawFrame();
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
