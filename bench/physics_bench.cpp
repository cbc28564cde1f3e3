// One fixed physics step of a level-like world (20 bodies, 15 joints, 500 static colliders, four
// triggers, a ground probe per step): through the engine's physics layer with contacts
// dispatched, and the same world stepped by Bullet alone: the same filters (the rider does not
// collide with itself, the bike neither with itself nor the rider), the same drag, caps, sleep
// and order of objects, the same number of steps. physics_step_overhead steps both in turn in
// one process, checks after every step that they have the same manifolds and contact points,
// and reports the engine's time over Bullet's ("ratio"; budget 1.10).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/StillTree.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace {

using vt::Vec3;

// ---- The level, as data both builds read -------------------------------------------------------

struct StaticPlan {
    // size holds full edge lengths; the Bullet build halves them for its box shapes.
    Vec3 pos, size;
    float angleZ;
    bool trigger;
};
enum class Shape { Box, Sphere, Capsule };
// Plain labels, not filter bits: groupOf() turns them into the bits that the bare world tests, and
// EngineRig::build() into layers.
enum Group { Bike = 1, Rider = 2, Prop = 4 };
struct BodyPlan {
    Shape shape;
    Vec3 dims;  // box size; sphere x = radius; capsule x = radius, y = height (along y)
    Vec3 pos;
    float mass;
    Group group;
    bool planar;  // frozen to the x-y plane
    // cap is the highest angular speed in radians per second; angularDrag is the share of spin
    // lost per second, applied once a step.
    float cap, angularDrag;
    // Besides continuous collision, this flag selects the tyre friction of 1.83 in place of 0.6 in
    // both builds.
    bool ccd;
};
// Slider and Seat are the same kind of joint in both builds, a six-axis one with springs; they
// differ in which axes are limited and which are sprung.
enum class JointType { Hinge, Slider, Seat, Fixed };
struct JointPlan {
    JointType type;
    int own, connected;  // body indices; connected -1 is the world
};

// Bodies are referred to by their position in the vector. Indices 0, 1, 2, 3 and 4 (frame, forks,
// wheels) are also written out in the joint list, anchorOf() and both rigs, so inserting a body
// before them breaks those uses.
struct Level {
    std::vector<StaticPlan> statics;
    std::vector<BodyPlan> bodies;
    std::vector<JointPlan> joints;
};

