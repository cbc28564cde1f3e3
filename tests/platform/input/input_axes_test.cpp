// Raw axes from keys and pads, pad buttons by number and by name, and the emulated names.
#include <gtest/gtest.h>

#include <vector>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"

namespace vt::test {
namespace {

// Checks that axes, pad buttons and device orientation come out of scripted events as the input
// API should report them. Events are queued for a frame number first; each pollInput then plays
// one frame, starting at 0, and the queries answer for the frame just played. The table tests use
// a fresh ScriptedInput per row, so a held key or button cannot leak into the next row.
struct AxisRow {
    std::vector<Key> keys;
    float horizontal, vertical;
};

TEST(InputAxes, RawAxesFromKeys) {
    // Arrows and letters drive the same axis and opposite directions cancel, so A with RightArrow
    // gives 0.
    const AxisRow rows[] = {
        {{}, 0, 0},
        {{Key::RightArrow}, 1, 0},
        {{Key::LeftArrow}, -1, 0},
        {{Key::D}, 1, 0},
        {{Key::A}, -1, 0},
        {{Key::LeftArrow, Key::RightArrow}, 0, 0},
        {{Key::A, Key::RightArrow}, 0, 0},
        {{Key::UpArrow}, 0, 1},
        {{Key::W}, 0, 1},
        {{Key::DownArrow}, 0, -1},
        {{Key::S}, 0, -1},
        {{Key::W, Key::S}, 0, 0},
        {{Key::UpArrow, Key::A}, -1, 1},
        {{Key::Space}, 0, 0},
    };
    for (const AxisRow& r : rows) {
        ScriptedInput in;
        for (Key k : r.keys) in.keyDown(k, 0);
        in.pollInput();
        std::string what;
        for (Key k : r.keys) what += std::string(keyName(k)) + " ";
        EXPECT_EQ(in.getAxisRaw("Horizontal"), r.horizontal) << what;
        EXPECT_EQ(in.getAxisRaw("Vertical"), r.vertical) << what;
    }
}

// Buttons and keys are held together with the stick, to show which source decides each axis.
struct StickRow {
    Vec2 stick;
    std::vector<int> buttons;
    std::vector<Key> keys;
    float horizontal, vertical;
};

TEST(InputAxes, PadStickAndDpadWhenKeysGiveNothing) {
    // Values past the dead zone are not rescaled: 0.5 stays 0.5. Priority goes by axis: with the
    // stick at (0.5, 0.5), LeftArrow makes horizontal -1 while vertical keeps the stick's 0.5.
    const StickRow rows[] = {
        {{0.1f, -0.15f}, {}, {}, 0, 0},                                                  // inside the dead zone
        {{0.5f, 0}, {}, {}, 0.5f, 0},                                                    // analog, like a real stick
        {{-1, 0.8f}, {}, {}, -1, 0.8f}, {{0.5f, 0.5f}, {}, {Key::LeftArrow}, -1, 0.5f},  // keys win on their axis
        {{0, 0}, {14}, {}, 1, 0},                                                        // d-pad right
        {{0, 0}, {11}, {}, 0, 1},                                                        // d-pad up
        {{0, 0}, {13, 12}, {}, -1, -1},
    };
    for (const StickRow& r : rows) {
        ScriptedInput in;
        in.padStick(1, r.stick, 0);
        for (int b : r.buttons) in.padButton(1, b, true, 0);
        for (Key k : r.keys) in.keyDown(k, 0);
        in.pollInput();
        EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), r.horizontal) << r.stick.x << "," << r.stick.y;
        EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), r.vertical) << r.stick.x << "," << r.stick.y;
    }
}

TEST(InputAxes, UnknownAxisAndKeyNamesAnswerNothingWithOneLogLine) {
    SceneTestContext ctx;
    Input* in = ctx.engine().service<Input>();
    ctx.runFrames(1);
    EXPECT_EQ(in->getAxisRaw("Mouse X"), 0);
    // Asking again for the same unknown name must not add a second log line, so the count below
    // stays 1.
    EXPECT_EQ(in->getAxisRaw("Mouse X"), 0);
    EXPECT_FALSE(in->getKey("hyperspace"));
    EXPECT_EQ(ctx.log().count("INPUT: unknown axis 'Mouse X' (known: Horizontal, Vertical)"), 1u);
    EXPECT_EQ(ctx.log().count("INPUT: unknown key name 'hyperspace'"), 1u);
}

TEST(InputAxes, JoystickButtonsByNumberAndByName) {
    ScriptedInput in;
    // Button 2 of pad 1 is held through frames 0 and 1 and let go in frame 2; button 1 of pad 2
    // goes down in frame 1.
    in.padButton(1, 2, true, 0).padButton(2, 1, true, 1).padButton(1, 2, false, 2);
    in.pollInput();  // frame 0: pad 1 button 2
    EXPECT_TRUE(in.getJoystickButton(1, 2));
    EXPECT_FALSE(in.getJoystickButton(1, 1));
    EXPECT_TRUE(in.getKey("joystick 1 button 2"));
    EXPECT_TRUE(in.getKeyDown("joystick 1 button 2"));
    // Without a pad number the name is answered by pad 1's button; naming pad 2 is not.
    EXPECT_TRUE(in.getKey("joystick button 2"));
    EXPECT_FALSE(in.getKey("joystick 2 button 2"));
    in.pollInput();  // frame 1: pad 2 button 1 too
    EXPECT_FALSE(in.getKeyDown("joystick 1 button 2"));
    EXPECT_TRUE(in.getKey("joystick 1 button 2"));
    EXPECT_TRUE(in.getJoystickButton(2, 1));
    EXPECT_FALSE(in.getJoystickButton(1, 1));
    EXPECT_TRUE(in.getJoystickButton(0, 1));  // any pad
    EXPECT_EQ(in.joystickCount(), 2);
    in.pollInput();  // frame 2: button 2 let go
    EXPECT_TRUE(in.getKeyUp("joystick 1 button 2"));
    EXPECT_FALSE(in.getJoystickButton(1, 2));
}

TEST(InputAxes, TiltAndOrientationFromTheScript) {
    ScriptedInput in;
    in.setTilt({0.3f, 0, -0.95f}, 1).setScreen({1920, 1080}, ScreenOrientation::LandscapeRight, 1);
    in.pollInput();
    // The scripted values are due in frame 1, so frame 0 still shows the defaults: acceleration
    // straight along -z and LandscapeLeft.
    EXPECT_EQ(in.acceleration(), Vec3(0, 0, -1));
    EXPECT_EQ(in.screenOrientation(), ScreenOrientation::LandscapeLeft);
    in.pollInput();
    EXPECT_EQ(in.acceleration(), Vec3(0.3f, 0, -0.95f));
    EXPECT_EQ(in.screenOrientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(in.screenSize(), Vec2(1920, 1080));
}

}  // namespace
}  // namespace vt::test
