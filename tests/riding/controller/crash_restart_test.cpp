// Carrying out a crash (once), and the two restart requests offered after it.
#include <gtest/gtest.h>

#include "BikeTestSupport.h"
#include "gameplay/Checkpoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "riding/CameraFollow2D.h"
#include "riding/SmoothFollow.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

class CrashTest : public BikeTest {
protected:
    // The view decides which of the two follow components drives the camera, so the target is read
    // from that one.
    GameObject* followed() {
        GameObject* cam = ctx.world().mainCamera();
        if (bike->is2D) return cam->getComponent<CameraFollow2D>()->target.get();
        return cam->getComponent<SmoothFollow>()->target.get();
    }
    // The physics world stores pairs of layers to ignore, so the answer is negated: true means
    // that rider and bike now collide.
    bool ridersLayerTouchesTheBike() {
        return !ctx.engine().service<PhysicsWorld>()->getIgnoreLayerCollision(ctx.engine().layers().index("Motorcycle"),
                                                                              ctx.engine().layers().index("Ragdoll"));
    }
};

TEST_F(CrashTest, ReleasesTheRiderOnceAndLiftsConstraintsOnlyInChaseView) {
    for (bool is2D : {false, true}) {
        SCOPED_TRACE(is2D ? "side view" : "chase view");
        // Both passes share one test context, and the first leaves crash and crashed set, so the
        // statics are cleared again before the second load.
        resetRidingStatics();
        load();
        if (is2D) {
            // The side view is chosen in the scene; here the camera follow is switched before set-up
            // would have run, so aim it by hand as set-up does.
            bike->is2D = true;
            ctx.world().mainCamera()->getComponent<CameraFollow2D>()->target = &bike->body->gameObject();
        }
        ctx.runSeconds(0.5);
        // The layers must ignore each other beforehand, or the check after the crash would prove
        // no change.
        ASSERT_FALSE(ridersLayerTouchesTheBike());
        // Taken now, since the crash empties the leftHand reference while the object itself lives
        // on and is needed below.
        GameObject* hand = &bike->leftHand->gameObject();
        const RigidbodyConstraints before = bike->body->constraints;
        // Without constraints to begin with, the chase view check that they were lifted would pass
        // for nothing.
        ASSERT_NE(before, RigidbodyConstraints::None);

        // crash is the request and crashed the record that it was carried out. The request waits
        // for the next frame, so one frame has to run.
        MC::crash = true;
        ctx.runFrames(1);
        EXPECT_TRUE(MC::crashed);
        EXPECT_FALSE(MC::isControllable);
        EXPECT_EQ(followed(), hand) << "the camera follows the rider's left hand";
        EXPECT_FALSE(bike->leftHand);
        EXPECT_FALSE(bike->rightHand);
        EXPECT_FALSE(bike->leftFoot);
        EXPECT_FALSE(bike->rightFoot);
        EXPECT_FALSE(bike->hips);
        EXPECT_TRUE(ridersLayerTouchesTheBike());
        // One comparison covers both views: the constraints must be gone in chase view and still
        // there in side view.
        for (Rigidbody* rb : {bike->body.get(), bike->frontFork.get(), bike->frontWheel.get(), bike->rearFork.get(),
                              bike->rearWheel.get()})
            EXPECT_EQ(rb->constraints == RigidbodyConstraints::None, !is2D) << rb->gameObject().name();

        // Once: a request that stays set changes nothing more.
        GameObject* elsewhere = ctx.find("Ground 0");
        // The camera serves as a probe. Carrying out the crash a second time would aim it at the
        // hand again, so a target that stays put shows that it ran once.
        if (is2D)
            ctx.world().mainCamera()->getComponent<CameraFollow2D>()->target = elsewhere;
        else
            ctx.world().mainCamera()->getComponent<SmoothFollow>()->target = elsewhere;
        ctx.runFrames(3);
        EXPECT_EQ(followed(), elsewhere);

        // Untied, the rider stays behind when the bike is shoved forward.
        const float gap0 = distance(hand->transform().position(), bike->body->position());
        // All five bodies get the same speed, so the bike moves as a whole. At 8 m/s half a second
        // covers up to 4 m, which leaves plenty of room above the 1 m asked for.
        for (Rigidbody* rb : {bike->body.get(), bike->frontFork.get(), bike->frontWheel.get(), bike->rearFork.get(),
                              bike->rearWheel.get()})
            rb->setVelocity({8, 0, 0});
        ctx.runSeconds(0.5);
        EXPECT_GT(distance(hand->transform().position(), bike->body->position()), gap0 + 1.0f);
    }
}

