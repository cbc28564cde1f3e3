// Flip windows and scoring, and what set-up resets (and leaves) of the class-wide state.
#include <gtest/gtest.h>

#include <vector>

#include "BikeTestSupport.h"
#include "frontend/MainMenu.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenTexture.h"
#include "platform/ui/Text.h"
#include "riding/CameraFollow2D.h"
#include "riding/SmoothFollow.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

class FlipTest : public BikeTest {
protected:
    // Hands the angle straight to the detection, so the bounds can be hit exactly, without the
    // rounding of a trip through a quaternion.
    void roll(float z) { bike->detectFlipsAt(z); }
    // Through the frame's pose, as a frame reads it.
    void poseRoll(float z) {
        // The angle goes through a quaternion and back and may come out slightly off, so callers
        // keep well clear of the bounds.
        bike->body->gameObject().transform().setRotation(Quat::euler({0, 0, z}));
        bike->detectFlips();
    }
    Image* boostBar() { return ctx.find("HUD/Boost Bar/Fill")->getComponent<Image>(); }
    int particles(const char* name) { return ctx.find(name)->getComponent<ParticleSystem>()->particleCount(); }
};

struct FlipCase {
    const char* name;
    std::vector<float> rolls;
    int back, front, score;
};

TEST_F(FlipTest, WindowsAndScoringTable) {
    // An angle strictly between 210 and 220 opens the window. After that, above 320 counts a back
    // flip for 100 and below 30 a front flip for 150, and either closes it. So 210.5, 320.5,
    // 219.5, 29.5 gives one of each, 250 in all.
    const FlipCase cases[] = {
        {"back flip", {0, 100, 215, 300, 321}, 1, 0, 100},
        {"front flip", {0, 330, 215, 100, 29}, 0, 1, 150},
        {"210 is outside the window", {210, 330}, 0, 0, 0},
        {"220 is outside the window", {220, 330}, 0, 0, 0},
        {"just inside both bounds", {210.5f, 320.5f, 219.5f, 29.5f}, 1, 1, 250},
        {"320 and 30 do not count", {215, 320, 30}, 0, 0, 0},
        {"a turn falling back below 30 is a front flip", {100, 215, 150, 10}, 0, 1, 150},
        {"counted once, then the window is needed again", {215, 330, 20, 340, 10}, 1, 0, 100},
        {"two back flips", {215, 330, 215, 325}, 2, 0, 200},
        {"never in the window", {0, 90, 180, 209, 221, 359, 0}, 0, 0, 0},
    };
    load();
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        MC::score = 0;
        MC::bFlip = MC::fFlip = 0;
        // The row 215, 320, 30 ends with the window still open. Without this reset it would carry
        // over into the next row.
        bike->flip = false;
        for (float z : c.rolls) roll(z);
        EXPECT_EQ(MC::bFlip, c.back);
        EXPECT_EQ(MC::fFlip, c.front);
        EXPECT_EQ(MC::score, c.score);
    }
}

TEST_F(FlipTest, CountedFlipRefillsTheBarShowsTheScoreEmitsOnceAndCountsAchievements) {
    // Set before the load and not zero, so the 6 and 8 below show both that set-up keeps these
    // counts and that a flip adds one.
    MC::BFlipAchievementCount = 5;
    MC::FFlipAchievementCount = 7;
    load();
    // Partly full, so that a refill too early or a missing one both show.
    boostBar()->fillAmount = 0.3f;
    poseRoll(215);
    EXPECT_TRUE(bike->flip);
    EXPECT_FLOAT_EQ(boostBar()->fillAmount, 0.3f) << "only a counted flip refills";
    poseRoll(330);
    EXPECT_FLOAT_EQ(boostBar()->fillAmount, 1.0f);
    EXPECT_EQ(ctx.find("score text")->getComponent<Text>()->text, "SCORE : 100");
    // One particle for one flip, and none from the other effect, so the two kinds of flip are told
    // apart on screen as well.
    EXPECT_EQ(particles("backflip particle"), 1);
    EXPECT_EQ(particles("frontflip particle"), 0);
    EXPECT_EQ(MC::BFlipAchievementCount, 6);

    boostBar()->fillAmount = 0;
    // The counted back flip closed the window, so it must be opened again before 10 can count. The
    // front flip adds 150 to the 100 already there.
    poseRoll(215);
    poseRoll(10);
    EXPECT_FLOAT_EQ(boostBar()->fillAmount, 1.0f);
    EXPECT_EQ(ctx.find("score text")->getComponent<Text>()->text, "SCORE : 250");
    EXPECT_EQ(particles("frontflip particle"), 1);
    EXPECT_EQ(MC::FFlipAchievementCount, 8);
}

