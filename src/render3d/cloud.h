// cloud.h -- the morphing point cloud.
#pragma once

#include <cstdint>

#include "gfx/page.h"
#include "render3d/o3d.h"

namespace nebula {

extern Vec3w CloudBank[9][51];
extern const uint8_t ShapeSequence[10];
extern Vec3w CloudPoints[51];
extern int16_t CloudAngles[3];
extern int32_t CloudSin[629];
extern int32_t CloudCos[629];
extern int16_t MorphClock;
extern uint16_t MorphHold;

void BuildCloudTables();
void BuildCloudShapes();
void MorphShapes(uint8_t a, uint8_t b, uint8_t phase);
void RotatePoint(const Vec3w& source, const int16_t angles[3], Vec3w& destination);
void SwapPoints(Vec3w& p, Vec3w& q);
// One point as a square sprite taken from the middle of `sprites`, drawn
// into `target`.
void DrawCloudPoint(const Vec3w& point, Page sprites, Page target);
// One frame of sprites from `sprites` into `target`, its clock from the
// frame tick `tick` (the demo passes TickCount). The sequence position is
// taken from the clock as an unsigned 16-bit value, so it stays inside the
// sequence if the clock wraps; a point at depth 200 is not projected (the
// division would be by zero).
void CloudFrame(int32_t tick, Page sprites, Page target);
// Its two halves: the morph, the turn and the projection into CloudPoints,
// sorted far to near; then the points drawn.
void CloudStep(int32_t tick);
void DrawCloud(const Vec3w (&points)[51], Page sprites, Page target);

}  // namespace nebula
