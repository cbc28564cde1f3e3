#pragma once
// The player's fastest finish of a level, kept in the data directory as rides/levelNN.replay.
//
// The file is an ordinary replay (JSON lines, `--replay` plays it): the header carries the level,
// bike and seed plus the finish time and the split time at each signal post passed; every frame
// line carries the frame time and input, and the world pose of each drawn part of the bike and
// rider after that frame ("pose": [[px, py, pz, qx, qy, qz, qw], ...]), which is what the ghost
// shows. Every float is written so that it reads back bit for bit (the pose in nine digits, or
// its shortest digits outside 1e-4..1e7).
#include <optional>
#include <string>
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

// Replaces the file crash-safely (temp file, fsync, rename), creating rides/ when needed.
bool write(const std::string& file, const BestRide& ride, std::string& error);

}  // namespace bestride
