#pragma once
// Turns device events (key down/up, finger down/move/up, pad buttons) into one InputFrame per
// frame, with the touch phases and the key went-down / went-up sets worked out. Both backends feed
// it: SDL with its events, the scripted input with the events of the frame's script.
//
// Rules:
//   - A key pressed and released within one frame is reported down and up in that frame.
//   - A touch is reported Began in the first frame, even if it also lifted in that frame (then it
//     is reported Ended in the next one), so a quick tap is never lost.
//   - Later frames report Moved when the position changed since the last frame, else Stationary.
//   - Ended / Cancelled touches are reported once and then dropped.
//   - A finger id that comes down again before its previous touch was reported ended waits one
//     frame, so one frame never holds two touches with the same id.
#include <vector>

#include "platform/input/InputFrame.h"

namespace vt {

class InputCollector {
public:
    void keyDown(Key k);
    void keyUp(Key k);
    // Releases every held key (reported up) and cancels every touch, e.g. on focus loss.
    void releaseAll();

    void touchDown(int id, Vec2 pos);
    void touchMove(int id, Vec2 pos);
    void touchUp(int id, Vec2 pos);
    void touchUp(int id);  // where it last was
    void touchCancel(int id);
    // Lowest id that no live touch uses (for the mouse and for SDL's large finger ids).
    int freeTouchId() const;
    bool touchLive(int id) const;

    void setPadCount(int n);
    void padButton(int pad, int button, bool down);
    void padStick(int pad, Vec2 stick);
    void setAcceleration(Vec3 a) { accel_ = a; }
    void setScreenSize(Vec2 size) { screen_ = size; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }
    const InputFrame& last() const { return last_; }
    bool keyHeld(Key k) const { return held_[static_cast<std::size_t>(k)]; }
    const std::vector<PadState>& pads() const { return pads_; }

    // The frame so far, and the start of the next one.
    InputFrame takeFrame();
    // Starts from a known frame (a replayed one), so events after it continue from its state.
    void resetTo(const InputFrame& f);

private:
    struct Finger {
        int id;
        Vec2 pos, reported;
        bool begin = true;  // not yet reported
        bool end = false;
        bool cancel = false;
        bool gone = false;  // ended/cancelled was reported: drop
    };
    Finger* live(int id);
    const Finger* live(int id) const;

    std::bitset<kKeyCount> held_, down_, up_;
    std::vector<Finger> fingers_;
    std::vector<PadState> pads_;
    Vec3 accel_{0, 0, -1};
    Vec2 screen_{1280, 720};
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    InputFrame last_;
};

}  // namespace vt
