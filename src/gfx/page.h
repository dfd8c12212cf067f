// page.h -- screen pages and the drawing primitives.
//
// A page is a 65536-byte range addressed by a 16-bit offset that wraps: the
// 320x200 picture fills offsets 0..63999 row by row, and the 1536-byte tail
// beyond is never shown but is read and written by some filters. Nothing
// here clips: every offset is taken modulo 65536 inside its own page.
#pragma once

#include <cstdint>

namespace nebula {

// A page handle: the start of 65536 bytes of storage.
using Page = uint8_t*;

constexpr int kPageBytes = 65536;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kPictureBytes = 64000;

extern Page Vga;        // the screen (the platform's frame buffer)
extern Page PageA;      // off-screen pages made by InitGraphics
extern Page PageB;
extern Page PageC;
extern Page PageD;      // made by the start-up of the music video
extern uint8_t* LineBuffer;  // 320 bytes, one scratch row for the span filler

// Allocation of a page (65536 bytes, tail zeroed); out of memory exits 203.
Page AllocPage();
// Frees a page made by AllocPage and sets the handle to null.
void FreePage(Page& page);

// The graphics mode: Vga is the platform's frame buffer, PageA..PageC and
// LineBuffer are made; CloseGraphics frees them and sets the text mode.
void InitGraphics();
void CloseGraphics();
// The 64000 bytes of the picture (no tail) from `source` to `destination`.
// A copy to Vga is the end of a frame: it shows the frame
// (PlatformFrameShown), which paces it to the 70 Hz display clock and, on
// the virtual clock, ends the display tick with its hooks, shot and
// recorded frame.
void CopyPage(Page source, Page destination);
// The picture (offsets 0..63999) set to 0, or to `colour`.
void ClearPage(Page page);
void FillPage(Page page, uint16_t colour);
// `count` 16-bit words of 0 from `offset` on, wrapping at the page's end.
void ZeroWords(Page page, uint16_t offset, uint16_t count);
// Waits for the vertical retrace (PlatformWaitRetrace: ends a display tick
// on the virtual clock).
void WaitRetrace();
// Lines and boxes at 16-bit offsets that wrap (no clipping). HLine: row y
// from x1 to x2, both included, in either order. Bar: HLine x1..x2 for the
// rows y1..y2 (none when y1 > y2). VLine: column x from y1 to y2, both
// included, nothing when y1 > y2 as unsigned values. VSpan: column x from
// y1 up to but not including y2 (the span filler's columns).
void HLine(int16_t x1, int16_t x2, int16_t y, uint16_t colour, Page page);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, Page page);
void VLine(int16_t y1, int16_t y2, int16_t x, uint16_t colour, Page page);
void VSpan(int16_t x, int16_t y1, int16_t y2, uint16_t colour, Page page);

inline void PutPixel(int16_t x, int16_t y, uint16_t colour, Page page) {
    page[static_cast<uint16_t>((static_cast<uint16_t>(y) << 8) + (static_cast<uint16_t>(y) << 6) +
                               static_cast<uint16_t>(x))] = static_cast<uint8_t>(colour);
}
inline uint8_t GetPixel(int16_t x, int16_t y, Page page) {
    return page[static_cast<uint16_t>((static_cast<uint16_t>(y) << 8) + (static_cast<uint16_t>(y) << 6) +
                                      static_cast<uint16_t>(x))];
}

}  // namespace nebula
