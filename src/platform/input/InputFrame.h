#pragma once
// The complete input of one frame: what every query of vt::Input answers from. Backends build one
// per frame; a recorder stores it (toJson) and a replay feeds it back (fromJson) so the game sees
// exactly the same input again. Round trips are exact (floats survive the JSON text unchanged).
//
// JSON form (every member optional; absent = the default shown):
//   {"keys": ["Space", "LeftArrow"],      keys held this frame
//    "down": ["Space"], "up": ["A"],      keys that went down / up this frame
//    "touches": [{"id": 0, "pos": [640, 360], "delta": [0, 0], "phase": "began"}],
//    "accel": [0, 0, -1],                 accelerometer in g, screen axes (x right, y up, z out)
//    "pads": [{"buttons": [2], "stick": [0.5, 0]}],   pads[0] is "joystick 1"
//    "screen": [1280, 720],               drawable pixels
//    "orientation": "landscapeLeft"}
#include <bitset>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace vt {

inline constexpr int kPadButtonCount = 20;  // "joystick N button 0" .. "button 19"
inline constexpr int kMaxPads = 16;         // "joystick 1" .. "joystick 16"
inline constexpr int kMaxTouches = 64;      // fingers at once in one frame

struct PadState {
    std::uint32_t buttons = 0;  // bit b = button b held
    Vec2 leftStick;             // -1..1, x right, y up; no dead zone applied
    bool button(int b) const { return b >= 0 && b < kPadButtonCount && ((buttons >> b) & 1u); }
    void setButton(int b, bool on) {
        if (b < 0 || b >= kPadButtonCount) return;
        if (on)
            buttons |= (1u << b);
        else
            buttons &= ~(1u << b);
    }
    bool operator==(const PadState&) const = default;
};

struct InputFrame {
    std::bitset<kKeyCount> held, down, up;
    std::vector<Touch> touches;   // in the order they began
    Vec3 acceleration{0, 0, -1};  // device lying flat, screen up
    std::vector<PadState> pads;
    Vec2 screenSize{1280, 720};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

    bool operator==(const InputFrame& o) const {
        return held == o.held && down == o.down && up == o.up && touches == o.touches &&
               acceleration == o.acceleration && pads == o.pads && screenSize == o.screenSize &&
               orientation == o.orientation;
    }

    nlohmann::json toJson() const;
    // Fills `out` from j; on a fault returns what is wrong (with the member's name) and leaves
    // `out` untouched.
    static std::optional<std::string> fromJson(const nlohmann::json& j, InputFrame& out);
};

}  // namespace vt
