// Physics components built from a scene file through the registry, in the headless engine the
// game runs in.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace vt::test {
namespace {

TEST(PhysicsScene, RigFromJsonHoldsTogetherAndRides) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadFixture("platform/physics/fixtures/rig.json"), "");
    // The physics world is looked up as an engine service and may be absent, so it is checked
    // before anything uses it.
    auto* physics = ctx.engine().service<PhysicsWorld>();
    ASSERT_NE(physics, nullptr) << "the headless backends install no physics world";
    ASSERT_NE(ctx.find("Bike/Frame"), nullptr);
    // The ragdoll layer must not fight the frame it sits on.
    physics->ignoreLayerCollision("Motorcycle", "Ragdoll");
    // Naming one layer twice stops bodies that share it from colliding with each other. Both rules
    // are set before the first frame runs, so no contact can push the jointed parts apart at the
    // start.
    physics->ignoreLayerCollision("Motorcycle", "Motorcycle");

    auto* frame = ctx.component<Rigidbody>("Bike/Frame");
    EXPECT_FLOAT_EQ(frame->mass, 6.9f);
    // Leaves the frame free to move in x and y and to turn about z only, which keeps the ride in
    // one plane. The comparison is exact, so a missing or an additional flag fails.
    EXPECT_EQ(frame->constraints, RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                                      RigidbodyConstraints::FreezeRotationY);
    auto* rear = ctx.component<Rigidbody>("Bike/RearWheel");
    EXPECT_EQ(rear->constraints, RigidbodyConstraints::FreezePositionZ);
    EXPECT_TRUE(rear->continuousCollision);
    EXPECT_EQ(ctx.component<SphereCollider>("Bike/RearWheel")->material.name, "Tyre");
    EXPECT_EQ(ctx.component<Rigidbody>("Bike/Hips")->constraints, RigidbodyConstraints::FreezePositionZ);
    auto* hinge = ctx.component<HingeJoint>("Bike/RearWheel");
    // Compared by address: the reference in the scene must resolve to the very Rigidbody component
    // of the frame.
    EXPECT_EQ(hinge->connectedBody.get(), frame);
    auto* seat = ctx.component<ConfigurableJoint>("Bike/Hips");
    EXPECT_EQ(seat->zMotion, ConfigurableJointMotion::Locked);
    EXPECT_FLOAT_EQ(seat->xDrive.positionSpring, 800);

    // A second without throttle lets the rig settle. The counts and the height after it show that
    // nothing was built twice or left out and that the frame has not sunk.
    ctx.runSeconds(1);
    EXPECT_EQ(physics->bodyCount(), 4);
    EXPECT_EQ(physics->jointCount(), 3);
    EXPECT_NEAR(ctx.find("Bike/Frame")->transform().position().y, 0.75f, 0.05f);
    // Throttle on the rear wheel for two seconds: the bike rolls forward on its wheels.
    for (int i = 0; i < 120; ++i) {
        // A negative torque about z turns the top of the wheel toward +x, so grip on the ground
        // drives the bike that way. Impulse mode applies the full 1.2 at each call without scaling
        // by the step time, so the number of calls sets the total, 144 here.
        rear->addTorque({0, 0, -1.2f}, ForceMode::Impulse);
        ctx.runFrames(1);
    }
    Vec3 f = ctx.find("Bike/Frame")->transform().position();
    Vec3 w = ctx.find("Bike/RearWheel")->transform().position();
    EXPECT_GT(f.x, 3);
    // The built distance is 0.75 m, from 0.6 m across and 0.45 m up. The hinge must keep it within
    // 3 cm after the drive.
    EXPECT_NEAR(distance(f, w), distance(Vec3{0, 0.75f, 0}, Vec3{-0.6f, 0.3f, 0}), 0.03f);
    EXPECT_NE(physics->debugDump().find("joint HingeJoint on Bike/RearWheel to Bike/Frame"), std::string::npos);
    EXPECT_EQ(ctx.engine().report()["physics"]["joints"], 3);
}

struct BadField {
    const char* name;
    // One complete JSON object, pasted as raw text into the components array of the scene.
    const char* component;
    const char* expect;
};

void PrintTo(const BadField& c, std::ostream* os) { *os << c.name; }

class PhysicsSceneErrors : public ::testing::TestWithParam<BadField> {};

TEST_P(PhysicsSceneErrors, NameTheField) {
    SceneTestContext ctx;
    // The closing text ends, in order, the components array, object A, the objects array and the
    // scene.
    std::string scene =
        std::string(R"({"name": "Bad", "objects": [{"name": "A", "components": [)") + GetParam().component + "]}]}";
    std::string err = ctx.loadJson(scene);
    // Only a part of the message is looked for, so the text around it may change freely.
    EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
    // A load that fails on a component must not leave its object behind in the world, even though
    // the object entry itself is well formed.
    EXPECT_EQ(ctx.find("A"), nullptr);
}

// Each case breaks one field. An unknown key is an error rather than being ignored, and limits are
// checked against each other: 10 and -10 are refused as a pair.
INSTANTIATE_TEST_SUITE_P(
    PhysicsScene, PhysicsSceneErrors,
    ::testing::Values(
        BadField{"UnknownConstraint", R"({"type": "Rigidbody", "constraints": ["FreezeSpin"]})",
                 "unknown constraint 'FreezeSpin'"},
        BadField{"ConstraintFlags", R"({"type": "Rigidbody", "constraints": 1})", "constraint flags out of range"},
        BadField{"Bounciness", R"({"type": "SphereCollider", "material": {"bounciness": 2}})",
                 "bounciness must be 0..1"},
        BadField{"MaterialKey", R"({"type": "BoxCollider", "material": {"grip": 2}})", "unknown key 'grip'"},
        BadField{"Motion", R"({"type": "ConfigurableJoint", "xMotion": "Loose"})", "unknown motion 'Loose'"},
        BadField{"Limits", R"({"type": "HingeJoint", "limits": {"min": 10, "max": -10}})", "min is above max"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vt::test
