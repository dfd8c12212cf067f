// The sound kit on the headless platform: the audio pump's exact rate, the
// song place and the volume bars of a small fixture module as they are
// heard, and the error exits.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "forge/s3m_writer.h"
#include "platform/platform.h"
#include "sound/player_mix.h"
#include "sound/score.h"
#include "sound/sound.h"
#include "support/headless.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace nebula;
using namespace nebula::sound;

namespace {

// Death-test children run this program again and share its folder.
const fs::path& WorkDir() { return test_support::ProgramScratchDir("sound_kit"); }

const std::string& WavPath() {
    static const std::string path = (WorkDir() / "music.wav").string();
    return path;
}

// One headless platform for the whole test program, recording to WavPath().
void StartPlatform() {
    PlatformOptions options;
    options.wavFile = WavPath();
    test_support::StartHeadlessOnce(options);
}

forge::S3mSample Square(uint8_t volume) {
    forge::S3mSample s;
    s.name = "square";
    for (int i = 0; i < 64; ++i) s.data.push_back(i < 32 ? 100 : -100);
    s.loop = true;
    s.loopStart = 0;
    s.loopEnd = 64;
    s.volume = volume;
    return s;
}

constexpr uint8_t kC5 = forge::S3mNote(5, 0);

// Speed 6, tempo 125 (882 samples a tick at 44100 Hz). Order 0 plays
// pattern 0 for four rows, order 1 pattern 1 for two, then the song loops.
//   channel 0: a note at instrument 1's volume 64, volume column 20 on row 2
//   channel 1: silent
//   channel 9: a note at instrument 2's default volume 40
//   channel 10: a note with volume column 50
std::vector<uint8_t> FixtureModule() {
    forge::S3mSong song;
    song.title = "sound fixture";
    song.channels = 12;
    song.initialSpeed = 6;
    song.initialTempo = 125;
    song.orders = {0, 1};
    song.samples = {Square(64), Square(40)};
    song.patterns.resize(2);
    forge::S3mPattern& p0 = song.patterns[0];
    p0.cells[0][0].note = kC5;
    p0.cells[0][0].instrument = 1;
    p0.cells[2][0].volume = 20;
    p0.cells[0][9].note = kC5;
    p0.cells[0][9].instrument = 2;
    p0.cells[0][10].note = kC5;
    p0.cells[0][10].instrument = 1;
    p0.cells[0][10].volume = 50;
    p0.cells[3][11].command = 'C' - '@';  // pattern break after row 3
    song.patterns[1].cells[1][11].command = 'C' - '@';
    return forge::WriteS3m(song);
}

std::string SaveModule(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (WorkDir() / name).string();
    std::string error;
    EXPECT_TRUE(forge::SaveFile(path, bytes, &error)) << error;
    return path;
}

// Bytes of sample data in a WAV file, from its header.
uint32_t WavDataBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t h[44] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    return static_cast<uint32_t>(h[40] | (h[41] << 8) | (h[42] << 16) | (h[43] << 24));
}

}  // namespace