TEST_F(CrashTest, ARequestClearedBeforeTheFrameIsNeverCarriedOut) {
    load();
    MC::crash = true;
    MC::crash = false;  // as a "nocrash" contact does within the same step
    // Only the value seen when a frame runs matters; setting the request has no effect by itself.
    ctx.runFrames(2);
    EXPECT_FALSE(MC::crashed);
    EXPECT_TRUE(MC::isControllable);
    EXPECT_TRUE(bike->leftHand);
}

TEST_F(CrashTest, ACrashAfterTheFinishIsStillCarriedOut) {
    load();
    // Carrying out a crash does not depend on the bike being controllable, so one that comes after
    // the finish still frees the rider.
    MC::isControllable = false;  // finished
    MC::crash = true;
    ctx.runFrames(1);
    EXPECT_TRUE(MC::crashed);
    EXPECT_FALSE(bike->hips);
}

// A content folder of its own: the restart reloads a scene of the build list.
app::Options restartContent() {
    app::Options o;
    o.contentDir = testPath("riding/controller/fixtures/content");
    return o;
}

// Repeats the set-up of BikeTest instead of deriving from it, because its context is built with a
// content folder and it loads a named scene instead of a fixture.
class Restarts : public ::testing::Test {
protected:
    void SetUp() override {
        resetRidingStatics();
        input = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
        ASSERT_EQ(ctx.loadScene("restart"), "");
        ctx.runFrames(1);
        bike = MC::instance.get();
        ASSERT_NE(bike, nullptr);
        // The id is kept as well as the pointer, since a new bike could be allocated at the
        // address of a destroyed one.
        firstId = bike->id();
    }
    // True for any new bike, respawned as well as reloaded. A test that must tell the two apart
    // has to check something more, such as the name.
    bool reloaded() const { return MC::instance && MC::instance->id() != firstId; }
    // Writes the class-wide checkpoint state directly, so no riding to the post is needed. The
    // post is looked up in the current scene, so the scene must be loaded first.
    void reachCheckpoint(int score) {
        Checkpoint::lastPoint = ctx.find("Checkpoint Post");
        Checkpoint::moto = "templates/mini_bike.json";
        Checkpoint::scoreAtLastPoint = score;
    }
    int bikes() { return static_cast<int>(ctx.world().findGameObjectsWithTag("OurPlayer").size()); }

    SceneTestContext ctx{restartContent()};
    ScriptedInput* input = nullptr;
    Motorcycle_Controller* bike = nullptr;
    std::uint64_t firstId = 0;
};

TEST_F(Restarts, RReloadsTheSceneOnlyAfterTheCrashAndClearsTheScore) {
    MC::score = 400;
    // Before the crash the key must do nothing, neither reload nor touch the score.
    input->tapKey(Key::R, input->nextFrame());
    ctx.runFrames(2);
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(MC::score, 400);

    MC::crash = true;
    ctx.runFrames(1);
    ASSERT_TRUE(MC::crashed);
    input->tapKey(Key::R, input->nextFrame());
    // Two frames give the request time to be read and the scene to be replaced, and let the new
    // bike's set-up run.
    ctx.runFrames(2);
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(MC::score, 0);
    EXPECT_FALSE(MC::crashed) << "the new bike's set-up ran";
}

