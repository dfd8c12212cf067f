// s3m_writer_test.cpp -- the module writer's bytes, read back by hand and by
// two independent players (libxmp and openmpt123).
#include "forge/s3m_writer.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Writes one small fixture song through forge::WriteS3m and checks the resulting bytes, first at
// fixed offsets and then through two outside players. U16 and U32 read little-endian fields with
// bounds-checked access, so a file that is too short throws instead of reading stray memory.
// Fixture supplies the same song to each test that needs one, which is why the expected offsets
// and values repeat its numbers; changing it means changing those too. The last tests cover
// loading by libxmp, identification by openmpt123 and the error text of SaveFile.
unsigned U16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

forge::S3mSample Sample(const char* name, bool sixteen, std::vector<int16_t> data) {
    forge::S3mSample s;
    s.name = name;
    s.sixteenBit = sixteen;
    s.data = std::move(data);
    return s;
}

// Three orders (padded to four), two samples (8- and 16-bit, the second
// looped), two patterns, five channels with a pan table.
forge::S3mSong Fixture() {
    forge::S3mSong song;
    song.title = "writer fixture";
    song.channels = 5;
    song.initialSpeed = 5;
    song.initialTempo = 140;
    song.globalVolume = 48;
    song.orders = {1, 0, 1};
    song.pan = {7, 3, 12, 0, 15};
    // Sample data is signed 16-bit even for an 8-bit sample, which then keeps to -128..127. The
    // values take in both extremes and a small pair around zero, so a wrong sign or offset shows.
    song.samples.push_back(Sample("eight", false, {0, 127, -128, 5, -5}));
    forge::S3mSample s16 = Sample("sixteen", true, {0, 32767, -32768, 1000, -1000, 0});
    s16.loop = true;
    s16.loopStart = 2;
    // The loop end is exclusive: 6 equals the sample's length, so the loop covers frames 2 to 5.
    s16.loopEnd = 6;
    s16.volume = 50;
    s16.c2spd = 16726;
    song.samples.push_back(s16);
    song.patterns.resize(2);
    forge::S3mCell& a = song.patterns[0].cells[0][0];
    a.note = forge::S3mNote(5, 9);
    a.instrument = 2;
    a.volume = 33;
    // Commands are stored as letter numbers counted from '@', so 'A' becomes 1 and the 'X' below
    // becomes 24.
    a.command = 'A' - '@';
    a.info = 6;
    song.patterns[0].cells[0][3].volume = 10;   // volume only
    song.patterns[0].cells[0][4].note = forge::kNoteCut;
    song.patterns[1].cells[63][1].command = 'X' - '@';
    song.patterns[1].cells[63][1].info = 0x80;
    return song;
}

TEST(S3mWriter, HeaderOrdersAndParapointers) {
    const std::vector<uint8_t> b = forge::WriteS3m(Fixture());
    ASSERT_GE(b.size(), 96u);
    // The string constructor stops at the first zero byte, so this also proves that the
    // 14-character title is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "writer fixture");
    EXPECT_EQ(b[28], 0x1A);
    EXPECT_EQ(b[29], 16);
    EXPECT_EQ(U16(b, 32), 4u);                  // 3 orders padded to even
    EXPECT_EQ(U16(b, 34), 2u);
    EXPECT_EQ(U16(b, 36), 2u);
    EXPECT_EQ(U16(b, 40), 0x1320u);
    EXPECT_EQ(U16(b, 42), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[44]), 4), "SCRM");
    EXPECT_EQ(b[48], 48);
    EXPECT_EQ(b[49], 5);
    EXPECT_EQ(b[50], 140);
    EXPECT_EQ(b[51], 0xB0);
    EXPECT_EQ(b[52], 16);
    EXPECT_EQ(b[53], 252);
    // Left channels are numbered from 0 and right ones from 8, so five channels alternate left,
    // right, left, right, left; 255 marks a slot as unused.
    const std::array<uint8_t, 6> chset = {0, 8, 1, 9, 2, 255};
    for (size_t i = 0; i < chset.size(); ++i) EXPECT_EQ(b[64 + i], chset[i]) << "channel " << i;
    for (int i = 5; i < 32; ++i) EXPECT_EQ(b[64 + i], 255) << "channel " << i;
    EXPECT_EQ(b[96], 1);
    EXPECT_EQ(b[97], 0);
    EXPECT_EQ(b[98], 1);
    EXPECT_EQ(b[99], 255);
    // Pan table after the 2 + 2 parapointers.
    const size_t panAt = 100 + 4 + 4;
    // An entry in use is 0x20 plus the pan position: 7 gives 0x27 and 15 gives 0x2F. Channels
    // beyond the fifth stay 0.
    EXPECT_EQ(b[panAt + 0], 0x27);
    EXPECT_EQ(b[panAt + 4], 0x2F);
    EXPECT_EQ(b[panAt + 5], 0);

    // Every parapointer lands inside the file on a block of the right kind.
    for (int i = 0; i < 2; ++i) {
        // Parapointers count 16-byte paragraphs, so each block must start on a multiple of 16. The
        // two sample pointers sit at 100 and 102, the pattern pointers at 104 and 106.
        size_t h = size_t{U16(b, 100 + 2 * i)} * 16;
        ASSERT_LT(h + 80, b.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[h + 76]), 4), "SCRS");
        EXPECT_EQ(b[h], 1);
        EXPECT_NE(U16(b, h + 40), 0u);
        // The data's paragraph number is split: its high byte is at offset 13 and its low 16 bits
        // follow at 14.
        size_t seg = ((size_t{b[h + 13]} << 16) | U16(b, h + 14)) * 16;
        // The length field counts frames, not bytes, so the 16-bit sample takes twice as many
        // bytes as it states.
        EXPECT_LE(seg + U32(b, h + 16) * (i == 1 ? 2 : 1), b.size());
    }
    for (int i = 0; i < 2; ++i) {
        size_t p = size_t{U16(b, 104 + 2 * i)} * 16;
        ASSERT_LT(p + 2, b.size());
        EXPECT_LE(p + U16(b, p), b.size());
    }
}

