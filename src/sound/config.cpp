// config.cpp -- the sound configuration file and the file-name lookup.
//
// MIDAS.CFG is fourteen bytes: seven little-endian 16-bit words in the
// order of SoundConfig. The setup program writes it, the kit reads it. DOS
// file names ignore letter case; here the file is found whatever its case.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>

#include "platform/paths.h"
#include "sound/sound.h"

namespace nebula::sound {

static constexpr int kConfigWords = 7;
static constexpr int kConfigBytes = kConfigWords * 2;

std::string FindFileAnyCase(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path base = dir.empty() ? fs::path(".") : fs::path(dir);
    // Several spellings may exist; take the first in name order, whatever
    // spelling is asked for, so that every spelling of a name means one file
    // (the start-up tests "midas.cfg" and the kit reads "MIDAS.CFG").
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0 && (best.empty() || entry < best)) best = entry;
    }
    return ((best.empty()) ? base / name : base / best).string();
}

static void PackConfig(const SoundConfig& c, uint8_t out[kConfigBytes]) {
    const uint16_t words[kConfigWords] = {
        static_cast<uint16_t>(c.device), static_cast<uint16_t>(c.cardType), static_cast<uint16_t>(c.port),
        static_cast<uint16_t>(c.irq),    static_cast<uint16_t>(c.dma),      c.mixRate,
        static_cast<uint16_t>(c.outputMode)};
    for (int i = 0; i < kConfigWords; ++i) {
        out[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
}

static void UnpackConfig(const uint8_t in[kConfigBytes], SoundConfig* c) {
    uint16_t w[kConfigWords];
    for (int i = 0; i < kConfigWords; ++i) w[i] = static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    c->device = static_cast<int16_t>(w[0]);
    c->cardType = static_cast<int16_t>(w[1]);
    c->port = static_cast<int16_t>(w[2]);
    c->irq = static_cast<int16_t>(w[3]);
    c->dma = static_cast<int16_t>(w[4]);
    c->mixRate = w[5];
    c->outputMode = static_cast<int16_t>(w[6]);
}

bool ReadConfigFile(const std::string& path, SoundConfig* config, std::string* error) {
    // A plain file only: a FIFO without a writer would wait for ever.
    std::string notRegular;
    const int fd = PlatformOpenInput(path, &notRegular);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        *error = notRegular.empty() && (errno == ENOENT || errno == ENOTDIR) ? "File does not exist"
                                                                             : "Unable to open file";
        if (fd >= 0) ::close(fd);
        return false;
    }
    uint8_t bytes[kConfigBytes];
    const size_t got = std::fread(bytes, 1, kConfigBytes, f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        *error = "Unable to read file";
        return false;
    }
    return ParseConfig(bytes, got, config, error);
}

bool ParseConfig(const uint8_t* bytes, size_t size, SoundConfig* config, std::string* error) {
    if (size < static_cast<size_t>(kConfigBytes)) {
        *error = "Unexpected end of file";
        return false;
    }
    UnpackConfig(bytes, config);
    return true;
}

bool WriteConfigFile(const std::string& path, const SoundConfig& config, std::string* error) {
    // The new file is written beside the old one and renamed over it when
    // whole: a full disk leaves the old configuration (or none), never an
    // empty or short one. A file without write permission stays the
    // user's, as the demo counts it read-only; a name that is no plain file
    // (a device) is written straight.
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        *error = "cannot create " + path + ": " + std::strerror(EACCES);
        return false;
    }
    std::string temp;
    int fd = -1;
    if (exists && !S_ISREG(st.st_mode)) {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        const std::filesystem::path p(path);
        temp = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
        fd = ::mkstemp(temp.data());
        if (fd >= 0) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
        }
    }
    if (fd < 0) {
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t bytes[kConfigBytes];
    PackConfig(config, bytes);
    const bool wrote = ::write(fd, bytes, kConfigBytes) == kConfigBytes;
    const int writeErrno = wrote ? 0 : errno == 0 ? ENOSPC : errno;
    const bool closed = ::close(fd) == 0;
    const int closeErrno = errno;
    const bool renamed = wrote && closed && (temp.empty() || ::rename(temp.c_str(), path.c_str()) == 0);
    if (!renamed) {
        const int why = !wrote ? writeErrno : !closed ? closeErrno : errno;
        if (!temp.empty()) ::unlink(temp.c_str());
        *error = "cannot write " + path + ": " + std::strerror(why);
        return false;
    }
    return true;
}

OutputFormat DecodeOutputMode(int16_t outputMode) {
    OutputFormat f;
    // Mono only when asked for alone; 8-bit only when 16-bit is not also
    // asked for. 0 (no bits) is the default, stereo 16-bit.
    f.channels = ((outputMode & 1) && !(outputMode & 2)) ? 1 : 2;
    f.bits = ((outputMode & 4) && !(outputMode & 8)) ? 8 : 16;
    return f;
}

}  // namespace nebula::sound
