// scene.h -- the shape of a scene and the timeline that runs them.
#pragma once

#include <cstdint>

namespace nebula {

struct Scene {
    const char* name;
    void (*Prepare)();
    void (*DrawFrame)();
    uint16_t SceneEnd;   // the loop ends after a frame with SongRow > SceneEnd
};

// The seven scenes in timeline order (defined with the scenes).
extern const Scene Scenes[7];

void PlayTimeline();

}  // namespace nebula
