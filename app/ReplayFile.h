#pragma once
// A recorded ride: what the run started with, then per frame the frame time and the whole input
// of that frame. Feeding both back to the same build repeats the ride bit for bit, because the
// simulation reads nothing else (fixed steps, seeded random numbers, no wall clock).
//
// File: JSON lines.
//   {"replay": "vantrel", "version": 1, "scene": "testtrack", "seed": 1, "level": -1, "bike": -1}
//   {"dt": 0.016666668, "input": {"keys": ["UpArrow"], "down": ["UpArrow"]}}
//   ...
// Floats survive the text unchanged (shortest round-trip form), so the frame times and tilt
// readings come back exactly.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputFrame.h"

namespace app {

struct ReplayHeader {
    std::string scene;  // the scene name the run started in
    unsigned long long seed = 1;
    int level = -1;
    int bike = -1;
    std::string ads = "";  // the ad networks' --ads SPEC in force (with autoclose), "" for none
};

struct ReplayFrame {
    float dt = 0;
    vt::InputFrame input;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
};

// Null with one line naming the file, the line and what is wrong.
std::optional<Replay> readReplay(const std::string& path, std::string& error);

class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Creates (truncates) the file and writes the header. False with a one-line error.
    bool open(const std::string& path, const ReplayHeader& header, std::string& error);
    // False once anything could not be written (the file is then incomplete).
    bool add(float dt, const vt::InputFrame& input);
    // Flushes and closes; false when anything could not be written.
    bool close(std::string& error);
    long long frameCount() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    long long frames_ = 0;
    bool failed_ = false;
};

}  // namespace app
