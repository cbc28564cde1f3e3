#pragma once
// A named sound: what the bank knows before synthesizing it (ClipInfo) and its samples (ClipPcm).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct ClipInfo {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::size_t frames = 0;
    bool loop = false;  // made to loop seamlessly
    float length() const { return static_cast<float>(frames) / static_cast<float>(sampleRate); }
};

// 16-bit interleaved samples.
struct ClipPcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

}  // namespace vt
