// sound.cpp -- the sound kit: start-up, output, module playback, player info.
//
// libxmp plays the module one player tick at a time; each tick's samples
// go into the audio queue with a copy of that tick's information (song
// place and volume bars). Three outputs take samples from the queue:
//
//   Device  SDL audio; its callback mixes what it needs and takes it.
//   Pulse   a PulseAudio server (pulse_output.h), where SDL would have
//           taken one: a thread writes to it and asks it, after each write,
//           how long the samples take to be heard.
//   Silent  "No Sound": a thread takes samples at the real-time rate and
//           drops them, so the song still moves on as if it were heard.
//   Pump    headless: the platform's virtual clock asks, once per display
//           tick, for exactly one seventieth of a second. The module is
//           mixed ahead on a thread of its own (mix_ahead.h), in the same
//           order, so the samples and information are the same.
//   Page    in a browser page (page_audio.h): the page's clock says which
//           sample is heard; what its sound output plays ahead is handed
//           over, or, while the browser gives the page no sound, dropped
//           as the Silent output drops it.
//
// A run that seeks plays on the Pump up to the seek point (nothing is heard
// or written to the WAV file), then hands over to the output it would have
// had from the start, which goes on from the very next sample.
//
// GetInformation publishes the information of the tick being heard (by
// the output's position), not of the tick mixed last. A failing call
// closes the kit, returns to text mode, prints "MIDAS Error: " and the
// reason, and exits with code 0.
#include "sound/sound.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmp.h>

#include <strings.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/exit_codes.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "sound/audio_queue.h"
#include "sound/library_noise.h"
#include "sound/mix_ahead.h"
#include "sound/output_volume.h"
#include "sound/page_audio.h"
#include "sound/player_mix.h"
#include "sound/pulse_output.h"
#include "sound/score.h"
#include "sound/wav_writer.h"

namespace nebula::sound {

SoundConfig SoundSettings;
PlayerInfo* PlayerInfoPtr = nullptr;

struct Module {
    xmp_context context = nullptr;
    S3mScore score;
    int channels = 0;  // the module's channels as the player counts them
};

namespace {

enum class Output { Device, Pulse, Silent, Pump, Page };

constexpr int kFramesPerSecond = 70;          // display ticks per second
constexpr uint16_t kScreenSync = 17045;       // 1193182 Hz timer counts per 70 Hz frame
constexpr int kMinRate = 8000, kMaxRate = 48000;
// Loud ticks after which the mixer's voices hold what a full run's hold:
// the first one ramps each voice's volume up from 0 and ends on the volume
// and last sample a full run ends on; the second is mixed as in a full run.
constexpr int kSettleTicks = 2;

struct Kit {
    bool initialised = false;
    Output output = Output::Silent;
    Output liveOutput = Output::Silent;  // the output after a seek (the Pump until then)
    int rate = 44100;
    OutputFormat format;

    std::mutex lock;  // guards the player and the queue against the output thread
    AudioQueue queue;
    Module* playing = nullptr;
    ChannelTrack tracks[kMaxChannels];
    WavWriter wav;
    std::vector<uint8_t> scratch;  // samples on their way to the WAV file
    PlayerInfo published;          // what PlayerInfoPtr shows

    // Device output: where the last callback's chunk starts, its length and
    // when it was asked for, to tell how far the sound has got.
    SDL_AudioDeviceID device = 0;
    int deviceBuffer = 0;
    int64_t chunkStart = 0;
    int chunkFrames = 0;
    uint64_t chunkTime = 0;

    // PulseAudio output: a thread writes the queue to the server and, after
    // each write, asks how long until the last sample written is heard.
    PulseOutput* pulse = nullptr;
    std::thread pulseThread;
    std::atomic<bool> stopPulse{false};
    int64_t pulseWritten = 0;  // the sample after the last one written
    int64_t pulseLatency = 0;  // samples written and not yet heard, at pulseTime
    uint64_t pulseTime = 0;    // when that was asked (SDL's performance counter)
    int64_t pausedHeard = 0;   // the sample heard when Pause began

    // Silent output.
    std::thread silentThread;
    std::atomic<bool> stopSilent{false};
    std::chrono::steady_clock::time_point silentStart;
    int64_t silentBase = 0;  // samples already taken when the silent clock started

    // Headless output: the fraction of a sample carried to the next tick.
    int pumpRemainder = 0;

    // The routines SyncToScreen installed; the display clock may call them
    // from its own thread.
    std::atomic<void (*)()> preVr{nullptr};
    std::atomic<void (*)()> immVr{nullptr};
    std::atomic<void (*)()> inVr{nullptr};

    bool outputPaused = false;  // the platform's Pause holds the output

    MixAhead ahead;  // headless: the player ticks mixed ahead of the clock

