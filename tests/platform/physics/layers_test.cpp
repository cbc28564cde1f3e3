// The layer collision matrix and ignored collider pairs, switched at run time.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsSettings.h"

namespace vt::test {
namespace {

struct LayerCase {
    const char* name;
    const char* upper;  // layer of the falling box
    const char* lower;  // layer of the box it lands on
    const char* ignoreA;
    const char* ignoreB;
    bool passesThrough;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerMatrix : public ::testing::TestWithParam<LayerCase> {};

// A box falls onto another box. With the pair ignored it sinks into it; switching the pair back on
// while they overlap (as the ragdoll and the bike do at a crash) pushes them apart again and
// reports the contact.
TEST_P(LayerMatrix, PairSwitchedOffAndOnAtRunTime) {
    const LayerCase& c = GetParam();
    PhysicsScene s;
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& lower = s.box("Lower", {0, 0.5f, 0}, {2, 1, 2}, 5);
    Rigidbody& upper = s.box("Upper", {0, 1.6f, 0}, {1, 1, 1});
    const Layers& layers = s.engine().layers();
    upper.gameObject().setLayer(layers.index(c.upper));
    lower.gameObject().setLayer(layers.index(c.lower));
    ASSERT_TRUE(s.physics().ignoreLayerCollision(c.ignoreA, c.ignoreB, true));
    auto& log = upper.gameObject().addComponent<ContactLog>();
    s.step(14);
    float y = upper.transform().position().y;
    if (!c.passesThrough) {
        s.step(30);
        EXPECT_NEAR(upper.transform().position().y, 1.5f, 0.02f);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"hit Lower Box"}));
        return;
    }
    EXPECT_LT(y, 1.3f) << "the ignored pair still touched";
    EXPECT_GT(y, 0.9f);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(s.physics().ignoreLayerCollision(c.ignoreA, c.ignoreB, false));
    s.step(60);
    EXPECT_NEAR(upper.transform().position().y, 1.5f, 0.02f) << "the pair did not start colliding again";
    // Pushed out of a deep overlap it may leave the surface for a step and land again.
    ASSERT_FALSE(log.lines.empty());
    for (auto& l : log.lines) EXPECT_EQ(l, "hit Lower Box");
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerMatrix,
    ::testing::Values(LayerCase{"MotorcycleOnRagdoll", "Motorcycle", "Ragdoll", "Motorcycle", "Ragdoll", true},
                      LayerCase{"RagdollOnMotorcycle", "Ragdoll", "Motorcycle", "Motorcycle", "Ragdoll", true},
                      LayerCase{"MotorcycleOnItself", "Motorcycle", "Motorcycle", "Motorcycle", "Motorcycle", true},
                      LayerCase{"OtherPairUntouched", "Motorcycle", "Props", "Motorcycle", "Ragdoll", false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Layers, MatrixIsSymmetricAndNamesAreChecked) {
    PhysicsScene s;
    PhysicsWorld& p = s.physics();
    EXPECT_FALSE(p.getIgnoreLayerCollision(8, 9));
    p.ignoreLayerCollision(8, 9);
    EXPECT_TRUE(p.getIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(p.ignoreLayerCollision("Motorcycle", "NoSuchLayer"));
    EXPECT_TRUE(s.engine().log().contains("PHYSICS: ignoreLayerCollision: no layer named 'NoSuchLayer'"));
    EXPECT_EQ(p.layerMask({"Default", "Ground"}), (1u << 0) | (1u << 10));
}

// A layer change of the object itself is seen at the next step.
TEST(Layers, MovingAnObjectToAnIgnoredLayer) {
    PhysicsScene s;
    s.physics().ignoreLayerCollision("Props", "Ground");
    BoxCollider& floor = s.staticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor.gameObject().setLayer(s.engine().layers().index("Ground"));
    Rigidbody& crate = s.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    s.step(20);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    crate.gameObject().setLayer(s.engine().layers().index("Props"));
    s.step(20);
    EXPECT_LT(crate.transform().position().y, 0);
}

// Two given colliders ignore each other (a wheel and the frame it sits in), others still touch.
TEST(Layers, IgnoredColliderPair) {
    PhysicsScene s;
    BoxCollider& shelf = s.staticBox("Shelf", {0, 1, 0}, {4, 0.2f, 4});
    s.staticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& a = s.ball("A", {-1, 2, 0}, 0.3f);
    Rigidbody& b = s.ball("B", {1, 2, 0}, 0.3f);
    s.physics().ignoreCollision(*a.gameObject().getComponent<SphereCollider>(), shelf);
    EXPECT_TRUE(s.physics().getIgnoreCollision(shelf, *a.gameObject().getComponent<SphereCollider>()));
    s.step(60);
    EXPECT_NEAR(a.transform().position().y, 0.3f, 0.02f);
    EXPECT_NEAR(b.transform().position().y, 1.4f, 0.02f);
    // Lifted back above the shelf with the pair allowed again, it lands on the shelf.
    s.physics().ignoreCollision(*a.gameObject().getComponent<SphereCollider>(), shelf, false);
    a.transform().setPosition({-1, 2, 0});
    a.setVelocity({});
    s.step(60);
    EXPECT_NEAR(a.transform().position().y, 1.4f, 0.02f);
}

// Layers from the project file start ignored.
TEST(Layers, ProjectSettingsStartIgnored) {
    PhysicsScene s;
    EXPECT_FALSE(s.physics().getIgnoreLayerCollision(8, 9));
    nlohmann::json section =
        nlohmann::json::parse(R"({"ignoreLayerCollisions": [["Motorcycle", "Ragdoll"]], "solverIterations": "many"})");
    PhysicsSettings p = PhysicsSettings::fromJson(section, s.engine().log());
    ASSERT_EQ(p.ignoreLayerCollisions.size(), 1u);
    EXPECT_EQ(p.ignoreLayerCollisions[0].first, "Motorcycle");
    EXPECT_EQ(p.solverIterations, 20);
    EXPECT_TRUE(s.engine().log().contains("PHYSICS: project.json physics.solverIterations: expected a whole number"));
}

// Numbers that would wrap to a small count or become infinity keep the defaults.
TEST(Layers, OutOfRangeProjectNumbersKeepTheDefaults) {
    PhysicsScene s;
    nlohmann::json section =
        nlohmann::json::parse(R"({"solverIterations": 4294967301, "gravity": [0, -1e39, 0], "erp": 1e300})");
    PhysicsSettings p = PhysicsSettings::fromJson(section, s.engine().log());
    EXPECT_EQ(p.solverIterations, 20);
    EXPECT_EQ(p.gravity, Vec3(0, -9.81f, 0));
    EXPECT_FLOAT_EQ(p.erp, PhysicsSettings{}.erp);
    for (const char* key : {"solverIterations", "gravity", "erp"})
        EXPECT_TRUE(s.engine().log().contains(std::string("PHYSICS: project.json physics.") + key)) << key;
}

}  // namespace
}  // namespace vt::test
