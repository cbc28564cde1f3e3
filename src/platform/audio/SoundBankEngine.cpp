// The bike's engine: a train of exhaust pulses, one per firing, each ringing the exhaust pipe's
// resonances, with a little hiss and a gear whine. The pulses come exactly every 630 samples, so
// the tone is harmonic at any playback pitch; their small random differences keep it alive, and
// the whole second is folded onto itself so the loop has no seam.
#include <cmath>

#include "platform/audio/SoundBankRecipes.h"

namespace vt::soundbank {

using namespace synth;

Buffer engine(std::size_t frames) {
    Noise rng(97);
    const std::size_t pulses = frames / kEnginePulse;
    // Rendered over two periods: the second half then holds the tails of the first, and folding
    // sums both into one seamless period.
    Buffer tone(frames * 2, 0.0f), hiss(frames * 2, 0.0f);
    struct Ring {
        float hz, tau, level;
    };
    const Ring rings[] = {{150, 0.0050f, 1.0f}, {460, 0.0030f, 0.55f}, {1150, 0.0016f, 0.25f}, {2300, 0.0008f, 0.1f}};
    const std::size_t pulseLen = kEnginePulse * 2;
    for (std::size_t p = 0; p < pulses; ++p) {
        // Alternate firings differ a little, as with two cylinders that are not quite alike.
        const float level = (p % 2 ? 0.82f : 1.0f) * rng.range(0.9f, 1.1f);
        const float shade = rng.range(0.95f, 1.05f);
        const std::size_t at = p * kEnginePulse;
        for (std::size_t i = 0; i < pulseLen; ++i) {
            float t = static_cast<float>(i) / kRate;
            float v = 0;
            for (const Ring& r : rings) v += r.level * std::sin(kTwoPi * r.hz * shade * t) * expDecay(t, r.tau);
            // The pressure front of the pulse itself.
            v += 0.8f * percussive(t, 0.0004f, 0.0025f);
            tone[at + i] += level * v;
            hiss[at + i] += level * rng.white() * percussive(t, 0.0003f, 0.003f);
        }
    }
    foldLoop(tone, frames, 1);
    foldLoop(hiss, frames, 1);

    // The hiss is filtered over two rounds of the (now periodic) signal and the second kept, so
    // the filter state at the seam is the steady one.
    Buffer out(frames, 0.0f);
    Biquad hissBand = Biquad::bandpass(kRate, 1800, 0.8f);
    Biquad body = Biquad::lowpass(kRate, 3500);
    DcBlocker dc;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < frames; ++i) {
            float t = static_cast<float>(i) / kRate;
            float whine = 0.04f * std::sin(kTwoPi * 1120.0f * t) + 0.03f * std::sin(kTwoPi * 35.0f * t);
            float v = tone[i] + 0.35f * hissBand.process(hiss[i]) + whine;
            v = dc.process(body.process(softClip(1.3f * v)));
            if (round == 1) out[i] = v;
        }
    return out;
}

}  // namespace vt::soundbank
