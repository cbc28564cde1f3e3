// Trigger entry and exit, collision begin, and what handlers may do while contacts are delivered.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"

namespace vt::test {
namespace {

using Lines = std::vector<std::string>;

// A zone the ball falls through: one entry and one exit on each side, nothing while inside.
TEST(Triggers, EntryAndExitArriveOnceEach) {
    PhysicsScene s;
    BoxCollider& zone = s.staticBox("Zone", {0, 5, 0}, {4, 2, 4});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().addComponent<ContactLog>();
    Rigidbody& ball = s.ball("Ball", {0, 8, 0}, 0.25f);
    auto& ballLog = ball.gameObject().addComponent<ContactLog>();
    int insideSteps = 0;
    for (int i = 0; i < 90; ++i) {
        s.step();
        float y = ball.transform().position().y;
        if (y < 5.5f && y > 4.5f) ++insideSteps;
    }
    ASSERT_GT(insideSteps, 1);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.lines, (Lines{"enter Zone", "exit Zone"}));
    // The zone never pushed the ball.
    EXPECT_NEAR(ball.velocity().y, -9.81f * 90 * s.dt(), 1e-2);
}

enum class Leave { DestroyInside, DeactivateInside, DisableCollider, DestroyZone, TriggerOff };

struct LeaveCase {
    const char* name;
    Leave how;
    Lines zone;  // what the zone's object hears
    Lines ball;  // what the ball's object hears
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class TriggerLeave : public ::testing::TestWithParam<LeaveCase> {};

// The ball rests inside the zone; then it (or the zone) goes away in one of several ways.
TEST_P(TriggerLeave, ProducesOneExit) {
    const LeaveCase& c = GetParam();
    PhysicsScene s;
    BoxCollider& zone = s.staticBox("Zone", {0, 5, 0}, {4, 2, 4});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().addComponent<ContactLog>();
    Rigidbody& ball = s.ball("Ball", {0, 5, 0}, 0.25f);
    ball.useGravity = false;
    auto& ballLog = ball.gameObject().addComponent<ContactLog>();
    s.step(5);
    ASSERT_EQ(zoneLog.lines, (Lines{"enter Ball"}));
    zoneLog.lines.clear();
    ballLog.lines.clear();
    switch (c.how) {
        case Leave::DestroyInside:
            s.world().destroy(ball.gameObject());
            break;
        case Leave::DeactivateInside:
            ball.gameObject().setActive(false);
            break;
        case Leave::DisableCollider:
            ball.gameObject().getComponent<SphereCollider>()->setEnabled(false);
            break;
        case Leave::DestroyZone:
            s.world().destroy(zone.gameObject());
            break;
        case Leave::TriggerOff:
            zone.isTrigger = false;
            break;
    }
    s.step(10);
    if (c.how != Leave::DestroyZone) {
        EXPECT_EQ(zoneLog.lines, c.zone);
    }
    if (c.how != Leave::DestroyInside) {
        EXPECT_EQ(ballLog.lines, c.ball);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, TriggerLeave,
    ::testing::Values(
        LeaveCase{"DestroyInside", Leave::DestroyInside, {"exit Ball"}, {}},
        LeaveCase{"DeactivateInside", Leave::DeactivateInside, {"exit Ball"}, {}},
        LeaveCase{"DisableCollider", Leave::DisableCollider, {"exit Ball"}, {"exit Zone"}},
        LeaveCase{"DestroyZone", Leave::DestroyZone, {}, {"exit Zone"}},
        // A trigger turned solid: the overlap ends, then the bodies touch.
        LeaveCase{"TriggerOff", Leave::TriggerOff, {"exit Ball", "hit Ball Sphere"}, {"exit Zone", "hit Zone Box"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Triggers, ReactivatedInsideEntersAgain) {
    PhysicsScene s;
    BoxCollider& zone = s.staticBox("Zone", {0, 5, 0}, {4, 2, 4});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().addComponent<ContactLog>();
    Rigidbody& ball = s.ball("Ball", {0, 5, 0}, 0.25f);
    ball.isKinematic = true;
    s.step(3);
    ball.gameObject().setActive(false);
    s.step(3);
    ball.gameObject().setActive(true);
    s.step(3);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter Ball", "exit Ball", "enter Ball"}));
}

// A handler that destroys the object that entered (a pickup) and one that deactivates its own
// object: the step goes on, each object hears each thing once.
TEST(Triggers, HandlersMayDestroyAndDeactivate) {
    PhysicsScene s;
    BoxCollider& zone = s.staticBox("Pickup", {0, 5, 0}, {1, 1, 1});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().addComponent<ContactLog>();
    zoneLog.onEnter = [&](ContactLog&, Collider& other) {
        if (other.gameObject().name() == "A") s.world().destroy(other.gameObject());
    };
    Rigidbody& a = s.ball("A", {0, 5.2f, 0}, 0.2f);
    Rigidbody& b = s.ball("B", {0, 4.8f, 0}, 0.2f);
    a.useGravity = b.useGravity = false;
    auto& bLog = b.gameObject().addComponent<ContactLog>();
    bLog.onEnter = [](ContactLog& self, Collider&) { self.gameObject().setActive(false); };
    s.step(5);
    EXPECT_EQ(zoneLog.lines, (Lines{"enter A", "enter B", "exit B", "exit A"}));
    EXPECT_EQ(bLog.lines, (Lines{"enter Pickup"}));
    EXPECT_EQ(s.world().find("A"), nullptr);
    EXPECT_EQ(s.physics().bodyCount(), 0);
}

// A trigger on a child of a body (a wheel's probe) moves with the body; the body's object hears
// the child's contacts too.
TEST(Triggers, ChildTriggerReportsToBodyObject) {
    PhysicsScene s;
    BoxCollider& fan = s.staticBox("Fan", {5, 1, 0}, {2, 4, 2});
    fan.isTrigger = true;
    GameObject& bike = s.object("Bike", {0, 1, 0});
    auto& rb = bike.addComponent<Rigidbody>();
    rb.useGravity = false;
    bike.addComponent<BoxCollider>().size = {1, 0.3f, 0.3f};
    auto& bikeLog = bike.addComponent<ContactLog>();
    GameObject& sensor = s.object("Sensor", {0, 1, 0}, &bike);
    auto& sc = sensor.addComponent<SphereCollider>();
    sc.radius = 0.2f;
    sc.isTrigger = true;
    auto& sensorLog = sensor.addComponent<ContactLog>();
    s.step();
    rb.setVelocity({10, 0, 0});
    s.step(100);
    // The body's own box and the sensor each enter and leave; the sensor's events reach both.
    EXPECT_EQ(sensorLog.lines, (Lines{"enter Fan", "exit Fan"}));
    EXPECT_EQ(bikeLog.lines, (Lines{"enter Fan", "enter Fan", "exit Fan", "exit Fan"}));
}

// A ball dropped on a box: one begin per new contact, with the other object and its shape kind,
// on both sides; resting contact adds nothing.
TEST(Collisions, BeginOncePerNewContact) {
    PhysicsScene s;
    BoxCollider& ground = s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, 1, 1);
    auto& groundLog = ground.gameObject().addComponent<ContactLog>();
    Rigidbody& ball = s.ball("Ball", {0, 2, 0}, 0.5f);
    ball.gameObject().getComponent<SphereCollider>()->material.bounciness = 0.5f;
    auto& ballLog = ball.gameObject().addComponent<ContactLog>();
    s.step(30);  // first impact after about 0.45 s
    ASSERT_EQ(ballLog.lines, (Lines{"hit Ground Box"}));
    EXPECT_EQ(groundLog.lines, (Lines{"hit Ball Sphere"}));
    s.step(300);  // bounces, then rests
    int hits = static_cast<int>(ballLog.lines.size());
    EXPECT_GE(hits, 2);
    s.step(200);
    EXPECT_EQ(static_cast<int>(ballLog.lines.size()), hits) << "resting contact kept reporting begins";
    EXPECT_EQ(groundLog.lines.size(), ballLog.lines.size());
}

TEST(Collisions, RecordCarriesApproachSpeedNormalAndImpulse) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = s.ball("Ball", {0, 1, 0}, 0.5f, 2);
    ball.useGravity = false;
    auto& log = ball.gameObject().addComponent<ContactLog>();
    s.step();
    ball.setVelocity({0, -5, 0});
    s.step(20);
    ASSERT_EQ(log.collisions.size(), 1u);
    const Collision& c = log.collisions[0];
    EXPECT_EQ(c.gameObject->name(), "Ground");
    EXPECT_EQ(c.rigidbody.get(), nullptr);
    EXPECT_EQ(c.thisCollider.get(), ball.gameObject().getComponent<SphereCollider>());
    EXPECT_NEAR(c.relativeVelocity.y, 5, 1e-3);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-4);
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.03);
    EXPECT_GT(c.impulse.y, 5);  // stops 2 kg at 5 m/s: about 10 N·s in the step
    EXPECT_EQ(c.collider->material.name, "GroundMaterial");
}

// A body of several colliders: each collider pair begins on its own; the collider's object and
// the body's object both hear it, and a handler tells a box from a capsule.
TEST(Collisions, CompoundReportsPerColliderToBothObjects) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    // Set down from 1 cm: a drop from higher up hops once (shallow penetration is pushed out with
    // velocity), and a hop is a new contact.
    GameObject& rider = s.object("Rider", {0, 0.51f, 0});
    rider.addComponent<Rigidbody>();
    auto& riderLog = rider.addComponent<ContactLog>();
    GameObject& boot = s.object("Boot", {-0.5f, 0.11f, 0}, &rider);
    boot.addComponent<BoxCollider>().size = {0.3f, 0.2f, 0.3f};
    GameObject& knee = s.object("Knee", {0.5f, 0.11f, 0}, &rider);
    auto& cap = knee.addComponent<CapsuleCollider>();
    cap.radius = 0.1f;
    cap.height = 0.4f;
    cap.direction = 0;
    auto& kneeLog = knee.addComponent<ContactLog>();
    auto& ground = *s.world().find("Ground");
    auto& groundLog = ground.addComponent<ContactLog>();
    s.step(60);
    EXPECT_EQ(kneeLog.lines, (Lines{"hit Ground Box"}));
    std::vector<std::string> sorted = groundLog.lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Lines{"hit Boot Box", "hit Knee Capsule"}));
    EXPECT_EQ(riderLog.lines, (Lines{"hit Ground Box", "hit Ground Box"}));
    for (const Collision& c : groundLog.collisions) EXPECT_EQ(c.rigidbody.get(), rider.getComponent<Rigidbody>());
}

