// Pickups and interface sounds: bright bell-like tones and short clicks.
#include <algorithm>
#include <cmath>

#include "platform/audio/SoundBankRecipes.h"
#include "platform/audio/SynthReverb.h"

namespace vt::soundbank {

using namespace synth;

namespace {

struct Partial {
    float ratio, level, tau;
};

// Adds a struck tone made of decaying partials, starting at `at` seconds.
void strike(Buffer& b, float at, float hz, float level, const Partial* partials, int count, float attack = 0.002f) {
    const auto start = static_cast<std::size_t>(at * kRate);
    for (int p = 0; p < count; ++p) {
        const float f = hz * partials[p].ratio;
        if (f > kRate * 0.45f) continue;
        const double w = 6.283185307179586 * f / kRate;
        const std::size_t len = std::min(b.size() - std::min(b.size(), start), seconds(partials[p].tau * 7));
        for (std::size_t i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            b[start + i] += level * partials[p].level * static_cast<float>(std::sin(w * static_cast<double>(i))) *
                            percussive(t, attack, partials[p].tau);
        }
    }
}

// A glassy bell: mostly harmonic, one slightly sharp partial for shimmer.
constexpr Partial kBell[] = {{1.0f, 1.0f, 0.30f}, {2.0f, 0.35f, 0.14f}, {3.01f, 0.15f, 0.07f}, {4.2f, 0.08f, 0.04f}};
// Marimba-like bar: fundamental plus the bar's high, fast-dying overtones.
constexpr Partial kBar[] = {{1.0f, 1.0f, 0.09f}, {3.93f, 0.22f, 0.02f}, {9.2f, 0.06f, 0.008f}};
// A chime with a long, sweet ring.
constexpr Partial kChime[] = {{1.0f, 1.0f, 0.55f}, {2.0f, 0.3f, 0.3f}, {3.0f, 0.12f, 0.15f}, {5.04f, 0.05f, 0.06f}};

}  // namespace

// A quick rising arpeggio with a sparkle on top.
Buffer starPickup(std::size_t frames) {
    Buffer b(frames, 0.0f);
    const float notes[] = {88, 92, 95, 100};  // E6, G#6, B6, E7
    for (int i = 0; i < 4; ++i) strike(b, 0.05f * i, midiToHz(notes[i]), 1.0f - 0.12f * i, kBell, 4);
    Oscillator sparkle;
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        float trem = 0.5f + 0.5f * std::sin(kTwoPi * 18 * t);
        b[i] += 0.08f * sparkle.sine(midiToHz(112), kRate) * trem * percussive(t - 0.15f, 0.02f, 0.15f);
    }
    addReverbMono(b, kRate, 0.9f, 0.22f, 7000);
    fadeEdges(b, 1, kRate, 0.0005f, 0.15f);
    return b;
}

// Three chime notes up a major chord.
Buffer checkpoint(std::size_t frames) {
    Buffer b(frames, 0.0f);
    const float notes[] = {79, 84, 88};  // G5, C6, E6
    for (int i = 0; i < 3; ++i) strike(b, 0.09f * i, midiToHz(notes[i]), i == 2 ? 1.0f : 0.8f, kChime, 4, 0.003f);
    addReverbMono(b, kRate, 1.2f, 0.28f, 6000);
    fadeEdges(b, 1, kRate, 0.0005f, 0.3f);
    return b;
}

// A soft two-note "bloop" for panels opening, with a faint breath of air.
Buffer dialog(std::size_t frames) {
    Buffer b(frames, 0.0f);
    strike(b, 0.0f, midiToHz(81), 0.8f, kBar, 3, 0.003f);    // A5
    strike(b, 0.075f, midiToHz(88), 1.0f, kBar, 3, 0.003f);  // E6
    Noise rng(53);
    Biquad air = Biquad::bandpass(kRate, 2200, 0.9f);
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] += 0.06f * air.process(rng.white()) * window(t, 0.16f, 0.07f);
    }
    addReverbMono(b, kRate, 0.6f, 0.15f, 6000);
    fadeEdges(b, 1, kRate, 0.0005f, 0.12f);
    return b;
}

// A crisp, short button tick with a little body.
Buffer click(std::size_t frames) {
    Buffer b(frames, 0.0f);
    Noise rng(61);
    Biquad tickHp = Biquad::highpass(kRate, 3000);
    Oscillator tone, body;
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = 0.5f * tickHp.process(rng.white()) * expDecay(t, 0.0015f);
        v += 0.7f * tone.sine(1750, kRate) * percussive(t, 0.0004f, 0.008f);
        v += 0.45f * body.sine(520, kRate) * percussive(t, 0.0006f, 0.012f);
        b[i] = v;
    }
    fadeEdges(b, 1, kRate, 0.0002f, 0.02f);
    return b;
}

}  // namespace vt::soundbank
