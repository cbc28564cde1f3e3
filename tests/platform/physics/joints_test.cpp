// Hinges, the configurable joint's drive toward a moving target, fixed joints, and joints
// destroyed at run time.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"

namespace vt::test {
namespace {

// A frame held by a hinge to the world and a wheel hinged to the frame's axle, as on the bike.
struct Axle {
    PhysicsScene s;
    Rigidbody* frame;
    Rigidbody* wheel;
    HingeJoint* hinge;
    Axle() {
        frame = &s.box("Frame", {0, 2, 0}, {1.2f, 0.2f, 0.2f}, 6.9f);
        frame->isKinematic = true;
        wheel = &s.ball("Wheel", {0.6f, 2, 0}, 0.3f, 2.4f);
        wheel->maxAngularVelocity = 60;
        hinge = &wheel->gameObject().addComponent<HingeJoint>();
        hinge->connectedBody = frame;
        hinge->axis = {0, 0, 1};
        s.step();
    }
    float offAxle() { return distance(wheel->transform().position(), Vec3{0.6f, 2, 0}); }
};

TEST(Joints, HingeKeepsWheelOnAxleUnderLoadAndLetsItSpin) {
    Axle a;
    ASSERT_TRUE(a.hinge->isActive());
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        a.wheel->addForce({0, -600, 0});  // about 25 g of landing load
        a.wheel->addTorque({0, 0, -2}, ForceMode::Impulse);
        a.s.step();
        worst = std::max(worst, a.offAxle());
    }
    EXPECT_LT(worst, 0.02f);
    EXPECT_NEAR(a.wheel->angularVelocity().z, -60, 0.5f);
    EXPECT_NEAR(a.hinge->velocity(), -60 * kRad2Deg, 30);
    // Spinning about any other axis is held.
    EXPECT_NEAR(a.wheel->angularVelocity().x, 0, 1e-2);
}

TEST(Joints, DestroyedHingeDropsTheWheel) {
    Axle a;
    a.s.step(10);
    EXPECT_LT(a.offAxle(), 0.01f);
    a.s.world().destroy(*a.hinge);
    a.s.step(50);
    EXPECT_FALSE(a.wheel->gameObject().getComponent<HingeJoint>());
    EXPECT_EQ(a.s.physics().jointCount(), 0);
    EXPECT_LT(a.wheel->transform().position().y, 2 - 0.5f * 9.81f * 0.8f);
}

// Hinge angle follows the right-handed rotation about the axis; limits and the motor act on it.
TEST(Joints, HingeLimitsAndMotor) {
    PhysicsScene s;
    Rigidbody& arm = s.box("Arm", {1, 5, 0}, {2, 0.1f, 0.1f});
    auto& h = arm.gameObject().addComponent<HingeJoint>();
    h.anchor = {-1, 0, 0};
    h.axis = {0, 0, 1};
    h.useLimits = true;
    h.limits = {-30, 45};
    s.step(100);  // hangs down against the lower limit
    EXPECT_NEAR(h.angle(), -30, 3);
    EXPECT_GT(arm.transform().position().y, 5 - std::sin(35 * kDeg2Rad));
    h.useMotor = true;
    h.motor = {90, 500, false};
    s.step(100);
    EXPECT_NEAR(h.angle(), 45, 3);  // driven up against the upper limit
    h.useLimits = false;
    s.step(10);
    EXPECT_NEAR(h.velocity(), 90, 5);
}

// A joint built again (here for a new connected body) gets its limits and drives again, though
// none of them changed.
TEST(Joints, RebuiltJointKeepsItsLimitsAndDrive) {
    PhysicsScene s;
    Rigidbody& post = s.box("Post", {0, 5, 0}, {0.1f, 0.1f, 0.1f});
    post.isKinematic = true;
    Rigidbody& arm = s.box("Arm", {1, 5, 0}, {2, 0.1f, 0.1f});
    auto& h = arm.gameObject().addComponent<HingeJoint>();
    h.anchor = {-1, 0, 0};
    h.axis = {0, 0, 1};
    h.useLimits = true;
    h.limits = {-30, 45};
    s.step();
    h.connectedBody = &post;  // same anchor, now on the post: new frames, the arm still level
    s.step(100);
    EXPECT_NEAR(h.angle(), -30, 3);  // hangs against the lower limit, not straight down
    EXPECT_GT(arm.transform().position().y, 5 - std::sin(35 * kDeg2Rad));
}

TEST(Joints, HingeSpringReturnsToTarget) {
    PhysicsScene s;
    Rigidbody& flap = s.box("Flap", {0.5f, 5, 0}, {1, 0.1f, 0.5f});
    flap.useGravity = false;
    auto& h = flap.gameObject().addComponent<HingeJoint>();
    h.anchor = {-0.5f, 0, 0};
    h.axis = {0, 0, 1};
    h.useSpring = true;
    h.spring = {20, 2, 20};
    s.step(200);
    EXPECT_NEAR(h.angle(), 20, 1);
}

// The rider's hips: a spring toward a target the game moves every frame.
TEST(Joints, ConfigurableJointPullsTowardMovedTarget) {
    PhysicsScene s;
    Rigidbody& frame = s.box("Frame", {0, 2, 0}, {1.2f, 0.2f, 0.2f}, 6.9f);
    frame.isKinematic = true;
    Rigidbody& hips = s.ball("Hips", {0, 2.5f, 0}, 0.15f, 5.3f);
    hips.useGravity = false;
    auto& j = hips.gameObject().addComponent<ConfigurableJoint>();
    j.connectedBody = &frame;
    j.zMotion = ConfigurableJointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
    j.xDrive = j.yDrive = {800, 80};
    s.step(5);
    EXPECT_NEAR(distance(hips.transform().position(), {0, 2.5f, 0}), 0, 1e-3);
    Vec3 target{0, 0, 0};
    for (int i = 0; i < 50; ++i) {
        target = lerp(target, Vec3{0.25f, -0.1f, 0}, 0.2f);
        j.targetPosition = target;
        s.step();
    }
    s.step(100);
    EXPECT_NEAR(hips.transform().position().x, 0.25f, 0.01f);
    EXPECT_NEAR(hips.transform().position().y, 2.4f, 0.01f);
    EXPECT_NEAR(j.currentPosition().x, 0.25f, 0.01f);
    // The frame moves: the hips come along, held at the same offset.
    frame.transform().setPosition({3, 2, 0});
    s.step(150);
    EXPECT_NEAR(hips.transform().position().x, 3.25f, 0.02f);
    EXPECT_EQ(hips.transform().position().z, 0);
}

// The fork's suspension: one free axis with limits and a spring; the others locked.
TEST(Joints, ConfigurableLimitedAxisStopsAtTravel) {
    PhysicsScene s;
    Rigidbody& fork = s.box("Fork", {0, 2, 0}, {0.1f, 0.4f, 0.1f}, 0.3f);
    auto& j = fork.gameObject().addComponent<ConfigurableJoint>();
    j.axis = {0, 1, 0};
    j.secondaryAxis = {1, 0, 0};
    j.xMotion = ConfigurableJointMotion::Limited;
    j.lowLinearLimit = {-0.05f, 0, 0};
    j.highLinearLimit = {0.33f, 0, 0};
    j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
    s.step(100);  // gravity pulls it down the axis to the compression stop
    EXPECT_NEAR(fork.transform().position().y, 2 - 0.05f, 0.01f);
    EXPECT_NEAR(fork.transform().position().x, 0, 1e-3);
    fork.addForce({0, 0.3f, 0}, ForceMode::Impulse);  // 1 m/s up
    s.step();
    EXPECT_NEAR(j.currentVelocity().x, 1 - 9.81f * s.dt(), 0.02f);  // extending, along the joint's axis
    EXPECT_NEAR(j.currentVelocity().y, 0, 1e-3);
    fork.addForce({0, 50, 0}, ForceMode::Impulse);
    s.step(20);
    EXPECT_LE(fork.transform().position().y, 2 + 0.33f + 0.01f);
}

TEST(Joints, FixedJointHoldsTheRelativePose) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& a = s.box("A", {0, 2, 0}, {1, 1, 1});
    Rigidbody& b = s.box("B", {1.2f, 2.3f, 0}, {0.5f, 0.5f, 0.5f});
    auto& j = b.gameObject().addComponent<FixedJoint>();
    j.connectedBody = &a;
    s.step();
    a.addTorque({0, 0, 3}, ForceMode::Impulse);
    s.step(120);
    Vec3 rel = a.transform().inverseTransformPoint(b.transform().position());
    EXPECT_NEAR(rel.x, 1.2f, 0.02f);
    EXPECT_NEAR(rel.y, 0.3f, 0.02f);
}

// A joint whose connected body is destroyed stays inert; the remaining body moves freely.
TEST(Joints, ConnectedBodyDestroyedLeavesTheJointInert) {
    Axle a;
    a.s.world().destroy(a.frame->gameObject());
    a.s.step(30);
    EXPECT_TRUE(a.hinge);
    EXPECT_FALSE(a.hinge->isActive());
    EXPECT_LT(a.wheel->transform().position().y, 1.5f);
}

}  // namespace
}  // namespace vt::test
