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

struct Filler {
    Palette* p;
    bool used[256] = {};
    int next = 1;

    // The index of a colour: an existing entry that holds it, else the next free one.
    uint8_t Put(Rgb c) {
        for (int i = 0; i < 256; ++i)
            if (used[i] && Same(p->c[i], c)) return static_cast<uint8_t>(i);
        while (next < 256 && used[next]) ++next;
        if (next >= 256) return NearestColour(*p, c.r, c.g, c.b);
        used[next] = true;
        p->c[next] = c;
        return static_cast<uint8_t>(next);
    }
    void Fix(int index, Rgb c) {
        used[index] = true;
        p->c[index] = c;
    }
    int Free() const {
        int n = 0;
        for (int i = 1; i < 256; ++i) n += used[i] ? 0 : 1;
        return n;
    }
};

Rgb Lerp(Rgb a, Rgb b, int step, int steps) {
    auto ch = [&](int u, int v) { return static_cast<uint8_t>(std::lround(u + (v - u) * double(step) / steps)); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

Ramp MakeRamp(Filler& f, Rgb base, Rgb end, int steps) {
    Ramp r;
    r.index.push_back(kBlendBase);
    for (int s = 1; s <= steps; ++s) r.index.push_back(f.Put(Lerp(base, end, s, steps)));
    return r;
}

Ramp MixRamp(Filler& f, const Palette& p, Rgb tint, const Ramp& of) {
    Ramp r;
    for (uint8_t i : of.index) r.index.push_back(f.Put(Mean(tint, p.c[i])));
    return r;
}

BlendPalette MakeShared() {
    BlendPalette bp;
    Filler f{&bp.palette};
    const Rgb base = {2, 3, 9}, gold = {63, 41, 6};
    f.Fix(kBlendBlack, {0, 0, 0});
    f.Fix(kBlendBase, base);
    f.Fix(kBlendGold, gold);
    bp.chrome = MakeRamp(f, base, {63, 63, 63}, 30);
    bp.sky = MakeRamp(f, base, {24, 42, 63}, 26);
    bp.earth = MakeRamp(f, base, {46, 32, 21}, 22);
    bp.gold = MakeRamp(f, base, {62, 40, 6}, 19);
    bp.gold.index.push_back(kBlendGold);
    bp.gilt = MixRamp(f, bp.palette, gold, bp.chrome);
    bp.giltSky = MixRamp(f, bp.palette, gold, bp.sky);
    bp.giltEarth = MixRamp(f, bp.palette, gold, bp.earth);
    bp.rose = MakeRamp(f, base, {60, 18, 44}, 22);
    // The rest of the entries: a ramp to teal.
    bp.teal = MakeRamp(f, base, {8, 50, 46}, std::max(2, f.Free()));
    return bp;
}

}  // namespace

uint8_t NearestColour(const Palette& p, int r, int g, int b) {
    int best = 1 << 20, at = 0;
    for (int i = 0; i < 256; ++i) {
        const int d = std::abs(p.c[i].r - r) + std::abs(p.c[i].g - g) + std::abs(p.c[i].b - b);
        if (d < best) {
            best = d;
            at = i;
        }
    }
    return static_cast<uint8_t>(at);
}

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
    // A glow from black through deep blue to white, over the values 0..65
    // that the sprite uses; the cloud scene reads only these entries.
    Palette p;
    for (int i = 0; i <= 65; ++i) {
        const double t = i / 65.0;
        p.c[i] = {static_cast<uint8_t>(std::lround(63 * t * t * t)), static_cast<uint8_t>(std::lround(63 * t * t)),
                  static_cast<uint8_t>(std::lround(63 * std::sqrt(t)))};
    }
    return p;
}

Palette CloudLookPalette() {
    Palette p = HueLookPalette();  // what the landscape scene leaves above 191
    const Palette sprite = SpritePalette();
    for (int i = 0; i <= 65; ++i) p.c[i] = sprite.c[i];
    for (int i = 0; i < 128; ++i) p.c[64 + i] = {uint8_t(i / 8), uint8_t(i / 4), uint8_t(i / 2)};
    p.c[255] = {5, 10, 13};
    return p;
}

}  // namespace forge
