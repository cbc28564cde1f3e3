#pragma once
// Milliseconds since this process was started, for start-up measurements only (the report's
// `startup` section). Never for game logic: the simulation does not read clocks.
#include <cstddef>
#include <string>
#include <vector>

namespace vt {

// From the kernel's record of the process start (10 ms resolution, so up to 10 ms too late).
double msSinceLaunch();
// The process start on CLOCK_MONOTONIC, in ms, so an outside timer can line its clock up.
double launchMonotonicMs();

// A named moment of the start-up ("window module loaded", "GL context made", ...), noted from any
// thread. The report's `startup` section lists them in the order they came, so where each
// millisecond before the first frame goes is seen in every run. Only the first kMaxLaunchMarks
// are kept.
struct LaunchMark {
    std::string stage;
    double ms = -1;  // since the process started
};
inline constexpr std::size_t kMaxLaunchMarks = 32;
void markLaunch(const char* stage);
std::vector<LaunchMark> launchMarks();

}  // namespace vt
