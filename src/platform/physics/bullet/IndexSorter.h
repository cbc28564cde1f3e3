#pragma once
// Sorts a list of array places and drops repeats. The per-step passes sort short lists of pair,
// manifold and object places many times a step; a bit set over the array does it in one sweep.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vt::physics_detail {

class IndexSorter {
public:
    // Every value in v lies in [0, universe).
    void sortUnique(std::vector<int>& v, int universe) {
        const std::size_t words = (static_cast<std::size_t>(std::max(universe, 0)) + 63) / 64;
        if (v.size() < 16 || words > 4 * v.size()) {
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            return;
        }
        if (bits_.size() < words) bits_.resize(words, 0);
        for (int i : v) bits_[static_cast<std::size_t>(i) >> 6] |= std::uint64_t(1) << (i & 63);
        v.clear();
        for (std::size_t w = 0; w < words; ++w)
            for (std::uint64_t b = bits_[w]; b; b &= b - 1) v.push_back(static_cast<int>(w * 64 + __builtin_ctzll(b)));
        std::fill(bits_.begin(), bits_.begin() + static_cast<std::ptrdiff_t>(words), 0);
    }

private:
    std::vector<std::uint64_t> bits_;  // all clear between calls
};

}  // namespace vt::physics_detail
