#pragma once
// Building blocks of the sound bank's synthesizer: seeded noise, oscillators, filters and
// envelopes. Everything is deterministic: the same recipe gives the same samples on every run.
#include <cmath>
#include <cstdint>
#include <vector>

namespace vt::synth {

inline constexpr float kTwoPi = 6.28318530717958647692f;

inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// xorshift64*: cheap, good enough for audio noise, and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (s_ == 0) s_ = 1;
    }
    std::uint32_t bits() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<std::uint32_t>((s_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(bits() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float white() { return unit() * 2.0f - 1.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t s_;
};

// RBJ cookbook biquad, transposed direct form II.
class Biquad {
public:
    static Biquad lowpass(float fs, float hz, float q = 0.7071f);
    static Biquad highpass(float fs, float hz, float q = 0.7071f);
    // Peak gain 1 at the centre frequency.
    static Biquad bandpass(float fs, float hz, float q);
    static Biquad peaking(float fs, float hz, float q, float gainDb);
    // Retunes a lowpass in place, keeping the filter state (for sweeps).
    void setLowpass(float fs, float hz, float q = 0.7071f);

    float process(float x) {
        float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// One-pole smoother / lowpass.
class OnePole {
public:
    OnePole() = default;
    OnePole(float fs, float hz) { setCutoff(fs, hz); }
    void setCutoff(float fs, float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz / fs); }
    float process(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1, y_ = 0;
};

// Removes DC and rumble below about 20 Hz.
class DcBlocker {
public:
    float process(float x) {
        float y = x - x1_ + 0.9985f * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    float x1_ = 0, y1_ = 0;
};

// Band-limited step correction for saw and square oscillators (polyBLEP).
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Phase-accumulating oscillator; hz may change every sample.
class Oscillator {
public:
    explicit Oscillator(float phase = 0) : phase_(phase - std::floor(phase)) {}
    float sine(float hz, float fs) { return std::sin(kTwoPi * advance(hz, fs)); }
    float saw(float hz, float fs) {
        float dt = hz / fs;
        float t = advance(hz, fs);
        return 2.0f * t - 1.0f - polyBlep(t, dt);
    }
    float square(float hz, float fs, float width = 0.5f) {
        float dt = hz / fs;
        float t = advance(hz, fs);
        float v = t < width ? 1.0f : -1.0f;
        v += polyBlep(t, dt);
        float t2 = t - width;
        if (t2 < 0) t2 += 1.0f;
        v -= polyBlep(t2, dt);
        return v - (2.0f * width - 1.0f);  // no DC whatever the width
    }
    float triangle(float hz, float fs) {
        float t = advance(hz, fs);
        return 4.0f * std::fabs(t - 0.5f) - 1.0f;
    }
    float phase() const { return phase_; }

private:
    // Returns the phase of this sample, then moves on.
    float advance(float hz, float fs) {
        float t = phase_;
        phase_ += hz / fs;
        if (phase_ >= 1.0f) phase_ -= 1.0f;  // hz stays below fs
        return t;
    }
    float phase_;
};

// Envelopes, t in seconds from the note's start.
inline float expDecay(float t, float tau) { return t < 0 ? 0 : std::exp(-t / tau); }
// Linear attack, then exponential decay.
inline float percussive(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}
// Attack, decay to sustain, release after `hold` seconds; 0 after the release.
inline float adsrLevel(float u, float attack, float decay, float sustain) {
    if (u < attack) return u / attack;
    u -= attack;
    return u < decay ? 1.0f + (sustain - 1.0f) * (u / decay) : sustain;
}
inline float adsr(float t, float attack, float decay, float sustain, float hold, float release) {
    if (t < 0) return 0;
    if (t < hold) return adsrLevel(t, attack, decay, sustain);
    float r = t - hold;
    if (r >= release) return 0;
    return adsrLevel(hold, attack, decay, sustain) * (1.0f - r / release);
}
// Smooth 0..1..0 window over [0, length]: raised-cosine edges of `edge` seconds.
float window(float t, float length, float edge);

inline float softClip(float x) { return std::tanh(x); }

// Float sample buffers (mono, or interleaved stereo).
using Buffer = std::vector<float>;

float peak(const Buffer& b);
float rms(const Buffer& b);
// Scales so that the largest magnitude is `target`.
void normalize(Buffer& b, float target);
// Folds everything past `frames` back onto the start, so a loop's tails (reverb, notes held over
// the end) continue seamlessly into its beginning. Leaves exactly `frames` frames.
void foldLoop(Buffer& b, std::size_t frames, int channels);
// Short fades so one-shot clips start and end at zero.
void fadeEdges(Buffer& b, int channels, float fs, float inSeconds, float outSeconds);
std::vector<std::int16_t> toPcm16(const Buffer& b);

}  // namespace vt::synth