TEST(S3mWriter, SampleHeadersAndUnsignedData) {
    const std::vector<uint8_t> b = forge::WriteS3m(Fixture());
    const size_t h8 = size_t{U16(b, 100)} * 16, h16 = size_t{U16(b, 102)} * 16;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[h8 + 1])), "eight");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[h16 + 48])), "sixteen");
    EXPECT_EQ(U32(b, h8 + 16), 5u);
    EXPECT_EQ(b[h8 + 31], 0);                    // no loop, 8-bit
    // The fixture sets no rate for this sample, so 8363 is the default carried by S3mSample.
    EXPECT_EQ(U32(b, h8 + 32), 8363u);
    EXPECT_EQ(U32(b, h16 + 16), 6u);
    EXPECT_EQ(U32(b, h16 + 20), 2u);
    EXPECT_EQ(U32(b, h16 + 24), 6u);
    EXPECT_EQ(b[h16 + 28], 50);
    EXPECT_EQ(b[h16 + 30], 0);
    EXPECT_EQ(b[h16 + 31], 1 | 4);
    EXPECT_EQ(U32(b, h16 + 32), 16726u);

    const size_t d8 = ((size_t{b[h8 + 13]} << 16) | U16(b, h8 + 14)) * 16;
    // Samples are stored unsigned, shifted by half the range. For 8 bits that adds 128: -128
    // becomes 0, 5 becomes 133 and -5 becomes 123. The 16-bit values below add 32768, so -1000
    // becomes 31768.
    const std::array<uint8_t, 5> want8 = {128, 255, 0, 133, 123};
    for (size_t i = 0; i < want8.size(); ++i) EXPECT_EQ(b[d8 + i], want8[i]) << i;
    const size_t d16 = ((size_t{b[h16 + 13]} << 16) | U16(b, h16 + 14)) * 16;
    const std::array<unsigned, 6> want16 = {32768, 65535, 0, 33768, 31768, 32768};
    for (size_t i = 0; i < want16.size(); ++i) EXPECT_EQ(U16(b, d16 + 2 * i), want16[i]) << i;
    EXPECT_EQ(b.size() % 16, 0u);
}

