#pragma once
// Seeded random numbers for game logic (--seed). The distributions are our own so the sequence
// is the same with every standard library.
#include <cstdint>
#include <random>

namespace vt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Uniform in [0, 1).
    float value() { return static_cast<float>((gen_() >> 40) * (1.0 / 16777216.0)); }
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // Uniform integer in [lo, hi).
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(gen_() % static_cast<std::uint64_t>(hi - lo));
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace vt
