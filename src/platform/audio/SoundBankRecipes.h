#pragma once
// Private to the sound bank: the recipe of every named clip. Each recipe returns exactly
// `frames` frames of float samples (interleaved when stereo), not yet normalized.
#include <cstddef>

#include "platform/audio/Synth.h"

namespace vt::soundbank {

inline constexpr float kRate = 44100.0f;

struct Recipe {
    const char* name;
    int channels;
    std::size_t frames;
    bool loop;
    float peak;  // level the clip is normalized to, which sets the mix between clips
    synth::Buffer (*make)(std::size_t frames);
};

synth::Buffer engine(std::size_t frames);
synth::Buffer music(std::size_t frames);
synth::Buffer boneCrack(std::size_t frames);
synth::Buffer hit(std::size_t frames);
synth::Buffer crowdOoh(std::size_t frames);
synth::Buffer crowdCheer(std::size_t frames);
synth::Buffer starPickup(std::size_t frames);
synth::Buffer explosion(std::size_t frames);
synth::Buffer checkpoint(std::size_t frames);
synth::Buffer dialog(std::size_t frames);
synth::Buffer click(std::size_t frames);

// The engine loop: 70 firing pulses of 630 samples (70 Hz at pitch 1), one second.
inline constexpr std::size_t kEnginePulse = 630;
inline constexpr std::size_t kEngineFrames = kEnginePulse * 70;
// The music: 12 bars of 4/4 at 120 beats per minute, 24 seconds.
inline constexpr std::size_t kMusicBeat = 22050;
inline constexpr std::size_t kMusicBars = 12;
inline constexpr std::size_t kMusicFrames = kMusicBeat * 4 * kMusicBars;

constexpr std::size_t seconds(double s) { return static_cast<std::size_t>(s * 44100.0 + 0.5); }

}  // namespace vt::soundbank
