// The test track as a player meets it: its contract with the bike (HUD children, tags, zones,
// checkpoints), the on-screen buttons holding the bike's flags through real touches, and the
// developer keys.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenTexture.h"
#include "riding/CameraFollow2D.h"
#include "riding/Motorcycle_Controller.h"
#include "riding/SmoothFollow.h"
#include "riding/testtrack/TestTrackKeys.h"

namespace vt::test {
namespace {

struct Track {
    SceneTestContext ctx;
    ScriptedInput* in = nullptr;
    Motorcycle_Controller* mc = nullptr;
    Track() {
        in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
        EXPECT_NE(in, nullptr);
        EXPECT_EQ(ctx.loadScene("testtrack"), "");
        ctx.runFrames(2);
        GameObject* bike = ctx.world().findWithTag("OurPlayer");
        mc = bike ? bike->getComponent<Motorcycle_Controller>() : nullptr;
        EXPECT_NE(mc, nullptr);
    }
    Vec2 centreOf(const std::string& path) {
        UiRect r = ctx.component<RectTransform>(path)->screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST(TestTrack, HoldsWhatTheBikeAndTheLevelContractNeed) {
    Track t;
    GameObject* scripts = t.ctx.world().findWithTag("scripts");
    ASSERT_NE(scripts, nullptr);
    auto* level = scripts->getComponent<GamePlayDesign>();
    ASSERT_TRUE(level && level->HUD);
    EXPECT_EQ(GamePlayDesign::Instance(), level);
    Transform& hud = level->HUD->transform();
    ASSERT_GE(hud.childCount(), 9);
    EXPECT_EQ(hud.child(0)->gameObject().name(), "Mobile Buttons");
    EXPECT_EQ(hud.child(1)->gameObject().name(), "Tilt");
    EXPECT_EQ(hud.child(8)->gameObject().name(), "CheckpointNotice");
    for (const char* b : {"throttle", "brake", "left", "right"})
        EXPECT_NE(hud.child(0)->find(b)->gameObject().getComponent<ScreenTexture>(), nullptr) << b;
    // Button steering chosen: the buttons show, the tilt set does not.
    EXPECT_TRUE(hud.child(0)->gameObject().activeSelf());
    EXPECT_FALSE(hud.child(1)->gameObject().activeSelf());
    // The checkpoint notice shows its label for a moment on the trigger "isChk".
    GameObject& notice = hud.child(8)->gameObject();
    GameObject& label = hud.child(8)->find("Label")->gameObject();
    EXPECT_FALSE(label.activeSelf());
    ASSERT_TRUE(Registry::call(*notice.getComponent("Animator"), "SetTrigger", "isChk"));
    t.ctx.runSeconds(0.5);
    EXPECT_TRUE(label.activeSelf()) << "shown";
    t.ctx.runSeconds(2);
    EXPECT_FALSE(label.activeSelf()) << "and gone again";
    // The zones and surfaces the wheels react to.
    for (const char* tag : {"fan", "fan2", "pipe"}) {
        GameObject* zone = t.ctx.world().findWithTag(tag);
        ASSERT_NE(zone, nullptr) << tag;
        EXPECT_TRUE(zone->getComponent<Collider>()->isTrigger) << tag;
    }
    int loose = 0;
    for (GameObject* g : t.ctx.world().findGameObjectsWithTag("Ground"))
        if (auto* rb = g->getComponent<Rigidbody>()) {
            ++loose;
            EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll) << g->path();
        }
    EXPECT_EQ(loose, 4);
    EXPECT_EQ(t.ctx.world().findObjectsOfType<Checkpoint>().size(), 3u);
    // The chase camera follows the bike's frame from the start.
    auto* chase = t.ctx.world().mainCamera()->getComponent<SmoothFollow>();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->target.get(), &t.mc->body->gameObject());
}

TEST(TestTrack, OnScreenButtonsHoldTheBikesFlagsWhilePressed) {
    Track t;
    struct Case {
        const char* button;
        bool Motorcycle_Controller::*flag;
        bool clearedOnRelease;
    };
    const Case cases[] = {
        {"HUD/Mobile Buttons/throttle", &Motorcycle_Controller::isAccBtn, true},
        {"HUD/Mobile Buttons/brake", &Motorcycle_Controller::isBrakeBtn, true},
        {"HUD/Mobile Buttons/left", &Motorcycle_Controller::isLeftBtn, true},
        {"HUD/Mobile Buttons/right", &Motorcycle_Controller::isRightBtn, true},
        {"HUD/Mobile Buttons/jump", &Motorcycle_Controller::isJump, false},
        {"HUD/Mobile Buttons/boost", &Motorcycle_Controller::isNos, false},
    };
    for (const Case& c : cases) {
        t.mc->*c.flag = false;
        long long f = t.in->nextFrame();
        t.in->touchBegin(0, t.centreOf(c.button), f).touchEnd(0, f + 3);
        t.ctx.runFrames(2);
        // The jump flag is cleared by the bike itself 0.1 s after a jump; look right after the press.
        EXPECT_TRUE(t.mc->*c.flag) << c.button << " pressed";
        t.ctx.runFrames(3);
        if (c.clearedOnRelease) {
            EXPECT_FALSE(t.mc->*c.flag) << c.button << " released";
        }
    }
}

// The HUD's buttons stay out of the menus' keyboard and pad focus: the keys keep riding.
TEST(TestTrack, KeysAndPadRideWhileTheHudIsUp) {
    Track t;
    const long long f = t.in->nextFrame();
    t.in->tapKey(Key::Tab, f).keyDown(Key::RightArrow, f + 2).keyDown(Key::Return, f + 3).padButton(1, 1, true, f + 3);
    t.ctx.runFrames(6);
    EXPECT_TRUE(t.mc->right);
    EXPECT_TRUE(t.mc->brake) << "pad B brakes";
    EXPECT_FALSE(t.ctx.engine().service<Input>()->backKeyDown()) << "pad B is not the back key while riding";
    for (bool Motorcycle_Controller::*flag : {&Motorcycle_Controller::isAccBtn, &Motorcycle_Controller::isBrakeBtn,
                                              &Motorcycle_Controller::isLeftBtn, &Motorcycle_Controller::isRightBtn})
        EXPECT_FALSE(t.mc->*flag) << "no HUD button held by a key";
    EXPECT_TRUE(t.ctx.engine().report()["ui"]["focus"].is_null());
}

TEST(TestTrack, BoostKeyAndCameraSwitch) {
    Track t;
    EXPECT_FALSE(t.mc->isNos);
    t.in->tapKey(Key::LeftShift, t.in->nextFrame());
    t.ctx.runFrames(1);
    EXPECT_TRUE(t.mc->isNos);

    GameObject* cam = t.ctx.world().mainCamera();
    auto* chase = cam->getComponent<SmoothFollow>();
    auto* side = cam->getComponent<CameraFollow2D>();
    const GameObject* frame = chase->target.get();
    t.in->tapKey(Key::F1, t.in->nextFrame());
    t.ctx.runFrames(3);
    EXPECT_FALSE(chase->enabled());
    EXPECT_TRUE(side->enabled());
    EXPECT_EQ(side->target.get(), frame);
    EXPECT_TRUE(t.mc->is2D);
    Vec3 p = cam->transform().position(), f = frame->transform().position();
    EXPECT_NEAR(p.x, f.x, 0.5f);
    EXPECT_EQ(p.z, t.ctx.component<TestTrackKeys>("scripts")->sideDepth);
    t.in->tapKey(Key::F1, t.in->nextFrame());
    t.ctx.runFrames(3);
    EXPECT_TRUE(chase->enabled());
    EXPECT_FALSE(side->enabled());
    EXPECT_EQ(chase->target.get(), frame);
    EXPECT_FALSE(t.mc->is2D);
}

TEST(TestTrack, AFullThrottleRideMeetsEverySurface) {
    Track t;
    t.in->keyDown(Key::UpArrow, t.in->nextFrame());
    auto* pipe = t.ctx.world().findWithTag("pipe")->getComponent<MeshRenderer>();
    const std::string asBuilt = pipe->sharedMaterial(0)->name;
    bool seeThrough = false;
    float farthest = 0;
    // Over the big kicker, the ramps and the gap, through the lift zone and the pipe, over the
    // loose ground; the push-back zone near the end then holds the bike.
    for (int i = 0; i < 1950; ++i) {
        t.ctx.runFrames(1);
        seeThrough |= pipe->sharedMaterial(0)->name != asBuilt;
        farthest = std::max(farthest, t.mc->body->position().x);
    }
    EXPECT_TRUE(Motorcycle_Controller::isControllable) << "the bike fell on the way";
    EXPECT_GT(farthest, 500.0f) << "the bike did not get past the loose ground";
    EXPECT_LT(t.mc->body->position().x, 523.0f) << "the push-back zone let the bike through";
    // Each wheel entered the lift zone and the push-back zone (which may bounce the bike in again).
    EXPECT_GE(t.ctx.log().count("sadncjka"), 4u);
    EXPECT_TRUE(seeThrough) << "the pipe never turned see-through";
    EXPECT_EQ(pipe->sharedMaterial(0)->name, asBuilt) << "the rear wheel left the pipe: restored";
    int loose = 0;
    for (GameObject* g : t.ctx.world().findGameObjectsWithTag("Ground"))
        if (g->getComponent<Rigidbody>()) ++loose;
    EXPECT_LE(loose, 1) << "the loose pieces the bike rode over gave way and went";
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Faults that made the track unplayable: riding off its end, a flip that never crashed, the
// camera left on the wreck after a respawn in the side view.
TEST(TestTrackCrashes, ABoostedRidePastTheEndIsACrashThatRRestarts) {
    Track t;
    t.in->keyDown(Key::UpArrow, t.in->nextFrame());
    t.in->tapKey(Key::N, t.in->nextFrame() + 1500);  // the boost carries the bike over the end hill
    ASSERT_TRUE(t.ctx.runUntil([] { return Motorcycle_Controller::crashed; }, 60)) << "it fell for ever";
    EXPECT_GT(t.mc->body->position().x, 570.0f) << "crashed off the end, not on the way";
    EXPECT_TRUE(t.ctx.log().contains("CourseBounds: the bike left the course"));
    t.in->tapKey(Key::R, t.in->nextFrame());
    t.ctx.runFrames(3);
    GameObject* bike = t.ctx.world().findWithTag("OurPlayer");
    ASSERT_NE(bike, nullptr);
    EXPECT_FALSE(Motorcycle_Controller::crashed);
    EXPECT_LT(bike->getComponent<Motorcycle_Controller>()->body->position().x, 5.0f) << "back at the start";
}

TEST(TestTrackCrashes, AnOverRotatedRideCrashesAndCRespawnsInTheViewInForce) {
    Track t;
    Checkpoint::lastPoint.reset();
    t.in->keyDown(Key::UpArrow, t.in->nextFrame());
    ASSERT_TRUE(t.ctx.runUntil([&] { return t.mc->body->position().x > 160; }, 30)) << "past the first checkpoint";
    ASSERT_TRUE(Checkpoint::lastPoint);
    t.in->tapKey(Key::F1, t.in->nextFrame());              // side view
    t.in->keyDown(Key::LeftArrow, t.in->nextFrame() + 2);  // lean back held: over it goes
    ASSERT_TRUE(t.ctx.runUntil([] { return Motorcycle_Controller::crashed; }, 10)) << "the rider hit the ground";
    t.in->keyUp(Key::LeftArrow, t.in->nextFrame()).keyUp(Key::UpArrow, t.in->nextFrame());
    t.ctx.runSeconds(1);
    t.in->tapKey(Key::C, t.in->nextFrame());
    t.ctx.runFrames(3);
    GameObject* bike = t.ctx.world().findWithTag("OurPlayer");
    ASSERT_NE(bike, nullptr);
    auto* fresh = bike->getComponent<Motorcycle_Controller>();
    ASSERT_NE(fresh, t.mc);
    auto* side = t.ctx.world().mainCamera()->getComponent<CameraFollow2D>();
    ASSERT_TRUE(side->enabled());
    EXPECT_TRUE(fresh->is2D);
    EXPECT_EQ(side->target.get(), &fresh->body->gameObject()) << "the side view follows the new bike";
    Checkpoint::lastPoint.reset();
}

TEST(TestTrackCrashes, CheckpointVolumesAreHarmlessToTheRider) {
    Track t;
    for (Checkpoint* cp : t.ctx.world().findObjectsOfType<Checkpoint>())
        EXPECT_EQ(cp->gameObject().tag(), "Checkpoint");
}

}  // namespace
}  // namespace vt::test