// Builds the same plan on each call, with no randomness, so the two rigs start from equal data.
Level makeLevel() {
    Level l;
    // Ground tiles 4 wide at a spacing of 4, centred from x = -200 to 196. The tilt cycles through
    // -1, -0.5, 0, 0.5 and 1, which leaves small edges for the wheels to cross.
    for (int i = 0; i < 100; ++i)
        l.statics.push_back({{-200.0f + 4 * i, -0.5f, 0}, {4, 1, 3}, (i % 5 - 2) * 0.5f, false});
    // Small boxes set back at z = -4 to -6, away from the bike's plane at z = 0. They fill the
    // broadphase rather than the contact list.
    for (int i = 0; i < 396; ++i)
        l.statics.push_back(
            {{-200.0f + i, 2.5f + (i % 7) * 1.5f, -4.0f - (i % 3)}, {0.8f, 0.8f, 0.8f}, 0.1f * (i % 9), false});
    // Triggers 3 wide, centred at x = -0.5, 29.5, 59.5 and 89.5. The bike starts inside the first
    // one, which spans x = -2 to 1.
    for (int i = 0; i < 4; ++i) l.statics.push_back({{-0.5f + 30 * i, 1.5f, 0}, {3, 3, 2}, 0, true});
    // Appends in call order, and that order gives each body its index for the joint list.
    auto body = [&](Shape s, Vec3 d, Vec3 p, float m, Group g, bool planar, float cap = 7, float drag = 0.05f,
                    bool ccd = false) {
        l.bodies.push_back({s, d, p, m, g, planar, cap, drag, ccd});
    };
    body(Shape::Box, {1.2f, 0.25f, 0.3f}, {0, 1.0f, 0}, 6.9f, Bike, true, 3.65f, 13);        // 0 frame
    body(Shape::Capsule, {0.05f, 0.4f, 0}, {-0.6f, 0.75f, 0}, 0.3f, Bike, true, 3.65f);      // 1 rear fork
    body(Shape::Capsule, {0.05f, 0.4f, 0}, {0.6f, 0.75f, 0}, 0.3f, Bike, true, 3.65f);       // 2 front fork
    body(Shape::Sphere, {0.3f, 0, 0}, {-0.6f, 0.3f, 0}, 2.4f, Bike, true, 60, 0.05f, true);  // 3 rear wheel
    body(Shape::Sphere, {0.3f, 0, 0}, {0.6f, 0.3f, 0}, 2.4f, Bike, true, 60, 0.05f, true);   // 4 front wheel
    body(Shape::Sphere, {0.15f, 0, 0}, {0, 1.45f, 0}, 2.3f, Rider, false);                   // 5 hips
    body(Shape::Box, {0.25f, 0.5f, 0.2f}, {0.05f, 1.85f, 0}, 1.5f, Rider, false);            // 6 torso
    body(Shape::Sphere, {0.12f, 0, 0}, {0.1f, 2.25f, 0}, 0.5f, Rider, false);                // 7 head
    // Each of these loops adds a left and right pair, so the limbs take indices 8 to 13 in the
    // order used by the joints below.
    for (float z : {0.18f, -0.18f}) body(Shape::Capsule, {0.05f, 0.3f, 0}, {0.2f, 1.9f, z}, 0.3f, Rider, false);
    for (float z : {0.12f, -0.12f}) body(Shape::Capsule, {0.06f, 0.35f, 0}, {0.2f, 1.3f, z}, 0.5f, Rider, false);
    for (float z : {0.12f, -0.12f}) body(Shape::Capsule, {0.05f, 0.35f, 0}, {0.4f, 1.0f, z}, 0.4f, Rider, false);
    // 14..19 props on the ground around the bike, and a hanging sign.
    for (int i = 0; i < 5; ++i)
        body(i % 2 ? Shape::Sphere : Shape::Box, i % 2 ? Vec3{0.35f, 0, 0} : Vec3{0.6f, 0.6f, 0.6f},
             {-6.0f + 3 * i - (i > 1 ? 0 : 2), 0.4f, 0.9f}, 2, Prop, false);
    body(Shape::Box, {0.8f, 0.4f, 0.05f}, {8, 3.5f, 0}, 1, Prop, false);  // 19 sign
    // Each entry is type, own body, connected body: {Hinge, 3, 1} hangs the rear wheel on the rear
    // fork, and {Hinge, 19, -1} pins the sign to the world.
    l.joints = {{JointType::Hinge, 3, 1},   {JointType::Hinge, 4, 2},   {JointType::Slider, 1, 0},
                {JointType::Slider, 2, 0},  {JointType::Seat, 5, 0},    {JointType::Hinge, 6, 5},
                {JointType::Hinge, 7, 6},   {JointType::Hinge, 8, 6},   {JointType::Hinge, 9, 6},
                {JointType::Hinge, 10, 5},  {JointType::Hinge, 11, 5},  {JointType::Hinge, 12, 10},
                {JointType::Hinge, 13, 11}, {JointType::Hinge, 19, -1}, {JointType::Fixed, 15, 14}};
    return l;
}

// The anchor of a joint: midway between the bodies (a wheel's centre for the wheel hinges).
Vec3 anchorOf(const Level& l, const JointPlan& j) {
    const Vec3 own = l.bodies[static_cast<size_t>(j.own)].pos;
    if (j.type == JointType::Hinge && (j.own == 3 || j.own == 4)) return own;
    // For the sign at (8, 3.5), 0.8 wide and 0.4 high, this gives (7.6, 3.7), its upper left
    // corner, so it swings from there.
    if (j.connected < 0) return own + Vec3{-0.4f, 0.2f, 0};
    // Example: the rear fork at (-0.6, 0.75) and the frame at (0, 1) meet at (-0.3, 0.875).
    return (own + l.bodies[static_cast<size_t>(j.connected)].pos) * 0.5f;
}

// Integer division makes a square wave: steps 0 to 149 give 1, steps 150 to 299 give -1, and so
// on. It depends on the step number alone, so both rigs are driven alike. Callers passing step / 3
// get a reversal every 450 steps.
float throttle(long step) { return (step / 150) % 2 ? -1.0f : 1.0f; }
constexpr float kDt = 0.02f;
constexpr int kSteps = 3000;  // both programs step the same count

// ---- Through the engine ------------------------------------------------------------------------

