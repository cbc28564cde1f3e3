// The checkpoint restart on the test track with the real bike: ride through a checkpoint, crash,
// press C. The fresh rig stands at the checkpoint with the score of that moment, takes over as the
// live bike and is the one the buttons reach through the tag "OurPlayer".
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "gameplay/Checkpoint.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "riding/Motorcycle_Controller.h"
#include "gameplay/GamePlayDesign.h"

namespace vt::test {
namespace {

// Drives the whole restart through the running game: a held key moves the bike into CP1, the
// static crash flag brings it down and C asks for the respawn. The static state of
// Motorcycle_Controller and Checkpoint links these steps, so lastPoint is cleared before the scene
// loads. The second test takes the same path without the ride and expects the crashed bike to
// stay.
TEST(CheckpointOnTheTrack, CrashThenCRespawnsAFreshBikeThatTheButtonsReach) {
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_NE(in, nullptr);
    Checkpoint::lastPoint.reset();
    ASSERT_EQ(ctx.loadScene("testtrack"), "");
    ctx.runFrames(2);
    Motorcycle_Controller* first = Motorcycle_Controller::instance.get();
    ASSERT_NE(first, nullptr);
    // The reference turns empty once the rig is destroyed, which a raw pointer could not show; the
    // pointer above must not be used after the respawn.
    Ref<GameObject> firstRig(&first->gameObject());

    Motorcycle_Controller::score = 250;
    in->keyDown(Key::UpArrow, in->nextFrame());
    ASSERT_TRUE(ctx.runUntil([] { return Checkpoint::lastPoint.get() != nullptr; }, 20.0))
        << "the bike never reached the first checkpoint";
    EXPECT_EQ(Checkpoint::lastPoint->name(), "CP1");
    EXPECT_EQ(Checkpoint::scoreAtLastPoint, 250);
    in->keyUp(Key::UpArrow, in->nextFrame());
    // Differs from the 250 taken at the checkpoint, so the restored score can be told from an
    // untouched one.
    Motorcycle_Controller::score = 999;

    Motorcycle_Controller::crash = true;
    // The request needs frames to run before it shows up as crashed, the state in which C is then
    // pressed.
    ctx.runFrames(2);
    ASSERT_TRUE(Motorcycle_Controller::crashed);
    in->tapKey(Key::C, in->nextFrame());
    ctx.runFrames(3);

    EXPECT_FALSE(firstRig) << "the crashed rig destroys itself";
    EXPECT_EQ(Motorcycle_Controller::score, 250);
    GameObject* rig = ctx.world().findWithTag("OurPlayer");
    ASSERT_NE(rig, nullptr);
    auto* mc = rig->getComponent<Motorcycle_Controller>();
    EXPECT_EQ(Motorcycle_Controller::instance.get(), mc) << "the fresh rig's set-up took over";
    EXPECT_FALSE(Motorcycle_Controller::crashed);
    EXPECT_TRUE(Motorcycle_Controller::isControllable);
    EXPECT_NEAR(rig->transform().position().x, Checkpoint::lastPoint->transform().position().x, 1e-3f);
    // The tolerance is wide because this is the simulated body, which has its own place in the rig
    // and has already moved for some frames.
    EXPECT_NEAR(mc->body->position().x, Checkpoint::lastPoint->transform().position().x, 2.0f);

    // The next press reaches the new bike.
    ctx.component<GamePlayDesign>("scripts")->AccButton(true);
    EXPECT_TRUE(mc->isAccBtn);
    const float x0 = mc->body->position().x;
    ctx.runSeconds(2);
    EXPECT_GT(mc->body->position().x - x0, 5.0f) << "the respawned bike rides";
    Checkpoint::lastPoint.reset();
}

TEST(CheckpointOnTheTrack, BeforeAnyCheckpointCDoesNothing) {
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_NE(in, nullptr);
    Checkpoint::lastPoint.reset();
    ASSERT_EQ(ctx.loadScene("testtrack"), "");
    ctx.runFrames(2);
    Motorcycle_Controller::crash = true;
    ctx.runFrames(2);
    ASSERT_TRUE(Motorcycle_Controller::crashed);
    // Holds this very rig, so a replacement carrying the same tag would not pass for it.
    Ref<GameObject> rig(ctx.world().findWithTag("OurPlayer"));
    in->tapKey(Key::C, in->nextFrame());
    ctx.runFrames(3);
    EXPECT_TRUE(rig) << "the crashed bike stays";
    EXPECT_EQ(ctx.world().findGameObjectsWithTag("OurPlayer").size(), 1u);
}

}  // namespace
}  // namespace vt::test
