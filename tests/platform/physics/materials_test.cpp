// Friction and bounciness: how they change a bounce and a slide, and a material swapped at run
// time (a wheel's grip).
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

namespace vt::test {
namespace {

struct BounceCase {
    float bounciness;   // of the ball; the ground has 1, and they multiply
    float expectRatio;  // rebound height / drop height ≈ e²
    float tolerance;
};

void PrintTo(const BounceCase& c, std::ostream* os) { *os << "bounciness " << c.bounciness; }

class Bounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(Bounce, ReboundHeightFollowsBounciness) {
    const BounceCase& c = GetParam();
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, 1, 1);
    Rigidbody& ball = s.ball("Ball", {0, 2.5f, 0}, 0.5f);
    ball.gameObject().getComponent<SphereCollider>()->material.bounciness = c.bounciness;
    const float drop = 2.0f;  // from the lowest point of the ball to the ground
    bool landed = false;
    float peak = 0;
    for (int i = 0; i < 150; ++i) {
        s.step();
        float h = ball.transform().position().y - 0.5f;
        if (!landed && ball.velocity().y > 0) landed = true;
        if (landed) peak = std::max(peak, h);
        if (landed && ball.velocity().y < 0 && peak > 0) break;
    }
    ASSERT_TRUE(landed || c.bounciness == 0);
    EXPECT_NEAR(peak / drop, c.expectRatio, c.tolerance) << "peak " << peak;
}

INSTANTIATE_TEST_SUITE_P(Materials, Bounce,
                         ::testing::Values(BounceCase{0, 0, 0.02f}, BounceCase{0.5f, 0.25f, 0.05f},
                                           BounceCase{0.9f, 0.81f, 0.08f}));

struct SlideCase {
    float friction;      // of the crate; the ground's is 1
    float stopDistance;  // v²/(2µg) for 5 m/s, or < 0 for "keeps sliding"
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << "friction " << c.friction; }

class Slide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(Slide, FrictionSetsTheStoppingDistance) {
    const SlideCase& c = GetParam();
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {200, 1, 10}, 1, 0);
    Rigidbody& crate = s.box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    crate.gameObject().getComponent<BoxCollider>()->material.friction = c.friction;
    crate.constraints = RigidbodyConstraints::FreezeRotation;  // slides, never tips
    s.step(10);
    crate.setVelocity({5, 0, 0});
    s.step(200);
    float travelled = crate.transform().position().x;
    if (c.stopDistance < 0) {
        EXPECT_NEAR(crate.velocity().x, 5, 0.05f);
    } else {
        EXPECT_NEAR(crate.velocity().x, 0, 1e-3);
        EXPECT_NEAR(travelled, c.stopDistance, 0.1f * c.stopDistance);
    }
}

INSTANTIATE_TEST_SUITE_P(Materials, Slide,
                         ::testing::Values(SlideCase{0, -1}, SlideCase{0.2f, 25.0f / (2 * 0.2f * 9.81f)},
                                           SlideCase{0.5f, 25.0f / (2 * 0.5f * 9.81f)},
                                           SlideCase{1.0f, 25.0f / (2 * 1.0f * 9.81f)}));

// The game swaps a wheel's material at run time: the new grip acts from the next step on.
TEST(Materials, SwappedAtRunTime) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {200, 1, 10}, 1, 0);
    Rigidbody& crate = s.box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    auto* col = crate.gameObject().getComponent<BoxCollider>();
    col->material = {"Ice", 0, 0};
    crate.constraints = RigidbodyConstraints::FreezeRotation;
    s.step(10);
    crate.setVelocity({5, 0, 0});
    s.step(20);
    EXPECT_NEAR(crate.velocity().x, 5, 0.05f);
    col->material = {"Rubber", 1, 0};
    s.step(5);
    EXPECT_NEAR(crate.velocity().x, 5 - 9.81f * 5 * s.dt(), 0.15f);
}

// One body of two colliders with different materials: each touches the ground with its own.
TEST(Materials, PerColliderOnACompoundBody) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {200, 1, 10}, 1, 0);
    GameObject& sled = s.object("Sled", {0, 0.25f, 0});
    auto& rb = sled.addComponent<Rigidbody>();
    // Free to roll and pitch, so that the weight spreads over both runners (with every rotation
    // frozen the solver may put it all on one); no yaw from the one-sided grip.
    rb.constraints = RigidbodyConstraints::FreezeRotationY;
    GameObject& left = s.object("Left", {0, 0.25f, 1}, &sled);
    auto& l = left.addComponent<BoxCollider>();
    l.size = {0.5f, 0.5f, 0.5f};
    GameObject& right = s.object("Right", {0, 0.25f, -1}, &sled);
    auto& r = right.addComponent<BoxCollider>();
    r.size = {0.5f, 0.5f, 0.5f};
    for (float grip : {0.0f, 0.4f}) {
        l.material = {"Ice", 0, 0};
        r.material = {"Grip", grip, 0};
        sled.transform().setPositionAndRotation({0, 0.25f, 0}, Quat::identity());
        rb.setAngularVelocity({});
        s.step(10);
        rb.setVelocity({5, 0, 0});
        s.step(10);
        // Half the weight on each: the deceleration is grip·g/2.
        EXPECT_NEAR(rb.velocity().x, 5 - grip * 9.81f / 2 * 10 * s.dt(), 0.05f) << "grip " << grip;
    }
}

}  // namespace
}  // namespace vt::test
