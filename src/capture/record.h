// record.h -- the headless run as a video file, with its music.
//
// The headless back-end hands every display tick to the recorder as the
// tick ends (the picture then on the display is that tick's frame) and the
// sound system hands over the samples it mixes; the recorder scales,
// converts and encodes them on worker threads through libavcodec and
// writes the file through libavformat. The file name's extension picks the
// container and the codecs.
//
// The kinds, checks, layout and frame drawing (record_frames.cpp) need no
// libav; the recorder itself is a plugin loaded for the first recording
// (record.cpp, plugin/record_encoder.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nebula::plat {

enum class RecordKind {
    None,      // an extension the recorder does not know
    Lossless,  // .mkv: FFV1 (RGB) and FLAC
    Mp4,       // .mp4: H.264 (yuv420p) and AAC, laid out to play while it loads
    WebM,      // .webm: VP9 and Opus
};
RecordKind RecordKindOf(const std::string& file);

// The --record options checked before any work: empty when they are good,
// else a one-line usage error.
std::string RecordCheckOptions(const PlatformOptions& options);

// Where the 320x200 picture goes in a frame: scaled by whole pixels to the
// largest size that fits the largest 4:3 area of the frame, centred. The
// text screen fills the same rectangle.
struct RecordLayout {
    int width = 0, height = 0;    // the frame
    int scaleX = 1, scaleY = 1;   // frame pixels per picture pixel
    int left = 0, top = 0;        // the picture's top-left corner
    int pictureWidth() const { return 320 * scaleX; }
    int pictureHeight() const { return 200 * scaleY; }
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
// apart): black around the picture, the picture scaled nearest-neighbour,
// the lamps over the bottom-right corner.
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
