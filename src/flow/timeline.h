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
};

// The scenes of the music video in the order the timeline plays them.
extern const std::span<const Scene> Scenes;

void PlayTimeline();

}  // namespace nebula
