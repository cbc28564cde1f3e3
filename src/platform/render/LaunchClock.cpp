#include "platform/render/LaunchClock.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace vt {

namespace {

double clockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Start time in ms of boot time (the kernel counts it in clock ticks since boot); -1 if unreadable.
double startBootMs() {
    std::FILE* f = std::fopen("/proc/self/stat", "rb");
    if (!f) return -1;
    char buf[1024];
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name may hold spaces and parentheses: fields are counted after the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    int field = 2;
    for (; *p && field < 22; ++p)
        if (*p == ' ') ++field;
    unsigned long long ticks = 0;
    if (std::sscanf(p, "%llu", &ticks) != 1) return -1;
    return static_cast<double>(ticks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Both clocks read once: the offset between them holds for the whole run.
struct Origin {
    double bootAtStart = startBootMs();
    double monoMinusBoot = clockMs(CLOCK_MONOTONIC) - clockMs(CLOCK_BOOTTIME);
};

const Origin& origin() {
    static const Origin o;
    return o;
}

}  // namespace

double msSinceLaunch() {
    const Origin& o = origin();
    if (o.bootAtStart < 0) return -1;
    return clockMs(CLOCK_BOOTTIME) - o.bootAtStart;
}

double launchMonotonicMs() {
    const Origin& o = origin();
    return o.bootAtStart < 0 ? -1 : o.bootAtStart + o.monoMinusBoot;
}

namespace {
std::mutex gMarksMu;
std::vector<LaunchMark> gMarks;
}  // namespace

void markLaunch(const char* stage) {
    const double now = msSinceLaunch();
    std::lock_guard lock(gMarksMu);
    if (gMarks.size() < kMaxLaunchMarks) gMarks.push_back({stage, now});
}

std::vector<LaunchMark> launchMarks() {
    std::lock_guard lock(gMarksMu);
    return gMarks;
}

}  // namespace vt
