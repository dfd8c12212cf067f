// music_sound_test.cpp -- the music sounds clean: the instruments loop
// without steps and start and end at rest; the rendered piece is neither
// silent where it should play nor clipped, and it rises from silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "forge/music.h"
#include "forge/music_synth.h"

namespace {

const forge::MusicPcm& Rendering() {
    static const forge::MusicPcm pcm = [] {
        forge::MusicPcm p;
        std::string error;
        const std::vector<uint8_t> module = forge::MusicModule(&error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(forge::RenderMusicPcm(module, forge::kMusicPositions, &p, &error)) << error;
        return p;
    }();
    return pcm;
}

// A looped sample wraps from its last frame to its loop start with no
// larger step and no sharper bend than it has anywhere inside the loop:
// no click at the loop point.
TEST(MusicInstruments, LoopsAreSeamless) {
    const std::vector<forge::S3mSample> samples = forge::SynthesiseInstruments();
    int looped = 0;
    for (const forge::S3mSample& s : samples) {
        if (!s.loop) continue;
        ++looped;
        const auto& d = s.data;
        ASSERT_GT(s.loopEnd, s.loopStart + 2) << s.name;
        ASSERT_EQ(s.loopEnd, d.size()) << s.name;
        int maxStep = 0, maxBend = 0;
        for (size_t i = s.loopStart + 2; i < s.loopEnd; ++i) {
            maxStep = std::max(maxStep, std::abs(d[i] - d[i - 1]));
            maxBend = std::max(maxBend, std::abs(d[i] - 2 * d[i - 1] + d[i - 2]));
        }
        const int a = d[s.loopEnd - 2], b = d[s.loopEnd - 1], c = d[s.loopStart], e = d[s.loopStart + 1];
        EXPECT_LE(std::abs(c - b), maxStep) << s.name;
        EXPECT_LE(std::abs(c - 2 * b + a), maxBend + 2) << s.name;
        EXPECT_LE(std::abs(e - 2 * c + b), maxBend + 2) << s.name;
    }
    EXPECT_GE(looped, 5);  // the basses, pads, choir and lead sustain
}

TEST(MusicInstruments, StartAndEndAtRestWithoutClipping) {
    for (const forge::S3mSample& s : forge::SynthesiseInstruments()) {
        ASSERT_FALSE(s.data.empty()) << s.name;
        int peak = 0;
        for (int16_t v : s.data) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000) << s.name;
        EXPECT_GT(peak, 8000) << s.name;
        EXPECT_LE(std::abs(s.data.front()), peak / 20) << s.name << " starts with a step";
        if (!s.loop) {
            EXPECT_EQ(s.data.back(), 0) << s.name << " stops with a step";
        }
        EXPECT_LT(s.c2spd, 65536u) << s.name;
    }
}

double Seconds(const forge::MusicPcm& pcm, double s) { return s * pcm.rate; }

TEST(MusicRendering, AMinuteOfTheMainThemeIsLoudButNotClipped) {
    const forge::MusicPcm& pcm = Rendering();
    const size_t a = pcm.positionStart[10];
    const size_t b = a + static_cast<size_t>(Seconds(pcm, 60));
    ASSERT_LE(b, pcm.samples.size() / 2);
    const forge::Loudness l = forge::MeasureLoudness(pcm, a, b);
    EXPECT_GT(l.rmsDb, -24.0);
    EXPECT_LT(l.peakDb, -0.5);
    size_t fullScale = 0;
    for (int16_t s : pcm.samples) fullScale += s == 32767 || s == -32768;
    EXPECT_EQ(fullScale, 0u);
}

TEST(MusicRendering, EverySectionPlaysAndTheIntroRisesFromSilence) {
    const forge::MusicPcm& pcm = Rendering();
    ASSERT_EQ(pcm.positionStart.size(), 71u);
    EXPECT_NEAR(static_cast<double>(pcm.positionStart[70]) / pcm.rate / 60, 7.47, 0.01);
    for (const forge::MusicSection& s : forge::MusicSections()) {
        const forge::Loudness l =
            forge::MeasureLoudness(pcm, pcm.positionStart[s.firstPosition], pcm.positionStart[s.lastPosition + 1]);
        EXPECT_GT(l.rmsDb, -30.0) << s.name;
        EXPECT_LT(l.peakDb, -0.5) << s.name;
    }
    // Every second of the sections the pictures show is audible, except
    // the very start and the closing fade.
    for (size_t f = static_cast<size_t>(Seconds(pcm, 3)); f + pcm.rate <= pcm.positionStart[69];
         f += static_cast<size_t>(pcm.rate)) {
        EXPECT_GT(forge::MeasureLoudness(pcm, f, f + pcm.rate).rmsDb, -45.0)
            << "silence at " << f / pcm.rate << " s";
    }
    const double firstSecond = forge::MeasureLoudness(pcm, 0, static_cast<size_t>(Seconds(pcm, 1))).rmsDb;
    const double groove = forge::MeasureLoudness(pcm, pcm.positionStart[6], pcm.positionStart[10]).rmsDb;
    EXPECT_LT(firstSecond, groove - 20);
}

}  // namespace
