// The rider's body on the real bike rig in the gameplay scene: what each tag it touches means,
// the finish (progress, coins, labels, ad keys), the signal checkpoint, and a real head-first
// crash into the ground.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "frontend/MainMenu.h"
#include "frontend/MyAudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

// A loaded level with the rider's body at hand. Touches are dispatched by hand rather than by
// physics, so their effects can be checked as soon as touch() returns, before another frame runs.
struct Body {
    LevelScene s;
    BodyTrigger* body = nullptr;
    explicit Body(LevelChoice choice = {}) {
        EXPECT_EQ(s.load(choice), "");
        s.ctx.runFrames(2);
        body = s.ctx.world().findObjectOfType<BodyTrigger>();
        EXPECT_NE(body, nullptr);
    }
    // A thing with `tag` and a collider of the given shape, touched by the rider's body.
    Collider& thing(const std::string& tag, bool box = true) {
        GameObject& o = s.ctx.world().createObject("Thing " + tag);
        o.setTag(tag);
        // Far below the origin, so that the thing doesn't meet the rig by itself and the
        // dispatched contact is the one that counts.
        o.transform().setPosition({0, -50, 0});
        Collider* c = box ? static_cast<Collider*>(&o.addComponent<BoxCollider>())
                          : static_cast<Collider*>(&o.addComponent<SphereCollider>());
        c->isTrigger = true;
        return *c;
    }
    // Makes a new object on each call, so touching the same tag twice means two different
    // colliders.
    void touch(const std::string& tag, bool box = true) { ContactDispatch::triggerEnter(*body, thing(tag, box)); }
    SettingsStore& store() { return *s.ctx.engine().service<SettingsStore>(); }
};

// One row per tag and collider shape. The shape matters for "pipe": the box is harmless, the
// sphere is a crash.
struct TagCase {
    const char* tag;
    bool box;
    bool crash;  // a crash is requested
    bool fail;   // the level fails
};

TEST(BodyTriggerTags, EachTagMeansWhatItShould) {
    // Crash and failure are separate results: "water" fails the level without requesting a crash.
    // Tags are case-sensitive, so "finish" is not the finish line "Finish" and crashes like
    // "Untagged" does.
    const TagCase cases[] = {
        {"fan", true, false, false},     {"fan2", true, false, false},        {"nos", true, false, false},
        {"buggy", true, false, false},   {"Checkpoint", true, false, false},  {"stream", true, false, false},
        {"pipe", true, false, false},    {"pipe", false, true, true},         {"water", true, false, true},
        {"signal", true, false, false},  {"signalLight", true, false, false}, {"greenlight", true, false, false},
        {"stopper", true, false, false}, {"Ground", true, true, true},        {"Untagged", true, true, true},
        {"star1", true, false, false},   {"star3", true, false, false},       {"finish", true, true, true},
    };
    for (const TagCase& c : cases) {
        // A fresh scene per row, since a crash request or a failed level would carry over into the
        // next one.
        Body b;
        b.touch(c.tag, c.box);
        EXPECT_EQ(MC::crash, c.crash) << c.tag << (c.box ? " (box)" : " (sphere)");
        EXPECT_EQ(b.s.level().failed(), c.fail) << c.tag;
        EXPECT_FALSE(BodyTrigger::finish) << c.tag;
    }
}

TEST(BodyTriggerTags, ACrashIsRequestedOnceAndCancelledByStoppersAndNoCrash) {
    Body b;
    b.touch("Ground");
    ASSERT_TRUE(MC::crash);
    EXPECT_TRUE(b.s.level().failed());
    b.touch("stopper");  // trigger: clears the request, keeps the drive
    EXPECT_FALSE(MC::crash);
    EXPECT_EQ(b.s.bike()->speed, 60.0f);

    // Collisions: "stopper" also takes the drive away, "nocrash" only clears.
    for (const char* tag : {"stopper", "nocrash"}) {
        // Set again on each pass; otherwise "nocrash" would pass on the request that "stopper" had
        // already cleared.
        MC::crash = true;
        Collision hit;
        Collider& c = b.thing(tag);
        hit.collider = &c;
        hit.gameObject = &c.gameObject();
        ContactDispatch::collisionEnter(*b.body, hit);
        EXPECT_FALSE(MC::crash) << tag;
    }
    // Checked after both passes: "stopper" took the speed from 60 to 0, and "nocrash" didn't give
    // it back.
    EXPECT_EQ(b.s.bike()->speed, 0.0f);
    EXPECT_TRUE(b.s.ctx.log().contains("stopper"));
}

TEST(BodyTriggerTags, ACrashSoundsItsThreeSoundsWhileEffectsAreOn) {
    for (int effects : {1, 0}) {
        Body b;
        MyAudioSettings::soundEffects = effects;
        b.touch("Ground");
        ASSERT_TRUE(b.body->bonesCrackSC && b.body->hitSC && b.body->oohCrowdSC);
        for (AudioSource* a : {b.body->bonesCrackSC.get(), b.body->hitSC.get(), b.body->oohCrowdSC.get()})
            EXPECT_EQ(a->isPlaying(), effects == 1) << a->clip << " with effects " << effects;
        // resetGameStatics() leaves this setting alone, so the test puts it back for those that
        // follow.
        MyAudioSettings::soundEffects = 1;
    }
}

