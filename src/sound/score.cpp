// score.cpp -- the S3M score reader and the per-tick channel volume model.
//
// The reader takes only what the volume bars need: the enabled channels,
// the fast-slide flag, each instrument's default volume and the pattern
// cells. The model follows the Scream Tracker 3 rules for what sets a
// channel's volume: an instrument number (its default volume), the volume
// column, the volume slides D, K and L (fine slides on a row's first tick,
// normal slides on the others), the retrigger Q with its volume change, the
// note cut (the "^^" note and SCx), and the note delay SDx, which moves the
// cell's note, instrument and volume to a later tick of the row.
#include "sound/score.h"

#include <algorithm>
#include <cstring>

namespace nebula::sound {

static uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Command letters as stored in a cell.
enum : uint8_t {
    kCmdTonePorta = 'G' - '@',
    kCmdVibratoSlide = 'K' - '@',
    kCmdPortaSlide = 'L' - '@',
    kCmdVolumeSlide = 'D' - '@',
    kCmdRetrig = 'Q' - '@',
    kCmdSpecial = 'S' - '@',
};

// Volume-column and slide volumes stop here; only an instrument's default
// volume can reach 64.
constexpr int kMaxSetVolume = 63;

static bool ParsePattern(const uint8_t* data, size_t size, size_t offset, ScorePattern* pattern) {
    if (offset + 2 > size) return false;
    const size_t packed = Word(data + offset);  // the packed length, these two bytes included
    if (offset + packed > size) return false;
    size_t p = offset + 2;
    const size_t end = std::min(size, offset + std::max<size_t>(packed, 2));
    int row = 0;
    while (row < kScoreRows && p < end) {
        const uint8_t what = data[p++];
        if (what == 0) {
            ++row;
            continue;
        }
        ScoreCell cell;
        if (what & 32) {
            if (p + 2 > end) return false;
            cell.note = data[p];
            cell.instrument = data[p + 1];
            p += 2;
        }
        if (what & 64) {
            if (p + 1 > end) return false;
            cell.volume = data[p];
            p += 1;
        }
        if (what & 128) {
            if (p + 2 > end) return false;
            cell.command = data[p];
            cell.info = data[p + 1];
            p += 2;
        }
        (*pattern)[row * kScoreChannels + (what & 31)] = cell;
    }
    return true;
}

bool ParseS3mScore(const uint8_t* data, size_t size, S3mScore* score, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (size < 0x60 || data[0x1D] != 16 || std::memcmp(data + 0x2C, "SCRM", 4) != 0)
        return refuse("no S3M module header");
    const int orders = Word(data + 0x20);
    const int instruments = Word(data + 0x22);
    const int patterns = Word(data + 0x24);
    const uint16_t flags = Word(data + 0x26);
    const uint16_t tracker = Word(data + 0x28);
    const size_t pointers = 0x60 + static_cast<size_t>(orders);
    if (pointers + 2 * static_cast<size_t>(instruments + patterns) > size)
        return refuse("its order list and pointers run past the end of the file");

    S3mScore s;
    for (int c = 0; c < kScoreChannels; ++c)
        if (data[0x40 + c] != kChannelUnused) s.channels = c + 1;
    // With no channel the player starts at order 0 whatever it names, with
    // a tempo its song scan never set.
    if (s.channels == 0) return refuse("no channel is enabled");
    // Old Scream Tracker 3.00 files, and files that ask for it, slide on
    // every tick of a row.
    s.fastSlides = (flags & 0x40) != 0 || tracker == 0x1300;

    s.defaultVolume.resize(instruments);
    for (int i = 0; i < instruments; ++i) {
        const size_t at = static_cast<size_t>(Word(data + pointers + 2 * i)) * 16;
        const std::string name = "instrument " + std::to_string(i + 1);
        if (at + 0x50 > size) return refuse(name + " runs past the end of the file");
        s.defaultVolume[i] = std::min<uint8_t>(data[at + 0x1C], 64);
        if (data[at] == 1) {
            // A sample: its data, at a paragraph pointer, must lie in the file.
            const size_t start = (static_cast<size_t>(data[at + 0x0D]) << 20) + static_cast<size_t>(Word(data + at + 0x0E)) * 16;
            const size_t frames = Word(data + at + 0x10) | (static_cast<size_t>(Word(data + at + 0x12)) << 16);
            const uint8_t sampleFlags = data[at + 0x1F];
            const size_t bytes = frames * ((sampleFlags & 4) ? 2 : 1) * ((sampleFlags & 2) ? 2 : 1);
            if (start + bytes > size) return refuse(name + "'s sample data runs past the end of the file");
        }
    }

    // Orders may name patterns past the count in the header; those are empty.
    int patternCount = patterns;
    for (int i = 0; i < orders; ++i) {
        const uint8_t o = data[0x60 + i];
        if (o < kOrderSkip) patternCount = std::max(patternCount, o + 1);
    }
    s.patterns.resize(patternCount);
    const size_t patternPointers = pointers + 2 * static_cast<size_t>(instruments);
    for (int i = 0; i < patterns; ++i) {
        const size_t at = static_cast<size_t>(Word(data + patternPointers + 2 * i)) * 16;
        if (at == 0) continue;  // a pattern without data is empty
        if (!ParsePattern(data, size, at, &s.patterns[i]))
            return refuse("pattern " + std::to_string(i) + " runs past the end of the file");
    }
    *score = std::move(s);
    return true;
}

const ScoreCell& ScoreCellAt(const S3mScore& score, int pattern, int row, int channel) {
    static const ScoreCell kEmpty;
    if (pattern < 0 || pattern >= static_cast<int>(score.patterns.size()) || row < 0 || row >= kScoreRows ||
        channel < 0 || channel >= kScoreChannels)
        return kEmpty;
    return score.patterns[pattern][row * kScoreChannels + channel];
}

static uint8_t ClampSet(int v) { return static_cast<uint8_t>(std::clamp(v, 0, kMaxSetVolume)); }

// Volume slide of D, K and L on this tick; true if it acted.
static bool VolumeSlide(ChannelTrack& ch, uint8_t info, const TickPlace& place, bool fastSlides) {
    if (info != 0) ch.slideMemory = info;
    const int up = ch.slideMemory >> 4, down = ch.slideMemory & 15;
    const bool first = place.tick == 0;
    if (down == 15 && up != 0) {  // DxF: fine slide up, first tick only
        if (!first) return false;
        ch.volume = ClampSet(ch.volume + up);
    } else if (up == 15 && down != 0) {  // DFy: fine slide down, first tick only
        if (!first) return false;
        ch.volume = ClampSet(ch.volume - down);
    } else if (up == 0 || down == 0) {  // D0y down, Dx0 up, on the later ticks
        if (first && !fastSlides) return false;
        if (up == 0 && down == 0) return false;
        ch.volume = ClampSet(up ? ch.volume + up : ch.volume - down);
    } else {
        return false;  // both halves set and neither is F: no slide
    }
    return true;
}

// The volume change of a retrigger, by the high half of Qxy.
static int RetrigVolume(int v, int change) {
    switch (change) {
        case 1: case 2: case 3: case 4: case 5: return v - (1 << (change - 1));
        case 6: return v * 2 / 3;
        case 7: return v / 2;
        case 9: case 10: case 11: case 12: case 13: return v + (1 << (change - 9));
        case 14: return v * 3 / 2;
        case 15: return v * 2;
        default: return v;
    }
}

void StepChannel(ChannelTrack& ch, const ScoreCell& cell, const TickPlace& place, const S3mScore& score) {
    bool set = false, newNote = false;

    // The cell's note, instrument and volume act on tick 0, or on the tick
    // a note delay names (never, if that is past the row's end).
    const bool delayed = cell.command == kCmdSpecial && (cell.info >> 4) == 0xD;
    const int eventTick = delayed ? (cell.info & 15) : 0;
    if (place.firstPass && place.tick == eventTick) {
        const bool porta = cell.command == kCmdTonePorta || cell.command == kCmdPortaSlide;
        if (cell.instrument != 0 && cell.instrument <= score.defaultVolume.size()) {
            ch.instrument = cell.instrument;
            ch.volume = score.defaultVolume[cell.instrument - 1];
            set = true;
        }
        if (cell.volume != kNoVolume) {
            ch.volume = ClampSet(cell.volume);
            set = true;
        }
        if (cell.note == kNoteCut) {
            ch.volume = 0;
            set = true;
        } else if (cell.note != kNoNote && !porta) {
            ch.note = cell.note;
            newNote = true;
        }
    }

    switch (cell.command) {
        case kCmdVolumeSlide:
        case kCmdVibratoSlide:
        case kCmdPortaSlide:
            if (VolumeSlide(ch, cell.info, place, score.fastSlides)) set = true;
            break;
        case kCmdRetrig: {
            if (cell.info != 0) ch.retrigMemory = cell.info;
            const int every = ch.retrigMemory & 15;
            if (every != 0 && place.tick != 0 && place.tick % every == 0) {
                ch.volume = ClampSet(RetrigVolume(ch.volume, ch.retrigMemory >> 4));
                set = true;
                newNote = true;
            }
            break;
        }
        case kCmdSpecial:
            if ((cell.info >> 4) == 0xC && place.tick == (cell.info & 15)) {
                ch.volume = 0;
                set = true;
            }
            break;
        default:
            break;
    }

    if (ch.bar > 0) --ch.bar;
    if (set) {
        if (newNote)
            ch.bar = ch.volume;
        else if (ch.bar > ch.volume)
            ch.bar = ch.volume;
    }
}

}  // namespace nebula::sound
