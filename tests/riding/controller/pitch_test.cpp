// Engine pitch: the throttle formula (squared wheel speed over `speed`), the decay, and what the
// audio source is given each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BikeTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;
// One frame at 60 frames a second. The fixture tests check whole frames against it, so it has to
// match the frame time of the test context.
constexpr float kDt = 1.0f / 60;

TEST(PitchFormula, ThrottleTable) {
    struct Case {
        const char* name;
        float r, speed, expected;
    };
    // Expected is 1 + r / speed * 2 * dt, held to 0.5..1.8. For 3600 and 60 that would be 1 + 2 =
    // 3, cut to 1.8; with -60 it is 1 - 2 = -1, raised to 0.5.
    const Case cases[] = {
        {"wheel at rest", 0, 60, 1.0f},
        {"r is the squared speed, not its root", 150, 60, 1 + (150.0f / 60) * 2 * kDt},
        {"clamped at 1.8", 3600, 60, 1.8f},
        {"reversed drive clamps at 0.5", 3600, -60, 0.5f},
        {"speed 0 with the wheel turning stays in range", 100, 0, 1.8f},
        {"speed 0 with the wheel still stays in range", 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float p = MC::throttlePitch(c.r, c.speed, kDt);
        EXPECT_NEAR(p, c.expected, 1e-5f);
        EXPECT_GE(p, 0.5f);
        EXPECT_LE(p, 1.8f);
    }
    // NaN has to give exactly 1. A bare fmax and fmin clamp would drop the NaN and return 0.5.
    EXPECT_EQ(MC::throttlePitch(std::numeric_limits<float>::quiet_NaN(), 60, kDt), 1.0f);
}

TEST(PitchFormula, DecayTable) {
    struct Case {
        float from, expected;
    };
    // One frame takes off 2 / 60 = 0.033 before the clamp: 0.51 would fall to 0.477 and stops at
    // 0.5.
    const Case cases[] = {{1.0f, 1.0f - 2 * kDt}, {0.5f, 0.5f}, {0.0f, 0.5f}, {2.5f, 1.8f}, {0.51f, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(MC::decayPitch(c.from, kDt), c.expected, 1e-6f) << c.from;
}

class PitchTest : public BikeTest {};

TEST_F(PitchTest, ThrottleSetsTheTargetThenTheDecayRunsOnceMore) {
    load();
    input->keyDown(Key::UpArrow, input->nextFrame());
    for (int i = 0; i < 30; ++i) {
        ctx.runFrames(1);
        const float r = bike->rearWheel->angularVelocity().sqrMagnitude();
        // The target comes afresh from the wheel speed, not from the last pitch, and the decay
        // then takes off 2 * dt. A target at the 1.8 limit therefore shows as 1.767.
        const float target = std::fmin(std::fmax(1 + r / bike->speed * 2 * kDt, 0.5f), 1.8f);
        const float expected = std::fmin(std::fmax(target - 2 * kDt, 0.5f), 1.8f);
        ASSERT_NEAR(bike->pitch, expected, 1e-5f) << "frame " << i;
        ASSERT_FLOAT_EQ(bike->audioSource->pitch, bike->pitch);
    }
    EXPECT_GT(bike->pitch, 1.2f) << "the spinning wheel revs the engine";
}

TEST_F(PitchTest, WithoutThrottleFallsFourTimesFrameTimeThenTwiceOnceNotControllable) {
    load();
    bike->pitch = 1.5f;
    ctx.runFrames(1);
    EXPECT_NEAR(bike->pitch, 1.5f - 4 * kDt, 1e-5f);
    // Thirty more frames at this rate would take off 2, so the pitch must end on the 0.5 floor.
    ctx.runFrames(30);
    EXPECT_FLOAT_EQ(bike->pitch, 0.5f);

    bike->pitch = 1.5f;
    MC::isControllable = false;
    ctx.runFrames(1);
    EXPECT_NEAR(bike->pitch, 1.5f - 2 * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(bike->audioSource->pitch, bike->pitch);
}

TEST_F(PitchTest, StopperSpeedZeroKeepsThePitchInRange) {
    load();
    input->keyDown(Key::UpArrow, input->nextFrame());
    ctx.runSeconds(1);
    // The throttle formula divides by `speed`, so with the key still held each frame below divides
    // by zero.
    bike->speed = 0;
    for (int i = 0; i < 20; ++i) {
        ctx.runFrames(1);
        ASSERT_TRUE(std::isfinite(bike->pitch));
        ASSERT_GE(bike->pitch, 0.5f);
        ASSERT_LE(bike->pitch, 1.8f);
    }
}

}  // namespace
}  // namespace vt::test
