// unseen.h -- a page that a scene's frames carry on, found without them.
//
// A seek to a later scene plays a scene's frames unseen, and most of what
// they draw is thrown away by the next scene's Prepare. Two scenes carry a
// page on into the scenes after them: the blur runs over a page's tail as
// well, so the tunnel's PageA and the cloud's trail hand 1536 bytes past
// the picture to the landscape and the finale, whose pictures read them.
//
// Each of those frames maps its page by a function that never lowers a
// byte of the result when a byte of the page grows (the blur's sums and
// shifts, the zoom's copies, drawing over it). So over the scene's last
// stretch the frames are run twice, from a page of all 0 and one of all
// 255: the true page lies between the two, byte by byte, and wherever they
// have come together it is known exactly. Where they have not by the
// scene's end, the scene's frames are run again from the page as the scene
// began, with the inputs each frame recorded: slower, never different.
//
// A trail that each frame blends a new drawing into through a colour table
// is no such map, but each byte of it goes on from its own value and the
// drawing's byte alone. There every value a byte could hold is followed,
// as a set, through the frames (CarryBlendedTrail).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/page.h"

namespace nebula {

// The rows before its end row over which a scene runs the two pages: the
// tunnel's and the cloud's have come together within some 300 frames,
// about 40 rows of the song.
constexpr int kCarryRows = 64;
// The frames a seek to a moment inside such a scene runs the two pages
// over before the frame it draws (CarryBracket).
constexpr size_t kCarryFrames = 400;

// One frame of the carried page; `frame` counts from the scene's first,
// `scratch` is a page of its own.
using CarriedStep = void (*)(Page page, Page scratch, size_t frame);

struct CarriedPage {
    Page page = nullptr;             // where the scene keeps it
    uint32_t from = 0, to = 0;       // the bytes the next scenes read
    std::vector<uint8_t> start;      // the page as the scene began
    size_t frames = 0;               // frames played unseen so far
    std::vector<uint8_t> low, high;  // from all 0 and from all 255
    bool bracketing = false;         // the two pages run
    bool met = false;                // ... and have come together
    std::vector<uint8_t> scratch;
};

// At the scene's first unseen frame, before it changes the page.
void CarryBegin(CarriedPage& c, Page page, uint32_t from, uint32_t to);
// Every unseen frame, its inputs recorded: `late` from kCarryRows rows
// before the scene's end row on.
void CarryFrame(CarriedPage& c, bool late, CarriedStep step);
// After the scene's last frame: bytes [from, to) of the page as the
// frames leave them.
void CarryEnd(CarriedPage& c, CarriedStep step);

// The same for a page whose frames so far were recorded: frames [first,
// last) run from all 0 and from all 255; where bytes [from, to) of the two
// come out the same they go into `page` and it returns true, else it leaves
// `page` alone and returns false.
bool CarryBracket(Page page, uint32_t from, uint32_t to, size_t first, size_t last, CarriedStep step);

// Every value each byte of a trail could hold, followed through the
// frames that blend a drawing into it, move its bytes about or draw over
// it. Each byte holds the number of its set: 0 to 255 for one value, known;
// from 256 on, sets met so far (256 is "any value"). A set and a drawn
// byte always lead to the same set, so each step is looked up once.
struct TrailSets {
    const uint8_t* table = nullptr;       // the blend: table[drawn * 256 + trail]
    std::vector<uint32_t> ids;            // one per byte of the page
    std::vector<std::array<uint64_t, 4>> sets;  // sets 256 on, one bit per value
    std::vector<int32_t> next;            // (set - 256) * 256 + drawn -> set, or -1
    std::unordered_map<std::string, uint32_t> known;  // a set's bits -> its number
    bool overflowed = false;              // too many sets: nothing is known
    std::vector<uint32_t> moved;
};

constexpr uint32_t kAnyValue = 256;

// Every byte may hold any value; `table` is the blend.
void TrailBegin(TrailSets& t, const uint8_t* table);
// Byte p holds v (a value known, or drawn over it).
inline void TrailHolds(TrailSets& t, uint32_t p, uint8_t v) { t.ids[p] = v; }
// The frame's blend over bytes [from, to): trail = table[drawn * 256 + trail].
void TrailBlend(TrailSets& t, const uint8_t* drawn, uint32_t from, uint32_t to);
// Bytes [from, to) take what byte source[p] held.
void TrailMove(TrailSets& t, const uint16_t* source, uint32_t from, uint32_t to);
// Where every byte of [from, to) holds one value, those go into `page` and
// it returns true; else it leaves `page` alone and returns false.
bool TrailKnown(const TrailSets& t, Page page, uint32_t from, uint32_t to);

// A frame's drawing for a blended trail: frame `frame`'s page into
// `drawn`; false where it cannot be drawn alone.
using DrawnStep = bool (*)(Page drawn, size_t frame);

// A trail that frames [first, last) each blend their drawing into, byte by
// byte, over bytes [from, to), with nothing else moving it: each byte
// starts as any value; where every one has come to a single value by the
// last frame, those go into the trail and it returns true. Where any has
// not, or a drawing could not be made, it leaves the trail alone and
// returns false. `drawn` is a page of its own.
bool CarryBlendedTrail(Page trail, const uint8_t* table, uint32_t from, uint32_t to, size_t first, size_t last,
                       DrawnStep draw, Page drawn);

}  // namespace nebula
