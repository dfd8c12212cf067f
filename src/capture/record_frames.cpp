// record_frames.cpp -- the recording's choices that need no libav: the
// format from the file name, the checks of the --record options, where the
// picture goes in a frame, the frame drawn from a display snapshot and the
// frame each display tick becomes.
//
// The program links this part; the recorder plugin (recorder/) builds it in
// as well, so that both draw and count frames with the same code.
#include "capture/record.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "image/picture_scaler.h"
#include "image/picture_scaler.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

namespace {

// Frame counting in RecordFrameOfTick and the upper limit on --record-fps both rest on this rate,
// so the two change together.
constexpr int kTicksPerSecond = 70;
constexpr int kMaxSide = 7680;

// Returns the extension with its dot in lower case, so "A.MKV" gives ".mkv"; a name without an
// extension gives an empty string. The lambda takes unsigned char because tolower is undefined for
// negative char values.
std::string Extension(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

// The comparison is exact against the lowered extension, so table entries must be lower case and
// start with a dot. Null means no entry matched.
const RecordFormat* RecordFormatOf(const std::string& file) {
    const std::string ext = Extension(file);
    for (const RecordFormat& f : kRecordFormats)
        if (ext == f.extension) return &f;
    return nullptr;
}

// Returns the first problem found as a message for the user, or an empty string when the options
// are acceptable. The format is settled first because the size and quality checks read its limits.
std::string RecordCheckOptions(const PlatformOptions& o) {
    const RecordFormat* format = RecordFormatOf(o.recordFile);
    if (!format) {
        // ".mkv (lossless), .mp4 or .webm"
        std::string names;
        const size_t n = std::size(kRecordFormats);
        for (size_t i = 0; i < n; ++i)
            names += std::string(i == 0       ? ""
                                 : i + 1 == n ? " or "
                                              : ", ") +
                     kRecordFormats[i].extension + (kRecordFormats[i].lossless ? " (lossless)" : "");
        return "--record: cannot tell the video format of '" + o.recordFile + "'; name the file " + names;
    }
    const RecordLayout layout = RecordLayoutFor(o.recordWidth, o.recordHeight);
    // The minimum applies to the picture area inside the frame, not to the frame itself, so a wide
    // but low frame can still be refused.
    if (o.recordWidth > kMaxSide || o.recordHeight > kMaxSide || layout.areaWidth < 320 || layout.areaHeight < 240)
        return "--record-size " + std::to_string(o.recordWidth) + "x" + std::to_string(o.recordHeight) +
               " does not hold the 320x200 picture in its 4:3 area (at least 320x240, at most " +
               std::to_string(kMaxSide) + " a side)";
    if (format->evenSize && (o.recordWidth % 2 || o.recordHeight % 2))
        return "--record-size " + std::to_string(o.recordWidth) + "x" + std::to_string(o.recordHeight) + ": an " +
               format->extension + " video needs an even width and height";
    // The upper limit keeps at most one frame per tick, which RecordFrameOfTick relies on. The
    // "70" in the message is plain text and does not follow the constant.
    if (o.recordFps < 1 || o.recordFps > kTicksPerSecond)
        return "--record-fps needs 1 to 70 frames per second, not " + std::to_string(o.recordFps);
    // A negative quality means none was chosen and skips both checks.
    if (o.recordQuality >= 0) {
        if (format->lossless)
            return std::string("--record-quality does not apply to a lossless ") + format->extension + " recording";
        if (o.recordQuality > format->maxQuality)
            return "--record-quality for " + Extension(o.recordFile) + " goes from 0 (best) to " +
                   std::to_string(format->maxQuality) + ", not " + std::to_string(o.recordQuality);
    }
    return "";
}

RecordLayout RecordLayoutFor(int width, int height) {
    RecordLayout l;
    l.width = width, l.height = height;
    const Rect area = PictureArea(width, height);
    l.left = area.x, l.top = area.y, l.areaWidth = area.w, l.areaHeight = area.h;
    // Whole means each picture pixel becomes an equal block: a 1600x1200 area gives scaleX 5 and
    // scaleY 6. Zero passes the remainder tests, so the size tests keep zero scales out of the
    // division in RecordCompose.
    l.whole = area.w % 320 == 0 && area.h % 200 == 0 && area.w > 0 && area.h > 0;
    if (l.whole) l.scaleX = area.w / 320, l.scaleY = area.h / 200;
    return l;
}

// Gives the frame that falls due on this tick, or -1 if none does. At 30 fps, tick 2 rounds up to
// frame 1, whose tick is 70 / 30 = 2, so it matches; tick 3 rounds up to frame 2, which belongs to
// tick 4, so it gives -1. The rate must not be 0.
int64_t RecordFrameOfTick(int64_t tick, int fps) {
    const int64_t frame = (tick * fps + kTicksPerSecond - 1) / kTicksPerSecond;  // the first frame at or after it
    return frame * kTicksPerSecond / fps == tick ? frame : -1;
}

void RecordCompose(const RecordSnapshot& s, const RecordLayout& l, uint32_t* frame, int stride) {
    const int pw = l.pictureWidth(), ph = l.pictureHeight();
    // The stride counts pixels, not bytes.
    auto row = [&](int y) { return frame + static_cast<size_t>(y) * stride; };
    // Only the rows above and below the picture are blacked here; each drawing path below fills
    // its own side margins.
    for (int y = 0; y < l.height; ++y)
        if (y < l.top || y >= l.top + ph) std::fill_n(row(y), l.width, 0u);

    if (s.graphics && !l.whole) {
        // Whole frame pixels per picture pixel, the straddling row or
        // column mixed: the window's own scaler.
        std::vector<uint32_t> source(64000);
        for (int i = 0; i < 64000; ++i) source[i] = s.palette[s.pixels[i]];
        ScalerCache cache;
        ScalePicture(source.data(), 320, 200, frame, stride, Rect{l.left, l.top, pw, ph}, cache);
        for (int y = l.top; y < l.top + ph; ++y) {
            std::fill_n(row(y), l.left, 0u);
            std::fill_n(row(y) + l.left + pw, l.width - l.left - pw, 0u);
        }
    }
    // One finished output row, reused for every repeat of a source row. Only entries from l.left
    // on are rewritten, so the margins keep their initial black.
    std::vector<uint32_t> line(l.width, 0u);
    int lastSource = -1;
    // Does nothing for graphics already drawn by the scaler above; text comes through here at any
    // scale.
    for (int y = 0; y < ph && (l.whole || !s.graphics); ++y) {
        const int source = s.graphics ? y / l.scaleY : static_cast<int>(int64_t{y} * kTextHeight / ph);
        if (source != lastSource) {
            uint32_t* out = line.data() + l.left;
            if (s.graphics) {
                const uint8_t* in = s.pixels.data() + static_cast<size_t>(source) * 320;
                for (int x = 0; x < 320; ++x, out += l.scaleX) std::fill_n(out, l.scaleX, s.palette[in[x]]);
            } else {
                const uint8_t* in = s.rgb.data() + static_cast<size_t>(source) * kTextWidth * 3;
                for (int x = 0; x < pw; ++x) {
                    // The division comes before the factor 3, so the offset lands on the first
                    // byte of a pixel.
                    const uint8_t* c = in + int64_t{x} * kTextWidth / pw * 3;
                    out[x] = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
                }
            }
            lastSource = source;
        }
        std::copy_n(line.data(), l.width, row(l.top + y));
    }

    if (!s.lamps) return;
    // Num, Caps, Scroll: lit green or dark, as in the window.
    const int lamp = std::max(4, l.height / 60), space = std::max(3, l.height / 100);
    const int y0 = l.height - space - lamp, x0 = l.width - 3 * (lamp + space);
    const uint8_t bits[3] = {0x20, 0x40, 0x10};
    for (int i = 0; i < 3; ++i) {
        const uint32_t colour = (s.lights & bits[i]) ? 0x3CE65Au : 0x28342Cu;
        for (int y = y0; y < y0 + lamp; ++y) std::fill_n(row(y) + x0 + i * (lamp + space), lamp, colour);
    }
}

}  // namespace nebula::plat
