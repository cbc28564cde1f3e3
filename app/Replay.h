#pragma once
// --record FILE and --replay FILE. Recording stores, after every frame, the frame time the runner
// used and the input the frame saw; replaying answers each frame with the recorded input and
// runs it with the recorded frame time, then stops when the recording ends. Works headless and in
// the window alike (in the window the SDL input still runs for quit and window events, but the
// game reads the recorded input).
#include <memory>
#include <string>

#include "Options.h"
#include "platform/loop/Engine.h"

namespace vt {
class ScriptedInput;
}

namespace app {

class Runner;

// Before the engine exists: a replay brings the scene, seed, level and bike it was recorded
// with. False with a one-line error for an unreadable replay or a --scene that differs from it.
bool applyReplayOptions(Options& options, std::string& error);

// The input service of a --replay run: the recorded frames, in order. Null with an error.
std::shared_ptr<vt::ScriptedInput> makeReplayInput(const Options& options, std::string& error);

// After the start scene loaded: installs the recorder (--record) or the recorded frame times and
// the stop at the end of the recording (--replay). False with a one-line error.
bool attachReplay(Runner& runner, std::string& error);

}  // namespace app