class Counter : public vt::Behaviour {
public:
    long events = 0;

protected:
    void onTriggerEnter(vt::Collider&) override { ++events; }
    void onTriggerExit(vt::Collider&) override { ++events; }
    // Adds 1 for a collision that arrives with at least one contact point, and 0 otherwise;
    // reading the count also makes the callback use its argument.
    void onCollisionEnter(const vt::Collision& c) override { events += c.contactCount() > 0; }
};

// The engine side of the comparison. It offers the same one() and dispatcher_() as BareRig, which
// lets the overhead benchmark drive either through one generic lambda.
struct EngineRig {
    Level l = makeLevel();
    vt::Engine engine{vt::EngineConfig{VANTREL_CONTENT_DIR}};
    vt::PhysicsWorld* physics = nullptr;
    // Indexed as Level::bodies is; one() and the joint loop in build() rely on that.
    std::vector<vt::Rigidbody*> bodies;
    // Colliders of the bike and the rider, handed to the ground probe in one(). BareRig's Probe
    // makes the matching selection by group bits.
    std::vector<vt::Collider*> rig;
    long step = 0;

    EngineRig() {
        // physics has to be set before build(), which uses it for the layer settings at its end.
        physics = &engine.provide<vt::PhysicsWorld>(std::make_shared<vt::PhysicsWorld>(engine));
        build();
    }
    void build();
    // Torques, then probe, then step, in the same order as BareRig::one(). A change to one of them
    // has to be made in the other, or the contact counts drift apart.
    void one() {
        // An impulse is not scaled by the step time, so kDt is multiplied in here: 60 * 0.02 = 1.2
        // per step.
        bodies[3]->addTorque({0, 0, -60 * kDt * throttle(step)}, vt::ForceMode::Impulse);
        bodies[0]->addTorque({0, 0, 200 * kDt * throttle(step / 3)});
        // The ray starts at the wheel's centre and is 0.4 long; with a wheel radius of 0.3 it
        // reaches 0.1 below the tyre.
        auto hit = physics->raycast(bodies[3]->transform().position(), {0, -1, 0}, 0.4f, vt::kDefaultRaycastLayers,
                                    vt::QueryTriggers::UseGlobal, rig);
        benchmark::DoNotOptimize(hit);
        physics->physicsStep(kDt);
        ++step;
    }
    btDispatcher& dispatcher_() { return physics->impl().dispatcher; }
};

