// The buffered byte reader and writer and the checked file operations.
#include <gtest/gtest.h>

#include <cerrno>

#include "gfx/fileio.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

namespace {

Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 1024);
    return b;
}

}  // namespace

TEST(ReadByte, ReadsTheFileInOrderThroughBlocks) {
    ScratchDir dir("gfx_readbyte", /*enter=*/true);
    const Bytes file = Pattern(2500);
    WriteFile("data.bin", file);
    DataFile f;
    OpenForReading(f, "data.bin");
    FileBufPos = 1024;
    for (size_t i = 0; i < file.size(); ++i) {
        uint8_t b = 0;
        ReadByte(f, b);
        ASSERT_EQ(b, file[i]) << i;
    }
    // The third block was short (452 bytes); reading on is not an error and
    // gives what the rest of the buffer still holds from the second block.
    for (size_t i = 0; i < 100; ++i) {
        uint8_t b = 0;
        ReadByte(f, b);
        ASSERT_EQ(b, file[1024 + 452 + i]) << i;
    }
    CloseDataFile(f);
}

TEST(ReadByte, AStrayPositionRefillsRatherThanReadingPastTheBuffer) {
    ScratchDir dir("gfx_readbyte_stray", /*enter=*/true);
    WriteFile("data.bin", Pattern(10));
    DataFile f;
    OpenForReading(f, "data.bin");
    FileBufPos = 5000;  // not a position a byte transfer leaves
    uint8_t b = 0;
    ReadByte(f, b);
    EXPECT_EQ(b, Pattern(10)[0]);
    EXPECT_EQ(FileBufPos, 1);
    CloseDataFile(f);
}

TEST(WriteByte, WritesWholeBlocksOnly) {
    ScratchDir dir("gfx_writebyte", /*enter=*/true);
    const Bytes data = Pattern(2048 + 500);
    DataFile f;
    CreateForWriting(f, "out.bin");
    FileBufPos = 0;
    for (uint8_t b : data) WriteByte(f, b);
    CloseDataFile(f);
    // There is no flush: the last 500 bytes never reach the file.
    EXPECT_EQ(ReadFile("out.bin"), Bytes(data.begin(), data.begin() + 2048));
    EXPECT_EQ(FileBufPos, 500);
}

TEST(FileAccess, FailuresEndTheProgramWithTheDosNumber) {
    ScratchDir dir("gfx_fileio_fail", /*enter=*/true);
    // A write that cannot be stored: a full device.
    EXPECT_EXIT(
        {
            DataFile f;
            CreateForWriting(f, "/dev/full");
            FileBufPos = 0;
            for (int i = 0; i < 8192; ++i) WriteByte(f, 1);
            CloseDataFile(f);
        },
        testing::ExitedWithCode(101), "/dev/full: write error");
    EXPECT_EXIT(
        {
            DataFile f;
            f.name = "never.bin";
            FileBufPos = 1024;
            uint8_t b;
            ReadByte(f, b);
        },
        testing::ExitedWithCode(103), "never.bin: file not open");

    const struct {
        int err, dos;
    } mapping[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EROFS, 5}, {EISDIR, 5}};
    for (const auto& m : mapping) EXPECT_EQ(DosOpenError(m.err), m.dos) << m.err;

    DataFile f;
    EXPECT_FALSE(TryOpenForReading(f, "absent.bin"));
    fs::create_directory("folder.bin");
    EXPECT_FALSE(TryOpenForReading(f, "folder.bin")) << "a folder is not a file";
    EXPECT_EXIT(OpenForReading(f, "absent.bin"), testing::ExitedWithCode(2), "absent.bin: cannot open");
    EXPECT_EXIT(OpenForReading(f, "nowhere/absent.bin"), testing::ExitedWithCode(3), "nowhere/absent.bin");
    WriteFile("plain.bin", Bytes(4, 0));
    EXPECT_EXIT(OpenForReading(f, "plain.bin/inner.bin"), testing::ExitedWithCode(3), "plain.bin/inner.bin");
}
