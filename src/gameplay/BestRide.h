#pragma once
// The player's fastest finish of a level, kept in the data directory as rides/levelNN.replay.
//
// The file is an ordinary replay (`--replay` and `--watch N` play it), gzip-compressed: unpacked
// (`zcat`), it is JSON lines, a header then one line per frame with the frame time and input. The
// header carries the level, bike and seed plus the finish time, the split time at each signal
// post passed, and "poses": the world pose of each drawn part of the bike and rider after every
// frame, which is what the ghost shows, packed (RidePoses.h) with its length and CRC-32:
//   {"replay":"vantrel","version":1,"scene":"scene2",...,"time":41.2,"splits":[12.1,30.4],
//    "poses":{"format":1,"frames":2472,"bytes":190211,"crc32":...,"data":"<base64 of gzip>"}}
// Frame times, inputs and times come back bit for bit; poses within the grid of RidePoses.h.
//
// Files of the first kind (plain text, "pose": [[px, py, pz, qx, qy, qz, qw], ...] on every frame
// line, some 6.5 MB for a 40 s ride) are still read; the next best replaces them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputFrame.h"

struct RidePose {
    vt::Vec3 position;
    vt::Quat rotation;
};

struct RideFrame {
    float dt = 0;
    vt::InputFrame input;
    std::vector<RidePose> pose;
};

struct BestRide {
    int level = 0;
    int bike = 0;
    unsigned long long seed = 1;
    double time = 0;             // seconds from the attempt's first frame to the finish
    std::vector<double> splits;  // the same clock at each signal post, in the order passed
    std::vector<RideFrame> frames;
};

namespace bestride {

// <dataDir>/rides/levelNN.replay
std::string path(const std::string& dataDir, int level);

// Nothing when the file is missing (error left empty) or damaged (error says what and where).
std::optional<BestRide> read(const std::string& file, std::string& error);
// The same for a file's bytes; `name` names it in errors.
std::optional<BestRide> parse(std::string_view bytes, const std::string& name, std::string& error);

// The file's bytes for a ride. Empty with `error` when the ride cannot be kept (too long).
std::string encode(const BestRide& ride, std::string& error);

// Replaces the file crash-safely (temp file, fsync, rename), creating rides/ when needed.
bool write(const std::string& file, const BestRide& ride, std::string& error);

}  // namespace bestride
