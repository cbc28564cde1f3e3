#pragma once
// A recorded ride: what the run started with, then per frame the frame time and the whole input
// of that frame. Feeding both back to the same build repeats the ride bit for bit, because the
// simulation reads nothing else (fixed steps, seeded random numbers, no wall clock).
//
// File: JSON lines. The writer only ever hands whole lines to the system, so a recording cut
// short by a crash or a kill ends at a line end (or, on a full disk, in one damaged last line that
// the reader drops).
//   {"replay": "vantrel", "version": 1, "scene": "testtrack", "seed": 1, "level": -1, "bike": -1}
//   {"dt": 0.016666668, "input": {"keys": ["UpArrow"], "down": ["UpArrow"]}}
//   ...
// Floats survive the text unchanged (shortest round-trip form), so the frame times and tilt
// readings come back exactly. A gzip-compressed file (as best rides are kept) is read as the
// lines it unpacks to.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputFrame.h"

namespace app {

struct ReplayHeader {
    std::string scene;  // the scene name the run started in
    unsigned long long seed = 1;
    int level = -1;
    int bike = -1;
    std::string ads = "";   // the ad networks' --ads LIST in force (with autoclose), "" for none
    bool practice = false;  // --practice: R rewinds instead of restarting, so the ride needs it again
};

struct ReplayFrame {
    float dt = 0;
    vt::InputFrame input;
};

// What a header may hold: the values the command line accepts.
inline constexpr int kReplayMaxBike = 6;
// The longest recording (frames): some 4.8 hours at 60 frames a second.
inline constexpr long long kReplayMaxFrames = 1LL << 20;

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    // Set when the last line was cut short (a recording of a run that was killed or crashed):
    // every frame before it was kept. One line for the log.
    std::string warning;
};

// Null with one line naming the file, the line and what is wrong. Only a regular file is read,
// up to a size limit; a damaged last line is dropped (see Replay::warning), a damaged line before
// the end fails the whole file.
std::optional<Replay> readReplay(const std::string& path, std::string& error);
// The same for the text of a replay; `path` names it in errors.
std::optional<Replay> parseReplay(std::string_view text, const std::string& path, std::string& error);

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
    bool writeOut();  // writes the buffered whole lines

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string pending_;  // whole lines not yet written
    long long frames_ = 0;
    bool failed_ = false;
};

}  // namespace app
