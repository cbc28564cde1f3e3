// The wheels' special surfaces, with the real physics: lift and push-back zones act once per wheel
// and step, pipes stay see-through until the rear wheel leaves, loose ground gives way 0.35 s
// after a wheel lands on it and is removed 2 s after that.
#include "riding/Wheels.h"

#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "riding/Motorcycle_Controller.h"

namespace {

// Notes when the first collision with its object began.
class ContactClock : public vt::Behaviour {
public:
    double firstContact = -1;
    int contacts = 0;

protected:
    void onCollisionEnter(const vt::Collision&) override {
        if (contacts++ == 0) firstContact = engine().time().time();
    }
};

}  // namespace

VT_COMPONENT(ContactClock) {}

namespace vt::test {
namespace {

app::Options oneStepPerFrame() {
    app::Options o;
    o.fps = 50;
    return o;
}

void ensurePhysics(SceneTestContext& ctx) {
    if (!ctx.engine().service<PhysicsWorld>())
        ctx.engine().provide<PhysicsWorld>(std::make_shared<PhysicsWorld>(ctx.engine()));
}

// A rig root with the controller switched off (only its fields are read), a free-floating frame
// and two kinematic wheels the test moves by hand; a lift zone, a push-back zone and a pipe.
constexpr const char* kZones = R"({"objects": [
  {"name": "Rig", "components": [{"type": "Motorcycle_Controller", "enabled": false, "body": "Rig/Frame"}],
   "children": [
     {"name": "Frame", "position": [0, 80, 0],
      "components": [{"type": "Rigidbody", "mass": 4, "useGravity": false, "drag": 0, "angularDrag": 0},
                     {"type": "BoxCollider", "size": [1, 0.5, 0.5]}]},
     {"name": "front wheel", "position": [-40, 0, 0],
      "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.3},
                     {"type": "Wheels", "pipeOrigMat": {"name": "orig", "color": "#404850"},
                      "pipeTranMat": {"name": "glass", "color": [1, 1, 1, 0.3], "blend": "transparent"}}]},
     {"name": "rear wheel", "position": [-44, 0, 0],
      "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.3},
                     {"type": "Wheels", "pipeOrigMat": {"name": "orig", "color": "#404850"},
                      "pipeTranMat": {"name": "glass", "color": [1, 1, 1, 0.3], "blend": "transparent"}}]}
   ]},
  {"name": "Fan", "tag": "fan", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
  {"name": "Fan2", "tag": "fan2", "position": [10, 0, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
  {"name": "Pipe", "tag": "pipe", "position": [20, 0, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                  {"type": "MeshRenderer", "mesh": "box", "materials": [{"name": "as built", "color": "#808080"}]}]}
]})";

struct ZoneRig {
    SceneTestContext ctx{oneStepPerFrame()};
    Transform* front = nullptr;
    Transform* rear = nullptr;
    Rigidbody* frame = nullptr;
    Motorcycle_Controller* mc = nullptr;

    ZoneRig() {
        ensurePhysics(ctx);
        EXPECT_EQ(ctx.loadJson(kZones), "");
        front = &ctx.find("Rig/front wheel")->transform();
        rear = &ctx.find("Rig/rear wheel")->transform();
        frame = ctx.component<Rigidbody>("Rig/Frame");
        mc = ctx.component<Motorcycle_Controller>("Rig");
        ctx.runFrames(1);
    }
    // Frame velocity change over one frame (= one physics step).
    Vec3 stepDelta() {
        Vec3 v0 = frame->velocity();
        ctx.runFrames(1);
        return frame->velocity() - v0;
    }
    void place(Transform* wheel, float x) {
        wheel->setPosition({x, 0, 0});
        ctx.runFrames(1);  // the step of this frame reports the entry or exit
    }
};

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Wheels, LiftZoneLiftsOncePerWheelAndStepAndMoreForwardOnThrottle) {
    ZoneRig r;
    const float m = 4;
    expectNear(r.stepDelta(), {0, 0, 0}, "outside");
    r.place(r.front, 0);
    expectNear(r.stepDelta(), {0, 1 / m, 0}, "front wheel in");
    r.place(r.rear, -1);
    expectNear(r.stepDelta(), {0, 2 / m, 0}, "both wheels in: two lifts per step");
    r.mc->accelerate = true;
    expectNear(r.stepDelta(), {0.2f / m, 2 / m, 0}, "throttling adds 0.1 forward per wheel");
    r.mc->accelerate = false;
    r.place(r.front, -40);
    expectNear(r.stepDelta(), {0, 1 / m, 0}, "front wheel out");
    r.place(r.rear, -44);
    expectNear(r.stepDelta(), {0, 0, 0}, "both out");
    EXPECT_EQ(r.ctx.log().count("sadncjka"), 2u);
}

TEST(Wheels, PushBackZoneEndsPerWheel) {
    ZoneRig r;
    const float m = 4;
    r.place(r.front, 10);
    r.place(r.rear, 9);
    EXPECT_TRUE(r.ctx.component<Wheels>("Rig/front wheel")->isFanOn2);
    expectNear(r.stepDelta(), {-20 / m, 0, 0}, "both wheels in");
    r.place(r.rear, -44);
    expectNear(r.stepDelta(), {-10 / m, 0, 0}, "the front wheel still pushes");
    r.place(r.front, -40);
    expectNear(r.stepDelta(), {0, 0, 0}, "both out");
}

