/*
 * Replays input that was written down ahead of time. Builder calls and script entries become small
 * callables stored by frame number, and pollInput() runs those that are due against one shared
 * InputCollector, then publishes the resulting frame. Whole recorded frames sit in a second map
 * and replace the collector's result for their frame. Script text passes from loadScriptFile()
 * through loadScriptText() to loadEntry(), which checks one JSON object completely before queueing
 * what it holds. An event has to be queued before the poll that should show it, since a late one
 * lands in the next frame taken.
 */
#include "platform/input/ScriptedInput.h"

#include <climits>
#include <sstream>

#include "platform/core/FileRead.h"
#include "platform/core/JsonNumbers.h"

namespace vt {
namespace {

using Json = nlohmann::json;

// Far beyond any ride (about 500 years at 60 frames a second), and far from overflowing when a
// tap adds its release frame.
constexpr long long kMaxScriptFrame = 1LL << 40;
// Far beyond any script, and a bound on what a file can make this input hold.
constexpr std::size_t kMaxScriptEvents = 1u << 20;

// An empty result means success; otherwise it holds the message, as in the two readers below. The
// numbers are written to n consecutive floats from out, so a caller passing &pos.x relies on y
// following x in memory. A failure can leave out partly written: [1, "a"] stores 1 and then
// reports an error.
std::optional<std::string> readVec(const Json& j, const char* what, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        return std::string(what) + ": expected " + std::to_string(n) + " numbers";
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return std::string(what) + ": expected numbers";
        if (!jsonToFloat(j[i], out[i]))
            return std::string(what) + ": " + jsonSnippet(j[i]) + " is beyond the float range";
    }
    return {};
}

// Appends to out, so names before an unknown one are already there when the error is returned. An
// element that is not a string is treated as Key::None and gets the same message. An empty list is
// accepted and adds nothing.
std::optional<std::string> readKeyNames(const Json& j, const char* what, std::vector<Key>& out) {
    if (!j.is_array()) return std::string(what) + ": expected a list of key names";
    for (const Json& e : j) {
        Key k = e.is_string() ? keyFromName(e.get<std::string>()) : Key::None;
        if (k == Key::None) return std::string(what) + ": unknown key " + jsonSnippet(e);
        out.push_back(k);
    }
    return {};
}

std::optional<std::string> readButtons(const Json& j, const char* what, std::vector<int>& out) {
    if (!j.is_array()) return std::string(what) + ": expected a list of button numbers";
    for (const Json& e : j) {
        int b = 0;
        // The upper bound is kPadButtonCount - 1 because button numbers start at 0.
        if (!jsonToInt(e, 0, kPadButtonCount - 1, b))
            return std::string(what) + ": expected button numbers 0.." + std::to_string(kPadButtonCount - 1);
        out.push_back(b);
    }
    return {};
}

}  // namespace

ScriptedInput::ScriptedInput(Vec2 screenSize) { collector_.setScreenSize(screenSize); }

// Each builder call ends up here and gets *this back, which is what makes chaining work. The
// multimap keeps events with equal frame numbers in insertion order, so a keyDown and then a keyUp
// queued for frame 10 also run in that order.
ScriptedInput& ScriptedInput::at(long long frame, Event e) {
    events_.emplace(frame, std::move(e));
    return *this;
}

