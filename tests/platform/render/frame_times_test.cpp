// The report's average and 95th-percentile frame time.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/render/FrameTimes.h"

namespace vt {
namespace {

struct Case {
    const char* name;
    std::vector<float> ms;
    float average, p95, median;
};

TEST(FrameTimes, AverageAndPercentiles) {
    std::vector<float> twentyWithOneHitch(19, 10.0f);
    twentyWithOneHitch.push_back(50);
    std::vector<float> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(static_cast<float>(i));
    const Case cases[] = {
        {"none", {}, 0, 0, 0},
        {"one", {16}, 16, 16, 16},
        // One hitch in twenty frames is the slowest 5 %: the 95th percentile stays at 10.
        {"a hitch in twenty", twentyWithOneHitch, 12, 10, 10},
        {"1..100, any order", hundred, 50.5f, 95, 50},
        {"negative and NaN are dropped", {-1, 8, std::numeric_limits<float>::quiet_NaN()}, 8, 8, 8},
    };
    for (const Case& c : cases) {
        FrameTimes t;
        for (float ms : c.ms) t.add(ms);
        EXPECT_FLOAT_EQ(t.average(), c.average) << c.name;
        EXPECT_FLOAT_EQ(t.percentile(0.95f), c.p95) << c.name;
        EXPECT_FLOAT_EQ(t.percentile(0.5f), c.median) << c.name;
    }
}

}  // namespace
}  // namespace vt
