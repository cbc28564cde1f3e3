// Script files (JSON lines or an array) and whole-frame JSON: what a recorder stores and a replay
// feeds back must give the game the same input, exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"

namespace vt::test {
namespace {

// Loads scripts and single-frame JSON into the input code and checks the frames that come out,
// poll by poll. Most tests go through run(), where each pollInput() moves the input on by one
// frame and a copy of frame() is kept, so index i of the result is script frame i when the input
// has not been polled before. The rejection tests feed tables of bad text and look for a fragment
// of the message, then check that nothing half-read was kept. The recording tests close the loop:
// polled frames become JSON text, that text becomes a script, and its frames must equal the first
// ones.
std::vector<InputFrame> run(ScriptedInput& in, int frames) {
    std::vector<InputFrame> out;
    for (int i = 0; i < frames; ++i) {
        in.pollInput();
        out.push_back(in.frame());
    }
    return out;
}

// The comment line and the blank line must be skipped by the loader. Frame 2 uses the short forms:
// tilt as one number and a pad with its number written out. The array in the next test writes the
// tilt as [0.25, 0, -1] and leaves the pad number out, so equal frames show that one number sets x
// with y 0 and z -1, and that a missing pad number means pad 1.
const char* kLines = R"(# throttle held, a tap, a tilt and a pad
{"frame": 1, "down": ["UpArrow"], "touches": [{"id": 0, "phase": "began", "pos": [100, 650]}]}

{"frame": 2, "tap": ["Escape"], "tilt": 0.25, "pads": [{"pad": 1, "down": [2], "stick": [0.5, -0.25]}]}
{"frame": 3, "up": ["UpArrow"], "touches": [{"id": 0, "phase": "moved", "pos": [120, 650]}]}
{"frame": 4, "touches": [{"id": 0, "phase": "ended"}], "screen": [1920, 1080], "orientation": "landscapeRight"}
)";

TEST(InputScript, LinesAndArrayGiveTheSameFrames) {
    ScriptedInput a, b;
    std::string err;
    ASSERT_TRUE(a.loadScriptText(kLines, err)) << err;
    const char* arr = R"([
      {"frame": 1, "down": ["UpArrow"], "touches": [{"id": 0, "phase": "began", "pos": [100, 650]}]},
      {"frame": 2, "tap": ["Escape"], "tilt": [0.25, 0, -1], "pads": [{"down": [2], "stick": [0.5, -0.25]}]},
      {"frame": 3, "up": ["UpArrow"], "touches": [{"id": 0, "phase": "moved", "pos": [120, 650]}]},
      {"frame": 4, "touches": [{"id": 0, "phase": "ended"}], "screen": [1920, 1080], "orientation": "landscapeRight"}
    ])";
    ASSERT_TRUE(b.loadScriptText(arr, err)) << err;
    // Six polls cover frames 0 to 5: one before the first event and one after the last, so quiet
    // frames are compared too.
    auto fa = run(a, 6), fb = run(b, 6);
    EXPECT_EQ(fa, fb);
    // And they mean what they say.
    EXPECT_TRUE(fa[1].down[static_cast<std::size_t>(Key::UpArrow)]);
    EXPECT_EQ(fa[2].acceleration, Vec3(0.25f, 0, -1));
    EXPECT_TRUE(fa[2].down[static_cast<std::size_t>(Key::Escape)]);
    // A tap is a press in its own frame and a release in the next, so the tap written for frame 2
    // shows up here in frame 3.
    EXPECT_TRUE(fa[3].up[static_cast<std::size_t>(Key::Escape)]);
    // Pads are numbered from 1 in a script but from 0 in the frame: pad 1 is pads[0].
    EXPECT_TRUE(fa[2].pads.at(0).button(2));
    ASSERT_EQ(fa[3].touches.size(), 1u);
    EXPECT_EQ(fa[3].touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(fa[4].touches.at(0).phase, TouchPhase::Ended);
    EXPECT_EQ(fa[4].screenSize, Vec2(1920, 1080));
    EXPECT_EQ(fa[4].orientation, ScreenOrientation::LandscapeRight);
    // An ended touch stays listed for the one frame that reports Ended (frame 4) and is gone in
    // the next.
    EXPECT_TRUE(fa[5].touches.empty());
}

