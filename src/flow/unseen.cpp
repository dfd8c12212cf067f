// unseen.cpp -- a page that a scene's frames carry on, found without them.
#include "flow/unseen.h"

#include <bit>
#include <cstring>

namespace nebula {

// Works out what a run of frames leaves in a page, either by squeezing it between two extreme
// starting pages or by following sets of possible byte values. CarryBegin, then CarryFrame for
// each frame, then CarryEnd share one CarriedPage, whose saved start allows a full replay;
// CarryBracket does the squeeze in one call and gives up instead of replaying. CarryBlendedTrail
// drives the Trail functions, where a byte's id below 256 is its value and a higher one names a
// set.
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
    // The whole page is compared, not just [from, to), because a later step may read bytes outside
    // that range.
    c.met = std::memcmp(c.low.data(), c.high.data(), kPageBytes) == 0;
}

void CarryEnd(CarriedPage& c, CarriedStep step) {
    const size_t bytes = c.to - c.from;
    // No frame follows, so agreement inside [from, to) is enough here. Without a late frame, low
    // and high were never filled, hence the bracketing test first.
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
        // Once met, high is no longer stepped and goes stale, so met must stay true without
        // comparing again.
        met = met || std::memcmp(low.data(), high.data(), kPageBytes) == 0;
    }
    if (!met && std::memcmp(low.data() + from, high.data() + from, to - from) != 0) return false;
    std::memcpy(page + from, low.data() + from, to - from);
    return true;
}

using ValueSet = std::array<uint64_t, 4>;

// More sets than this (each with its row of 256 next sets, 1 KiB) and the
// trail is not followed; the objects' trail meets up to some 7000.
constexpr size_t kMaxSets = 1 << 15;

// A set of one value returns the value itself: bit 5 of word 1 alone gives 64 + 5 = 69. `only`
// means something just when count is 1.
static uint32_t Intern(TrailSets& t, const ValueSet& s) {
    int count = 0, only = 0;
    for (int w = 0; w < 4; ++w) {
        count += std::popcount(s[w]);
        if (s[w]) only = w * 64 + std::countr_zero(s[w]);
    }
    if (count == 1) return static_cast<uint32_t>(only);
    const std::string key(reinterpret_cast<const char*>(s.data()), sizeof s);
    if (auto it = t.known.find(key); it != t.known.end()) return it->second;
    if (t.sets.size() >= kMaxSets) {
        // The id returned is still a valid index, so lookups stay in range; the flag makes the
        // result unusable.
        t.overflowed = true;
        return kAnyValue;
    }
    const uint32_t id = static_cast<uint32_t>(kAnyValue + t.sets.size());
    t.sets.push_back(s);
    t.next.resize(t.next.size() + 256, -1);
    t.known.emplace(key, id);
    return id;
}

void TrailBegin(TrailSets& t, const uint8_t* table) {
    t.table = table;
    t.ids.assign(kPageBytes, kAnyValue);
    t.sets.clear();
    t.next.clear();
    t.known.clear();
    t.overflowed = false;
    // Interned first into the emptied list, the full set gets number 256 + 0, which the ids filled
    // in above already use.
    Intern(t, ValueSet{~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}});
}

static uint32_t NextSet(TrailSets& t, uint32_t id, uint8_t drawn) {
    const size_t at = (id - kAnyValue) * 256 + drawn;
    if (t.next[at] >= 0) return static_cast<uint32_t>(t.next[at]);
    const uint8_t* row = t.table + drawn * 256;
    ValueSet out{};
    const ValueSet from = t.sets[id - kAnyValue];
    for (int w = 0; w < 4; ++w)
        for (uint64_t m = from[w]; m; m &= m - 1) {
            const uint8_t v = row[w * 64 + std::countr_zero(m)];
            out[v >> 6] |= uint64_t{1} << (v & 63);
        }
    const uint32_t to = Intern(t, out);
    // Stored by index after Intern, which may have resized t.next and moved its storage.
    t.next[at] = static_cast<int32_t>(to);
    return to;
}

void TrailBlend(TrailSets& t, const uint8_t* drawn, uint32_t from, uint32_t to) {
    const uint8_t* table = t.table;
    for (uint32_t p = from; p < to; ++p) {
        const uint32_t id = t.ids[p];
        t.ids[p] = id < kAnyValue ? table[drawn[p] * 256 + id] : NextSet(t, id, drawn[p]);
    }
}

void TrailMove(TrailSets& t, const uint16_t* source, uint32_t from, uint32_t to) {
    // Reading from a copy keeps a source byte already overwritten in this loop from passing on its
    // new id.
    t.moved.assign(t.ids.begin(), t.ids.end());
    for (uint32_t p = from; p < to; ++p) t.ids[p] = t.moved[source[p]];
}

bool TrailKnown(const TrailSets& t, Page page, uint32_t from, uint32_t to) {
    if (t.overflowed) return false;
    // Every byte is checked before the first is written, so a failure leaves the page untouched.
    for (uint32_t p = from; p < to; ++p)
        if (t.ids[p] >= kAnyValue) return false;
    for (uint32_t p = from; p < to; ++p) page[p] = static_cast<uint8_t>(t.ids[p]);
    return true;
}

bool CarryBlendedTrail(Page trail, const uint8_t* table, uint32_t from, uint32_t to, size_t first, size_t last,
                       DrawnStep draw, Page drawn) {
    if (first >= last || from >= to) return false;
    TrailSets t;
    TrailBegin(t, table);
    for (size_t frame = first; frame < last; ++frame) {
        if (!draw(drawn, frame)) return false;
        TrailBlend(t, drawn, from, to);
        if (t.overflowed) return false;
    }
    return TrailKnown(t, trail, from, to);
}

}  // namespace nebula