TEST(SoundScore, ReadsTheCellsAndDefaultVolumesOfAWrittenModule) {
    const std::vector<uint8_t> bytes = FixtureModule();
    S3mScore score;
    ASSERT_TRUE(ParseS3mScore(bytes.data(), bytes.size(), &score));
    EXPECT_EQ(score.channels, 12);
    EXPECT_EQ(score.defaultVolume, (std::vector<uint8_t>{64, 40}));
    ASSERT_EQ(score.patterns.size(), 2u);
    const ScoreCell& a = ScoreCellAt(score, 0, 0, 10);
    EXPECT_EQ(a.note, kC5);
    EXPECT_EQ(a.instrument, 1);
    EXPECT_EQ(a.volume, 50);
    EXPECT_EQ(ScoreCellAt(score, 0, 2, 0).volume, 20);
    EXPECT_EQ(ScoreCellAt(score, 0, 2, 0).note, 255);
    EXPECT_EQ(ScoreCellAt(score, 1, 1, 11).command, 'C' - '@');
    EXPECT_EQ(ScoreCellAt(score, 0, 5, 1).note, 255) << "empty cells stay empty";

    const uint8_t notModule[0x60] = {};
    EXPECT_FALSE(ParseS3mScore(notModule, sizeof notModule, &score));
    EXPECT_FALSE(ParseS3mScore(bytes.data(), 0x70, &score)) << "cut short";
    std::vector<uint8_t> silent = bytes;
    std::fill(silent.begin() + 0x40, silent.begin() + 0x60, kChannelUnused);
    std::string why;
    EXPECT_FALSE(ParseS3mScore(silent.data(), silent.size(), &score, &why));
    EXPECT_EQ(why, "no channel is enabled");
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// libxmp's mono mixer crashed on this module (no channel enabled, order 0
// naming no pattern, so the player starts with the tempo 0 of an order its
// scan never reached). Mixed the kit's way it gives empty ticks in every
// output format, also with the score reader's refusal left out.
TEST(SoundPlayerMix, ATickWithoutATempoIsEmptyInEveryFormat) {
    std::vector<uint8_t> bytes = ReadBytes(fs::path(NEBULA_SOURCE_DIR) /
                                           "fuzz/corpus/s3m/no-channel-tempo-0-mono-crash.s3m");
    ASSERT_EQ(bytes.size(), 512u);
    for (const int rate : {8000, 22050, 44100, 48000})
        for (const int channels : {1, 2})
            for (const int bits : {8, 16}) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, " +
                             std::to_string(bits) + " bits");
                xmp_context context = xmp_create_context();
                ASSERT_EQ(xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())), 0);
                OutputFormat format;
                format.channels = channels;
                format.bits = bits;
                ASSERT_EQ(StartXmpPlayer(context, rate, format), 0);
                std::vector<uint8_t> samples;
                for (int tick = 0; tick < 20; ++tick) {
                    xmp_play_frame(context);
                    xmp_frame_info fi;
                    xmp_get_frame_info(context, &fi);
                    EXPECT_EQ(TakePlayerTick(fi, format, &samples), 0);
                    EXPECT_TRUE(samples.empty());
                }
                xmp_end_player(context);
                xmp_release_module(context);
                xmp_free_context(context);
            }
}

// Mono output is mixed in stereo with every channel in the middle and one
// sample of each pair kept: the very bytes of libxmp's own mono mix.
TEST(SoundPlayerMix, MonoIsTheBytesOfTheLibrarysMonoMix) {
    const std::vector<uint8_t> bytes = FixtureModule();
    for (const int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        auto mix = [&](bool libraryMono) {
            xmp_context context = xmp_create_context();
            EXPECT_EQ(xmp_load_module_from_memory(context, const_cast<uint8_t*>(bytes.data()),
                                                  static_cast<long>(bytes.size())),
                      0);
            OutputFormat format;
            format.channels = 1;
            format.bits = bits;
            if (libraryMono) {
                xmp_start_player(context, 22050,
                                 XMP_FORMAT_MONO | (bits == 8 ? XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED : 0));
                xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
            } else {
                StartXmpPlayer(context, 22050, format);
            }
            std::vector<uint8_t> all, tick;
            for (int t = 0; t < 400; ++t) {
                xmp_play_frame(context);
                xmp_frame_info fi;
                xmp_get_frame_info(context, &fi);
                if (libraryMono) {
                    const uint8_t* b = static_cast<const uint8_t*>(fi.buffer);
                    all.insert(all.end(), b, b + fi.buffer_size);
                } else {
                    TakePlayerTick(fi, format, &tick);
                    all.insert(all.end(), tick.begin(), tick.end());
                }
            }
            xmp_end_player(context);
            xmp_release_module(context);
            xmp_free_context(context);
            return all;
        };
        const std::vector<uint8_t> ours = mix(false), library = mix(true);
        EXPECT_EQ(ours.size(), 400u * 441 * bits / 8);
        EXPECT_TRUE(ours == library);
    }
}

