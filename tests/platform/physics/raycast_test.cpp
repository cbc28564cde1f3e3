// Ray casts: nearest hit, skipped colliders, layer masks, triggers, rays from inside a collider.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace vt::test {
namespace {

// Ground at y 0, a crate on layer Props at x 2, a trigger zone at x 4, a wheel at x 6.
struct Row {
    // The row lives in this scene, so the four pointers below stay valid only as long as the Row
    // does and its objects are not destroyed.
    PhysicsScene s;
    BoxCollider* ground;
    BoxCollider* crate;
    BoxCollider* zone;
    SphereCollider* wheel;
    Row() {
        // The object centre is half a metre down and the box is 1 m high, which puts the top of
        // the ground at y 0.
        ground = &s.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 4});
        ground->gameObject().setLayer(s.engine().layers().index("Ground"));
        crate = &s.staticBox("Crate", {2, 0.5f, 0}, {1, 1, 1});
        crate->gameObject().setLayer(s.engine().layers().index("Props"));
        zone = &s.staticBox("Zone", {4, 1, 0}, {1, 2, 1});
        zone->isTrigger = true;
        Rigidbody& w = s.ball("Wheel", {6, 0.3f, 0}, 0.3f);
        // A kinematic wheel is not pulled by gravity during the step below, so its centre stays at
        // 0.3 and its top at 0.6.
        w.isKinematic = true;
        wheel = w.gameObject().getComponent<SphereCollider>();
        // The step comes after every layer, trigger and kinematic setting, so the queries see the
        // finished row.
        s.step();
    }
    // Casts straight down from y 5 over 10 m, so the expected distance is 5 minus the height of
    // the surface: 4 for the crate (top 1), 3 for the zone (top 2), 4.4 for the wheel (top 0.6).
    std::optional<RaycastHit> down(float x, LayerMask mask = kDefaultRaycastLayers,
                                   QueryTriggers t = QueryTriggers::UseGlobal, std::vector<Collider*> skip = {}) {
        return s.physics().raycast({x, 5, 0}, {0, -1, 0}, 10, mask, t, skip);
    }
};

struct RayCase {
    const char* name;
    float x;
    const char* mask;  // "" default layers, else one excluded layer
    QueryTriggers triggers;
    const char* skip;  // collider object to skip
    // Name of the object that must be hit; a case that gives none demands a miss, and its distance
    // is then not compared.
    const char* expect;
    float distance;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class Raycasts : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycasts, NearestAcceptedHit) {
    const RayCase& c = GetParam();
    Row r;
    LayerMask mask = kDefaultRaycastLayers;
    // Clears the one bit of the named layer and leaves the other default layers accepted.
    if (*c.mask) mask &= ~(1u << r.s.engine().layers().index(c.mask));
    std::vector<Collider*> skip;
    // The lookup is by object name and its result is used unchecked, so a case may only name an
    // object that Row creates. Asking for the base type finds box and sphere colliders alike.
    if (*c.skip) skip.push_back(r.s.world().find(c.skip)->getComponent<Collider>());
    auto hit = r.down(c.x, mask, c.triggers, skip);
    if (!*c.expect) {
        // The message is evaluated only when the expectation fails, that is when there is a hit to
        // dereference.
        EXPECT_FALSE(hit) << hit->gameObject()->name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), c.expect);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3);
    EXPECT_NEAR(hit->point.y, 5 - c.distance, 1e-3);
    // Holds for the wheel too, because the ray at x 6 meets the sphere exactly at its top.
    EXPECT_NEAR(hit->normal.y, 1, 1e-3);
}

