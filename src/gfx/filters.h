// filters.h -- full-screen image filters.
//
// Whole-page operations applied once or several times per frame: zoom, blur,
// emboss, rotozoom, blend, masked copy and four-way mirror. All offsets are
// 16-bit and wrap inside the page; several read or write the page tail.
#pragma once

#include <cstdint>

#include "gfx/arith.h"
#include "gfx/page.h"

namespace nebula {

// sin and cos of the angles 0..628 (1/100 radian) times 256, for the rotozoom.
extern int16_t SinTable[kTrigEntries];
extern int16_t CosTable[kTrigEntries];

// Fills SinTable and CosTable (halves to even).
void BuildSinTables();
// The picture of `source` zoomed into `destination` around (centreX,
// centreY): `zoom` is the source step per destination pixel in 1/128
// pixel (128 = unscaled, below enlarges); columns move in groups of four.
void ZoomPage(Page source, Page destination, uint16_t zoom, uint8_t centreX, uint8_t centreY);
// In place, one forward pass over all 65536 offsets (tail included,
// wrapping): each byte becomes the mean of the new left, the one above,
// the old right and the old below, rounded down.
void BlurPage(Page page);
// `destination` = the source minus itself shifted by `distance` pixels in
// direction `angle` (radians), as (delta >> 1) + 127: 127 where flat.
void EmbossPage(Page destination, Page source, long double distance, long double angle);
// The 128x128 tile at (2, 2) of `source`, turned by `angle` (1/100 radian,
// taken modulo 628) and scaled by `scale` (tile pixels per screen pixel,
// times the tables' 256), tiled over all of `destination` around
// (centreX, centreY).
void RotozoomTile(Page source, Page destination, uint16_t angle, long double scale, int16_t centreX,
                  int16_t centreY);
// b[p] = BlendTable[a[p]][b[p]] for the offsets start+1 .. end (end up to
// 65536 + start: past 65535 the range wraps to the page's start).
void BlendPages(Page a, Page b, uint16_t start, uint32_t end);
// destination[p] = source[p] where that is not 0, for the offsets
// start+1 .. end (wrapping as BlendPages does).
void CopyNonZero(Page source, Page destination, uint16_t start, uint32_t end);
// The top-left quarter mirrored onto the top-right, then the top half
// turned by 180 degrees onto the bottom half (offsets 0..63999 only).
void MirrorQuarter(Page page);

}  // namespace nebula
