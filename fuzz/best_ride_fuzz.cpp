// The best ride reader on any bytes (either kind, compressed or not): a ride or one error line.
// The pose unpacker on the same bytes, as the file's checksum would hide most of it otherwise.
// What it read, written again and read back, is the same ride, and a second round changes
// nothing at all (packed poses sit on their grid).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "gameplay/BestRide.h"
#include "gameplay/RidePoses.h"

namespace {

bool same(const BestRide& a, const BestRide& b) {
    if (a.level != b.level || a.bike != b.bike || a.seed != b.seed || a.time != b.time || a.splits != b.splits ||
        a.frames.size() != b.frames.size())
        return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const RideFrame &x = a.frames[i], &y = b.frames[i];
        if (x.dt != y.dt || !(x.input == y.input) || x.pose.size() != y.pose.size()) return false;
        for (std::size_t p = 0; p < x.pose.size(); ++p)
            if (!(x.pose[p].position == y.pose[p].position) || !(x.pose[p].rotation == y.pose[p].rotation))
                return false;
    }
    return true;
}

// The same bytes as packed poses (past the file's checksums): unpacked or refused, and what
// unpacks packs and unpacks again to the very same poses.
void packedPoses(std::string_view bytes) {
    std::uint64_t count = 0;
    for (std::size_t i = 0, shift = 0; i < bytes.size() && shift < 64; ++i, shift += 7) {
        count |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]) & 0x7f) << shift;
        if (!(static_cast<unsigned char>(bytes[i]) & 0x80)) break;
    }
    if (count > 20000) return;
    std::vector<RideFrame> frames(count);
    if (bestride::unpackPoses(bytes, frames)) return;
    std::string error;
    const std::string again = bestride::packPoses(frames, error);
    if (again.empty()) std::abort();
    std::vector<RideFrame> back(count);
    if (bestride::unpackPoses(again, back)) std::abort();
    for (std::size_t i = 0; i < count; ++i) {
        if (back[i].pose.size() != frames[i].pose.size()) std::abort();
        for (std::size_t p = 0; p < back[i].pose.size(); ++p)
            if (!(back[i].pose[p].position == frames[i].pose[p].position) ||
                !(back[i].pose[p].rotation == frames[i].pose[p].rotation))
                std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    packedPoses(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto ride = bestride::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.replay", error);
    if (!ride) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string once = bestride::encode(*ride, error);
    if (once.empty()) return 0;  // over the limits a file may be written with
    auto again = bestride::parse(once, "again.replay", error);
    if (!again || again->frames.size() != ride->frames.size() || again->time != ride->time) std::abort();
    auto third = bestride::parse(bestride::encode(*again, error), "third.replay", error);
    if (!third || !same(*third, *again)) std::abort();
    return 0;
}
