// The output's loudness: samples scaled towards silence, 100 untouched,
// 0 silent, for both sample sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/output_volume.h"

using namespace nebula::sound;

namespace {

TEST(OutputVolume, ScalesTowardsSilence) {
    struct Case {
        int volume;
        std::vector<int16_t> in, out;
    } cases[] = {
        {100, {32767, -32768, 1, -1}, {32767, -32768, 1, -1}},
        {50, {32767, -32768, 1000, -1000}, {16383, -16384, 500, -500}},
        {0, {32767, -32768, 1, -1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Scaling works in place, so each case runs on a copy. The length is passed in bytes,
        // hence two per sample.
        std::vector<int16_t> samples = c.in;
        ScaleToVolume(reinterpret_cast<uint8_t*>(samples.data()), samples.size() * 2, 16, c.volume);
        EXPECT_EQ(samples, c.out) << "volume " << c.volume;
    }
    // Silence is 0x80 for 8-bit samples, so the distance from it is scaled: 0xFF is 127 above,
    // half of that is 63, giving 0xBF.
    std::vector<uint8_t> bytes = {0x00, 0x80, 0xFF, 0x90};
    ScaleToVolume(bytes.data(), bytes.size(), 8, 50);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x40, 0x80, 0xBF, 0x88}));
    // Starts from the halved bytes, which is fine as volume 0 ignores the input.
    ScaleToVolume(bytes.data(), bytes.size(), 8, 0);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x80, 0x80, 0x80, 0x80}));
}

}  // namespace
