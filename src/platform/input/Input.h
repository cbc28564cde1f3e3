#pragma once
// The game's view of the player's input: keys, raw axes, touches, tilt, pads, screen orientation.
// Every answer comes from the current frame's InputFrame, taken once at the start of the frame
// (phase 1 of the frame order), so all behaviours of a frame see the same input.
//
//   auto* in = engine().service<vt::Input>();
//   if (in->getKeyDown(vt::Key::Escape)) ...            // the device's back key
//   float h = in->getAxisRaw("Horizontal");             // -1, 0 or 1 from keys (pad stick: analog)
//   for (const vt::Touch& t : in->touches()) ...        // pixels, top-left origin
//   if (in->getJoystickButton(1, 2)) ...                // "joystick 1 button 2"
//
// Keys: see Key.h. Escape is the back key.
// Axes: "Horizontal" = right/D minus left/A, "Vertical" = up/W minus down/S (both held: 0). When the
//   keys give 0, pad 1's left stick (dead zone 0.19) or d-pad gives the value.
// Pad buttons (SDL game controller layout):
//   0 A (south), 1 B (east), 2 X (west), 3 Y (north), 4 left shoulder, 5 right shoulder, 6 back,
//   7 start, 8 left stick press, 9 right stick press, 10 guide, 11-14 d-pad up/down/left/right.
//   The right trigger also holds button 2 and the left trigger button 1, so triggers work as
//   throttle (button 2) and brake (button 1).
// Accelerometer: in g along the screen's axes (x right, y up, z out of the screen); lying flat it
//   reads (0, 0, -1). Without a sensor it is emulated: Q or ',' tilts left (x = -0.6), E or '.'
//   tilts right (x = +0.6), else pad 1's left stick x (dead zone 0.19).
// Touches: real fingers and the left mouse button; with multi-touch off only the first touch is
//   reported.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputFrame.h"
#include "platform/loop/EngineSystem.h"

namespace vt {

class Input : public EngineSystem {
public:
    ~Input() override = default;

    bool getKey(Key k) const { return bit(frame_.held, k); }
    bool getKeyDown(Key k) const { return bit(frame_.down, k); }
    bool getKeyUp(Key k) const { return bit(frame_.up, k); }
    // By name: key names (Key.h), and "joystick N button B" / "joystick button B" (any pad).
    // An unknown name answers false and logs one line (once per name).
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool backKeyDown() const { return getKeyDown(Key::Escape); }
    // Marks the back key (Escape) as gone down in this frame, for every later query of the frame:
    // the UI's focus navigation turns pad B into the back key this way. Recorders keep the raw
    // frame, so a replay derives it again.
    void pressBackKey();

    // "Horizontal" or "Vertical"; other names answer 0 and log one line (once per name).
    float getAxisRaw(std::string_view axis) const;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch i of this frame (0 <= i < touchCount()); out of range answers a default Touch and logs.
    Touch getTouch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on);

    Vec3 acceleration() const { return frame_.acceleration; }
    ScreenOrientation screenOrientation() const { return frame_.orientation; }
    Vec2 screenSize() const { return frame_.screenSize; }

    // joystick: 1-based pad number, 0 = any pad. button: 0..19.
    bool getJoystickButton(int joystick, int button) const;
    int joystickCount() const { return static_cast<int>(frame_.pads.size()); }
    // The button went down (up) since the previous frame; joystick 0 = any pad.
    bool getJoystickButtonDown(int joystick, int button) const;
    bool getJoystickButtonUp(int joystick, int button) const;
    // Pad `joystick`'s left stick (1-based; no dead zone); zero without that pad.
    Vec2 padStick(int joystick) const;

    // The whole input of this frame (for recorders and replays).
    const InputFrame& frame() const { return frame_; }
    // Number of frames taken so far; the frame being answered is frameIndex() - 1.
    long long frameIndex() const { return frameIndex_; }
    // Called right after each frame was taken (a recorder stores it here).
    void setFrameListener(std::function<void(const InputFrame&)> fn) { listener_ = std::move(fn); }

    // Replays: the game reads `f` as this frame's input. For a replayed frame, where the backend
    // does not poll (Engine::runFrame): the frame count stays, no listener hears it.
    void publishReplayed(InputFrame f);
    // While set, every frame the backend takes is answered with the given frame instead (a watched
    // ride); what the player really did stays readable through ownFrame().
    void setOverride(std::optional<InputFrame> f) { override_ = std::move(f); }
    bool overridden() const { return override_.has_value(); }
    const InputFrame& ownFrame() const { return override_ ? own_ : frame_; }
    bool facesPlayer() const override { return true; }

protected:
    // Backends call this once per frame from pollInput().
    void publish(InputFrame f);

private:
    static bool bit(const std::bitset<kKeyCount>& b, Key k) {
        auto i = static_cast<std::size_t>(k);
        return i > 0 && i < static_cast<std::size_t>(kKeyCount) && b[i];
    }
    enum class Query { Held, Down, Up };
    bool byName(std::string_view name, Query q) const;
    bool padQuery(int pad, int button, Query q) const;
    void warnOnce(const std::string& line) const;
    void filterTouches();

    InputFrame frame_;
    std::vector<PadState> previousPads_;
    std::vector<Touch> touches_;
    bool multiTouch_ = true;
    long long frameIndex_ = 0;
    std::function<void(const InputFrame&)> listener_;
    std::optional<InputFrame> override_;
    InputFrame own_;
    mutable std::vector<std::string> warned_;
};

// Dead zone of pad sticks for the axes and the emulated tilt.
inline constexpr float kStickDeadZone = 0.19f;

}  // namespace vt
