// unseen.cpp -- a page that a scene's frames carry on, found without them.
#include "flow/unseen.h"

#include <cstring>

namespace nebula {

void CarryBegin(CarriedPage& c, Page page, uint32_t from, uint32_t to) {
    c.page = page;
    c.from = from;
    c.to = to;
    c.start.assign(page, page + kPageBytes);
    c.frames = 0;
    c.bracketing = c.met = false;
    c.scratch.assign(kPageBytes, 0);
}

void CarryFrame(CarriedPage& c, bool late, CarriedStep step) {
    const size_t frame = c.frames++;
    if (late && !c.bracketing) {
        c.bracketing = true;
        c.low.assign(kPageBytes, 0);
        c.high.assign(kPageBytes, 255);
    }
    if (!c.bracketing) return;
    step(c.low.data(), c.scratch.data(), frame);
    if (c.met) return;  // one page from here on: the two are the same
    step(c.high.data(), c.scratch.data(), frame);
    c.met = std::memcmp(c.low.data(), c.high.data(), kPageBytes) == 0;
}

void CarryEnd(CarriedPage& c, CarriedStep step) {
    const size_t bytes = c.to - c.from;
    if (c.bracketing && (c.met || std::memcmp(c.low.data() + c.from, c.high.data() + c.from, bytes) == 0)) {
        std::memcpy(c.page + c.from, c.low.data() + c.from, bytes);
        return;
    }
    std::memcpy(c.page, c.start.data(), kPageBytes);
    for (size_t frame = 0; frame < c.frames; ++frame) step(c.page, c.scratch.data(), frame);
}

bool CarryBracket(Page page, uint32_t from, uint32_t to, size_t first, size_t last, CarriedStep step) {
    std::vector<uint8_t> low(kPageBytes, 0), high(kPageBytes, 255), scratch(kPageBytes, 0);
    bool met = false;
    for (size_t frame = first; frame < last; ++frame) {
        step(low.data(), scratch.data(), frame);
        if (!met) step(high.data(), scratch.data(), frame);
        met = met || std::memcmp(low.data(), high.data(), kPageBytes) == 0;
    }
    if (!met && std::memcmp(low.data() + from, high.data() + from, to - from) != 0) return false;
    std::memcpy(page + from, low.data() + from, to - from);
    return true;
}

}  // namespace nebula
