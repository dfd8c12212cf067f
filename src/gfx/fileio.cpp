// fileio.cpp -- the buffered byte reader and writer, and checked file access.
//
// The byte reader fills its buffer 1024 bytes at a time, so that a loader
// reading a file byte by byte makes one file read per block; the writer
// sends only whole blocks of 1024 bytes to the file (there is no flush).
#include "gfx/fileio.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/paths.h"
#include "platform/platform.h"

namespace nebula {

uint16_t FileBufPos = 0;
uint8_t ByteBuf[1024];

void ReadByte(DataFile& file, uint8_t& b) {
    // 1024 means the buffer is used up. A larger value can only be left by
    // another transfer that did not set the position first; it is taken the
    // same way, so that the buffer is never read past its end.
    if (FileBufPos >= sizeof ByteBuf) {
        // A short block at the end of the file leaves the rest of the buffer
        // holding its old bytes.
        ReadBlock(file, ByteBuf, sizeof ByteBuf);
        FileBufPos = 0;
    }
    b = ByteBuf[FileBufPos];
    FileBufPos += 1;
}

void WriteByte(DataFile& file, uint8_t b) {
    // A full block is written as soon as it is full, so the position is
    // below 1024 here unless a read transfer left it there; that starts a
    // new block rather than writing past the buffer.
    if (FileBufPos >= sizeof ByteBuf) FileBufPos = 0;
    ByteBuf[FileBufPos] = b;
    FileBufPos += 1;
    if (FileBufPos == sizeof ByteBuf) {
        if (!file.handle) PlatformFailIo(103, file.name, "file not open");
        if (std::fwrite(ByteBuf, 1, sizeof ByteBuf, file.handle) != sizeof ByteBuf)
            PlatformFailIo(101, file.name, std::string("write error: ") + std::strerror(errno));
        FileBufPos = 0;
    }
}

int DosOpenError(int err) {
    switch (err) {
        case ENOENT: return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return 3;
        case EMFILE:
        case ENFILE: return 4;
        default: return 5;  // EACCES, EPERM, EROFS, EISDIR and the rest
    }
}

static bool OpenFile(DataFile& file, const std::string& fileName, const char* mode, int* dosError) {
    const std::string name = PlatformDataPath(fileName);
    file.name = name;
    file.handle = nullptr;
    file.writing = mode[0] == 'w';
    std::FILE* f = std::fopen(name.c_str(), mode);
    if (!f) {
        const int err = errno;
        *dosError = DosOpenError(err);
        // A missing folder on the way is "path not found", as under DOS.
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        if (err == ENOENT && !folder.empty() && !std::filesystem::is_directory(folder, ec)) *dosError = 3;
        return false;
    }
    // A folder opens on this system but not under DOS, where it is access denied.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        *dosError = 5;
        return false;
    }
    file.handle = f;
    return true;
}

const char* DosErrorText(int code) {
    switch (code) {
        case 2: return "file not found";
        case 3: return "path not found";
        case 4: return "too many open files";
        default: return "access denied";
    }
}

bool TryOpenForReading(DataFile& file, const std::string& name) {
    int code = 0;
    return OpenFile(file, name, "rb", &code);
}

void OpenForReading(DataFile& file, const std::string& name) {
    int code = 0;
    if (!OpenFile(file, name, "rb", &code))
        PlatformFailIo(code, file.name, std::string("cannot open: ") + DosErrorText(code));
}

void CreateForWriting(DataFile& file, const std::string& name) {
    int code = 0;
    if (!OpenFile(file, name, "wb", &code))
        PlatformFailIo(code, file.name, std::string("cannot create: ") + DosErrorText(code));
}

bool TryCreateForWriting(DataFile& file, const std::string& name, std::string* why) {
    int code = 0;
    if (OpenFile(file, name, "wb", &code)) return true;
    *why = DosErrorText(code);
    return false;
}

int64_t DataFileSize(DataFile& file) {
    if (!file.handle) PlatformFailIo(103, file.name, "file not open");
    struct stat st;
    if (fstat(fileno(file.handle), &st) != 0)
        PlatformFailIo(100, file.name, std::string("cannot read the file size: ") + std::strerror(errno));
    return static_cast<int64_t>(st.st_size);
}

void SeekDataFile(DataFile& file, int64_t offset) {
    if (!file.handle) PlatformFailIo(103, file.name, "file not open");
    if (offset < 0 || std::fseek(file.handle, static_cast<long>(offset), SEEK_SET) != 0)
        PlatformFailIo(100, file.name, "cannot seek to offset " + std::to_string(offset));
}

size_t ReadBlock(DataFile& file, void* buffer, size_t count) {
    if (!file.handle) PlatformFailIo(103, file.name, "file not open");
    size_t got = std::fread(buffer, 1, count, file.handle);
    if (std::ferror(file.handle)) PlatformFailIo(100, file.name, std::string("read error: ") + std::strerror(errno));
    return got;
}

void CloseDataFile(DataFile& file) {
    if (!file.handle) PlatformFailIo(103, file.name, "file not open");
    const int result = std::fclose(file.handle);
    file.handle = nullptr;
    if (result != 0) {
        if (file.writing) PlatformFailIo(101, file.name, std::string("write error: ") + std::strerror(errno));
        PlatformFailIo(100, file.name, std::string("error at close: ") + std::strerror(errno));
    }
}

void RefuseDataFile(DataFile& file, const std::string& why, const std::string& what) {
    if (file.handle) std::fclose(file.handle);
    file.handle = nullptr;
    PlatformFailIo(100, file.name, what + ": " + why);
}

}  // namespace nebula
