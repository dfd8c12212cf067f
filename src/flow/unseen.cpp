// unseen.cpp -- a page that a scene's frames carry on, found without them.
#include "flow/unseen.h"

#include <array>
#include <bit>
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

// A set of byte values, one bit each.
using ValueSet = std::array<uint64_t, 4>;

static int Count(const ValueSet& s) {
    return std::popcount(s[0]) + std::popcount(s[1]) + std::popcount(s[2]) + std::popcount(s[3]);
}

static int OnlyValue(const ValueSet& s) {
    for (int w = 0; w < 4; ++w)
        if (s[w]) return w * 64 + std::countr_zero(s[w]);
    return -1;
}

static ValueSet MapSet(const ValueSet& s, const uint8_t* row) {
    ValueSet out{};
    for (int w = 0; w < 4; ++w)
        for (uint64_t m = s[w]; m; m &= m - 1) {
            const uint8_t v = row[w * 64 + std::countr_zero(m)];
            out[v >> 6] |= uint64_t{1} << (v & 63);
        }
    return out;
}

// Most bytes of a trail see the same few drawings, so the large sets of the
// first frames repeat from byte to byte: the last mapping of each is kept.
struct SetMemo {
    static constexpr size_t kSlots = 4096;
    struct Slot {
        ValueSet from{};
        int drawn = -1;
        ValueSet to{};
    };
    std::vector<Slot> slots = std::vector<Slot>(kSlots);

    const ValueSet& Map(const ValueSet& s, uint8_t drawn, const uint8_t* table) {
        uint64_t h = (s[0] * 0x9E3779B97F4A7C15u) ^ (s[1] * 0xC2B2AE3D27D4EB4Fu) ^ (s[2] * 0x165667B19E3779F9u) ^
                     (s[3] * 0x27D4EB2F165667C5u) ^ (uint64_t{drawn} * 0x94D049BB133111EBu);
        Slot& slot = slots[(h ^ (h >> 29)) % kSlots];
        if (slot.drawn != drawn || slot.from != s) {
            slot.from = s;
            slot.drawn = drawn;
            slot.to = MapSet(s, table + drawn * 256);
        }
        return slot.to;
    }
};

bool CarryBlendedTrail(Page trail, const uint8_t* table, uint32_t from, uint32_t to, size_t first, size_t last,
                       DrawnStep draw, Page drawn) {
    if (first >= last || from >= to) return false;
    const size_t bytes = to - from;
    // What one frame makes of any value: the values of the drawing's row.
    std::vector<ValueSet> rowValues(256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const uint8_t v = table[a * 256 + b];
            rowValues[a][v >> 6] |= uint64_t{1} << (v & 63);
        }
    std::vector<ValueSet> sets(bytes);
    std::vector<int16_t> known(bytes, -1);  // the byte's one value, or -1
    size_t unknown = bytes;
    SetMemo memo;
    for (size_t frame = first; frame < last; ++frame) {
        if (!draw(drawn, frame)) return false;
        const uint8_t* a = drawn + from;
        for (size_t i = 0; i < bytes; ++i) {
            const uint8_t* row = table + a[i] * 256;
            if (known[i] >= 0) {
                known[i] = row[known[i]];
                continue;
            }
            const ValueSet& next = frame == first ? rowValues[a[i]] : memo.Map(sets[i], a[i], table);
            if (Count(next) == 1) {
                known[i] = static_cast<int16_t>(OnlyValue(next));
                --unknown;
            } else {
                sets[i] = next;
            }
        }
    }
    if (unknown != 0) return false;
    for (size_t i = 0; i < bytes; ++i) trail[from + i] = static_cast<uint8_t>(known[i]);
    return true;
}

}  // namespace nebula