    // A seek's music, mixed at volume 0 up to some rows before the seek
    // point (MixQuietlyUntil). The player's own counts since PlayModule are
    // kept by whoever owns the player (the mixing thread while it runs).
    struct Quiet {
        int32_t untilRow = INT32_MAX;     // asked for: loud again from this song row ...
        int64_t untilSample = INT64_MAX;  // ... or this output sample, whichever comes first
        bool on = false;                  // the player runs at volume 0
        int32_t lastRow = 0;              // song row of the tick mixed last
        int64_t mixed = 0;                // the sample after the last one mixed, in output samples
        int64_t ticks = 0;                // player ticks mixed since PlayModule
        int loudTicks = 0;                // ticks mixed at full volume, counted up to kSettleTicks
        // From this sample on every tick is mixed as in a full run; set by
        // the mixing thread, read at the seek's end while it may still run.
        std::atomic<int64_t> settledFrom{INT64_MAX};
        int64_t queuedTicks = 0;  // player ticks put into the queue since PlayModule
    } quiet;
};

Kit kit;

// Fills the PlayerInfo of the tick just played and steps the volume bars.
void TakeTickInfo(const xmp_frame_info& fi, PlayerInfo* info) {
    const Module& m = *kit.playing;
    const int speed = std::max(fi.speed, 1);
    const TickPlace place{fi.frame % speed, fi.frame < speed, speed};
    info->speed = static_cast<uint8_t>(fi.speed);
    info->tempo = static_cast<uint8_t>(fi.bpm);
    info->pattern = static_cast<uint16_t>(fi.pattern);
    info->position = static_cast<uint16_t>(fi.pos);
    info->row = static_cast<uint16_t>(fi.row);
    info->numChannels = std::min(m.channels, kMaxChannels);
    for (int c = 0; c < info->numChannels; ++c) {
        const ScoreCell& cell = ScoreCellAt(m.score, fi.pattern, fi.row, c);
        ChannelTrack& t = kit.tracks[c];
        StepChannel(t, cell, place, m.score);
        ChannelInfo& ci = info->channels[c];
        ci.note = t.note;
        ci.instrument = t.instrument;
        ci.volume = t.volume;
        ci.command = cell.command;
        ci.volumeBar = t.bar;
    }
}

// The oldest sample that may still be heard: ticks before it can go.
int64_t HeardSample();
int64_t OldestAudible() {
    if (kit.output == Output::Page) return HeardSample();
    // The server's latency is asked anew at each write: keep a margin.
    if (kit.output == Output::Pulse) return HeardSample() - kit.rate / 10;
    return kit.output == Output::Device ? kit.chunkStart - kit.deviceBuffer : kit.queue.consumed - 1;
}

// Mixes the next player tick (silence while nothing plays).
void MixTick(MixedTick& tick) {
    if (kit.playing) {
        Kit::Quiet& q = kit.quiet;
        if (q.on && (q.lastRow >= q.untilRow || q.mixed >= q.untilSample)) {
            xmp_set_player(kit.playing->context, XMP_PLAYER_VOLUME, 100);
            q.on = false;
        }
        xmp_frame_info fi;
        xmp_play_frame(kit.playing->context);
        xmp_get_frame_info(kit.playing->context, &fi);
        const int frames = TakePlayerTick(fi, kit.format, &tick.samples);
        q.lastRow = fi.pos * 64 + fi.row;
        q.mixed += std::max(frames, 0);
        ++q.ticks;
        if (!q.on && q.loudTicks < kSettleTicks && ++q.loudTicks == kSettleTicks) q.settledFrom.store(q.mixed);
        if (frames > 0) {
            TakeTickInfo(fi, &tick.info);
            tick.hasInfo = true;
            tick.frames = frames;
            return;
        }
    }
    tick.hasInfo = false;
    tick.frames = kit.rate / kFramesPerSecond;
    tick.samples.assign(static_cast<size_t>(tick.frames) * kit.queue.frameBytes, kit.queue.silence);
}

// Puts the next player tick into the queue: the one mixed ahead, if the
// headless mixing thread has mixed it, or one mixed now.
void MixOneTick() {
    QueuePrune(kit.queue, OldestAudible());
    MixedTick tick;
    if (!MixAheadTake(kit.ahead, &tick)) MixTick(tick);
    if (kit.playing) ++kit.quiet.queuedTicks;
    QueuePush(kit.queue, tick.samples.data(), tick.frames, tick.hasInfo ? &tick.info : nullptr);
}

// The headless output mixes the module on a thread of its own, ahead of
// the virtual clock; everything else that touches the player stops it
// first (dropping what it mixed ahead when the player stops or restarts).
bool mixAheadWanted = true;

void StartMixingAhead() {
    // Ticks mixed at volume 0 cost less than handing them from thread to
    // thread: a seek mixes them as they are needed, and ahead from its end.
    if (mixAheadWanted && kit.output == Output::Pump && kit.playing && !kit.quiet.on) MixAheadStart(kit.ahead, MixTick);
}

void Produce(int64_t frames) {
    while (QueueAvailable(kit.queue) < frames) MixOneTick();
}

// Records samples that were played; a failed write is reported once and
// stops the program at its next wait point.
void Record(const uint8_t* samples, size_t bytes) {
    if (!WavWrite(kit.wav, samples, bytes)) PlatformOutputFailed(kit.wav.error);
    PlatformAudioMixed(samples, static_cast<int>(bytes / kit.queue.frameBytes));
}

// Takes `frames` from the queue for an output that has nowhere to put
// them but the WAV file.
void TakeToWav(int frames) {
    kit.scratch.resize(static_cast<size_t>(frames) * kit.queue.frameBytes);
    Produce(frames);
    QueueTake(kit.queue, kit.scratch.data(), frames);
    if (!PlatformSeeking()) Record(kit.scratch.data(), kit.scratch.size());
}

void DeviceCallback(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> guard(kit.lock);
    const int frames = len / kit.queue.frameBytes;
    Produce(frames);
    kit.chunkStart = kit.queue.consumed;
    kit.chunkFrames = frames;
    kit.chunkTime = SDL_GetPerformanceCounter();
    QueueTake(kit.queue, stream, frames);
    Record(stream, static_cast<size_t>(frames) * kit.queue.frameBytes);
    // The recording keeps the music as played; only the device hears --volume.
    ScaleToVolume(stream, static_cast<size_t>(frames) * kit.queue.frameBytes, kit.format.bits,
                  PlatformGetOptions().volume);
}

int64_t HeardSample();

// The platform's Pause: the output stops where it is and goes on from
// there, so that the song position stands still meanwhile.
void PauseOutput(bool paused) {
    static std::chrono::steady_clock::time_point pausedAt;
    static uint64_t pausedCounter = 0;
    if (kit.output == Output::Device) SDL_PauseAudioDevice(kit.device, paused ? 1 : 0);  // not under the lock: the callback takes it
#ifdef __EMSCRIPTEN__
    if (kit.output == Output::Page) PageAudioPause(paused);
#endif
    std::lock_guard<std::mutex> guard(kit.lock);
    if (paused && kit.output == Output::Pulse) kit.pausedHeard = HeardSample();
    kit.outputPaused = paused;
    if (paused) {
        pausedAt = std::chrono::steady_clock::now();
        pausedCounter = SDL_GetPerformanceCounter();
        return;
    }
    kit.silentStart += std::chrono::steady_clock::now() - pausedAt;
    kit.chunkTime += SDL_GetPerformanceCounter() - pausedCounter;
}

// Silent output: hands out the samples that real time has reached.
void AdvanceSilent() {
    if (kit.outputPaused) return;
    const auto elapsed = std::chrono::steady_clock::now() - kit.silentStart;
    const int64_t due =
        kit.silentBase + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * kit.rate / 1000000;
    while (kit.queue.consumed < due) TakeToWav(static_cast<int>(std::min<int64_t>(due - kit.queue.consumed, 4096)));
}

void SilentThread() {
    while (!kit.stopSilent.load()) {
        {
            std::lock_guard<std::mutex> guard(kit.lock);
            AdvanceSilent();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

#ifdef __EMSCRIPTEN__
// Page output: hands the page what its clock wants by now.
void FeedPage() {
    if (kit.outputPaused) return;
    const int64_t wanted = PageAudioWanted();
    while (kit.queue.consumed < wanted) {
        const int frames = static_cast<int>(std::min<int64_t>(wanted - kit.queue.consumed, 4096));
        const size_t bytes = static_cast<size_t>(frames) * kit.queue.frameBytes;
        kit.scratch.resize(bytes);
        Produce(frames);
        const int64_t first = kit.queue.consumed;
        QueueTake(kit.queue, kit.scratch.data(), frames);
        Record(kit.scratch.data(), bytes);
        ScaleToVolume(kit.scratch.data(), bytes, kit.format.bits, PlatformGetOptions().volume);
        PageAudioPlay(kit.scratch.data(), frames, first);
    }
}

void FeedPageFromPage() {
    std::lock_guard<std::mutex> guard(kit.lock);
    if (kit.initialised && kit.output == Output::Page) FeedPage();
}
#endif

void AudioPump() {
    std::lock_guard<std::mutex> guard(kit.lock);
    const int due = kit.pumpRemainder + kit.rate;
    kit.pumpRemainder = due % kFramesPerSecond;
    TakeToWav(due / kFramesPerSecond);
}

// The sample being heard now.
int64_t HeardSample() {
#ifdef __EMSCRIPTEN__
    if (kit.output == Output::Page) return PageAudioHeard();
#endif
    if (kit.output == Output::Pulse) {
        if (kit.outputPaused) return kit.pausedHeard;
        // As the server said at the last write, and on at the sample rate
        // since, up to the last sample written.
        const uint64_t ticks = SDL_GetPerformanceCounter() - kit.pulseTime;
        const int64_t elapsed = static_cast<int64_t>(ticks * static_cast<uint64_t>(kit.rate) /
                                                     SDL_GetPerformanceFrequency());
        return std::min(kit.pulseWritten - kit.pulseLatency + elapsed, kit.pulseWritten - 1);
    }
    if (kit.output != Output::Device) return kit.queue.consumed - 1;
    // The chunk the device asked for last starts playing once the one
    // before it (one device buffer) has played out.
    const uint64_t ticks = SDL_GetPerformanceCounter() - kit.chunkTime;
    const int64_t elapsed =
        static_cast<int64_t>(ticks * static_cast<uint64_t>(kit.rate) / SDL_GetPerformanceFrequency());
    return kit.chunkStart - kit.deviceBuffer + std::min<int64_t>(elapsed, std::max(kit.chunkFrames - 1, 0));
}

void FrameRoutines() {
    for (auto* routine : {&kit.preVr, &kit.immVr, &kit.inVr})
        if (void (*fn)() = routine->load()) fn();
}

// The PulseAudio output's thread: a chunk at a time from the queue to the
// server, which blocks the write while its buffer is full. Should the
// server go away, the music goes on silently in real time.
void PulseThread() {
    const int chunk = std::max(64, kit.rate / 100);  // 10 ms
    std::vector<uint8_t> samples(static_cast<size_t>(chunk) * kit.queue.frameBytes);
    bool lost = false;
    while (!kit.stopPulse.load()) {
        bool paused;
        {
            std::lock_guard<std::mutex> guard(kit.lock);
            paused = kit.outputPaused;
            if (!paused) {
                Produce(chunk);
                QueueTake(kit.queue, samples.data(), chunk);
                Record(samples.data(), samples.size());
                ScaleToVolume(samples.data(), samples.size(), kit.format.bits, PlatformGetOptions().volume);
            }
        }
        if (paused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::string why;
        if (!lost && !PulseWrite(kit.pulse, samples.data(), samples.size(), &why)) {
            lost = true;
            PlatformMessage("the sound server stopped taking the music (" + why + "); it goes on silently");
        }
        const int64_t latencyUs = lost ? -1 : PulseLatencyUs(kit.pulse);
        if (lost) std::this_thread::sleep_for(std::chrono::microseconds(int64_t{chunk} * 1000000 / kit.rate));
        std::lock_guard<std::mutex> guard(kit.lock);
        kit.pulseWritten = kit.queue.consumed;
        if (latencyUs >= 0) kit.pulseLatency = latencyUs * kit.rate / 1000000;
        if (lost) kit.pulseLatency = 0;
        kit.pulseTime = SDL_GetPerformanceCounter();
    }
}

bool serverOutputWanted = true;  // SetServerOutput

// Whether SDL would try its PulseAudio output first: no driver asked for,
// or the list in SDL_AUDIODRIVER starts with it (SDL reads the names in
// any letter case, and "pulse" as well).
bool SdlWouldTryPulse() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || !*driver) return true;
    const std::string list = driver;
    const std::string first = list.substr(0, list.find(','));
    return strcasecmp(first.c_str(), "pulseaudio") == 0 || strcasecmp(first.c_str(), "pulse") == 0;
}

// The PulseAudio output, where SDL would use PulseAudio anyway (no other
// SDL driver asked for); false with the server's reason.
bool OpenPulse(std::string* why) {
    if (!serverOutputWanted || !SdlWouldTryPulse()) return false;
    QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
        *why = SDL_GetError();
        return false;
    }
    // About 50 ms queued at the server: its latency is counted, so a longer
    // buffer costs no sync, and it rides out a busy machine.
    kit.pulse = PulseOpen(kit.rate, kit.format.channels, kit.format.bits, kit.rate / 20, why);
    return kit.pulse != nullptr;
}

int DeviceBufferFrames(int rate) {
    // About 23 ms: small enough that pictures and sound stay together.
    int frames = 256;
    while (frames * 2 * 44100 <= 1024 * rate && frames < 1024) frames *= 2;
    return frames;
}

// Opens the machine's sound output; false with the reason, in SDL's words.
bool OpenDevice(std::string* why) {
    QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kit.rate;
    want.format = kit.format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kit.format.channels);
    want.samples = static_cast<Uint16>(DeviceBufferFrames(kit.rate));
    want.callback = DeviceCallback;
    kit.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (kit.device == 0) {
        // SDL's text mostly names the driver itself ("ALSA: Couldn't open ...").
        const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        const std::string text = SDL_GetError();
        const bool named = !driver.empty() && strncasecmp(text.c_str(), driver.c_str(), driver.size()) == 0;
        *why = named || driver.empty() ? text : driver + ": " + text;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    kit.deviceBuffer = have.samples;
    return true;
}

// In a browser page the output is always there: the page's clock stands
// in for a sound output that does not run.
bool OpenPageOutput() {
#ifdef __EMSCRIPTEN__
    PageAudioOpen(kit.rate, kit.format.channels, kit.format.bits, FeedPageFromPage);
    return true;
#else
    return false;
#endif
}

// Stops the output and the player; false with a reason if the recording
// could not be finished.
bool CloseKit(std::string* error) {
    if (!kit.initialised) return true;
    PlatformSetPauseHook(nullptr);
    // The output is stopped without the lock: the device callback and the
    // silent thread take it themselves.
    switch (kit.output) {
        case Output::Device:
            SDL_CloseAudioDevice(kit.device);
            kit.device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            break;
        case Output::Silent:
            kit.stopSilent.store(true);
            if (kit.silentThread.joinable()) kit.silentThread.join();
            break;
        case Output::Pulse:
            kit.stopPulse.store(true);
            if (kit.pulseThread.joinable()) kit.pulseThread.join();
            break;
        case Output::Pump:
            PlatformSetAudioPump(nullptr);
            break;
        case Output::Page:
#ifdef __EMSCRIPTEN__
            PageAudioClose();
#endif
            break;
    }
    if (kit.pulse) {  // also one opened for after a seek that never ended
        PulseClose(kit.pulse);
        kit.pulse = nullptr;
    }
    // A device opened for after a seek that never ended was never started.
    if (kit.device != 0) {
        SDL_CloseAudioDevice(kit.device);
        kit.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    StopScreenSync();
    MixAheadStop(kit.ahead, false);
    std::lock_guard<std::mutex> guard(kit.lock);
    if (kit.playing) {
        xmp_end_player(kit.playing->context);
        kit.playing = nullptr;
    }
    kit.initialised = false;
    return WavClose(kit.wav, error);
}

// The recording is the port's own output, not the kit's: a failure to
// finish it is a failed output.
void CloseAtExit() {
    std::string error;
    if (!CloseKit(&error)) PlatformOutputFailed(error);
}

// Starts the output chosen by Init, going on from the samples taken so far.
void StartOutput() {
    switch (kit.output) {
        case Output::Device:
            kit.chunkStart = kit.queue.consumed;
            kit.chunkFrames = 0;
            kit.chunkTime = SDL_GetPerformanceCounter();
            SDL_PauseAudioDevice(kit.device, 0);
            break;
        case Output::Pulse:
            kit.stopPulse.store(false);
            kit.pulseWritten = kit.queue.consumed;
            kit.pulseLatency = 0;
            kit.pulseTime = SDL_GetPerformanceCounter();
            kit.pulseThread = std::thread(PulseThread);
            break;
        case Output::Silent:
            kit.stopSilent.store(false);
            kit.silentBase = kit.queue.consumed;
            kit.silentStart = std::chrono::steady_clock::now();
#ifndef __EMSCRIPTEN__
            try {
                kit.silentThread = std::thread(SilentThread);
            } catch (const std::system_error&) {
                // No thread to be had: as in a browser, below.
            }
#endif
            // (A browser page has no threads: there the samples that real
            // time has reached are taken at each GetInformation, every frame.)
            break;
        case Output::Pump:
            PlatformAudioFormat(kit.rate, kit.format.channels, kit.format.bits);
            PlatformSetAudioPump(AudioPump);
            break;
        case Output::Page:
#ifdef __EMSCRIPTEN__
            PageAudioStart(kit.queue.consumed);
#endif
            break;
    }
}

// Starts the player from the top, at `volume` (0 to 100).
bool StartPlayer(Module* module, int volume) {
    if (StartXmpPlayer(module->context, kit.rate, kit.format) != 0) return false;
    xmp_set_player(module->context, XMP_PLAYER_VOLUME, volume);
    for (ChannelTrack& t : kit.tracks) t = ChannelTrack{};
    return true;
}

// The seek point is reached. Every sample from here on must be the one a
// full run plays: the ticks mixed at volume 0 must lie at least
// kSettleTicks loud ticks before it. Where they do not (the song reached
// the row asked for later than the seek point, or never), the module is
// played again from the top at full volume up to where the queue stands,
// and the samples not yet heard are replaced by those. With the kit's lock.
void SettleQuietMusic() {
    Kit::Quiet& q = kit.quiet;
    if (!kit.playing) return;
    if (q.settledFrom.load() <= kit.queue.consumed) {
        q.on = false;
        if (!kit.ahead.running) StartMixingAhead();
        return;
    }
    MixAheadStop(kit.ahead, false);  // what it mixed ahead is mixed again below
    q.on = false;
    q.untilRow = INT32_MAX;
    q.untilSample = INT64_MAX;
    if (!StartPlayer(kit.playing, 100)) return;
    const int64_t waiting = kit.queue.produced - kit.queue.consumed;  // frames not yet heard
    std::vector<uint8_t> tail;  // the last samples mixed, at least `waiting` of them
    PlayerInfo ignored;
    std::vector<uint8_t> samples;
    for (int64_t k = 0; k < q.queuedTicks; ++k) {
        xmp_frame_info fi;
        xmp_play_frame(kit.playing->context);
        xmp_get_frame_info(kit.playing->context, &fi);
        TakeTickInfo(fi, &ignored);
        TakePlayerTick(fi, kit.format, &samples);
        tail.insert(tail.end(), samples.begin(), samples.end());
        const size_t keep = static_cast<size_t>(waiting) * kit.queue.frameBytes;
        if (tail.size() > 2 * keep + 65536) tail.erase(tail.begin(), tail.end() - static_cast<ptrdiff_t>(keep));
    }
    const size_t bytes = static_cast<size_t>(waiting) * kit.queue.frameBytes;
    if (bytes <= tail.size() && kit.queue.head + bytes <= kit.queue.bytes.size())
        std::memcpy(kit.queue.bytes.data() + kit.queue.head, tail.data() + tail.size() - bytes, bytes);
    q.ticks = q.queuedTicks;
    q.mixed = kit.queue.produced;
    q.loudTicks = kSettleTicks;
    q.settledFrom.store(0);
    StartMixingAhead();
}

// The seek point is reached: the Pump hands over to the real output.
void GoLive() {
    if (!kit.initialised) return;
    {
        std::lock_guard<std::mutex> guard(kit.lock);
        SettleQuietMusic();
    }
    if (kit.liveOutput == Output::Pump) return;
    {
        std::lock_guard<std::mutex> guard(kit.lock);
        // The ticks mixed ahead are the next to be heard; the live output
        // takes them first and mixes on from there itself.
        MixAheadStop(kit.ahead, true);
        PlatformSetAudioPump(nullptr);
        kit.output = kit.liveOutput;
    }
    StartOutput();
}

// The kit's own error line, then, where the port can say more, a line
// with the file or device and what to do about it.
[[noreturn]] void Fail(const std::string& text, const std::string& detail = "") {
    std::string ignored;
    CloseKit(&ignored);
    // The mode set clears the screen, so the message starts a line of its own.
    PlatformSetTextMode();
    PlatformConsoleWrite("MIDAS Error: " + text + "\n");
    if (!detail.empty()) PlatformMessage(detail);
    // The kit's rule is exit code 0; a run that was to make files says
    // that they were not made.
    if (PlatformGetOptions().OutputRequested()) {
        PlatformMessage("the sound system failed, so the output files asked for were not made (exit code 74)");
        PlatformExit(kExitIoError);
    }
    PlatformExit(0);
}

// A path as messages show it: without the "./" of the current folder.
std::string Shown(const std::string& path) { return path.rfind("./", 0) == 0 ? path.substr(2) : path; }

// Settings that no sound output can use are replaced; say so in one line
// rather than play at some other rate in silence.
void ReportImpossibleSettings() {
    std::string said;
    auto add = [&](const std::string& what) { said += (said.empty() ? "" : "; ") + what; };
    if (SoundSettings.mixRate != kit.rate)
        add("mixing rate " + std::to_string(SoundSettings.mixRate) + " Hz is outside " + std::to_string(kMinRate) +
            "-" + std::to_string(kMaxRate) + " Hz, " + std::to_string(kit.rate) + " Hz is used instead");
    if (SoundSettings.outputMode & ~15) {
        const OutputFormat f = DecodeOutputMode(SoundSettings.outputMode);
        add("output mode " + std::to_string(SoundSettings.outputMode) + " has bits other than 1, 2, 4 and 8, " +
            (f.channels == 1 ? "mono " : "stereo ") + std::to_string(f.bits) + "-bit is used");
    }
    if (said.empty()) return;
    PlatformMessage("MIDAS.CFG: " + said);
}

}  // namespace

void SetDefaults() { SoundSettings = SoundConfig{}; }

void LoadConfig(const std::string& fileName) {
    std::string error;
    SoundConfig config;
    const std::string path = PlatformConfigPath(fileName);
    if (!ReadConfigFile(path, &config, &error))
        Fail(error, Shown(path) + ": " +
                        (error == "Unexpected end of file" ? "shorter than the 14 bytes of a sound configuration"
                                                           : std::string("cannot be read")) +
                        "; run t_nebula-setup to write it again");
    SoundSettings = config;
}

void Init() {
    if (kit.initialised) return;
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        PlatformAtExit(CloseAtExit);
        atExitRegistered = true;
    }

    kit.rate = std::clamp<int>(SoundSettings.mixRate, kMinRate, kMaxRate);
    ReportImpossibleSettings();
    kit.format = DecodeOutputMode(SoundSettings.outputMode);
    const int frameBytes = kit.format.channels * kit.format.bits / 8;
    QueueReset(kit.queue, frameBytes, kit.format.bits == 8 ? 0x80 : 0x00);
    kit.published = PlayerInfo{};
    kit.pumpRemainder = 0;

    // Devices 0 to 3 are the machine's sound output, 4 is No Sound, -1
    // takes the sound output if there is one. Card type, port, IRQ and DMA
    // have no meaning here.
    const int device = SoundSettings.device;
    const std::string config = Shown(PlatformConfigPath("MIDAS.CFG"));
    if (device < -1 || device > 4)
        Fail("Invalid Sound Device", config + " names sound device " + std::to_string(device) +
                                         ", which is not one of -1 to 4; run t_nebula-setup to choose again");
    std::string why;
    if (PlatformHeadless()) {
        kit.output = Output::Pump;
    } else if (device == 4) {
        kit.output = Output::Silent;
    } else if (OpenPageOutput()) {
        kit.output = Output::Page;
    } else if (OpenPulse(&why)) {
        kit.output = Output::Pulse;
    } else if (OpenDevice(&why)) {
        kit.output = Output::Device;
    } else if (device == -1) {
        // Detect found nothing: the No Sound device, as the kit would take it.
        PlatformMessage("no sound output found; playing silently \u2014 run t_nebula-setup to choose another");
        kit.output = Output::Silent;
    } else {
        Fail("Sound Device hardware failure",
             "the system's audio output (device " + std::to_string(device) + " in " + config +
                 ") does not open (" + why + "); run t_nebula-setup and choose No Sound or detect, or check " +
                 "that a sound card or sound server is there");
    }

    kit.liveOutput = kit.output;
    if (PlatformSeeking()) {
        kit.output = Output::Pump;
        PlatformOnSeekEnd(GoLive);
    }

    const std::string& wavFile = PlatformGetOptions().wavFile;
    if (!wavFile.empty()) {
        std::string error;
        if (!WavOpen(kit.wav, wavFile, kit.rate, kit.format.channels, kit.format.bits, &error)) {
            if (kit.output == Output::Device) {
                SDL_CloseAudioDevice(kit.device);
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
            PulseClose(kit.pulse);
            kit.pulse = nullptr;
            PlatformMessage(error);
            PlatformExit(kExitCantCreate);
        }
    }

    kit.initialised = true;
    PlatformSetPauseHook(PauseOutput);
    StartOutput();
}

Module* LoadModule(const std::string& fileName) {
    const std::string path = FindFileAnyCase(PlatformDataDir(), fileName);
    const std::string remake = "; t_nebula-forge --out DIR makes it (with the other data files)";
    std::string notRegular;
    const int fd = PlatformOpenInput(path, &notRegular);
    if (fd < 0) {
        if (!notRegular.empty()) Fail("Unable to open file", Shown(path) + ": it is " + notRegular + ", not a file");
        if (errno == ENOENT || errno == ENOTDIR)
            Fail("File does not exist", Shown(path) + ": the music is missing (looked for in " +
                                            PlatformDataSearchText() + ")" + remake);
        Fail("Unable to open file", Shown(path) + ": " + std::strerror(errno));
    }
    // Read whole, up to a size that no module reaches (an S3M holds at most
    // 99 samples of 64 KB and 100 patterns); a stop signal is acted on
    // between blocks.
    constexpr size_t kMaxModuleBytes = 64u << 20;
    const std::string tooLarge = Shown(path) + ": larger than 64 MiB, which no module is" + remake;
    struct stat st;
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxModuleBytes) {
        ::close(fd);
        Fail("Invalid module file", tooLarge);
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (bytes.size() + static_cast<size_t>(got) > kMaxModuleBytes) {
            ::close(fd);
            Fail("Invalid module file", tooLarge);
        }
        bytes.insert(bytes.end(), block, block + got);
        PlatformCheckStop();
    }
    const int readErrno = errno;
    ::close(fd);
    if (got < 0) Fail("Unable to read file", Shown(path) + ": " + std::strerror(readErrno));
    const std::string invalid = Shown(path) + " is not a module the player can read" + remake;

    Module* m = new Module;
    std::string why;
    if (!ParseS3mScore(bytes.data(), bytes.size(), &m->score, &why)) {
        delete m;
        Fail("Invalid module file", Shown(path) + ": " + why + remake);
    }
    m->context = xmp_create_context();
    if (!m->context) PlatformFailMemory("the module player");
    errno = 0;
    const int loaded = xmp_load_module_from_memory(m->context, bytes.data(), static_cast<long>(bytes.size()));
    if (loaded != 0) {
        // The player's own allocations are plain malloc: a failed one makes
        // the load fail with errno at ENOMEM, which is no bad module.
        const bool noMemory = errno == ENOMEM;
        xmp_free_context(m->context);
        delete m;
        if (noMemory) PlatformFailMemory("the module " + Shown(path));
        Fail("Invalid module file", invalid);
    }
    xmp_module_info mi;
    xmp_get_module_info(m->context, &mi);
    m->channels = mi.mod ? mi.mod->chn : m->score.channels;
    return m;
}

uint16_t GetScreenSync() { return kScreenSync; }

void PlayModule(Module* module, int /*extraChannels: the mixer has voices to spare*/) {
    std::unique_lock<std::mutex> guard(kit.lock);
    MixAheadStop(kit.ahead, false);
    if (kit.playing) xmp_end_player(kit.playing->context);
    kit.playing = nullptr;
    Kit::Quiet& q = kit.quiet;
    q.on = PlatformSeeking() && (q.untilRow != INT32_MAX || q.untilSample != INT64_MAX);
    q.lastRow = 0;
    q.mixed = kit.queue.produced;
    q.ticks = q.queuedTicks = 0;
    q.loudTicks = q.on ? 0 : kSettleTicks;
    q.settledFrom.store(q.on ? INT64_MAX : 0);
    if (!StartPlayer(module, q.on ? 0 : 100)) {
        guard.unlock();
        Fail("Unable to start the module player");
    }
    xmp_frame_info fi;
    xmp_get_frame_info(module->context, &fi);
    PlatformSongLength(fi.total_time);
    // The module plays from order 0 and, at its end, loops to the start.
    kit.playing = module;
    StartMixingAhead();
}

void SyncToScreen(uint16_t /*screenSync: the display clock keeps the frame time*/, void (*preVr)(),
                  void (*immVr)(), void (*inVr)()) {
    kit.preVr = preVr;
    kit.immVr = immVr;
    kit.inVr = inVr;
    PlatformSetFrameHook(FrameRoutines);
}

void StopScreenSync() {
    PlatformSetFrameHook(nullptr);
    kit.preVr = nullptr;
    kit.immVr = nullptr;
    kit.inVr = nullptr;
}

namespace {
const PlayerInfo* replayInfo = nullptr;  // ReplayInformation
}  // namespace

void ReplayInformation(const PlayerInfo* info) { replayInfo = info; }

void PublishInformation(const PlayerInfo& info) {
    kit.published = info;
    PlayerInfoPtr = &kit.published;
}

void GetInformation() {
    if (replayInfo) {
        PublishInformation(*replayInfo);
        replayInfo = nullptr;
        return;
    }
    std::lock_guard<std::mutex> guard(kit.lock);
    if (kit.initialised) {
        if (kit.output == Output::Silent) AdvanceSilent();
#ifdef __EMSCRIPTEN__
        if (kit.output == Output::Page) FeedPage();
#endif
        QueueInfoAt(kit.queue, HeardSample(), &kit.published);
    }
    PlayerInfoPtr = &kit.published;
}

uint16_t HeardSongRow() {
    std::lock_guard<std::mutex> guard(kit.lock);
    PlayerInfo info;
    if (!kit.initialised || !QueueInfoAt(kit.queue, HeardSample(), &info)) return 0;
    return static_cast<uint16_t>(info.position * 64 + info.row);
}

int64_t SampleBeingHeard() {
    std::lock_guard<std::mutex> guard(kit.lock);
    return kit.initialised ? HeardSample() : 0;
}

void SetHeadlessMixAhead(bool on) { mixAheadWanted = on; }

void SetServerOutput(bool on) { serverOutputWanted = on; }

void MixQuietlyUntil(int32_t songRow, int64_t displayTick) {
    std::lock_guard<std::mutex> guard(kit.lock);
    kit.quiet.untilRow = songRow;
    kit.quiet.untilSample = displayTick >= INT64_MAX / kMaxRate
                                ? INT64_MAX
                                : std::max<int64_t>(displayTick, 0) * kit.rate / kFramesPerSecond;
}

void StopModule(Module* module) {
    std::lock_guard<std::mutex> guard(kit.lock);
    if (module && kit.playing == module) {
        MixAheadStop(kit.ahead, false);
        xmp_end_player(module->context);
        kit.playing = nullptr;
    }
}

void FreeModule(Module* module) {
    if (!module) return;
    StopModule(module);
    xmp_release_module(module->context);
    xmp_free_context(module->context);
    delete module;
}

void Close() {
    std::string error;
    if (!CloseKit(&error)) PlatformOutputFailed(error);
}

}  // namespace nebula::sound
