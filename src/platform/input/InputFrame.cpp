/*
 * Converts an input frame to JSON and back. Writing leaves out members that equal their default
 * and reading starts from a default frame, so both sides depend on the same defaults. Reading
 * hands the members to small readers and stops at the first fault. A reader returns an error text,
 * or an empty optional for success, and the caller puts the place in front, as in "touches[1]:
 * pos: expected 2 numbers".
 */
#include "platform/input/InputFrame.h"

#include <climits>

#include "platform/core/FileRead.h"
#include "platform/core/JsonNumbers.h"

namespace vt {
namespace {

using Json = nlohmann::json;

Json keyList(const std::bitset<kKeyCount>& bits) {
    Json out = Json::array();
    // Starts at 1 because index 0 is None, a name that readKeys refuses as unknown.
    for (int k = 1; k < kKeyCount; ++k)
        if (bits[k]) out.push_back(std::string(keyName(static_cast<Key>(k))));
    return out;
}

std::optional<std::string> readKeys(const Json& j, const char* what, std::bitset<kKeyCount>& bits) {
    if (!j.is_array()) return std::string(what) + ": expected a list of key names";
    for (const Json& e : j) {
        if (!e.is_string()) return std::string(what) + ": expected a key name, got " + jsonSnippet(e);
        // Aliases and other letter case are accepted: "left" sets LeftArrow and is written back as
        // "LeftArrow".
        Key k = keyFromName(e.get<std::string>());
        if (k == Key::None) return std::string(what) + ": unknown key '" + e.get<std::string>() + "'";
        bits.set(static_cast<std::size_t>(k));
    }
    return {};
}

// out must have room for n floats in a row; callers pass the address of x and count on the other
// components following it. A fault in a later number leaves the earlier ones written, which does
// not reach the caller of fromJson because its local frame is dropped.
std::optional<std::string> readFloats(const Json& j, const char* what, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return std::string(what) + ": expected " + std::to_string(n) + " numbers";
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return std::string(what) + ": expected numbers, got " + jsonSnippet(j[i]);
        if (!jsonToFloat(j[i], out[i]))
            return std::string(what) + ": " + jsonSnippet(j[i]) + " is beyond the float range";
    }
    return {};
}

Json vec2(Vec2 v) { return Json::array({v.x, v.y}); }

// Members not given keep Touch's defaults. An unknown member is a fault, so a misspelt "phase" is
// reported instead of silently reading as the default.
std::optional<std::string> readTouch(const Json& j, Touch& t) {
    if (!j.is_object()) return std::string("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "id") {
            if (!jsonToInt(*it, INT_MIN, INT_MAX, t.fingerId))
                return "id: expected a 32-bit int, got " + jsonSnippet(*it);
        } else if (k == "pos") {
            if (auto e = readFloats(*it, "pos", &t.position.x, 2)) return e;
        } else if (k == "delta") {
            if (auto e = readFloats(*it, "delta", &t.deltaPosition.x, 2)) return e;
        } else if (k == "phase") {
            if (!it->is_string() || !touchPhaseFromName(it->get<std::string>(), t.phase))
                return "phase: unknown phase " + jsonSnippet(*it);
        } else {
            return "unknown member '" + k + "'";
        }
    }
    return {};
}

std::optional<std::string> readPad(const Json& j, PadState& p) {
    if (!j.is_object()) return std::string("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "buttons") {
            if (!it->is_array()) return std::string("buttons: expected a list of button numbers");
            for (const Json& b : *it) {
                int button = 0;
                // The range is checked here because setButton ignores a bad number silently: 20
                // gives an error instead of a missing button.
                if (!jsonToInt(b, 0, kPadButtonCount - 1, button))
                    return "buttons: expected numbers 0.." + std::to_string(kPadButtonCount - 1) + ", got " +
                           jsonSnippet(b);
                p.setButton(button, true);
            }
        } else if (k == "stick") {
            if (auto e = readFloats(*it, "stick", &p.leftStick.x, 2)) return e;
        } else {
            return "unknown member '" + k + "'";
        }
    }
    return {};
}

}  // namespace

