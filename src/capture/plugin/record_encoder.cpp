// record_encoder.cpp -- the recorder plugin (t_nebula-record.so): the
// headless run as a video file, with its music, through libav.
//
// The program loads it only for --record (record.cpp), so that other runs
// map none of libav's libraries; its one exported function hands over the
// table of record_plugin.h.
//
// Display tick n becomes video frame n (at 70 frames per second; at fewer,
// frame j shows the tick floor(j * 70 / fps)), and the samples mixed as
// tick n ends follow it in the soundtrack, so that sample k belongs to
// tick floor(k * 70 / rate) exactly as in the WAV file. The work is spread
// so that the demo itself never waits for more than a full queue:
//
//   main thread    the demo; at each tick end a snapshot of the display
//                  (palette indices and DAC, or the text screen's picture)
//                  goes into the job queue; the mixed samples are converted
//                  and encoded here, they cost little.
//   workers        draw the frame at its full size and convert it to the
//                  codec's pixels. For FFV1, whose frames stand alone, each
//                  worker also encodes whole frames with our own encoder
//                  (ffv1_encoder.h), so the packets are the same whatever
//                  the number of workers.
//   encoder        H.264 and VP9 only: one encoder takes the converted
//                  frames in order; its own thread count is fixed, so the
//                  stream does not depend on the machine.
//   writer         merges the video and audio packets by time stamp and
//                  writes them. The order of writes depends only on the
//                  packets, never on which thread was quicker, and the
//                  container is written bit-exact (no dates, no random
//                  identifiers), so two recordings of a run are the same file.
//
// A progress line on standard error shows ticks done, speed and time left
// (a plain line every 10 % when standard error is not a terminal).
#include "capture/private/record_plugin.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "capture/plugin/ffv1_encoder.h"

