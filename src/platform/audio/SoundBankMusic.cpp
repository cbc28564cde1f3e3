// The background music: a bright, driving 24-second loop in C major at 120 beats per minute:
// drums, a plucky bass, a soft pad, an arpeggio in the second half and a lead melody with echo,
// all in a shared reverb. Everything past the end (reverb, held notes) is folded onto the start,
// so the loop is seamless.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/audio/SoundBankRecipes.h"
#include "platform/audio/SynthReverb.h"

namespace vt::soundbank {

using namespace synth;

namespace {

constexpr float kBeatSeconds = 0.5f;
constexpr std::size_t kTail = 3 * 44100;  // reverb and releases ringing past the end
constexpr std::size_t kLead = 256;        // frames of the previous bar before the first downbeat

struct Note {
    float beat;  // from the start of the bar
    float beats;
    int midi;
};

// Chords per bar (root and the three pad notes); the loop is C G Am F | C G Am F | F G Am G.
struct Chord {
    int bassRoot;
    int pad[3];
    int arp[4];
};
constexpr Chord kC{36, {60, 64, 67}, {72, 76, 79, 84}};
constexpr Chord kG{43, {59, 62, 67}, {71, 74, 79, 83}};
constexpr Chord kAm{45, {57, 60, 64}, {69, 72, 76, 81}};
constexpr Chord kF{41, {57, 60, 65}, {69, 72, 77, 81}};
constexpr const Chord* kBars[kMusicBars] = {&kC, &kG, &kAm, &kF, &kC, &kG, &kAm, &kF, &kF, &kG, &kAm, &kG};

// The melody, bar by bar.
const std::vector<Note> kMelody[kMusicBars] = {
    {{0, 1, 76}, {1, .5f, 79}, {1.5f, .5f, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, 1, 74}, {1, .5f, 71}, {1.5f, .5f, 74}, {2, 2, 79}},
    {{0, 1, 72}, {1, .5f, 76}, {1.5f, .5f, 81}, {2, 1, 79}, {3, 1, 76}},
    {{0, 1.5f, 77}, {1.5f, .5f, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, .5f, 76}, {.5f, .5f, 79}, {1, 1, 84}, {2, .5f, 83}, {2.5f, .5f, 81}, {3, 1, 79}},
    {{0, 1, 74}, {1, .5f, 79}, {1.5f, .5f, 81}, {2, 2, 83}},
    {{0, 1, 84}, {1, .5f, 83}, {1.5f, .5f, 81}, {2, 1, 76}, {3, 1, 81}},
    {{0, 1.5f, 81}, {1.5f, .5f, 79}, {2, 1, 77}, {3, 1, 76}},
    {{0, 2, 81}, {2, 1, 84}, {3, 1, 81}},
    {{0, 2, 83}, {2, 1, 86}, {3, 1, 83}},
    {{0, 1.5f, 84}, {1.5f, .5f, 83}, {2, 1, 81}, {3, 1, 76}},
    {{0, 1, 83}, {1, 1, 81}, {2, 1, 79}, {3, 1, 77}},
};

std::size_t at(std::size_t bar, float beat) {
    return bar * 4 * kMusicBeat + static_cast<std::size_t>(beat * static_cast<float>(kMusicBeat));
}

// The buses a part is rendered into.
class Mixer {
public:
    // The reverb send runs at half rate and the ducking envelope at 1/16: both are smooth, and
    // the whole mix must stay small in memory.
    explicit Mixer(std::size_t frames)
        : frames_(frames),
          out(frames * 2, 0.0f),
          reverbSend(frames / 2 + 1, 0.0f),
          delaySend(frames, 0.0f),
          duck_(frames / 16 + 1, 1.0f) {}
    std::size_t frames() const { return frames_; }
    float duck(std::size_t i) const { return duck_[i / 16]; }
    void dip(std::size_t i, float level) { duck_[i / 16] = std::min(duck_[i / 16], level); }
    void add(std::size_t i, float v, float pan, float reverb = 0, float delay = 0) {
        if (i >= frames_) return;
        out[2 * i] += v * (0.5f - 0.5f * pan) * 1.4142f;
        out[2 * i + 1] += v * (0.5f + 0.5f * pan) * 1.4142f;
        reverbSend[i / 2] += 0.5f * v * reverb;
        delaySend[i] += v * delay;
    }

private:
    std::size_t frames_;

public:
    Buffer out;  // interleaved stereo
    Buffer reverbSend, delaySend;

private:
    Buffer duck_;  // pad and bass dip a little under each kick
};

// Every part is played like a sampler: each distinct sound (a drum, a note of a given pitch and
// length) is rendered once and then mixed in wherever it occurs, which keeps the 24 seconds cheap.
using Render = Buffer (*)(int midi, float seconds);

class Sampler {
public:
    const Buffer& get(Render render, int midi, float length) {
        auto key = std::make_tuple(reinterpret_cast<std::uintptr_t>(render), midi, static_cast<int>(length * 1000));
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, render(midi, length)).first;
        return it->second;
    }

private:
    std::map<std::tuple<std::uintptr_t, int, int>, Buffer> cache_;
};

void mixIn(Mixer& m, std::size_t start, const Buffer& b, float gain, float pan, float reverb = 0, float delay = 0) {
    for (std::size_t i = 0; i < b.size(); ++i) m.add(start + i, gain * b[i], pan, reverb, delay);
}

Buffer kickSound(int, float) {
    Buffer b(seconds(0.45));
    Oscillator osc;
    Noise rng(5);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = osc.sine(48 + 110 * expDecay(t, 0.03f), kRate) * percussive(t, 0.001f, 0.17f) +
               0.15f * rng.white() * expDecay(t, 0.0015f);
    }
    return b;
}

