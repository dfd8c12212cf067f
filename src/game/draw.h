// draw.h -- the game's drawing primitives: line, ring and bevelled boxes.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace nebula::game {

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, Page page);
void Ring(int16_t cx, int16_t cy, int16_t r, uint16_t colour, Page page);
void SunkenBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Page page);
void RaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Page page);

}  // namespace nebula::game
