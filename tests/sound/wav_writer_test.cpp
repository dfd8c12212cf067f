// The WAV recording: its header after every write, the pad byte of an odd
// data chunk, the 32-bit size fields of a recording too long for them, a
// stream, and failed writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/wav_writer.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace nebula;
using namespace nebula::sound;

namespace {

struct WavFile {
    test_support::ScratchDir dir{"wav"};
    fs::path path = dir / "test.wav";
    std::vector<uint8_t> bytes() const {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

TEST(WavWriter, HeaderDescribesTheDataAndAnOddChunkIsPadded) {
    WavFile file;
    WavWriter w;
    std::string error;
    ASSERT_TRUE(WavOpen(w, file.path.string(), 11025, 1, 8, &error)) << error;
    const uint8_t samples[3] = {0x80, 0x90, 0x70};
    WavWrite(w, samples, sizeof samples);
    ASSERT_TRUE(WavClose(w, &error)) << error;

    const std::vector<uint8_t> b = file.bytes();
    ASSERT_EQ(b.size(), 44u + 3 + 1);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), 36u + 3 + 1);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le16(b, 20), 1);      // PCM
    EXPECT_EQ(Le16(b, 22), 1);      // mono
    EXPECT_EQ(Le32(b, 24), 11025u);
    EXPECT_EQ(Le32(b, 28), 11025u); // bytes per second
    EXPECT_EQ(Le16(b, 32), 1);      // block
    EXPECT_EQ(Le16(b, 34), 8);
    EXPECT_EQ(Le32(b, 40), 3u);
    EXPECT_EQ(b[44 + 2], 0x70);
    EXPECT_EQ(b[44 + 3], 0) << "pad byte";
}

TEST(WavWriter, ARecordingPastFourGigabytesKeepsItsSizesInThirtyTwoBits) {
    // The sizes are capped; the RIFF size, data plus header plus pad, must
    // not wrap round to a small number.
    for (uint64_t recorded : {0xFFFFFFFFull - 37, 0xFFFFFFFFull - 36, 0x100000001ull, 5000000000ull}) {
        WavFile file;
        WavWriter w;
        std::string error;
        ASSERT_TRUE(WavOpen(w, file.path.string(), 44100, 2, 16, &error)) << error;
        w.dataBytes = recorded;  // as if that much had been written
        WavClose(w, &error);
        const std::vector<uint8_t> b = file.bytes();
        ASSERT_GE(b.size(), 44u);
        const uint32_t riff = Le32(b, 4), data = Le32(b, 40);
        EXPECT_GE(riff, 0xFFFFFFF0u) << recorded;
        EXPECT_EQ(riff, 36 + data + (data & 1)) << recorded;
    }
}

TEST(WavWriter, TheHeaderGivesTheDataOnFileAfterEveryWrite) {
    // Each write reaches the file at once, and the header then gives it:
    // a run stopped or killed at any point leaves a file that plays.
    WavFile file;
    WavWriter w;
    std::string error;
    ASSERT_TRUE(WavOpen(w, file.path.string(), 11025, 1, 8, &error)) << error;
    const std::vector<uint8_t> piece(1001, 0x80);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(WavWrite(w, piece.data(), piece.size()));
        const std::vector<uint8_t> b = file.bytes();
        ASSERT_EQ(b.size(), 44u + 1001 * i);
        EXPECT_EQ(Le32(b, 40), 1001u * i);
        EXPECT_EQ(Le32(b, 4), 36 + 1001u * i + (i & 1));
    }
    ASSERT_TRUE(WavClose(w, &error)) << error;
    EXPECT_EQ(file.bytes().size(), 44u + 5005 + 1) << "the pad byte";
}

TEST(WavWriter, AStreamGetsTheLargestSizesAndItsSamples) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    WavWriter w;
    std::string error;
    ASSERT_TRUE(WavOpen(w, "/dev/fd/" + std::to_string(fds[1]), 8000, 2, 16, &error)) << error;
    ::close(fds[1]);
    const std::vector<uint8_t> samples(400, 7);
    ASSERT_TRUE(WavWrite(w, samples.data(), samples.size()));
    ASSERT_TRUE(WavClose(w, &error)) << error;
    std::vector<uint8_t> b(1000);
    size_t got = 0;
    for (ssize_t n; (n = ::read(fds[0], b.data() + got, b.size() - got)) > 0;) got += static_cast<size_t>(n);
    ::close(fds[0]);
    ASSERT_EQ(got, 44u + 400);
    EXPECT_EQ(Le32(b, 40), 0xFFFFFFFEu - 36);
    EXPECT_EQ(Le32(b, 4), 0xFFFFFFFEu);
    EXPECT_EQ(b[44], 7);
}

TEST(WavWriter, AFileThatTakesNothingIsRefusedAtTheOpenAndAFailedWriteIsKept) {
    WavWriter w;
    std::string error;
    ASSERT_FALSE(WavOpen(w, "/dev/full", 44100, 2, 16, &error));
    EXPECT_EQ(error, "cannot write the WAV file /dev/full: No space left on device");
    EXPECT_FALSE(WavOpen(w, "/nonexistent-folder/x.wav", 44100, 2, 16, &error));
    EXPECT_NE(error.find("cannot create the WAV file /nonexistent-folder/x.wav"), std::string::npos) << error;

    // A write that fails after a good open: reported once, then nothing more.
    w = WavWriter{};
    w.fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(w.fd, 0);
    w.path = "/dev/full";
    const std::vector<uint8_t> second(44100 * 4, 0);
    EXPECT_FALSE(WavWrite(w, second.data(), second.size()));
    EXPECT_TRUE(w.failed);
    EXPECT_EQ(w.error, "cannot write the WAV file /dev/full: No space left on device");
    EXPECT_TRUE(WavWrite(w, second.data(), second.size())) << "nothing more is tried";
    EXPECT_FALSE(WavClose(w, &error));
}
