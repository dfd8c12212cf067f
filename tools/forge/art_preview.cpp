// art_preview.cpp -- PNG previews of the art, as the scenes show it.
//
// `t_nebula-forge --preview DIR` writes the art files into DIR and then,
// loading them back through the demo's own loaders and filters, a PNG of
// every picture with its own palette, one of each picture the way its scene
// shows it (through the title or hue palette, blurred, embossed, rotated,
// blended), a sheet of the font's glyphs and the titles, and each object in
// a few poses. Pictures are written at twice their size.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "forge/art.h"
#include "forge/art_draw.h"
#include "flow/scenes.h"
#include "flow/startup.h"
#include "forge/forge.h"
#include "gfx/blend.h"
#include "gfx/filters.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "gfx/wirefont.h"
#include "platform/platform.h"
#include "render3d/cloud.h"
#include "render3d/o3d.h"
#include "render3d/renderer.h"
#include "render3d/transform.h"
#include "sound/tick.h"

namespace forge {

namespace {

using nebula::Page;

// The colours the DAC holds now.
Palette DacColours() {
    Palette p;
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        nebula::PlatformGetDac(static_cast<uint8_t>(i), rgb);
        p.c[i] = {rgb[0], rgb[1], rgb[2]};
    }
    return p;
}

// A sheet of 320x200 frames, `columns` wide, each pixel doubled.
struct Sheet {
    int columns, rows;
    std::vector<uint8_t> rgb;
    Sheet(int c, int r) : columns(c), rows(r), rgb(size_t(c) * 640 * r * 400 * 3, 0) {}
    void Put(int slot, const uint8_t* page, const Palette& pal) {
        const int ox = (slot % columns) * 640, oy = (slot / columns) * 400;
        const int stride = columns * 640;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                const Rgb c = pal.c[page[(y / 2) * 320 + x / 2]];
                uint8_t* o = &rgb[(size_t(oy + y) * stride + ox + x) * 3];
                o[0] = nebula::PlatformDacTo8Bits(c.r);
                o[1] = nebula::PlatformDacTo8Bits(c.g);
                o[2] = nebula::PlatformDacTo8Bits(c.b);
            }
        }
    }
    bool Save(const std::string& path) const { return WritePng(path, columns * 640, rows * 400, rgb); }
};

struct Preview {
    std::string dir;
    std::string archive;
    int failures = 0;