TEST(Wheels, LiftAndPushBackActInTheSameStep) {
    ZoneRig r;
    const float m = 4;
    // A zone flag set by hand acts like one set by a trigger: both zones in one step.
    auto* w = r.ctx.component<Wheels>("Rig/front wheel");
    w->isFanOn = true;
    w->isFanOn2 = true;
    expectNear(r.stepDelta(), {-10 / m, 1 / m, 0}, "one wheel in both zones");
}

TEST(Wheels, PipeStaysSeeThroughUntilTheRearWheelLeaves) {
    ZoneRig r;
    auto* pipe = r.ctx.component<MeshRenderer>("Pipe");
    auto look = [&] { return pipe->sharedMaterial(0)->name; };
    EXPECT_EQ(look(), "as built");
    r.place(r.front, 20);
    EXPECT_EQ(look(), "glass") << "front wheel in";
    r.place(r.front, 40);
    EXPECT_EQ(look(), "glass") << "only the front wheel went through: still see-through";
    r.place(r.rear, 20);
    EXPECT_EQ(look(), "glass") << "rear wheel in";
    r.place(r.rear, 40);
    EXPECT_EQ(look(), "orig") << "rear wheel out restores the pipe";
}

// Wheels dropped onto a loose "Ground" piece (own rigid body, held in place), a fixed "Ground"
// slab (no rigid body) and a held crate of another tag.
constexpr const char* kLoose = R"({"objects": [
  {"name": "Rig", "components": [{"type": "Motorcycle_Controller", "enabled": false, "body": "Rig/rear wheel"}],
   "children": [
     {"name": "rear wheel", "position": [0, 0.6, 0],
      "components": [{"type": "Rigidbody", "mass": 2.4}, {"type": "SphereCollider", "radius": 0.3}, {"type": "Wheels"}]},
     {"name": "front wheel", "position": [5, 0.6, 0],
      "components": [{"type": "Rigidbody", "mass": 2.4}, {"type": "SphereCollider", "radius": 0.3}, {"type": "Wheels"}]},
     {"name": "third wheel", "position": [10, 0.6, 0],
      "components": [{"type": "Rigidbody", "mass": 2.4}, {"type": "SphereCollider", "radius": 0.3}, {"type": "Wheels"}]}
   ]},
  {"name": "Piece", "tag": "Ground",
   "components": [{"type": "BoxCollider", "size": [2, 0.3, 2]}, {"type": "ContactClock"},
                  {"type": "Rigidbody", "mass": 8, "drag": 10, "angularDrag": 10, "constraints": "FreezeAll"}]},
  {"name": "Slab", "tag": "Ground", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 0.3, 2]}]},
  {"name": "Crate", "tag": "Props", "position": [10, 0, 0],
   "components": [{"type": "BoxCollider", "size": [2, 0.3, 2]}, {"type": "ContactClock"},
                  {"type": "Rigidbody", "mass": 8, "drag": 10, "constraints": "FreezeAll"}]}
]})";

TEST(Wheels, LooseGroundGivesWayAfterAMomentAndGoesTwoSecondsLater) {
    SceneTestContext ctx(oneStepPerFrame());
    ensurePhysics(ctx);
    ASSERT_EQ(ctx.loadJson(kLoose), "");
    GameObject* piece = ctx.find("Piece");
    Ref<GameObject> pieceRef(piece);
    auto* rb = piece->getComponent<Rigidbody>();
    auto* clock = piece->getComponent<ContactClock>();
    double released = -1, removed = -1, firstContact = -1;
    for (int i = 0; i < 300 && removed < 0; ++i) {
        ctx.runFrames(1);
        const double now = ctx.engine().time().time();
        // The clock goes with the piece: read it while the piece lives.
        if (pieceRef) firstContact = clock->firstContact;
        if (!pieceRef) {
            removed = now;
        } else if (released < 0 && rb->constraints == RigidbodyConstraints::None) {
            released = now;
            EXPECT_EQ(rb->drag, 0.0f);
            EXPECT_EQ(rb->angularDrag, 0.0f);
        }
    }
    ASSERT_GE(firstContact, 0) << "the wheel never landed on the piece";
    ASSERT_GE(released, 0) << "never released";
    ASSERT_GE(removed, 0) << "never removed";
    const double frame = 1.0 / 50;
    EXPECT_GE(released - firstContact, 0.35 - 1e-6);
    EXPECT_LE(released - firstContact, 0.35 + frame + 1e-6);
    EXPECT_GE(removed - released, 2.0 - 1e-6);
    EXPECT_LE(removed - released, 2.0 + frame + 1e-6);
    // The fixed slab stays, and a held body of another tag is never released.
    EXPECT_NE(ctx.find("Slab"), nullptr);
    auto* crate = ctx.component<Rigidbody>("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_GT(ctx.component<ContactClock>("Crate")->contacts, 0);
    EXPECT_EQ(crate->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(crate->drag, 10.0f);
}

TEST(Wheels, LooseGroundStaysWhenTheWheelGoesBeforeTheRelease) {
    SceneTestContext ctx(oneStepPerFrame());
    ensurePhysics(ctx);
    ASSERT_EQ(ctx.loadJson(kLoose), "");
    auto* clock = ctx.component<ContactClock>("Piece");
    ASSERT_TRUE(ctx.runUntil([&] { return clock->contacts > 0; }, 2.0));
    // A bike replaced at a checkpoint: its wheel object is gone, and so is its sequence.
    ctx.world().destroy(*ctx.find("Rig/rear wheel"));
    ctx.runSeconds(3);
    ASSERT_NE(ctx.find("Piece"), nullptr);
    EXPECT_EQ(ctx.component<Rigidbody>("Piece")->constraints, RigidbodyConstraints::FreezeAll);
}

}  // namespace
}  // namespace vt::test
