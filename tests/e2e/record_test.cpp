// End-to-end recordings read back by an independent reader (ffprobe and
// ffmpeg): codecs, frame rate and count, the lossless frames against the
// headless shots of the same run, the soundtrack against its WAV file,
// odd frame sizes, identical files from identical runs, a run stopped by SIGINT, write
// failures and an output that cannot be created; libav loaded only for a
// recording, and a clear refusal without the recorder plugin.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/png_read.h"

using namespace e2e;

namespace {

using test_support::Png;

// Runs a command; its standard output.
std::string Capture(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
        ::pclose(p);
    }
    return out;
}

// ffprobe's key=value lines for one stream ("v:0", "a:0"), frames counted.
std::map<std::string, std::string> Probe(const fs::path& file, const std::string& stream) {
    std::map<std::string, std::string> fields;
    const std::string out = Capture("ffprobe -v error -count_frames -select_streams " + stream +
                                    " -show_entries stream=codec_name,pix_fmt,width,height,r_frame_rate,"
                                    "sample_rate,channels,nb_read_frames -of default=nw=1 '" +
                                    file.string() + "'");
    for (const std::string& line : Lines(out)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// The tick the run exited at: the number of display ticks it ended.
long long ExitTick(const fs::path& trace) {
    const std::vector<std::string> exits = Events(ReadAll(trace), "exit");
    return exits.empty() ? -1 : Field(exits.back(), "tick");
}

// The samples of a WAV file (the "data" chunk).
std::string WavData(const fs::path& file) {
    const std::string wav = ReadAll(file);
    for (size_t pos = 12; pos + 8 <= wav.size();) {
        const uint32_t size = static_cast<uint8_t>(wav[pos + 4]) | static_cast<uint8_t>(wav[pos + 5]) << 8 |
                              static_cast<uint8_t>(wav[pos + 6]) << 16 | uint32_t{static_cast<uint8_t>(wav[pos + 7])} << 24;
        if (wav.compare(pos, 4, "data") == 0) return wav.substr(pos + 8, size);
        pos += 8 + size + (size & 1);
    }
    return "";
}

// The recording's end: its last picture held for three seconds.
constexpr long long kHoldTicks = 210;

fs::path ShotOf(const fs::path& dir, long long tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06lld.png", tick);
    return dir / name;
}

TEST(Record, LosslessFramesAreTheShotsAndItsSoundIsTheWav) {
    Scratch s("record_lossless");
    // The key at 100 starts the credits: graphics frames, then text frames.
    const Result r = RunDemo(s.dir, "--record show.mkv --key-at 100 --wav music.wav --trace t.jsonl "
                                    "--shot-at 0,57,99,150 --shot-dir shots");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const long long ticks = ExitTick(s.dir / "t.jsonl");
    ASSERT_GT(ticks, 150);

    auto video = Probe(s.dir / "show.mkv", "v:0");
    EXPECT_EQ(video["codec_name"], "ffv1");
    EXPECT_EQ(video["width"] + "x" + video["height"], "1600x1200");
    EXPECT_EQ(video["r_frame_rate"], "70/1");
    EXPECT_EQ(video["nb_read_frames"], std::to_string(ticks + kHoldTicks))
        << "one frame per display tick, then the last one held";
    auto audio = Probe(s.dir / "show.mkv", "a:0");
    EXPECT_EQ(audio["codec_name"], "flac");
    EXPECT_EQ(audio["sample_rate"], "44100");
    EXPECT_EQ(audio["channels"], "2");

    // The soundtrack decoded is the WAV file, sample for sample.
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (s.dir / "show.mkv").string() + "' -map 0:a -f s16le '" +
                           (s.dir / "sound.raw").string() + "'").c_str()),
              0);
    const std::string wav = WavData(s.dir / "music.wav");
    EXPECT_EQ(wav.size(), static_cast<size_t>(ticks * 44100 / 70 * 4));
    // Up to its last second it is the WAV file, sample for sample; that
    // second fades out to nothing, and the held frames are silent.
    const std::string sound = ReadAll(s.dir / "sound.raw");
    const size_t fade = 44100 * 4, hold = kHoldTicks * 44100 / 70 * 4;
    ASSERT_EQ(sound.size(), wav.size() + hold);
    EXPECT_TRUE(sound.compare(0, wav.size() - fade, wav, 0, wav.size() - fade) == 0)
        << "the soundtrack differs from the WAV file";
    const auto sample = [](const std::string& pcm, size_t at) {
        return static_cast<int16_t>(static_cast<uint8_t>(pcm[at]) | static_cast<uint8_t>(pcm[at + 1]) << 8);
    };
    bool quieter = true;
    for (size_t at = wav.size() - fade; at < wav.size(); at += 2)
        quieter = quieter && std::abs(sample(sound, at)) <= std::abs(sample(wav, at)) + 1;
    EXPECT_TRUE(quieter) << "the fade only takes away";
    for (size_t at = wav.size() - 4; at < wav.size(); at += 2) EXPECT_EQ(sample(sound, at), 0) << "faded to nothing";
    EXPECT_EQ(sound.find_first_not_of('\0', wav.size()), std::string::npos) << "silence while the last frame holds";
    // The held frames are all one picture: the last tick's, with the lamps
    // showing the Num Lock the demo leaves lit as it ends.
    const std::string md5 = Capture("ffmpeg -v error -i '" + (s.dir / "show.mkv").string() +
                                    "' -map 0:v -f framemd5 -");
    std::vector<std::string> hashes;
    for (const std::string& line : Lines(md5))
        if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
    ASSERT_EQ(hashes.size(), static_cast<size_t>(ticks + kHoldTicks));
    for (size_t i = ticks; i < hashes.size(); ++i) ASSERT_EQ(hashes[i], hashes[ticks]) << "frame " << i;

    // Frame n is the shot of tick n: 5x6 frame pixels for each picture
    // pixel; the text screen's 640x400 fill the same frame.
    const long long picked[] = {0, 57, 99, 150};
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (s.dir / "show.mkv").string() +
                           "' -vf \"select=eq(n\\,0)+eq(n\\,57)+eq(n\\,99)+eq(n\\,150)\" -fps_mode passthrough "
                           "-f rawvideo -pix_fmt rgb24 '" + (s.dir / "frames.raw").string() + "'")
                              .c_str()),
              0);
    const std::string frames = ReadAll(s.dir / "frames.raw");
    constexpr size_t kFrame = 1600 * 1200 * 3;
    ASSERT_EQ(frames.size(), 4 * kFrame);
    bool sawText = false;
    for (int i = 0; i < 4; ++i) {
        Png shot;
        ASSERT_TRUE(shot.Load(ShotOf(s.dir / "shots", picked[i]).string())) << picked[i];
        sawText = sawText || !shot.indexed;
        long long wrong = 0;
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600; ++x) {
                const uint8_t* want = shot.indexed
                                          ? &shot.palette[3 * shot.pixels[(y / 6) * 320 + x / 5]]
                                          : &shot.pixels[((y * 400 / 1200) * 640 + x * 640 / 1600) * 3];
                const char* got = &frames[i * kFrame + (static_cast<size_t>(y) * 1600 + x) * 3];
                for (int c = 0; c < 3; ++c) wrong += static_cast<uint8_t>(got[c]) != want[c];
            }
        EXPECT_EQ(wrong, 0) << "frame " << picked[i];
    }
    EXPECT_TRUE(sawText) << "tick 150 should be on the credits' text screen";
}