// Creation order is part of the comparison: bodies, then statics, then joints, as in
// BareRig::build(). Bullet's pair and solver order follow from it, and with them the results.
void EngineRig::build() {
    vt::World& w = engine.world();
    const int motorcycle = engine.layers().index("Motorcycle"), ragdoll = engine.layers().index("Ragdoll");
    vt::GameObject& bikeRoot = w.createObject("Bike");
    for (size_t i = 0; i < l.bodies.size(); ++i) {
        const BodyPlan& b = l.bodies[i];
        // Bike and rider share one parent object, while props stand on their own.
        vt::GameObject& o = w.createObject("Body" + std::to_string(i), b.group == Prop ? nullptr : &bikeRoot);
        o.transform().setPosition(b.pos);
        o.setLayer(b.group == Bike ? motorcycle : b.group == Rider ? ragdoll : 0);
        vt::Collider* c = nullptr;
        if (b.shape == Shape::Box) {
            auto& box = o.addComponent<vt::BoxCollider>();
            box.size = b.dims;
            c = &box;
        } else if (b.shape == Shape::Sphere) {
            auto& s = o.addComponent<vt::SphereCollider>();
            s.radius = b.dims.x;
            c = &s;
        } else {
            auto& cap = o.addComponent<vt::CapsuleCollider>();
            cap.radius = b.dims.x;
            cap.height = b.dims.y;
            c = &cap;
        }
        c->material.friction = b.ccd ? 1.83f : 0.6f;
        auto& rb = o.addComponent<vt::Rigidbody>();
        rb.mass = b.mass;
        rb.maxAngularVelocity = b.cap;
        rb.angularDrag = b.angularDrag;
        rb.continuousCollision = b.ccd;
        // Leaves x, y and rotation about z free. The bare build says the same with a linear factor
        // of (1, 1, 0) and an angular factor of (0, 0, 1).
        if (b.planar)
            rb.constraints = vt::RigidbodyConstraints::FreezePositionZ | vt::RigidbodyConstraints::FreezeRotationX |
                             vt::RigidbodyConstraints::FreezeRotationY;
        if (b.group != Prop) rig.push_back(c);
        // Only the frame and the rear wheel listen among the bodies; the triggers get their own
        // counters below.
        if (i == 0 || i == 3) o.addComponent<Counter>();
        bodies.push_back(&rb);
    }
    for (size_t i = 0; i < l.statics.size(); ++i) {
        const StaticPlan& s = l.statics[i];
        vt::GameObject& o = w.createObject("Static" + std::to_string(i));
        o.transform().setPositionAndRotation(s.pos, vt::Quat::euler({0, 0, s.angleZ}));
        // No Rigidbody is added here, which is what makes these colliders static.
        auto& c = o.addComponent<vt::BoxCollider>();
        c.size = s.size;
        c.material.friction = 0.6f;
        c.isTrigger = s.trigger;
        if (s.trigger) o.addComponent<Counter>();
    }
    for (const JointPlan& j : l.joints) {
        vt::GameObject& o = bodies[static_cast<size_t>(j.own)]->gameObject();
        vt::Joint* joint = nullptr;
        switch (j.type) {
            case JointType::Hinge:
                joint = &o.addComponent<vt::HingeJoint>();
                break;
            case JointType::Fixed:
                joint = &o.addComponent<vt::FixedJoint>();
                break;
            case JointType::Slider:
            case JointType::Seat: {
                auto& cj = o.addComponent<vt::ConfigurableJoint>();
                // Both configurable joints hold all rotation and sideways movement; what differs
                // is the movement in the plane.
                cj.angularXMotion = cj.angularYMotion = cj.angularZMotion = vt::ConfigurableJointMotion::Locked;
                cj.zMotion = vt::ConfigurableJointMotion::Locked;
                if (j.type == JointType::Slider) {
                    // The joint's x axis is turned to point up, so xMotion is the fork's travel,
                    // from -0.05 to 0.33, and yMotion is movement along the bike, which is locked.
                    cj.axis = {0, 1, 0};
                    cj.secondaryAxis = {1, 0, 0};
                    cj.xMotion = vt::ConfigurableJointMotion::Limited;
                    cj.lowLinearLimit = {-0.05f, 0, 0};
                    cj.highLinearLimit = {0.33f, 0, 0};
                    cj.yMotion = vt::ConfigurableJointMotion::Locked;
                    // Spring and damper: the front fork (body 2) gets 120 and 11, the rear one
                    // 2000 and 22. The bare build repeats these numbers and has to be kept equal.
                    cj.xDrive = {j.own == 2 ? 120.0f : 2000.0f, j.own == 2 ? 11.0f : 22.0f};
                } else {
                    // The seat is held in the plane by springs alone; the bare build leaves the
                    // same two axes without limits.
                    cj.xDrive = cj.yDrive = {800, 60};
                }
                joint = &cj;
                break;
            }
        }
        // Only hinges are turned to the z axis; the others keep the axis they have after the
        // switch.
        joint->axis = j.type == JointType::Hinge ? Vec3{0, 0, 1} : joint->axis;
        // The anchor is stored in the object's own space, so the body must already be at its
        // planned position.
        joint->anchor = o.transform().inverseTransformPoint(anchorOf(l, j));
        if (j.connected >= 0) joint->connectedBody = bodies[static_cast<size_t>(j.connected)];
    }
    physics->ignoreLayerCollision(motorcycle, motorcycle);
    physics->ignoreLayerCollision(motorcycle, ragdoll);
}

void physics_step_engine(benchmark::State& state) {
    EngineRig e;
    // The warm-up lets the bodies settle onto the ground and the caches fill before timing starts.
    for (int i = 0; i < 100; ++i) e.one();
    for (auto _ : state) e.one();
    long events = 0;
    // The counters have run since the first step, so this sum includes events from the warm-up.
    for (Counter* c : e.engine.world().findObjectsOfType<Counter>()) events += c->events;
    state.counters["bodies"] = e.physics->bodyCount();
    state.counters["joints"] = e.physics->jointCount();
    state.counters["colliders"] = e.physics->colliderCount();
    state.counters["events"] = static_cast<double>(events);
    state.counters["manifolds"] = e.dispatcher_().getNumManifolds();
}
// A fixed count, rather than one chosen by the library, so both programs go through the same
// throttle pattern and their times cover the same motion.
BENCHMARK(physics_step_engine)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

