// The configuration file: its fourteen bytes, short files, letter case,
// and the output-mode bits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace nebula;
using namespace nebula::sound;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a missing file shows
// up as a mismatch in the comparison. The empty braces stand for the end-of-stream iterator.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Opening for output cuts an existing file to nothing first, so a test can reuse one path with
// different lengths and no bytes of the earlier content remain.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(SoundConfig, WritesSevenLittleEndianWordsAndReadsThemBack) {
    test_support::ScratchDir dir("sound_cfg_roundtrip");
    SoundConfig c;
    c.device = 4;
    c.cardType = 1;
    c.port = 0x220;
    c.irq = 7;
    c.dma = -1;
    // 44100 is 0xAC44, above the largest signed 16-bit value. Read back as signed it would be
    // -21436, so the check on the rate below also pins down that this word is taken as unsigned,
    // while dma must come back as -1.
    c.mixRate = 44100;
    c.outputMode = 2 | 8;
    std::string error;
    const fs::path file = dir.path / "MIDAS.CFG";
    ASSERT_TRUE(WriteConfigFile(file.string(), c, &error)) << error;
    // Compared byte by byte because a round trip alone would also pass with the wrong byte order:
    // port 0x220 must be stored as 20 02, and -1 as FF FF.
    EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{0x04, 0x00, 0x01, 0x00, 0x20, 0x02, 0x07, 0x00, 0xFF, 0xFF,
                                                     0x44, 0xAC, 0x0A, 0x00}));

    SoundConfig back;
    ASSERT_TRUE(ReadConfigFile(file.string(), &back, &error)) << error;
    EXPECT_EQ(back.device, 4);
    EXPECT_EQ(back.cardType, 1);
    EXPECT_EQ(back.port, 0x220);
    EXPECT_EQ(back.irq, 7);
    EXPECT_EQ(back.dma, -1);
    EXPECT_EQ(back.mixRate, 44100);
    EXPECT_EQ(back.outputMode, 10);
}

TEST(SoundConfig, ShortOrMissingFilesAreErrors) {
    test_support::ScratchDir dir("sound_cfg_short");
    // 13 and 14 bytes sit on either side of the exact file size, so a reader that accepts one byte
    // too few fails here.
    const struct {
        size_t bytes;
        bool ok;
        const char* error;
    } cases[] = {
        {0, false, "Unexpected end of file"},
        {13, false, "Unexpected end of file"},
        {14, true, ""},
        {20, true, ""},  // trailing bytes are not read
    };
    for (const auto& tc : cases) {
        const fs::path file = dir.path / "MIDAS.CFG";
        WriteBytes(file, std::vector<uint8_t>(tc.bytes, 0x01));
        SoundConfig c;
        std::string error;
        EXPECT_EQ(ReadConfigFile(file.string(), &c, &error), tc.ok) << tc.bytes << " bytes";
        EXPECT_EQ(error, tc.error) << tc.bytes << " bytes";
        if (tc.ok) {
            // Two filler bytes of 0x01 make the word 0x0101, which shows that the fields really
            // were filled from the file.
            EXPECT_EQ(c.device, 0x0101);
        }
    }
    SoundConfig c;
    std::string error;
    EXPECT_FALSE(ReadConfigFile((dir.path / "nothing.cfg").string(), &c, &error));
    EXPECT_EQ(error, "File does not exist");
}

TEST(SoundConfig, FindsTheFileWhateverItsLetterCase) {
    test_support::ScratchDir dir("sound_cfg_case");
    const std::string d = dir.path.string();
    // Nothing there: the name comes back as asked.
    EXPECT_EQ(fs::path(FindFileAnyCase(d, "MIDAS.CFG")).filename(), "MIDAS.CFG");

    WriteBytes(dir.path / "midas.cfg", std::vector<uint8_t>(14, 0));
    EXPECT_EQ(fs::path(FindFileAnyCase(d, "MIDAS.CFG")).filename(), "midas.cfg");
    EXPECT_EQ(fs::path(FindFileAnyCase(d, "Midas.Cfg")).filename(), "midas.cfg");
    // With two spellings on disk, every spelling asked for names the same
    // one, the first in name order: the existence test and the read agree.
    WriteBytes(dir.path / "MIDAS.CFG", std::vector<uint8_t>(14, 0));
    // Capital letters sort before small ones in ASCII, so MIDAS.CFG comes first. This part needs a
    // file system that tells letter case apart, since otherwise the second write would land in
    // midas.cfg.
    for (const char* asked : {"MIDAS.CFG", "midas.cfg", "Midas.Cfg"})
        EXPECT_EQ(fs::path(FindFileAnyCase(d, asked)).filename(), "MIDAS.CFG") << asked;
}

TEST(SoundConfig, OutputModeBits) {
    // Channels and sample size are decided separately. Within each pair of bits the larger format
    // wins when both or neither are set, so mono needs bit 1 without bit 2: mode 3 gives two
    // channels.
    const struct {
        int16_t mode;
        int channels, bits;
    } cases[] = {
        {0, 2, 16},      // nothing asked: stereo 16-bit
        {1, 1, 16},      // mono
        {2, 2, 16},      // stereo
        {4, 2, 8},       // 8-bit
        {1 | 4, 1, 8},   // mono 8-bit
        {2 | 8, 2, 16},  // stereo 16-bit
        {1 | 2, 2, 16},  // both: stereo
        {4 | 8, 2, 16},  // both: 16-bit
    };
    for (const auto& tc : cases) {
        const OutputFormat f = DecodeOutputMode(tc.mode);
        EXPECT_EQ(f.channels, tc.channels) << "mode " << tc.mode;
        EXPECT_EQ(f.bits, tc.bits) << "mode " << tc.mode;
    }
}
