// The PCX loader: decoding into the window, see-through 255, the colour
// base, the palette, pictures from a real encoder, and archives it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

namespace {

// Writes PCX files made in memory into an archive file, loads them with LoadPcx and checks the
// page, MasterPalette and the DAC. MakePcx builds the picture and WriteArchive surrounds it with
// filler, returning the offset and length that LoadPcx needs to find it. The page starts out
// filled with this value and not with 0, so that a drawn 0 differs from a pixel left alone. The
// last test uses a picture from an outside encoder as a check on the hand-made files.
constexpr uint8_t kFill = 250;  // what the page holds before a load

Bytes TestPalette() {
    Bytes pal(768);
    // Cut to a byte, so the values go round several times. i / 3 is the entry number, which makes
    // the steps between entries differ from those within one.
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(i * 7 + i / 3);
    return pal;
}

// A 256-colour PCX file: header with the window, the coded data, the marker
// byte and the palette.
Bytes MakePcx(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const Bytes& data, const Bytes& palette,
              uint16_t bytesPerLine = 0) {
    Bytes f(128, 0);
    // The standard PCX start: the signature, version 5, run-length coding and 8 bits per pixel.
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    // Stores 16 bits, low byte first. A negative edge keeps its two's complement form: -1 becomes
    // FFh FFh.
    auto word = [&](int at, int v) {
        f[at] = static_cast<uint8_t>(v & 0xFF);
        f[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    // Both corners belong to the window, so its width is x1 - x0 + 1.
    word(4, x0), word(6, y0), word(8, x1), word(10, y1);
    f[65] = 1;
    // 0 stands for the window's own width. Another value lets a test state a line length that does
    // not match.
    word(66, bytesPerLine ? bytesPerLine : x1 - x0 + 1);
    f.resize(128 + data.size() + 1 + palette.size());
    std::copy(data.begin(), data.end(), f.begin() + 128);
    // The marker sits just before the colours, which makes a full palette the last 768 bytes of
    // the entry.
    f[128 + data.size()] = 0x0C;
    std::copy(palette.begin(), palette.end(), f.begin() + 128 + data.size() + 1);
    return f;
}

// An archive holding `entry` after `before` filler bytes and `after` more.
struct Archive {
    uint32_t offset, length;
};
Archive WriteArchive(const std::string& name, const Bytes& entry, size_t before = 100, size_t after = 300) {
    // The filler bytes C1h and C3h both read as run counts, so decoding from a wrong offset would
    // draw something different.
    Bytes file(before + entry.size() + after, 0xC1);
    std::fill(file.begin(), file.begin() + before, 0xC3);
    std::copy(entry.begin(), entry.end(), file.begin() + before);
    WriteFile(name, file);
    return {static_cast<uint32_t>(before), static_cast<uint32_t>(entry.size())};
}

struct Pixel {
    int x, y, v;
};

}  // namespace

TEST(LoadPcx, DecodesIntoTheWindow) {
    ScratchDir dir("gfx_pcx_decode", /*enter=*/true);
    struct Case {
        const char* what;
        int16_t x1, y1;  // window (100, 50)-(x1, y1)
        // Added after the test for 255 and cut to a byte: with base 200, 100 becomes 300 - 256 =
        // 44 and 56 becomes 0. With base 1 a coded 254 is drawn as 255, while a coded 255 still
        // draws nothing.
        uint8_t base;
        // A byte from C0h up is a run count in its low six bits, followed by the value: C4h 9 is
        // four pixels of 9. Decoding ends once the window is full, but a run already begun is
        // completed: C3h 4 in a window of two pixels puts its third at the start of the row below.
        Bytes data;
        std::vector<Pixel> drawn;  // every pixel that changes
    } cases[] = {
        {"plain bytes", 103, 51, 0, {1, 2, 3, 4, 5, 6, 7, 8},
         {{100, 50, 1}, {101, 50, 2}, {102, 50, 3}, {103, 50, 4}, {100, 51, 5}, {101, 51, 6}, {102, 51, 7}, {103, 51, 8}}},
        {"runs", 103, 51, 0, {0xC4, 9, 0xC4, 10},
         {{100, 50, 9}, {101, 50, 9}, {102, 50, 9}, {103, 50, 9}, {100, 51, 10}, {101, 51, 10}, {102, 51, 10}, {103, 51, 10}}},
        {"a run byte C0h takes its value byte and draws nothing", 103, 50, 0, {0xC0, 5, 1, 2, 3, 4},
         {{100, 50, 1}, {101, 50, 2}, {102, 50, 3}, {103, 50, 4}}},
        {"a run of 255 moves on and leaves the page", 103, 50, 0, {0xC2, 255, 1, 2},
         {{102, 50, 1}, {103, 50, 2}}},
        {"a run goes on past the end of a line", 103, 51, 0, {1, 0xC6, 5, 2},
         {{100, 50, 1}, {101, 50, 5}, {102, 50, 5}, {103, 50, 5}, {100, 51, 5}, {101, 51, 5}, {102, 51, 5}, {103, 51, 2}}},
        {"a run is finished below the window", 101, 50, 0, {0xC3, 4}, {{100, 50, 4}, {101, 50, 4}, {100, 51, 4}}},
        {"colour base 1 shifts 0..254 to 1..255, 255 stays see-through", 103, 50, 1, {0, 0xC1, 254, 0xC1, 255, 1},
         {{100, 50, 1}, {101, 50, 255}, {103, 50, 2}}},
        {"colour base 200 wraps", 101, 50, 200, {100, 0xC1, 56}, {{100, 50, 44}, {101, 50, 0}}},
        // Coded lines one byte longer than the window, as bytes per line may
        // say: each line comes out one pixel further on than the one above.
        {"bytes per line is not consulted", 102, 52, 0, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0},
         {{100, 50, 1}, {101, 50, 2}, {102, 50, 3}, {100, 51, 0}, {101, 51, 4}, {102, 51, 5}, {100, 52, 6},
          {101, 52, 0}, {102, 52, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stated line length is one more than the window's width, 5 for four pixels, so a
        // loader that went by it would fail the other cases too.
        const Bytes entry = MakePcx(100, 50, c.x1, c.y1, c.data, TestPalette(), c.x1 - 100 + 2);
        const Archive a = WriteArchive("pics.dat", entry);
        OwnedPage page(kFill);
        // After the page and file name come the last palette entry, the colour base, the entry's
        // length and its offset; the length stands before the offset.
        LoadPcx(page.p, "pics.dat", 255, c.base, a.length, a.offset);
        Bytes expected(kPageBytes, kFill);
        for (const Pixel& px : c.drawn) expected[px.y * 320 + px.x] = static_cast<uint8_t>(px.v);
        for (int p = 0; p < kPageBytes; ++p)
            ASSERT_EQ(page.p[p], expected[p]) << "pixel (" << p % 320 << ", " << p / 320 << ")";
    }
}

TEST(LoadPcx, CodedBytesAcrossTheReadBufferRefills) {
    // A line of 960 pixels: plain bytes with runs whose count byte ends one
    // 322-byte read and whose value starts the next.
    ScratchDir dir("gfx_pcx_refill", /*enter=*/true);
    Bytes data;
    std::vector<uint8_t> pixels;
    auto plain = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // The remainder keeps plain bytes below C0h, so none is taken for a run count.
            const uint8_t v = static_cast<uint8_t>((data.size() * 13) % 0xC0);
            data.push_back(v);
            pixels.push_back(v);
        }
    };
    auto run = [&](int n, uint8_t v) {
        // The count has six bits, so n may be 63 at most. The value byte that follows may be C0h
        // or above, as with the 200 used below.
        data.push_back(static_cast<uint8_t>(0xC0 + n));
        data.push_back(v);
        pixels.insert(pixels.end(), n, v);
    };
    plain(321);
    run(5, 200);  // count at data byte 321, value at 322
    plain(321);   // up to data byte 643
    // The count is data byte 644, which opens the third 322-byte read, so this run starts exactly
    // on a boundary, whereas the first one straddles it.
    run(40, 0xC7);
    // 321 + 5 + 321 + 40 = 687 pixels are coded so far, which leaves 273 to fill the window
    // exactly.
    plain(960 - static_cast<int>(pixels.size()));
    ASSERT_EQ(pixels.size(), 960u);

    // Rows 10 to 12 at full width are the 960 pixels. The seven filler bytes put the entry at an
    // odd offset.
    const Archive a = WriteArchive("pics.dat", MakePcx(0, 10, 319, 12, data, TestPalette()), 7);
    OwnedPage page(kFill);
    LoadPcx(page.p, "pics.dat", 255, 0, a.length, a.offset);
    // The window spans the full width, so its pixels lie together from 10 * 320 = 3200. The two
    // checks below watch the bytes on either side.
    for (int i = 0; i < 960; ++i) ASSERT_EQ(page.p[3200 + i], pixels[i]) << "pixel " << i;
    EXPECT_EQ(page.p[3199], kFill);
    EXPECT_EQ(page.p[3200 + 960], kFill);
}

TEST(LoadPcx, PaletteGoesToMasterPaletteAndTheShiftedRegisters) {
    ScratchDir dir("gfx_pcx_palette", /*enter=*/true);
    const Bytes pal = TestPalette();
    const Archive a = WriteArchive("pics.dat", MakePcx(0, 0, 1, 0, {1, 2}, pal), 1000, 5000);
    auto entry = [&](int l) {
        // The file has 8 bits per channel and the DAC 6, so the lowest two are dropped: 255
        // becomes 63.
        return Rgb{static_cast<uint8_t>(pal[3 * l] >> 2), static_cast<uint8_t>(pal[3 * l + 1] >> 2),
                   static_cast<uint8_t>(pal[3 * l + 2] >> 2)};
    };
    auto reset = [] {
        // Palette and DAC get different markers, so a store that reaches one and not the other
        // shows. It has to run again before the second load, or the first one's colours would pass
        // as results.
        std::memset(MasterPalette, 9, sizeof MasterPalette);
        for (int i = 0; i < 256; ++i) PlatformSetDac(static_cast<uint8_t>(i), 42, 42, 42);
    };
    OwnedPage page;

    // Colour base 1: entry l to register l + 1, so register 0 gets entry 255.
    reset();
    LoadPcx(page.p, "pics.dat", 255, 1, a.length, a.offset);
    for (int l = 0; l < 256; ++l) {
        ASSERT_EQ(MasterPalette[l], entry(l)) << "entry " << l;
        // l + 1 is cut to a byte, so entry 255 is looked up in register 0. MasterPalette itself is
        // not shifted.
        ASSERT_EQ(DacAt(static_cast<uint8_t>(l + 1)), entry(l)) << "entry " << l;
    }
    EXPECT_EQ(DacAt(0), entry(255));

    // Palette last 65: entries and registers 0..65 only.
    reset();
    // The limit is inclusive: entry 65 is written and 66 keeps its marker.
    LoadPcx(page.p, "pics.dat", 65, 0, a.length, a.offset);
    for (int l = 0; l < 256; ++l) {
        if (l <= 65) {
            ASSERT_EQ(MasterPalette[l], entry(l)) << l;
            ASSERT_EQ(DacAt(static_cast<uint8_t>(l)), entry(l)) << l;
        } else {
            ASSERT_EQ(MasterPalette[l], (Rgb{9, 9, 9})) << l;
            ASSERT_EQ(DacAt(static_cast<uint8_t>(l)), (Rgb{42, 42, 42})) << l;
        }
    }
}

TEST(LoadPcx, RefusesArchivesItCannotUse) {
    ScratchDir dir("gfx_pcx_bad", /*enter=*/true);
    const Bytes pal = TestPalette();
    // 128 + 4 + 1 + 768 = 901 bytes, a valid entry for the cases in which only the place or the
    // length is wrong.
    const Bytes good = MakePcx(0, 0, 3, 0, {1, 2, 3, 4}, pal);
    struct Case {
        const char* what;
        Bytes entry;
        // Signed, because one case shortens the entry: -901 + 895 leaves 895, one byte less than
        // the 896 of header and palette.
        int64_t offsetShift, lengthShift;  // applied to the entry's true place
        int code;
        const char* message;
    } cases[] = {
        {"right edge beyond column 319", MakePcx(300, 0, 320, 0, {1}, pal), 0, 0, 100, "not inside the 320x200"},
        {"bottom edge beyond row 199", MakePcx(0, 190, 0, 200, {1}, pal), 0, 0, 100, "not inside the 320x200"},
        {"negative left edge", MakePcx(-1, 0, 5, 0, {1}, pal), 0, 0, 100, "not inside the 320x200"},
        {"negative top edge", MakePcx(0, -3, 5, 0, {1}, pal), 0, 0, 100, "not inside the 320x200"},
        {"left edge right of the right edge", MakePcx(10, 0, 9, 0, {1}, pal), 0, 0, 100, "not inside the 320x200"},
        {"entry longer than the file", good, 0, 400, 100, "runs past the end of the file"},
        {"entry beyond the end of the file", good, 100000, 0, 100, "runs past the end of the file"},
        {"entry too short for header and palette", good, 0, -static_cast<int64_t>(good.size()) + 895, 100,
         "too short for a PCX header"},
        // 64000 pixels asked for, and nothing but the palette to decode them
        // from before the file ends.
        {"pixel data past the end of the file", MakePcx(0, 0, 319, 199, {}, Bytes(768, 0)), 0, 0, 100,
         "pixel data that runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No filler follows, so the entry ends with the file and any extra length runs past it.
        const Archive a = WriteArchive("pics.dat", c.entry, 100, 0);
        const uint32_t offset = static_cast<uint32_t>(a.offset + c.offsetShift);
        const uint32_t length = static_cast<uint32_t>(a.length + c.lengthShift);
        OwnedPage page;
        // The load has to end the process, so it runs in a child; this one keeps its page and goes
        // on with the next case.
        EXPECT_EXIT(LoadPcx(page.p, "pics.dat", 255, 0, length, offset), testing::ExitedWithCode(c.code),
                    std::string("pics.dat: .*") + c.message);
    }
    OwnedPage page;
    // The exit code tells how opening failed: 2 for a missing file, 3 for a missing folder and 5
    // for a folder in place of the file.
    EXPECT_EXIT(LoadPcx(page.p, "missing.dat", 255, 0, 1000, 0), testing::ExitedWithCode(2), "missing.dat");
    EXPECT_EXIT(LoadPcx(page.p, "no_such_folder/pics.dat", 255, 0, 1000, 0), testing::ExitedWithCode(3),
                "no_such_folder/pics.dat");
    // Has to exist before the next check, or that load would end with 2 as for a missing file.
    fs::create_directory("folder.dat");
    EXPECT_EXIT(LoadPcx(page.p, "folder.dat", 255, 0, 1000, 0), testing::ExitedWithCode(5), "folder.dat");
}

// A picture written by ImageMagick's PCX encoder decodes to the pixels and
// palette of ImageMagick's own decoder.
TEST(LoadPcx, MatchesARealEncoder) {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ScratchDir dir("gfx_pcx_imagemagick", /*enter=*/true);
    // 320 x 200 fills the picture area. 161 x 77 leaves room on the right, so each row has to
    // start 320 bytes after the last and not 161.
    for (const int width : {320, 161}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const int height = width == 320 ? 200 : 77;
        // Flat bands (long runs), smooth ramps and fine stripes.
        std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t r, g, b;
                if (y < height / 3) {
                    // Integer division gives steps: r is 0, 60, 120 or 180 in bands 80 pixels
                    // wide.
                    r = static_cast<uint8_t>(x / 80 * 60), g = 40, b = 200;
                } else if (y < 2 * height / 3) {
                    // Red climbs across the width. y * 3 and 255 - x are cut to a byte, so they
                    // jump where they leave its range.
                    r = static_cast<uint8_t>(x * 255 / width), g = static_cast<uint8_t>(y * 3), b = static_cast<uint8_t>(255 - x);
                } else {
                    r = (x + y) % 3 == 0 ? 255 : 0, g = static_cast<uint8_t>((x * y) & 0xFF), b = 90;
                }
                ppm += static_cast<char>(r), ppm += static_cast<char>(g), ppm += static_cast<char>(b);
            }
        WriteFile("in.ppm", Bytes(ppm.begin(), ppm.end()));
        // At most 200 colours fit one palette and leave index 255 unused, which matters because
        // the loader treats 255 as see-through. The second command decodes the same file to plain
        // RGB as the reference.
        ASSERT_EQ(std::system("convert in.ppm -colors 200 out.pcx && convert out.pcx -depth 8 rgb:out.rgb"), 0);
        const Bytes pcx = ReadFile("out.pcx");
        // Makes sure that there is room for the header and palette before the palette is located
        // by counting back from the end.
        ASSERT_GT(pcx.size(), 128u + 768u);
        ASSERT_EQ(pcx[3], 8) << "8 bits per pixel";
        ASSERT_EQ(pcx[65], 1) << "one plane";
        const Bytes rgb = ReadFile("out.rgb");
        ASSERT_EQ(rgb.size(), static_cast<size_t>(width * height * 3));

        const Archive a = WriteArchive("im.dat", pcx, 1000, 0);
        OwnedPage page(kFill);
        LoadPcx(page.p, "im.dat", 255, 0, a.length, a.offset);
        const uint8_t* palette = pcx.data() + pcx.size() - 768;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* want = &rgb[(y * width + x) * 3];
                const uint8_t v = page.p[y * 320 + x];
                // The reference holds colours and not indices, so the loaded index is looked up in
                // the file's own 8-bit palette. That avoids the two bits lost in MasterPalette,
                // which is compared separately below.
                ASSERT_EQ(0, std::memcmp(palette + 3 * v, want, 3)) << "(" << x << ", " << y << ") index " << int(v);
            }
        for (int l = 0; l < 256; ++l)
            ASSERT_EQ(MasterPalette[l], (Rgb{static_cast<uint8_t>(palette[3 * l] >> 2),
                                             static_cast<uint8_t>(palette[3 * l + 1] >> 2),
                                             static_cast<uint8_t>(palette[3 * l + 2] >> 2)}))
                << l;
        if (width < 320) {
            EXPECT_EQ(page.p[width], kFill) << "nothing right of the window";
        }
    }
}
