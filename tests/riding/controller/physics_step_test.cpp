// The physics step: jump (button, Space, held in the air), boost and its bar, drive and brake,
// lean torques by buttons and by tilt, the ground probe, and what still runs once not controllable.
#include <gtest/gtest.h>

#include "BikeTestSupport.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

class PhysicsStepTest : public BikeTest {
protected:
    Image& boostBar() { return *ctx.find("HUD/Boost Bar/Fill")->getComponent<Image>(); }
    float frameVy() const { return bike->body->velocity().y; }
    std::size_t pending() { return ctx.engine().scheduler().pendingCalls(); }
    // Lets the bike settle on its wheels.
    void settle() { ctx.runSeconds(1); }
};

TEST_F(PhysicsStepTest, JumpButtonLiftsTheFrameAndIsClearedByName) {
    load();
    settle();
    ASSERT_TRUE(bike->onGround);
    const float y0 = bike->body->position().y;
    // Set directly, as the on-screen button would leave it; the next physics step acts on it.
    bike->isJump = true;
    runSteps(1);
    EXPECT_GT(frameVy(), 1.0f);
    // The flag is cleared by a delayed call looked up by name, so renaming SetFalse without
    // changing the string would leave the jump set.
    EXPECT_TRUE(bike->isInvoking("SetFalse"));
    float top = y0;
    // 90 frames are 1.5 s. The highest point is tracked, since the bike may be down again by the
    // end.
    for (int i = 0; i < 90; ++i) {
        ctx.runFrames(1);
        top = std::max(top, bike->body->position().y);
    }
    EXPECT_FALSE(bike->isJump) << "SetFalse ran 0.1 s after the jump";
    EXPECT_GT(top - y0, 1.0f);
}

TEST_F(PhysicsStepTest, JumpPressedInTheAirIsHeldAndFiresOnLanding) {
    load();
    settle();
    bike->isJump = true;
    // 12 frames are 0.2 s, past the 0.1 s after which SetFalse clears the first jump, so the next
    // press is a separate one.
    ctx.runFrames(12);  // up and away; SetFalse has run
    ASSERT_FALSE(bike->isJump);
    ASSERT_TRUE(bike->inAir);
    bike->isJump = true;  // pressed in the air
    float lastVy = frameVy();
    bool fired = false;
    for (int i = 0; i < 180 && !fired; ++i) {
        runSteps(1);
        if (bike->inAir) {
            ASSERT_TRUE(bike->isJump) << "held while in the air";
            // The clearing call may be scheduled only when a jump fires. Scheduled in the air, it
            // would wipe the held press before landing.
            ASSERT_FALSE(bike->isInvoking("SetFalse"));
        }
        fired = frameVy() > lastVy + 1.0f && !bike->inAir;
        lastVy = frameVy();
    }
    EXPECT_TRUE(fired) << "the held jump fires at the first step after landing";
    ctx.runSeconds(0.2);
    EXPECT_FALSE(bike->isJump);
}

TEST_F(PhysicsStepTest, SpaceGivesTheJumpButtonsJump) {
    // Space used to count for one physics step only (about 0.15 m of lift).
    float heights[2];
    for (bool bySpace : {false, true}) {
        load();
        settle();
        ASSERT_TRUE(bike->onGround);
        const float y0 = bike->body->position().y;
        // The key goes through the input of the next frame while the button sets the flag at once;
        // both must end in the same jump.
        if (bySpace)
            input->tapKey(Key::Space, input->nextFrame());
        else
            bike->isJump = true;
        float top = y0;
        for (int i = 0; i < 90; ++i) {
            ctx.runFrames(1);
            top = std::max(top, bike->body->position().y);
        }
        heights[bySpace] = top - y0;
        EXPECT_FALSE(bike->isJump) << "cleared by SetFalse";
    }
    EXPECT_GT(heights[0], 1.0f);
    EXPECT_NEAR(heights[1], heights[0], 0.05f) << "Space " << heights[1] << " m, button " << heights[0] << " m";
}

TEST_F(PhysicsStepTest, SpaceWhileTheGameIsStoppedJumpsNeitherThenNorLater) {
    load();
    settle();
    // At time scale 0 frames still run but game time stands still, so the key is seen while no
    // physics step can use it.
    ctx.engine().time().setTimeScale(0);
    input->tapKey(Key::Space, input->nextFrame());
    ctx.runFrames(3);
    // The tap has to be dropped, not stored: a flag left set here would make the bike jump as soon
    // as time runs again.
    EXPECT_FALSE(bike->isJump);
    ctx.engine().time().setTimeScale(1);
    ctx.runFrames(10);
    EXPECT_LT(std::abs(frameVy()), 0.5f);
}

TEST_F(PhysicsStepTest, JumpStillWorksAfterTheCrashOnTheLastGroundState) {
    load();
    settle();
    MC::isControllable = false;  // as at the finish: no more probes
    // With the probe off, onGround keeps its last value, and the jump still relies on it.
    bike->onGround = true;
    bike->isJump = true;
    runSteps(1);
    EXPECT_GT(frameVy(), 1.0f);
    ctx.runSeconds(0.5);
    EXPECT_TRUE(bike->onGround) << "the probe no longer runs";
}

TEST_F(PhysicsStepTest, NotOnGroundMeansNoJump) {
    load();
    settle();
    // A surface not tagged "Ground": the probe hits it but the bike cannot jump from it.
    GameObject* ground = ctx.find("Ground 0");
    // The probe now hits something that is not ground, a third state in which the bike is neither
    // on the ground nor in the air.
    ground->setTag("Untagged");
    runSteps(1);
    EXPECT_FALSE(bike->onGround);
    EXPECT_FALSE(bike->inAir);
    EXPECT_EQ(bike->hit.gameObject(), ground);
    bike->isJump = true;
    runSteps(3);
    EXPECT_LT(frameVy(), 0.5f);
    // No jump fired, so SetFalse was not scheduled and the press stays set.
    EXPECT_TRUE(bike->isJump);
}

