/*
 * Computes biquad coefficients and runs whole-buffer passes: level measurement, scaling, loop
 * folding, edge fades and conversion to 16-bit. Each filter design goes through set(), which
 * divides by a0 so that process() needs no a0 term. The buffer passes keep no state between calls.
 * Since toPcm16 clips at full scale, peaks above 1 survive only if normalize has lowered them
 * first.
 */
#include "platform/audio/Synth.h"

#include <algorithm>

namespace vt::synth {

namespace {
constexpr double kPiD = 3.14159265358979323846;
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(a1 / a0);
    a2_ = static_cast<float>(a2 / a0);
}

// Keeps the angle w strictly between 0 and pi, where sin(w) stays positive; at 44100 Hz the
// ceiling is 21609 Hz.
static double clampHz(float fs, float hz) { return std::clamp<double>(hz, 5.0, fs * 0.49); }

Biquad Biquad::lowpass(float fs, float hz, float q) {
    Biquad f;
    f.setLowpass(fs, hz, q);
    return f;
}

void Biquad::setLowpass(float fs, float hz, float q) {
    double w = 2 * kPiD * clampHz(fs, hz) / fs, c = std::cos(w), a = std::sin(w) / (2 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Biquad::highpass(float fs, float hz, float q) {
    Biquad f;
    double w = 2 * kPiD * clampHz(fs, hz) / fs, c = std::cos(w), a = std::sin(w) / (2 * q);
    f.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
    return f;
}

Biquad Biquad::bandpass(float fs, float hz, float q) {
    Biquad f;
    double w = 2 * kPiD * clampHz(fs, hz) / fs, c = std::cos(w), a = std::sin(w) / (2 * q);
    f.set(a, 0, -a, 1 + a, -2 * c, 1 - a);
    return f;
}

Biquad Biquad::peaking(float fs, float hz, float q, float gainDb) {
    Biquad f;
    // Divides by 40, not 20, because A acts in both numerator and denominator and the centre gain
    // is A squared: 6 dB gives A of about 1.41 and a gain of about 2.
    double A = std::pow(10.0, gainDb / 40.0);
    double w = 2 * kPiD * clampHz(fs, hz) / fs, c = std::cos(w), a = std::sin(w) / (2 * q);
    f.set(1 + a * A, -2 * c, 1 - a * A, 1 + a / A, -2 * c, 1 - a / A);
    return f;
}

float window(float t, float length, float edge) {
    if (t <= 0 || t >= length) return 0;
    // Edges longer than half the window shrink to meet in the middle: length 1 with edge 0.8 uses
    // 0.5.
    float e = std::min(edge, length * 0.5f);
    float d = std::min(t, length - t);
    if (d >= e) return 1;
    return 0.5f - 0.5f * std::cos(3.14159265f * d / e);
}

float peak(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

float rms(const Buffer& b) {
    if (b.empty()) return 0;
    double s = 0;
    for (float v : b) s += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(s / static_cast<double>(b.size())));
}

void normalize(Buffer& b, float target) {
    float p = peak(b);
    // A silent or empty buffer has no peak to divide by and stays unchanged.
    if (p <= 0) return;
    float g = target / p;
    for (float& v : b) v *= g;
}

void foldLoop(Buffer& b, std::size_t frames, int channels) {
    const std::size_t n = frames * static_cast<std::size_t>(channels);
    // The modulo lets a tail longer than the loop wrap repeatedly: with n = 4, sample 9 lands on
    // 1. As n is a multiple of channels, each sample stays in its own channel. n must be nonzero
    // when b holds samples.
    for (std::size_t i = n; i < b.size(); ++i) b[i % n] += b[i];
    b.resize(n, 0.0f);
}

void fadeEdges(Buffer& b, int channels, float fs, float inSeconds, float outSeconds) {
    const std::size_t frames = b.size() / static_cast<std::size_t>(channels);
    const std::size_t in = std::min(frames, static_cast<std::size_t>(inSeconds * fs));
    const std::size_t out = std::min(frames, static_cast<std::size_t>(outSeconds * fs));
    for (std::size_t f = 0; f < in; ++f)
        for (int c = 0; c < channels; ++c) b[f * channels + c] *= static_cast<float>(f) / in;
    for (std::size_t k = 0; k < out; ++k) {
        std::size_t f = frames - 1 - k;
        for (int c = 0; c < channels; ++c) b[f * channels + c] *= static_cast<float>(k) / out;
    }
}

std::vector<std::int16_t> toPcm16(const Buffer& b) {
    std::vector<std::int16_t> out(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Scaling by 32767 keeps both signs symmetric, so -1 becomes -32767 and -32768 is never
        // produced.
        float v = std::clamp(b[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return out;
}

}  // namespace vt::synth
