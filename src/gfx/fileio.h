// fileio.h -- the buffered byte reader and writer, and checked file access.
//
// ReadByte/WriteByte go through one 1024-byte buffer; the word reader of the
// object loader has its own buffer but counts in the same FileBufPos, so only
// one buffered transfer runs at a time. Each transfer sets FileBufPos itself
// before its first byte: 1024 to read bytes, 0 to write, 512 to read words.
//
// Every file operation of the loaders is checked: a failure ends the program
// through PlatformFailIo with the DOS error number (2 file not found, 3 path
// not found, 5 access denied, 100 read error, 101 write error, 103 file not
// open). A file whose contents cannot be used is refused the same way with
// 100, the read error, and a message that says what is wrong with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nebula {

extern uint16_t FileBufPos;
extern uint8_t ByteBuf[1024];

// A file opened for buffered access, with its name for error reports.
struct DataFile {
    std::FILE* handle = nullptr;
    std::string name;     // the path as opened: in the data folder for the demo's own files
    bool writing = false;
    std::string notOpen;  // why a file opened without a check is not open, for the 103 report
    std::string tempName;  // a file being written under this name, renamed to `name` at the close
};

// One byte through the 1024-byte block buffer (ByteBuf, FileBufPos): a read
// refills it when used up (the bytes past a short last block are the old
// ones); a write sends each full block. Not open: exit 103.
void ReadByte(DataFile& file, uint8_t& b);
void WriteByte(DataFile& file, uint8_t b);

// The DOS error number that stands for a failed open with this errno.
int DosOpenError(int err);

// Opens an existing file read-only. TryOpenForReading gives false when it
// cannot (a folder of that name counts as not openable); OpenForReading
// ends the program instead. The demo's own data files are opened in the
// data folder (platform/paths.h), other names as they are.
bool TryOpenForReading(DataFile& file, const std::string& name);
void OpenForReading(DataFile& file, const std::string& name);
// Creates (or empties) a file for writing; a failure ends the program.
// TryCreateForWriting gives false instead, with the reason in `why`; it
// writes a new file beside the name, which CloseDataFile renames over it
// once it is whole (a failure there ends the program with 101 and leaves
// the name as it was).
void CreateForWriting(DataFile& file, const std::string& name);
bool TryCreateForWriting(DataFile& file, const std::string& name, std::string* why);
// Plain words for why an open failed, by its DOS error number.
const char* DosErrorText(int code);
// The size of an open file in bytes.
int64_t DataFileSize(DataFile& file);
// To byte `offset` from the start; a negative or failed seek ends the
// program with 100.
void SeekDataFile(DataFile& file, int64_t offset);
// Reads up to `count` bytes; fewer at the end of the file is not an error.
size_t ReadBlock(DataFile& file, void* buffer, size_t count);
// Closes the file (a file written under a new name is renamed over its
// name now); not open: exit 103.
void CloseDataFile(DataFile& file);
// Closes the file and ends the program with 100, the message naming the
// file, `what` and `why`: its contents are not usable.
[[noreturn]] void RefuseDataFile(DataFile& file, const std::string& why,
                                 const std::string& what = "not usable (reported as a read error)");

}  // namespace nebula