// A packed cell opens with a byte holding the channel in its low bits plus flags for what follows:
// 32 for note and instrument, 64 for volume, 128 for command and info. A zero byte ends the row,
// so an empty row costs one byte.
TEST(S3mWriter, PackedRows) {
    const std::vector<uint8_t> b = forge::WriteS3m(Fixture());
    size_t p = size_t{U16(b, 104)} * 16;
    // Row 0 of pattern 0: channel 0 with everything, channel 3 volume only,
    // channel 4 a note cut without instrument; then 63 empty rows.
    const std::vector<uint8_t> row0 = {0 | 32 | 64 | 128, 0x59, 2, 33, 1, 6,
                                       3 | 64, 10,
                                       4 | 32, 254, 0,
                                       0};
    // The length word counts its own two bytes: 2 + 12 for row 0 + 63 empty rows = 77.
    ASSERT_EQ(U16(b, p), 2 + row0.size() + 63);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + p + 2, b.begin() + p + 2 + row0.size()), row0);
    for (int r = 1; r < 64; ++r) EXPECT_EQ(b[p + 2 + row0.size() + r - 1], 0) << r;

    p = size_t{U16(b, 106)} * 16;
    // Here the 63 empty rows come first and the only filled row is the last, so the size is 2 + 63
    // + 4 = 69.
    ASSERT_EQ(U16(b, p), 2u + 63 + 4);
    const std::vector<uint8_t> row63 = {1 | 128, 24, 0x80, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + p + 2 + 63, b.begin() + p + 2 + 63 + 4), row63);
}

TEST(S3mWriter, LibxmpLoadsTheModule) {
    const std::vector<uint8_t> b = forge::WriteS3m(Fixture());
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, b.data(), static_cast<long>(b.size())), 0);
    xmp_module_info mi;
    xmp_get_module_info(ctx, &mi);
    EXPECT_EQ(mi.mod->chn, 5);
    ASSERT_EQ(mi.mod->len, 4);                   // libxmp keeps the padding 255...
    EXPECT_EQ(mi.mod->xxo[3], 0xFF);             // ...and ends the song there
    EXPECT_EQ(mi.mod->pat, 2);
    EXPECT_EQ(mi.mod->ins, 2);
    EXPECT_EQ(mi.mod->spd, 5);
    EXPECT_EQ(mi.mod->bpm, 140);
    EXPECT_EQ(mi.mod->xxo[0], 1);
    // Only the start of the type string is compared, so whatever libxmp appends to the tracker's
    // name does not matter.
    EXPECT_EQ(std::string(mi.mod->type).find("Scream Tracker 3"), 0u) << mi.mod->type;
    EXPECT_EQ(mi.mod->xxs[1].len, 6);
    EXPECT_EQ(mi.mod->xxs[1].lps, 2);
    EXPECT_EQ(mi.mod->xxs[1].lpe, 6);
    EXPECT_TRUE(mi.mod->xxs[1].flg & XMP_SAMPLE_16BIT);
    EXPECT_TRUE(mi.mod->xxs[1].flg & XMP_SAMPLE_LOOP);
    // libxmp keeps tracks apart from patterns: the pattern's index for channel 0 gives the track,
    // whose event 0 is row 0.
    const xmp_event& e = mi.mod->xxt[mi.mod->xxp[0]->index[0]]->event[0];
    EXPECT_EQ(e.note, 13 + 5 * 12 + 9);         // libxmp's note numbers: C-0 is 13
    EXPECT_EQ(e.ins, 2);
    // libxmp stores the volume plus one, which leaves 0 free to mean that the cell has no volume.
    EXPECT_EQ(e.vol, 33 + 1);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(S3mWriter, OpenmptNamesScreamTracker320) {
    const std::string path =
        (std::filesystem::path(NEBULA_BINARY_DIR) / "s3m_writer_fixture.s3m").string();
    std::string error;
    ASSERT_TRUE(forge::SaveFile(path, forge::WriteS3m(Fixture()), &error)) << error;
    // The quotes keep a build path with spaces in one piece, and joining stderr to stdout puts the
    // player's error messages into the failure text.
    const std::string cmd = "openmpt123 --info '" + path + "' 2>&1";
    std::FILE* pipe = popen(cmd.c_str(), "r");
    // popen starts a shell, so a missing player does not give a null pipe; it shows up in the
    // searches below, with the shell's message printed.
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
    EXPECT_NE(out.find("Scream Tracker 3.20"), std::string::npos) << out;
    // openmpt123 reports the three real orders, where libxmp counts the padding as a fourth.
    EXPECT_NE(out.find("Orders.....: 3"), std::string::npos) << out;
    EXPECT_NE(out.find("Patterns...: 2"), std::string::npos) << out;
    EXPECT_NE(out.find("Samples....: 2"), std::string::npos) << out;
    EXPECT_NE(out.find("Channels...: 5"), std::string::npos) << out;
}

TEST(S3mWriter, SaveFileReportsFailure) {
    std::string error;
    // The directory does not exist, so the file cannot be opened; the error must name the path
    // that failed.
    EXPECT_FALSE(forge::SaveFile("/nonexistent-dir/x.s3m", {1, 2, 3}, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.s3m"), std::string::npos);
}

}  // namespace
