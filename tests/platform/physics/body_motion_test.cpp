// How bodies move: gravity, force modes, drag, motion constraints, the angular cap, kinematic
// bodies and teleports.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/physics/HingeJoint.h"

namespace vt::test {
namespace {

struct FallCase {
    const char* name;
    float mass;
    float drag;
    bool useGravity;
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class FreeFall : public ::testing::TestWithParam<FallCase> {};

// Semi-implicit Euler, which Bullet uses: after n steps v = g·n·dt and y = y0 + g·dt²·n(n+1)/2.
TEST_P(FreeFall, AcceleratesAtG) {
    const FallCase& c = GetParam();
    PhysicsScene s;
    Rigidbody& rb = s.ball("Ball", {0, 100, 0}, 0.5f, c.mass);
    rb.drag = c.drag;
    rb.useGravity = c.useGravity;
    const int n = 50;
    s.step(n);
    const float dt = s.dt();
    const float g = -9.81f;
    if (!c.useGravity) {
        EXPECT_EQ(rb.velocity().y, 0);
        EXPECT_EQ(rb.transform().position().y, 100);
        return;
    }
    if (c.drag == 0) {
        EXPECT_NEAR(rb.velocity().y, g * n * dt, 1e-3);
        EXPECT_NEAR(rb.transform().position().y, 100 + g * dt * dt * n * (n + 1) / 2, 2e-3);
    } else {
        // Drag scales the velocity by (1 - drag·dt) each step before gravity is added.
        double v = 0;
        for (int i = 0; i < n; ++i) v = v * (1 - c.drag * dt) + g * dt;
        EXPECT_NEAR(rb.velocity().y, v, 1e-3);
        EXPECT_GT(rb.velocity().y, g * n * dt + 1);
    }
    EXPECT_EQ(rb.velocity().x, 0);
    EXPECT_EQ(rb.velocity().z, 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, FreeFall,
                         ::testing::Values(FallCase{"Light", 0.1f, 0, true}, FallCase{"Heavy", 50, 0, true},
                                           FallCase{"Drag", 1, 2, true}, FallCase{"NoGravity", 1, 0, false}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ForceCase {
    ForceMode mode;
    bool torque;
    float expected;  // velocity (or angular velocity) along x after one step
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << (c.torque ? "torque" : "force") << " mode " << static_cast<int>(c.mode);
}

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// Mass 2, a ball of radius 0.5: inertia 0.4·2·0.25 = 0.2. The vector is 4 along x.
TEST_P(ForceModes, ChangeVelocityAsDocumented) {
    const ForceCase& c = GetParam();
    PhysicsScene s;
    Rigidbody& rb = s.ball("Ball", {0, 10, 0}, 0.5f, 2);
    rb.useGravity = false;
    rb.maxAngularVelocity = 1000;
    s.step();  // the body exists from the first step on
    if (c.torque)
        rb.addTorque({4, 0, 0}, c.mode);
    else
        rb.addForce({4, 0, 0}, c.mode);
    s.step();
    float got = c.torque ? rb.angularVelocity().x : rb.velocity().x;
    EXPECT_NEAR(got, c.expected, 1e-4 * std::max(1.0f, std::fabs(c.expected)));
    // Forces act for one step only.
    s.step();
    float after = c.torque ? rb.angularVelocity().x : rb.velocity().x;
    EXPECT_NEAR(after, c.expected, 1e-4 * std::max(1.0f, std::fabs(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Bodies, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, false, 4 / 2.0f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, false, 4 * 0.02f},
                                           ForceCase{ForceMode::Impulse, false, 2},
                                           ForceCase{ForceMode::VelocityChange, false, 4},
                                           ForceCase{ForceMode::Force, true, 4 / 0.2f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, true, 4 * 0.02f},
                                           ForceCase{ForceMode::Impulse, true, 20},
                                           ForceCase{ForceMode::VelocityChange, true, 4}));

TEST(Bodies, ForcesBeforeTheFirstStepAreKept) {
    PhysicsScene s;
    Rigidbody& rb = s.ball("Ball", {0, 10, 0}, 0.5f, 2);
    rb.useGravity = false;
    rb.setVelocity({1, 0, 0});
    rb.addForce({0, 4, 0}, ForceMode::Impulse);
    EXPECT_EQ(rb.velocity().x, 1);
    s.step();
    EXPECT_NEAR(rb.velocity().x, 1, 1e-6);
    EXPECT_NEAR(rb.velocity().y, 2, 1e-6);
}

// The cap acts between the solver and the position update: no step turns further than cap·dt,
// not even the one right after a huge impulse.
TEST(Bodies, AngularCapHoldsUnderLargeTorque) {
    PhysicsScene s;
    Rigidbody& rb = s.box("Frame", {0, 10, 0}, {1.2f, 0.4f, 0.3f}, 6.9f);
    rb.useGravity = false;
    rb.maxAngularVelocity = 3.65f;
    s.step();
    for (int i = 0; i < 100; ++i) {
        Quat before = rb.transform().rotation();
        rb.addTorque({0, 0, 40000 * s.dt()}, i == 0 ? ForceMode::Impulse : ForceMode::Force);
        s.step();
        Quat after = rb.transform().rotation();
        float dotq = std::fabs(before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w);
        float turned = 2 * std::acos(std::min(1.0f, dotq));
        ASSERT_LE(rb.angularVelocity().magnitude(), 3.65f * 1.0001f) << "step " << i;
        ASSERT_LE(turned, 3.65f * s.dt() * 1.001f) << "step " << i;
    }
    EXPECT_NEAR(rb.angularVelocity().z, 3.65f, 1e-3);
    // Raising the cap at run time lets it spin up further.
    rb.maxAngularVelocity = 85;
    for (int i = 0; i < 10; ++i) {
        rb.addTorque({0, 0, 100}, ForceMode::Impulse);
        s.step();
    }
    EXPECT_NEAR(rb.angularVelocity().magnitude(), 85, 1e-2);
}

TEST(Bodies, AngularDragIsPerSecond) {
    PhysicsScene s;
    Rigidbody& rb = s.ball("Ball", {0, 10, 0});
    rb.useGravity = false;
    rb.angularDrag = 13;
    s.step();
    rb.setAngularVelocity({0, 0, 2});
    s.step();
    EXPECT_NEAR(rb.angularVelocity().z, 2 * (1 - 13 * 0.02f), 1e-5);
}

// A box hit off-axis by a ball coming in along z keeps z and its x/y rotations exactly.
TEST(Bodies, MotionConstraintsHoldThroughCollisions) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& box = s.box("Box", {0, 0.5f, 0}, {1, 1, 1});
    box.constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationY;
    Rigidbody& ball = s.ball("Ball", {-3, 0.9f, -1.2f}, 0.4f, 5);
    ball.useGravity = false;
    ball.setVelocity({8, 0, 3.2f});
    bool touched = false;
    for (int i = 0; i < 150; ++i) {
        s.step();
        Vec3 p = box.transform().position();
        Quat q = box.transform().rotation();
        ASSERT_EQ(p.z, 0) << "step " << i;
        ASSERT_EQ(q.x, 0) << "step " << i;
        ASSERT_EQ(q.y, 0) << "step " << i;
        ASSERT_EQ(box.velocity().z, 0);
        if (std::fabs(p.x) > 0.05f || std::fabs(q.z) > 0.01f) touched = true;
    }
    EXPECT_TRUE(touched) << "the ball never moved the box";
}

// The brake: FreezeRotation stops a spinning wheel at once; unlocking and adding torque in the same
// fixedUpdate spins it again.
TEST(Bodies, RotationLockStopsAndReleases) {
    PhysicsScene s;
    Rigidbody& wheel = s.ball("Wheel", {0, 5, 0}, 0.3f, 2.4f);
    wheel.useGravity = false;
    wheel.maxAngularVelocity = 60;
    wheel.setAngularVelocity({0, 0, -30});
    s.step();
    EXPECT_NEAR(wheel.angularVelocity().z, -30, 1e-4);
    wheel.constraints = RigidbodyConstraints::FreezeRotation;
    wheel.addTorque({0, 0, -5}, ForceMode::Impulse);
    s.step(3);
    EXPECT_EQ(wheel.angularVelocity().z, 0);
    Quat held = wheel.transform().rotation();
    s.step(5);
    EXPECT_EQ(wheel.transform().rotation(), held);
    wheel.constraints = RigidbodyConstraints::None;
    wheel.addTorque({0, 0, -1.2f}, ForceMode::Impulse);  // I = 0.4·2.4·0.09 = 0.0864
    EXPECT_NEAR(wheel.angularVelocity().z, -1.2f / 0.0864f, 1e-2);
}

struct TunnelCase {
    float speed;
    float angleDeg;  // from straight down
};

void PrintTo(const TunnelCase& c, std::ostream* os) { *os << c.speed << " m/s at " << c.angleDeg << " deg"; }

class Tunnelling : public ::testing::TestWithParam<TunnelCase> {};

TEST_P(Tunnelling, FastWheelStaysAboveThinFloor) {
    PhysicsScene s;
    s.staticBox("Floor", {0, -0.1f, 0}, {200, 0.2f, 4});
    Rigidbody& wheel = s.ball("Wheel", {0, 3, 0}, 0.3f, 2.4f);
    wheel.continuousCollision = true;
    wheel.ccdMotionThreshold = 0.15f;
    wheel.ccdSweptSphereRadius = 0.24f;
    float a = GetParam().angleDeg * kDeg2Rad;
    wheel.setVelocity(Vec3{std::sin(a), -std::cos(a), 0} * GetParam().speed);
    float lowest = 10;
    for (int i = 0; i < 60; ++i) {
        s.step();
        lowest = std::min(lowest, wheel.transform().position().y);
    }
    EXPECT_GT(lowest, 0.0f) << "the wheel's centre went below the floor's top";
    EXPECT_GT(wheel.transform().position().y, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, Tunnelling,
                         ::testing::Values(TunnelCase{30, 0}, TunnelCase{30, 60}, TunnelCase{60, 0},
                                           TunnelCase{60, 45}));

// Without continuous collision the same wheel goes through: the test above can fail.
TEST(Bodies, DiscreteWheelTunnels) {
    PhysicsScene s;
    s.staticBox("Floor", {0, -0.1f, 0}, {200, 0.2f, 4});
    Rigidbody& wheel = s.ball("Wheel", {0, 3, 0}, 0.3f, 2.4f);
    wheel.setVelocity({0, -60, 0});
    s.step(30);
    EXPECT_LT(wheel.transform().position().y, -1);
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndPushes) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40}, 0.0f);
    Rigidbody& pusher = s.box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    pusher.isKinematic = true;
    Rigidbody& crate = s.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    s.step();
    for (int i = 0; i < 60; ++i) {
        pusher.transform().setPosition({-2 + 0.05f * i, 0.5f, 0});
        s.step();
    }
    EXPECT_NEAR(pusher.transform().position().x, -2 + 0.05f * 59, 1e-5);
    EXPECT_GT(crate.transform().position().x, 0.5f);
    EXPECT_EQ(pusher.velocity().y, 0);
}

// A kinematic body is where its transform is, whatever moved the transform: a falling body it
// hangs under (whose write-back sets no pose version), game code moving its parent, or nothing at
// all after it was made kinematic in mid-fall. Seen by a ray from above, as other bodies see it.
TEST(Bodies, KinematicBodyIsWhereItsTransformIs) {
    enum class Mover { FallingBody, GameCodeParent, MadeKinematic };
    for (Mover mover : {Mover::FallingBody, Mover::GameCodeParent, Mover::MadeKinematic}) {
        SCOPED_TRACE(static_cast<int>(mover));
        PhysicsScene s;
        GameObject& parent = s.object("Parent", {0, 10, 0});
        if (mover == Mover::FallingBody) {
            auto& rb = parent.addComponent<Rigidbody>();
            rb.mass = 1;
            parent.addComponent<SphereCollider>().radius = 0.5f;
        }
        GameObject& held = s.object("Held", {3, 10, 0}, &parent);
        held.addComponent<BoxCollider>().size = {1, 1, 1};
        auto& heldBody = held.addComponent<Rigidbody>();
        heldBody.isKinematic = mover != Mover::MadeKinematic;
        for (int i = 0; i < 40; ++i) {
            if (mover == Mover::GameCodeParent) parent.transform().setPosition({0, 10 - 0.1f * i, 0});
            if (mover == Mover::MadeKinematic && i == 20) heldBody.isKinematic = true;
            s.step();
        }
        const float y = held.transform().position().y;
        EXPECT_LT(y, 9.5f);  // it did move down
        s.step();            // takes the transform's pose at its start
        auto hit = s.physics().raycast({3, 50, 0}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject(), &held);
        EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);
        if (mover == Mover::MadeKinematic) EXPECT_NEAR(held.transform().position().y, y, 1e-5f);
    }
}

// Bodies are written back parents first: a body under another falling body gets its transform
// against where its parent is now, so both fall alike.
TEST(Bodies, BodyUnderAFallingBodyFallsWithIt) {
    PhysicsScene s;
    Rigidbody& outer = s.ball("Outer", {0, 10, 0});
    GameObject& innerObject = s.object("Inner", {3, 10, 0}, &outer.gameObject());
    innerObject.addComponent<SphereCollider>().radius = 0.5f;
    auto& inner = innerObject.addComponent<Rigidbody>();
    inner.angularDrag = 0;
    s.step(30);
    EXPECT_LT(outer.transform().position().y, 8.5f);
    EXPECT_NEAR(innerObject.transform().position().y, outer.transform().position().y, 1e-4f);
    EXPECT_NEAR(innerObject.transform().position().x, 3, 1e-4f);
}

TEST(Bodies, TeleportKeepsVelocity) {
    PhysicsScene s;
    Rigidbody& rb = s.ball("Ball", {0, 10, 0});
    rb.useGravity = false;
    rb.setVelocity({1, 0, 0});
    s.step(5);
    rb.transform().setPosition({50, 3, 0});
    s.step();
    EXPECT_NEAR(rb.transform().position().x, 50 + 0.02f, 1e-4);
    EXPECT_NEAR(rb.transform().position().y, 3, 1e-5);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-6);
}

TEST(Bodies, SwitchingKinematicOffLetsItFall) {
    PhysicsScene s;
    Rigidbody& rb = s.ball("Ball", {0, 10, 0});
    rb.isKinematic = true;
    s.step(20);
    EXPECT_EQ(rb.transform().position().y, 10);
    rb.isKinematic = false;
    s.step(20);
    EXPECT_LT(rb.transform().position().y, 9.5f);
}

// A compound body: colliders on children, the centre of mass between them, child poses kept.
TEST(Bodies, ChildCollidersFormOneBody) {
    PhysicsScene s;
    GameObject& root = s.object("Dumbbell", {0, 5, 0});
    auto& rb = root.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.mass = 2;
    GameObject& a = s.object("A", {-1, 5, 0}, &root);
    a.addComponent<SphereCollider>().radius = 0.25f;
    GameObject& b = s.object("B", {1, 5, 0}, &root);
    b.addComponent<SphereCollider>().radius = 0.25f;
    s.step();
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0, 1e-6);
    // Two 1 kg balls at ±1 m: about y, 2·(0.4·1·0.0625 + 1) = 2.05.
    EXPECT_NEAR(rb.inertia().y, 2.05f, 1e-3);
    rb.setAngularVelocity({0, 1, 0});
    s.step(25);
    Vec3 pa = a.transform().position(), pb = b.transform().position();
    EXPECT_NEAR(distance(pa, pb), 2, 1e-4);
    EXPECT_NEAR((pa + pb).x / 2, 0, 1e-4);
    EXPECT_GT(std::fabs(pa.z), 0.3f);
}

// A collider is static until a body appears above it, and static again when the body goes.
TEST(Bodies, AddingAndRemovingABodyMovesItsColliders) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& crate = s.staticBox("Crate", {0, 3, 0}, {1, 1, 1});
    s.step(10);
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    EXPECT_EQ(crate.transform().position().y, 3);
    auto& rb = crate.gameObject().addComponent<Rigidbody>();
    s.step(60);
    EXPECT_EQ(crate.attachedRigidbody(), &rb);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    s.world().destroy(rb);  // at the end of this frame, after its step
    s.step();
    crate.transform().setPosition({0, 3, 0});
    s.step(30);
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    EXPECT_EQ(crate.transform().position().y, 3);
    auto hit = s.physics().raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.5f, 1e-3);
}

// Re-parenting a collider under a body makes it part of that body.
TEST(Bodies, ReparentedColliderJoinsTheBody) {
    PhysicsScene s;
    Rigidbody& body = s.ball("Body", {0, 5, 0}, 0.25f);
    body.useGravity = false;
    BoxCollider& plate = s.staticBox("Plate", {2, 5, 0}, {1, 0.1f, 1});
    s.step();
    plate.transform().setParent(&body.transform());
    s.step();
    EXPECT_EQ(plate.attachedRigidbody(), &body);
    body.setVelocity({0, 1, 0});
    s.step(10);
    EXPECT_NEAR(plate.transform().position().y, 5 + 0.2f, 0.01f);
}

TEST(Bodies, JointWithoutABodySaysSo) {
    PhysicsScene s;
    GameObject& o = s.object("Loose", {0, 0, 0});
    o.addComponent<HingeJoint>();
    s.step(3);
    EXPECT_EQ(s.engine().log().count(
                  "PHYSICS: HingeJoint on 'Loose' has no Rigidbody on its object; it does nothing until one is added"),
              1u);
}

}  // namespace
}  // namespace vt::test
