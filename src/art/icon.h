// icon.h -- the program's icon, drawn in code.
//
// A rounded square of the plasma scene's four colour ramps (black, blue,
// white, red) with the machine font's "T" standing on it. The window sets
// it as its icon; the desktop entry installs a PNG drawn by the same code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nebula {

// The icon as `size` x `size` RGBA pixels (8 bits each, straight alpha),
// rows top to bottom; outside the rounded square it is transparent.
// Sizes below 8 give an empty picture.
std::vector<uint8_t> DrawIcon(int size);

// The same icon as an SVG document (a 256-unit square) for the desktop's
// scalable icon: the rounded square clips a grid of 32 x 32 cells of the
// plasma, each the colour DrawIcon gives the middle of that cell, blurred
// by half a cell; the letter, its outline and its shadow are the font's
// pixels as squares.
std::string DrawIconSvg();

}  // namespace nebula
