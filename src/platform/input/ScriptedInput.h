#pragma once
// Input for headless runs, tests and tools: what the player does is written down per frame, either
// from code or from a script file. Frame N is the N-th frame this input takes (0-based: the first
// engine frame is frame 0). Events for a frame that has already been taken apply at the next one.
//
// From code (events accumulate; one call per event):
//   in.keyDown(Key::Space, 10).keyUp(Key::Space, 12);      // held in frames 10 and 11
//   in.tapKey(Key::Escape, 5);                              // down at 5, up at 6
//   in.touchBegin(0, {100, 600}, 3).touchMove(0, {120, 600}, 4).touchEnd(0, 8);
//   in.setTilt({0.3f, 0, -1}, 20);  in.padButton(1, 2, true, 0);
//
// Script file: JSON lines (one object per line; blank lines and lines starting with '#' skipped)
// or one JSON array of the same objects:
//   {"frame": 3, "down": ["Space"], "up": ["LeftArrow"], "tap": ["Escape"],
//    "touches": [{"id": 0, "phase": "began", "pos": [100, 600]},
//                {"id": 1, "phase": "moved", "pos": [700, 600]},
//                {"id": 2, "phase": "ended"}, {"id": 3, "phase": "cancelled"}],
//    "tilt": [0.3, 0, -1],                     (or a number: the x reading, y = 0, z = -1)
//    "pads": [{"pad": 1, "down": [2], "up": [1], "stick": [0.5, 0]}],
//    "screen": [1920, 1080], "orientation": "landscapeRight"}
//   {"frame": 40, "state": { ...a whole InputFrame, see InputFrame.h... }}
// A "state" line answers that frame exactly as written (what a replay stores); events after it
// continue from that state.
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputCollector.h"

namespace vt {

class ScriptedInput : public Input {
public:
    explicit ScriptedInput(Vec2 screenSize = {1280, 720});

    ScriptedInput& keyDown(Key k, long long frame);
    ScriptedInput& keyUp(Key k, long long frame);
    ScriptedInput& tapKey(Key k, long long frame);  // down at frame, up at frame + 1
    ScriptedInput& touchBegin(int id, Vec2 pos, long long frame);
    ScriptedInput& touchMove(int id, Vec2 pos, long long frame);
    ScriptedInput& touchEnd(int id, long long frame);
    ScriptedInput& touchEnd(int id, Vec2 pos, long long frame);
    ScriptedInput& touchCancel(int id, long long frame);
    ScriptedInput& setTilt(Vec3 acceleration, long long frame);
    ScriptedInput& padButton(int pad, int button, bool down, long long frame);  // pad: 1-based
    ScriptedInput& padStick(int pad, Vec2 stick, long long frame);
    ScriptedInput& setScreen(Vec2 size, ScreenOrientation o, long long frame);
    // Answers frame `frame` exactly with f.
    ScriptedInput& setFrame(long long frame, InputFrame f);

    // Adds the events of a script (see above). False with a message naming the line and member.
    bool loadScriptText(const std::string& text, std::string& error);
    bool loadScriptFile(const std::string& path, std::string& error);

    // The frame the next pollInput() takes.
    long long nextFrame() const { return frameIndex(); }
    void pollInput() override;

private:
    using Event = std::function<void(InputCollector&)>;
    ScriptedInput& at(long long frame, Event e);
    bool loadEntry(const nlohmann::json& j, std::string& error);

    InputCollector collector_;
    std::multimap<long long, Event> events_;
    std::map<long long, InputFrame> frames_;
};

}  // namespace vt