TEST(Record, OddFrameSizesHoldTheShotCentredInBlack) {
    // Frame sizes whose slices are uneven: the picture fills the largest
    // 4:3 area, black around it; each frame pixel is one of the picture
    // pixels it covers or a mix of them.
    struct Case {
        int width, height, left, top, areaWidth, areaHeight;
    } cases[] = {{333, 257, 0, 3, 333, 250}, {1001, 751, 0, 0, 1001, 751}};
    for (const Case& c : cases) {
        Scratch s("record_odd_size");
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        // Tick 300: the title's picture, well lit.
        const Result r = RunDemo(
            s.dir, "--record odd.mkv --record-size " + size + " --key-at 310 --shot-at 300 --shot-dir shots");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (s.dir / "odd.mkv").string() +
                               "' -vf \"select=eq(n\\,300)\" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" +
                               (s.dir / "frame.raw").string() + "'")
                                  .c_str()),
                  0);
        const std::string frame = ReadAll(s.dir / "frame.raw");
        ASSERT_EQ(frame.size(), static_cast<size_t>(c.width) * c.height * 3) << size;
        Png shot;
        ASSERT_TRUE(shot.Load(ShotOf(s.dir / "shots", 300).string()));
        ASSERT_TRUE(shot.indexed);
        long long wrong = 0, lit = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const char* got = &frame[(static_cast<size_t>(y) * c.width + x) * 3];
                const bool inside = x >= c.left && y >= c.top && x < c.left + c.areaWidth && y < c.top + c.areaHeight;
                for (int k = 0; k < 3; ++k) {
                    const int g = static_cast<uint8_t>(got[k]);
                    lit += g > 0;
                    if (!inside) {
                        wrong += g != 0;
                        continue;
                    }
                    // The picture pixels this frame pixel covers (at most two a side).
                    const int px = (x - c.left) * 320 / c.areaWidth, py = (y - c.top) * 200 / c.areaHeight;
                    int lo = 255, hi = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const int v =
                                shot.palette[3 * shot.pixels[std::min(py + dy, 199) * 320 + std::min(px + dx, 319)] +
                                             k];
                            lo = std::min(lo, v), hi = std::max(hi, v);
                        }
                    wrong += g < lo || g > hi;
                }
            }
        EXPECT_EQ(wrong, 0) << size;
        EXPECT_GT(lit, 0) << size << ": a picture to compare";
    }
}

