/*
 * Converts touch phases and screen orientations to fixed text names and back. Each reverse lookup
 * tries a written-out list of the enum's values against the forward function, so a spelling is
 * kept in one place. A new value therefore needs both a case in the switch and an entry in the
 * list. Matching is exact, including case, and a failed lookup leaves the output argument as it
 * was.
 */
#include "platform/input/Touch.h"

namespace vt {

std::string_view touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "began";
}

bool touchPhaseFromName(std::string_view name, TouchPhase& out) {
    for (TouchPhase p :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Cancelled})
        if (name == touchPhaseName(p)) {
            out = p;
            return true;
        }
    // Accepted on input only: it reads as Cancelled, which touchPhaseName writes back as
    // "cancelled".
    if (name == "canceled") {
        out = TouchPhase::Cancelled;
        return true;
    }
    return false;
}

std::string_view orientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Unknown:
            return "unknown";
        case ScreenOrientation::Portrait:
            return "portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "portraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "landscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "landscapeRight";
    }
    return "unknown";
}

bool orientationFromName(std::string_view name, ScreenOrientation& out) {
    for (ScreenOrientation o :
         {ScreenOrientation::Unknown, ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
          ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight})
        if (name == orientationName(o)) {
            out = o;
            return true;
        }
    // "unknown" is itself a match and returns true, so false means the text names no orientation.
    return false;
}

}  // namespace vt
