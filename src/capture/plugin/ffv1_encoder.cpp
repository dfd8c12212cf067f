// ffv1_encoder.cpp -- our own FFV1 encoder (version 3 as defined by RFC 9043):
// RGB through the JPEG 2000 reversible colour transform, the median
// predictor, Golomb-Rice coding with run mode, independent slices.
//
// The recording's pictures are made of blocks of equal pixels, so most
// lines equal the line above. Such a line predicts to zero everywhere, and
// once the coder falls into run mode on it the rest of the line is one run:
// those lines are coded from the line above without looking at the pixels.
#include "capture/plugin/ffv1_encoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace nebula::plat {

namespace {

// ---- the range coder (headers only; the pixels are Golomb-Rice coded) ----------

constexpr int kContextSize = 32;  // states of one range-coded scalar

// RFC 9043's default state transition table (the state after a 1).
constexpr uint8_t kOneState[256] = {
    0,   0,   0,   0,   0,   0,   0,   0,   20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,
    34,  35,  36,  37,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,
    75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 114, 115, 116,
    117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 133, 134, 135, 136, 137,
    138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 152, 153, 154, 155, 156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 171, 172, 173, 174, 175, 176, 177, 178, 179,
    180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 190, 191, 192, 194, 194, 195, 196, 197, 198, 199, 200,
    201, 202, 202, 204, 205, 206, 207, 208, 209, 209, 210, 211, 212, 213, 215, 215, 216, 217, 218, 219, 220, 220,
    222, 223, 224, 225, 226, 227, 227, 229, 229, 230, 231, 232, 234, 234, 235, 236, 237, 238, 239, 240, 241, 242,
    243, 244, 245, 246, 247, 248, 248, 0,   0,   0,   0,   0,   0,   0,
};

// The state after a 0: zero_state[i] = 256 - one_state[256 - i].
uint8_t ZeroState(int state) { return state == 0 ? 0 : static_cast<uint8_t>(256 - kOneState[256 - state]); }

// Writes binary symbols as a range coder whose decoder starts with the first
// two bytes as its value and reads one more byte each time its range drops
// below 256. `low` is the start of the interval within the two-byte window
// at the end of the bytes written; a carry out of the window adds one to
// the bytes already written.
struct RangeWriter {
    std::vector<uint8_t>* out = nullptr;
    uint32_t low = 0, range = 0xFF00;

    void Carry() {
        if (low < 0x10000) return;
        low -= 0x10000;
        for (size_t i = out->size(); i-- > 0;)
            if (++(*out)[i] != 0) break;
    }
    void Shift() {
        Carry();
        out->push_back(static_cast<uint8_t>(low >> 8));
        low = (low & 0xFF) << 8;
        range <<= 8;
    }
    void Put(uint8_t* state, bool bit) {
        const uint32_t one = range * *state >> 8;
        if (bit) {
            low += range - one;
            range = one;
            *state = kOneState[*state];
        } else {
            range -= one;
            *state = ZeroState(*state);
        }
        while (range < 0x100) Shift();
    }
    // An unsigned or signed scalar: zero or not, then exponent, mantissa and sign.
    void PutSymbol(uint8_t* state, int value, bool isSigned = false) {
        Put(state, value == 0);
        if (value == 0) return;
        const int a = std::abs(value);
        int e = 0;
        while ((a >> (e + 1)) != 0) ++e;
        for (int i = 0; i < e; ++i) Put(state + 1 + std::min(i, 9), true);
        Put(state + 1 + std::min(e, 9), false);
        for (int i = e - 1; i >= 0; --i) Put(state + 22 + std::min(i, 9), (a >> i) & 1);
        if (isSigned) Put(state + 11 + std::min(e, 10), value < 0);
    }
    // Ends where the bytes that follow cannot change what was coded (they
    // become the fraction below the last window).
    void Finish() {
        Carry();
        out->push_back(static_cast<uint8_t>(low >> 8));
        out->push_back(static_cast<uint8_t>(low));
    }
    // Ends with the sentinel symbol of state 129, whose value the decoder
    // drops: the decoder has then read exactly one byte past the range-coded
    // bytes, the first byte of what follows. The value is chosen so that
    // the following bytes, whatever they are, leave the symbols before it
    // and the decoder's byte count as written.
    void FinishWithSentinel() {
        const uint32_t one = range * 129 >> 8, zero = range - one;
        if (zero < 0x100) {
            // A 0 (read whatever follows, as the value is the interval's
            // start) makes the decoder read one byte: both window bytes are ours.
            range = zero;
            Shift();
            out->push_back(static_cast<uint8_t>(low >> 8));
        } else {
            // Either value leaves the range at 256 or more, so the decoder
            // reads nothing more: a whole step of the first window byte fits
            // in the interval (range >= 512), the second is what follows.
            low = ((low + 0xFF) >> 8) << 8;
            Carry();
            out->push_back(static_cast<uint8_t>(low >> 8));
        }
    }
};

// ---- the Golomb-Rice coder ---------------------------------------------------------

// Bits, most significant first.
struct BitWriter {
    std::vector<uint8_t>* out = nullptr;
    uint64_t pending = 0;
    int count = 0;  // bits in `pending` not yet written

