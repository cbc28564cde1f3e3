// Crash sounds: bones cracking, a body hitting the ground, a mine going off.
#include <cmath>

#include "platform/audio/SoundBankRecipes.h"
#include "platform/audio/SynthReverb.h"

namespace vt::soundbank {

using namespace synth;

// A few sharp snaps close together (dry wood breaking), over a short crunch and a dull thud.
Buffer boneCrack(std::size_t frames) {
    Buffer b(frames, 0.0f);
    Noise rng(11);
    const float snapTimes[] = {0.000f, 0.026f, 0.058f, 0.097f, 0.151f};
    const float snapLevels[] = {1.0f, 0.75f, 0.9f, 0.5f, 0.3f};
    for (int s = 0; s < 5; ++s) {
        // Each snap rings three resonances of its own, a little detuned from the others.
        Biquad res[3] = {Biquad::bandpass(kRate, 1850 * rng.range(0.85f, 1.15f), 7),
                         Biquad::bandpass(kRate, 3100 * rng.range(0.85f, 1.15f), 9),
                         Biquad::bandpass(kRate, 4800 * rng.range(0.85f, 1.15f), 10)};
        Biquad tick = Biquad::highpass(kRate, 2500);
        const auto start = static_cast<std::size_t>(snapTimes[s] * kRate);
        const std::size_t len = seconds(0.05);
        for (std::size_t i = 0; i < len && start + i < frames; ++i) {
            float t = static_cast<float>(i) / kRate;
            float exc = rng.white() * expDecay(t, 0.0012f);
            float ring = res[0].process(exc) * 1.0f + res[1].process(exc) * 0.8f + res[2].process(exc) * 0.5f;
            b[start + i] += snapLevels[s] * (3.0f * ring + 0.6f * tick.process(exc));
        }
    }
    // Crunch: grainy low noise, its level jumping every few milliseconds.
    Biquad crunchLp = Biquad::lowpass(kRate, 1400);
    Biquad crunchHp = Biquad::highpass(kRate, 250);
    float grain = 1;
    for (std::size_t i = 0; i < seconds(0.22) && i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        if (i % 180 == 0) grain = rng.range(0.2f, 1.0f);
        float n = crunchHp.process(crunchLp.process(rng.white()));
        b[i] += 0.8f * grain * n * percussive(t, 0.002f, 0.05f);
    }
    // Thud of the body behind it.
    Oscillator thud;
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] += 0.45f * thud.sine(60 + 45 * expDecay(t, 0.04f), kRate) * percussive(t, 0.003f, 0.07f);
    }
    for (float& v : b) v = softClip(1.4f * v);
    addReverbMono(b, kRate, 0.5f, 0.12f, 6000);
    fadeEdges(b, 1, kRate, 0.0003f, 0.08f);
    return b;
}

// A heavy, punchy body impact.
Buffer hit(std::size_t frames) {
    Buffer b(frames, 0.0f);
    Noise rng(23);
    Oscillator thump;
    Biquad bodyLp1 = Biquad::lowpass(kRate, 900), bodyLp2 = Biquad::lowpass(kRate, 900);
    Biquad slapHp = Biquad::highpass(kRate, 2500);
    DcBlocker dc;
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = rng.white();
        float v = thump.sine(48 + 120 * expDecay(t, 0.025f), kRate) * percussive(t, 0.0015f, 0.11f);
        v += 0.9f * bodyLp2.process(bodyLp1.process(n)) * percussive(t, 0.001f, 0.04f) * 2.5f;
        v += 0.35f * slapHp.process(n) * expDecay(t, 0.006f);
        b[i] = dc.process(softClip(1.8f * v));
    }
    addReverbMono(b, kRate, 0.6f, 0.1f, 4000);
    fadeEdges(b, 1, kRate, 0.0002f, 0.1f);
    return b;
}

// A mine: a sharp blast closing into a rolling rumble, with debris crackling.
Buffer explosion(std::size_t frames) {
    Buffer b(frames, 0.0f);
    Noise rng(37);
    Biquad blast1, blast2;
    Biquad rumbleLp = Biquad::lowpass(kRate, 140, 0.9f);
    Biquad crackle = Biquad::bandpass(kRate, 2600, 1.5f);
    Oscillator boom;
    DcBlocker dc;
    float brown = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        if (i % 32 == 0) {
            // The blast's brightness closes quickly, as with distance.
            float cutoff = 180 + 6000 * expDecay(t, 0.22f);
            blast1.setLowpass(kRate, cutoff, 0.8f);
            blast2.setLowpass(kRate, cutoff, 0.8f);
        }
        float n = rng.white();
        float v = blast2.process(blast1.process(n)) * percussive(t, 0.004f, 0.5f) * 1.6f;
        brown = 0.995f * brown + 0.05f * n;
        v += 2.2f * rumbleLp.process(brown) * percussive(t, 0.02f, 0.9f);
        v += 0.9f * boom.sine(28 + 40 * expDecay(t, 0.18f), kRate) * percussive(t, 0.005f, 0.35f);
        // Sparse debris clicks, thinning out.
        float click = rng.unit() < 0.006f * expDecay(t, 0.55f) ? rng.white() * 6.0f : 0.0f;
        v += 0.5f * crackle.process(click);
        b[i] = dc.process(softClip(1.6f * v));
    }
    addReverbMono(b, kRate, 1.6f, 0.25f, 3000);
    fadeEdges(b, 1, kRate, 0.0005f, 0.4f);
    return b;
}

}  // namespace vt::soundbank