TEST(Record, EachFormatReadsBackAndTwoRunsGiveTheSameFile) {
    struct Case {
        const char* file;
        const char* options;
        const char* videoCodec;
        const char* audioCodec;
        const char* audioRate;
        int fps;
    } cases[] = {
        {"a.mkv", "--record-fps 30", "ffv1", "flac", "44100", 30},
        {"a.mp4", "", "h264", "aac", "44100", 70},
        {"a.webm", "--record-fps 50", "vp9", "opus", "48000", 50},
    };
    Scratch s("record_formats");
    for (const Case& c : cases) {
        const std::string args = std::string("--record ") + c.file + " --record-size 320x240 --key-at 30 " +
                                 c.options + " --trace t.jsonl";
        const Result first = RunDemo(s.dir, args);
        ASSERT_EQ(first.exitCode, 0) << c.file << ": " << first.err;
        const std::string bytes = ReadAll(s.dir / c.file);
        const Result second = RunDemo(s.dir, args);
        ASSERT_EQ(second.exitCode, 0) << c.file << ": " << second.err;
        EXPECT_TRUE(bytes == ReadAll(s.dir / c.file)) << c.file << ": two recordings of one run differ";
        EXPECT_NE(first.err.find(std::string("recorded ") + c.file), std::string::npos) << first.err;

        const long long ticks = ExitTick(s.dir / "t.jsonl");
        auto video = Probe(s.dir / c.file, "v:0");
        EXPECT_EQ(video["codec_name"], c.videoCodec) << c.file;
        EXPECT_EQ(video["width"] + "x" + video["height"], "320x240") << c.file;
        EXPECT_EQ(video["r_frame_rate"], std::to_string(c.fps) + "/1") << c.file;
        EXPECT_EQ(video["nb_read_frames"], std::to_string(((ticks + kHoldTicks) * c.fps + 69) / 70)) << c.file;
        if (std::string(c.videoCodec) != "ffv1") {
            EXPECT_EQ(video["pix_fmt"], "yuv420p") << c.file;
        }
        auto audio = Probe(s.dir / c.file, "a:0");
        EXPECT_EQ(audio["codec_name"], c.audioCodec) << c.file;
        EXPECT_EQ(audio["sample_rate"], c.audioRate) << c.file;
        EXPECT_EQ(audio["channels"], "2") << c.file;
    }
    // Laid out for browsers: the index comes before the frames.
    const std::string mp4 = ReadAll(s.dir / "a.mp4");
    EXPECT_LT(mp4.find("moov"), mp4.find("mdat"));
}

// The workers follow the cores the process may use (taskset, a cgroup's
// cpuset), not the machine's: one less than the mask's cores, at least one.
TEST(Record, WorkersFollowTheAffinityMask) {
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &own)) cpus.push_back(c);
    Scratch s("record_workers");
    for (size_t cores : {size_t{1}, size_t{3}}) {
        if (cores > cpus.size()) continue;
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (size_t i = 0; i < cores; ++i) CPU_SET(cpus[i], &mask);
        ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);  // the program inherits it
        const Result r = RunDemo(s.dir, "--record w.mkv --record-size 320x240 --key-at 30");
        sched_setaffinity(0, sizeof own, &own);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const size_t workers = cores > 1 ? cores - 1 : 1;
        EXPECT_NE(r.err.find(", " + std::to_string(workers) + (workers == 1 ? " worker\n" : " workers\n")),
                  std::string::npos)
            << cores << " cores: " << r.err;
    }
}

