#pragma once
// The process's memory use, for the run report and the benchmarks (Linux /proc; 0 elsewhere).
namespace vt {

double peakResidentMegabytes();     // VmHWM
double currentResidentMegabytes();  // VmRSS
// The part of the resident memory that is the process's own (heap, stacks, driver buffers), not
// mapped library files (Mesa's llvmpipe alone maps some 60 MB of LLVM).
double anonymousResidentMegabytes();  // RssAnon

}  // namespace vt
