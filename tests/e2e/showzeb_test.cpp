// End-to-end run of the hidden picture: the picture fades in over 128
// frames to the palette of a fade at brightness 128, waits for the key,
// fades out over 254 frames and the program ends with exit code 1 after a
// line of its own on the text screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "platform/platform.h"
#include "support/dac.h"
#include "support/png_read.h"
#include "support/run_program.h"

using namespace e2e;

namespace {

using test_support::Png;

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
        const nebula::Rgb c = test_support::DacAt(static_cast<uint8_t>(i));
        dac[i] = {c.r, c.g, c.b};
    }
    return dac;
}

// The shot's 8-bit palette read back as the 6-bit DAC values it shows;
// entries the file does not hold read as black.
std::array<std::array<uint8_t, 3>, 256> SixBit(const Png& shot) {
    std::array<std::array<uint8_t, 3>, 256> dac{};
    for (size_t i = 0; i < 256 && 3 * i + 2 < shot.palette.size(); ++i)
        for (size_t k = 0; k < 3; ++k) dac[i][k] = static_cast<uint8_t>(shot.palette[3 * i + k] >> 2);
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
    nebula::LoadPcx(picture, (fs::path(NEBULA_DATA_DIR) / "t_nebula.dat").string(), 255, 0,
                    nebula::kHiddenPicture);
    const std::vector<uint8_t> pixels(picture, picture + 64000);
    nebula::FreePage(picture);

    const struct {
        int tick;
        uint16_t brightness;
    } shots[] = {{2, 1}, {128, 127}, {129, 128}, {300, 128}};
    for (const auto& shot : shots) {
        SCOPED_TRACE("tick " + std::to_string(shot.tick));
        Png got;
        ASSERT_TRUE(got.Load(ShotOf(s.dir / "shots", shot.tick)));
        ASSERT_TRUE(got.indexed && got.width == 320 && got.height == 200) << "an indexed 320x200 shot";
        EXPECT_EQ(got.pixels, pixels);
        EXPECT_EQ(SixBit(got), FadedPalette(shot.brightness)) << "brightness " << shot.brightness;
    }
}