namespace nebula::plat {

namespace {

constexpr int kTicksPerSecond = 70;
// H.264 and VP9 streams depend on their encoder's thread count, so it is
// fixed rather than taken from the machine.
constexpr int kEncoderThreads = 12;
// The end: the last picture (the credits, fully shown) stays this many
// ticks (3 s), and the music's last stretch fades out over this many
// milliseconds before the silence of that hold, so that it ends without a
// click where the run stopped the music.
constexpr int kHoldTicks = 3 * kTicksPerSecond;
constexpr int kFadeMs = 1000;

// What the program lends: set by the entry point.
const RecordHost* host = nullptr;

}  // namespace

// ---- the recorder ---------------------------------------------------------------

namespace {

// libav's error text.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// 0x00RRGGBB frame pixels to limited-range BT.709 4:2:0. Each chroma
// sample is the mean of the 2x2 pixels it covers (at an odd edge the last
// row or column counts twice, which gives the mean of those it covers).
// A row (or pair of rows) equal to the one before, as most are in a
// picture scaled by whole pixels, takes its converted values from it.
void ToYuv420(const uint32_t* rgb, int width, int height, AVFrame* out) {
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = rgb + static_cast<size_t>(y) * width;
        uint8_t* luma = out->data[0] + static_cast<ptrdiff_t>(y) * out->linesize[0];
        if (y > 0 && std::memcmp(in, in - width, rowBytes) == 0) {
            std::memcpy(luma, luma - out->linesize[0], width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int r = (in[x] >> 16) & 255, g = (in[x] >> 8) & 255, b = in[x] & 255;
            luma[x] = static_cast<uint8_t>(16 + ((11966 * r + 40254 * g + 4064 * b + 32768) >> 16));
        }
    }
    for (int cy = 0; cy < (height + 1) / 2; ++cy) {
        const uint32_t* row0 = rgb + static_cast<size_t>(2 * cy) * width;
        const uint32_t* row1 = rgb + static_cast<size_t>(std::min(2 * cy + 1, height - 1)) * width;
        uint8_t* cb = out->data[1] + static_cast<ptrdiff_t>(cy) * out->linesize[1];
        uint8_t* cr = out->data[2] + static_cast<ptrdiff_t>(cy) * out->linesize[2];
        if (cy > 0 && std::memcmp(row0, row0 - 2 * width, rowBytes) == 0 &&
            std::memcmp(row1, row0 - width, rowBytes) == 0) {
            std::memcpy(cb, cb - out->linesize[1], (width + 1) / 2);
            std::memcpy(cr, cr - out->linesize[2], (width + 1) / 2);
            continue;
        }
        for (int cx = 0; cx < (width + 1) / 2; ++cx) {
            const int x0 = 2 * cx, x1 = std::min(2 * cx + 1, width - 1);
            const uint32_t p[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
            int r = 0, g = 0, b = 0;
            for (uint32_t q : p) r += (q >> 16) & 255, g += (q >> 8) & 255, b += q & 255;
            // Sums of four: a shift by 18 divides by 4 x 65536, the added
            // half rounds to nearest (an arithmetic shift floors either sign).
            cb[cx] = static_cast<uint8_t>(128 + ((-6596 * r - 22188 * g + 28784 * b + (1 << 17)) >> 18));
            cr[cx] = static_cast<uint8_t>(128 + ((28784 * r - 26145 * g - 2639 * b + (1 << 17)) >> 18));
        }
    }
}

struct Recorder {
    // Settings.
    std::string file;
    const RecordFormat* output = nullptr;  // the row of kRecordFormats
    RecordLayout layout;
    int fps = kTicksPerSecond;
    bool lamps = true;
    bool framesApart = false;  // FFV1: each worker encodes whole frames itself
    Ffv1Format ffv1;           // FFV1: the frame size and its slices
    AVRational videoTimeBase{1, kTicksPerSecond};

    // libav.
    AVFormatContext* format = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    std::vector<AVCodecContext*> videoEncoders;  // H.264 and VP9: the shared encoder
    AVCodecContext* audio = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    int64_t audioPts = 0;
    bool started = false;  // the header is written and the threads run

    // The music's format, as the sound system announced it.
    int inRate = 0, inChannels = 0, inBits = 0;
    // The last kFadeMs of the music as mixed, held back for the fade.
    std::vector<uint8_t> tail;

    // Shared between the threads, under `lock`.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<RecordSnapshot*> jobs;
    size_t pending = 0;                      // frames queued and not yet encoded
    std::map<int64_t, AVFrame*> converted;   // shared encoder: frames waiting for it
    std::map<int64_t, AVPacket*> encoded;    // frames apart: packets waiting for their turn
    int64_t nextEncoded = 0;                 // the next frame to move to `videoPackets`
    std::deque<AVPacket*> videoPackets, audioPackets;
    bool jobsEnd = false, videoEnd = false, audioEnd = false;
    std::string failure;                     // the first thing that went wrong
    int64_t bytesWritten = 0;
    int64_t framesWritten = 0;

    std::vector<std::thread> workers;
    std::thread encoderThread, writerThread;

    // The main thread's own.
    int64_t ticksEnded = 0;
    int64_t firstTick = 0;      // the display tick of frame 0
    int64_t lastTick = -1;      // the last display tick that ended
    int64_t endTick = 0;        // where the run is expected to end, 0 when unknown
    std::chrono::steady_clock::time_point startTime;
    std::chrono::steady_clock::time_point lastProgress;
    int lastDecile = 0;
    bool terminal = false;
    bool progressShown = false;  // a progress line stands unfinished on the terminal
};

Recorder* rec = nullptr;

bool Failed(Recorder& r) {
    std::lock_guard<std::mutex> guard(r.lock);
    return !r.failure.empty();
}

// The first failure stops the recording's threads; the platform stops the
// program at its next wait point with exit code 74.
void Fail(Recorder& r, const std::string& what) {
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (!r.failure.empty()) return;
        r.failure = what;
        r.changed.notify_all();
    }
    host->outputFailed(what);
}

// ---- encoders ---------------------------------------------------------------

// The settings of each libavcodec video encoder that a row of
// kRecordFormats names (our own FFV1 encoder has none to make).
void SetUpX264(AVCodecContext* c, int fps, const std::string& quality) {
    // The fastest preset with the arithmetic coder back (a sixth smaller at
    // little cost); no deblocking keeps the pixels sharp.
    c->gop_size = 5 * fps;
    c->thread_count = kEncoderThreads;
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "x264-params", "cabac=1", 0);
    av_opt_set(c->priv_data, "crf", quality.c_str(), 0);
}

void SetUpVp9(AVCodecContext* c, int fps, const std::string& quality) {
    c->gop_size = 5 * fps;
    c->thread_count = kEncoderThreads;
    c->bit_rate = 0;
    av_opt_set(c->priv_data, "crf", quality.c_str(), 0);
    av_opt_set(c->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
    av_opt_set_int(c->priv_data, "row-mt", 1, 0);
    av_opt_set_int(c->priv_data, "tile-columns", 2, 0);
}

constexpr struct {
    const char* codec;
    void (*setUp)(AVCodecContext* c, int fps, const std::string& quality);
} kVideoEncoders[] = {
    {"libx264", SetUpX264},
    {"libvpx-vp9", SetUpVp9},
};

AVCodecContext* OpenVideoEncoder(const Recorder& r, int quality, std::string* error) {
    const char* name = r.output->videoCodec;
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        *error = std::string("this libavcodec has no ") + name + " encoder";
        return nullptr;
    }
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = r.layout.width;
    c->height = r.layout.height;
    c->time_base = AVRational{1, r.fps};
    c->framerate = AVRational{r.fps, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (r.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (r.output->pixels == RecordPixels::Yuv420) c->pix_fmt = AV_PIX_FMT_YUV420P;
    for (const auto& e : kVideoEncoders)
        if (std::strcmp(e.codec, name) == 0) e.setUp(c, r.fps, std::to_string(quality));
    if (c->pix_fmt == AV_PIX_FMT_YUV420P) {
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
    }
    const int ret = avcodec_open2(c, codec, nullptr);
    if (ret < 0) {
        *error = std::string("cannot start the ") + name + " encoder: " + AvError(ret);
        avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

// The audio encoder for the announced format; false if there is none to be had.
bool OpenAudioEncoder(Recorder& r, std::string* error) {
    const char* name = r.output->audioCodec;
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        *error = std::string("this libavcodec has no ") + name + " encoder";
        return false;
    }
    AVCodecContext* c = avcodec_alloc_context3(codec);
    // The mixing rate if the codec takes it, else the nearest higher one it takes.
    int rate = r.inRate;
    if (codec->supported_samplerates) {
        int higher = 0, highest = 0;
        bool exact = false;
        for (const int* s = codec->supported_samplerates; *s; ++s) {
            exact = exact || *s == r.inRate;
            if (*s > r.inRate && (higher == 0 || *s < higher)) higher = *s;
            highest = std::max(highest, *s);
        }
        rate = exact ? r.inRate : higher ? higher : highest;
    }
    AVSampleFormat sampleFormat = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16) sampleFormat = *f;
    c->sample_rate = rate;
    c->sample_fmt = sampleFormat;
    av_channel_layout_default(&c->ch_layout, r.inChannels);
    c->time_base = AVRational{1, rate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (r.output->audioBitRate) c->bit_rate = r.inChannels * r.output->audioBitRate;
    if (r.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int ret = avcodec_open2(c, codec, nullptr);
    if (ret < 0) {
        *error = std::string("cannot start the ") + name + " encoder: " + AvError(ret);
        avcodec_free_context(&c);
        return false;
    }
    r.audio = c;

    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, r.inChannels);
    ret = swr_alloc_set_opts2(&r.resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &inLayout,
                              r.inBits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, r.inRate, 0, nullptr);
    if (ret < 0 || swr_init(r.resampler) < 0) {
        *error = "cannot set up the sample conversion";
        return false;
    }
    r.fifo = av_audio_fifo_alloc(c->sample_fmt, r.inChannels, std::max(c->frame_size, 4096) * 2);
    return true;
}

// ---- our FFV1 stream -------------------------------------------------------------

// Adds the FFV1 video stream, its configuration record as the codec private data.
AVStream* AddFfv1Stream(AVFormatContext* format, const Ffv1Format& ffv1, int fps) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream) return nullptr;
    AVCodecParameters* p = stream->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_FFV1;
    p->width = ffv1.width;
    p->height = ffv1.height;
    p->format = AV_PIX_FMT_BGR0;
    p->bits_per_raw_sample = 8;
    p->sample_aspect_ratio = AVRational{1, 1};
    const std::vector<uint8_t> record = Ffv1ConfigurationRecord(ffv1);
    p->extradata = static_cast<uint8_t*>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!p->extradata) return nullptr;
    std::memcpy(p->extradata, record.data(), record.size());
    p->extradata_size = static_cast<int>(record.size());
    stream->time_base = AVRational{1, fps};
    stream->avg_frame_rate = stream->r_frame_rate = AVRational{fps, 1};
    stream->sample_aspect_ratio = AVRational{1, 1};
    return stream;
}

// One encoded frame as a key-frame packet of frame number `number`.
AVPacket* Ffv1Packet(const std::vector<uint8_t>& bytes, int64_t number) {
    AVPacket* packet = av_packet_alloc();
    if (!packet || av_new_packet(packet, static_cast<int>(bytes.size())) < 0) {
        av_packet_free(&packet);
        return nullptr;
    }
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->pts = packet->dts = number;
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    return packet;
}

// ---- the worker threads --------------------------------------------------------

AVFrame* NewVideoFrame(const AVCodecContext* c) {
    AVFrame* f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    if (!f || av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    return f;
}

// Moves the packets of frames apart that are next in order to the writer.
void PassOnEncoded(Recorder& r) {
    for (auto it = r.encoded.find(r.nextEncoded); it != r.encoded.end(); it = r.encoded.find(r.nextEncoded)) {
        r.videoPackets.push_back(it->second);
        r.encoded.erase(it);
        ++r.nextEncoded;
    }
}

// A worker's next frame to draw, waited for; null once the jobs have ended
// (or the recording failed) and none is left.
RecordSnapshot* NextJob(Recorder& r) {
    std::unique_lock<std::mutex> guard(r.lock);
    r.changed.wait(guard, [&] { return !r.jobs.empty() || r.jobsEnd || !r.failure.empty(); });
    if (!r.failure.empty() || r.jobs.empty()) return nullptr;
    RecordSnapshot* job = r.jobs.front();
    r.jobs.pop_front();
    return job;
}

// FFV1: draws and encodes whole frames.
void LosslessWorker(Recorder& r) {
    std::vector<uint32_t> rgb(static_cast<size_t>(r.layout.width) * r.layout.height);
    std::vector<uint8_t> bytes;
    for (;;) {
        RecordSnapshot* job = NextJob(r);
        if (!job) break;
        RecordCompose(*job, r.layout, rgb.data(), r.layout.width);
        const int64_t number = job->frame;
        delete job;
        Ffv1EncodeFrame(r.ffv1, rgb.data(), r.layout.width, &bytes);
        AVPacket* packet = Ffv1Packet(bytes, number);
        if (!packet) {
            Fail(r, "out of memory for a video frame");
            break;
        }
        std::lock_guard<std::mutex> guard(r.lock);
        r.encoded[number] = packet;
        --r.pending;
        PassOnEncoded(r);
        r.changed.notify_all();
    }
}

// H.264 and VP9: draws and converts frames for the shared encoder.
void Worker(Recorder& r) {
    const AVCodecContext* shape = r.videoEncoders.front();
    std::vector<uint32_t> rgb(static_cast<size_t>(r.layout.width) * r.layout.height);
    for (;;) {
        RecordSnapshot* job = NextJob(r);
        if (!job) break;
        AVFrame* frame = NewVideoFrame(shape);
        if (!frame) {
            delete job;
            Fail(r, "out of memory for a video frame");
            break;
        }
        RecordCompose(*job, r.layout, rgb.data(), r.layout.width);
        ToYuv420(rgb.data(), r.layout.width, r.layout.height, frame);
        frame->pts = job->frame;
        const int64_t number = job->frame;
        delete job;
        std::lock_guard<std::mutex> guard(r.lock);
        r.converted[number] = frame;
        r.changed.notify_all();
    }
}

// Drains the shared encoder's packets into the writer's queue.
bool TakeVideoPackets(Recorder& r, AVCodecContext* c, AVPacket* packet) {
    for (;;) {
        const int ret = avcodec_receive_packet(c, packet);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
        if (ret < 0) {
            Fail(r, "the video encoder failed: " + AvError(ret));
            return false;
        }
        std::lock_guard<std::mutex> guard(r.lock);
        r.videoPackets.push_back(av_packet_clone(packet));
        av_packet_unref(packet);
        r.changed.notify_all();
    }
}

void SharedEncoder(Recorder& r) {
    AVCodecContext* c = r.videoEncoders.front();
    AVPacket* packet = av_packet_alloc();
    for (int64_t next = 0;; ++next) {
        AVFrame* frame = nullptr;
        {
            std::unique_lock<std::mutex> guard(r.lock);
            r.changed.wait(guard, [&] {
                return r.converted.count(next) || (r.jobsEnd && r.pending == 0) || !r.failure.empty();
            });
            if (!r.failure.empty()) break;
            auto it = r.converted.find(next);
            if (it == r.converted.end()) break;  // all frames are in
            frame = it->second;
            r.converted.erase(it);
        }
        const int ret = avcodec_send_frame(c, frame);
        av_frame_free(&frame);
        if (ret < 0) {
            Fail(r, "the video encoder failed: " + AvError(ret));
            break;
        }
        {
            std::lock_guard<std::mutex> guard(r.lock);
            --r.pending;
            r.changed.notify_all();
        }
        if (!TakeVideoPackets(r, c, packet)) break;
    }
    if (!Failed(r) && avcodec_send_frame(c, nullptr) >= 0) TakeVideoPackets(r, c, packet);
    av_packet_free(&packet);
    std::lock_guard<std::mutex> guard(r.lock);
    r.videoEnd = true;
    r.changed.notify_all();
}

// Writes the packets in time-stamp order, video first on a tie.
void Writer(Recorder& r) {
    for (;;) {
        AVPacket* packet = nullptr;
        AVStream* stream = nullptr;
        AVRational timeBase;
        {
            std::unique_lock<std::mutex> guard(r.lock);
            auto ready = [&] {
                if (!r.failure.empty()) return true;
                const bool video = !r.videoPackets.empty(), audio = !r.audioPackets.empty();
                return (video && (audio || r.audioEnd)) || (audio && (video || r.videoEnd)) ||
                       (r.videoEnd && r.audioEnd);
            };
            r.changed.wait(guard, ready);
            if (!r.failure.empty()) return;
            const bool video = !r.videoPackets.empty(), audio = !r.audioPackets.empty();
            if (!video && !audio) return;  // both ended
            bool takeVideo = video;
            if (video && audio)
                takeVideo = av_compare_ts(r.videoPackets.front()->dts, r.videoTimeBase,
                                          r.audioPackets.front()->dts, r.audio->time_base) <= 0;
            std::deque<AVPacket*>& queue = takeVideo ? r.videoPackets : r.audioPackets;
            packet = queue.front();
            queue.pop_front();
            stream = takeVideo ? r.videoStream : r.audioStream;
            timeBase = takeVideo ? r.videoTimeBase : r.audio->time_base;
        }
        const bool isVideo = stream == r.videoStream;
        av_packet_rescale_ts(packet, timeBase, stream->time_base);
        packet->stream_index = stream->index;
        const int size = packet->size;
        const int ret = av_interleaved_write_frame(r.format, packet);
        av_packet_free(&packet);
        if (ret < 0) {
            Fail(r, "cannot write " + r.file + ": " + AvError(ret));
            return;
        }
        std::lock_guard<std::mutex> guard(r.lock);
        r.bytesWritten += size;
        if (isVideo) ++r.framesWritten;
    }
}

// ---- audio, on the main thread ---------------------------------------------

void QueueAudioPacket(Recorder& r, AVPacket* packet) {
    std::lock_guard<std::mutex> guard(r.lock);
    r.audioPackets.push_back(av_packet_clone(packet));
    r.changed.notify_all();
}

// Encodes whole codec frames from the FIFO (at the end also the rest).
void EncodeAudio(Recorder& r, bool last) {
    AVCodecContext* c = r.audio;
    const int frameSize = c->frame_size > 0 ? c->frame_size : 4096;
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        int ret;
        while ((ret = avcodec_receive_packet(c, packet)) >= 0) {
            QueueAudioPacket(r, packet);
            av_packet_unref(packet);
        }
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) Fail(r, "the audio encoder failed: " + AvError(ret));
    };
    while (av_audio_fifo_size(r.fifo) >= frameSize || (last && av_audio_fifo_size(r.fifo) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(r.fifo));
        // A short last frame is padded with silence where the codec wants whole ones.
        const bool pad = n < frameSize && !(c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
                         !(c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        AVFrame* frame = av_frame_alloc();
        frame->nb_samples = pad ? frameSize : n;
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) {
            av_frame_free(&frame);
            Fail(r, "out of memory for the sound");
            break;
        }
        if (pad) av_samples_set_silence(frame->data, 0, frameSize, r.inChannels, c->sample_fmt);
        av_audio_fifo_read(r.fifo, reinterpret_cast<void**>(frame->data), n);
        frame->pts = r.audioPts;
        r.audioPts += frame->nb_samples;
        const int ret = avcodec_send_frame(c, frame);
        av_frame_free(&frame);
        if (ret < 0) {
            Fail(r, "the audio encoder failed: " + AvError(ret));
            break;
        }
        drain();
    }
    if (last && avcodec_send_frame(c, nullptr) >= 0) drain();
    av_packet_free(&packet);
}

// Converts mixed samples (none and `flush` at the end) into the FIFO.
void ConvertAudio(Recorder& r, const uint8_t* samples, int frames, bool flush) {
    const int room = swr_get_out_samples(r.resampler, flush ? 0 : frames);
    if (room <= 0) return;
    uint8_t** out = nullptr;
    if (av_samples_alloc_array_and_samples(&out, nullptr, r.inChannels, room, r.audio->sample_fmt, 0) < 0) {
        Fail(r, "out of memory for the sound");
        return;
    }
    const uint8_t* in[1] = {samples};
    const int got = swr_convert(r.resampler, out, room, flush ? nullptr : in, flush ? 0 : frames);
    if (got > 0) av_audio_fifo_write(r.fifo, reinterpret_cast<void**>(out), got);
    av_freep(&out[0]);
    av_freep(&out);
}

// ---- start, progress, end ------------------------------------------------------

// The cores this process may run on: its affinity mask, which taskset and
// cgroup cpusets narrow and std::thread::hardware_concurrency ignores (one
// worker per core of the machine under a 5-core mask only adds threads and
// memory). The machine's count where the mask cannot be read.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The demo's own thread keeps a core.
int WorkerCount() { return std::clamp(UsableCores() - 1, 1, 16); }

void FreeRecorder(Recorder* r) {
    if (!r) return;
    for (AVCodecContext*& c : r->videoEncoders) avcodec_free_context(&c);
    avcodec_free_context(&r->audio);
    swr_free(&r->resampler);
    if (r->fifo) av_audio_fifo_free(r->fifo);
    for (RecordSnapshot* s : r->jobs) delete s;
    for (auto& [n, f] : r->converted) av_frame_free(&f);
    for (auto& [n, p] : r->encoded) av_packet_free(&p);
    for (AVPacket*& p : r->videoPackets) av_packet_free(&p);
    for (AVPacket*& p : r->audioPackets) av_packet_free(&p);
    if (r->format) {
        if (r->format->pb) avio_closep(&r->format->pb);
        avformat_free_context(r->format);
    }
    delete r;
}

// Adds the streams, writes the header and starts the threads.
bool Start(Recorder& r, std::string* error) {
    r.started = true;
    if (r.framesApart) {
        r.videoStream = AddFfv1Stream(r.format, r.ffv1, r.fps);
    } else {
        r.videoStream = avformat_new_stream(r.format, nullptr);
        if (r.videoStream) {
            avcodec_parameters_from_context(r.videoStream->codecpar, r.videoEncoders.front());
            r.videoStream->time_base = r.videoTimeBase;
            r.videoStream->avg_frame_rate = r.videoStream->r_frame_rate = AVRational{r.fps, 1};
            r.videoStream->sample_aspect_ratio = AVRational{1, 1};
        }
    }
    if (!r.videoStream) {
        *error = "cannot set up the video stream";
        return false;
    }
    if (r.inRate > 0) {
        if (!OpenAudioEncoder(r, error)) return false;
        r.audioStream = avformat_new_stream(r.format, nullptr);
        avcodec_parameters_from_context(r.audioStream->codecpar, r.audio);
        r.audioStream->time_base = r.audio->time_base;
    }
    AVDictionary* options = nullptr;
    if (*r.output->muxerOption) av_dict_parse_string(&options, r.output->muxerOption, "=", ":", 0);
    const int ret = avformat_write_header(r.format, &options);
    av_dict_free(&options);
    if (ret < 0) {
        *error = "cannot write " + r.file + ": " + AvError(ret);
        return false;
    }
    if (!r.audio) r.audioEnd = true;

    // Where a process or memory limit allows fewer threads, the frames are
    // drawn by fewer workers (the same file); without a worker, the encoder
    // or the writer there is no recording.
    const int workers = WorkerCount();
    std::string noThread;
    try {
        for (int i = 0; i < (r.framesApart ? workers : std::min(workers, 6)); ++i)
            r.workers.emplace_back(r.framesApart ? LosslessWorker : Worker, std::ref(r));
    } catch (const std::system_error& e) {
        if (r.workers.empty()) noThread = std::strerror(e.code().value());
    }
    try {
        if (noThread.empty() && !r.framesApart) r.encoderThread = std::thread(SharedEncoder, std::ref(r));
        if (noThread.empty()) r.writerThread = std::thread(Writer, std::ref(r));
    } catch (const std::system_error& e) {
        noThread = std::strerror(e.code().value());
    }
    if (!noThread.empty()) {
        {
            std::lock_guard<std::mutex> guard(r.lock);
            r.jobsEnd = r.audioEnd = r.videoEnd = true;
            r.changed.notify_all();
        }
        for (std::thread& t : r.workers) t.join();
        r.workers.clear();
        if (r.encoderThread.joinable()) r.encoderThread.join();
        *error = "cannot start the recording's threads for " + r.file + ": " + noThread;
        return false;
    }
    r.startTime = r.lastProgress = std::chrono::steady_clock::now();
    return true;
}

std::string Clock(double seconds) {
    const int64_t s = static_cast<int64_t>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

void ShowProgress(Recorder& r) {
    // The expected total is an estimate that the run may pass (the credits
    // after the song): the count then stops at 99 %.
    const int64_t expected = r.endTick > r.firstTick ? r.endTick - r.firstTick : 0;
    const int64_t total = expected ? std::max(expected, r.ticksEnded) : 0;
    const int64_t done = total ? std::min(r.ticksEnded, total * 99 / 100) : r.ticksEnded;
    const int decile = total ? static_cast<int>(done * 10 / total) : 0;
    const auto now = std::chrono::steady_clock::now();
    if (r.terminal ? now - r.lastProgress < std::chrono::milliseconds(250) : decile <= r.lastDecile) return;
    r.lastProgress = now;
    const double elapsed = std::chrono::duration<double>(now - r.startTime).count();
    const double speed = elapsed > 0 ? r.ticksEnded / (kTicksPerSecond * elapsed) : 0;
    char line[160];
    if (r.terminal) {
        constexpr int kBar = 30;
        std::string text;
        if (total) {
            const int filled = static_cast<int>(done * kBar / total);
            const double left = speed > 0 ? (total - done) / (kTicksPerSecond * speed) : 0;
            std::snprintf(line, sizeof line, "\r[%s%s] %3d%%  %lld/%lld ticks  %.1fx real time  %s left\033[K",
                          std::string(filled, '#').c_str(), std::string(kBar - filled, '.').c_str(),
                          static_cast<int>(done * 100 / total), static_cast<long long>(r.ticksEnded),
                          static_cast<long long>(total), speed, Clock(left).c_str());
        } else {
            std::snprintf(line, sizeof line, "\rrecording: %lld ticks (%s)  %.1fx real time\033[K",
                          static_cast<long long>(r.ticksEnded), Clock(r.ticksEnded / 70.0).c_str(), speed);
        }
        std::fputs(line, stderr);
        r.progressShown = true;
    } else {
        r.lastDecile = decile;
        const double left = speed > 0 ? (total - done) / (kTicksPerSecond * speed) : 0;
        std::snprintf(line, sizeof line, "t_nebula: recording %d%%: %lld/%lld ticks, %.1fx real time, %s left\n",
                      decile * 10, static_cast<long long>(r.ticksEnded), static_cast<long long>(total), speed,
                      Clock(left).c_str());
        std::fputs(line, stderr);
    }
    std::fflush(stderr);
}

void ClearProgress(Recorder& r) {
    if (!r.progressShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    r.progressShown = false;
}

bool Finish(std::string* error);

bool Open(const PlatformOptions& o, std::string* error) {
    std::string ignored;
    Finish(&ignored);
    av_log_set_level(AV_LOG_ERROR);
    auto r = new Recorder;
    r->file = o.recordFile;
    r->output = RecordFormatOf(o.recordFile);
    r->layout = RecordLayoutFor(o.recordWidth, o.recordHeight);
    r->fps = o.recordFps;
    r->lamps = o.recordLamps;
    r->framesApart = !*r->output->videoCodec;  // our own FFV1
    r->terminal = isatty(fileno(stderr));
    const char* container = r->output->container;
    if (avformat_alloc_output_context2(&r->format, nullptr, container, r->file.c_str()) < 0 || !r->format) {
        *error = "cannot set up the " + std::string(container) + " container";
        FreeRecorder(r);
        return false;
    }
    r->format->flags |= AVFMT_FLAG_BITEXACT;
    r->videoTimeBase = AVRational{1, r->fps};
    if (r->framesApart) {
        r->ffv1 = Ffv1FormatFor(r->layout.width, r->layout.height);
    } else {
        const int quality = o.recordQuality >= 0 ? o.recordQuality : r->output->defaultQuality;
        AVCodecContext* c = OpenVideoEncoder(*r, quality, error);
        if (!c) {
            FreeRecorder(r);
            return false;
        }
        r->videoEncoders.push_back(c);
    }
    const int ret = avio_open(&r->format->pb, r->file.c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) {
        *error = "cannot create the recording " + r->file + ": " + AvError(ret);
        FreeRecorder(r);
        return false;
    }
    // A key ends the run soon after it comes.
    if (!o.keyAt.empty()) r->endTick = o.keyAt.front();
    rec = r;
    return true;
}

// Hands the display as tick `shown` left it to the workers as the frame of
// tick `tick` (the same but for the hold at the end), if that tick has one.
void QueueFrame(Recorder& r, int64_t tick, int64_t shown) {
    const int64_t frame = RecordFrameOfTick(tick - r.firstTick, r.fps);
    if (frame >= 0) {
        auto s = new RecordSnapshot;
        s->frame = frame;
        s->tick = tick;
        host->snapshot(shown, s);
        s->lamps = r.lamps && s->lamps;
        // The queue holds a few frames per worker; the demo waits when it is full.
        const size_t most = 2 * r.workers.size() + 4;
        std::unique_lock<std::mutex> guard(r.lock);
        r.changed.wait(guard, [&] { return r.pending < most || !r.failure.empty(); });
        if (!r.failure.empty()) {
            delete s;
            return;
        }
        r.jobs.push_back(s);
        ++r.pending;
        r.changed.notify_all();
    }
}

// The program skips the ticks of a seek (the recording starts where it ends).
void TickEnded(int64_t tick) {
    if (!rec) return;
    Recorder& r = *rec;
    if (!r.started) {
        r.firstTick = tick;
        std::string error;
        if (!Start(r, &error)) Fail(r, error);
    }
    if (Failed(r)) return;  // the program stops at this tick's wait point
    r.ticksEnded = tick + 1 - r.firstTick;
    r.lastTick = tick;
    QueueFrame(r, tick, tick);
    ShowProgress(r);
}

// The music's last kFadeMs faded out, then the silence of the hold.
void FadeOutAudio(Recorder& r) {
    const int bytesPerSample = r.inBits == 8 ? 1 : 2;
    const size_t frameBytes = static_cast<size_t>(bytesPerSample) * r.inChannels;
    if (frameBytes == 0) return;
    const size_t frames = r.tail.size() / frameBytes;
    for (size_t i = 0; i < frames; ++i) {
        // A raised cosine from full to nothing, reaching 0 at the last sample.
        const double gain = frames > 1 ? 0.5 + 0.5 * std::cos(3.14159265358979323846 * i / (frames - 1)) : 0.0;
        for (int c = 0; c < r.inChannels; ++c) {
            uint8_t* p = r.tail.data() + i * frameBytes + c * bytesPerSample;
            if (bytesPerSample == 1) {
                *p = static_cast<uint8_t>(128 + std::lround((*p - 128) * gain));
            } else {
                const int16_t v = static_cast<int16_t>(p[0] | p[1] << 8);
                const int16_t faded = static_cast<int16_t>(std::lround(v * gain));
                p[0] = static_cast<uint8_t>(faded & 0xFF), p[1] = static_cast<uint8_t>((faded >> 8) & 0xFF);
            }
        }
    }
    if (frames) ConvertAudio(r, r.tail.data(), static_cast<int>(frames), false);
    r.tail.clear();
    const int64_t silence = int64_t{kHoldTicks} * r.inRate / kTicksPerSecond;
    std::vector<uint8_t> quiet(static_cast<size_t>(silence) * frameBytes, bytesPerSample == 1 ? 128 : 0);
    if (silence) ConvertAudio(r, quiet.data(), static_cast<int>(silence), false);
}

void ConsoleWillWrite() {
    if (rec) ClearProgress(*rec);
}

bool Finish(std::string* error) {
    if (!rec) return true;
    Recorder& r = *rec;
    rec = nullptr;
    if (!r.started) {
        // The run ended before its first frame (a failed start-up says why):
        // no video, and no empty file left behind.
        avio_closep(&r.format->pb);
        std::error_code ec;
        std::filesystem::remove(r.file, ec);
        FreeRecorder(&r);
        return true;
    }
    // The last picture held, the music faded out under it.
    if (!Failed(r) && r.lastTick >= 0)
        for (int64_t t = r.lastTick + 1; t <= r.lastTick + kHoldTicks; ++t) QueueFrame(r, t, r.lastTick);
    if (r.audio && !Failed(r)) {
        FadeOutAudio(r);
        ConvertAudio(r, nullptr, 0, true);
        EncodeAudio(r, true);
    }
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.jobsEnd = true;
        r.audioEnd = true;
        r.changed.notify_all();
    }
    for (std::thread& t : r.workers) t.join();
    if (r.encoderThread.joinable()) r.encoderThread.join();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        PassOnEncoded(r);
        r.videoEnd = true;
        r.changed.notify_all();
    }
    if (r.writerThread.joinable()) r.writerThread.join();
    if (r.failure.empty() && r.format->pb) {
        int ret = av_write_trailer(r.format);
        if (ret >= 0) ret = avio_closep(&r.format->pb);
        if (ret < 0) r.failure = "cannot write " + r.file + ": " + AvError(ret);
    }
    ClearProgress(r);
    const bool ok = r.failure.empty();
    if (ok) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(r.file, ec);
        const double seconds = static_cast<double>(r.framesWritten) / r.fps;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.startTime).count();
        std::fprintf(stderr,
                     "t_nebula: recorded %s: %lld frames at %d fps, %s (%.2f s), %.1f MB, %.1fx real time, "
                     "%zu worker%s\n",
                     r.file.c_str(), static_cast<long long>(r.framesWritten), r.fps, Clock(seconds).c_str(), seconds,
                     ec ? 0.0 : size / 1e6, elapsed > 0 ? r.ticksEnded / (kTicksPerSecond * elapsed) : 0.0,
                     r.workers.size(), r.workers.size() == 1 ? "" : "s");
    } else {
        *error = r.failure;
    }
    FreeRecorder(&r);
    return ok;
}