// One script that must fail to load, with the fragment its message must contain.
struct BadScript {
    const char* text;
    const char* error;  // part of the message
};

TEST(InputScript, BadLinesAreRejectedWithTheLineAndMemberNamed) {
    const BadScript cases[] = {
        {"{\"frame\": 1, \"down\": [\"Spacebar\"]}", "line 1: down: unknown key \"Spacebar\""},
        {"\n{\"frame\": -1}", "line 2: frame: expected a frame number from 0"},
        {"{\"down\": [\"A\"]}", "line 1: frame: expected"},
        {"{\"frame\": 0, \"touches\": [{\"id\": 0, \"phase\": \"began\"}]}", "touches[0]: pos is needed for began"},
        {"{\"frame\": 0, \"touches\": [{\"id\": 0, \"phase\": \"stationary\", \"pos\": [1, 1]}]}",
         "phase must be began, moved, ended or cancelled"},
        {"{\"frame\": 0, \"pads\": [{\"down\": [25]}]}", "pads[0].down: expected button numbers 0..19"},
        {"{\"frame\": 0, \"tilt\": [1, 2]}", "tilt: expected 3 numbers"},
        {"{\"frame\": 0, \"jump\": true}", "unknown member 'jump'"},
        {"{\"frame\": 0, \"state\": {\"keys\": [\"Nope\"]}}", "state: keys: unknown key 'Nope'"},
        {"{\"frame\": 0", "line 1: not valid JSON"},
        {"[{\"frame\": 0}, {\"frame\": \"x\"}]", "input script [1]: frame"},
        // Numbers that would wrap, overflow or allocate without bound.
        {"{\"frame\": 9223372036854775807, \"tap\": [\"Space\"]}", "line 1: frame: expected a frame number from 0"},
        {"{\"frame\": 18446744073709551615}", "line 1: frame: expected a frame number from 0"},
        {"{\"frame\": 0, \"pads\": [{\"pad\": 1000000000, \"down\": [1]}]}",
         "pads[0].pad: expected a pad number from 1 to 16"},
        {"{\"frame\": 0, \"pads\": [{\"pad\": 4294967297, \"down\": [1]}]}", "pads[0].pad: expected a pad number"},
        {"{\"frame\": 0, \"pads\": [{\"down\": [4294967298]}]}", "pads[0].down: expected button numbers 0..19"},
        {"{\"frame\": 0, \"touches\": [{\"id\": 4294967296, \"phase\": \"began\", \"pos\": [1, 1]}]}",
         "touches[0]: expected"},
        {"{\"frame\": 0, \"tilt\": 1e39}", "line 1: the number at /tilt is beyond the float range"},
        {"{\"frame\": 0, \"screen\": [1e300, 720]}", "line 1: the number at /screen/0 is beyond the float range"},
        {"{\"frame\": 0, \"state\": {\"pads\": [{\"buttons\": [4294967298]}]}}", "state: pads[0]: buttons"},
    };
    for (const BadScript& c : cases) {
        // A fresh input for each case, so no case can depend on what an earlier one left behind.
        ScriptedInput in;
        std::string err;
        EXPECT_FALSE(in.loadScriptText(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
    }
}

TEST(InputScript, DeeplyNestedLinesAreRefusedNotRecursedInto) {
    // Error lines quote the offending value; quoting it must not recurse a hundred thousand deep.
    for (const std::string& text :
         {"{\"frame\": 0, \"down\": [" + std::string(100000, '[') + "]}", "[" + std::string(100000, '[') + "]",
          "{\"frame\": 0, \"state\": {\"keys\": [" + std::string(100000, '[') + "}}"}) {
        ScriptedInput in;
        std::string err;
        // These texts are also unclosed, yet the message has to be the one about depth: the limit
        // must stop the read before the missing brackets are reached.
        EXPECT_FALSE(in.loadScriptText(text, err));
        EXPECT_NE(err.find("nested deeper than"), std::string::npos) << err;
    }
}

TEST(InputScript, AScriptCannotMakeTheInputHoldWithoutBound) {
    // Each tap is two events: 600,000 taps in one line pass the bound on what a script may hold.
    std::string keys;
    // The comma goes before each key but the first, which keeps the list valid JSON; a syntax
    // error would otherwise hide the bound being tested.
    for (int i = 0; i < 600000; ++i) keys += i ? ",\"A\"" : "\"A\"";
    ScriptedInput in;
    std::string err;
    EXPECT_FALSE(in.loadScriptText("{\"frame\": 0, \"tap\": [" + keys + "]}", err));
    // 600,000 taps make 1,200,000 events, over the bound of 1,048,576; 524,288 taps would just
    // reach it. The message is cut to 200 characters in case it quotes the huge line.
    EXPECT_NE(err.find("line 1: more than 1048576 events"), std::string::npos) << err.substr(0, 200);
}

TEST(InputScript, OnlyRegularFilesAreRead) {
    ScriptedInput in;
    std::string err;
    EXPECT_FALSE(in.loadScriptFile("/tmp", err));
    EXPECT_NE(err.find("is a directory"), std::string::npos) << err;
    // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
    // content is read.
    EXPECT_FALSE(in.loadScriptFile("/dev/zero", err));
    EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
}

// The tap is valid and the key after it is not. A line must be taken whole or not at all, or a
// rejected script would still press Space.
TEST(InputScript, ABadLineAddsNothing) {
    ScriptedInput in;
    std::string err;
    EXPECT_FALSE(in.loadScriptText("{\"frame\": 0, \"tap\": [\"Space\"], \"down\": [\"Nope\"]}", err));
    // Two frames, because a tap that slipped through would press in frame 0 and release in frame
    // 1.
    auto frames = run(in, 2);
    EXPECT_TRUE(frames[0].down.none());
    EXPECT_TRUE(frames[1].up.none());
}

TEST(InputScript, MissingFileIsAnError) {
    ScriptedInput in;
    std::string err;
    EXPECT_FALSE(in.loadScriptFile("/nonexistent/script.jsonl", err));
    EXPECT_NE(err.find("cannot be read"), std::string::npos);
}

// A frame with something in each part that toJson() writes. The floats have no short exact decimal
// form, so rounding on the way through text would show. F11 is held and down, Space only held and
// Escape only up, so the three key sets cannot be swapped unnoticed.
InputFrame busyFrame() {
    InputFrame f;
    f.held.set(static_cast<std::size_t>(Key::Space));
    f.held.set(static_cast<std::size_t>(Key::F11));
    f.down.set(static_cast<std::size_t>(Key::F11));
    f.up.set(static_cast<std::size_t>(Key::Escape));
    f.touches.push_back({0, {100.1f, 650.3f}, {0.1f, -1e-7f}, TouchPhase::Moved});
    f.touches.push_back({2, {1e6f, 0.333333343f}, {}, TouchPhase::Cancelled});
    f.acceleration = {0.0700000003f, -0.123456789f, -0.99f};
    PadState p;
    p.setButton(2, true);
    p.setButton(19, true);
    p.leftStick = {1.0f / 3.0f, -0.7f};
    // The second pad is at rest but must keep its place: dropping it as empty would change the
    // number of pads.
    f.pads = {p, PadState{}};
    f.screenSize = {2400, 1080};
    f.orientation = ScreenOrientation::Portrait;
    return f;
}

TEST(InputScript, FrameJsonRoundTripIsExact) {
    const InputFrame f = busyFrame();
    InputFrame back;
    // Goes through dump() and parse() rather than handing the JSON object over, so the printing
    // and reading of numbers is tested as well. fromJson() returns an error message, or nothing on
    // success.
    auto err = InputFrame::fromJson(nlohmann::json::parse(f.toJson().dump()), back);
    ASSERT_FALSE(err) << *err;
    EXPECT_EQ(back, f);
    // A quiet frame writes almost nothing, so replays stay small.
    EXPECT_EQ(InputFrame{}.toJson().dump(), "{}");
}

TEST(InputScript, RecordedFramesReplayExactly) {
    ScriptedInput live;
    std::string err;
    ASSERT_TRUE(live.loadScriptText(kLines, err)) << err;
    std::vector<std::string> recorded;
    // Set before the first poll, so recorded[0] is frame 0 and the index can serve as the frame
    // number in the replay below.
    live.setFrameListener([&](const InputFrame& f) { recorded.push_back(f.toJson().dump()); });
    auto original = run(live, 6);

    // Replay file: one state line per frame.
    std::string replay;
    for (std::size_t i = 0; i < recorded.size(); ++i)
        replay += "{\"frame\": " + std::to_string(i) + ", \"state\": " + recorded[i] + "}\n";
    ScriptedInput again;
    ASSERT_TRUE(again.loadScriptText(replay, err)) << err;
    EXPECT_EQ(run(again, 6), original);
}

TEST(InputScript, EventsAfterAReplayedFrameContinueFromIt) {
    ScriptedInput in;
    InputFrame f;
    f.held.set(static_cast<std::size_t>(Key::A));
    f.touches.push_back({0, {10, 10}, {}, TouchPhase::Began});
    in.setFrame(0, f);
    // The last argument is the frame: the move comes in frame 1 and the key release in frame 2.
    // Neither has a press of its own in the script; both build on the state that setFrame() put in
    // frame 0.
    in.touchMove(0, {20, 10}, 1).keyUp(Key::A, 2);
    auto frames = run(in, 3);
    EXPECT_EQ(frames[0], f);
    ASSERT_EQ(frames[1].touches.size(), 1u);
    EXPECT_EQ(frames[1].touches[0].phase, TouchPhase::Moved);
    // The delta is measured from the replayed position: (20, 10) - (10, 10) = (10, 0).
    EXPECT_EQ(frames[1].touches[0].deltaPosition, Vec2(10, 0));
    EXPECT_TRUE(frames[1].held[static_cast<std::size_t>(Key::A)]);
    EXPECT_TRUE(frames[2].up[static_cast<std::size_t>(Key::A)]);
}

// One frame object that must be refused, with the fragment its message must contain.
struct BadFrame {
    const char* json;
    const char* error;
};

TEST(InputScript, BadFrameJsonIsRejectedAndLeavesTheFrameAlone) {
    const BadFrame cases[] = {
        {R"([1])", "expected an object"},
        {R"({"touches": [{"id": 0, "phase": "flying"}]})", "touches[0]: phase: unknown phase"},
        {R"({"touches": [{"id": 0, "pos": [1]}]})", "touches[0]: pos: expected 2 numbers"},
        {R"({"pads": [{"buttons": [20]}]})", "pads[0]: buttons: expected numbers 0..19"},
        {R"({"accel": "up"})", "accel: expected 3 numbers"},
        {R"({"orientation": "sideways"})", "orientation: unknown orientation"},
        {R"({"mouse": [1, 2]})", "unknown member 'mouse'"},
    };
    for (const BadFrame& c : cases) {
        // Starts from a full frame rather than an empty one, so that any member overwritten or
        // cleared before the error was found makes the comparison below fail.
        InputFrame f = busyFrame();
        auto err = InputFrame::fromJson(nlohmann::json::parse(c.json), f);
        ASSERT_TRUE(err) << c.json;
        EXPECT_NE(err->find(c.error), std::string::npos) << "got: " << *err;
        EXPECT_EQ(f, busyFrame());
    }
}

}  // namespace
}  // namespace vt::test