ScriptedInput& ScriptedInput::keyDown(Key k, long long frame) {
    return at(frame, [k](InputCollector& c) { c.keyDown(k); });
}
ScriptedInput& ScriptedInput::keyUp(Key k, long long frame) {
    return at(frame, [k](InputCollector& c) { c.keyUp(k); });
}
// The release goes one frame later so that a poll falls between the two events: a tap at 5 is held
// in frame 5 and let go in frame 6.
ScriptedInput& ScriptedInput::tapKey(Key k, long long frame) { return keyDown(k, frame).keyUp(k, frame + 1); }
ScriptedInput& ScriptedInput::touchBegin(int id, Vec2 pos, long long frame) {
    return at(frame, [id, pos](InputCollector& c) { c.touchDown(id, pos); });
}
ScriptedInput& ScriptedInput::touchMove(int id, Vec2 pos, long long frame) {
    return at(frame, [id, pos](InputCollector& c) { c.touchMove(id, pos); });
}
ScriptedInput& ScriptedInput::touchEnd(int id, long long frame) {
    return at(frame, [id](InputCollector& c) { c.touchUp(id); });
}
ScriptedInput& ScriptedInput::touchEnd(int id, Vec2 pos, long long frame) {
    return at(frame, [id, pos](InputCollector& c) { c.touchUp(id, pos); });
}
ScriptedInput& ScriptedInput::touchCancel(int id, long long frame) {
    return at(frame, [id](InputCollector& c) { c.touchCancel(id); });
}
ScriptedInput& ScriptedInput::setTilt(Vec3 a, long long frame) {
    return at(frame, [a](InputCollector& c) { c.setAcceleration(a); });
}
// Callers count pads from 1 and the collector from 0, so pad 1 goes to index 0. padStick() and the
// script's "pads" entries shift the number the same way.
ScriptedInput& ScriptedInput::padButton(int pad, int button, bool down, long long frame) {
    return at(frame, [pad, button, down](InputCollector& c) { c.padButton(pad - 1, button, down); });
}
ScriptedInput& ScriptedInput::padStick(int pad, Vec2 stick, long long frame) {
    return at(frame, [pad, stick](InputCollector& c) { c.padStick(pad - 1, stick); });
}
// Size and orientation travel in one event, so no other queued event can run between them.
ScriptedInput& ScriptedInput::setScreen(Vec2 size, ScreenOrientation o, long long frame) {
    return at(frame, [size, o](InputCollector& c) {
        c.setScreenSize(size);
        c.setOrientation(o);
    });
}
// A second state for the same frame replaces the first. Unlike an event, a state whose frame has
// already been taken is not carried over to the next poll; pollInput() discards it.
ScriptedInput& ScriptedInput::setFrame(long long frame, InputFrame f) {
    frames_[frame] = std::move(f);
    return *this;
}

void ScriptedInput::pollInput() {
    const long long n = frameIndex();
    // Everything due (and anything scheduled for a frame already taken) in the order it was added
    // per frame, earlier frames first.
    while (!events_.empty() && events_.begin()->first <= n) {
        // The callable is moved out before its node is erased, because erasing destroys what the
        // node holds.
        Event e = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        e(collector_);
    }
    // This comes after the due events, so they are used up even when a recorded state answers the
    // frame.
    auto it = frames_.find(n);
    if (it != frames_.end()) {
        // The collector must read the state before the next line moves it away. Resetting it here
        // lets events of later frames build on the recorded state, while the published frame is
        // the recorded one itself.
        collector_.resetTo(it->second);
        InputFrame f = std::move(it->second);
        frames_.erase(it);
        publish(std::move(f));
        return;
    }
    // Drops states for frames before n, which can no longer be answered. The search for n has just
    // failed, so what remains lies in the future.
    frames_.erase(frames_.begin(), frames_.lower_bound(n));
    publish(collector_.takeFrame());
}