Buffer snareSound(int, float) {
    Buffer b(seconds(0.3));
    Oscillator osc;
    Noise rng(7);
    Biquad band = Biquad::bandpass(kRate, 1900, 0.7f), hp = Biquad::highpass(kRate, 600);
    Biquad soft = Biquad::lowpass(kRate, 8000);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = soft.process(rng.white());
        b[i] = 0.45f * osc.sine(185 * (1 + 0.4f * expDecay(t, 0.01f)), kRate) * expDecay(t, 0.05f) +
               0.8f * (band.process(n) * 1.5f + 0.4f * hp.process(n)) * percussive(t, 0.001f, 0.1f);
    }
    return b;
}

// `variant` picks the noise, so neighbouring hats are not identical; `tau` is its decay.
Buffer hatSound(int variant, float tau) {
    Buffer b(seconds(tau * 6));
    Noise rng(static_cast<std::uint64_t>(variant) + 11);
    Biquad hp1 = Biquad::highpass(kRate, 7000), hp2 = Biquad::highpass(kRate, 7000);
    Biquad ring = Biquad::bandpass(kRate, 10500, 3);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = hp2.process(hp1.process(rng.white()));
        b[i] = (n + 0.5f * ring.process(n)) * percussive(t, 0.0005f, tau);
    }
    return b;
}

Buffer crashSound(int, float) {
    Buffer b(seconds(2.2));
    Noise rng(13);
    Biquad hp = Biquad::highpass(kRate, 4000), shimmer = Biquad::bandpass(kRate, 6500, 2);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = hp.process(rng.white());
        b[i] = (n + shimmer.process(n)) * percussive(t, 0.002f, 0.45f);
    }
    return b;
}

void drums(Mixer& m) {
    Sampler s;  // freed once the part is mixed
    int hatVariant = 0;
    for (std::size_t bar = 0; bar < kMusicBars; ++bar) {
        const bool lastBar = bar == kMusicBars - 1;
        for (int step = 0; step < 16; ++step) {
            const std::size_t t = at(bar, step * 0.25f);
            if (step == 0 || step == 8 || step == 10 || (bar % 4 == 3 && step == 14 && !lastBar)) {
                mixIn(m, t, s.get(kickSound, 0, 0), 0.9f, 0);
                for (std::size_t i = 0; i < seconds(0.45) && t + i < m.frames(); i += 16)
                    m.dip(t + i, 1.0f - 0.35f * expDecay(static_cast<float>(i) / kRate, 0.12f));
            }
            if (step == 4 || step == 12) mixIn(m, t, s.get(snareSound, 0, 0), 0.55f, -0.05f, 0.25f);
            if (lastBar && step >= 13)
                mixIn(m, t, s.get(snareSound, 0, 0), 0.55f * (0.5f + 0.15f * (step - 13)), -0.05f, 0.25f);
            if (step % 2 == 0)
                mixIn(m, t, s.get(hatSound, hatVariant++ % 4, 0.025f), step % 4 == 0 ? 0.15f : 0.22f, 0.3f, 0.05f);
            if (bar >= 4 && step % 2 == 1) mixIn(m, t, s.get(hatSound, hatVariant++ % 4, 0.015f), 0.08f, 0.4f, 0.05f);
            if (step == 14 && bar % 2 == 1 && !lastBar) mixIn(m, t, s.get(hatSound, 5, 0.12f), 0.18f, 0.3f, 0.05f);
        }
        if (bar % 4 == 0) mixIn(m, at(bar, 0), s.get(crashSound, 0, 0), 0.1f, -0.3f, 0.2f);
    }
}