Json InputFrame::toJson() const {
    Json j = Json::object();
    // The three sets are written independently, since none follows from the others: a key tapped
    // within one frame is in down and up but not in held.
    if (held.any()) j["keys"] = keyList(held);
    if (down.any()) j["down"] = keyList(down);
    if (up.any()) j["up"] = keyList(up);
    if (!touches.empty()) {
        Json ts = Json::array();
        for (const Touch& t : touches)
            ts.push_back({{"id", t.fingerId},
                          {"pos", vec2(t.position)},
                          {"delta", vec2(t.deltaPosition)},
                          {"phase", std::string(touchPhaseName(t.phase))}});
        j["touches"] = std::move(ts);
    }
    // This literal and the screen size below must equal the initial values in InputFrame. Were the
    // default there 1920 by 1080 and the test here still 1280 by 720, a 1280 by 720 frame would be
    // written without "screen" and read back as 1920 by 1080.
    if (!(acceleration == Vec3{0, 0, -1})) j["accel"] = Json::array({acceleration.x, acceleration.y, acceleration.z});
    if (!pads.empty()) {
        Json ps = Json::array();
        // An idle pad is written too, with an empty button list, because its place in the array is
        // its joystick number: leaving out an idle pad 1 would turn pad 2 into pad 1.
        for (const PadState& p : pads) {
            Json bs = Json::array();
            for (int b = 0; b < kPadButtonCount; ++b)
                if (p.button(b)) bs.push_back(b);
            ps.push_back({{"buttons", std::move(bs)}, {"stick", vec2(p.leftStick)}});
        }
        j["pads"] = std::move(ps);
    }
    if (!(screenSize == Vec2{1280, 720})) j["screen"] = vec2(screenSize);
    if (orientation != ScreenOrientation::LandscapeLeft) j["orientation"] = std::string(orientationName(orientation));
    return j;
}

std::optional<std::string> InputFrame::fromJson(const Json& j, InputFrame& out) {
    if (!j.is_object()) return std::string("input frame: expected an object");
    InputFrame f;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        std::optional<std::string> err;
        if (k == "keys")
            err = readKeys(*it, "keys", f.held);
        else if (k == "down")
            err = readKeys(*it, "down", f.down);
        else if (k == "up")
            err = readKeys(*it, "up", f.up);
        else if (k == "touches") {
            if (!it->is_array()) return std::string("touches: expected a list");
            // Tested before the loop, so no touch of an oversized list is read; exactly 64 are
            // accepted.
            if (it->size() > kMaxTouches) return "touches: more than " + std::to_string(kMaxTouches) + " touches";
            for (std::size_t i = 0; i < it->size() && !err; ++i) {
                Touch t;
                if (auto e = readTouch((*it)[i], t))
                    err = "touches[" + std::to_string(i) + "]: " + *e;
                else
                    f.touches.push_back(t);
            }
        } else if (k == "accel")
            err = readFloats(*it, "accel", &f.acceleration.x, 3);
        else if (k == "pads") {
            if (!it->is_array()) return std::string("pads: expected a list");
            if (it->size() > kMaxPads) return "pads: more than " + std::to_string(kMaxPads) + " pads";
            for (std::size_t i = 0; i < it->size() && !err; ++i) {
                PadState p;
                if (auto e = readPad((*it)[i], p))
                    err = "pads[" + std::to_string(i) + "]: " + *e;
                else
                    f.pads.push_back(p);
            }
        } else if (k == "screen")
            err = readFloats(*it, "screen", &f.screenSize.x, 2);
        else if (k == "orientation") {
            if (!it->is_string() || !orientationFromName(it->get<std::string>(), f.orientation))
                err = "orientation: unknown orientation " + jsonSnippet(*it);
        } else
            err = "unknown member '" + k + "'";
        if (err) return err;
    }
    // Reached only when no member had a fault, which keeps out untouched on failure.
    out = std::move(f);
    return {};
}

}  // namespace vt
