/*
 * Answers the game's input questions from one stored frame and swaps that frame when a backend or
 * a replay hands over the next. Both publish paths move the old pads aside before the new frame
 * lands and then rebuild the touch list, so pad edges compare two successive frames while key
 * edges come ready-made inside the frame. Queries by name try the joystick parser first, then the
 * key table, and end in the same lookups as the typed ones. Bad names and touch indexes give a
 * neutral answer and one log line per distinct text.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace vt {
namespace {

// "joystick 1 button 2" → pad 1, button 2; "joystick button 2" → pad 0 (any).
bool parseJoystickName(std::string_view name, int& pad, int& button) {
    constexpr std::string_view kJoy = "joystick ";
    if (name.substr(0, kJoy.size()) != kJoy) return false;
    name.remove_prefix(kJoy.size());
    pad = 0;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
        auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), pad);
        // Pad numbers in names start at 1, so "joystick 0 button 2" is refused; pad 0 arises only
        // when the number is left out.
        if (ec != std::errc() || pad < 1) return false;
        name.remove_prefix(static_cast<std::size_t>(p - name.data()));
        if (name.empty() || name[0] != ' ') return false;
        name.remove_prefix(1);
    }
    constexpr std::string_view kButton = "button ";
    if (name.substr(0, kButton.size()) != kButton) return false;
    name.remove_prefix(kButton.size());
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), button);
    // The digits must run to the end of the name: "button 2x" stops at the x and fails. "button
    // 20" fails too, and byName then tries the whole text as a key name and logs it as unknown.
    return ec == std::errc() && p == name.data() + name.size() && button >= 0 && button < kPadButtonCount;
}

// Values outside the dead zone pass unscaled: 0.1 gives 0 and 0.5 gives 0.5, so the output jumps
// from 0 to 0.19 at the edge.
float stickAxis(float v) { return std::fabs(v) < kStickDeadZone ? 0.0f : clampf(v, -1, 1); }

}  // namespace

void Input::warnOnce(const std::string& line) const {
    if (std::find(warned_.begin(), warned_.end(), line) != warned_.end()) return;
    warned_.push_back(line);
    log().write(line);
}

bool Input::byName(std::string_view name, Query q) const {
    int pad = 0, button = 0;
    if (parseJoystickName(name, pad, button)) return padQuery(pad, button, q);
    Key k = keyFromName(name);
    if (k == Key::None) {
        warnOnce("INPUT: unknown key name '" + std::string(name) + "'");
        return false;
    }
    switch (q) {
        case Query::Held:
            return getKey(k);
        case Query::Down:
            return getKeyDown(k);
        case Query::Up:
            return getKeyUp(k);
    }
    return false;
}

// With pad 0 the pads act as one shared button: if pad 1 holds button 2 and pad 2 then presses it
// as well, before is already true and Down stays false. Up comes when the last of them lets go. A
// pad absent from a frame counts as not held there.
bool Input::padQuery(int pad, int button, Query q) const {
    // Pad buttons have no down/up history in the frame: compare with the previous frame.
    bool now = getJoystickButton(pad, button);
    if (q == Query::Held) return now;
    bool before = false;
    const auto& prev = previousPads_;
    for (std::size_t i = 0; i < prev.size(); ++i)
        if (pad == 0 || static_cast<int>(i) == pad - 1) before = before || prev[i].button(button);
    return q == Query::Down ? (now && !before) : (!now && before);
}

bool Input::getJoystickButtonDown(int joystick, int button) const { return padQuery(joystick, button, Query::Down); }
bool Input::getJoystickButtonUp(int joystick, int button) const { return padQuery(joystick, button, Query::Up); }

Vec2 Input::padStick(int joystick) const {
    if (joystick < 1 || joystick > static_cast<int>(frame_.pads.size())) return {};
    return frame_.pads[static_cast<std::size_t>(joystick - 1)].leftStick;
}

void Input::pressBackKey() {
    const auto i = static_cast<std::size_t>(Key::Escape);
    if (!frame_.held[i]) frame_.down[i] = true;
    frame_.held[i] = true;
}

bool Input::getKey(std::string_view name) const { return byName(name, Query::Held); }
bool Input::getKeyDown(std::string_view name) const { return byName(name, Query::Down); }
bool Input::getKeyUp(std::string_view name) const { return byName(name, Query::Up); }

float Input::getAxisRaw(std::string_view axis) const {
    const PadState* pad = frame_.pads.empty() ? nullptr : &frame_.pads.front();
    auto fromKeys = [this](Key plusA, Key plusB, Key minusA, Key minusB) {
        float v = 0;
        if (getKey(plusA) || getKey(plusB)) v += 1;
        if (getKey(minusA) || getKey(minusB)) v -= 1;
        return v;
    };
    if (axis == "Horizontal") {
        float v = fromKeys(Key::RightArrow, Key::D, Key::LeftArrow, Key::A);
        // Opposite keys held together also sum to 0, so the pad decides then too. The stick is
        // read only when the d-pad gives 0.
        if (v == 0 && pad) {
            v = (pad->button(14) ? 1.0f : 0.0f) - (pad->button(13) ? 1.0f : 0.0f);
            if (v == 0) v = stickAxis(pad->leftStick.x);
        }
        return v;
    }
    if (axis == "Vertical") {
        float v = fromKeys(Key::UpArrow, Key::W, Key::DownArrow, Key::S);
        if (v == 0 && pad) {
            v = (pad->button(11) ? 1.0f : 0.0f) - (pad->button(12) ? 1.0f : 0.0f);
            if (v == 0) v = stickAxis(pad->leftStick.y);
        }
        return v;
    }
    warnOnce("INPUT: unknown axis '" + std::string(axis) + "' (known: Horizontal, Vertical)");
    return 0;
}

Touch Input::getTouch(int i) const {
    if (i < 0 || i >= touchCount()) {
        warnOnce("INPUT: getTouch(" + std::to_string(i) + ") with " + std::to_string(touchCount()) + " touches");
        return Touch{};
    }
    return touches_[static_cast<std::size_t>(i)];
}

void Input::setMultiTouchEnabled(bool on) {
    multiTouch_ = on;
    filterTouches();
}

bool Input::getJoystickButton(int joystick, int button) const {
    if (joystick == 0) {
        for (const PadState& p : frame_.pads)
            if (p.button(button)) return true;
        return false;
    }
    if (joystick < 1 || joystick > static_cast<int>(frame_.pads.size())) return false;
    return frame_.pads[static_cast<std::size_t>(joystick - 1)].button(button);
}

// Starts again from frame_.touches on each call, so switching multi-touch back on within a frame
// brings the dropped touches back.
void Input::filterTouches() {
    touches_ = frame_.touches;
    if (!multiTouch_ && touches_.size() > 1) touches_.resize(1);
}

void Input::publishReplayed(InputFrame f) {
    previousPads_ = std::move(frame_.pads);
    frame_ = std::move(f);
    filterTouches();
}

void Input::publish(InputFrame f) {
    if (override_) {
        // The player's real frame goes to own_ and a copy of the override takes its place;
        // override_ stays set, so later frames are replaced as well until it is cleared.
        own_ = std::move(f);
        f = *override_;
    }
    previousPads_ = std::move(frame_.pads);
    frame_ = std::move(f);
    ++frameIndex_;
    filterTouches();
    // Runs last, so a listener that queries this object sees the new frame and the raised
    // frameIndex(). It is handed the touches unfiltered and the override applied.
    if (listener_) listener_(frame_);
}

}  // namespace vt