// A plucky bass: saw and sine under a closing filter.
Buffer bassNote(int midi, float hold) {
    const float hz = midiToHz(static_cast<float>(midi));
    Buffer b(seconds(hold + 0.06f));
    Oscillator saw, sub;
    Biquad lp;
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        if (i % 32 == 0) lp.setLowpass(kRate, 250 + 1600 * expDecay(t, 0.06f), 1.2f);
        float v = 0.7f * saw.saw(hz, kRate) + 0.5f * sub.sine(hz, kRate);
        b[i] = lp.process(v) * adsr(t, 0.004f, 0.08f, 0.75f, hold, 0.05f);
    }
    return b;
}

void bass(Mixer& m) {
    Sampler s;  // freed once the part is mixed
    const int pattern[8] = {0, 0, 12, 0, 0, 7, 12, 7};
    for (std::size_t bar = 0; bar < kMusicBars; ++bar)
        for (int e = 0; e < 8; ++e) {
            const Buffer& note = s.get(bassNote, kBars[bar]->bassRoot + pattern[e], 0.2f);
            const std::size_t start = at(bar, 0.5f * e);
            for (std::size_t i = 0; i < note.size() && start + i < m.frames(); ++i)
                m.add(start + i, 0.5f * note[i] * (0.6f + 0.4f * m.duck(start + i)), 0, 0.03f);
        }
}

// A pad chord (stereo): each note a pair of saws detuned to either side, under a warm lowpass.
Buffer padChord(int bar, float hold) {
    const Chord& chord = *kBars[bar];
    const std::size_t n = seconds(hold + 0.6f);
    Buffer b(n * 2, 0.0f);
    for (int note = 0; note < 3; ++note)
        for (int side = 0; side < 2; ++side) {
            const float hz = midiToHz(static_cast<float>(chord.pad[note]) + (side ? 0.09f : -0.09f));
            Oscillator osc(0.3f * note + 0.5f * side);
            for (std::size_t i = 0; i < n; ++i) {
                float t = static_cast<float>(i) / kRate;
                b[2 * i + side] += 0.06f * osc.saw(hz, kRate) * adsr(t, 0.35f, 0.6f, 0.8f, hold, 0.6f);
            }
        }
    Biquad lp[2] = {Biquad::lowpass(kRate, 1700), Biquad::lowpass(kRate, 1700)};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = lp[i & 1].process(b[i]);
    return b;
}

void pad(Mixer& m) {
    Sampler s;  // freed once the part is mixed
    for (std::size_t bar = 0; bar < kMusicBars; ++bar) {
        // Bars with the same chord share one rendering.
        std::size_t first = 0;
        while (kBars[first] != kBars[bar]) ++first;
        const Buffer& chord = s.get(padChord, static_cast<int>(first), 4 * kBeatSeconds);
        const std::size_t start = at(bar, 0);
        for (std::size_t i = 0; i < chord.size() / 2 && start + i < m.frames(); ++i) {
            const float duck = m.duck(start + i);
            const float l = chord[2 * i] * duck, r = chord[2 * i + 1] * duck;
            m.out[2 * (start + i)] += l;
            m.out[2 * (start + i) + 1] += r;
            m.reverbSend[(start + i) / 2] += 0.15f * (l + r);
        }
    }
}