// Unlike "stopper", the finish line doesn't clear a pending crash, and the crash keeps the finish
// from counting.
TEST(BodyTriggerTags, FinishAfterACrashIsACrashStill) {
    Body b;
    b.touch("Ground");
    b.touch("Finish");
    EXPECT_FALSE(BodyTrigger::finish);
    EXPECT_TRUE(MC::crash);
}

TEST(BodyTriggerTags, SignalRecordsTheCheckpointAndPopsTheNotice) {
    Body b;
    b.s.runCountdown();  // the notice lives in the HUD, shown from the green light on
    Collider& signal = b.thing("signal");
    // Differs from the position thing() gives, so the check below shows that the checkpoint is
    // taken from the signal touched.
    signal.gameObject().transform().setPosition({33, 2, 2});
    ContactDispatch::triggerEnter(*b.body, signal);
    EXPECT_TRUE(GamePlayDesign::isCheckPointCollected);
    EXPECT_EQ(GamePlayDesign::checkPointsPosition, (Vec3{33, 2, 2}));
    // The notice is found by its index among the HUD's children, so reordering them in the scene
    // breaks this test.
    auto* notice = b.s.level().HUD->transform().child(8)->gameObject().getComponent<Animator>();
    b.s.ctx.runFrames(2);
    EXPECT_EQ(notice->currentState(), "Pop");
}

TEST(BodyTriggerTags, SignalLightsTurnGreen) {
    Body b;
    Collider& lamp = b.thing("signalLight");
    // The lamp needs its renderer before the touch, because the touch swaps the material in slot
    // 0.
    auto& r = lamp.gameObject().addComponent<MeshRenderer>();
    ContactDispatch::triggerEnter(*b.body, lamp);
    EXPECT_EQ(r.sharedMaterial(0), b.s.level().SignalLightGreen);
}

struct FinishCase {
    int level, stars, front, back;
    float seconds;
    int coins;
};

TEST(Finish, PaysTheCoinsOfTheLevelFlipsTimeAndStars) {
    // The rows follow stars + 200 per front flip + 300 per back flip + 2000 per level + a time
    // bonus of 300 up to 120 s, 200 at 121 s. The last row is 1 + 0 + 900 + 4000 + 300 = 5201.
    const FinishCase cases[] = {
        {4, 2, 2, 1, 95, 9002},    // 2 + 400 + 300 + 8000 + 300
        {7, 3, 2, 1, 95, 15003},   // 14000 + 400 + 300 + 300 + 3
        {7, 3, 2, 1, 121, 14903},  // 121 s earns 200
        {1, 0, 0, 0, 120, 2300},   // 120 s still earns 300
        {1, 0, 0, 0, 121, 2200},  {2, 1, 0, 3, 40, 5201},
    };
    for (const FinishCase& c : cases)
        EXPECT_EQ(BodyTrigger::finishCoins(c.stars, c.front, c.back, c.level, c.seconds), c.coins)
            << "level " << c.level << " in " << c.seconds << " s";

    // The same figures through a finish on the real rig: stored, shown and reported.
    const FinishCase& c = cases[1];
    Body b({c.level, 0, 3});
    // A balance of 100 shows that the payout is added to what is stored: 100 + 15003 = 15103.
    b.store().setInt("coins", 100);
    // Stars, flips and time are set after the scene has loaded, as a new attempt clears the stars.
    // No frame runs before the touch, so the clock still reads 95.
    BodyTrigger::Star = c.stars;
    MC::fFlip = c.front;
    MC::bFlip = c.back;
    GamePlayDesign::timeS = c.seconds;
    b.touch("Finish");
    EXPECT_TRUE(BodyTrigger::finish);
    EXPECT_FALSE(MC::isControllable);
    EXPECT_FALSE(MC::crash);
    EXPECT_EQ(b.store().getInt("coins"), 100 + c.coins);
    EXPECT_EQ(BodyTrigger::coinsAwarded, c.coins);
    GamePlayDesign& g = b.s.level();
    EXPECT_EQ(g.FFScore->text, "2");
    EXPECT_EQ(g.BFScore->text, "1");
    EXPECT_EQ(g.coinsScore->text, "3");
    // The level's share alone, 7 * 2000. The total below is this ride's payout, without the 100
    // coins already stored.
    EXPECT_EQ(g.LevelCompleteScore->text, "14000");
    EXPECT_EQ(g.timeScore->text, "95");
    EXPECT_EQ(g.totalScore->text, "15003");
    EXPECT_TRUE(g.completed());
    EXPECT_TRUE(b.s.ctx.log().contains("freezed"));
    // Compared with the whole mask, so each bit of FreezeRotation has to be set while other
    // constraints may be set as well.
    EXPECT_EQ(b.s.bike()->rearWheel->constraints & RigidbodyConstraints::FreezeRotation,
              RigidbodyConstraints::FreezeRotation);
}

