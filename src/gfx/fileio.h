// fileio.h -- the buffered byte reader and writer.
//
// ReadByte/WriteByte go through one 1024-byte buffer; the word reader of the
// object loader has its own buffer but counts in the same FileBufPos, so only
// one buffered transfer runs at a time. Each transfer sets FileBufPos itself
// before its first byte: 1024 to read bytes, 0 to write, 512 to read words.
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
    std::string name;
};

void ReadByte(DataFile& file, uint8_t& b);
void WriteByte(DataFile& file, uint8_t b);

}  // namespace nebula