// Works in two steps: all members are parsed into evs and state, and the queues are touched after
// the last one has passed. The message names the member but not the entry, whose position
// loadScriptText() puts in front.
bool ScriptedInput::loadEntry(const Json& j, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    auto fr = j.find("frame");
    long long frame = 0;
    if (fr == j.end() || !jsonToInt(*fr, 0, kMaxScriptFrame, frame)) {
        error = "frame: expected a frame number from 0 to " + std::to_string(kMaxScriptFrame);
        return false;
    }
    // Parse everything first so a bad line adds nothing.
    std::vector<std::pair<long long, Event>> evs;
    std::optional<InputFrame> state;
    // nlohmann::json iterates object members sorted by name, not as written. Within one entry
    // "down" is therefore queued before "tap", "tilt", "touches" and "up", so a key listed in both
    // "down" and "up" is pressed and then released in the same frame.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        std::optional<std::string> err;
        if (k == "frame") continue;
        if (k == "state") {
            InputFrame f;
            if (auto e = InputFrame::fromJson(*it, f))
                err = "state: " + *e;
            else
                state = std::move(f);
        } else if (k == "down" || k == "up" || k == "tap") {
            std::vector<Key> keys;
            err = readKeyNames(*it, k.c_str(), keys);
            // After a failed read, keys may hold the names before the bad one. Their events go
            // into evs but are dropped with it when err is checked below.
            for (Key key : keys) {
                if (k == "down")
                    evs.push_back({frame, [key](InputCollector& c) { c.keyDown(key); }});
                else if (k == "up")
                    evs.push_back({frame, [key](InputCollector& c) { c.keyUp(key); }});
                else {
                    evs.push_back({frame, [key](InputCollector& c) { c.keyDown(key); }});
                    evs.push_back({frame + 1, [key](InputCollector& c) { c.keyUp(key); }});
                }
            }
        } else if (k == "touches") {
            if (!it->is_array()) err = "touches: expected a list";
            for (std::size_t i = 0; !err && i < it->size(); ++i) {
                const Json& t = (*it)[i];
                std::string where = "touches[" + std::to_string(i) + "]";
                int id = 0;
                // The order of these tests matters: operator[] on a const JSON object must not be
                // used for a missing member, so contains() comes first each time, and is_object()
                // before both.
                if (!t.is_object() || !t.contains("id") || !jsonToInt(t["id"], INT_MIN, INT_MAX, id) ||
                    !t.contains("phase") || !t["phase"].is_string()) {
                    err = where + ": expected {\"id\": int, \"phase\": text, \"pos\": [x, y]}";
                    break;
                }
                TouchPhase phase;
                // Stationary is a name the parser may know, but it has no event here. Let through,
                // it would reach the default case of the switch and cancel the touch.
                if (!touchPhaseFromName(t["phase"].get<std::string>(), phase) || phase == TouchPhase::Stationary) {
                    err = where + ": phase must be began, moved, ended or cancelled";
                    break;
                }
                Vec2 pos;
                bool hasPos = t.contains("pos");
                if (hasPos)
                    if (auto e = readVec(t["pos"], "pos", &pos.x, 2)) {
                        err = where + ": " + *e;
                        break;
                    }
                // A new or moved touch is meaningless without a place, while an ended one may omit
                // it: {"id": 2, "phase": "ended"} calls the touchUp() that takes the id alone.
                if (!hasPos && (phase == TouchPhase::Began || phase == TouchPhase::Moved)) {
                    err = where + ": pos is needed for " + std::string(touchPhaseName(phase));
                    break;
                }
                switch (phase) {
                    case TouchPhase::Began:
                        evs.push_back({frame, [id, pos](InputCollector& c) { c.touchDown(id, pos); }});
                        break;
                    case TouchPhase::Moved:
                        evs.push_back({frame, [id, pos](InputCollector& c) { c.touchMove(id, pos); }});
                        break;
                    case TouchPhase::Ended:
                        if (hasPos)
                            evs.push_back({frame, [id, pos](InputCollector& c) { c.touchUp(id, pos); }});
                        else
                            evs.push_back({frame, [id](InputCollector& c) { c.touchUp(id); }});
                        break;
                    // This is the cancelled phase. A "pos" given with it is still checked above
                    // but not used.
                    default:
                        evs.push_back({frame, [id](InputCollector& c) { c.touchCancel(id); }});
                        break;
                }
            }
        } else if (k == "tilt") {
            // A plain number replaces x alone, so 0.3 gives (0.3, 0, -1); a list of three
            // overwrites the whole vector.
            Vec3 a{0, 0, -1};
            if (it->is_number()) {
                if (!jsonToFloat(*it, a.x)) err = "tilt: " + jsonSnippet(*it) + " is beyond the float range";
            } else
                err = readVec(*it, "tilt", &a.x, 3);
            // Queued even when the reading failed, which has no effect because the err check
            // returns before evs is used. "screen" below relies on the same check.
            evs.push_back({frame, [a](InputCollector& c) { c.setAcceleration(a); }});
        } else if (k == "pads") {
            if (!it->is_array()) err = "pads: expected a list";
            for (std::size_t i = 0; !err && i < it->size(); ++i) {
                const Json& p = (*it)[i];
                std::string where = "pads[" + std::to_string(i) + "]";
                if (!p.is_object()) {
                    err = where + ": expected an object";
                    break;
                }
                // An entry without "pad" means the first pad, so {"down": [2]} presses button 2 on
                // index 0.
                int pad = 1;
                // Buttons and stick are collected first and turned into events after the loop,
                // because "down" is visited before "pad" and the pad number is not known until
                // then.
                std::vector<int> down, up;
                std::optional<Vec2> stick;
                for (auto m = p.begin(); !err && m != p.end(); ++m) {
                    if (m.key() == "pad") {
                        if (!jsonToInt(*m, 1, kMaxPads, pad))
                            err = where + ".pad: expected a pad number from 1 to " + std::to_string(kMaxPads);
                    } else if (m.key() == "down") {
                        if (auto e = readButtons(*m, "down", down)) err = where + "." + *e;
                    } else if (m.key() == "up") {
                        if (auto e = readButtons(*m, "up", up)) err = where + "." + *e;
                    } else if (m.key() == "stick") {
                        Vec2 v;
                        if (auto e = readVec(*m, "stick", &v.x, 2))
                            err = where + "." + *e;
                        else
                            stick = v;
                    } else {
                        err = where + ": unknown member '" + m.key() + "'";
                    }
                }
                // Presses are queued before releases, so a button in both lists ends up released.
                for (int b : down)
                    evs.push_back({frame, [pad, b](InputCollector& c) { c.padButton(pad - 1, b, true); }});
                for (int b : up)
                    evs.push_back({frame, [pad, b](InputCollector& c) { c.padButton(pad - 1, b, false); }});
                if (stick) evs.push_back({frame, [pad, s = *stick](InputCollector& c) { c.padStick(pad - 1, s); }});
            }
        } else if (k == "screen") {
            Vec2 s;
            err = readVec(*it, "screen", &s.x, 2);
            evs.push_back({frame, [s](InputCollector& c) { c.setScreenSize(s); }});
        } else if (k == "orientation") {
            ScreenOrientation o;
            if (!it->is_string() || !orientationFromName(it->get<std::string>(), o))
                err = "orientation: unknown orientation " + jsonSnippet(*it);
            else
                evs.push_back({frame, [o](InputCollector& c) { c.setOrientation(o); }});
        } else {
            err = "unknown member '" + k + "'";
        }
        if (err) {
            error = *err;
            return false;
        }
    }
    // Counts what is still queued from earlier entries, loads and builder calls as well, and is
    // tested before anything is added, so a refused entry leaves the queues as they were.
    if (events_.size() + frames_.size() + evs.size() > kMaxScriptEvents) {
        error = "more than " + std::to_string(kMaxScriptEvents) + " events in one script";
        return false;
    }
    for (auto& [f, e] : evs) at(f, std::move(e));
    if (state) setFrame(frame, std::move(*state));
    return true;
}