TEST_F(PhysicsStepTest, BoostOnAnEmptyBarGivesOneStep) {
    load();
    settle();
    boostBar().fillAmount = 0;
    bike->isNos = true;
    const float w0 = bike->rearWheel->angularVelocity().z;
    // The step applies the boost before it finds the bar empty, so isNos is already off while NOS
    // still reads 85 and the effect is showing.
    runSteps(1);
    EXPECT_FALSE(bike->isNos);
    EXPECT_FLOAT_EQ(MC::NOS, 85);
    // Forward drive turns the wheel toward negative z, so added boost shows as a lower value.
    EXPECT_LT(bike->rearWheel->angularVelocity().z, w0 - 5) << "the boost impulse was added";
    EXPECT_FLOAT_EQ(bike->rearWheel->maxAngularVelocity, bike->speed);
    EXPECT_TRUE(bike->Particle1->activeSelf());
    runSteps(1);
    EXPECT_FLOAT_EQ(MC::NOS, 1);
    EXPECT_FALSE(bike->Particle1->activeSelf());
    EXPECT_FLOAT_EQ(boostBar().fillAmount, 0);
}

TEST_F(PhysicsStepTest, BoostDrainsTheBarOverSixSecondsWithTheCapRaised) {
    load();
    settle();
    boostBar().fillAmount = 1;
    bike->isNos = true;
    runSteps(50);
    // Each step of 0.02 s takes 0.02 / 6 from the bar, so 50 steps take a sixth and leave about
    // 0.833.
    EXPECT_NEAR(boostBar().fillAmount, 1 - 50 * 0.02f / 6, 1e-4f);
    EXPECT_FLOAT_EQ(bike->rearWheel->maxAngularVelocity, 85);
    EXPECT_TRUE(bike->isNos);
    // Together with the first 50 this makes 310 steps, or 6.2 s, just past the 300 that empty a
    // full bar.
    runSteps(260);
    EXPECT_FALSE(bike->isNos);
    EXPECT_FLOAT_EQ(boostBar().fillAmount, 0);
    EXPECT_FLOAT_EQ(bike->rearWheel->maxAngularVelocity, bike->speed);
}

TEST_F(PhysicsStepTest, BrakeWinsOverThrottleAndTheLockFollowsTheBrake) {
    load();
    settle();
    // Saved because releasing the brake has to bring back exactly the scene's constraints, not
    // clear them.
    const RigidbodyConstraints scene = bike->rearWheel->constraints;
    bike->isAccBtn = true;
    bike->isBrakeBtn = true;
    ctx.runSeconds(1);
    EXPECT_TRUE(hasAll(bike->rearWheel->constraints, RigidbodyConstraints::FreezeRotation));
    EXPECT_NEAR(bike->rearWheel->angularVelocity().z, 0, 1e-4f);
    EXPECT_LT(std::abs(bike->body->velocity().x), 0.5f);
    // The throttle is still held, so the bike must now pull away without a new press.
    bike->isBrakeBtn = false;
    ctx.runSeconds(1);
    EXPECT_EQ(bike->rearWheel->constraints, scene);
    EXPECT_GT(bike->body->velocity().x, 3.0f);
}

TEST_F(PhysicsStepTest, LeanTorqueSignsByButtonsAndByTilt) {
    struct Case {
        const char* name;
        bool left, right, tilt;
        float tiltX;
        // Multiplying by the sign turns both directions into a single check for more than 0.1.
        float sign;  // of the frame's angular velocity about z
    };
    const Case cases[] = {
        {"lean back raises the front", true, false, false, 0, +1},
        {"lean forward drops it", false, true, false, 0, -1},
        {"both: lean back is tested first", true, true, false, 0, +1},
        {"tilt left (negative x) leans back", false, false, true, -0.6f, +1},
        {"tilt right leans forward", false, false, true, 0.4f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRidingStatics();
        load();
        settle();
        bike->isLeftBtn = c.left;
        bike->isRightBtn = c.right;
        if (c.tilt) {
            // Set after the load, since set-up overwrites it with the menu's choice.
            bike->usingAccelerometer = true;
            input->setTilt({c.tiltX, 0, -1}, input->nextFrame());
            // The scripted tilt arrives with a frame, so one runs before the steps are counted.
            ctx.runFrames(1);
        }
        runSteps(3);
        EXPECT_GT(c.sign * bike->body->angularVelocity().z, 0.1f);
    }
}

TEST_F(PhysicsStepTest, NotControllableStopsDirtAndEverythingButTheJump) {
    load();
    settle();
    bike->isAccBtn = true;
    ctx.runSeconds(0.5);
    // Dirt has to be flying first, or finding it stopped later would prove nothing.
    ASSERT_TRUE(bike->dirt->isEmitting());
    MC::isControllable = false;
    // 42 is neither the 1 nor the 85 that a controllable step writes, so finding it unchanged
    // shows that this part was skipped.
    MC::NOS = 42;
    bike->isNos = true;
    const float w = bike->rearWheel->angularVelocity().z;
    runSteps(1);
    EXPECT_FALSE(bike->dirt->isEmitting());
    EXPECT_FLOAT_EQ(MC::NOS, 42);
    EXPECT_TRUE(bike->isNos);
    // Drive or boost would push the spin further below w; the 0.5 leaves room for small changes
    // from rolling.
    EXPECT_GE(bike->rearWheel->angularVelocity().z, w - 0.5f) << "no drive, no boost";
}

}  // namespace
}  // namespace vt::test