Buffer arpNote(int midi, float) {
    const float hz = midiToHz(static_cast<float>(midi));
    Buffer b(seconds(0.25));
    Oscillator osc;
    Biquad lp = Biquad::lowpass(kRate, 2800);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = lp.process(0.6f * osc.triangle(hz, kRate) + 0.25f * osc.square(hz, kRate, 0.25f)) *
               percussive(t, 0.002f, 0.07f);
    }
    return b;
}

void arpeggio(Mixer& m) {
    Sampler s;  // freed once the part is mixed
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (std::size_t bar = 4; bar < kMusicBars; ++bar)
        for (int step = 0; step < 16; ++step) {
            const float accent = step % 4 == 0 ? 1.0f : 0.7f;
            mixIn(m, at(bar, 0.25f * step), s.get(arpNote, kBars[bar]->arp[order[step % 8]], 0), 0.09f * accent, 0.35f,
                  0.15f, 0.2f);
        }
}

// The lead: a soft pulse and triangle, with vibrato easing in on longer notes.
Buffer leadNote(int midi, float hold) {
    const float hz = midiToHz(static_cast<float>(midi));
    Buffer b(seconds(hold + 0.12f));
    Oscillator pulse, tri;
    Biquad lp = Biquad::lowpass(kRate, 3200, 0.9f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float vib = 1 + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::clamp((t - 0.15f) * 4, 0.0f, 1.0f);
        float v = 0.55f * pulse.square(hz * vib, kRate, 0.35f) + 0.6f * tri.triangle(hz * vib, kRate);
        b[i] = lp.process(v) * adsr(t, 0.01f, 0.12f, 0.7f, hold, 0.1f);
    }
    return b;
}

void lead(Mixer& m) {
    Sampler s;  // freed once the part is mixed
    for (std::size_t bar = 0; bar < kMusicBars; ++bar)
        for (const Note& n : kMelody[bar])
            mixIn(m, at(bar, n.beat), s.get(leadNote, n.midi, n.beats * kBeatSeconds - 0.04f), 0.2f, 0, 0.25f, 0.3f);
}

// Dotted-eighth ping-pong echo.
void echo(Mixer& m) {
    const std::size_t d = static_cast<std::size_t>(0.75f * static_cast<float>(kMusicBeat));
    std::vector<float> l(d, 0.0f), r(d, 0.0f);  // the last `d` samples of each side
    OnePole damp(kRate, 3500);
    for (std::size_t i = 0, k = 0; i < m.frames(); ++i, k = k + 1 == d ? 0 : k + 1) {
        const float fromL = l[k], fromR = r[k];
        l[k] = m.delaySend[i] + 0.35f * damp.process(fromR);
        r[k] = 0.35f * fromL;
        m.out[2 * i] += 0.5f * fromL;
        m.out[2 * i + 1] += 0.5f * fromR;
    }
}

// The reverb runs at half rate: its tail is dark anyway, and it is the costliest stage.
void reverb(Mixer& m) {
    Reverb room(kRate / 2, 1.6f, 4500);
    float prevL = 0, prevR = 0;
    for (std::size_t i = 0; i + 1 < m.frames(); i += 2) {
        float wl, wr;
        room.process(m.reverbSend[i / 2], wl, wr);
        m.out[2 * i] += 0.25f * (prevL + wl);
        m.out[2 * i + 1] += 0.25f * (prevR + wr);
        m.out[2 * i + 2] += 0.5f * wl;
        m.out[2 * i + 3] += 0.5f * wr;
        prevL = wl;
        prevR = wr;
    }
}

// Cheap tanh-like limiter for the master.
float saturate(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27 + x * x) / (27 + 9 * x * x);
}

}  // namespace

Buffer music(std::size_t frames) {
    Mixer m(frames + kTail);
    drums(m);  // first: the others duck under its kicks
    bass(m);
    pad(m);
    arpeggio(m);
    lead(m);
    echo(m);
    reverb(m);
    foldLoop(m.out, frames, 2);
    for (float& v : m.out) v = saturate(1.1f * v);
    // Start a few milliseconds before the downbeat, so the loop's first and last samples are
    // neighbours in a continuous stretch rather than either side of a drum hit.
    std::rotate(m.out.begin(), m.out.end() - 2 * kLead, m.out.end());
    return std::move(m.out);
}

}  // namespace vt::soundbank
