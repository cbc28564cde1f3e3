// The level's hazards and props on small fixture scenes: mines, the bike's trigger handler (stars,
// vehicles, no-crash zones), hut parts, the walking figure, water spray and the water log, and the
// spinning and facing props. Contacts come from the real physics where the physics decides
// something (a mine hit, a hut part knocked over, water touched); the tag tables dispatch the
// contact directly.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestContext.h"
#include "frontend/MyAudioSettings.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/WaypointMover.h"
#include "gameplay/movebuggy.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

// These statics survive a scene, so the fixture resets them before loading and again at its end.
// Without that, a star picked up in one test would still be counted in the next, and the test that
// switches effects off would silence those after it.
void resetStatics() {
    MC::crash = false;
    BodyTrigger::Star = 0;
    GamePlayDesign::isStar = {false, false, false};
    GamePlayDesign::instance.reset();
    MyAudioSettings::soundEffects = 1;
}

// What every level has: the level controller, the effect sources and the star smoke.
constexpr const char* kLevelBits = R"(
  {"name": "scripts", "tag": "scripts", "components": [{"type": "GamePlayDesign"}]},
  {"name": "AudioSources", "children": [
    {"name": "Star", "components": [{"type": "AudioSource", "clip": "star_pickup", "playOnAwake": false}]},
    {"name": "Blast", "components": [{"type": "AudioSource", "clip": "explosion", "playOnAwake": false}]}]},
  {"name": "CoinSmoke", "position": [0, -50, 0], "components": [{"type": "ParticleSystem", "preset": "puff"}]})";

// Puts the common objects in front of the test's own, joined by a comma. The argument must
// therefore be one or more JSON objects separated by commas, with no comma at either end; an empty
// string would leave a dangling comma.
std::string scene(const std::string& objects) {
    return std::string(R"({"objects": [)") + kLevelBits + "," + objects + "]}";
}

// At 50 frames a second a frame lasts 0.02 s, so runSeconds(0.2) covers 10 frames, and tests can
// turn frame counts into times and distances.
app::Options stepPerFrame() {
    app::Options o;
    o.fps = 50;
    return o;
}

