// renderer.h -- draws one environment-mapped object into a page.
#pragma once

#include <cstdint>

#include "gfx/page.h"
#include "render3d/o3d.h"

namespace nebula {

extern uint8_t RenderMode;      // 2: one texture; 8: EnvTextureA/B alternately in pairs
extern double Reveal;           // share 0..1 of the faces drawn
extern Page EnvTextureA;
extern Page EnvTextureB;

void DrawO3dObject(O3dObject& object, Page target, Page texture);

}  // namespace nebula