TEST(SoundKit, HeadlessPumpMixesExactlyTheRateInSeventyTicks) {
    StartPlatform();
    const std::string module = SaveModule("pump.s3m", FixtureModule());
    const struct {
        uint16_t rate;
        int16_t mode;
        int ticks;
        uint32_t bytes;
    } cases[] = {
        {44100, 0, 70, 44100 * 4},      // stereo 16-bit
        {44100, 0, 140, 88200 * 4},
        {11025, 1 | 4, 1, 157},         // 157.5 samples a tick: the half is carried
        {11025, 1 | 4, 3, 472},
        {11025, 1 | 4, 70, 11025},      // mono 8-bit
        {22050, 1 | 8, 70, 22050 * 2},  // mono 16-bit
    };
    for (const auto& tc : cases) {
        SetDefaults();
        SoundSettings.mixRate = tc.rate;
        SoundSettings.outputMode = tc.mode;
        Init();
        Module* m = LoadModule(module);
        PlayModule(m, 10);
        for (int i = 0; i < tc.ticks; ++i) PlatformWaitRetrace();
        StopModule(m);
        FreeModule(m);
        Close();
        EXPECT_EQ(WavDataBytes(WavPath()), tc.bytes) << tc.rate << " Hz, mode " << tc.mode << ", " << tc.ticks
                                                     << " ticks";
    }
}

TEST(SoundKit, PublishesThePlaceAndBarsOfTheTickBeingHeard) {
    StartPlatform();
    const std::string module = SaveModule("place.s3m", FixtureModule());
    SetDefaults();
    Init();
    Module* m = LoadModule(module);
    PlayModule(m, 10);

    // After n display ticks the last sample heard is 630 n - 1, in player
    // tick (630 n - 1) div 882.
    const struct {
        int ticks;
        int position, row;
        int bar0, bar1, bar9, bar10;
    } cases[] = {
        {1, 0, 0, 64, 0, 40, 50},   // player tick 0: the notes start
        {2, 0, 0, 63, 0, 39, 49},   // tick 1: every bar one lower
        {10, 0, 1, 57, 0, 33, 43},  // tick 7
        {17, 0, 2, 20, 0, 28, 38},  // tick 12: the volume column pulls channel 0 down
        {35, 1, 0, 8, 0, 16, 26},   // tick 24: the break moved on to order 1
        {51, 0, 0, 64, 0, 40, 50},  // tick 36: the song looped to order 0
    };
    int shown = 0;
    for (const auto& tc : cases) {
        while (shown < tc.ticks) {
            PlatformWaitRetrace();
            ++shown;
        }
        GetInformation();
        ASSERT_NE(PlayerInfoPtr, nullptr);
        const PlayerInfo& info = *PlayerInfoPtr;
        EXPECT_EQ(info.position, tc.position) << tc.ticks;
        EXPECT_EQ(info.row, tc.row) << tc.ticks;
        EXPECT_EQ(info.numChannels, 12);
        EXPECT_EQ(info.channels[0].volumeBar, tc.bar0) << tc.ticks;
        EXPECT_EQ(info.channels[1].volumeBar, tc.bar1) << tc.ticks;
        EXPECT_EQ(info.channels[9].volumeBar, tc.bar9) << tc.ticks;
        EXPECT_EQ(info.channels[10].volumeBar, tc.bar10) << tc.ticks;
    }
    StopModule(m);
    FreeModule(m);
    Close();
}

TEST(SoundKitDeathTest, FailuresPrintTheKitsMessageAndExitWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path dir = WorkDir() / "errors";
    fs::create_directories(dir);
    {
        std::ofstream(dir / "bad.s3m", std::ios::binary) << "this is no module at all, only some words";
        std::ofstream(dir / "short.cfg", std::ios::binary) << "abc";
    }
    std::vector<uint8_t> almost = FixtureModule();
    almost[0x2C] = 'X';  // not "SCRM"
    SaveModule("errors/almost.s3m", almost);

    const struct {
        const char* config;  // nullptr: no LoadConfig
        const char* module;
        const char* message;
    } cases[] = {
        {"short.cfg", nullptr, "MIDAS Error: Unexpected end of file\n"},
        {"none.cfg", nullptr, "MIDAS Error: File does not exist\n"},
        {nullptr, "bad.s3m", "MIDAS Error: Invalid module file\n"},
        {nullptr, "almost.s3m", "MIDAS Error: Invalid module file\n"},
        {nullptr, "none.s3m", "MIDAS Error: File does not exist\n"},
    };
    for (const auto& tc : cases) {
        // The child sends its standard output, where the message goes, to
        // standard error, where the death test reads it.
        EXPECT_EXIT(
            {
                ::dup2(2, 1);
                if (::chdir(dir.c_str()) != 0) std::abort();
                test_support::StartHeadless();  // no WAV: a run that makes no file
                SetDefaults();
                if (tc.config) LoadConfig(tc.config);
                Init();
                if (tc.module) LoadModule(tc.module);
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), tc.message)
            << (tc.config ? tc.config : tc.module);
    }
}