TEST(Finish, StoredProgressAdvancesUpToFortySix) {
    struct Case {
        int stored, level, after;
    };
    // Progress moves up to the finished level and never back: stored 3 stays 3 after level 2. It
    // stops at 46, so level 47 adds nothing.
    const Case cases[] = {{0, 1, 1},    {3, 2, 3},    {3, 3, 3},    {3, 4, 4},
                          {44, 45, 45}, {45, 46, 46}, {46, 47, 46}, {46, 12, 46}};
    for (const Case& c : cases) {
        Body b({c.level, 0, 3});
        b.store().setInt("levels", c.stored);
        b.touch("Finish");
        EXPECT_EQ(b.store().getInt("levels"), c.after) << "stored " << c.stored << ", level " << c.level;
    }
}

TEST(Finish, LevelThreeOpensTheSmartBannerAndLevelFiveTheInterstitial) {
    struct Case {
        int level, smart, inter;
        bool rateUs;
    };
    // Level 10 asks for a rating but leaves InterStitial at 0, so that key doesn't simply follow
    // the every-fifth-level rule.
    const Case cases[] = {{2, 0, 0, false}, {3, 1, 0, false}, {4, 0, 0, false}, {5, 0, 1, true}, {10, 0, 0, true}};
    for (const Case& c : cases) {
        Body b({c.level, 0, 3});
        b.touch("Finish");
        EXPECT_EQ(b.store().getInt("SmartBanner"), c.smart) << "level " << c.level;
        EXPECT_EQ(b.store().getInt("InterStitial"), c.inter) << "level " << c.level;
        // Every fifth level asks for a rating first; the complete sequence waits for it.
        EXPECT_EQ(b.s.level().RateUSPanel->activeSelf(), c.rateUs) << "level " << c.level;
        EXPECT_EQ(b.s.level().completed(), !c.rateUs) << "level " << c.level;
    }
}

TEST(Finish, IsCarriedOutOncePerAttempt) {
    Body b({4, 0, 3});
    // One star now and three for the later touches, so a repeated payout or star record would
    // change the stored values.
    BodyTrigger::Star = 1;
    b.touch("Finish");
    const int coins = b.store().getInt("coins");
    const int starKey = b.store().getInt("star3");
    // A bounce back into the line, a second collider of the body, a respawned bike.
    BodyTrigger::Star = 3;
    b.touch("Finish");
    // Clearing the flag shows that the once-per-attempt rule doesn't rest on BodyTrigger::finish
    // alone.
    BodyTrigger::finish = false;
    b.touch("Finish");
    EXPECT_EQ(b.store().getInt("coins"), coins);
    EXPECT_EQ(b.store().getInt("star3"), starKey);
    // Long enough for the complete panel to appear and for the scheduled calls to run out; a
    // second Complete could leave one pending.
    b.s.ctx.runSeconds(5);
    EXPECT_EQ(b.s.panel(), "complete");
    EXPECT_EQ(b.s.ctx.engine().scheduler().pendingCalls(), 0u) << "one Complete, scheduled once";
}

TEST(BodyTriggerTags, ABikeRespawnedInTheSameAttemptKeepsItsStars) {
    Body b;
    BodyTrigger::Star = 2;  // picked up, and gone from the course
    // A checkpoint respawn builds a fresh rig in the same scene.
    ASSERT_NE(b.s.ctx.engine().scenes().loader().instantiateTemplate("templates/bike0.json", nullptr), nullptr);
    // Gives the new rig's components frames to start in, which is where a reset of the stars would
    // show.
    b.s.ctx.runFrames(2);
    EXPECT_EQ(BodyTrigger::Star, 2);
    // A new attempt (the scene loaded again) starts from none.
    b.s.level().GameButtonDesign("continue");
    // The button asks for a scene load that is carried out at the start of a later frame, so the
    // stars are read after two.
    b.s.ctx.runFrames(2);
    EXPECT_EQ(BodyTrigger::Star, 0);
}

// Here the contact comes from the physics and not from touch(), which covers the path from a real
// collision to the fail panel.
TEST(Crash, AHeadFirstFallIntoTheGroundCrashesForReal) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.runCountdown();
    // Held lean back at a standstill tips the bike over backwards.
    s.in->keyDown(Key::LeftArrow, s.in->nextFrame());
    // Waits for `crashed`, the crash carried out, and not for `crash`, which is just the request.
    // The bike has 6 s to tip over.
    ASSERT_TRUE(s.ctx.runUntil([] { return MC::crashed; }, 6)) << "the rider's body met the ground";
    EXPECT_TRUE(s.ctx.log().contains("BodyTrigger: the rider touched"));
    EXPECT_FALSE(MC::isControllable);
    // The fail panel comes up a moment after the crash, so it is checked 0.6 s later.
    s.ctx.runSeconds(0.6);
    EXPECT_EQ(s.panel(), "fail");
    EXPECT_EQ(s.level().phase(), "failed");
}

}  // namespace
}  // namespace vt::test