    void Save(const Sheet& s, const std::string& name) {
        const std::string path = dir + "/" + name + ".png";
        if (!s.Save(path)) {
            std::fprintf(stderr, "t_nebula-forge: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    void Load(Page page, int entry, uint8_t last, uint8_t base) {
        nebula::LoadPcx(page, archive, last, base, nebula::kArchivePictures[entry]);
    }
};

void Fade(uint16_t saturation, uint16_t brightness) { nebula::FadePalette(255, saturation, brightness, 0); }

void TitlePaletteLook() {
    const Palette t = TitleLookPalette();
    for (int i = 0; i < 256; ++i) nebula::SetPaletteEntry(static_cast<uint8_t>(i), t.c[i].r, t.c[i].g, t.c[i].b);
}

void PreviewPictures(Preview& pv, ArtArchive& art) {
    for (int i = 0; i < kPictureCount; ++i) {
        nebula::ClearPage(nebula::PageA);
        pv.Load(nebula::PageA, i, 255, 0);
        Sheet s(1, 1);
        s.Put(0, nebula::PageA, art.pictures[i].palette);
        char name[32];
        std::snprintf(name, sizeof name, "%d-%s", i + 1, nebula::kArchivePictures[i].name);
        pv.Save(s, name);
    }
}

void PreviewHidden(Preview& pv) {
    nebula::ClearPage(nebula::PageA);
    pv.Load(nebula::PageA, 0, 255, 0);
    Fade(127, 128);
    Sheet s(1, 1);
    s.Put(0, nebula::PageA, DacColours());
    pv.Save(s, "scene-hidden");
}

void PreviewTitles(Preview& pv) {
    // Scene 1: the picture with colour base 1, blurred twice.
    nebula::ClearPage(nebula::PageA);
    pv.Load(nebula::PageA, 1, 255, 1);
    nebula::BlurPage(nebula::PageA);
    nebula::BlurPage(nebula::PageA);
    nebula::ClearPage(nebula::PageB);
    TitlePaletteLook();
    const Palette pal = TitleLookPalette();
    Sheet s(2, 2);
    const int32_t ticks[4] = {0, 700, 1400, 2100};
    for (int k = 0; k < 4; ++k) {
        const int32_t t = ticks[k];
        nebula::ComposeTitle(t, "MUSIC VIDEO", static_cast<int16_t>(t / 15), static_cast<int16_t>(140 - t / 29), 2,
                           4.0L);
        s.Put(k, nebula::PageB, pal);
    }
    pv.Save(s, "scene-title");

    // Scene 7: the finale picture, colour base 0, one blur pass per frame.
    nebula::ClearPage(nebula::PageA);
    pv.Load(nebula::PageA, 7, 255, 0);
    nebula::BlurPage(nebula::PageA);
    nebula::BlurPage(nebula::PageA);
    nebula::ClearPage(nebula::PageB);
    Sheet f(2, 2);
    const int32_t fticks[4] = {0, 350, 700, 1050};
    for (int k = 0; k < 4; ++k) {
        const int32_t t = fticks[k];
        nebula::ComposeTitle(t, "STARFALLEN", static_cast<int16_t>(160 - t / 10), static_cast<int16_t>(t / 19 + 40), 1,
                           5.0L);
        f.Put(k, nebula::PageB, pal);
    }
    pv.Save(f, "scene-finale");
}

void PreviewTiles(Preview& pv) {
    using namespace nebula;
    ClearPage(PageC);
    ClearPage(PageB);
    pv.Load(PageC, 2, 255, 0);
    pv.Load(PageB, 3, 255, 0);
    LayOverlayUnderTiles(PageC, PageB);
    Fade(127, 127);
    const Palette pal = DacColours();
    Sheet s(2, 2);
    int32_t spin = 10000;
    int slot = 0;
    for (int frame = 0; frame < 400 && slot < 4; ++frame) {
        spin += 4;
        RotateTiles(2600 + frame * 2, spin, 0, PageC, PageA);
        BlendPages(PageA, PageB, 0, 64000);
        StampOverlay(PageC, PageB);
        if (frame % 100 == 60) s.Put(slot++, PageB, pal);
    }
    pv.Save(s, "scene-tile");
    // The rotated tiles alone, at the smallest and the largest scale.
    Sheet r(2, 1);
    RotozoomTile(PageC, PageA, 30, 1.6L, 160, 100);
    r.Put(0, PageA, pal);
    RotozoomTile(PageC, PageA, 30, 3.6L, 160, 100);
    r.Put(1, PageA, pal);
    pv.Save(r, "scene-tile-rotated");
}

bool LoadObjects(Preview& pv) {
    nebula::O3dObject* objects[kObjectCount] = {&nebula::Object1, &nebula::Object2, &nebula::Object3};
    for (int k = 0; k < kObjectCount; ++k) {
        nebula::O3dObject& o = *objects[k];
        nebula::FreeO3dObject(o);
        o.FileName = pv.dir + "/" + nebula::kObjectFiles[k].name;
        o.Scale = nebula::kObjectFiles[k].scale;
        nebula::LoadO3dObject(o);
    }
    return true;
}

void PrepareObjectTextures(Preview& pv) {
    using namespace nebula;
    ClearPage(PageC);
    pv.Load(PageC, 4, 255, 0);
    BuildObjectTextures(PageC, PageD, PageA);
}

// The three objects turned and placed as the scene does at tick T, at an
// order position where all of them are in full view.
void PlaceObjects(int32_t t) {
    using namespace nebula;
    constexpr uint16_t kAllInView = 26;
    const int32_t saved = sound::TickCount.load();
    sound::TickCount.store(t);
    TurnObjects();
    PlaceObject1();
    PlaceObject2(kAllInView, kAllInView * 64);
    PlaceObject3(kAllInView, kAllInView * 64);
    sound::TickCount.store(saved);
}

void PreviewObjects(Preview& pv) {
    using namespace nebula;
    LoadObjects(pv);
    PrepareObjectTextures(pv);
    const Palette pal = DacColours();
    Reveal = 1.0L;
    // The scene: all three objects with their trails.
    ClearPage(PageB);
    ClearPage(PageA);
    Sheet s(2, 2);
    int slot = 0;
    for (int frame = 0; frame < 240 && slot < 4; ++frame) {
        PlaceObjects(1800 + frame * 3);
        RenderMode = 2;
        DrawO3dObject(Object1, PageA, PageC);
        DrawO3dObject(Object2, PageA, PageC);
        RenderMode = 8;
        DrawO3dObject(Object3, PageA, PageC);
        RenderMode = 2;
        BlendPages(PageA, PageB, 0, 64000);
        if (frame % 60 == 59) s.Put(slot++, PageB, pal);
        FillPage(PageA, kObjectBackground);
    }
    pv.Save(s, "scene-objects");
    // Each object alone in six poses, centred, without trails.
    O3dObject* objects[3] = {&Object1, &Object2, &Object3};
    for (int k = 0; k < 3; ++k) {
        Sheet poses(3, 2);
        for (int pose = 0; pose < 6; ++pose) {
            O3dObject& o = *objects[k];
            const int16_t t = static_cast<int16_t>(pose * 37 + 11);
            o.AngleX = static_cast<int16_t>((k == 2 ? 4 : 1) * t % 628);
            o.AngleY = static_cast<int16_t>((k == 2 ? 3 : 2) * t % 628);
            o.AngleZ = static_cast<int16_t>((k == 0 ? 3 : 1) * t % 628);
            o.ScreenX = 160;
            o.ScreenY = 100;
            FillPage(PageA, kBlendBase);
            RenderMode = k == 2 ? 8 : 2;
            DrawO3dObject(o, PageA, PageC);
            poses.Put(pose, PageA, pal);
        }
        pv.Save(poses, "object" + std::to_string(k + 1));
    }
    RenderMode = 2;
    // Object 1 being built up, face by face.
    Sheet build(3, 1);
    for (int k = 0; k < 3; ++k) {
        Reveal = ToReal48((k + 1) * 0.3L);
        Object1.AngleX = 40;
        Object1.AngleY = 80;
        Object1.AngleZ = 120;
        Object1.ScreenX = 160;
        Object1.ScreenY = 100;
        FillPage(PageA, kBlendBase);
        DrawO3dObject(Object1, PageA, PageC);
        build.Put(k, PageA, pal);
    }
    Reveal = 1.0L;
    pv.Save(build, "object1-reveal");
}

void PreviewTunnel(Preview& pv) {
    using namespace nebula;
    ClearPage(PageB);
    pv.Load(PageB, 5, 255, 0);
    FillTunnelTextureTail(PageB);
    BuildHuePalette();
    Fade(127, 126);
    const Palette pal = DacColours();
    // The scene's distance and angle tables, and the wave that bends the
    // depth with the angle.
    BuildTunnelWave();
    BuildDistanceTable(PageC);
    BuildAngleTable(PageC);
    Sheet s(2, 2);
    const int32_t ticks[4] = {0, 60, 400, 1300};
    for (int k = 0; k < 4; ++k) {
        TunnelFrame(ticks[k], PageC, PageB, PageA);
        s.Put(k, PageA, pal);
    }
    pv.Save(s, "scene-tunnel");
}

void PreviewCloud(Preview& pv) {
    using namespace nebula;
    BuildHuePalette();  // the landscape scene leaves these colours above the ramp
    ClearPage(PageC);
    ClearPage(PageA);
    ClearPage(PageB);
    pv.Load(PageC, 6, 65, 0);
    SetPaletteEntry(255, 5, 10, 13);
    for (int i = 0; i < 128; ++i)
        SetPaletteEntry(static_cast<uint8_t>(64 + i), static_cast<uint8_t>(i / 8), static_cast<uint8_t>(i / 4),
                        static_cast<uint8_t>(i / 2));
    Fade(127, 110);
    const Palette pal = DacColours();
    // A ring of points at several depths, then one step of the scene's
    // filters: blur, emboss, frame.
    Lcg rng{77};
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * M_PI / 24;
        const int16_t z = static_cast<int16_t>(-120 + (i % 6) * 50);
        Vec3w p = {static_cast<int16_t>(160 + std::cos(a) * 110), static_cast<int16_t>(100 + std::sin(a) * 70), z};
        DrawCloudPoint(p, PageC, PageA);
    }
    for (int i = 0; i < 6; ++i) {
        Vec3w p = {static_cast<int16_t>(rng.Range(80, 240)), static_cast<int16_t>(rng.Range(60, 140)),
                   static_cast<int16_t>(rng.Range(-100, 120))};
        DrawCloudPoint(p, PageC, PageA);
    }
    Sheet s(2, 1);
    Palette spritePal = SpritePalette();
    s.Put(0, PageA, spritePal);
    BlurPage(PageA);
    EmbossPage(PageB, PageA, 6.0L, 1.3L);
    HLine(10, 309, 10, 255, PageB);
    HLine(10, 309, 190, 255, PageB);
    VLine(10, 190, 10, 255, PageB);
    VLine(10, 190, 309, 255, PageB);
    s.Put(1, PageB, pal);
    pv.Save(s, "scene-cloud");
}

void PreviewFont(Preview& pv) {
    using namespace nebula;
    // The glyphs' own values (drawn as value / 2) on a grey ramp, then the
    // same lines as the title scenes make of them.
    const Palette grey = GreyHeightPalette();
    Palette half;
    for (int i = 0; i < 256; ++i) half.c[i] = grey.c[std::min(255, i * 2)];
    Sheet s(1, 3);
    const std::string chars = WireFontCharacters();
    for (int slot = 0; slot < 2; ++slot) {
        ClearPage(PageC);
        for (int l = 0; l < 5; ++l) {
            const size_t first = static_cast<size_t>(slot * 40 + l * 8);
            if (first < chars.size())
                WireText(4, static_cast<int16_t>(l * 40), chars.substr(first, 8), WireFont, PageC, 1, 0);
        }
        s.Put(slot, PageC, half);
    }
    FillPage(PageC, 40);
    WireText(4, 30, "MUSIC VIDEO", WireFont, PageC, 1, 0);
    WireText(12, 110, "STARFALLEN", WireFont, PageC, 1, 0);
    BlurPage(PageC);
    BlurPage(PageC);
    ClearPage(PageB);
    EmbossPage(PageB, PageC, 4.0L, 1.1L);
    s.Put(2, PageB, TitleLookPalette());
    pv.Save(s, "font");
}

}  // namespace