// ---- Bullet alone, set up the same way -----------------------------------------------------------

// Drag and the angular speed caps are part of the world (the bike's flips depend on them), so the
// bare program applies them the way the engine's world does, at the same points of the step.
class CappedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    struct Limits {
        // Not owned: the bodies live in BareRig::bodies, and build() adds one entry for each.
        btRigidBody* rb;
        float cap, angularDrag;
    };
    std::vector<Limits> limits;

protected:
    // Runs at the start of a step, before Bullet predicts the motion. The frame's drag of 13 over
    // 0.02 s keeps 1 - 0.26 = 0.74 of its spin; the max stops a large drag from reversing the
    // spin.
    void predictUnconstraintMotion(btScalar dt) override {
        for (auto& l : limits)
            if (l.angularDrag > 0)
                l.rb->setAngularVelocity(l.rb->getAngularVelocity() * std::max(btScalar(0), 1 - l.angularDrag * dt));
        btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
    }
    // Runs after the solver and before the rotations are advanced, so spin gained from contacts
    // and joints in this step is capped too. Only the length changes: at a cap of 3.65, a spin of
    // 7.3 is halved and keeps its axis.
    void integrateTransforms(btScalar dt) override {
        for (auto& l : limits) {
            btVector3 w = l.rb->getAngularVelocity();
            if (w.length2() > l.cap * l.cap) l.rb->setAngularVelocity(w * (l.cap / btSqrt(w.length2())));
        }
        btDiscreteDynamicsWorld::integrateTransforms(dt);
    }
};

// No rotation, because every body in the plan starts upright.
btTransform at(Vec3 p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); }

using vt::physics_detail::basisFrom;

// The layer matrix is applied where the engine applies it, between the broadphase and the
// narrowphase (so both programs have the same pairs, in the same order).
int maskOfGroup(int group);
struct LayerDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    // Only a's mask is tested against b's bit. That is enough because the masks are symmetric:
    // where one group leaves out another, the other leaves it out as well.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!(maskOfGroup(a->getUserIndex()) & b->getUserIndex())) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// What the bare world takes from the project's physics settings: jointSolverIterations for the
// bike's and the rider's layers (0: the world's), and whether props sleep and after how long.
struct ProjectPhysics {
    // A value of 0 leaves a joint on the world's own iteration count.
    int bike = 0, rider = 0;
    bool sleeping = false;
    float sleepDelay = 2;
};
// An unreadable file or one without a physics section yields the defaults, and single missing keys
// fall back one by one.
ProjectPhysics projectPhysics() {
    std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/project.json");
    nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
    ProjectPhysics out;
    if (project.is_discarded() || !project.contains("physics")) return out;
    const nlohmann::json& physics = project["physics"];
    // value() returns a copy; binding it to a const reference keeps that copy alive to the end of
    // the function.
    const nlohmann::json& it = physics.value("jointSolverIterations", nlohmann::json::object());
    out.bike = it.value("Motorcycle", 0);
    out.rider = it.value("Ragdoll", 0);
    out.sleeping = physics.value("sleeping", false);
    out.sleepDelay = physics.value("sleepDelay", 2.0f);
    return out;
}

// Declaration order matters: the world holds pointers to the four objects above it, so they have
// to be built before it and destroyed after it.
struct BareRig {
    Level l = makeLevel();
    ProjectPhysics project = projectPhysics();
    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    CappedWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet does not own shapes, bodies or constraints; these vectors keep them alive for as long
    // as the world uses them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btRigidBody fixed{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr)};
    long step = 0;
    // Carried from step to step for balanceStillTree().
    int balancedLeaves = 0;

    BareRig() { build(); }
    // The vectors are destroyed before the world, so everything is taken out of it first. Joints
    // go before bodies, since removing a constraint also updates the bodies it links.
    ~BareRig() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void build();
    void one();
    btDispatcher& dispatcher_() { return dispatcher; }
};