TEST_F(Restarts, CRespawnsAtTheCheckpointOnlyOnceOneIsReached) {
    // 700 differs from the checkpoint's 300, so the later check shows that the score really went
    // back.
    MC::score = 700;
    MC::crash = true;
    ctx.runFrames(1);
    input->tapKey(Key::C, input->nextFrame());
    ctx.runFrames(2);
    EXPECT_EQ(MC::instance.get(), bike) << "no checkpoint yet: nothing";
    EXPECT_EQ(bikes(), 1);

    reachCheckpoint(300);
    // The earlier tap was used up without effect, so the key is tapped again now that a checkpoint
    // exists.
    input->tapKey(Key::C, input->nextFrame());
    ctx.runFrames(2);
    ASSERT_TRUE(MC::instance);
    EXPECT_NE(MC::instance.get(), bike);
    EXPECT_EQ(bikes(), 1) << "the crashed rig destroyed itself";
    EXPECT_EQ(MC::instance->gameObject().transform().position(), ctx.find("Checkpoint Post")->transform().position());
    EXPECT_EQ(MC::score, 300);
    // reloaded() is true after a respawn too, because the id is new. The name decides: the bike
    // placed in the scene is called "Bike".
    EXPECT_FALSE(reloaded() && MC::instance->gameObject().name() == "Bike") << "respawned, not reloaded";
}

TEST_F(Restarts, ARespawnThatCannotBeBuiltKeepsTheWreck) {
    reachCheckpoint(300);
    // Has to follow reachCheckpoint, which would otherwise put the working template back.
    Checkpoint::moto = "templates/no_such_bike.json";
    MC::crash = true;
    ctx.runFrames(1);
    input->tapKey(Key::C, input->nextFrame());
    ctx.runFrames(2);
    // The new rig has to exist before the old one goes. When it cannot be built, the instance
    // stays and the other restart remains possible.
    EXPECT_EQ(MC::instance.get(), bike);
    EXPECT_EQ(bikes(), 1);
    EXPECT_TRUE(ctx.log().contains("respawn failed"));
    input->tapKey(Key::R, input->nextFrame());
    ctx.runFrames(2);
    EXPECT_TRUE(reloaded()) << "R still restarts";
}

TEST_F(Restarts, CDoesNothingBeforeTheCrash) {
    // With a checkpoint in place, the missing crash is the only thing left that can hold the
    // respawn back.
    reachCheckpoint(300);
    input->tapKey(Key::C, input->nextFrame());
    ctx.runFrames(2);
    EXPECT_EQ(MC::instance.get(), bike);
    EXPECT_EQ(bikes(), 1);
}

TEST_F(Restarts, TouchGestures) {
    // One finger after a crash with a checkpoint: the respawn only.
    reachCheckpoint(50);
    MC::crash = true;
    ctx.runFrames(1);
    input->touchBegin(0, {600, 300}, input->nextFrame());
    ctx.runFrames(1);
    input->touchEnd(0, input->nextFrame());
    ctx.runFrames(2);
    EXPECT_EQ(bikes(), 1);
    EXPECT_NE(MC::instance.get(), bike);
    EXPECT_EQ(MC::score, 50);
    // False means that no scene load was waiting, so the single finger asked for no reload.
    EXPECT_FALSE(ctx.engine().scenes().applyPendingLoad());
}

TEST_F(Restarts, TwoFingerTapFiresBothRestartsInOneFrame) {
    reachCheckpoint(50);
    // 80 is neither 0 nor the checkpoint's 50, so the final score shows which of the two restarts
    // wrote last.
    MC::score = 80;
    MC::crash = true;
    ctx.runFrames(1);
    const long long f = input->nextFrame();
    // Both touches begin in the same frame. Started a frame apart, the first would count as a
    // single finger and respawn on its own.
    input->touchBegin(0, {600, 300}, f).touchBegin(1, {700, 300}, f);
    ctx.runFrames(2);  // reload requested and respawn run; the scene is replaced at the frame's end
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(bikes(), 1) << "the reloaded scene holds one bike";
    // The score goes 80, 0, 50. If the respawn ran first, the reload request would leave it at 0.
    EXPECT_EQ(MC::score, 50) << "cleared by the reload request, then restored by the respawn";
}

}  // namespace
}  // namespace vt::test
