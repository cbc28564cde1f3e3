#pragma once
// Every frame time of a run, for its average and percentiles in the report (the smoothed figure
// on screen follows the last frames only).
#include <cstddef>
#include <vector>

namespace vt {

class FrameTimes {
public:
    void add(float ms);
    std::size_t count() const { return ms_.size(); }
    float average() const;
    // The frame time that `fraction` (0..1) of the frames stay at or under; 0 with no frames.
    float percentile(float fraction) const;

private:
    static constexpr std::size_t kMax = 1u << 20;  // about 4.8 hours at 60 fps
    std::vector<float> ms_;
    double sum_ = 0;
};

}  // namespace vt
