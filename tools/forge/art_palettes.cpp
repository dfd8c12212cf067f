// art_palettes.cpp -- the colours of the pictures.
//
// The tile, overlay and object pictures share one palette, and the blend
// table is computed from it: each entry is the palette colour nearest to the
// mean of two colours. The palette is therefore built for blending. It is a
// set of straight ramps that all start at one dark base colour (entry 31, the
// object scene's background), so that the mean of the base and a ramp colour
// is again a colour of the same ramp, half way down: trails fade back to the
// background step by step and never stick. Entry 15 is a gold tint: the
// object scene mixes its texture with it to make the second texture, and the
// palette holds that mix of every chrome, sky and earth step exactly, so the
// gold texture is the chrome one turned to gold. Entry 0 is black, which the
// blend leaves see-through.
//
// The other palettes: a grey ramp for height maps seen on their own, and the
// colours the scenes themselves put in place of a picture's palette (title,
// hue, cloud) so that the previews show what the viewer sees.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "forge/art.h"
#include "gfx/palette.h"

namespace forge {

namespace {

// Halves go to the even neighbour, as the blend table's builder rounds.
int MeanEven(int a, int b) {
    const int s = a + b, q = s / 2;
    return (s & 1) && (q & 1) ? q + 1 : q;
}

Rgb Mean(Rgb a, Rgb b) {
    return {static_cast<uint8_t>(MeanEven(a.r, b.r)), static_cast<uint8_t>(MeanEven(a.g, b.g)),
            static_cast<uint8_t>(MeanEven(a.b, b.b))};
}

bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

Rgb Lerp(Rgb a, Rgb b, int step, int steps) {
    auto ch = [&](int u, int v) { return static_cast<uint8_t>(std::lround(u + (v - u) * double(step) / steps)); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Collects distinct colours; ramps are lists of them, given indices at the end.
struct Collector {
    std::vector<Rgb> colours;
    int Add(Rgb c) {
        for (size_t i = 0; i < colours.size(); ++i)
            if (Same(colours[i], c)) return static_cast<int>(i);
        colours.push_back(c);
        return static_cast<int>(colours.size()) - 1;
    }
    std::vector<int> Line(Rgb from, Rgb to, int steps) {
        std::vector<int> r;
        for (int s = 0; s <= steps; ++s) r.push_back(Add(Lerp(from, to, s, steps)));
        return r;
    }
    std::vector<int> Mixed(Rgb tint, const std::vector<int>& of) {
        std::vector<int> r;
        for (int i : of) r.push_back(Add(Mean(tint, colours[i])));
        return r;
    }
};

BlendPalette MakeShared() {
    // The base has even channels: the mean of an even value and its
    // neighbour rounds (halves to even) back to it, so every channel of a
    // trail can reach the base exactly.
    const Rgb black = {0, 0, 0}, base = {2, 4, 10}, gold = {63, 41, 6};
    Collector c;
    c.Add(black);
    c.Add(base);
    c.Add(gold);
    // The steps by which black fades up to the base (the object scene starts
    // from a black page).
    c.Add({1, 2, 5});
    c.Add({2, 3, 8});
    const std::vector<int> chrome = c.Line(base, {63, 63, 63}, 30);
    const std::vector<int> sky = c.Line(base, {24, 42, 63}, 26);
    const std::vector<int> earth = c.Line(base, {40, 32, 28}, 22);
    std::vector<int> goldRamp = c.Line(base, {62, 40, 6}, 19);
    goldRamp.push_back(c.Add(gold));
    const std::vector<int> gilt = c.Mixed(gold, chrome);
    const std::vector<int> giltSky = c.Mixed(gold, sky);
    const std::vector<int> giltEarth = c.Mixed(gold, earth);
    const std::vector<int> rose = c.Line(base, {60, 18, 44}, 22);
    // The rest of the entries: a ramp to teal, as long as room allows.
    std::vector<int> teal;
    Collector best = c;
    for (int steps = 2; steps < 200; ++steps) {
        Collector trial = c;
        std::vector<int> t = trial.Line(base, {8, 50, 46}, steps);
        if (trial.colours.size() > 256) break;
        best = trial;
        teal = t;
    }
    c = best;
    // Should the teal ramp fall short of the last entries, pale violets fill them.
    for (int k = 0; c.colours.size() < 256; ++k)
        c.Add({static_cast<uint8_t>(40 + k % 24), static_cast<uint8_t>(30 + k / 24), 63});

    // Indices: black 0, gold 15, base 31. Ties in the blend go to the lower
    // index, so the colours nearest the base take the indices just after
    // it, in order of their distance from it (a trail then always moves on
    // towards the base), and the 28 colours farthest from it, which no
    // trail passes near, fill the indices below it.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(c.colours.size()); ++i)
        if (i > 2) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Distance(c.colours[a], base) < Distance(c.colours[b], base); });
    std::vector<int> indexOf(c.colours.size(), 0);
    indexOf[0] = kBlendBlack;
    indexOf[1] = kBlendBase;
    indexOf[2] = kBlendGold;
    std::vector<int> low;
    for (int i = 1; i < 31; ++i)
        if (i != kBlendGold) low.push_back(i);
    const size_t far = std::min(low.size(), order.size());
    for (size_t k = 0; k < far; ++k) indexOf[order[order.size() - 1 - k]] = low[k];
    for (size_t k = 0; k + far < order.size(); ++k) indexOf[order[k]] = 32 + static_cast<int>(k);

    BlendPalette bp;
    for (size_t i = 0; i < c.colours.size(); ++i) bp.palette.c[indexOf[i]] = c.colours[i];
    auto ramp = [&](const std::vector<int>& slots) {
        Ramp r;
        for (int s : slots) r.index.push_back(static_cast<uint8_t>(indexOf[s]));
        return r;
    };
    bp.chrome = ramp(chrome);
    bp.sky = ramp(sky);
    bp.earth = ramp(earth);
    bp.gold = ramp(goldRamp);
    bp.gilt = ramp(gilt);
    bp.giltSky = ramp(giltSky);
    bp.giltEarth = ramp(giltEarth);
    bp.rose = ramp(rose);
    bp.teal = ramp(teal);
    return bp;
}

}  // namespace

const BlendPalette& SharedPalette() {
    static const BlendPalette shared = MakeShared();
    return shared;
}

Palette GreyHeightPalette() {
    Palette p;
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = static_cast<uint8_t>(i >> 2);
        p.c[i] = {v, v, static_cast<uint8_t>(std::min(63, (i >> 2) + 2))};
    }
    return p;
}

