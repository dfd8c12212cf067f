// wav_writer.cpp -- a plain PCM WAV file: RIFF header, "fmt " and "data".
//
// The header is written first with zero sizes and rewritten at the close,
// when the length of the data is known.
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

bool WavOpen(WavWriter& w, const std::string& path, int rate, int channels, int bits, std::string* error) {
    w = WavWriter{};
    w.rate = rate;
    w.channels = channels;
    w.bits = bits;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) {
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t h[44];
    MakeHeader(w, h);
    if (std::fwrite(h, 1, sizeof h, w.file) != sizeof h) w.failed = true;
    return true;
}

void WavWrite(WavWriter& w, const uint8_t* data, size_t bytes) {
    if (!w.file || bytes == 0) return;
    if (std::fwrite(data, 1, bytes, w.file) != bytes) w.failed = true;
    w.dataBytes += bytes;
}

bool WavClose(WavWriter& w, std::string* error) {
    if (!w.file) return true;
    uint8_t h[44];
    MakeHeader(w, h);
    bool ok = !w.failed;
    if ((w.dataBytes & 1) && std::fputc(0, w.file) == EOF) ok = false;
    if (std::fseek(w.file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, w.file) != sizeof h) ok = false;
    if (std::fclose(w.file) != 0) ok = false;
    w.file = nullptr;
    if (!ok) *error = "Unable to write file";
    return ok;
}

}  // namespace nebula::sound
