// The follow cameras: the chase view settles 10 back along the 42-degree heading and 5 up while
// looking at its target, after the frame's updates moved it; the side view tracks x and y only.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestContext.h"
#include "platform/scene/Registry.h"
#include "riding/CameraFollow2D.h"
#include "riding/SmoothFollow.h"

namespace {

// Moves its object in update() by a constant velocity (units per second), as a bike would.
class CameraTestMover : public vt::Behaviour {
public:
    vt::Vec3 velocity;

protected:
    void update() override { transform().translate(velocity * engine().time().deltaTime()); }
};

}  // namespace

VT_COMPONENT(CameraTestMover) { t.field("velocity", &CameraTestMover::velocity); }

namespace vt::test {
namespace {

// The camera comes first so that, were it to move in update(), it would run before the target's
// move and lag a frame behind.
constexpr const char* kChaseScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "rotation": [0, %YAW%, 0],
     "components": [{"type": "SmoothFollow", "target": %TARGET%}]},
    {"name": "Target", "position": [3, 1, 0],
     "components": [{"type": "CameraTestMover", "velocity": [%VX%, %VY%, 0]}]}
]})";

std::string chaseScene(float vx, float vy, const char* target = "\"Target\"", float yaw = 0) {
    std::string s = kChaseScene;
    auto put = [&](const std::string& key, const std::string& v) { s.replace(s.find(key), key.size(), v); };
    put("%VX%", std::to_string(vx));
    put("%VY%", std::to_string(vy));
    put("%TARGET%", target);
    put("%YAW%", std::to_string(yaw));
    return s;
}

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How far the camera's view direction is from pointing at p, in degrees.
float aimError(const Transform& cam, Vec3 p) {
    Vec3 to = (p - cam.position()).normalized();
    float c = clampf(dot(cam.forward(), to), -1, 1);
    return std::acos(c) * kRad2Deg;
}

TEST(SmoothFollow, WithoutTargetTheCameraStaysPut) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(chaseScene(0, 0, "null", 17)), "");
    Transform& cam = ctx.find("Camera")->transform();
    Vec3 p0 = cam.position();
    Quat r0 = cam.rotation();
    ctx.runSeconds(2);
    EXPECT_EQ(cam.position(), p0);
    EXPECT_EQ(cam.rotation(), r0);
}

TEST(SmoothFollow, SettlesTenBackAlongTheHeadingAndFiveUpLookingAtTheTarget) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(chaseScene(0, 0)), "");
    Transform& cam = ctx.find("Camera")->transform();
    Vec3 target = ctx.find("Target")->transform().position();
    ctx.runSeconds(6);
    const float h = SmoothFollow::kHeading * kDeg2Rad;
    Vec3 expected{target.x - 10 * std::sin(h), target.y + 5, target.z - 10 * std::cos(h)};
    EXPECT_NEAR(cam.position().x, expected.x, 0.01f);
    EXPECT_NEAR(cam.position().y, expected.y, 0.01f);
    EXPECT_NEAR(cam.position().z, expected.z, 0.01f);
    EXPECT_NEAR(horizontalDistance(cam.position(), target), 10.0f, 1e-3f);
    EXPECT_LT(aimError(cam, target), 0.05f);
    EXPECT_NEAR(cam.eulerAngles().y, SmoothFollow::kHeading, 0.05f);
}

TEST(SmoothFollow, KeepsDistanceAndAimWhileTheTargetRidesAndFalls) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(chaseScene(15, -6)), "");
    Transform& cam = ctx.find("Camera")->transform();
    Transform& target = ctx.find("Target")->transform();
    float worstAim = 0;
    for (int i = 0; i < 240; ++i) {
        ctx.runFrames(1);
        // The camera ran after this frame's move: it aims at where the target is now.
        worstAim = std::max(worstAim, aimError(cam, target.position()));
        EXPECT_NEAR(horizontalDistance(cam.position(), target.position()), 10.0f, 1e-3f) << "frame " << i;
    }
    EXPECT_LT(worstAim, 0.05f);
    // Falling at a steady 6 m/s the damped height lags above the aimed one by
    // (1 - k) * 6 / heightDamping, k = heightDamping * frame time.
    const float k = 2.0f * ctx.frameTime();
    EXPECT_NEAR(cam.position().y - target.position().y, 5.0f + (1 - k) * 6.0f / 2.0f, 0.01f);
}

TEST(SmoothFollow, TurnsTowardTheHeadingAlongTheShorterArc) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(chaseScene(0, 0, "\"Target\"", 300)), "");
    Transform& cam = ctx.find("Camera")->transform();
    ctx.runFrames(1);
    // From 300 the short way to 42 is +102 degrees, through 360.
    const float f = 3.0f * ctx.frameTime();
    EXPECT_NEAR(cam.eulerAngles().y, 300 + 102 * f, 0.01f);
    ctx.runSeconds(0.5);
    float yaw = cam.eulerAngles().y;
    EXPECT_TRUE(yaw > 300 || yaw < 42) << yaw;
}

TEST(SmoothFollow, LerpAngleTakesTheShorterArcAndClampsTheFraction) {
    struct Case {
        float from, to, t, expected;
    };
    const Case cases[] = {
        {0, 42, 1, 42},     {0, 42, 0.5f, 21}, {300, 42, 0.5f, 351}, {42, 300, 0.5f, -9},
        {10, 350, 0.5f, 0}, {0, 42, 2.0f, 42}, {0, 42, -1.0f, 0},    {720, 42, 1, 762},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(lerpAngleDegrees(c.from, c.to, c.t), c.expected, 1e-4f) << c.from << " -> " << c.to << " @ " << c.t;
}

TEST(CameraFollow2D, TracksXAndYKeepingDepthAndOrientation) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadJson(R"({"objects": [
        {"name": "Target", "position": [2, 1, 0.3],
         "components": [{"type": "CameraTestMover", "velocity": [12, -3, 0.5]}]},
        {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -15], "rotation": [10, 5, 0],
         "components": [{"type": "CameraFollow2D", "target": "Target"}]}
    ]})"),
              "");
    Transform& cam = ctx.find("Camera")->transform();
    Transform& target = ctx.find("Target")->transform();
    const Quat r0 = cam.rotation();
    ctx.runFrames(1);
    EXPECT_EQ(ctx.component<CameraFollow2D>("Camera")->cam.get(), ctx.find("Camera"));
    for (int i = 0; i < 120; ++i) {
        ctx.runFrames(1);
        Vec3 c = cam.position(), t = target.position();
        // The mover may run before or after the camera in a frame: at most one frame behind.
        EXPECT_NEAR(c.x, t.x, 12 * ctx.frameTime() + 1e-4f);
        EXPECT_NEAR(c.y, t.y, 3 * ctx.frameTime() + 1e-4f);
        EXPECT_EQ(c.z, -15.0f);
    }
    EXPECT_EQ(cam.rotation(), r0);
}

}  // namespace
}  // namespace vt::test