bool LosslessPictures(const std::string& file, int width, int height,
                      const std::vector<std::vector<uint32_t>>& pictures, std::string* error) {
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "matroska", file.c_str()) < 0 || !format) {
        *error = "cannot set up the matroska container";
        return false;
    }
    format->flags |= AVFMT_FLAG_BITEXACT;
    const Ffv1Format ffv1 = Ffv1FormatFor(width, height);
    AVStream* stream = AddFfv1Stream(format, ffv1, kTicksPerSecond);
    int ret = stream ? avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) : AVERROR(ENOMEM);
    if (ret >= 0) ret = avformat_write_header(format, nullptr);
    std::vector<uint8_t> bytes;
    for (size_t n = 0; ret >= 0 && n < pictures.size(); ++n) {
        Ffv1EncodeFrame(ffv1, pictures[n].data(), width, &bytes);
        AVPacket* packet = Ffv1Packet(bytes, static_cast<int64_t>(n));
        if (!packet) {
            ret = AVERROR(ENOMEM);
            break;
        }
        av_packet_rescale_ts(packet, AVRational{1, kTicksPerSecond}, stream->time_base);
        packet->stream_index = stream->index;
        ret = av_interleaved_write_frame(format, packet);
        av_packet_free(&packet);
    }
    if (ret >= 0) ret = av_write_trailer(format);
    if (format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
    if (ret < 0) *error = "cannot write " + file + ": " + AvError(ret);
    return ret >= 0;
}

