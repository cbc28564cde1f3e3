#pragma once
// Milliseconds since this process was started, for start-up measurements only (the report's
// `startup` section). Never for game logic: the simulation does not read clocks.
namespace vt {

// From the kernel's record of the process start (10 ms resolution, so up to 10 ms too late).
double msSinceLaunch();
// The process start on CLOCK_MONOTONIC, in ms, so an outside timer can line its clock up.
double launchMonotonicMs();

}  // namespace vt
