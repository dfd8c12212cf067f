// scene_table.cpp -- the seven scenes in the order the timeline plays them.
#include "flow/scene.h"
#include "flow/scenes.h"

namespace nebula {

// Order matters beyond the timeline: CloudScene's random shape draws from the generator state
// LandscapeScene's plasma leaves behind. The extern declaration in scene.h gives this const array
// external linkage; without it, other sources could not link to it.
const Scene Scenes[7] = {
    {"TitleScene", TitleScenePrepare, TitleSceneDrawFrame, kTitleSceneEnd},
    {"TileScene", TileScenePrepare, TileSceneDrawFrame, kTileSceneEnd},
    {"ObjectScene", ObjectScenePrepare, ObjectSceneDrawFrame, kObjectSceneEnd},
    {"TunnelScene", TunnelScenePrepare, TunnelSceneDrawFrame, kTunnelSceneEnd},
    {"LandscapeScene", LandscapeScenePrepare, LandscapeSceneDrawFrame, kLandscapeSceneEnd},
    {"CloudScene", CloudScenePrepare, CloudSceneDrawFrame, kCloudSceneEnd},
    {"FinaleScene", FinaleScenePrepare, FinaleSceneDrawFrame, kFinaleSceneEnd},
};

}  // namespace nebula