// Mixing the headless music ahead on a thread gives the very samples and
// player information of mixing each tick when it is needed: through the
// song's loop, after the module stops (silence) and after it is started
// again from the top.
TEST(SoundKit, MixingAheadChangesNothingHeardOrPublished) {
    StartPlatform();
    const std::string module = SaveModule("ahead.s3m", FixtureModule());
    auto run = [&](bool ahead) {
        SetHeadlessMixAhead(ahead);
        SetDefaults();
        Init();
        Module* m = LoadModule(module);
        std::vector<int> published;
        auto play = [&](int ticks) {
            for (int i = 0; i < ticks; ++i) {
                PlatformWaitRetrace();
                GetInformation();
                published.push_back(PlayerInfoPtr->position * 64 + PlayerInfoPtr->row);
                for (int c : {0, 9, 10}) published.push_back(PlayerInfoPtr->channels[c].volumeBar);
            }
        };
        PlayModule(m, 10);
        play(300);
        StopModule(m);
        play(20);
        PlayModule(m, 10);
        play(40);
        StopModule(m);
        FreeModule(m);
        Close();
        std::ifstream in(WavPath(), std::ios::binary);
        return std::make_pair(published, std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    };
    const auto onTime = run(false), ahead = run(true);
    SetHeadlessMixAhead(true);
    EXPECT_EQ(ahead.first, onTime.first) << "player information";
    EXPECT_GT(onTime.second.size(), 360u * 630 * 4) << "the recording holds every tick";
    EXPECT_TRUE(ahead.second == onTime.second) << "the recorded samples";
}

// A seek mixes the music before its point at volume 0 and in full from
// where it asks to. From the seek point on, the samples and the published
// information are a full run's whether the full mixing began in good time,
// a tick before the point, or after it (then the module is played again
// from the top at full volume up to the point).
TEST(SoundKit, ASeekMixedQuietlyHearsTheMusicOfAFullRun) {
    const std::string module = SaveModule("quiet.s3m", FixtureModule());
    constexpr int64_t kSeekTick = 200, kTicks = 400;
    struct Heard {
        std::vector<std::pair<int64_t, int>> published;  // tick, place and bars
        std::string samples;
    };
    auto run = [&](int64_t seekTick, int64_t loudFrom) {
        PlatformOptions options;
        options.wavFile = WavPath();
        options.seekTick = seekTick;
        options.seekText = "--from test";
        test_support::StartHeadless(options);
        SetDefaults();
        Init();
        Module* m = LoadModule(module);
        MixQuietlyUntil(INT32_MAX, loudFrom);
        PlayModule(m, 10);
        Heard heard;
        while (PlatformDisplayTick() < kTicks) {
            PlatformWaitRetrace();
            GetInformation();
            if (PlatformSeeking()) continue;
            heard.published.emplace_back(PlatformDisplayTick(), PlayerInfoPtr->position * 64 + PlayerInfoPtr->row);
            for (int c : {0, 9, 10})
                heard.published.emplace_back(PlatformDisplayTick(), PlayerInfoPtr->channels[c].volumeBar);
        }
        StopModule(m);
        FreeModule(m);
        Close();
        std::ifstream in(WavPath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        heard.samples = bytes.substr(std::min<size_t>(44, bytes.size()));
        return heard;
    };
    Heard full = run(-1, INT64_MAX);
    std::erase_if(full.published, [&](const auto& p) { return p.first < kSeekTick; });
    ASSERT_GT(full.samples.size(), static_cast<size_t>(kSeekTick) * 630 * 4);
    const std::string fromSeek = full.samples.substr(static_cast<size_t>(kSeekTick) * 630 * 4);
    for (int64_t loudFrom : {kSeekTick - 120, kSeekTick - 1, kSeekTick + 50, 10 * kTicks}) {
        SCOPED_TRACE("loud from display tick " + std::to_string(loudFrom));
        const Heard seek = run(kSeekTick, loudFrom);
        EXPECT_EQ(seek.published, full.published);
        EXPECT_EQ(seek.samples.size(), fromSeek.size());
        EXPECT_TRUE(seek.samples == fromSeek) << "the samples after the seek";
    }
    StartPlatform();
}
