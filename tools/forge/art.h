// art.h -- the forge's pictures, font and objects: shared declarations.
//
// Every picture is drawn by code into an indexed `Picture` (a window of the
// 320x200 page with its own 256-colour palette of 6-bit values), coded as a
// PCX file and stored at its fixed place in the archive. The font and the
// three objects are built from outlines and meshes of our own. Everything is
// deterministic: the same binary makes the same bytes on every run.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "flow/scenes.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "render3d/o3d.h"

namespace forge {

using nebula::Rgb;

struct Palette {
    Rgb c[256] = {};
};

// An indexed picture and where it lies on the page.
struct Picture {
    int x0 = 0, y0 = 0;           // top-left pixel on the page
    int width = 0, height = 0;    // width is even (PCX bytes per line)
    std::vector<uint8_t> pixels;  // width * height, row by row
    Palette palette;

    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Picture MakePicture(int x0, int y0, int width, int height, uint8_t fill);

// ---- the archive ----------------------------------------------------------

// The layout (the blend table, then the pictures' entries) is the demo's
// own: nebula::kArchivePictures in gfx/pcx.h.
constexpr int kPictureCount = nebula::kArchivePictureCount;

struct ArtArchive {
    std::vector<uint8_t> bytes;          // the whole t_nebula.dat
    Picture pictures[kPictureCount];     // as stored (after any simplification)
    int codedBytes[kPictureCount] = {};  // header + coded picture + marker + palette
    int simplified[kPictureCount] = {};  // simplification steps that were needed
    bool complete = true;                // every picture filled its slot
};

// Draws the eight pictures, codes them into their slots and computes the
// blend table from the shared palette of entries 3 to 5.
ArtArchive BuildArchive();

// ---- palettes (art_palettes.cpp) -------------------------------------------

// Fixed entries of the shared palette of the tile, overlay and object scenes.
constexpr uint8_t kBlendBlack = 0;   // black: lets the receiving page through
constexpr uint8_t kBlendGold = nebula::kObjectTint;        // the tint of the second object texture
constexpr uint8_t kBlendBase = nebula::kObjectBackground;  // the object scene's background

// A ramp of the shared palette: indices of the colours from the base colour
// (step 0, kBlendBase) out to the ramp's end colour.
struct Ramp {
    std::vector<uint8_t> index;  // index[0] is kBlendBase
};
struct BlendPalette {
    Palette palette;
    Ramp chrome;   // base to white, slightly cool
    Ramp sky;      // base to a steel blue
    Ramp earth;    // base to a warm brown grey
    Ramp gold;     // base to the gold tint
    Ramp rose;     // base to a magenta rose
    Ramp teal;     // base to a blue green
    Ramp gilt;     // gold mixed with each chrome step (what the gold tint makes of chrome)
    Ramp giltSky;  // gold mixed with each sky step
    Ramp giltEarth;
};
const BlendPalette& SharedPalette();

Palette GreyHeightPalette();  // height maps shown on their own: dark to light
Palette TitleLookPalette();   // the title scene's colours
Palette HueLookPalette();     // the tunnel's hue colours (built by the demo's own code,
                              // which also leaves them in MasterPalette and the DAC)
Palette SpritePalette();      // entries 0..65 of the point-cloud sprite
Palette PortraitPalette();

// ---- pictures (art_*.cpp) --------------------------------------------------

Picture DrawPortrait();
Picture DrawTitleRelief();
Picture DrawTile();
Picture DrawOverlay();
Picture DrawEnvMap();
Picture DrawTunnelWall();
Picture DrawSprite();
Picture DrawFinaleRelief();

// ---- PCX (pcx_encode.cpp) ---------------------------------------------------

// The complete PCX file of a picture: header, run-length code (runs never
// cross a scan line), 0Ch and the 768-byte palette.
std::vector<uint8_t> EncodePcx(const Picture& picture);
// Makes the picture fit an entry of `room` bytes: while its code is too
// long, runs shorter than a growing limit are merged into the neighbour of
// the nearest colour. Returns the number of steps needed (0 if none).
int SimplifyToFit(Picture& picture, int room);
// The entry of exactly `room` bytes: the PCX file with its code lengthened
// (same pixels) to fill the room; empty if the picture does not fit.
std::vector<uint8_t> PcxEntry(const Picture& picture, int room);

// ---- font (art_font.cpp) -----------------------------------------------------

constexpr int kFontRows = 40;
std::vector<uint8_t> BuildWireFont();
// The characters the font holds, in file order.
std::string WireFontCharacters();
// The same outlines laid out as a line of text, in pixels: `unit` pixels per
// grid unit (cap height 10 units), cap line at capY, `pen` the pen radius
// the caller will draw with and `gap` the space between glyphs. endX gets
// the right edge of the last glyph.
struct StrokeLine {
    double x0, y0, x1, y1;
};
std::vector<StrokeLine> TextStrokes(const std::string& text, double unit, double pen, double gap, double x,
                                    double capY, double* endX);

// ---- objects (art_objects.cpp) -----------------------------------------------

struct Vertex {
    int16_t x, y, z;  // raw file coordinates
};
struct Face {
    uint16_t a, b, c;
};
struct Mesh {
    std::vector<Vertex> vertices;  // vertex 0 is the spare point at the origin
    std::vector<Face> faces;       // the faces that are drawn, in drawing order
    int spares = 1;                // vertices 0..spares-1 are not used by any drawn face
};
// The demo's objects, their files and scales: nebula::kObjectFiles.
constexpr int kObjectCount = static_cast<int>(std::size(nebula::kObjectFiles));
Mesh BuildObject(int which);  // 0, 1, 2 for object1..object3
// The .o3d file: header, vertices, the drawn faces and the padding records
// that make FaceCount three times the number of drawn faces.
std::vector<uint8_t> EncodeO3d(const Mesh& mesh);
int O3dFaceCount(const Mesh& mesh);

// ---- files -------------------------------------------------------------------

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace forge
