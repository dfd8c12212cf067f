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

namespace {

constexpr uintptr_t kPageAlignBlock = 4096;

// Where a page starts inside its 4 KiB block. Pages allocated one after
// another would all start at nearly the same place in a 4 KiB stretch of
// addresses (65536 plus the allocator's header apart). A copy or filter
// from one such page to another then keeps storing to addresses whose low
// 12 bits equal those of the next loads, and the processor stalls every
// load behind those stores (4 KiB aliasing): a page copy ran 15 times
// slower. So each page gets its own 4 KiB-aligned block and starts in one
// of seven slots 512 bytes apart, counted from where the screen starts
// (which keeps slot 0 for itself); the slots are handed out three apart,
// round the seven, so that any seven pages made in a row, and the four of
// the program in particular, lie at least 512 bytes apart from each other
// and from the screen, modulo 4 KiB.
uintptr_t PagePlacement(unsigned k) {
    const unsigned slot = 1 + (k * 3) % 7;
    const uintptr_t screen = reinterpret_cast<uintptr_t>(PlatformFrameBuffer());
    return (screen + slot * 512) & (kPageAlignBlock - 1);
}

}  // namespace

Page AllocPage() {
    static unsigned made = 0;
    void* block = std::aligned_alloc(kPageAlignBlock, kPageBytes + kPageAlignBlock);
    if (!block) PlatformFailMemory("a 64 KiB screen page");
    Page page = static_cast<Page>(block) + PagePlacement(made++);
    std::memset(page, 0, kPageBytes);
    return page;
}

void FreePage(Page& page) {
    // The block starts at the 4 KiB boundary at or below the page.
    if (page) std::free(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(page) & ~(kPageAlignBlock - 1)));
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
