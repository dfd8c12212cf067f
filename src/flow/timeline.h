// timeline.h -- the shape of a scene and the timeline that runs the scenes.
#pragma once

#include <cstdint>
#include <span>

namespace nebula {

struct Scene {
    const char* name;
    void (*Prepare)();
    void (*DrawFrame)();
    uint16_t SceneEnd;   // the loop ends after a frame with SongRow > SceneEnd
    // A frame nobody sees, while seeking to a later scene: it ends its tick
    // and leaves everything a later scene reads as DrawFrame leaves it (the
    // palette, the scene's counters, the random generator, the parts of
    // pages that carry on), without the pictures that the next scenes'
    // Prepare throws away. Null where there is no later scene.
    void (*UnseenFrame)();
    // A seek that finds its point inside the scene after `frames` unseen
    // frames: where the last of them reads from the ones before it only a
    // page that unseen.h can find, that page is set up as they would have
    // left it (and any counter the last frame starts from), so that drawing
    // the last frame alone leaves what drawing them all would; true then.
    // False (or null) where that cannot be: every frame is drawn again.
    bool (*CarryToLastFrame)(size_t frames);
};

// The scenes of the music video in the order the timeline plays them.
extern const std::span<const Scene> Scenes;

// Before the song starts: where a seek's music may be mixed unheard.
void MixUpToTheSeekQuietly();
void PlayTimeline();

}  // namespace nebula