Palette TitleLookPalette() {
    // The title scene's own colours: a slate ramp, a blue ramp over the
    // middle (where flat relief lies) and a pale ramp for the highlights.
    Palette p;
    for (int i = 0; i < 128; ++i) p.c[i] = {uint8_t(i / 8), uint8_t(i / 8), uint8_t(i / 4)};
    for (int i = 0; i < 128; ++i) {
        const uint8_t v = static_cast<uint8_t>(i / 8 + i / 4 + 16);
        p.c[128 + i] = {v, v, uint8_t(i / 4 + 32)};
    }
    for (int i = 0; i < 128; ++i) p.c[64 + i] = {uint8_t(i / 8), uint8_t(i / 4), uint8_t(i / 2)};
    return p;
}

Palette HueLookPalette() {
    nebula::BuildHuePalette();
    Palette p;
    for (int i = 0; i < 256; ++i) p.c[i] = nebula::MasterPalette[i];
    return p;
}

Palette SpritePalette() {
    // The cloud scene shows the sprites' raw values only in the strips
    // above and below its frame, where the emboss leaves the page as the
    // zoomed trail had it: a dim blue ramp up to about the frame's colour
    // keeps those strips quiet.
    Palette p;
    for (int i = 0; i <= 65; ++i) {
        const double t = i / 65.0;
        p.c[i] = {static_cast<uint8_t>(std::lround(6 * t)), static_cast<uint8_t>(std::lround(11 * t)),
                  static_cast<uint8_t>(std::lround(18 * t))};
    }
    return p;
}

}  // namespace forge
