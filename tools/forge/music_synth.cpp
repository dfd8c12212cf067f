// music_synth.cpp -- computes the music's instruments.
//
// Drums: swept sines, metallic square clusters and noise through state-
// variable filters, each with a decay that ends at exactly zero. Tonal
// instruments: sums of sine partials. A sustained instrument's steady
// waveform W is computed over one loop length L in which every partial
// completes a whole number of cycles; the sample is an attack (W times a
// rising envelope, or a brighter variant that settles into W) followed by
// one copy of W, and the loop covers that copy, so the wrap is seamless in
// value and slope. All noise comes from a fixed-seed generator: the same
// samples on every run.
#include "forge/music_synth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace forge {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// A small deterministic noise source (64-bit LCG, top bits).
struct Noise {
    uint64_t state;
    explicit Noise(uint64_t seed) : state(seed) {}
    double Next() {  // uniform in [-1, 1)
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(static_cast<int64_t>(state) >> 11) / 4503599627370496.0;
    }
    double Phase() { return (Next() + 1) * kPi; }
};

// Zero-delay-feedback state-variable filter, stable at any cutoff.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    void Run(double in, double cutoff, double q, double rate) {
        const double g = std::tan(kPi * std::min(cutoff, rate * 0.49) / rate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = in - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = in - k * v1 - v2;
    }
};

// Raised-cosine taper over the last `ms` milliseconds, ending at zero.
void TaperEnd(std::vector<double>& x, double rate, double ms) {
    const size_t n = std::min(x.size(), static_cast<size_t>(rate * ms / 1000));
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
        x[x.size() - 1 - i] *= w;
    }
    if (!x.empty()) x.back() = 0;
}

// A computed sound and its sample rate.
struct Wave {
    std::vector<double> x;
    double rate;
};

// Quantises to 16 bits with the peak at `gain` of full scale. The gains
// set the balance of the mix, so that the volume columns can use the full
// range where the pictures read them (the kick and the arpeggio).
std::vector<int16_t> Normalise(const std::vector<double>& x, double gain) {
    double peak = 1e-12;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    const double scale = gain * 32767 / peak;
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i) out[i] = static_cast<int16_t>(std::lrint(x[i] * scale));
    return out;
}

// c2spd that makes MIDI note numbers concert pitch for a sample whose
// fundamental is `f0` Hz at `rate` samples a second. The player plays note
// (octave o, semitone s) at c2spd * 2^((12 (o - 4) + s) / 12) samples a
// second, so A4 (MIDI 69) is octave 4, semitone 9.
// An instrument with a note offset is written that many semitones higher,
// which keeps its c2spd within the 16 bits that players read.
uint32_t TunedC2spd(double rate, double f0, int noteOffset = 0) {
    return static_cast<uint32_t>(
        std::lrint(440.0 * rate / (f0 * std::pow(2.0, (9.0 + noteOffset) / 12))));
}

S3mSample OneShot(const char* name, const std::vector<double>& x, uint32_t c2spd, double gain) {
    S3mSample s;
    s.name = name;
    s.sixteenBit = true;
    s.data = Normalise(x, gain);
    s.c2spd = c2spd;
    s.volume = 64;
    return s;
}

// A drum or effect: it sounds at its own rate on kDrumNote.
S3mSample Drum(const char* name, const Wave& w, double gain) {
    return OneShot(name, w.x, static_cast<uint32_t>(w.rate), gain);
}

S3mSample Looped(const char* name, const std::vector<double>& x, size_t loopStart, uint32_t c2spd, double gain) {
    S3mSample s = OneShot(name, x, c2spd, gain);
    s.loop = true;
    s.loopStart = static_cast<uint32_t>(loopStart);
    s.loopEnd = static_cast<uint32_t>(x.size());
    return s;
}

struct Partial {
    double freq, amp, phase;
};

// One loop of the steady waveform: the partials sampled over `length`
// samples. Each partial's frequency must be a multiple of rate / length.
std::vector<double> SteadyWave(const std::vector<Partial>& partials, double rate, size_t length) {
    std::vector<double> w(length, 0.0);
    for (const Partial& p : partials) {
        const double step = kTwoPi * p.freq / rate;
        for (size_t n = 0; n < length; ++n) w[n] += p.amp * std::sin(step * static_cast<double>(n) + p.phase);
    }
    return w;
}

