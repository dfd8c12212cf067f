// timeline.cpp -- the scene sequencer of the music video.
//
// Runs the seven scenes in order. Each is prepared once, then drawn frame
// after frame until a frame ends with SongRow past the scene's end row or
// with a key waiting; a key skips every remaining scene. The key is never
// read: it stays waiting for the credits and beyond.
#include <string>

#include "flow/scene.h"
#include "gfx/page.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

static void TraceSceneStart(int number) {
    const PlayerInfo* info = PlayerInfoPtr;
    const int position = info ? info->position : 0;
    const int row = info ? info->row : 0;
    PlatformTraceAt(PlatformLastShownTick(),
                    "\"event\":\"scene\",\"scene\":" + std::to_string(number) +
                        ",\"song_row\":" + std::to_string(SongRow()) +
                        ",\"position\":" + std::to_string(position) + ",\"row\":" + std::to_string(row));
}

void PlayTimeline() {
    for (int k = 0; k < 7; ++k) {
        const Scene& scene = Scenes[k];
        scene.Prepare();
        bool first = true;
        for (;;) {
            scene.DrawFrame();
            if (first) {
                TraceSceneStart(k + 1);
                first = false;
            }
            if (SongRow() > scene.SceneEnd || PlatformKeyWaiting()) break;
        }
        if (k == 6) ClearPage(Vga);
        if (PlatformKeyWaiting()) return;
    }
}

}  // namespace nebula