int PreviewArt(const std::string& previewDir) {
    std::error_code ec;
    std::filesystem::create_directories(previewDir, ec);
    if (int rc = ForgeArt(previewDir)) return rc;
    Preview pv{previewDir, previewDir + "/t_nebula.dat"};
    ArtArchive art = BuildArchive();

    using namespace nebula;
    PageA = AllocPage();
    PageB = AllocPage();
    PageC = AllocPage();
    PageD = AllocPage();
    if (!LineBuffer) LineBuffer = static_cast<uint8_t*>(std::calloc(kScreenWidth, 1));
    BlendTable = art.bytes.data();
    BuildSinTables();
    BuildRotTables();
    BuildCloudTables();
    WireFont.FileName = previewDir + "/wire.fnt";
    LoadWireFont(WireFont, 0);

    PreviewPictures(pv, art);
    PreviewHidden(pv);
    PreviewTitles(pv);
    PreviewTiles(pv);
    PreviewObjects(pv);
    PreviewTunnel(pv);
    PreviewCloud(pv);
    PreviewFont(pv);

    BlendTable = nullptr;
    FreeWireFont(WireFont);
    for (O3dObject* o : {&Object1, &Object2, &Object3}) FreeO3dObject(*o);
    FreePage(PageA);
    FreePage(PageB);
    FreePage(PageC);
    FreePage(PageD);
    std::printf("previews written to %s\n", previewDir.c_str());
    return pv.failures ? 1 : 0;
}

}  // namespace forge
