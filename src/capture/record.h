// record.h -- the headless run as a video file, with its music.
//
// The headless back-end hands every display tick to the recorder as the
// tick ends (the picture then on the display is that tick's frame) and the
// sound system hands over the samples it mixes; the recorder scales,
// converts and encodes them on worker threads through libavcodec and
// writes the file through libavformat. The file name's extension picks the
// container and the codecs.
//
// The formats, checks, layout and frame drawing (record_frames.cpp) need no
// libav; the recorder itself is a plugin loaded for the first recording
// (record.cpp, plugin/record_encoder.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nebula::plat {

// The frames' pixels as the video codec takes them.
enum class RecordPixels {
    Rgb,     // 8-bit RGB, as the picture is (our own FFV1 encoder)
    Yuv420,  // 4:2:0 YUV, limited range, BT.709
};

// The output formats, one row each: what the file's extension (any letter
// case) picks. An output format is a row here and, for a libavcodec
// encoder, its settings in plugin/record_encoder.cpp (kVideoEncoders).
struct RecordFormat {
    const char* extension;   // ".mkv"
    const char* container;   // libavformat's muxer
    const char* videoCodec;  // libavcodec's encoder; "" for our own FFV1 (lossless, frames coded apart)
    const char* audioCodec;  // libavcodec's encoder
    RecordPixels pixels;
    bool lossless;            // takes no --record-quality
    int maxQuality;           // --record-quality from 0 (best) to this
    int defaultQuality;       // without --record-quality
    bool evenSize;            // the frame's width and height must be even (4:2:0 chroma)
    int audioBitRate;         // bits per second and channel; 0: the codec's own (lossless)
    const char* muxerOption;  // the muxer's options, "key=value[:key=value]", or ""
};
inline constexpr RecordFormat kRecordFormats[] = {
    // Lossless: FFV1 (RGB) and FLAC in Matroska.
    {".mkv", "matroska", "", "flac", RecordPixels::Rgb, true, 0, -1, false, 0, ""},
    // H.264 and AAC, fragmented: an empty index first, then the frames in
    // fragments that each carry their own, so the file plays while it
    // loads (browsers, phones) and, cut anywhere (a full disk, SIGKILL), up
    // to its last whole fragment.
    {".mp4", "mp4", "libx264", "aac", RecordPixels::Yuv420, false, 51, 23, true, 96000,
     "movflags=+frag_keyframe+delay_moov+default_base_moof"},
    // VP9 and Opus.
    {".webm", "webm", "libvpx-vp9", "libopus", RecordPixels::Yuv420, false, 63, 30, false, 96000, ""},
};
// The row of `file`'s extension; null for one the recorder does not know.
const RecordFormat* RecordFormatOf(const std::string& file);

// The --record options checked before any work: empty when they are good,
// else a one-line usage error.
std::string RecordCheckOptions(const PlatformOptions& options);

// Where the 320x200 picture goes in a frame: it fills the largest 4:3 area
// of the frame, centred (1440x1080 in a 1920x1080 frame). Where that area
// is the picture at whole scales (1600x1200 is 5x6 pixels each) every
// picture pixel is a block of frame pixels; at any other size each is a
// block of whole frame pixels too, but for the one frame row or column that
// straddles two picture pixels, which mixes them by how much of it each
// covers (as the window scales). The text screen fills the same area.
struct RecordLayout {
    int width = 0, height = 0;    // the frame
    int left = 0, top = 0;        // the area's top-left corner
    int areaWidth = 0, areaHeight = 0;
    bool whole = false;          // the area is the picture at whole scales, scaleX x scaleY
    int scaleX = 0, scaleY = 0;  // frame pixels per picture pixel where whole
    int pictureWidth() const { return areaWidth; }
    int pictureHeight() const { return areaHeight; }
};
RecordLayout RecordLayoutFor(int width, int height);

// The display as one tick left it.
struct RecordSnapshot {
    int64_t frame = 0;             // the output frame it becomes
    int64_t tick = 0;
    bool graphics = true;
    std::vector<uint8_t> pixels;   // graphics: 320x200 palette indices
    uint32_t palette[256] = {};    // graphics: the DAC as 0x00RRGGBB
    std::vector<uint8_t> rgb;      // text: the 640x400 RGB picture of the text screen
    bool lamps = false;            // draw the keyboard lights
    uint8_t lights = 0;            // the keyboard-flag byte
};

// Draws the snapshot into a frame of 0x00RRGGBB pixels (`stride` pixels
// apart): black around the area, the picture scaled into it as the layout
// says (the text screen nearest-neighbour), the lamps over the bottom-right
// corner.
void RecordCompose(const RecordSnapshot& snapshot, const RecordLayout& layout, uint32_t* frame, int stride);

// The output frame that display tick `tick` becomes at `fps` frames per
// second (frame j shows the tick floor(j * 70 / fps)), or -1 if none does.
int64_t RecordFrameOfTick(int64_t tick, int fps);

// Starts a recording: checks the codecs and creates the file. False with
// a one-line message when the file cannot be created.
bool RecordOpen(const PlatformOptions& options, std::string* error);
// Display tick `tick` has ended: its picture is the display as it is now.
void RecordTickEnded(int64_t tick);
// Before console text goes to the terminal: the progress line makes room.
void RecordConsoleWillWrite();
// Writes 0x00RRGGBB pictures of width x height as a lossless .mkv without
// sound, encoded and muxed as a recording's frames are (for the encoder's
// tests). False with a message if the file could not be written.
bool RecordLosslessPictures(const std::string& file, int width, int height,
                            const std::vector<std::vector<uint32_t>>& pictures, std::string* error);

// Ends the recording: the rest is encoded, the file finished and closed
// and a summary printed. False with a message if the file could not be
// written. Does nothing when no recording runs.
bool RecordFinish(std::string* error);

}  // namespace nebula::plat
