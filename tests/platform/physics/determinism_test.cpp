// The same scene and the same inputs give bit-identical worlds: twice in one process (different
// heap addresses) and in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::test {
namespace {

// A stretch of bumpy ground, a bike-like rig with a rider, loose props and zones, driven by a
// scripted pattern of throttle, lean and jumps; a crash at step 1200 lets the rider go.
// dropRows false: the solver keeps the joint rows that cannot move the planar bodies; lean false:
// it iterates as Bullet does.
std::uint64_t scriptedRide(int steps, std::string* dump = nullptr, float* distance = nullptr, bool dropRows = true,
                           long long* dropped = nullptr, bool lean = true, long long* leanPasses = nullptr) {
    PhysicsScene s;
    s.physics().impl().solver.dropInertRows = dropRows;
    s.physics().impl().solver.leanIterations = lean;
    for (int i = 0; i < 60; ++i) {
        BoxCollider& g = s.staticBox("Ground" + std::to_string(i), {i * 4.0f, -0.5f + 0.15f * (i % 3), 0}, {4, 1, 3});
        g.transform().setEulerAngles({0, 0, (i % 5 - 2) * 2.0f});
    }
    for (int i = 0; i < 4; ++i)
        s.staticBox("Fan" + std::to_string(i), {20.0f + 50 * i, 2, 0}, {3, 3, 3}).isTrigger = true;

    GameObject& bike = s.object("Bike", {0, 1.2f, 0});
    std::vector<GameObject*> parts;
    auto freeze = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                  RigidbodyConstraints::FreezeRotationY;
    GameObject& frameObj = s.object("Frame", {0, 1.2f, 0}, &bike);
    frameObj.addComponent<BoxCollider>().size = {1.2f, 0.3f, 0.3f};
    auto& frame = frameObj.addComponent<Rigidbody>();
    frame.mass = 6.9f;
    frame.angularDrag = 13;
    frame.maxAngularVelocity = 3.65f;
    frame.addedInertia = {0, 0, 3};
    frame.constraints = freeze;
    Rigidbody* wheels[2];
    for (int w = 0; w < 2; ++w) {
        GameObject& fork = s.object(w ? "FrontFork" : "RearFork", {w ? 0.68f : -0.68f, 0.8f, 0}, &bike);
        auto& forkShape = fork.addComponent<CapsuleCollider>();
        forkShape.radius = 0.05f;
        forkShape.height = 0.4f;
        auto& frb = fork.addComponent<Rigidbody>();
        frb.mass = 0.3f;
        frb.constraints = freeze;
        auto& susp = fork.addComponent<ConfigurableJoint>();
        susp.connectedBody = &frame;
        susp.axis = {0, 1, 0};
        susp.xMotion = ConfigurableJointMotion::Limited;
        susp.lowLinearLimit = {-0.05f, 0, 0};
        susp.highLinearLimit = {0.33f, 0, 0};
        susp.yMotion = susp.zMotion = ConfigurableJointMotion::Locked;
        susp.angularXMotion = susp.angularYMotion = susp.angularZMotion = ConfigurableJointMotion::Locked;
        susp.xDrive = {w ? 120.0f : 2000.0f, w ? 11.0f : 22.0f};
        GameObject& wheel = s.object(w ? "FrontWheel" : "RearWheel", {w ? 0.68f : -0.68f, 0.5f, 0}, &bike);
        auto& wc = wheel.addComponent<SphereCollider>();
        wc.radius = 0.3f;
        wc.material = {"Tyre", 1.83f, 0};
        auto& wrb = wheel.addComponent<Rigidbody>();
        wrb.mass = 2.4f;
        wrb.maxAngularVelocity = 60;
        wrb.continuousCollision = true;
        wrb.constraints = freeze;
        auto& h = wheel.addComponent<HingeJoint>();
        h.connectedBody = &frb;
        h.axis = {0, 0, 1};
        wheels[w] = &wrb;
        parts.push_back(&fork);
        parts.push_back(&wheel);
    }
    GameObject& hipsObj = s.object("Hips", {0, 1.6f, 0}, &bike);
    hipsObj.addComponent<SphereCollider>().radius = 0.15f;
    auto& hips = hipsObj.addComponent<Rigidbody>();
    hips.mass = 5.3f;
    auto& seat = hipsObj.addComponent<ConfigurableJoint>();
    seat.connectedBody = &frame;
    seat.xDrive = seat.yDrive = seat.zDrive = {800, 60};
    seat.angularXMotion = seat.angularYMotion = seat.angularZMotion = ConfigurableJointMotion::Locked;
    for (int i = 0; i < 8; ++i) {
        Rigidbody& prop = i % 2 ? s.box("Crate" + std::to_string(i), {15.0f + 25 * i, 3, 0}, {0.6f, 0.6f, 0.6f}, 2)
                                : s.ball("Barrel" + std::to_string(i), {15.0f + 25 * i, 3, 0}, 0.35f, 3);
        prop.drag = 0.1f;
    }
    int motorcycle = s.engine().layers().index("Motorcycle");
    parts.push_back(&frameObj);
    parts.push_back(&hipsObj);
    for (GameObject* o : parts) o->setLayer(motorcycle);
    s.physics().ignoreLayerCollision(motorcycle, motorcycle);

    std::uint64_t h = 0;
    for (int i = 0; i < steps; ++i) {
        if (i < 1200) {
            wheels[0]->addTorque({0, 0, -60 * s.dt()}, ForceMode::Impulse);
            float lean = (i / 37) % 3 == 0 ? 1.0f : ((i / 37) % 3 == 1 ? -1.0f : 0.0f);
            frame.addTorque({0, 0, lean * 200 * s.dt()});
            if (i % 250 == 100) frame.addForce({0, 18, 0}, ForceMode::Impulse);
            seat.targetPosition = {0.1f * lean, -0.05f * std::fabs(lean), 0};
        }
        if (i == 1200) {
            if (distance) *distance = frame.transform().position().x;
            s.world().destroy(seat);
            s.physics().ignoreLayerCollision(motorcycle, motorcycle, false);
            wheels[0]->constraints = RigidbodyConstraints::FreezeRotation | freeze;
        }
        s.step();
        if (i % 100 == 99) h = h * 1099511628211ull ^ s.physics().stateHash();
    }
    if (dump) *dump = s.physics().debugDump();
    if (dropped) *dropped = s.physics().impl().solver.droppedRows;
    if (leanPasses) *leanPasses = s.physics().impl().solver.leanPasses;
    if (std::getenv("VT_PHYSICS_DUMP")) std::printf("%s", s.physics().debugDump().c_str());
    return h;
}

constexpr int kSteps = 3000;

TEST(Determinism, SameProcessBitIdentical) {
    std::string dumpA, dumpB;
    float ridden = 0;
    std::uint64_t a = scriptedRide(kSteps, &dumpA, &ridden);
    std::uint64_t b = scriptedRide(kSteps, &dumpB);
    EXPECT_EQ(a, b);
    EXPECT_EQ(dumpA, dumpB);
    // The ride went somewhere: the hash covers a moving world.
    EXPECT_GT(ridden, 30);
    EXPECT_NE(dumpA.find("body Bike/Frame"), std::string::npos);
    EXPECT_NE(scriptedRide(kSteps - 1), a);
}

// The rig's joints ask for rows along the axes its bodies are frozen in; solving them moves
// nothing, so leaving them out must give the same world, bit for bit, before and after the crash.
TEST(Determinism, InertJointRowsLeftOutChangeNothing) {
    std::string kept, dropped;
    long long rowsDropped = 0, rowsDroppedWithout = 0;
    const std::uint64_t a = scriptedRide(kSteps, &dropped, nullptr, true, &rowsDropped);
    const std::uint64_t b = scriptedRide(kSteps, &kept, nullptr, false, &rowsDroppedWithout);
    EXPECT_EQ(a, b);
    EXPECT_EQ(dropped, kept);
    // Hinges (3 of 5 rows) and locked six-axis joints (3 of 6) in a plane: rows really went.
    EXPECT_GT(rowsDropped, 3LL * kSteps);
    EXPECT_EQ(rowsDroppedWithout, 0);
}

// The solver's own iteration (joint rows that stopped at their own count are not walked again, no
// obsolete per-joint hook) gives Bullet's world bit for bit, with and without the inert rows; the
// rig's joints run 10 iterations of the world's 20 (the project's jointSolverIterations).
TEST(Determinism, LeanIterationsChangeNothing) {
    for (bool dropRows : {true, false}) {
        SCOPED_TRACE(dropRows);
        std::string lean, bullet;
        long long leanPasses = 0, bulletPasses = 0;
        const std::uint64_t a = scriptedRide(kSteps, &lean, nullptr, dropRows, nullptr, true, &leanPasses);
        const std::uint64_t b = scriptedRide(kSteps, &bullet, nullptr, dropRows, nullptr, false, &bulletPasses);
        EXPECT_EQ(a, b);
        EXPECT_EQ(lean, bullet);
        EXPECT_GT(leanPasses, 20LL * kSteps / 2);  // it really ran (the world's 20 a step, islands apart)
        EXPECT_EQ(bulletPasses, 0);
    }
}

// Run by the test below in a child process (disabled otherwise); writes the hash where asked.
TEST(Determinism, DISABLED_ChildRun) {
    const char* out = std::getenv("VT_PHYSICS_HASH_FILE");
    ASSERT_NE(out, nullptr);
    std::ofstream(out) << scriptedRide(kSteps);
}

TEST(Determinism, CrossProcessBitIdentical) {
    std::string file =
        (std::filesystem::temp_directory_path() / ("vt-physics-hash-" + std::to_string(getpid()))).string();
    std::string cmd =
        "VT_PHYSICS_HASH_FILE=" + file + " /proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=Determinism.DISABLED_ChildRun > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::uint64_t child = 0;
    std::ifstream(file) >> child;
    std::filesystem::remove(file);
    EXPECT_NE(child, 0u);
    EXPECT_EQ(child, scriptedRide(kSteps));
}

}  // namespace
}  // namespace vt::test