// The same layer matrix as the project and the engine program: the bike ignores itself and the
// rider, the rider ignores itself.
int groupOf(Group g) { return g == Bike ? 64 : g == Rider ? 128 : 256; }
// The bike's mask lacks 64 and 128, so it meets neither itself nor the rider; the rider's lacks
// the same two. Both keep 2, the index given to static colliders, and 256, the props.
int maskOf(Group g) { return g == Bike ? (1 | 2 | 256) : g == Rider ? (1 | 2 | 256) : (1 | 2 | 64 | 128 | 256); }
// Works from the user index stored on the object. Statics carry 2, which matches no group here and
// gets a mask of all bits; the other object's mask includes 2 anyway.
int maskOfGroup(int group) {
    return group == 64 ? maskOf(Bike) : group == 128 ? maskOf(Rider) : group == 256 ? maskOf(Prop) : ~0;
}

void BareRig::build() {
    world.setGravity(btVector3(0, -9.81f, 0));
    btContactSolverInfo& si = world.getSolverInfo();
    // These solver settings decide how contacts and joints converge, so a different value here
    // shows up as mismatches in physics_step_overhead.
    si.m_numIterations = 20;
    si.m_erp = si.m_erp2 = si.m_frictionERP = 0.5f;
    si.m_splitImpulse = 1;
    si.m_splitImpulsePenetrationThreshold = -0.04f;
    // Bounds are refreshed for active objects only, which spares the 500 statics in each step.
    world.setForceUpdateAllAabbs(false);
    // Props sleep as in the project (Bullet's delay is a global).
    gDeactivationTime = project.sleepDelay;
    // Bodies first, then static colliders, then joints: the order the engine builds them in.
    for (const BodyPlan& b : l.bodies) {
        std::unique_ptr<btCollisionShape> shape;
        if (b.shape == Shape::Box) {
            // Bullet's box takes half extents, while the plan stores full sizes.
            btVector3 half(b.dims.x * 0.5f, b.dims.y * 0.5f, b.dims.z * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            // The margin is a tenth of the thinnest half extent, at most 0.04. The frame's half
            // height of 0.125 gives 0.0125, a prop's 0.3 gives 0.03.
            box->setMargin(std::min(0.04f, 0.1f * std::min({half.x(), half.y(), half.z()})));
            shape = std::move(box);
        } else if (b.shape == Shape::Sphere) {
            shape = std::make_unique<btSphereShape>(b.dims.x);
            shape->setMargin(0.04f);
        } else {
            // Bullet's capsule height is the distance between the cap centres. A fork 0.4 high
            // with radius 0.05 becomes 0.3, and the max covers a capsule no taller than its two
            // caps.
            shape = std::make_unique<btCapsuleShape>(b.dims.x, std::max(0.0f, b.dims.y - 2 * b.dims.x));
        }
        btVector3 unit;
        // Inertia grows linearly with mass, so it is computed for mass 1 and scaled in the next
        // line.
        shape->calculateLocalInertia(1, unit);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape.get(), unit * b.mass);
        info.m_startWorldTransform = at(b.pos);
        info.m_friction = b.ccd ? 1.83f : 0.6f;
        // Bullet's damping is off because CappedWorld applies the drag itself; leaving both on
        // would slow the bodies twice.
        info.m_linearDamping = info.m_angularDamping = 0;
        auto rb = std::make_unique<btRigidBody>(info);
        // Bike and rider never fall asleep. Props may, but only when the project turns sleeping
        // on.
        rb->setActivationState(b.group == Prop && project.sleeping ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        if (b.planar) {
            rb->setLinearFactor(btVector3(1, 1, 0));
            rb->setAngularFactor(btVector3(0, 0, 1));
        }
        if (b.ccd) {
            // The sweep starts once a wheel moves more than 0.15 in a step, which at 0.02 s is 7.5
            // units per second. The swept sphere is 0.8 of the wheel's radius of 0.3.
            rb->setCcdMotionThreshold(0.15f);
            rb->setCcdSweptSphereRadius(0.24f);
        }
        // The user index carries the group bit that LayerDispatcher and Probe read.
        rb->setUserIndex(groupOf(b.group));
        // The broadphase filter is left open so that pairs between layers are still formed and are
        // turned down later, in the dispatcher.
        world.addRigidBody(rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        world.limits.push_back({rb.get(), b.cap, b.angularDrag});
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(rb));
    }
    for (const StaticPlan& s : l.statics) {
        auto shape = std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f);
        shape->setMargin(0);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        // Normalized twice, as the transform and then the physics layer do.
        vt::Quat q = vt::Quat::euler({0, 0, s.angleZ}).normalized().normalized();
        o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(s.pos.x, s.pos.y, s.pos.z)));
        // A trigger still gets contact manifolds, but the solver does not push anything away from
        // it.
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->setFriction(0.6f);
        o->setUserIndex(2);
        // Statics are filtered against each other here, so neighbouring ground tiles form no
        // pairs.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Marked as sleeping so that the per-step bounds update passes over them; their bounds
        // were set when they were added.
        o->forceActivationState(ISLAND_SLEEPING);
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(o));
    }
    for (const JointPlan& j : l.joints) {
        btRigidBody& own = *bodies[static_cast<size_t>(j.own)];
        btRigidBody& con = j.connected >= 0 ? *bodies[static_cast<size_t>(j.connected)] : fixed;
        // Frames made as the engine makes them: the joint's axes in the own body, carried over to
        // the connected one (or the world).
        const Vec3 ownPos = l.bodies[static_cast<size_t>(j.own)].pos;
        // Bodies start unrotated, so a difference of world positions is also the offset in the own
        // body's space. For the rear fork it is (-0.3, 0.875) - (-0.6, 0.75) = (0.3, 0.125).
        const Vec3 a = anchorOf(l, j) - ownPos;
        btMatrix3x3 basis = btMatrix3x3::getIdentity();
        // Bullet's hinge turns about the z axis of its frame, while the six-axis constraint counts
        // its limits from x. The slider's frame therefore has x pointing up, as in the engine
        // build.
        if (j.type == JointType::Hinge) basis = basisFrom({0, 0, 1}, {0, 1, 0}, 2);
        if (j.type == JointType::Slider) basis = basisFrom({0, 1, 0}, {1, 0, 0}, 0);
        btTransform inOwn(basis, btVector3(a.x, a.y, a.z));
        btTransform w = at(ownPos) * inOwn;
        // The same world frame seen from the connected body, so the joint starts with no error to
        // correct. For the rear fork's joint the frame sees it at (-0.3, -0.125).
        btTransform inCon = j.connected >= 0 ? at(l.bodies[static_cast<size_t>(j.connected)].pos).inverse() * w : w;
        std::unique_ptr<btTypedConstraint> c;
        if (j.type == JointType::Hinge) {
            // The connected body is passed first and the own body second, here and for the other
            // kinds; the two frames follow that order.
            c = std::make_unique<btHingeConstraint>(con, own, inCon, inOwn, false);
        } else if (j.type == JointType::Fixed) {
            c = std::make_unique<btFixedConstraint>(con, own, inCon, inOwn);
        } else {
            auto d = std::make_unique<btGeneric6DofSpring2Constraint>(con, own, inCon, inOwn, RO_XYZ);
            // Axes 0 to 2 are linear and 3 to 5 angular, so this locks z and all rotation for both
            // kinds.
            for (int i = 2; i < 6; ++i) d->setLimit(i, 0, 0);
            if (j.type == JointType::Slider) {
                d->setLimit(0, -0.05f, 0.33f);
                d->setLimit(1, 0, 0);
                d->enableSpring(0, true);
                d->setStiffness(0, j.own == 2 ? 120.0f : 2000.0f, false);
                d->setDamping(0, j.own == 2 ? 11.0f : 22.0f, false);
                d->setEquilibriumPoint(0, 0);
            } else {
                for (int i = 0; i < 2; ++i) {
                    // A lower limit above the upper one means a free axis in Bullet, leaving only
                    // the spring to hold the seat.
                    d->setLimit(i, 1, -1);
                    d->enableSpring(i, true);
                    d->setStiffness(i, 800, false);
                    d->setDamping(i, 60, false);
                    d->setEquilibriumPoint(i, 0);
                }
            }
            c = std::move(d);
        }
        // The project's per-layer joint iterations, as the engine applies them (by the own body).
        const Group g = l.bodies[static_cast<size_t>(j.own)].group;
        const int n = g == Bike ? project.bike : g == Rider ? project.rider : 0;
        if (n > 0) c->setOverrideNumSolverIterations(n);
        // The flag turns off collision between the two linked bodies, which overlap or touch at
        // their joint.
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }
}

