// wav_writer.cpp -- a plain PCM WAV file: RIFF header, "fmt " and "data".
//
// The samples are written straight to the file (no buffer of our own or of
// stdio), so the program always knows what the file holds; the header's
// sizes are rewritten in place after each write, which never makes the
// file longer and so works on a full disk and at the file size limit too.
#include "sound/wav_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nebula::sound {

static void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
static void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// A RIFF size is 32 bits; a longer recording keeps its first 4 GB valid.
// The cap is even, so that the padded RIFF size still fits in 32 bits.
constexpr uint32_t kMaxData = 0xFFFFFFFEu - 36;

static void MakeHeader(const WavWriter& w, uint8_t h[44]) {
    const uint32_t data = w.stream || w.dataBytes > kMaxData ? kMaxData : static_cast<uint32_t>(w.dataBytes);
    const uint32_t block = static_cast<uint32_t>(w.channels * w.bits / 8);
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data + (data & 1));  // an odd data chunk is padded by one byte
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint32_t>(w.channels));
    Put32(h + 24, static_cast<uint32_t>(w.rate));
    Put32(h + 28, static_cast<uint32_t>(w.rate) * block);
    Put16(h + 32, block);
    Put16(h + 34, static_cast<uint32_t>(w.bits));
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

namespace {

bool Fail(WavWriter& w) {
    if (!w.failed) w.error = "cannot write the WAV file " + w.path + ": " + std::strerror(errno);
    w.failed = true;
    return false;
}

// Writes all of `bytes`; the count that reached the file in `*wrote`.
bool WriteAll(int fd, const uint8_t* data, size_t bytes, size_t* wrote) {
    *wrote = 0;
    while (*wrote < bytes) {
        const ssize_t n = ::write(fd, data + *wrote, bytes - *wrote);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        *wrote += static_cast<size_t>(n);
    }
    return true;
}

// The header, in place, with the sizes of the data on file.
bool RewriteHeader(const WavWriter& w) {
    if (w.stream) return true;
    uint8_t h[44];
    MakeHeader(w, h);
    for (size_t done = 0; done < sizeof h;) {
        const ssize_t n = ::pwrite(w.fd, h + done, sizeof h - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WavOpen(WavWriter& w, const std::string& path, int rate, int channels, int bits, std::string* error) {
    w = WavWriter{};
    w.path = path;
    w.rate = rate;
    w.channels = channels;
    w.bits = bits;
    w.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (w.fd < 0) {
        *error = "cannot create the WAV file " + path + ": " + std::strerror(errno);
        return false;
    }
    // One run at a time writes a file: a second one is refused before it
    // empties the file under the first.
    struct stat st;
    if (::fstat(w.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::flock(w.fd, LOCK_EX | LOCK_NB) != 0) {
            *error = "cannot create the WAV file " + path + ": another run is writing it";
            ::close(w.fd);
            w.fd = -1;
            return false;
        }
        if (::ftruncate(w.fd, 0) != 0) {
            *error = "cannot create the WAV file " + path + ": " + std::strerror(errno);
            ::close(w.fd);
            w.fd = -1;
            return false;
        }
    }
    w.stream = ::lseek(w.fd, 0, SEEK_CUR) < 0 && errno == ESPIPE;
    // Written through at once, so that a file that takes nothing (a full
    // disk) is found before the show.
    uint8_t h[44];
    MakeHeader(w, h);
    size_t wrote = 0;
    if (!WriteAll(w.fd, h, sizeof h, &wrote)) {
        Fail(w);
        *error = w.error;
        ::close(w.fd);
        w.fd = -1;
        return false;
    }
    return true;
}

bool WavWrite(WavWriter& w, const uint8_t* data, size_t bytes) {
    if (w.fd < 0 || w.failed || bytes == 0) return true;
    size_t wrote = 0;
    const bool all = WriteAll(w.fd, data, bytes, &wrote);
    w.dataBytes += wrote;
    if (!all) {
        const int why = errno;
        if (!w.stream) {
            // Whole sample frames, and an even count: nothing may need a
            // byte more on a file that takes no more.
            const uint64_t block = static_cast<uint64_t>(w.channels * w.bits / 8);
            const uint64_t unit = block % 2 ? block * 2 : block;
            w.dataBytes -= w.dataBytes % unit;
            (void)::ftruncate(w.fd, static_cast<off_t>(44 + w.dataBytes));
            RewriteHeader(w);
        }
        errno = why;
        return Fail(w);
    }
    if (!RewriteHeader(w)) return Fail(w);
    return true;
}

bool WavClose(WavWriter& w, std::string* error) {
    if (w.fd < 0) return true;
    bool ok = !w.failed;
    if (ok && !w.stream && (w.dataBytes & 1)) {
        const uint8_t pad = 0;
        size_t wrote = 0;
        if (!WriteAll(w.fd, &pad, 1, &wrote)) {
            // No room for the pad byte: the last sample goes instead (an
            // odd chunk is 8-bit mono, one byte a frame).
            ok = Fail(w);
            w.dataBytes -= 1;
            (void)::ftruncate(w.fd, static_cast<off_t>(44 + w.dataBytes));
            RewriteHeader(w);
        }
    }
    if (ok && !RewriteHeader(w)) ok = Fail(w);
    if (::close(w.fd) != 0 && ok) ok = Fail(w);
    w.fd = -1;
    if (!ok) *error = w.error;
    return ok;
}

}  // namespace nebula::sound