// The first character that is not white space picks the format: '[' means one array, anything else
// means one object per line. Empty text succeeds and adds nothing. Loading stops at the first bad
// entry, but the entries before it stay queued.
bool ScriptedInput::loadScriptText(const std::string& text, std::string& error) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '[') {
        std::string why;
        auto parsed = parseJsonText(text, why);
        if (!parsed) {
            error = "input script: " + why;
            return false;
        }
        const Json& arr = *parsed;
        if (!arr.is_array()) {
            error = "input script: expected a list of entries";
            return false;
        }
        for (std::size_t i = 0; i < arr.size(); ++i)
            if (!loadEntry(arr[i], error)) {
                // Array positions in messages count from 0, whereas line numbers below count from
                // 1.
                error = "input script [" + std::to_string(i) + "]: " + error;
                return false;
            }
        return true;
    }
    std::istringstream in(text);
    std::string line;
    long long lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNo;
        // Including '\r' makes an empty line from a file with CRLF endings count as blank. A '#'
        // may also be indented.
        std::size_t p = line.find_first_not_of(" \t\r");
        if (p == std::string::npos || line[p] == '#') continue;
        std::string why;
        auto j = parseJsonText(line, why);
        if (!j) {
            error = "input script line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        if (!loadEntry(*j, error)) {
            error = "input script line " + std::to_string(lineNo) + ": " + error;
            return false;
        }
    }
    return true;
}

bool ScriptedInput::loadScriptFile(const std::string& path, std::string& error) {
    std::string text, why;
    switch (readRegularFile(path, kMaxScriptFileBytes, text, why)) {
        case FileReadStatus::Missing:
            error = "input script '" + path + "': cannot be read (no such file)";
            return false;
        case FileReadStatus::Failed:
            error = "input script '" + path + "': " + why;
            return false;
        case FileReadStatus::Ok:
            break;
    }
    if (!loadScriptText(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace vt
