// filters.h -- full-screen image filters.
//
// Whole-page operations applied once or several times per frame: zoom, blur,
// emboss, rotozoom, blend, masked copy and four-way mirror. All offsets are
// 16-bit and wrap inside the page; several read or write the page tail.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace nebula {

extern int16_t SinTable[629];
extern int16_t CosTable[629];

void BuildSinTables();
void ZoomPage(Page source, Page destination, uint16_t zoom, uint8_t centreX, uint8_t centreY);
void BlurPage(Page page);
void EmbossPage(Page destination, Page source, long double distance, long double angle);
void RotozoomTile(Page source, Page destination, uint16_t angle, long double scale, int16_t centreX,
                  int16_t centreY);
void BlendPages(Page a, Page b, uint16_t start, uint32_t end);
void CopyNonZero(Page source, Page destination, uint16_t start, uint32_t end);
void MirrorQuarter(Page page);

}  // namespace nebula
