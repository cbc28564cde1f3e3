#pragma once
// A small feedback-delay-network reverb (8 lines, Hadamard mixing, damped feedback): mono in,
// stereo out. Used on the music and on the clips that need a sense of space.
#include <array>
#include <vector>

#include "platform/audio/Synth.h"

namespace vt::synth {

class Reverb {
public:
    // rt60: seconds for the tail to fall by 60 dB; damping: cutoff of the feedback lowpass.
    Reverb(float fs, float rt60, float dampingHz = 5000.0f, float size = 1.0f);
    // Returns the wet signal for one input sample.
    void process(float in, float& left, float& right);

private:
    struct Line {
        std::vector<float> buf;
        std::size_t pos = 0;
        float gain = 0;
        OnePole damp;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos = 0;
        float process(float x);
    };
    std::array<Line, 8> lines_;
    std::array<Allpass, 2> diffusers_;
};

// Mixes a reverb of a mono clip into it; the tail is cut where the clip ends (clips end with a fade).
void addReverbMono(Buffer& b, float fs, float rt60, float wet, float dampingHz = 5000.0f);

}  // namespace vt::synth
