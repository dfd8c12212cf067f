// cloud.h -- the morphing point cloud.
#pragma once

#include <cstdint>

#include "gfx/arith.h"
#include "gfx/page.h"
#include "render3d/o3d.h"

namespace nebula {

extern Vec3w CloudBank[9][51];
extern const uint8_t ShapeSequence[10];
extern Vec3w CloudPoints[51];
extern int16_t CloudAngles[3];
extern int32_t CloudSin[kTrigEntries];  // sin and cos of 0..628 (1/100 radian) times 64
extern int32_t CloudCos[kTrigEntries];
extern int16_t MorphClock;
extern uint16_t MorphHold;

// Fills CloudSin and CloudCos (halves to even).
void BuildCloudTables();
// The computed shapes of CloudBank: 1 random points in -120..129 (the
// game's random generator), 5 a circle of radius 150, 6 and 7 spirals.
void BuildCloudShapes();
// CloudBank[0] = (phase * shape a + (128 - phase) * shape b) / 128 per
// coordinate, 16-bit products and sum, the division truncating.
void MorphShapes(uint8_t a, uint8_t b, uint8_t phase);
// `source` turned by the three angles (indices into CloudSin/CloudCos,
// 0..628), in the integer steps of the demo, each coordinate wrapped to 16 bits.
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
void DrawCloud(const Vec3w (&points)[51], Page sprites, Page target);  // each point, in order

}  // namespace nebula
