// Our FFV1 encoder read back by an independent decoder (ffmpeg): random,
// blocky, smooth and harsh pictures at even, odd and large frame sizes
// decode to exactly the pixels encoded; the bytes depend only on the picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "capture/plugin/ffv1_encoder.h"
#include "capture/record.h"

using namespace nebula::plat;
namespace fs = std::filesystem;

namespace {

// Builds repeatable test pictures from a seed and checks the encoder along two paths. In the
// first, RecordLosslessPictures writes an .mkv, ffmpeg unpacks it to raw rgb24, and those bytes
// are compared with the source pixels; each step reads what the one before it left, so they must
// run in this order. The second path calls Ffv1EncodeFrame directly and compares its outputs with
// each other, without files or ffmpeg.
enum class Kind { Noise, Blocks, Smooth, Harsh };

// A picture of 0x00RRGGBB pixels; `seed` varies it from frame to frame.
std::vector<uint32_t> Picture(Kind kind, int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> p(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t& pixel = p[static_cast<size_t>(y) * width + x];
            switch (kind) {
                case Kind::Noise: pixel = random() & 0xFFFFFF; break;
                case Kind::Blocks:  // 5x6 blocks of a few colours, as the recording's frames
                    // Row by row filling means a block's top left pixel is set before the rest
                    // copy it: (7, 8) reads (5, 6). The largest colour, 3 * 0x3F1F7F = 0xBD5E7D,
                    // still fits in 24 bits.
                    pixel = (x % 5 || y % 6) ? p[static_cast<size_t>(y / 6 * 6) * width + x / 5 * 5]
                                             : (random() % 4) * 0x3F1F7Fu;
                    break;
                // Each channel wraps at 256, so larger pictures also hold a sharp edge between the
                // ramps; the seed shifts red alone.
                case Kind::Smooth: pixel = ((x + seed) & 255) << 16 | (y & 255) << 8 | ((x + y) & 255); break;
                case Kind::Harsh: pixel = ((x ^ y ^ seed) & 1) ? 0xFFFFFF : random() % 2 * 0xFF00FFu; break;
            }
        }
    return p;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string, which the caller's size check then
    // catches.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Ffv1Encoder, FfmpegDecodesExactlyThePixelsEncoded) {
    struct Case {
        Kind kind;
        int width, height;
    } cases[] = {
        {Kind::Noise, 320, 240},   {Kind::Noise, 333, 257},  {Kind::Blocks, 1600, 1200}, {Kind::Blocks, 641, 479},
        {Kind::Smooth, 2000, 1500}, {Kind::Harsh, 321, 241}, {Kind::Noise, 1001, 999},
    };
    const fs::path dir = fs::temp_directory_path() / ("ffv1_encoder_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        const std::string name = std::to_string(static_cast<int>(c.kind)) + "_" + std::to_string(c.width) + "x" +
                                 std::to_string(c.height);
        // Two seeds give two different frames, so a swapped or repeated frame shows up as wrong
        // pixels.
        std::vector<std::vector<uint32_t>> pictures = {Picture(c.kind, c.width, c.height, 1),
                                                       Picture(c.kind, c.width, c.height, 2)};
        std::string error;
        ASSERT_TRUE(RecordLosslessPictures((dir / (name + ".mkv")).string(), c.width, c.height, pictures, &error))
            << error;
        // Passthrough keeps ffmpeg from repeating or dropping frames to fit a frame rate, which
        // would break the size check below.
        ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (dir / (name + ".mkv")).string() +
                               "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" + (dir / (name + ".raw")).string() +
                               "'")
                                  .c_str()),
                  0)
            << name;
        const std::string decoded = ReadFile(dir / (name + ".raw"));
        // This must hold before the loop, which picks a picture by byte position: a longer output
        // would index past the last one.
        ASSERT_EQ(decoded.size(), pictures.size() * c.width * c.height * 3) << name;
        size_t wrong = 0;
        for (size_t i = 0; i < decoded.size(); ++i) {
            // For 320x240, byte 230401 is pixel 76800, the first of the second picture, and its
            // remainder 1 selects green (shift 8).
            const uint32_t pixel = pictures[i / 3 / (c.width * c.height)][i / 3 % (c.width * c.height)];
            wrong += static_cast<uint8_t>(decoded[i]) != ((pixel >> (16 - 8 * (i % 3))) & 255);
        }
        EXPECT_EQ(wrong, 0u) << name;
    }
    fs::remove_all(dir);
}

TEST(Ffv1Encoder, TheBytesDependOnlyOnThePicture) {
    const Ffv1Format format = Ffv1FormatFor(640, 480);
    EXPECT_EQ(format.hSlices * format.vSlices, 16);
    EXPECT_EQ(Ffv1FormatFor(7680, 4320).hSlices, 16) << "large frames get more slices";
    const std::vector<uint32_t> a = Picture(Kind::Blocks, 640, 480, 7), b = Picture(Kind::Noise, 640, 480, 7);
    std::vector<uint8_t> first, second, other;
    Ffv1EncodeFrame(format, a.data(), 640, &first);
    Ffv1EncodeFrame(format, b.data(), 640, &other);
    // The noise frame is encoded in between, so anything carried over from one call to the next
    // would make this output differ from the first.
    Ffv1EncodeFrame(format, a.data(), 640, &second);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // The 640x480 block picture has only 128 * 80 colour choices out of four, while the noise has
    // 921600 random bytes that cannot be squeezed, so a factor of ten leaves wide room.
    EXPECT_LT(first.size(), other.size() / 10) << "blocks of equal pixels cost little";
}

}  // namespace