// An attack of `attackLength` samples shaped by `env` (0 at the start, 1
// at the end), followed by one loop of `w`.
template <typename Env>
std::vector<double> SwellIntoLoop(const std::vector<double>& w, size_t attackLength, Env env) {
    std::vector<double> x(attackLength + w.size());
    for (size_t n = 0; n < x.size(); ++n) {
        const double e = n < attackLength ? env(static_cast<double>(n) / static_cast<double>(attackLength)) : 1.0;
        x[n] = e * w[n % w.size()];
    }
    return x;
}

double SmoothStep(double u) { return u * u * (3 - 2 * u); }

// Gentle low-pass weighting of partial frequencies.
double Rolloff(double freq, double cutoff, int order) { return 1 / std::sqrt(1 + std::pow(freq / cutoff, 2 * order)); }

// ---- drums ----

Wave Kick() {
    const double rate = 22050;
    const size_t n = static_cast<size_t>(rate * 0.45);
    std::vector<double> x(n);
    Noise noise(11);
    Svf click;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = 47 + 110 * std::exp(-t / 0.03) + 330 * std::exp(-t / 0.004);
        phase += kTwoPi * f / rate;
        const double body = (1 - std::exp(-t / 0.0006)) * std::exp(-t / 0.2) * std::sin(phase);
        click.Run(noise.Next(), 3000, 0.7, rate);
        const double c = click.band * std::exp(-t / 0.0025) * 0.35;
        x[i] = std::tanh(1.8 * (body + c)) / std::tanh(1.8);
    }
    TaperEnd(x, rate, 40);
    return {x, rate};
}

Wave Snare() {
    const double rate = 32000;
    const size_t n = static_cast<size_t>(rate * 0.3);
    std::vector<double> x(n);
    Noise noise(23);
    Svf hp, lp;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = 1 - std::exp(-t / 0.0005);
        const double tone = 0.55 * std::sin(kTwoPi * 185 * t) * std::exp(-t / 0.05) +
                            0.25 * std::sin(kTwoPi * 330 * t) * std::exp(-t / 0.03);
        hp.Run(noise.Next(), 900, 0.7, rate);
        lp.Run(hp.high, 8000, 0.7, rate);
        const double rattle = 0.8 * lp.low * std::exp(-t / 0.085);
        x[i] = attack * (tone + rattle);
    }
    TaperEnd(x, rate, 30);
    return {x, rate};
}

Wave Clap() {
    const double rate = 32000;
    const size_t n = static_cast<size_t>(rate * 0.25);
    std::vector<double> x(n);
    Noise noise(37);
    Svf bp;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double env = 0;
        for (double start : {0.0, 0.010, 0.021}) {
            if (t >= start) env = std::max(env, std::exp(-(t - start) / 0.0045));
        }
        if (t >= 0.03) env = std::max(env, 0.7 * std::exp(-(t - 0.03) / 0.08));
        bp.Run(noise.Next(), 1400, 1.6, rate);
        x[i] = env * bp.band * (1 - std::exp(-t / 0.0004));
    }
    TaperEnd(x, rate, 25);
    return {x, rate};
}

// Six detuned square waves (a classic metallic cluster) plus noise,
// high-passed, with the given decay.
Wave Hat(double seconds, double decay, uint64_t seed) {
    const double rate = 32000;
    const size_t n = static_cast<size_t>(rate * seconds);
    const double freqs[6] = {410.6, 608.8, 739.2, 1045.4, 1080.0, 1600.0};
    std::vector<double> x(n);
    Noise noise(seed);
    Svf hp1, hp2;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double metal = 0;
        for (double f : freqs) metal += std::sin(kTwoPi * f * t) >= 0 ? 1.0 : -1.0;
        const double in = metal / 6 * 0.6 + noise.Next() * 0.5;
        hp1.Run(in, 7000, 0.8, rate);
        hp2.Run(hp1.high, 7000, 0.8, rate);
        x[i] = hp2.high * std::exp(-t / decay) * (1 - std::exp(-t / 0.0003));
    }
    TaperEnd(x, rate, seconds > 0.2 ? 40 : 10);
    return {x, rate};
}