// Counterpart of EngineRig::one(), with the same torques, probe and step size.
void BareRig::one() {
    struct Probe : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* p) const override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            // Leaves out the bike and the rider, since the ray starts inside the rear wheel.
            return (o->getUserIndex() & (64 | 128)) == 0 && ClosestRayResultCallback::needsCollision(p);
        }
    };
    btRigidBody& rear = *bodies[3];
    btRigidBody& frame = *bodies[0];
    rear.applyTorqueImpulse(btVector3(0, 0, -60 * kDt * throttle(step)));
    // A force-type torque, which Bullet integrates over the step; the rear wheel's impulse above
    // has kDt multiplied in instead.
    frame.applyTorque(btVector3(0, 0, 200 * kDt * throttle(step / 3)));
    btVector3 from = rear.getCenterOfMassPosition(), to = from - btVector3(0, 0.4f, 0);
    Probe probe(from, to);
    world.rayTest(from, to, probe);
    benchmark::DoNotOptimize(probe.m_closestHitFraction);
    // With zero substeps allowed, Bullet advances once by exactly kDt, with no leftover time or
    // interpolation.
    world.stepSimulation(kDt, 0, kDt);
    // The engine keeps the broadphase's tree of still objects balanced; that is part of the world.
    vt::physics_detail::balanceStillTree(broadphase, balancedLeaves);
    ++step;
}