// For unit quaternions this is the cosine of half the angle between the two rotations. A
// quaternion and its negative describe the same rotation, so callers compare the absolute value
// with 1.
float dot4(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

struct Fixture {
    SceneTestContext ctx{stepPerFrame()};
    explicit Fixture(const std::string& objects) {
        resetStatics();
        // The world has to be in place before the scene loads its bodies and colliders; one that
        // the engine already has is kept.
        if (!ctx.engine().service<PhysicsWorld>())
            ctx.engine().provide<PhysicsWorld>(std::make_shared<PhysicsWorld>(ctx.engine()));
        EXPECT_EQ(ctx.loadJson(scene(objects)), "");
        // This frame lets the components start, so a test that counts steps has to begin at 1, not
        // 0.
        ctx.runFrames(1);
    }
    ~Fixture() { resetStatics(); }
    // Yields 0 when the audio service has no recorder, which looks the same as a clip that never
    // played.
    std::size_t heard(const std::string& clip) {
        auto* rec = ctx.engine().service<Audio>()->recorder();
        return rec ? rec->playedClip(clip).size() : 0;
    }
    // A failed ASSERT returns from this helper alone; the calling test carries on after it.
    void enter(const std::string& receiver, const std::string& other) {
        auto* c = ctx.component<Collider>(other);
        ASSERT_TRUE(c) << other;
        enter(receiver, *c);
    }
    // Hands the entry straight to every Behaviour on the receiver, without the physics, so the
    // distance between the two objects doesn't matter. Taking the collider itself lets a test send
    // the same one twice without looking it up again.
    void enter(const std::string& receiver, Collider& other) {
        GameObject* r = ctx.find(receiver);
        ASSERT_TRUE(r) << receiver;
        for (Behaviour* b : r->getComponents<Behaviour>()) ContactDispatch::triggerEnter(*b, other);
    }
    void leave(const std::string& receiver, const std::string& other) {
        GameObject* r = ctx.find(receiver);
        auto* c = ctx.component<Collider>(other);
        ASSERT_TRUE(r && c) << receiver << " <- " << other;
        for (Behaviour* b : r->getComponents<Behaviour>()) ContactDispatch::triggerExit(*b, *c);
    }
    // The level controller's failure sequence started (the stand-in logs it, the full controller
    // schedules its fail panel).
    bool levelFailed() {
        auto* gpd = ctx.component<GamePlayDesign>("scripts");
        return ctx.log().contains("LevelFail") || (gpd && gpd->isInvoking("Fail"));
    }
};

// A mine over the ground and a box that falls into it: the physics reports the entry.
std::string mineAndFaller(const std::string& fallerTag) {
    // The box is 0.5 high and starts at 3, so its underside is at 2.75 and meets the top of the
    // trigger, at 0.6, after falling 2.15 m. The ground's surface at 0 then holds it inside the
    // volume.
    return R"(
  {"name": "Ground", "components": [{"type": "BoxCollider", "size": [40, 1, 6], "center": [0, -0.5, 0]}]},
  {"name": "Mine", "position": [0, 0, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [1.2, 0.6, 3], "center": [0, 0.3, 0]},
     {"type": "landmines"}],
   "children": [{"name": "Flash", "active": false}, {"name": "Body"}]},
  {"name": "Faller", "tag": ")" +
           fallerTag + R"(", "position": [0, 3, 0],
   "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
}

TEST(Landmines, GoesOffForTagsContainingPlayerCaseSensitive) {
    struct Case {
        const char* tag;
        bool fires;
    };
    // Every effect is compared with the same flag, so a tag that must not fire is also checked for
    // leaving the crash request, flash, body, level and sound alone.
    for (Case c : {Case{"Player", true}, Case{"OurPlayer", true}, Case{"player", false}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        Fixture f(mineAndFaller(c.tag));
        f.ctx.runSeconds(1.0);  // falls 3 m into the mine and lies in it
        EXPECT_EQ(MC::crash, c.fires);
        // Flash starts inactive and stays so when the mine doesn't fire, so the lookup has to
        // include inactive objects.
        EXPECT_EQ(f.ctx.world().findIncludingInactive("Flash")->activeSelf(), c.fires);
        EXPECT_EQ(f.ctx.world().find("Mine/Body") == nullptr, c.fires) << "the mine's body is removed";
        EXPECT_EQ(f.levelFailed(), c.fires);
        EXPECT_EQ(f.heard("explosion"), c.fires ? 1u : 0u);
    }
}

TEST(Landmines, BodyGoesAQuarterSecondAfterTheHitAndLaterEntriesFireAgain) {
    // Frame and Wheel hang 9 m up without a Rigidbody, so they never touch the mine by themselves
    // and the entries below are the only ones. When Body, the second child, is removed, Sign moves
    // up into its place, which shows whether the two hits remove one child or two.
    Fixture f(R"({"name": "Mine", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
                                                {"type": "landmines"}],
                  "children": [{"name": "Flash", "active": false}, {"name": "Body"}, {"name": "Sign"}]},
                 {"name": "Frame", "tag": "Player", "position": [0, 9, 0],
                  "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
                 {"name": "Wheel", "tag": "Player", "position": [3, 9, 0],
                  "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
    f.enter("Mine", "Frame");
    f.enter("Mine", "Wheel");  // a second collider of the bike in the same moment
    EXPECT_TRUE(MC::crash);
    // The checks at 0.2 s and 0.3 s, 10 and 15 frames after the hits, enclose the delay of 0.25 s
    // without depending on the exact frame.
    f.ctx.runSeconds(0.2);
    EXPECT_NE(f.ctx.find("Mine/Body"), nullptr) << "still there at 0.2 s";
    f.ctx.runSeconds(0.1);
    EXPECT_EQ(f.ctx.find("Mine/Body"), nullptr) << "gone at 0.3 s";
    EXPECT_NE(f.ctx.find("Mine/Sign"), nullptr) << "only the body is removed, not the child that moved up";
    EXPECT_EQ(f.heard("explosion"), 1u) << "the explosion is not restarted while it plays";
    // Cleared by hand so that the next true can only come from the new entry.
    MC::crash = false;
    f.enter("Mine", "Frame");  // the volume stays: a later entry fires again
    EXPECT_TRUE(MC::crash);
    EXPECT_NE(f.ctx.find("Mine/Sign"), nullptr);
}

TEST(Landmines, EffectsSwitchedOffKeepTheBlastSilent) {
    Fixture f(R"({"name": "Mine", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
                                                {"type": "landmines"}],
                  "children": [{"name": "Flash", "active": false}, {"name": "Body"}]},
                 {"name": "Frame", "tag": "Player", "position": [0, 9, 0],
                  "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
    // Has to follow the fixture, whose constructor switches the effects on.
    MyAudioSettings::soundEffects = 0;
    f.enter("Mine", "Frame");
    f.ctx.runFrames(2);
    // The switch takes away the sound alone; the hit still requests the crash.
    EXPECT_TRUE(MC::crash);
    EXPECT_EQ(f.heard("explosion"), 0u);
}

// The bike's frame (with movebuggy) and the things it meets.
constexpr const char* kBikeAndPickups = R"(
  {"name": "Bike", "tag": "OurPlayer", "children": [
    {"name": "Frame", "tag": "Player", "position": [0, 20, 0],
     "components": [{"type": "BoxCollider", "size": [1, 0.3, 0.3]}, {"type": "movebuggy", "bike": "Bike"}]}]},
  {"name": "Star1", "tag": "star1", "position": [10, 1, 0], "components": [{"type": "SphereCollider", "isTrigger": true}]},
  {"name": "Star2", "tag": "star2", "position": [20, 1, 0], "components": [{"type": "SphereCollider", "isTrigger": true}]},
  {"name": "Star3", "tag": "star3", "position": [30, 1, 0], "components": [{"type": "SphereCollider", "isTrigger": true}]},
  {"name": "NoCrash", "tag": "nocrash", "position": [40, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Stopper", "tag": "stopper", "position": [50, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Van", "position": [60, 0, 0],
   "components": [{"type": "WaypointMover", "enabled": false, "waypoints": [[10, 0, 0]], "speed": 5}],
   "children": [{"name": "Board", "tag": "buggy", "components": [{"type": "BoxCollider", "isTrigger": true}]}]})";

TEST(Movebuggy, StarsArePickedUpOnceEachInAnyOrder) {
    Fixture f(kBikeAndPickups);
    // No frame runs between the two entries, so the star's object still exists for the second one.
    Collider& star2 = *f.ctx.component<Collider>("Star2");
    f.enter("Bike/Frame", star2);
    f.enter("Bike/Frame", star2);  // the same star again before its removal: counted once
    f.ctx.runFrames(1);
    f.enter("Bike/Frame", "Star1");
    // The flags follow the star's number, not the order of pickup: star2 came first, yet it sets
    // index 1, and star1 sets index 0.
    EXPECT_EQ(GamePlayDesign::isStar, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(BodyTrigger::Star, 2);
    auto* smoke = f.ctx.find("CoinSmoke");
    // Star1 at x = 10 was taken after Star2 at x = 20, so the smoke must have moved a second time.
    EXPECT_NEAR(smoke->transform().position().x, 10, 1e-4f) << "the smoke goes where the last star was";
    EXPECT_TRUE(smoke->getComponent<ParticleSystem>()->isPlaying());
    // Three entries but two log lines: the repeated entry of Star2 stops before the log as well as
    // before the count.
    EXPECT_EQ(f.ctx.log().count("here"), 2u);
    EXPECT_EQ(f.ctx.log().count("True"), 2u);
    // The removal of Star1 shows after a frame, as it did for Star2 above.
    f.ctx.runFrames(1);
    EXPECT_EQ(f.ctx.find("Star1"), nullptr);
    EXPECT_EQ(f.ctx.find("Star2"), nullptr);
    EXPECT_NE(f.ctx.find("Star3"), nullptr);
    EXPECT_EQ(f.heard("star_pickup"), 2u);
}

TEST(Movebuggy, WhatEachTagDoes) {
    struct Case {
        const char* other;
        bool crashAfter;  // crash was requested before the contact
        int stars;
        bool logsJj;
    };
    const Case cases[] = {
        {"NoCrash", false, 0, true},  // a no-crash zone cancels the request
        {"Stopper", true, 0, false},  // handled by the rider's body, not here
        {"Star3", true, 1, false},    // a pickup leaves the crash alone
        {"Mine", true, 0, false},     // anything else: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        // This Mine is a plain trigger box without the landmines component or a tag, so it stands
        // for any object the bike's handler doesn't know.
        Fixture f(std::string(kBikeAndPickups) +
                  R"(, {"name": "Mine", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
        // Requested after the fixture has cleared it and before the contact, so that a handler
        // cancelling the crash differs visibly from one that leaves it alone.
        MC::crash = true;
        f.enter("Bike/Frame", c.other);
        EXPECT_EQ(MC::crash, c.crashAfter);
        EXPECT_EQ(BodyTrigger::Star, c.stars);
        EXPECT_EQ(f.ctx.log().contains("jj"), c.logsJj);
    }
}

TEST(Movebuggy, BoardingAVehicleReparentsTheBikeAndStartsThePath) {
    Fixture f(kBikeAndPickups);
    auto* mover = f.ctx.component<WaypointMover>("Van");
    // Ten frames with the mover disabled would have taken the van 1 m at speed 5 if it had been
    // running.
    f.ctx.runFrames(10);
    EXPECT_NEAR(f.ctx.find("Van")->transform().position().x, 60, 1e-5f) << "a placed vehicle waits";
    f.enter("Bike/Frame", "Van/Board");
    // The whole bike, the object tagged "OurPlayer", is moved under the van, although the collider
    // that made the contact belongs to its child Frame.
    EXPECT_EQ(f.ctx.world().findWithTag("OurPlayer")->transform().parent(), &f.ctx.find("Van")->transform());
    EXPECT_TRUE(mover->enabled());
    f.ctx.runSeconds(1);
    // The waypoint is an offset from the start, so the van heads from 60 towards 70 and stands
    // near 65 after 1 s at speed 5. The tolerance of 0.15 allows for one frame of travel, 0.1 m.
    EXPECT_NEAR(f.ctx.find("Van")->transform().position().x, 65, 0.15f);
}

// A kinematic vehicle with a deck; a dynamic box (the bike) stands on it and rides along.
constexpr const char* kVehicleRide = R"(
  {"name": "Ground", "components": [{"type": "BoxCollider", "size": [200, 1, 6], "center": [0, -0.5, 0]}]},
  {"name": "Lift", "position": [0, 0.5, 0],
   "components": [{"type": "Rigidbody", "isKinematic": true},
                  {"type": "WaypointMover", "enabled": false, "waypoints": [[20, 0, 0], [30, 5, 0]], "speed": 4}],
   "children": [
     {"name": "Deck", "components": [{"type": "BoxCollider", "size": [4, 0.4, 3], "material": {"friction": 1}}]},
     {"name": "Board", "tag": "buggy", "position": [0, 1, 0],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 1.2, 3]}]}]},
  {"name": "Bike", "tag": "OurPlayer", "children": [
    {"name": "Frame", "tag": "Player", "position": [0, 1.5, 0],
     "components": [{"type": "Rigidbody", "mass": 5, "constraints": ["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]},
                    {"type": "BoxCollider", "size": [1.2, 0.4, 0.4], "material": {"friction": 1}},
                    {"type": "movebuggy", "bike": "Bike"}]}]})";

TEST(Movebuggy, AVehicleCarriesTheBikeToTheEndOfItsPath) {
    Fixture f(kVehicleRide);
    // Waypoints count from the start, so the legs are 20 m and then 10 m across with 5 m up, about
    // 11.2 m. At 4 m/s that takes about 7.8 s, which leaves time for the box to settle on the
    // standing deck.
    f.ctx.runSeconds(12);  // 35.4 m of path at 4 m/s, then it stands
    auto* mover = f.ctx.component<WaypointMover>("Lift");
    EXPECT_TRUE(mover->arrived());
    Vec3 lift = f.ctx.find("Lift")->transform().position();
    EXPECT_NEAR(lift.x, 30, 1e-3f);
    EXPECT_NEAR(lift.y, 5.5f, 1e-3f);
    // This path resolves only if boarding has put Bike under Lift.
    Transform& frame = f.ctx.find("Lift/Bike/Frame")->transform();
    EXPECT_NEAR(frame.position().x, 30, 1.0f) << "the bike stayed on board";
    // The lift's height of 5.5, plus half the deck's thickness of 0.4, plus half the box's height
    // of 0.4, gives 5.9 for the centre of a box lying flat on the deck.
    EXPECT_NEAR(frame.position().y, 5.5f + 0.2f + 0.2f, 0.1f);
    // The transform agrees with the simulated body (written after the carrier moved).
    auto* rb = frame.gameObject().getComponent<Rigidbody>();
    // The frame is now a child of a moving carrier and also has a body of its own. If the
    // carrier's motion were added on top of the body's, the two positions would drift apart.
    EXPECT_NEAR(frame.position().x, rb->position().x, 1e-4f);
}

TEST(WaypointMover, FollowsItsPathAtItsSpeedOneStepAtATime) {
    // Waypoints are offsets from where the object starts, not from the previous waypoint: Once
    // begins at (1, 2), turns at (4, 2) and ends at (4, 6).
    Fixture f(R"({"name": "Once", "position": [1, 2, 0],
                  "components": [{"type": "WaypointMover", "waypoints": [[3, 0, 0], [3, 4, 0]], "speed": 2}]},
                 {"name": "Loop", "components": [{"type": "WaypointMover", "loop": true,
                                                   "waypoints": [[4, 0, 0]], "speed": 4, "alignToPath": true}]},
                 {"name": "Off", "components": [{"type": "WaypointMover", "enabled": false, "waypoints": [[4, 0, 0]]}]})");
    // One physics step per frame (50 fps); the fixture ran the first. Once: 3 m along x, then
    // 4 m up, at 2 m/s (3.5 s), then it stands. Loop: 4 m out and back at 4 m/s, 2 s a round.
    struct Expect {
        int steps;
        Vec3 once;
        float loopX;
    };
    int done = 1;
    // At step 100, 2 s in, Once has gone 4 m: 3 along x and 1 up, hence (4, 3). At step 125 Loop
    // has gone 10 m, one round of 8 and 2 more, hence x = 2. At step 250 Once would have gone 10
    // m, but its path is 7 m long, so it stands at the end.
    for (Expect e : {Expect{50, {3, 2, 0}, 4}, Expect{100, {4, 3, 0}, 0}, Expect{125, {4, 4, 0}, 2},
                     Expect{150, {4, 5, 0}, 4}, Expect{250, {4, 6, 0}, 4}}) {
        // The step numbers count from the start of the scene, so just the difference from the last
        // row is run; the first row runs 49 frames.
        f.ctx.runFrames(e.steps - done);
        done = e.steps;
        SCOPED_TRACE(e.steps);
        Vec3 p = f.ctx.find("Once")->transform().position();
        EXPECT_NEAR(p.x, e.once.x, 1e-3f);
        EXPECT_NEAR(p.y, e.once.y, 1e-3f);
        EXPECT_NEAR(f.ctx.find("Loop")->transform().position().x, e.loopX, 1e-3f);
    }
    EXPECT_TRUE(f.ctx.component<WaypointMover>("Once")->arrived());
    // A looping path has no end, so arrived stays false even after the mover has passed its
    // waypoint several times.
    EXPECT_FALSE(f.ctx.component<WaypointMover>("Loop")->arrived());
    EXPECT_NEAR(f.ctx.find("Off")->transform().position().x, 0, 1e-6f) << "disabled: stands";
}

TEST(HutParts, FallOnlyWhenRunIntoByPlayer) {
    struct Case {
        const char* tag;
        bool falls;
    };
    // "OurPlayer" sets off a mine but must not release a hut part: here the tag has to be "Player"
    // itself, not merely contain it.
    for (Case c : {Case{"Player", true}, Case{"OurPlayer", false}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        Fixture f(std::string(R"({"name": "Plank", "position": [0, 3, 0],
                    "components": [{"type": "Rigidbody", "isKinematic": true, "mass": 2},
                                   {"type": "BoxCollider", "size": [2, 0.2, 2]}, {"type": "HutParts"}]},
                   {"name": "Rock", "tag": ")") +
                  c.tag + R"(", "position": [0, 5, 0],
                    "components": [{"type": "Rigidbody", "mass": 10}, {"type": "SphereCollider", "radius": 0.3}]})");
        // The rock's underside starts at 4.7 and the plank's top is at 3.1, so it drops 1.6 m
        // before the hit, and the rest of the 2 s is left for a released plank to fall.
        f.ctx.runSeconds(2);
        auto* plank = f.ctx.component<Rigidbody>("Plank");
        EXPECT_EQ(!plank->isKinematic, c.falls);
        // There is no ground in this scene. A released plank drops from 3 to below 0, while a
        // kinematic one stays up whatever lands on it.
        EXPECT_EQ(f.ctx.find("Plank")->transform().position().y < 0, c.falls) << "a released part falls away";
    }
}

TEST(Walk, StopsAtASwitchOnly) {
    Fixture f(R"({"name": "Walker", "components": [
                    {"type": "SphereCollider", "isTrigger": true},
                    {"type": "Animator", "controller": {"default": "Walk", "parameters": {"idle": "bool"},
                                                        "states": [{"name": "Walk"}]}},
                    {"type": "walk", "biker": "Walker"}]},
                 {"name": "Switch", "tag": "switch", "components": [{"type": "BoxCollider", "isTrigger": true}]},
                 {"name": "Post", "tag": "signal", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    auto* anim = f.ctx.component<Animator>("Walker");
    // The wrong tag goes first, while idle still has its initial false; after the switch has set
    // it, this entry could no longer show anything.
    f.enter("Walker", "Post");
    EXPECT_FALSE(anim->getBool("idle"));
    f.enter("Walker", "Switch");
    EXPECT_TRUE(anim->getBool("idle"));
    EXPECT_EQ(f.ctx.log().count("aya"), 1u);
}

TEST(DetectWaterSurface, SprayFollowsStreamVolumesOnly) {
    Fixture f(R"({"name": "Surface", "components": [{"type": "BoxCollider", "isTrigger": true},
                                                   {"type": "detectWaterSurface", "SteamSpray": "Spray"}]},
                 {"name": "Spray", "active": false},
                 {"name": "Jet", "tag": "stream", "components": [{"type": "BoxCollider", "isTrigger": true}]},
                 {"name": "Fan", "tag": "fan", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    // The spray is inactive for part of the sequence, so it is looked up afresh with inactive
    // objects included.
    auto spray = [&] { return f.ctx.world().findIncludingInactive("Spray")->activeSelf(); };
    f.enter("Surface", "Jet");
    EXPECT_TRUE(spray());
    // The fan is tried once while the spray is on and once while it is off, so a handler that
    // ignored the tag would be caught in either direction.
    f.leave("Surface", "Fan");
    EXPECT_TRUE(spray()) << "another tag leaves it as it is";
    f.leave("Surface", "Jet");
    EXPECT_FALSE(spray());
    f.enter("Surface", "Fan");
    EXPECT_FALSE(spray());
}

TEST(DetectWater, LogsOnlyForAMeshColliderOfWater) {
    // A flat rectangle of 10 by 6 at height 0, made of two triangles that share an edge. Both are
    // wound the same way round, so their normals point up, towards the drop.
    const std::string quad =
        R"("vertices": [[-5, 0, -3], [-5, 0, 3], [5, 0, -3], [5, 0, 3]], "triangles": [0, 1, 2, 2, 1, 3])";
    struct Ground {
        std::string collider;
        bool logs;
    };
    // Each of the last two grounds differs from the logging one in a single condition: first the
    // material's name, then the collider's type.
    for (const Ground& g :
         {Ground{R"({"type": "MeshCollider", "material": {"name": "water"}, )" + quad + "}", true},
          Ground{R"({"type": "MeshCollider", "material": {"name": "Ground"}, )" + quad + "}", false},
          Ground{R"({"type": "BoxCollider", "size": [10, 0.2, 6], "material": {"name": "water"}})", false}}) {
        SCOPED_TRACE(g.collider);
        Fixture f(R"({"name": "Pool", "components": [)" + g.collider + R"(]},
                     {"name": "Drop", "position": [0, 1, 0],
                      "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.2},
                                     {"type": "detectWater"}]})");
        f.ctx.runSeconds(1);
        // The drop falls and then has the rest of the second on the pool, and the line must still
        // appear exactly once, not with every step of contact.
        EXPECT_EQ(f.ctx.log().count("Collided With Water"), g.logs ? 1u : 0u);
    }
}

TEST(Props, TurnByTheirDegreesEveryFrame) {
    struct Case {
        const char* name;
        Vec3 axis;
        float degreesPerFrame;
    };
    Fixture f(R"({"name": "Rotate", "components": [{"type": "rotate"}]},
                 {"name": "Wind", "components": [{"type": "wind"}]},
                 {"name": "Ramp", "components": [{"type": "rotateRamp"}]},
                 {"name": "Cs", "components": [{"type": "csRotate", "YRotateSpeed": 90}]},
                 {"name": "Fan", "components": [{"type": "rotateFan"}]})");
    // Read after the fixture's first frame, so it already contains one turn; the check compares it
    // with the next frame.
    const Quat r0 = f.ctx.find("Cs")->transform().rotation();
    f.ctx.runFrames(1);
    EXPECT_NEAR(std::fabs(dot4(f.ctx.find("Cs")->transform().rotation(), r0 * Quat::angleAxis(90, {0, 1, 0}))), 1,
                1e-4f)
        << "csRotate (0, 90, 0): a quarter turn about y per frame";
    const int n = 10;
    // Each prop has already turned during the frames so far, so the expected pose is built from
    // this snapshot and not from the identity.
    std::array<Quat, 5> before;
    const char* names[] = {"Rotate", "Wind", "Ramp", "Cs", "Fan"};
    for (int i = 0; i < 5; ++i) before[i] = f.ctx.find(names[i])->transform().localRotation();
    f.ctx.runFrames(n);
    // Over 10 frames this makes 10 degrees for Rotate and Ramp, 20 for Wind and 900 for Cs, which
    // ends half a turn from where it was. Fan has 0 and must not move at all.
    for (Case c : {Case{"Rotate", {0, 0, 1}, 1}, Case{"Wind", {0, 0, 1}, 2}, Case{"Ramp", {0, 1, 0}, 1},
                   Case{"Cs", {0, 1, 0}, 90}, Case{"Fan", {0, 0, 1}, 0}}) {
        SCOPED_TRACE(c.name);
        // Finds the snapshot that belongs to the case; the search has no bound, so each case name
        // has to appear in names.
        int i = 0;
        while (std::string(names[i]) != c.name) ++i;
        // The turn is multiplied on the right, so it goes about the object's own axis and not the
        // parent's.
        Quat expect = before[i] * Quat::angleAxis(c.degreesPerFrame * n, c.axis);
        EXPECT_NEAR(std::fabs(dot4(f.ctx.find(c.name)->transform().localRotation(), expect)), 1, 1e-4f);
    }
}

TEST(Props, LookatFacesTheBikesFrame) {
    Fixture f(R"({"name": "Bike", "tag": "OurPlayer", "children": [{"name": "Frame", "position": [10, 0, 0]}]},
                 {"name": "Face", "position": [0, 0, 5], "components": [{"type": "lookat"}]})");
    f.ctx.find("Bike/Frame")->transform().setPosition({10, 0, 0});
    f.ctx.runFrames(1);
    Vec3 fwd = f.ctx.find("Face")->transform().forward();
    // The direction from Face at (0, 0, 5) to the frame at (10, 0, 0), scaled to length 1; the dot
    // product of two unit vectors is 1 when they point the same way.
    Vec3 want = Vec3{10, 0, -5}.normalized();
    EXPECT_NEAR(dot(fwd, want), 1, 1e-4f);
    f.ctx.find("Bike/Frame")->transform().setPosition({-3, 4, 5});
    f.ctx.runFrames(1);
    // From (0, 0, 5) to (-3, 4, 5) is (-3, 4, 0). The new position lies 4 higher, so this also
    // shows that the prop tilts up and follows the frame again after it moves.
    EXPECT_NEAR(dot(f.ctx.find("Face")->transform().forward(), Vec3{-3, 4, 0}.normalized()), 1, 1e-4f);
}

}  // namespace
}  // namespace vt::test
