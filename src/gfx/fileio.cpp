// fileio.cpp -- the buffered byte reader and writer, and checked file access.
//
// The byte reader fills its buffer 1024 bytes at a time, so that a loader
// reading a file byte by byte makes one file read per block; the writer
// sends only whole blocks of 1024 bytes to the file (there is no flush).
#include "gfx/fileio.h"

#include <sys/stat.h>
#include <unistd.h>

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

// Opens the file; false with the DOS error number and the reason in words.
// A file to read must be a plain file: a FIFO with no writer would wait for
// ever and a device (/dev/zero) would never end, so they are refused, like a
// folder, as access denied, before anything is read.
static bool OpenFile(DataFile& file, const std::string& fileName, const char* mode, int* dosError, std::string* why) {
    const std::string name = PlatformDataPath(fileName);
    file.name = name;
    file.handle = nullptr;
    file.writing = mode[0] == 'w';
    std::FILE* f = nullptr;
    std::string notRegular;
    if (file.writing) {
        f = std::fopen(name.c_str(), mode);
    } else {
        const int fd = PlatformOpenInput(name, &notRegular);
        if (fd >= 0 && !(f = ::fdopen(fd, mode))) ::close(fd);
    }
    if (!f) {
        const int err = errno;
        *dosError = DosOpenError(err);
        *why = DosErrorText(*dosError);
        if (!notRegular.empty()) {
            *dosError = 5;
            *why = "it is " + notRegular + ", not a file (access denied)";
        }
        // A missing folder on the way is "path not found", as under DOS.
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        if (err == ENOENT && !folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            *dosError = 3;
            *why = DosErrorText(3);
        }
        return false;
    }
    // A folder opens for writing on no system, but to be sure: under DOS
    // it is access denied.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        *dosError = 5;
        *why = DosErrorText(5);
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
    std::string why;
    return OpenFile(file, name, "rb", &code, &why);
}

void OpenForReading(DataFile& file, const std::string& name) {
    int code = 0;
    std::string why;
    if (!OpenFile(file, name, "rb", &code, &why)) PlatformFailIo(code, file.name, "cannot open: " + why);
}

void CreateForWriting(DataFile& file, const std::string& name) {
    int code = 0;
    std::string why;
    if (!OpenFile(file, name, "wb", &code, &why)) PlatformFailIo(code, file.name, "cannot create: " + why);
}

bool TryCreateForWriting(DataFile& file, const std::string& name, std::string* why) {
    // Written as a new file beside it and renamed over the name when it is
    // whole, so that a full disk or a stopped run leaves no part of a file
    // under the name (and whatever was there stays).
    const std::string target = PlatformDataPath(name);
    const std::filesystem::path path(target);
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    file.name = target;
    file.handle = nullptr;
    file.writing = true;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *why = DosErrorText(DosOpenError(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    file.handle = ::fdopen(fd, "wb");
    if (!file.handle) {
        ::close(fd);
        ::unlink(temp.c_str());
        *why = DosErrorText(4);
        return false;
    }
    file.tempName = temp;
    return true;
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
    if (!file.tempName.empty()) {
        const std::string temp = std::move(file.tempName);
        file.tempName.clear();
        if (result != 0 || ::rename(temp.c_str(), file.name.c_str()) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            PlatformFailIo(101, file.name, std::string("write error: ") + std::strerror(err));
        }
        return;
    }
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