TEST_F(FlipTest, NoFlipsCountedWhileNotControllable) {
    load();
    MC::isControllable = false;
    // Whole frames are run here because the frame makes the controllable check. The same two
    // angles, 215 and 330, count a back flip while the bike is controllable.
    bike->body->gameObject().transform().setRotation(Quat::euler({0, 0, 215}));
    ctx.runFrames(1);
    bike->body->gameObject().transform().setRotation(Quat::euler({0, 0, 330}));
    ctx.runFrames(1);
    EXPECT_FALSE(bike->flip);
    EXPECT_EQ(MC::bFlip, 0);
}

TEST_F(FlipTest, SetUpResetsFlipCountsAndCrashStateButKeepsScoreAndAchievements) {
    // Everything is given a value unlike its start value before the load, so that a reset and a
    // value left alone can be told apart.
    MC::score = 250;
    MC::bFlip = 4;
    MC::fFlip = 2;
    MC::BFlipAchievementCount = 9;
    MC::FFlipAchievementCount = 3;
    MC::crash = true;
    MC::crashed = true;
    MC::isControllable = false;
    MC::NOS = 85;
    load();
    EXPECT_EQ(MC::instance.get(), bike);
    EXPECT_EQ(MC::score, 250);
    EXPECT_EQ(ctx.find("score text")->getComponent<Text>()->text, "SCORE : 250");
    EXPECT_EQ(MC::bFlip, 0);
    EXPECT_EQ(MC::fFlip, 0);
    EXPECT_EQ(MC::BFlipAchievementCount, 9);
    EXPECT_EQ(MC::FFlipAchievementCount, 3);
    EXPECT_FALSE(MC::crash);
    EXPECT_FALSE(MC::crashed);
    EXPECT_TRUE(MC::isControllable);
    // NOS is not reset by set-up; the first physics step sets it (1 when not boosting).
    runSteps(1);
    EXPECT_FLOAT_EQ(MC::NOS, 1.0f);
}

TEST_F(FlipTest, SetUpTakesTheMenusTiltChoice) {
    for (bool tilt : {false, true}) {
        SCOPED_TRACE(tilt ? "tilt" : "buttons");
        resetRidingStatics();
        // Must be set before the load, as set-up reads the menu's choice once and copies it to the
        // bike.
        MainMenu::isAcceleormeter = tilt;
        // Emptied so that the count below covers this load alone.
        ctx.log().clear();
        load();
        EXPECT_EQ(bike->usingAccelerometer, tilt);
        // One of the two objects is inactive in either pass, so the lookup has to include inactive
        // ones.
        EXPECT_EQ(ctx.world().findIncludingInactive("Buttons")->activeSelf(), !tilt);
        EXPECT_EQ(ctx.world().findIncludingInactive("Tilt")->activeSelf(), tilt);
        EXPECT_EQ(ctx.log().count("TiltControl Selected"), tilt ? 1u : 0u);
    }
}

TEST_F(FlipTest, SetUpFindsTheTexturesEffectsTextAndAimsTheCamera) {
    load();
    EXPECT_TRUE(bike->throttleTexture);
    EXPECT_TRUE(bike->brakeTexture);
    EXPECT_TRUE(bike->leftTexture);
    EXPECT_TRUE(bike->rightTexture);
    EXPECT_EQ(&bike->throttleTexture->gameObject(), ctx.find("HUD/Mobile Buttons/throttle"));
    EXPECT_EQ(&bike->backflipParticle->gameObject(), ctx.find("backflip particle"));
    EXPECT_EQ(&bike->frontflipParticle->gameObject(), ctx.find("frontflip particle"));
    EXPECT_EQ(ctx.find("score text")->getComponent<Text>()->color, bike->scoreTextColor);
    EXPECT_TRUE(bike->audioSource);
    // The wheels' spin limit starts at the normal speed; a boost raises it for a while and puts it
    // back.
    EXPECT_FLOAT_EQ(bike->rearWheel->maxAngularVelocity, bike->speed);
    EXPECT_FLOAT_EQ(bike->frontWheel->maxAngularVelocity, bike->speed);
    // Chase view (is2D false): the chase camera follows the frame, the side view is left alone.
    GameObject* cam = ctx.world().mainCamera();
    EXPECT_EQ(cam->getComponent<SmoothFollow>()->target.get(), &bike->body->gameObject());
    EXPECT_FALSE(cam->getComponent<CameraFollow2D>()->target);
}

}  // namespace
}  // namespace vt::test