void physics_step_bare_bullet(benchmark::State& state) {
    BareRig b;
    for (int i = 0; i < 100; ++i) b.one();
    for (auto _ : state) b.one();
    state.counters["bodies"] = static_cast<double>(b.bodies.size());
    state.counters["joints"] = static_cast<double>(b.joints.size());
    // Each body has one shape, so bodies and statics together give the number of colliders.
    state.counters["colliders"] = static_cast<double>(b.bodies.size() + b.statics.size());
    state.counters["manifolds"] = b.dispatcher.getNumManifolds();
}
BENCHMARK(physics_step_bare_bullet)->Unit(benchmark::kMicrosecond)->Iterations(kSteps);

// Contact manifolds and points touching something: equal in both worlds when they are the same.
std::pair<int, int> contactsOf(btDispatcher& d) {
    int manifolds = 0, points = 0;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        // A manifold exists as soon as two bounds overlap and may hold no points, so only those
        // with points are counted.
        int n = d.getManifoldByIndexInternal(i)->getNumContacts();
        manifolds += n > 0;
        points += n;
    }
    return {manifolds, points};
}

// Both worlds in one process, in turns of 100 steps; the fastest turn of each is kept.
void physics_step_overhead(benchmark::State& state) {
    EngineRig e;
    BareRig b;
    double engineBest = 1e9, bareBest = 1e9;
    long mismatches = 0, checked = 0;
    // Only one() lies between the clock readings; counting contacts is left out of the time. The
    // result is the mean step time of the turn, in seconds.
    auto turn = [&](auto& rig, double& best, std::vector<std::pair<int, int>>& counts) {
        counts.clear();
        double total = 0;
        for (int i = 0; i < 100; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            rig.one();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            counts.push_back(contactsOf(rig.dispatcher_()));
        }
        // Keeping the fastest turn drops those slowed by other work on the machine.
        best = std::min(best, total / 100);
    };
    std::vector<std::pair<int, int>> ce, cb;
    // Both rigs advance 100 steps in each pass, so ce[i] and cb[i] describe the same step number.
    for (auto _ : state) {
        turn(e, engineBest, ce);
        turn(b, bareBest, cb);
        for (size_t i = 0; i < ce.size(); ++i, ++checked) mismatches += ce[i] != cb[i];
    }
    // A ratio between worlds that behave differently would mean nothing, so none is reported.
    if (mismatches > 0) {
        state.SkipWithError((std::to_string(mismatches) + " of " + std::to_string(checked) +
                             " steps had different contacts: the two worlds are not the same")
                                .c_str());
        return;
    }
    state.counters["engine_us"] = engineBest * 1e6;
    state.counters["bare_us"] = bareBest * 1e6;
    state.counters["ratio"] = engineBest / bareBest;
    // Taken from the bare world after the last step; the engine's number is equal, as there were
    // no mismatches.
    state.counters["contacts"] = contactsOf(b.dispatcher).second;
}
// 30 passes of 100 steps make 3000 for each world, the same as kSteps. The time printed per pass
// covers both worlds; the useful figures are in the counters.
BENCHMARK(physics_step_overhead)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
