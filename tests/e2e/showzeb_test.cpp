// End-to-end run of the hidden picture: the picture fades in over 128
// frames to the palette of a fade at brightness 128, waits for the key,
// fades out over 254 frames and the program ends with exit code 1 after a
// line of its own on the text screen.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "platform/platform.h"

using namespace e2e;

namespace {

// An indexed shot: the palette indices and the 8-bit palette.
struct IndexedShot {
    std::vector<uint8_t> pixels;
    std::array<std::array<uint8_t, 3>, 256> palette{};
};

bool ReadIndexedShot(const fs::path& file, IndexedShot* out) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8 &&
                    png_get_image_width(png, info) == 320 && png_get_image_height(png, info) == 200;
    if (ok) {
        png_colorp plte = nullptr;
        int n = 0;
        png_get_PLTE(png, info, &plte, &n);
        for (int i = 0; i < n && i < 256; ++i) out->palette[i] = {plte[i].red, plte[i].green, plte[i].blue};
        out->pixels.assign(64000, 0);
        std::vector<png_bytep> rows(200);
        for (int y = 0; y < 200; ++y) rows[y] = out->pixels.data() + 320 * y;
        png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

fs::path ShotOf(const fs::path& dir, int tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06d.png", tick);
    return dir / name;
}

// The DAC that FadePalette(255, 127, brightness, 0) gives for the picture's
// palette, worked out in this process from the same archive.
std::array<std::array<uint8_t, 3>, 256> FadedPalette(uint16_t brightness) {
    std::array<std::array<uint8_t, 3>, 256> dac{};
    nebula::FadePalette(255, 127, brightness, 0);
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        nebula::PlatformGetDac(static_cast<uint8_t>(i), rgb);
        dac[i] = {rgb[0], rgb[1], rgb[2]};
    }
    return dac;
}

// The shot's 8-bit palette read back as the 6-bit DAC values it shows.
std::array<std::array<uint8_t, 3>, 256> SixBit(const IndexedShot& shot) {
    std::array<std::array<uint8_t, 3>, 256> dac{};
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) dac[i][k] = static_cast<uint8_t>(shot.palette[i][k] >> 2);
    return dac;
}

}  // namespace

TEST(ShowZeb, FadesThePictureInAndOutAroundTheKey) {
    Scratch s("showzeb");
    ASSERT_TRUE(fs::exists(s.dir / "t_nebula.dat")) << "the forged data is missing from " << NEBULA_DATA_DIR;
    // The picture is copied to the screen as tick 0 ends; each fade-in frame
    // then ends one tick, its palette showing from the next one on.
    constexpr int kKey = 400;
    Result r = RunDemo(s.dir, "--headless --trace trace.jsonl --shot-at 2,128,129,300 --shot-dir shots --key-at " +
                                  std::to_string(kKey) + " showzeb");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "Checking sound setup.\nLoading....\nHi...that was me!\n");

    const std::string trace = ReadAll(s.dir / "trace.jsonl");
    const auto modes = Events(trace, "mode");
    ASSERT_EQ(modes.size(), 2u) << trace;
    EXPECT_EQ(StringField(modes[0], "mode"), "graphics");
    ASSERT_EQ(Field(modes[0], "tick"), 0) << "the shot ticks below count from the graphics mode at tick 0";
    // The fade-out runs on the frame tick alone: 254 frames after the key.
    EXPECT_EQ(StringField(modes[1], "mode"), "text");
    EXPECT_EQ(Field(modes[1], "tick"), kKey + 254);
    const auto exits = Events(trace, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(Field(exits[0], "code"), 1);

    // The expected picture: entry 1 of the archive, decoded here.
    nebula::Page picture = nebula::AllocPage();
    nebula::LoadPcx(picture, (fs::path(NEBULA_DATA_DIR) / "t_nebula.dat").string(), 255, 0, 62764, 65536);
    const std::vector<uint8_t> pixels(picture, picture + 64000);
    nebula::FreePage(picture);

    const struct {
        int tick;
        uint16_t brightness;
    } shots[] = {{2, 1}, {128, 127}, {129, 128}, {300, 128}};
    for (const auto& shot : shots) {
        SCOPED_TRACE("tick " + std::to_string(shot.tick));
        IndexedShot got;
        ASSERT_TRUE(ReadIndexedShot(ShotOf(s.dir / "shots", shot.tick), &got));
        EXPECT_EQ(got.pixels, pixels);
        EXPECT_EQ(SixBit(got), FadedPalette(shot.brightness)) << "brightness " << shot.brightness;
    }
}
