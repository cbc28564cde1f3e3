#pragma once
// One finger on the screen (the mouse's left button counts as a finger too).
// Positions are in drawable pixels with the origin at the top-left corner, the same space the UI
// lays out and hit-tests in.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace vt {

// A touch's life: Began (the frame it went down) → Moved / Stationary (each later frame, by
// whether it moved) → Ended (the frame it lifted) or Cancelled (the system took it away, e.g. focus
// lost). Ended and cancelled touches are reported once, then they are gone.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

std::string_view touchPhaseName(TouchPhase p);  // "began", "moved", ...
// Also accepts "canceled". False when unknown.
bool touchPhaseFromName(std::string_view name, TouchPhase& out);

struct Touch {
    int fingerId = 0;    // small number, stable for the life of the touch, lowest free first
    Vec2 position;       // pixels, top-left origin
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const Touch&) const = default;
    bool active() const { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }
};

enum class ScreenOrientation : std::uint8_t { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

std::string_view orientationName(ScreenOrientation o);  // "landscapeLeft", ...
bool orientationFromName(std::string_view name, ScreenOrientation& out);

}  // namespace vt