Wave Crash(double seconds) {
    const double rate = 24000;
    const size_t n = static_cast<size_t>(rate * seconds);
    const double freqs[8] = {523.0, 641.3, 797.9, 1107.5, 1361.2, 1592.6, 2203.1, 2764.7};
    std::vector<double> x(n);
    Noise noise(51);
    Svf hp, lp;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double metal = 0;
        for (double f : freqs) metal += std::sin(kTwoPi * f * t + f) >= 0 ? 1.0 : -1.0;
        const double in = metal / 8 * 0.45 + noise.Next() * 0.8;
        hp.Run(in, 3500, 0.7, rate);
        lp.Run(hp.high, 10000, 0.7, rate);
        const double env = (1 - std::exp(-t / 0.001)) * (0.6 * std::exp(-t / 0.9) + 0.4 * std::exp(-t / 0.12));
        x[i] = lp.low * env;
    }
    TaperEnd(x, rate, 300);
    return {x, rate};
}

Wave ReverseCrash(double seconds) {
    Wave w = Crash(seconds);
    std::reverse(w.x.begin(), w.x.end());
    // The crash's own attack becomes the end: close it with a short fade.
    TaperEnd(w.x, w.rate, 15);
    return w;
}

Wave Tom() {
    const double rate = 22050;
    const size_t n = static_cast<size_t>(rate * 0.4);
    std::vector<double> x(n);
    Noise noise(67);
    Svf bp;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = 98 + 70 * std::exp(-t / 0.06);
        phase += kTwoPi * f / rate;
        bp.Run(noise.Next(), 2500, 1.0, rate);
        const double body = std::sin(phase) * std::exp(-t / 0.16);
        x[i] = (1 - std::exp(-t / 0.0006)) * (body + 0.2 * bp.band * std::exp(-t / 0.01));
    }
    TaperEnd(x, rate, 40);
    return {x, rate};
}

Wave Impact() {
    const double rate = 16000;
    const size_t n = static_cast<size_t>(rate * 1.6);
    std::vector<double> x(n);
    Noise noise(79);
    Svf lp;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = 34 + 40 * std::exp(-t / 0.12);
        phase += kTwoPi * f / rate;
        lp.Run(noise.Next(), 300 + 2500 * std::exp(-t / 0.05), 0.8, rate);
        const double boom = std::sin(phase) * std::exp(-t / 0.7);
        const double rumble = lp.low * (0.5 * std::exp(-t / 0.08) + 0.15 * std::exp(-t / 0.8));
        x[i] = (1 - std::exp(-t / 0.001)) * std::tanh(1.5 * (boom + rumble));
    }
    TaperEnd(x, rate, 200);
    return {x, rate};
}

// Noise through a resonant band-pass whose centre rises from 250 Hz to
// 6 kHz, growing louder: a build-up of 3.2 seconds (32 rows of the song).
Wave Riser() {
    const double rate = 16000;
    const double seconds = 3.2;
    const size_t n = static_cast<size_t>(rate * seconds);
    std::vector<double> x(n);
    Noise noise(97);
    Svf bp;
    for (size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n);
        const double centre = 250 * std::pow(24.0, u);
        bp.Run(noise.Next(), centre, 3.0, rate);
        x[i] = bp.band * (0.05 + 0.95 * u * u) * (1 - std::exp(-u * 60));
    }
    TaperEnd(x, rate, 30);
    return {x, rate};
}

// ---- tonal instruments ----

// Saw bass: 55 Hz at 44000 samples a second is exactly 800 samples a cycle.
// The attack is brighter (a closing filter) and settles by 0.2 s into the
// steady looped cycle.
S3mSample Bass() {
    const double rate = 44000, f0 = 55;
    const size_t period = 800, attack = 11 * period;
    const int harmonics = 70;
    auto amp = [&](int h, double bright) {
        const double saw = 1.0 / h;
        const double sub = h == 1 ? 0.8 : 0;
        return saw * Rolloff(h * f0, 420 + bright, 2) + sub;
    };
    // The cycle starts in the middle of the saw's ramp (phase pi), where the
    // wave crosses zero gently: notes start there and the loop wraps there,
    // never on the saw's edge.
    const size_t loopStart = attack;
    std::vector<double> x(loopStart + period, 0.0);
    for (int h = 1; h <= harmonics; ++h) {
        const double step = kTwoPi * h * f0 / rate;
        const double phase = h * kPi;
        for (size_t n = 0; n < x.size(); ++n) {
            const double u = std::min(1.0, static_cast<double>(n) / static_cast<double>(attack));
            const double bright = 2600 * (1 - u) * (1 - u) * (1 - u);
            x[n] += amp(h, bright) * std::sin(step * static_cast<double>(n) + phase);
        }
    }
    for (size_t n = 0; n < 88; ++n) x[n] *= static_cast<double>(n) / 88;  // 2 ms onset
    return Looped("saw bass", x, loopStart, TunedC2spd(rate, f0, kBassNoteOffset), 0.5);
}