    void Put(uint32_t value, int bits) {
        pending = pending << bits | value;
        count += bits;
        while (count >= 8) {
            count -= 8;
            out->push_back(static_cast<uint8_t>(pending >> count));
        }
    }
    void PutOnes(int n) {
        for (; n > 0; n -= std::min(n, 24)) Put((1u << std::min(n, 24)) - 1, std::min(n, 24));
    }
    // Pads with zero bits to a whole byte.
    void Align() {
        if (count) Put(0, 8 - count);
    }
};

constexpr int kBits = 9;  // sample differences of the transformed samples: 8 bits + 1
constexpr int kEscapePrefix = 12;  // prefixes 0..11 are codes, 12 zeros the escape

int Fold(int diff) {
    constexpr int half = 1 << (kBits - 1);
    return ((diff + half) & ((1 << kBits) - 1)) - half;
}

// The adaptive state of one context: it picks the Golomb parameter k and
// corrects a bias.
struct VlcState {
    int drift = 0, errorSum = 4, bias = 0, count = 1;
};

void UpdateState(VlcState& s, int v) {
    s.drift += v;
    s.errorSum += std::abs(v);
    if (s.count == 128) {
        s.count >>= 1;
        s.drift >>= 1;
        s.errorSum >>= 1;
    }
    ++s.count;
    if (s.drift <= -s.count) {
        if (s.bias > -128) --s.bias;
        s.drift += s.count;
        if (s.drift <= -s.count) s.drift = -s.count + 1;
    } else if (s.drift > 0) {
        if (s.bias < 127) ++s.bias;
        s.drift -= s.count;
        if (s.drift > 0) s.drift = 0;
    }
}

// A folded difference with its context's state: mapped to an unsigned value
// (0, -1, 1, -2, ...) and written as a Golomb-Rice code whose prefix is
// limited, with an escape to the plain value.
void PutDifference(BitWriter& bits, VlcState& s, int diff) {
    int k = 0;
    for (int i = s.count; i < s.errorSum; i += i) ++k;
    const int v = Fold(diff - s.bias);
    const int code = (2 * s.drift + s.count) < 0 ? ~v : v;
    const uint32_t u = code >= 0 ? 2u * code : 2u * static_cast<uint32_t>(-code) - 1;
    const uint32_t prefix = u >> k;
    if (prefix < kEscapePrefix) {
        bits.Put(1, prefix + 1);  // `prefix` zeros, then a one
        if (k) bits.Put(u & ((1u << k) - 1), k);
    } else {
        bits.Put(0, kEscapePrefix);  // the escape: all zeros, then the value less 11
        bits.Put(u - (kEscapePrefix - 1), kBits);
    }
    UpdateState(s, v);
}

// The bits of the low part of a run, by run index (RFC 9043's log2_run).
constexpr int kLog2Run[41] = {0, 0, 0, 0, 1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,  5,  5, 6,
                              6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};

// A run of `run` zero differences ended by a non-zero one.
void PutRunEnd(BitWriter& bits, int run, int& runIndex) {
    while (run >= (1 << kLog2Run[runIndex])) {
        run -= 1 << kLog2Run[runIndex];
        ++runIndex;
        bits.Put(1, 1);
    }
    bits.Put(0, 1);
    if (kLog2Run[runIndex]) bits.Put(static_cast<uint32_t>(run), kLog2Run[runIndex]);
    if (runIndex) --runIndex;
}

// A run of `run` zero differences that reaches the end of the line: whole
// steps, then one more step that the line's end cuts short.
void PutRunToLineEnd(BitWriter& bits, int run, int& runIndex) {
    while (run >= (1 << kLog2Run[runIndex])) {
        run -= 1 << kLog2Run[runIndex];
        ++runIndex;
        bits.Put(1, 1);
    }
    if (run) bits.Put(1, 1);
}

// ---- contexts ----------------------------------------------------------------------

// One quantisation table: differences 0, 1, 2-3, 4-7, 8-15, 16 and more
// (and their negatives) give steps 0..5. The same table serves the three
// context inputs used (left - top-left, top-left - top, top - top-right);
// the last two inputs are always step 0.
constexpr int kSteps = 6;
constexpr int kStepRuns[kSteps] = {1, 1, 2, 4, 8, 112};  // table entries 0..127 per step
constexpr int kScale1 = 2 * kSteps - 1, kScale2 = kScale1 * kScale1;
constexpr int kContexts = (kScale2 * kScale1 + 1) / 2;

struct QuantTables {
    int16_t q0[256], q1[256], q2[256];
};

const QuantTables& Quant() {
    static const QuantTables tables = [] {
        int16_t base[256] = {};
        int k = 0;
        for (int step = 0; step < kSteps; ++step)
            for (int i = 0; i < kStepRuns[step]; ++i) base[k++] = static_cast<int16_t>(step);
        for (k = 1; k < 128; ++k) base[256 - k] = static_cast<int16_t>(-base[k]);
        base[128] = static_cast<int16_t>(-base[127]);
        QuantTables t;
        for (int i = 0; i < 256; ++i) {
            t.q0[i] = base[i];
            t.q1[i] = static_cast<int16_t>(base[i] * kScale1);
            t.q2[i] = static_cast<int16_t>(base[i] * kScale2);
        }
        return t;
    }();
    return tables;
}

int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// ---- lines and slices ----------------------------------------------------------------

// A line of one plane with a sample either side: [-1] is the left border
// (the first sample of the line above), [width] repeats the last sample
// (the top-right of the next line's last sample).
struct Line {
    std::vector<int> store;
    int* at = nullptr;
    void Resize(int width) {
        store.assign(width + 2, 0);
        at = store.data() + 1;
    }
};

// Codes the line `cur` under `prev`.
void CodeLine(BitWriter& bits, VlcState* states, const int* prev, const int* cur, int width, int& runIndex) {
    const QuantTables& q = Quant();
    bool run = false;
    int runLength = 0;
    for (int x = 0; x < width; ++x) {
        const int left = cur[x - 1], top = prev[x], topLeft = prev[x - 1], topRight = prev[x + 1];
        const int prediction = Median(left, top, left + top - topLeft);
        const int raw = cur[x] - prediction;
        if (run && Fold(raw) == 0) {
            ++runLength;
            continue;
        }
        int context = q.q0[(left - topLeft) & 255] + q.q1[(topLeft - top) & 255] + q.q2[(top - topRight) & 255];
        int diff = Fold(context < 0 ? -raw : raw);
        context = std::abs(context);
        if (!run && context == 0) {
            run = true;
            if (diff == 0) {
                ++runLength;
                continue;
            }
        }
        if (run) {
            PutRunEnd(bits, runLength, runIndex);
            run = false;
            runLength = 0;
            if (diff > 0) --diff;
        }
        PutDifference(bits, states[context], diff);
    }
    if (run) PutRunToLineEnd(bits, runLength, runIndex);
}

// Codes a line equal to the line above, `prev` (with prev[-1] the left of
// the line above): every prediction is exact, so until a context is 0 each
// difference is a coded 0, and from there the rest of the line is a run.
void CodeRepeatedLine(BitWriter& bits, VlcState* states, const int* prev, int width, int& runIndex) {
    const QuantTables& q = Quant();
    for (int x = 0; x < width; ++x) {
        const int left = x == 0 ? prev[0] : prev[x - 1];
        const int context =
            std::abs(q.q0[(left - prev[x - 1]) & 255] + q.q1[(prev[x - 1] - prev[x]) & 255] + q.q2[(prev[x] - prev[x + 1]) & 255]);
        if (context == 0) {
            PutRunToLineEnd(bits, width - x, runIndex);
            return;
        }
        PutDifference(bits, states[context], 0);
    }
}

// The pixels of one slice into bits: lines top to bottom, each as Y, Cb, Cr.
void CodeSlice(BitWriter& bits, const uint32_t* pixels, int stride, int width, int height) {
    std::vector<VlcState> states(2 * kContexts);  // Y, then Cb and Cr together
    Line lines[3][2];
    for (auto& plane : lines)
        for (Line& l : plane) l.Resize(width);
    int* prev[3] = {lines[0][0].at, lines[1][0].at, lines[2][0].at};
    int* cur[3] = {lines[0][1].at, lines[1][1].at, lines[2][1].at};
    int runIndex = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        const bool repeated = y > 0 && std::memcmp(row, row - stride, static_cast<size_t>(width) * 4) == 0;
        if (!repeated) {
            for (int x = 0; x < width; ++x) {
                const int r = (row[x] >> 16) & 255, g = (row[x] >> 8) & 255, b = row[x] & 255;
                const int cb = b - g, cr = r - g;
                cur[0][x] = g + ((cb + cr) >> 2);
                cur[1][x] = cb + 256;
                cur[2][x] = cr + 256;
            }
        }
        for (int p = 0; p < 3; ++p) {
            VlcState* planeStates = states.data() + (p == 0 ? 0 : kContexts);
            if (repeated) {
                CodeRepeatedLine(bits, planeStates, prev[p], width, runIndex);
                prev[p][-1] = prev[p][0];
            } else {
                cur[p][-1] = prev[p][0];
                CodeLine(bits, planeStates, prev[p], cur[p], width, runIndex);
                cur[p][width] = cur[p][width - 1];
                std::swap(prev[p], cur[p]);
            }
        }
    }
}

