// page.cpp -- screen pages, the mode switch and the drawing primitives.
#include "gfx/page.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace nebula {

Page Vga = nullptr;
Page PageA = nullptr;
Page PageB = nullptr;
Page PageC = nullptr;
Page PageD = nullptr;
uint8_t* LineBuffer = nullptr;

Page AllocPage() {
    Page page = static_cast<Page>(std::calloc(kPageBytes, 1));
    if (!page) PlatformFailMemory("a 64 KiB screen page");
    return page;
}

void FreePage(Page& page) {
    std::free(page);
    page = nullptr;
}

void InitGraphics() {
    PlatformSetGraphicsMode();
    Vga = PlatformFrameBuffer();
    if (!LineBuffer) {
        LineBuffer = static_cast<uint8_t*>(std::calloc(kScreenWidth, 1));
        if (!LineBuffer) PlatformFailMemory("the span line buffer");
    }
    PageA = AllocPage();
    PageB = AllocPage();
    PageC = AllocPage();
    ClearPage(PageB);
    ClearPage(PageA);
    ClearPage(PageC);
}

void CloseGraphics() {
    PlatformSetTextMode();
    FreePage(PageB);
    FreePage(PageA);
    FreePage(PageC);
}

void CopyPage(Page source, Page destination) {
    std::memmove(destination, source, kPictureBytes);
    if (destination == Vga) PlatformFrameShown();
}

void ClearPage(Page page) { std::memset(page, 0, kPictureBytes); }

void FillPage(Page page, uint16_t colour) { std::memset(page, static_cast<uint8_t>(colour), kPictureBytes); }

void ZeroWords(Page page, uint16_t offset, uint16_t count) {
    uint16_t p = offset;
    for (uint32_t i = 0; i < 2u * count; ++i) page[p++] = 0;
}

void WaitRetrace() { PlatformWaitRetrace(); }

void HLine(int16_t x1, int16_t x2, int16_t y, uint16_t colour, Page page) {
    uint16_t a = static_cast<uint16_t>(x1), b = static_cast<uint16_t>(x2);
    uint16_t lo = a < b ? a : b, hi = a < b ? b : a;
    uint32_t count = static_cast<uint32_t>(hi - lo) + 1;
    uint16_t p = static_cast<uint16_t>(static_cast<uint16_t>(y) * 320u + lo);
    uint8_t c = static_cast<uint8_t>(colour);
    if (static_cast<uint32_t>(p) + count <= 65536u) {
        std::memset(page + p, c, count);
    } else {
        for (uint32_t i = 0; i < count; ++i) page[p++] = c;
    }
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, Page page) {
    for (int32_t y = y1; y <= y2; ++y) HLine(x1, x2, static_cast<int16_t>(y), colour, page);
}

void VLine(int16_t y1, int16_t y2, int16_t x, uint16_t colour, Page page) {
    uint16_t a = static_cast<uint16_t>(y1), b = static_cast<uint16_t>(y2);
    if (a > b) return;
    uint16_t p = static_cast<uint16_t>(a * 320u + static_cast<uint16_t>(x));
    uint8_t c = static_cast<uint8_t>(colour);
    for (uint32_t y = a; y <= b; ++y, p = static_cast<uint16_t>(p + 320)) page[p] = c;
}

void VSpan(int16_t x, int16_t y1, int16_t y2, uint16_t colour, Page page) {
    uint16_t p = static_cast<uint16_t>(static_cast<uint16_t>(y1) * 320u + static_cast<uint16_t>(x));
    uint8_t c = static_cast<uint8_t>(colour);
    for (int32_t y = y1; y < y2; ++y, p = static_cast<uint16_t>(p + 320)) page[p] = c;
}

}  // namespace nebula
