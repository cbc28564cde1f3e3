/*
 * Turns a mono sample into a stereo tail by circulating it through eight damped delay lines. Each
 * input first passes two allpass diffusers in series, then enters every line together with the
 * mixed feedback. Output is tapped before mixing, even lines to the left and odd lines to the
 * right. Buffers and positions persist between calls, so one Reverb serves one continuous signal.
 */
#include "platform/audio/SynthReverb.h"

#include <cmath>

namespace vt::synth {

namespace {
// Mutually prime lengths (samples at 44.1 kHz) so the echoes never line up into a pitch.
constexpr int kLineLengths[8] = {1433, 1601, 1867, 2053, 2251, 2399, 2617, 2797};
constexpr int kDiffuserLengths[2] = {347, 113};
}  // namespace

Reverb::Reverb(float fs, float rt60, float dampingHz, float size) {
    const float scale = fs / 44100.0f * size;
    for (int i = 0; i < 8; ++i) {
        Line& l = lines_[i];
        auto len = static_cast<std::size_t>(kLineLengths[i] * scale);
        l.buf.assign(len < 2 ? 2 : len, 0.0f);
        // Per-pass loss that reaches 60 dB (a factor of 0.001) after rt60 seconds whatever the
        // line's length: a 2205-sample line at 44100 Hz with rt60 of 1 makes 20 passes, each at
        // about 0.708.
        l.gain = std::pow(10.0f, -3.0f * static_cast<float>(l.buf.size()) / (fs * rt60));
        l.damp.setCutoff(fs, dampingHz);
    }
    for (int i = 0; i < 2; ++i) {
        auto len = static_cast<std::size_t>(kDiffuserLengths[i] * scale);
        diffusers_[i].buf.assign(len < 2 ? 2 : len, 0.0f);
    }
}

float Reverb::Allpass::process(float x) {
    constexpr float g = 0.6f;
    float d = buf[pos];
    float y = d - g * x;
    buf[pos] = x + g * y;
    if (++pos == buf.size()) pos = 0;
    return y;
}

void Reverb::process(float in, float& left, float& right) {
    float x = diffusers_[1].process(diffusers_[0].process(in));
    float v[8];
    // All taps are read before any line is written, because the mixing needs all eight old values.
    for (int i = 0; i < 8; ++i) v[i] = lines_[i].buf[lines_[i].pos];
    left = v[0] + v[2] + v[4] + v[6];
    right = v[1] + v[3] + v[5] + v[7];
    // Fast Walsh-Hadamard transform, scaled to stay lossless.
    for (int h = 1; h < 8; h <<= 1)
        for (int i = 0; i < 8; i += h << 1)
            for (int j = i; j < i + h; ++j) {
                float a = v[j], b = v[j + h];
                v[j] = a + b;
                v[j + h] = a - b;
            }
    constexpr float norm = 0.35355339f;  // 1/sqrt(8)
    for (int i = 0; i < 8; ++i) {
        Line& l = lines_[i];
        // Overwrites the slot just read, so the delay equals the buffer's length.
        l.buf[l.pos] = l.damp.process(v[i] * norm * l.gain) + x;
        if (++l.pos == l.buf.size()) l.pos = 0;
    }
    left *= 0.25f;
    right *= 0.25f;
}

void addReverbMono(Buffer& b, float fs, float rt60, float wet, float dampingHz) {
    Reverb r(fs, rt60, dampingHz, 0.8f);
    for (float& v : b) {
        float l, rr;
        r.process(v, l, rr);
        v += wet * 0.5f * (l + rr);
    }
}

}  // namespace vt::synth