// ---- what the sound system hands over --------------------------------------------

void AudioFormat(int rate, int channels, int bits) {
    if (!rec || rec->started) return;  // a format announced after the first frame has no stream to go to
    rec->inRate = rate;
    rec->inChannels = channels;
    rec->inBits = bits;
}

// The program skips the samples of a seek.
void AudioMixed(const uint8_t* samples, int frames) {
    if (!rec || !rec->audio || frames <= 0 || Failed(*rec)) return;
    Recorder& r = *rec;
    // The newest kFadeMs wait in `tail`; what falls out of it goes on.
    const size_t frameBytes = static_cast<size_t>(r.inBits == 8 ? 1 : 2) * r.inChannels;
    const size_t keep = static_cast<size_t>(int64_t{r.inRate} * kFadeMs / 1000) * frameBytes;
    r.tail.insert(r.tail.end(), samples, samples + static_cast<size_t>(frames) * frameBytes);
    if (r.tail.size() <= keep) return;
    const size_t out = (r.tail.size() - keep) / frameBytes;
    ConvertAudio(r, r.tail.data(), static_cast<int>(out), false);
    r.tail.erase(r.tail.begin(), r.tail.begin() + static_cast<ptrdiff_t>(out * frameBytes));
    EncodeAudio(r, false);
}

void SongLength(int64_t milliseconds) {
    if (!rec || milliseconds <= 0) return;
    const int64_t ticks = milliseconds * kTicksPerSecond / 1000;
    rec->endTick = rec->endTick ? std::min(rec->endTick, ticks) : ticks;
}

const RecordPlugin kPlugin = {kRecordPluginVersion, Open, TickEnded, ConsoleWillWrite, Finish,
                              AudioFormat, AudioMixed, SongLength, LosslessPictures};

}  // namespace

}  // namespace nebula::plat

// The mark the program looks for in this file before it maps it (kept by
// strip: it is data, not a symbol).
extern "C" __attribute__((used))
const char nebula_record_plugin_mark[] = "t_nebula-record interface " NEBULA_RECORD_FINGERPRINT;

extern "C" __attribute__((visibility("default"))) const nebula::plat::RecordPlugin* nebula_record_plugin(
    const nebula::plat::RecordHost* lent) {
    nebula::plat::host = lent;
    return &nebula::plat::kPlugin;
}