S3mSample SubBass() {
    const double rate = 44000, f0 = 55;
    const size_t period = 800, attack = 10 * period;
    std::vector<double> w = SteadyWave({{f0, 1.0, 0}, {2 * f0, 0.22, 0}, {3 * f0, 0.06, 0}, {4 * f0, 0.02, 0}},
                                       rate, period);
    std::vector<double> x = SwellIntoLoop(w, attack, [](double u) { return SmoothStep(std::min(1.0, u * 4)); });
    return Looped("sub bass", x, attack, TunedC2spd(rate, f0, kBassNoteOffset), 0.62);
}

// Five detuned saws around 220 Hz (217..223 Hz, whole hertz so that a one-
// second loop holds whole cycles), rolled off above 1.8 kHz. Their partials
// stay below 6 kHz, so 22050 samples a second carry them.
std::vector<double> PadWave(uint64_t seed) {
    const double rate = 22050;
    const int voices[5] = {217, 219, 220, 221, 223};
    const int harmonics = 26;  // the pad plays up to E5, three times its base
    Noise noise(seed);
    std::vector<Partial> partials;
    for (int v : voices) {
        for (int h = 1; h <= harmonics; ++h) {
            const double f = static_cast<double>(v) * h;
            partials.push_back({f, Rolloff(f, 1800, 2) / h, noise.Phase()});
        }
    }
    return SteadyWave(partials, rate, 22050);
}

S3mSample Pad(const std::vector<double>& wave, const char* name, double attackSeconds) {
    const size_t attack = static_cast<size_t>(22050 * attackSeconds);
    std::vector<double> x = SwellIntoLoop(wave, attack, [](double u) { return SmoothStep(u); });
    return Looped(name, x, attack, TunedC2spd(22050, 220), 0.8);
}

// Vowel-like pad: three voices whose partials are weighted by formant
// peaks near 700, 1150 and 2500 Hz ("ah").
S3mSample Choir() {
    const double rate = 22050;
    const int voices[3] = {219, 220, 222};
    Noise noise(131);
    std::vector<Partial> partials;
    for (int v : voices) {
        for (int h = 1; h <= 24; ++h) {
            const double f = static_cast<double>(v) * h;
            auto peak = [&](double centre, double width, double gain) {
                const double d = (f - centre) / width;
                return gain * std::exp(-d * d);
            };
            const double a = (0.35 / h + peak(700, 180, 1.0) + peak(1150, 200, 0.5) + peak(2500, 300, 0.18)) *
                             Rolloff(f, 3000, 2);
            partials.push_back({f, a, noise.Phase()});
        }
    }
    std::vector<double> w = SteadyWave(partials, rate, 22050);
    const size_t attack = static_cast<size_t>(rate * 0.4);
    std::vector<double> x = SwellIntoLoop(w, attack, [](double u) { return SmoothStep(u); });
    return Looped("choir", x, attack, TunedC2spd(rate, 220), 0.8);
}

