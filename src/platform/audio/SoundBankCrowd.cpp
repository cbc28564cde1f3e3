// Crowd sounds: many voices, each a buzzing glottal source with its own pitch and timing, shaped
// into a vowel by formant filters on the sum (the vowel is the same for the whole group).
#include <algorithm>
#include <cmath>

#include "platform/audio/SoundBankRecipes.h"
#include "platform/audio/SynthReverb.h"

namespace vt::soundbank {

using namespace synth;

namespace {

struct Formant {
    float hz, q, level;
};
// Vowel formants of an adult voice.
constexpr Formant kOo[] = {{320, 5, 1.0f}, {800, 7, 0.45f}, {2300, 10, 0.12f}};
constexpr Formant kAh[] = {{750, 5, 1.0f}, {1150, 7, 0.6f}, {2500, 10, 0.2f}};
constexpr Formant kEh[] = {{560, 5, 1.0f}, {1800, 8, 0.45f}, {2550, 10, 0.2f}};

// Runs three bandpasses side by side and adds them by level. Filtering the summed voices gives the
// same vowel as filtering each one, with 3 filters instead of 78 for the 26 voices of crowdOoh.
Buffer vowel(const Buffer& source, const Formant (&f)[3]) {
    Biquad bands[3] = {Biquad::bandpass(kRate, f[0].hz, f[0].q), Biquad::bandpass(kRate, f[1].hz, f[1].q),
                       Biquad::bandpass(kRate, f[2].hz, f[2].q)};
    Buffer out(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        float x = source[i];
        out[i] = f[0].level * bands[0].process(x) + f[1].level * bands[1].process(x) + f[2].level * bands[2].process(x);
    }
    return out;
}

struct Voice {
    float hz, start, length, attack, level, vibRate, vibPhase;
};

// All draws come from the caller's generator, so adding or reordering one changes the rest of the
// clip as well.
Voice randomVoice(Noise& rng, float lowHz, float highHz, float latestStart, float minLen, float maxLen) {
    Voice v;
    v.hz = rng.range(lowHz, highHz);
    v.start = rng.range(0, latestStart);
    v.length = rng.range(minLen, maxLen);
    v.attack = rng.range(0.06f, 0.2f);
    v.level = rng.range(0.5f, 1.0f);
    v.vibRate = rng.range(4.5f, 6.5f);
    v.vibPhase = rng.range(0, kTwoPi);
    return v;
}

// Adds one voice, its pitch following contour(u) for u from 0 to 1 over its length.
template <class Contour>
void sing(Buffer& b, const Voice& v, Noise& rng, Contour contour) {
    Oscillator osc(rng.unit());
    const auto start = static_cast<std::size_t>(v.start * kRate);
    // The inner min keeps the unsigned subtraction from wrapping: a voice starting past the end
    // gets length 0, and one that overruns is cut.
    const std::size_t len = std::min(seconds(v.length), b.size() - std::min(b.size(), start));
    OnePole wobble(kRate, 3);
    for (std::size_t i = 0; i < len; ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = t / v.length;
        float vib = 1 + 0.012f * std::sin(kTwoPi * v.vibRate * t + v.vibPhase) + 0.02f * wobble.process(rng.white());
        // The release takes up the last 0.35 s, so a voice of 1.1 s starts to fade at 0.75 s and
        // isn't chopped off.
        float env = adsr(t, v.attack, 0.2f, 0.8f, v.length - 0.35f, 0.35f);
        // Mixed in before the formant filters, so the breath takes on the vowel too.
        float breath = 0.15f * rng.white();
        b[start + i] += v.level * env * (osc.saw(v.hz * contour(u) * vib, kRate) + breath);
    }
}

}  // namespace

// The crowd's disappointed "ooooh": pitch lifts, then sinks.
Buffer crowdOoh(std::size_t frames) {
    Noise rng(71);
    Buffer src(frames, 0.0f);
    for (int i = 0; i < 26; ++i) {
        bool low = i % 2 == 0;
        // Even voices are low and odd ones high, 13 of each. The latest possible end is 0.12 + 1.5
        // = 1.62 s, inside the 1.7 s clip.
        Voice v = randomVoice(rng, low ? 100.0f : 180.0f, low ? 150.0f : 270.0f, 0.12f, 1.1f, 1.5f);
        // The pitch factor goes from 1 through 1.04 at the middle (1 + 0.07 - 0.03) to 0.88 at the
        // end.
        sing(src, v, rng, [](float u) { return 1.0f + 0.07f * std::sin(3.14159f * u) - 0.12f * u * u; });
    }
    Buffer b = vowel(src, kOo);
    // A murmur of breath under the voices.
    Biquad murmur = Biquad::bandpass(kRate, 500, 0.7f);
    Biquad top = Biquad::lowpass(kRate, 3200);
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = b[i] + 0.6f * murmur.process(rng.white()) * window(t, 1.5f, 0.3f);
        b[i] = top.process(v);
    }
    // The fade has to follow the reverb, whose tail would otherwise be cut off hard at the clip's
    // end.
    addReverbMono(b, kRate, 1.8f, 0.35f, 4000);
    fadeEdges(b, 1, kRate, 0.01f, 0.25f);
    return b;
}

