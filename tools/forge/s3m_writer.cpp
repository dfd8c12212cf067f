// s3m_writer.cpp -- lays out a Scream Tracker 3 module in memory.
//
// File layout, every block starting on a 16-byte paragraph:
//   96-byte header, order list (even length), instrument parapointers,
//   pattern parapointers, optional channel pan table;
//   one 80-byte header per sample; the packed patterns; the sample data
//   (unsigned 8-bit, or unsigned 16-bit little-endian).
// Parapointers count paragraphs from the start of the file.
#include "forge/s3m_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace forge {

namespace {

void Put8(std::vector<uint8_t>& b, size_t at, unsigned v) { b[at] = static_cast<uint8_t>(v); }

void Put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies at most max-1 characters so the field always ends in a zero byte.
void PutText(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t max) {
    size_t n = std::min(s.size(), max - 1);
    std::memcpy(&b[at], s.data(), n);
}

void AlignParagraph(std::vector<uint8_t>& b) {
    b.resize((b.size() + 15) & ~size_t{15}, 0);
}

// Paragraph number of the current end of the buffer (which is aligned).
unsigned Paragraph(const std::vector<uint8_t>& b) { return static_cast<unsigned>(b.size() >> 4); }

bool CellEmpty(const S3mCell& c) {
    return c.note == kNoNote && c.instrument == 0 && c.volume == kNoVolume && c.command == 0;
}

void PackPattern(const S3mPattern& p, int channels, std::vector<uint8_t>& out) {
    size_t start = out.size();
    out.resize(start + 2);
    for (int row = 0; row < 64; ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            const S3mCell& c = p.cells[row][ch];
            if (CellEmpty(c)) continue;
            uint8_t what = static_cast<uint8_t>(ch);
            if (c.note != kNoNote || c.instrument != 0) what |= 32;
            if (c.volume != kNoVolume) what |= 64;
            if (c.command != 0) what |= 128;
            out.push_back(what);
            if (what & 32) {
                out.push_back(c.note);
                out.push_back(c.instrument);
            }
            if (what & 64) out.push_back(std::min<uint8_t>(c.volume, 64));
            if (what & 128) {
                out.push_back(c.command);
                out.push_back(c.info);
            }
        }
        out.push_back(0);
    }
    // The length counts the two length bytes themselves.
    Put16(out, start, static_cast<unsigned>(out.size() - start));
}

}  // namespace

uint8_t S3mChannelCode(int channel) {
    // Left channels L1..L8 are codes 0..7, right R1..R8 are 8..15; used
    // channels alternate left and right.
    return static_cast<uint8_t>((channel & 1 ? 8 : 0) + (channel >> 1) % 8);
}

std::vector<uint8_t> WriteS3m(const S3mSong& song) {
    const int channels = std::clamp(song.channels, 1, 32);
    std::vector<uint8_t> orders = song.orders;
    if (orders.size() & 1) orders.push_back(kOrderEnd);
    const size_t insNum = song.samples.size();
    const size_t patNum = song.patterns.size();
    const bool pans = !song.pan.empty();

    std::vector<uint8_t> b(96, 0);
    PutText(b, 0, song.title, 28);
    Put8(b, 28, 0x1A);
    Put8(b, 29, 16);                 // module type: ST3
    Put16(b, 32, static_cast<unsigned>(orders.size()));
    Put16(b, 34, static_cast<unsigned>(insNum));
    Put16(b, 36, static_cast<unsigned>(patNum));
    Put16(b, 38, 0);                 // flags
    Put16(b, 40, 0x1320);            // created with Scream Tracker 3.20
    Put16(b, 42, 2);                 // samples are unsigned
    std::memcpy(&b[44], "SCRM", 4);
    Put8(b, 48, song.globalVolume);
    Put8(b, 49, song.initialSpeed);
    Put8(b, 50, song.initialTempo);
    Put8(b, 51, song.masterVolume);
    Put8(b, 52, 16);                 // ultra-click removal
    Put8(b, 53, pans ? 252 : 0);     // 252: the pan table below is valid
    for (int ch = 0; ch < 32; ++ch) Put8(b, 64 + ch, ch < channels ? S3mChannelCode(ch) : kChannelUnused);

    b.insert(b.end(), orders.begin(), orders.end());
    const size_t insPtrAt = b.size();
    b.resize(b.size() + 2 * insNum, 0);
    const size_t patPtrAt = b.size();
    b.resize(b.size() + 2 * patNum, 0);
    if (pans) {
        for (int ch = 0; ch < 32; ++ch) {
            uint8_t v = 0;
            if (ch < channels && ch < static_cast<int>(song.pan.size()))
                v = static_cast<uint8_t>(0x20 | (song.pan[ch] & 15));
            b.push_back(v);
        }
    }
    AlignParagraph(b);

    // Sample headers; their data pointers are filled in once the data is placed.
    std::vector<size_t> headerAt(insNum);
    for (size_t i = 0; i < insNum; ++i) {
        const S3mSample& s = song.samples[i];
        headerAt[i] = b.size();
        Put16(b, insPtrAt + 2 * i, Paragraph(b));
        b.resize(b.size() + 80, 0);
        size_t h = headerAt[i];
        Put8(b, h, 1);               // PCM sample
        PutText(b, h + 1, s.name, 13);
        const uint32_t length = static_cast<uint32_t>(s.data.size());
        Put32(b, h + 16, length);
        uint32_t loopEnd = std::min(s.loopEnd, length);
        uint32_t loopStart = std::min(s.loopStart, loopEnd);
        bool loop = s.loop && loopEnd > loopStart;
        Put32(b, h + 20, loop ? loopStart : 0);
        Put32(b, h + 24, loop ? loopEnd : 0);
        Put8(b, h + 28, std::min<uint8_t>(s.volume, 64));
        Put8(b, h + 30, 0);          // not packed
        Put8(b, h + 31, (loop ? 1 : 0) | (s.sixteenBit ? 4 : 0));
        Put32(b, h + 32, s.c2spd);
        Put16(b, h + 40, 1);         // non-zero GUS address: a module saved by ST3 itself
        PutText(b, h + 48, s.name, 28);
        std::memcpy(&b[h + 76], "SCRS", 4);
    }

    for (size_t i = 0; i < patNum; ++i) {
        Put16(b, patPtrAt + 2 * i, Paragraph(b));
        PackPattern(song.patterns[i], channels, b);
        AlignParagraph(b);
    }

    for (size_t i = 0; i < insNum; ++i) {
        const S3mSample& s = song.samples[i];
        unsigned seg = Paragraph(b);
        size_t h = headerAt[i];
        Put8(b, h + 13, seg >> 16);  // memseg: high byte first, then the low word
        Put16(b, h + 14, seg & 0xFFFF);
        for (int16_t v : s.data) {
            if (s.sixteenBit) {
                uint16_t u = static_cast<uint16_t>(v + 32768);
                b.push_back(static_cast<uint8_t>(u));
                b.push_back(static_cast<uint8_t>(u >> 8));
            } else {
                int c = std::clamp<int>(v, -128, 127);
                b.push_back(static_cast<uint8_t>(c + 128));
            }
        }
        AlignParagraph(b);
    }
    return b;
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create " + path;
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error) *error = "cannot write " + path;
    return ok;
}

}  // namespace forge