// Lead: two saws at 439 and 441 Hz (a slow chorus), with a square's odd
// partials mixed in; the first 80 ms are brighter and settle into the loop.
S3mSample Lead() {
    const double rate = 32000;
    const size_t loop = 32000, attack = static_cast<size_t>(rate * 0.08);
    const int voices[2] = {439, 441};
    const int harmonics = 16;
    Noise noise(151);
    std::vector<Partial> partials;
    for (int v : voices) {
        for (int h = 1; h <= harmonics; ++h) {
            const double f = static_cast<double>(v) * h;
            const double saw = 1.0 / h, square = (h % 2) ? 1.0 / h : 0;
            partials.push_back({f, (0.7 * saw + 0.3 * square) * Rolloff(f, 3500, 1), noise.Phase()});
        }
    }
    std::vector<double> x(attack + loop, 0.0);
    for (const Partial& p : partials) {
        const double step = kTwoPi * p.freq / rate;
        const double extra = p.freq > 1500 ? 0.6 : 0.2;  // the upper partials start brighter
        for (size_t n = 0; n < x.size(); ++n) {
            const double u = std::min(1.0, static_cast<double>(n) / static_cast<double>(attack));
            x[n] += p.amp * (1 + extra * (1 - u) * (1 - u)) * std::sin(step * static_cast<double>(n) + p.phase);
        }
    }
    const size_t onset = static_cast<size_t>(rate * 0.006);
    for (size_t n = 0; n < onset; ++n) x[n] *= SmoothStep(static_cast<double>(n) / static_cast<double>(onset));
    return Looped("lead", x, attack, TunedC2spd(rate, 440), 0.8);
}

// Pluck: harmonic partials of 440 Hz, the upper ones dying faster.
S3mSample Pluck() {
    const double rate = 22050, f0 = 440;
    const size_t n = static_cast<size_t>(rate * 0.6);
    std::vector<double> x(n, 0.0);
    for (int h = 1; h <= 14; ++h) {
        const double amp = (h % 2 ? 1.0 : 0.6) / h;
        const double decay = 1 / (3.5 + 2.2 * h);
        const double step = kTwoPi * h * f0 / rate;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            x[i] += amp * std::exp(-t / decay) * std::sin(step * static_cast<double>(i));
        }
    }
    for (size_t i = 0; i < 44; ++i) x[i] *= static_cast<double>(i) / 44;
    TaperEnd(x, rate, 60);
    return OneShot("pluck", x, TunedC2spd(rate, f0), 0.5);
}

// Bell: frequency modulation at the inharmonic ratio 3.5, the index
// falling as the tone rings out.
S3mSample Bell() {
    const double rate = 22050, f0 = 440;
    const size_t n = static_cast<size_t>(rate * 2.0);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double index = 0.3 + 1.9 * std::exp(-t / 0.25);
        const double mod = index * std::sin(kTwoPi * 3.5 * f0 * t);
        const double tone = std::sin(kTwoPi * f0 * t + mod) + 0.25 * std::sin(kTwoPi * 2 * f0 * t);
        x[i] = (1 - std::exp(-t / 0.0008)) * std::exp(-t / 0.7) * tone;
    }
    TaperEnd(x, rate, 100);
    return OneShot("bell", x, TunedC2spd(rate, f0), 0.85);
}

}  // namespace

int NoteOffset(int instrument) {
    return instrument == kInsBass || instrument == kInsSubBass ? kBassNoteOffset : 0;
}

std::vector<S3mSample> SynthesiseInstruments() {
    std::vector<S3mSample> s(kInsCount);
    auto at = [&](MusicInstrument i) -> S3mSample& { return s[i - 1]; };
    at(kInsKick) = Drum("kick", Kick(), 0.62);
    at(kInsSnare) = Drum("snare", Snare(), 0.92);
    at(kInsClap) = Drum("clap", Clap(), 0.7);
    at(kInsHatClosed) = Drum("closed hat", Hat(0.1, 0.022, 41), 0.9);
    at(kInsHatOpen) = Drum("open hat", Hat(0.35, 0.11, 43), 0.7);
    at(kInsCrash) = Drum("crash", Crash(1.6), 0.85);
    at(kInsReverseCrash) = Drum("reverse crash", ReverseCrash(1.6), 0.55);
    at(kInsTom) = Drum("tom", Tom(), 0.8);
    at(kInsImpact) = Drum("impact", Impact(), 0.9);
    at(kInsRiser) = Drum("riser", Riser(), 0.6);
    at(kInsBass) = Bass();
    at(kInsSubBass) = SubBass();
    const std::vector<double> pad = PadWave(113);
    at(kInsPad) = Pad(pad, "pad", 0.09);
    at(kInsPadSoft) = Pad(pad, "soft pad", 0.7);
    at(kInsChoir) = Choir();
    at(kInsLead) = Lead();
    at(kInsPluck) = Pluck();
    at(kInsBell) = Bell();
    return s;
}

}  // namespace forge
