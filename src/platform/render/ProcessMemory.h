#pragma once
// The process's memory use, for the run report and the benchmarks (Linux /proc; 0 elsewhere).
namespace vt {

double peakResidentMegabytes();     // VmHWM
double currentResidentMegabytes();  // VmRSS

}  // namespace vt
