/*
 * Gathers device events between frames and turns them into one snapshot in takeFrame. Key edges
 * pile up in two sets until the snapshot clears them; fingers sit in a list whose flags record
 * what has still to be reported. The touch events change positions and flags, and takeFrame turns
 * these into phases and drops the finished fingers. resetTo replaces this state with that of a
 * known frame.
 */
#include "platform/input/InputCollector.h"

#include <algorithm>

namespace vt {

void InputCollector::keyDown(Key k) {
    if (k == Key::None || k == Key::Count) return;
    auto i = static_cast<std::size_t>(k);
    // A repeated down for a held key adds nothing. Down, up, down within one frame leaves the key
    // in down, up and held together.
    if (!held_[i]) down_.set(i);
    held_.set(i);
}

void InputCollector::keyUp(Key k) {
    if (k == Key::None || k == Key::Count) return;
    auto i = static_cast<std::size_t>(k);
    if (held_[i]) up_.set(i);
    held_.reset(i);
}

void InputCollector::releaseAll() {
    // Must come before the reset, which forgets which keys were held.
    up_ |= held_;
    held_.reset();
    for (Finger& f : fingers_)
        if (!f.end && !f.cancel) f.cancel = true;
    for (PadState& p : pads_) p = PadState{};
}

InputCollector::Finger* InputCollector::live(int id) {
    for (Finger& f : fingers_)
        if (f.id == id && !f.end && !f.cancel) return &f;
    return nullptr;
}

const InputCollector::Finger* InputCollector::live(int id) const {
    for (const Finger& f : fingers_)
        if (f.id == id && !f.end && !f.cancel) return &f;
    return nullptr;
}

bool InputCollector::touchLive(int id) const { return live(id) != nullptr; }

int InputCollector::freeTouchId() const {
    for (int id = 0;; ++id) {
        // Unlike live(), this also counts fingers still waiting for their Ended or Cancelled
        // report. With ids 0 and 2 in the list the answer is 1.
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

void InputCollector::touchDown(int id, Vec2 pos) {
    if (Finger* f = live(id)) {  // a down for a finger that is down: treat as a move
        f->pos = pos;
        return;
    }
    // An ended finger with this id may still be in the list; the new one goes behind it, the order
    // that takeFrame's clash check needs.
    fingers_.push_back(Finger{id, pos, pos});
}

void InputCollector::touchMove(int id, Vec2 pos) {
    if (Finger* f = live(id)) f->pos = pos;
}

void InputCollector::touchUp(int id, Vec2 pos) {
    if (Finger* f = live(id)) {
        f->pos = pos;
        f->end = true;
    }
}

void InputCollector::touchUp(int id) {
    if (Finger* f = live(id)) f->end = true;
}

void InputCollector::touchCancel(int id) {
    if (Finger* f = live(id)) f->cancel = true;
}

void InputCollector::setPadCount(int n) { pads_.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxPads))); }

void InputCollector::padButton(int pad, int button, bool down) {
    if (pad < 0 || pad >= kMaxPads) return;
    // Pads count from 0 here and from 1 in Input: an event for pad 2 grows an empty list to three,
    // and Input calls that pad joystick 3.
    if (pad >= static_cast<int>(pads_.size())) pads_.resize(static_cast<std::size_t>(pad) + 1);
    pads_[static_cast<std::size_t>(pad)].setButton(button, down);
}

void InputCollector::padStick(int pad, Vec2 stick) {
    if (pad < 0 || pad >= kMaxPads) return;
    if (pad >= static_cast<int>(pads_.size())) pads_.resize(static_cast<std::size_t>(pad) + 1);
    pads_[static_cast<std::size_t>(pad)].leftStick = stick;
}

InputFrame InputCollector::takeFrame() {
    InputFrame out;
    out.held = held_;
    out.down = down_;
    out.up = up_;
    down_.reset();
    up_.reset();

    std::vector<int> reportedIds;
    for (Finger& f : fingers_) {
        bool clash = std::find(reportedIds.begin(), reportedIds.end(), f.id) != reportedIds.end();
        if (f.begin && clash) continue;  // waits until the older touch with this id is gone
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        // Began wins over a pending end or cancel, whose flag stays for the next call. Down, up,
        // down with id 0 in one frame thus gives Began, then Ended, and the second touch's Began
        // in the third frame.
        if (f.begin) {
            t.phase = TouchPhase::Began;
            f.begin = false;
        } else if (f.cancel) {
            t.phase = TouchPhase::Cancelled;
            t.deltaPosition = f.pos - f.reported;
            f.gone = true;
        } else if (f.end) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.pos - f.reported;
            f.gone = true;
        } else {
            // The delta is the net movement since the last report: out and back between two frames
            // counts as Stationary.
            t.deltaPosition = f.pos - f.reported;
            t.phase = (t.deltaPosition == Vec2{}) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.reported = f.pos;
        reportedIds.push_back(f.id);
        out.touches.push_back(t);
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.gone; });

    out.acceleration = accel_;
    out.pads = pads_;
    out.screenSize = screen_;
    out.orientation = orientation_;
    last_ = out;
    return out;
}

void InputCollector::resetTo(const InputFrame& f) {
    held_ = f.held;
    down_.reset();
    up_.reset();
    fingers_.clear();
    for (const Touch& t : f.touches) {
        if (!t.active()) continue;
        Finger g{t.fingerId, t.position, t.position};
        // This touch was already reported in f, so it continues without a second Began.
        g.begin = false;
        fingers_.push_back(g);
    }
    pads_ = f.pads;
    accel_ = f.acceleration;
    screen_ = f.screenSize;
    orientation_ = f.orientation;
    last_ = f;
}

}  // namespace vt