int SliceEdge(int index, int size, int count) { return static_cast<int>(int64_t{index} * size / count); }

uint32_t Crc32(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i << 24;
            for (int b = 0; b < 8; ++b) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 255];
    return crc;
}

}  // namespace

Ffv1Format Ffv1FormatFor(int width, int height) {
    // Slices of at most about 480x480 keep each slice's size well inside
    // its 24-bit length field, whatever the picture.
    Ffv1Format f;
    f.width = width;
    f.height = height;
    f.hSlices = std::max(4, (width + 479) / 480);
    f.vSlices = std::max(4, (height + 479) / 480);
    return f;
}

std::vector<uint8_t> Ffv1ConfigurationRecord(const Ffv1Format& f) {
    std::vector<uint8_t> out;
    RangeWriter c;
    c.out = &out;
    uint8_t state[kContextSize];
    std::memset(state, 128, sizeof state);
    c.PutSymbol(state, 3);          // version
    c.PutSymbol(state, 4);          // micro_version: the first stable variant
    c.PutSymbol(state, 0);          // coder_type: Golomb-Rice
    c.PutSymbol(state, 1);          // colorspace_type: JPEG 2000 RCT
    c.PutSymbol(state, 8);          // bits_per_raw_sample
    c.Put(state, true);             // chroma_planes
    c.PutSymbol(state, 0);          // log2 h_chroma_subsample
    c.PutSymbol(state, 0);          // log2 v_chroma_subsample
    c.Put(state, false);            // alpha_plane
    c.PutSymbol(state, f.hSlices - 1);
    c.PutSymbol(state, f.vSlices - 1);
    c.PutSymbol(state, 1);          // quant_table_count
    // The table set: five context inputs, each as runs of equal entries
    // over the first half of the table, with states of its own.
    for (int input = 0; input < 5; ++input) {
        uint8_t tableState[kContextSize];
        std::memset(tableState, 128, sizeof tableState);
        if (input < 3) {
            for (int step = 0; step < kSteps; ++step) c.PutSymbol(tableState, kStepRuns[step] - 1);
        } else {
            c.PutSymbol(tableState, 127);  // all 128 entries step 0
        }
    }
    c.Put(state, false);            // states_coded: all initial states 128
    c.PutSymbol(state, 0);          // ec: a CRC on this record only
    c.PutSymbol(state, 1);          // intra: key frames only
    c.Finish();
    const uint32_t crc = Crc32(out.data(), out.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
    return out;
}

void Ffv1EncodeFrame(const Ffv1Format& f, const uint32_t* pixels, int stride, std::vector<uint8_t>* out) {
    out->clear();
    for (int sy = 0; sy < f.vSlices; ++sy) {
        for (int sx = 0; sx < f.hSlices; ++sx) {
            const size_t start = out->size();
            RangeWriter c;
            c.out = out;
            if (sx == 0 && sy == 0) {
                uint8_t keyState = 128;
                c.Put(&keyState, true);  // keyframe
            }
            uint8_t state[kContextSize];
            std::memset(state, 128, sizeof state);
            c.PutSymbol(state, sx);  // slice_x
            c.PutSymbol(state, sy);  // slice_y
            c.PutSymbol(state, 0);   // slice_width - 1
            c.PutSymbol(state, 0);   // slice_height - 1
            c.PutSymbol(state, 0);   // quant_table_index: Y
            c.PutSymbol(state, 0);   // quant_table_index: Cb and Cr
            c.PutSymbol(state, 3);   // picture_structure: progressive
            c.PutSymbol(state, 1);   // sar_num
            c.PutSymbol(state, 1);   // sar_den
            c.FinishWithSentinel();

            const int x0 = SliceEdge(sx, f.width, f.hSlices), x1 = SliceEdge(sx + 1, f.width, f.hSlices);
            const int y0 = SliceEdge(sy, f.height, f.vSlices), y1 = SliceEdge(sy + 1, f.height, f.vSlices);
            BitWriter bits;
            bits.out = out;
            CodeSlice(bits, pixels + static_cast<ptrdiff_t>(y0) * stride + x0, stride, x1 - x0, y1 - y0);
            bits.Align();

            const size_t size = out->size() - start;  // slice_size, the footer not counted
            out->push_back(static_cast<uint8_t>(size >> 16));
            out->push_back(static_cast<uint8_t>(size >> 8));
            out->push_back(static_cast<uint8_t>(size));
        }
    }
}

}  // namespace nebula::plat