TEST(Record, TheLightShowsLampsInTheCorner) {
    Scratch s("record_lamps");
    for (const char* lamps : {"on", "off"}) {
        const Result r = RunDemo(s.dir, std::string("lights --key-at 30 --record l.mkv --record-size 320x240 "
                                                    "--record-lamps ") + lamps);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (s.dir / "l.mkv").string() +
                               "' -vf \"select=eq(n\\,10)\" -fps_mode passthrough -frames:v 1 -f rawvideo "
                               "-pix_fmt rgb24 '" + (s.dir / "f.raw").string() + "'")
                                  .c_str()),
                  0);
        const std::string frame = ReadAll(s.dir / "f.raw");
        ASSERT_EQ(frame.size(), 320u * 240 * 3);
        // Three 4-pixel lamps, 3 apart, in the black bar under the picture:
        // one lit green, two dark; nothing there without the lamps.
        int lit = 0, dark = 0, black = 0;
        for (int i = 0; i < 3; ++i) {
            const size_t at = ((240 - 3 - 2) * 320 + 320 - 3 * 7 + i * 7 + 2) * 3;
            const uint32_t rgb = static_cast<uint8_t>(frame[at]) << 16 | static_cast<uint8_t>(frame[at + 1]) << 8 |
                                 static_cast<uint8_t>(frame[at + 2]);
            lit += rgb == 0x3CE65A, dark += rgb == 0x28342C, black += rgb == 0;
        }
        if (std::string(lamps) == "on") {
            EXPECT_EQ(lit, 1);
            EXPECT_EQ(dark, 2);
        } else {
            EXPECT_EQ(black, 3);
        }
    }
}

TEST(Record, ASeekRecordsFromItsPoint) {
    Scratch s("record_seek");
    // 20 s in is display tick 1400: frame 0 is that tick's picture.
    const Result r = RunDemo(s.dir,
                             "--from 20 --key-at 1460 --record seek.mkv --record-size 1600x1200 "
                             "--shot-at 1400 --shot-dir shots --trace t.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Probe(s.dir / "seek.mkv", "v:0")["nb_read_frames"],
              std::to_string(ExitTick(s.dir / "t.jsonl") - 1400 + kHoldTicks));
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (s.dir / "seek.mkv").string() +
                           "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + (s.dir / "first.raw").string() + "'")
                              .c_str()),
              0);
    const std::string first = ReadAll(s.dir / "first.raw");
    Png shot;
    ASSERT_TRUE(shot.Load(ShotOf(s.dir / "shots", 1400).string()));
    ASSERT_TRUE(shot.indexed);
    ASSERT_EQ(first.size(), 1600u * 1200 * 3);
    long long wrong = 0;
    for (int y = 0; y < 1200; ++y)  // 5x6 frame pixels a picture pixel
        for (int x = 0; x < 1600; ++x)
            for (int c = 0; c < 3; ++c)
                wrong += static_cast<uint8_t>(first[(y * 1600 + x) * 3 + c]) !=
                         shot.palette[3 * shot.pixels[(y / 6) * 320 + x / 5] + c];
    EXPECT_EQ(wrong, 0);
}

TEST(Record, LossyColoursStayCloseToTheShot) {
    // The tile scene, orange and teal: a wrong matrix or swapped chroma
    // planes would be far off.
    Scratch s("record_colours");
    for (const char* file : {"c.mp4", "c.webm"}) {
        const Result r = RunDemo(s.dir, std::string("--from 90 --key-at 6310 --record ") + file +
                                            " --record-size 640x480 --shot-at 6300 --shot-dir shots");
        ASSERT_EQ(r.exitCode, 0) << file << ": " << r.err;
        ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + (s.dir / file).string() +
                               "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + (s.dir / "c.raw").string() + "'")
                                  .c_str()),
                  0);
        const std::string frame = ReadAll(s.dir / "c.raw");
        Png shot;
        ASSERT_TRUE(shot.Load(ShotOf(s.dir / "shots", 6300).string()));
        ASSERT_EQ(frame.size(), 640u * 480 * 3);
        // The picture fills the frame: 2 frame columns and 2.4 frame rows a
        // picture pixel, each frame pixel against the one under its centre.
        double error = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                for (int c = 0; c < 3; ++c)
                    error += std::abs(static_cast<uint8_t>(frame[(y * 640 + x) * 3 + c]) -
                                      shot.palette[3 * shot.pixels[((2 * y + 1) * 200 / 960) * 320 + x / 2] + c]);
        EXPECT_LT(error / (640 * 480 * 3), 8.0) << file << ": mean difference per sample";
    }
}