// Two balls land in the same step: the order follows the collider ids, not Bullet's pair order.
TEST(Collisions, SameStepEventsGoInIdOrder) {
    for (bool reversed : {false, true}) {
        PhysicsScene s;
        contactOrder().clear();
        Rigidbody& first = s.ball(reversed ? "Right" : "Left", {reversed ? 2.0f : -2.0f, 1, 0}, 0.5f);
        Rigidbody& second = s.ball(reversed ? "Left" : "Right", {reversed ? -2.0f : 2.0f, 1, 0}, 0.5f);
        BoxCollider& ground = s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
        first.gameObject().addComponent<ContactLog>();
        second.gameObject().addComponent<ContactLog>();
        ground.gameObject().addComponent<ContactLog>();
        s.step(30);
        std::string a = first.gameObject().name(), b = second.gameObject().name();
        EXPECT_EQ(contactOrder(), (Lines{a + ": hit Ground Box", "Ground: hit " + a + " Sphere", b + ": hit Ground Box",
                                         "Ground: hit " + b + " Sphere"}));
    }
}

// Handlers that delete objects on the spot: later events of the same step that name them are
// dropped, nothing reads freed memory (the sanitizer build runs this too). A's pair comes first:
// A's handler deletes B, then the ground's handler deletes A.
TEST(Collisions, HandlersDestroyingImmediately) {
    PhysicsScene s;
    contactOrder().clear();
    Rigidbody& a = s.ball("A", {-1, 1, 0}, 0.5f);
    Rigidbody& b = s.ball("B", {1, 1, 0}, 0.5f);
    b.gameObject().addComponent<ContactLog>();
    GameObject* bObj = &b.gameObject();
    a.gameObject().addComponent<ContactLog>().onHit = [&](ContactLog&, const Collision&) {
        s.world().destroyImmediate(*bObj);
    };
    BoxCollider& ground = s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.gameObject().addComponent<ContactLog>().onHit = [&](ContactLog&, const Collision& c) {
        s.world().destroyImmediate(*c.gameObject);
    };
    s.step(30);
    EXPECT_EQ(s.world().find("A"), nullptr);
    EXPECT_EQ(s.world().find("B"), nullptr);
    EXPECT_EQ(contactOrder(), (Lines{"A: hit Ground Box", "Ground: hit A Sphere"}));
    s.step(5);
    EXPECT_EQ(s.physics().bodyCount(), 0);
}