// The x values keep the objects apart: the crate covers 1.5 to 2.5, the zone 3.5 to 4.5 and the
// wheel 5.7 to 6.3. At x 0 only the ground is below, so masking it out leaves nothing to hit.
INSTANTIATE_TEST_SUITE_P(
    Queries, Raycasts,
    ::testing::Values(RayCase{"Ground", 0, "", QueryTriggers::UseGlobal, "", "Ground", 5},
                      RayCase{"Crate", 2, "", QueryTriggers::UseGlobal, "", "Crate", 4},
                      RayCase{"CrateSkipped", 2, "", QueryTriggers::UseGlobal, "Crate", "Ground", 5},
                      RayCase{"CrateMaskedOut", 2, "Props", QueryTriggers::UseGlobal, "", "Ground", 5},
                      RayCase{"GroundMaskedOut", 0, "Ground", QueryTriggers::UseGlobal, "", "", 0},
                      RayCase{"TriggerByDefault", 4, "", QueryTriggers::UseGlobal, "", "Zone", 3},
                      RayCase{"TriggerIgnored", 4, "", QueryTriggers::Ignore, "", "Ground", 5},
                      RayCase{"Wheel", 6, "", QueryTriggers::UseGlobal, "", "Wheel", 4.4f},
                      RayCase{"WheelSkipped", 6, "", QueryTriggers::UseGlobal, "Wheel", "Ground", 5}),
    [](const auto& i) { return std::string(i.param.name); });

// The ground probe starts at the wheel's centre: the wheel it starts in is not reported.
TEST(Queries, RayFromInsideAColliderPassesItsOwn) {
    Row r;
    auto hit = r.s.physics().raycast({6, 0.3f, 0}, {0, -1, 0}, 0.4f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "Ground");
    EXPECT_NEAR(hit->distance, 0.3f, 1e-3);
    // The ground is 0.3 m below the start, so a ray of 0.29 m must end just short of it, while the
    // 0.4 m ray above reaches it.
    EXPECT_FALSE(r.s.physics().raycast({6, 0.3f, 0}, {0, -1, 0}, 0.29f));
    // The ground has a collider but no body, and the hit reports that as null.
    EXPECT_EQ(hit->rigidbody.get(), nullptr);
}

TEST(Queries, DestroyedColliderIsSkippedAtOnce) {
    Row r;
    // No step runs between this and the query, so the removal must take effect by itself. The
    // crate pointer in the row must not be used from here on.
    r.s.world().destroyImmediate(r.crate->gameObject());
    auto hit = r.down(2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "Ground");
}

// Two boxes in the same place: the lower id wins, whichever Bullet meets first.
TEST(Queries, EqualDistancesGoToTheLowerId) {
    PhysicsScene s;
    // Created first, so it is expected to hold the lower id. Both tops are at y 0.5 and both
    // distances 4.5, which leaves the id as the only difference.
    BoxCollider& first = s.staticBox("First", {0, 0, 0}, {1, 1, 1});
    s.staticBox("Second", {0, 0, 0}, {1, 1, 1});
    s.step();
    // Repeated to show that the choice stays the same from one query to the next.
    for (int i = 0; i < 3; ++i) {
        auto hit = s.physics().raycast({0, 5, 0}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider.get(), &first);
    }
}

// A child collider of a compound body is reported as itself, with its body.
TEST(Queries, CompoundChildIsReported) {
    PhysicsScene s;
    GameObject& bike = s.object("Bike", {0, 1, 0});
    auto& rb = bike.addComponent<Rigidbody>();
    rb.isKinematic = true;
    GameObject& front = s.object("Front", {1, 1, 0}, &bike);
    front.addComponent<SphereCollider>().radius = 0.3f;
    GameObject& rear = s.object("Rear", {-1, 1, 0}, &bike);
    rear.addComponent<SphereCollider>().radius = 0.3f;
    s.step();
    auto hit = s.physics().raycast({-1, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), &rear);
    EXPECT_EQ(hit->rigidbody.get(), &rb);
    // The hit's transform is that of the body's object, not of the child that was struck. Code
    // that needs the struck part has to go through gameObject, which gives the child.
    EXPECT_EQ(hit->transform(), &bike.transform());
}

}  // namespace
}  // namespace vt::test