// Cheering: voices rising into "yeah!", a few whistles, and applause.
Buffer crowdCheer(std::size_t frames) {
    Noise rng(83);
    // Each vowel needs its own filters, so its singers are summed apart and joined only after
    // filtering.
    Buffer ah(frames, 0.0f), eh(frames, 0.0f);
    for (int i = 0; i < 30; ++i) {
        // Every third voice is high. As the vowel alternates by i % 2, both groups get 10 low and
        // 5 high voices.
        bool low = i % 3 != 0;
        Voice v = randomVoice(rng, low ? 140.0f : 230.0f, low ? 220.0f : 380.0f, 0.25f, 1.2f, 2.4f);
        // A fast rise that then sags: the factor is about 1.23 a quarter of the way in and 1.15 at
        // the end.
        sing(i % 2 ? ah : eh, v, rng, [](float u) { return 1.0f + 0.3f * (1.0f - std::exp(-u * 9.0f)) - 0.15f * u; });
    }
    Buffer b = vowel(ah, kAh);
    Buffer e = vowel(eh, kEh);
    for (std::size_t i = 0; i < frames; ++i) b[i] += e[i];
    // Whistles: slides up, a warble, a fall.
    for (int w = 0; w < 3; ++w) {
        float at = rng.range(0.1f, 0.8f), len = rng.range(0.35f, 0.6f), base = rng.range(1700, 2300);
        Oscillator osc;
        for (std::size_t i = seconds(at); i < std::min(frames, seconds(at + len)); ++i) {
            float t = static_cast<float>(i) / kRate - at;
            float u = t / len;
            float hz = base * (1 + 0.25f * std::sin(3.14159f * u)) * (1 + 0.01f * std::sin(kTwoPi * 7 * t));
            b[i] += 0.12f * osc.sine(hz, kRate) * window(t, len, 0.05f);
        }
    }
    // Applause: many short hand claps, thinning towards the end.
    Buffer claps(frames, 0.0f);
    for (float t = 0.05f; t < 2.6f;) {
        const auto at = seconds(t);
        const float level = rng.range(0.3f, 1.0f);
        for (std::size_t i = 0; i < seconds(0.012) && at + i < frames; ++i)
            claps[at + i] += level * rng.white() * expDecay(static_cast<float>(i) / kRate, 0.0025f);
        // Gaps start at about 2 to 14 ms and double by t = 2.5 s, to 4 to 28 ms. The lower bound
        // stays above zero, which is what ends the loop; claps last 12 ms, so close ones overlap
        // and add up.
        t += rng.range(0.002f, 0.014f) * (1.0f + t * 0.4f);
    }
    Biquad clapBand = Biquad::bandpass(kRate, 1800, 0.5f);
    Biquad clapHp = Biquad::highpass(kRate, 500);
    for (std::size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        // The envelope shapes only voices and whistles, fading them from 1.9 s; the applause thins
        // by its spacing instead. The clap filters run on silent samples too, so each clap rings
        // out naturally.
        b[i] = b[i] * adsr(t, 0.1f, 0.3f, 0.85f, 1.9f, 0.8f) + 0.9f * clapHp.process(clapBand.process(claps[i]));
    }
    addReverbMono(b, kRate, 1.8f, 0.3f, 4500);
    fadeEdges(b, 1, kRate, 0.01f, 0.4f);
    return b;
}

}  // namespace vt::soundbank
