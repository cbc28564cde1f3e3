/*
 * Finds one named line in /proc/self/status and divides its kB figure by 1024; a missing file or
 * name gives 0.
 */
#include "platform/render/ProcessMemory.h"

#include <fstream>
#include <string>

namespace vt {

namespace {
double statusField(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == name) {
            double kb = 0;
            in >> kb;
            return kb / 1024;
        }
        // Drops the rest of the line, so only line labels are compared with the name.
        in.ignore(1 << 12, '\n');
    }
    return 0;
}
}  // namespace

double peakResidentMegabytes() { return statusField("VmHWM:"); }
double currentResidentMegabytes() { return statusField("VmRSS:"); }
double anonymousResidentMegabytes() { return statusField("RssAnon:"); }

}  // namespace vt