// A loose ground piece: the handler stores the record; 0.35 s later the touched piece is let go,
// then destroyed; the stored record reads empty after that.
TEST(Collisions, KeptRecordOutlivesTheStepSafely) {
    PhysicsScene s;
    BoxCollider& piece = s.staticBox("Piece", {0, -0.5f, 0}, {2, 1, 2});
    auto& prb = piece.gameObject().addComponent<Rigidbody>();
    prb.constraints = RigidbodyConstraints::FreezeAll;
    prb.drag = 5;
    s.staticBox("Below", {0, -10, 0}, {20, 1, 20});
    Rigidbody& wheel = s.ball("Wheel", {0, 1, 0}, 0.3f);
    auto& log = wheel.gameObject().addComponent<ContactLog>();
    s.step(30);
    ASSERT_EQ(log.collisions.size(), 1u);
    Collision kept = log.collisions[0];
    ASSERT_TRUE(kept.rigidbody);
    EXPECT_EQ(piece.transform().position().y, -0.5f);
    kept.rigidbody->drag = 0;
    kept.rigidbody->constraints = RigidbodyConstraints::None;
    s.step(20);
    EXPECT_LT(piece.transform().position().y, -0.6f) << "the released piece did not fall";
    s.world().destroy(*kept.gameObject);
    s.step();
    EXPECT_FALSE(kept.gameObject);
    EXPECT_FALSE(kept.rigidbody);
    EXPECT_FALSE(kept.collider);
}

}  // namespace
}  // namespace vt::test
