#include "platform/render/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace vt {

void FrameTimes::add(float ms) {
    if (!(ms >= 0) || ms_.size() >= kMax) return;
    ms_.push_back(ms);
    sum_ += ms;
}

float FrameTimes::average() const {
    return ms_.empty() ? 0 : static_cast<float>(sum_ / static_cast<double>(ms_.size()));
}

float FrameTimes::percentile(float fraction) const {
    if (ms_.empty()) return 0;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Nearest rank: the smallest value with at least `fraction` of the frames at or under it.
    auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<float>(ms_.size())));
    rank = std::clamp<std::size_t>(rank, 1, ms_.size());
    std::vector<float> sorted = ms_;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(rank - 1), sorted.end());
    return sorted[rank - 1];
}

}  // namespace vt
