// Shapes: meshes, capsules and cylinders, scale, static colliders moved by game code, bad shape
// data, and the debug view's shapes.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"

namespace vt::test {
namespace {

// A ramp of two triangles, rising toward +x by 0.5 per metre.
MeshCollider& ramp(PhysicsScene& s) {
    GameObject& o = s.object("Ramp", {0, 0, 0});
    auto& m = o.addComponent<MeshCollider>();
    // The height is half of x at every corner, so the surface is y = 0.5x, from -2.5 at x -5 to
    // 2.5 at x 5.
    m.vertices = {{-5, -2.5f, -2}, {5, 2.5f, -2}, {5, 2.5f, 2}, {-5, -2.5f, 2}};
    // Both triangles share the edge from vertex 0 to 2 and are wound so that their normals point
    // up: the edge product of each is (-20, 40, 0). Reversing one would turn its face downward.
    m.triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

TEST(Shapes, TriangleMeshGroundRollsABallDown) {
    PhysicsScene s;
    ramp(s);
    // The surface is at y 1.5 under the ball, so it starts clear of the ramp, drops onto it and
    // rolls toward -x.
    Rigidbody& ball = s.ball("Ball", {3, 2.5f, 0}, 0.3f);
    s.step();
    // Cast at x 1, away from the ball at x 3, so that the ramp is what it meets, at height 0.5.
    auto hit = s.physics().raycast({1, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->shapeKind(), ShapeKind::TriangleMesh);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3);
    // A slope of 0.5 has the upward normal (-0.5, 1, 0) divided by its length, the root of 1.25,
    // so x is about -0.447.
    EXPECT_NEAR(hit->normal.x, -0.5f / std::sqrt(1.25f), 1e-3);
    s.step(60);
    EXPECT_LT(ball.transform().position().x, 2);
    EXPECT_GT(ball.transform().position().y, 0.5f * ball.transform().position().x);  // above the surface
}

TEST(Shapes, ConvexHullBodyRestsOnItsPoints) {
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& o = s.object("Rock", {0, 2, 0});
    auto& m = o.addComponent<MeshCollider>();
    // The hull is made from the points alone, here the eight corners of a unit cube, and no
    // triangles are given.
    m.convex = true;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) m.vertices.push_back({x, y, z});
    o.addComponent<Rigidbody>();
    s.step(120);
    // A hull's margin lies outside its points.
    EXPECT_NEAR(o.transform().position().y, 0.5f + 0.04f, 0.01f);
    EXPECT_EQ(m.shapeKind(), ShapeKind::ConvexMesh);
}

struct LyingCase {
    const char* name;
    bool capsule;
    // Axis of the shape's length: 0 is x, 1 is y, 2 is z.
    int direction;
    float restY;  // centre height when lying on the ground
};

void PrintTo(const LyingCase& c, std::ostream* os) { *os << c.name; }

class Lying : public ::testing::TestWithParam<LyingCase> {};

TEST_P(Lying, RestsOnItsRadiusOrEnd) {
    const LyingCase& c = GetParam();
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& o = s.object("Log", {0, 1.5f, 0});
    if (c.capsule) {
        auto& cap = o.addComponent<CapsuleCollider>();
        cap.radius = 0.2f;
        cap.height = 1.2f;
        cap.direction = c.direction;
    } else {
        auto& cyl = o.addComponent<CylinderCollider>();
        cyl.radius = 0.2f;
        cyl.height = 1.2f;
        cyl.direction = c.direction;
    }
    auto& rb = o.addComponent<Rigidbody>();
    // With rotation free an upright shape could topple and a lying one roll. Frozen, the resting
    // height depends only on the shape and its direction.
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    s.step(100);
    EXPECT_NEAR(o.transform().position().y, c.restY, 0.01f);
}

// Lying shapes rest at their radius, 0.2, and upright ones at half their height, 0.6. For the
// capsule this shows that height includes the round ends; with the radius added at each end it
// would rest at 0.8.
INSTANTIATE_TEST_SUITE_P(Shapes, Lying,
                         ::testing::Values(LyingCase{"CapsuleAlongX", true, 0, 0.2f},
                                           LyingCase{"CapsuleUpright", true, 1, 0.6f},
                                           LyingCase{"CylinderAlongZ", false, 2, 0.2f},
                                           LyingCase{"CylinderUpright", false, 1, 0.6f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Shapes, ScaleOfTheObjectScalesTheShape) {
    PhysicsScene s;
    GameObject& parent = s.object("Parent", {0, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& o = s.object("Box", {0, 0, 0}, &parent);
    // The two scales multiply to 1 in y. Without the parent's scale the top would be at 0.5, and
    // without the object's own it would be at 2, so the height checked below needs both.
    o.transform().setLocalScale({1, 0.5f, 1});
    auto& b = o.addComponent<BoxCollider>();
    b.size = {1, 1, 1};
    b.center = {0, 0.5f, 0};  // local: scaled to 0.5 m up in the world
    s.step();
    auto hit = s.physics().raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3);  // centre 0.5 + half height 0.5
}

// A platform moved by game code (no body): things on it and rays see it where it now is.
TEST(Shapes, StaticColliderMovedByGameCode) {
    PhysicsScene s;
    BoxCollider& platform = s.staticBox("Platform", {0, 0, 0}, {2, 0.2f, 2});
    // Starts at rest: the platform's top is at 0.1 and the radius is 0.3, which gives 0.4.
    Rigidbody& ball = s.ball("Ball", {0, 0.4f, 0}, 0.3f);
    s.step(20);
    EXPECT_NEAR(ball.transform().position().y, 0.4f, 0.01f);
    // The jump puts the top at 0.2, 0.1 m into the ball, so the solver has to push the ball up to
    // 0.5 over the following steps.
    platform.transform().setPosition({0, 0.1f, 0});
    s.step();
    // At x 0.9 the ray passes beside the ball, which reaches only to 0.3, and still meets the
    // platform, which reaches to 1.
    auto hit = s.physics().raycast({0.9f, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.2f, 1e-3);
    s.step(20);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
}

struct BadShape {
    const char* name;
    // Adds the faulty collider to the given object and fills in its data before the first step
    // runs.
    std::function<void(GameObject&)> add;
    const char* log;
};

void PrintTo(const BadShape& c, std::ostream* os) { *os << c.name; }

class BadShapes : public ::testing::TestWithParam<BadShape> {};

// Bad shape data: one log line naming the object, the collider does nothing, nothing crashes.
TEST_P(BadShapes, AreInertWithALogLine) {
    PhysicsScene s;
    GameObject& o = s.object("Broken", {0, 0, 0});
    GetParam().add(o);
    Rigidbody& ball = s.ball("Ball", {0, 2, 0}, 0.3f);
    s.step(60);
    EXPECT_TRUE(s.engine().log().contains(GetParam().log)) << GetParam().log;
    // A working shape at the origin would stand in the ball's way; falling below -1 shows that it
    // passed through.
    EXPECT_LT(ball.transform().position().y, -1);
    // The ray ends at y -0.5 and the ball's top is by now below -0.7, so only the broken collider
    // could be hit.
    EXPECT_FALSE(s.physics().raycast({0, 5, 0}, {0, -1, 0}, 5.5f));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapes,
    ::testing::Values(BadShape{"IndexOutOfRange",
                               [](GameObject& o) {
                                   auto& m = o.addComponent<MeshCollider>();
                                   m.vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
                                   // Three vertices allow the indices 0 to 2. The log counts
                                   // triangles from 0 as well.
                                   m.triangles = {0, 1, 7};
                               },
                               "PHYSICS: MeshCollider on 'Broken': triangle 0 has an index outside the vertices"},
                      BadShape{"TrianglesNotTriples",
                               [](GameObject& o) {
                                   auto& m = o.addComponent<MeshCollider>();
                                   m.vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
                                   m.triangles = {0, 1};
                               },
                               "not a multiple of 3"},
                      BadShape{"NoVertices", [](GameObject& o) { o.addComponent<MeshCollider>(); }, "no vertices"},
                      BadShape{"CapsuleDirection",
                               [](GameObject& o) {
                                   auto& c = o.addComponent<CapsuleCollider>();
                                   c.direction = 3;
                                   c.height = 4;
                               },
                               "direction must be 0, 1 or 2"},
                      BadShape{"NotFinite",
                               [](GameObject& o) {
                                   // One component that is not a number is enough to reject the
                                   // whole size.
                                   o.addComponent<BoxCollider>().size = {NAN, 1, 1};
                               },
                               "size is not finite"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Shapes, DebugViewListsEveryCollider) {
    PhysicsScene s;
    BoxCollider& zone = s.staticBox("Zone", {3, 1, 0}, {2, 2, 2});
    zone.isTrigger = true;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& ball = s.ball("Ball", {0, 2, 0}, 0.3f);
    s.step();
    std::vector<ColliderShapeView> views;
    // The views are copied out of the callback so that they can be compared after the walk has
    // ended.
    s.physics().forEachColliderShape([&](const ColliderShapeView& v) { views.push_back(v); });
    // Stops the test on a wrong count, since the checks below index the list. They also expect
    // creation order: zone, ground, ball.
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].kind, ShapeKind::Box);
    EXPECT_TRUE(views[0].isTrigger);
    // Trigger and static are separate flags, and the zone has both because it has no body.
    EXPECT_TRUE(views[0].isStatic);
    EXPECT_NEAR(views[0].halfExtents.x, 1, 1e-5);
    EXPECT_EQ(views[2].kind, ShapeKind::Sphere);
    EXPECT_FALSE(views[2].isStatic);
    EXPECT_NEAR(views[2].radius, 0.3f, 1e-5);
    // The ball has fallen for one step, so the view must give its current position and not the one
    // it was created at.
    EXPECT_NEAR(views[2].position.y, ball.transform().position().y, 1e-5);
    int lines = 0;
    s.physics().forEachDebugLine([&](const DebugLine&) { ++lines; });
    // A box has 12 edges, so two of them give 24 lines; the sphere may add more, hence the lower
    // bound.
    EXPECT_GE(lines, 24);  // at least the two boxes' edges
}

}  // namespace
}  // namespace vt::test