TEST(Record, StoppedBySigintTheFileIsFinished) {
    Scratch s("record_sigint");
    // The whole show would take a while; the signal comes after a second.
    const std::string command = "cd '" + s.dir.string() + "' && ( '" + std::string(NEBULA_BINARY_DIR) +
                                "/t_nebula' --record cut.mp4 --record-size 320x240 >/dev/null 2>err.txt & "
                                "pid=$!; sleep 1.5; kill -INT $pid; wait $pid; echo $? )";
    const std::string code = Capture(command);
    EXPECT_EQ(code, "130\n") << ReadAll(s.dir / "err.txt");
    auto video = Probe(s.dir / "cut.mp4", "v:0");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_GT(std::atoi(video["nb_read_frames"].c_str()), 10);
    EXPECT_EQ(Probe(s.dir / "cut.mp4", "a:0")["codec_name"], "aac");
}

TEST(Record, OutputsThatFail) {
    Scratch s("record_fail");
    // A folder that does not exist: refused before the run, nothing left.
    Result r = RunDemo(s.dir, "--record no/such/folder/v.mkv --key-at 10");
    EXPECT_EQ(r.exitCode, 73) << r.err;
    EXPECT_NE(r.err.find("cannot create the recording no/such/folder/v.mkv"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "refused before the demo starts";

    // A full disk: the run stops with a message and exit code 74.
    fs::create_symlink("/dev/full", s.dir / "full.mkv");
    r = RunDemo(s.dir, "--record full.mkv --record-size 320x240 --key-at 10");
    EXPECT_EQ(r.exitCode, 74) << r.err;
    EXPECT_NE(r.err.find("cannot write full.mkv: No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("recorded full.mkv"), std::string::npos) << "no summary of a failed recording";
}

// libav comes with the recorder plugin: a run maps its libraries only when
// it records (the dynamic loader's own account of the files it opened).
TEST(Record, OnlyARecordingLoadsLibav) {
    Scratch s("record_lazy");
    EXPECT_EQ(Capture("ldd '" + std::string(NEBULA_BINARY_DIR) + "/t_nebula' | grep -c libav"), "0\n");
    struct Case {
        const char* args;
        bool libav;
    } cases[] = {
        {"--headless --key-at 10", false},
        {"--record lazy.mkv --record-size 320x240 --key-at 10", true},
    };
    for (const Case& c : cases) {
        const fs::path logs = s.dir / "ld";
        fs::create_directories(logs);
        Result r = RunDemo(s.dir, c.args, "LD_DEBUG=files LD_DEBUG_OUTPUT='" + (logs / "log").string() + "'");
        EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.err;
        std::string opened;
        for (const auto& e : fs::directory_iterator(logs)) opened += ReadAll(e.path());
        EXPECT_NE(opened.find("t_nebula"), std::string::npos) << "the loader's log is written";
        EXPECT_EQ(opened.find("libavcodec.so") != std::string::npos, c.libav) << c.args;
        EXPECT_EQ(opened.find("libavformat.so") != std::string::npos, c.libav) << c.args;
        fs::remove_all(logs);
    }
}

// A copy of the program without the plugin beside it (nor an installed one)
// refuses a recording at start, in one line, as an output it cannot open.
TEST(Record, WithoutThePluginARecordingIsRefused) {
    Scratch s("record_noplugin");
    fs::create_directories(s.dir / "bin");
    fs::copy_file(fs::path(NEBULA_BINARY_DIR) / "t_nebula", s.dir / "bin" / "t_nebula");
    const std::string code = Capture("cd '" + s.dir.string() +
                                     "' && SDL_AUDIODRIVER=dummy HOME=.home bin/t_nebula --record v.mkv --key-at 10 "
                                     ">out.txt 2>err.txt </dev/null; echo $?");
    const std::string err = ReadAll(s.dir / "err.txt");
    EXPECT_EQ(code, "73\n") << err;
    EXPECT_NE(err.find("--record needs the recorder plugin t_nebula-record.so, found neither in " +
                       (s.dir / "bin").string()),
              std::string::npos)
        << err;
    EXPECT_EQ(Lines(err).size(), 1u) << err;
    EXPECT_EQ(ReadAll(s.dir / "out.txt"), "") << "refused before the demo starts";
    EXPECT_FALSE(fs::exists(s.dir / "v.mkv"));
    // The other runs need no plugin.
    EXPECT_EQ(Capture("cd '" + s.dir.string() + "' && HOME=.home bin/t_nebula --help >/dev/null; echo $?"), "0\n");
}

// A plugin beside the program that cannot be its own is refused before it
// is mapped, in one line and with 73: a cut copy (mapping it ended the
// program with SIGBUS), an empty one, one from another build.
TEST(Record, ABrokenOrForeignPluginIsRefusedBeforeItIsMapped) {
    const std::string plugin = ReadAll(fs::path(NEBULA_BINARY_DIR) / "t_nebula-record.so");
    const std::string mark = "t_nebula-record interface ";
    const size_t at = plugin.find(mark);
    ASSERT_NE(at, std::string::npos) << "the plugin carries its mark";
    std::string foreign = plugin;
    foreign[at + mark.size()] = foreign[at + mark.size()] == '0' ? '1' : '0';
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"cut in half", plugin.substr(0, plugin.size() / 2), "it is cut short or damaged"},
        {"cut at its end", plugin.substr(0, plugin.size() - 100), "it is cut short or damaged"},
        {"empty", "", "it is cut short or damaged (0 bytes)"},
        {"from another build", foreign, "it is from another build of t_nebula"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s("record_badplugin");
        fs::create_directories(s.dir / "bin");
        fs::copy_file(fs::path(NEBULA_BINARY_DIR) / "t_nebula", s.dir / "bin" / "t_nebula");
        std::ofstream(s.dir / "bin" / "t_nebula-record.so", std::ios::binary) << c.bytes;
        const std::string code = Capture(
            "cd '" + s.dir.string() +
            "' && SDL_AUDIODRIVER=dummy HOME=.home bin/t_nebula --record v.mkv --key-at 10 "
            ">out.txt 2>err.txt </dev/null; echo $?");
        const std::string err = ReadAll(s.dir / "err.txt");
        EXPECT_EQ(code, "73\n") << err;
        EXPECT_NE(err.find("which does not load: " + (s.dir / "bin" / "t_nebula-record.so").string() + ": " + c.says),
                  std::string::npos)
            << err;
        EXPECT_EQ(Lines(err).size(), 1u) << err;
        EXPECT_FALSE(fs::exists(s.dir / "v.mkv"));
    }
}

// A recording killed outright (SIGKILL; a full disk is the same) still
// plays up to where it was cut: the .mp4 is written in fragments, each
// with its own index, where the index of a plain .mp4 came only at the end;
// the .mkv and the .webm are written as they go.
TEST(Record, AKilledRecordingPlaysUpToTheCut) {
    for (const char* file : {"cut.mp4", "cut.mkv", "cut.webm"}) {
        SCOPED_TRACE(file);
        Scratch s("record_cut");
        const std::string start = "cd '" + s.dir.string() + "' && SDL_AUDIODRIVER=dummy HOME=.home '" +
                                  std::string(NEBULA_BINARY_DIR) + "/t_nebula' --record " + file +
                                  " --record-size 320x240 >/dev/null 2>&1 </dev/null & echo $!";
        std::FILE* p = ::popen(start.c_str(), "r");
        ASSERT_NE(p, nullptr);
        long pid = 0;
        ASSERT_EQ(std::fscanf(p, "%ld", &pid), 1);
        ::pclose(p);
        std::error_code ec;
        auto size = [&] {
            const uintmax_t bytes = fs::file_size(s.dir / file, ec);
            return ec ? 0 : bytes;
        };
        for (int i = 0; i < 3000 && size() < (600u << 10); ++i) ::usleep(10000);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        for (int i = 0; i < 1000 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i) ::usleep(10000);
        const int frames = std::atoi(Probe(s.dir / file, "v:0")["nb_read_frames"].c_str());
        EXPECT_GT(frames, 70) << "at least a second plays";
    }
}

}  // namespace
