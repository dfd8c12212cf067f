// renderer.h -- draws one environment-mapped object into a page.
#pragma once

#include <cstdint>

#include "gfx/page.h"
#include "render3d/o3d.h"

namespace nebula {

extern uint8_t RenderMode;  // 2: one texture; 8: EnvTextureA/B alternately in pairs

// Share 0..1 of the faces drawn, a 6-byte real: 40 significant bits, held
// here in a long double. Whoever stores a computed share stores
// ToReal48(value), e.g. Reveal = ToReal48((row - 1152) / 100.0L), so that
// the face count Round((FaceCount div 3) * Reveal) falls on the side of
// every x.5 that the 40-bit share gives (the product of a 40-bit value and
// a face count is exact in extended precision, so only the stored share
// decides).
extern long double Reveal;
extern Page EnvTextureA;
extern Page EnvTextureB;

// x rounded to the nearest value with a 40-bit significand (halves to even),
// as a store into a 6-byte real leaves it; magnitudes below 2^-128 become 0.
long double ToReal48(long double x);

// The number of leading face records drawn: Round((faceCount div 3) * reveal),
// halves to even, never more than the records loaded and never negative.
int RevealedFaces(int16_t faceCount, long double reveal);

// The object turned (RotateVertices, RotateNormals) and its first
// RevealedFaces faces that face the viewer filled into `target` at
// (ScreenX, ScreenY), environment-mapped from `texture`.
void DrawO3dObject(O3dObject& object, Page target, Page texture);

}  // namespace nebula
