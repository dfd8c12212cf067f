// wav_writer.cpp -- a plain PCM WAV file: RIFF header, "fmt " and "data".
//
// The header is written first with zero sizes, rewritten with the sizes so
// far about once a second of sound, and finished at the close.
#include "sound/wav_writer.h"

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

static void MakeHeader(const WavWriter& w, uint8_t h[44]) {
    // A RIFF size is 32 bits; a longer recording keeps its first 4 GB valid.
    // The cap is even, so that the padded RIFF size still fits in 32 bits.
    constexpr uint32_t kMaxData = 0xFFFFFFFEu - 36;
    const uint32_t data = w.dataBytes > kMaxData ? kMaxData : static_cast<uint32_t>(w.dataBytes);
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

// The header with the sizes of the data written so far. The data goes to
// the file first, so the header never claims bytes the file does not hold.
bool RewriteHeader(WavWriter& w) {
    uint8_t h[44];
    MakeHeader(w, h);
    if (std::fflush(w.file) != 0 || std::fseek(w.file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, w.file) != sizeof h ||
        std::fflush(w.file) != 0 || std::fseek(w.file, 0, SEEK_END) != 0)
        return Fail(w);
    w.headerBytes = w.dataBytes;
    return true;
}

}  // namespace

bool WavOpen(WavWriter& w, const std::string& path, int rate, int channels, int bits, std::string* error) {
    w = WavWriter{};
    w.path = path;
    w.rate = rate;
    w.channels = channels;
    w.bits = bits;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) {
        *error = "cannot create the WAV file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Written through at once, so that a file that takes nothing (a full
    // disk) is found before the show.
    uint8_t h[44];
    MakeHeader(w, h);
    if (std::fwrite(h, 1, sizeof h, w.file) != sizeof h || std::fflush(w.file) != 0) {
        Fail(w);
        *error = w.error;
        std::fclose(w.file);
        w.file = nullptr;
        return false;
    }
    return true;
}

bool WavWrite(WavWriter& w, const uint8_t* data, size_t bytes) {
    if (!w.file || w.failed || bytes == 0) return true;
    if (std::fwrite(data, 1, bytes, w.file) != bytes) return Fail(w);
    w.dataBytes += bytes;
    const uint64_t second = static_cast<uint64_t>(w.rate) * w.channels * w.bits / 8;
    if (w.dataBytes - w.headerBytes >= second) return RewriteHeader(w);
    return true;
}

bool WavClose(WavWriter& w, std::string* error) {
    if (!w.file) return true;
    uint8_t h[44];
    MakeHeader(w, h);
    bool ok = !w.failed;
    if (ok) {
        errno = 0;
        if ((w.dataBytes & 1) && std::fputc(0, w.file) == EOF) ok = Fail(w);
        if (ok && (std::fseek(w.file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, w.file) != sizeof h)) ok = Fail(w);
        if (ok && std::fflush(w.file) != 0) ok = Fail(w);
    }
    if (std::fclose(w.file) != 0 && ok) ok = Fail(w);
    w.file = nullptr;
    if (!ok) *error = w.error;
    return ok;
}

}  // namespace nebula::sound
