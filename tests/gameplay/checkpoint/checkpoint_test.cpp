// Checkpoints: the last one passed by a "Player" collider is remembered with the score of that
// moment, only while its object exists; Reset puts a fresh bike there and restores the score.
#include "gameplay/Checkpoint.h"

#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

app::Options courseOptions() {
    app::Options o;
    o.contentDir = testPath("gameplay/checkpoint/fixtures/content");
    o.fps = 50;
    return o;
}

struct Course {
    SceneTestContext ctx{courseOptions()};
    Course() {
        if (!ctx.engine().service<PhysicsWorld>())
            ctx.engine().provide<PhysicsWorld>(std::make_shared<PhysicsWorld>(ctx.engine()));
        Checkpoint::lastPoint.reset();
        Checkpoint::moto = nullptr;
        Checkpoint::scoreAtLastPoint = 0;
        Motorcycle_Controller::score = 0;
        EXPECT_EQ(ctx.loadScene("course"), "");
        ctx.runFrames(1);
    }
    ~Course() {
        Checkpoint::lastPoint.reset();
        Motorcycle_Controller::score = 0;
    }
    // The collider of `who` enters checkpoint `cp`, as the physics reports it.
    void enter(const std::string& who, const std::string& cp) {
        auto* c = ctx.component<Checkpoint>(cp);
        auto* col = ctx.component<Collider>(who);
        ASSERT_TRUE(c && col) << who << " -> " << cp;
        ContactDispatch::triggerEnter(*c, *col);
    }
    Color flag(const std::string& cp) { return ctx.component<MeshRenderer>(cp + "/Flag")->sharedMaterial(0)->color; }
};

const Color kRed{0.898039f, 0.32549f, 0.239216f, 1};
const Color kGreen{0, 1, 0, 1};

void expectColor(Color a, Color b, const std::string& what) {
    EXPECT_NEAR(a.r, b.r, 1e-3f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-3f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-3f) << what;
}

TEST(Checkpoint, RemembersTheLastOnePassedWithTheScoreOfThatMoment) {
    Course c;
    struct Step {
        const char* who;
        const char* cp;
        int score;             // Motorcycle_Controller::score at the entry
        const char* expected;  // lastPoint afterwards ("" none)
        int expectedScore;     // scoreAtLastPoint afterwards
    };
    const Step steps[] = {
        {"Other", "CP1", 50, "", 0},         // tagged "OurPlayer": not the tag to check
        {"Player", "CP1", 100, "CP1", 100},  // reached
        {"Player", "CP1", 300, "CP1", 100},  // the same one again: nothing
        {"Player", "CP2", 300, "CP2", 300},  // the next one
        {"Player", "CP1", 450, "CP1", 450},  // an older one again takes the score of now
    };
    for (const Step& s : steps) {
        Motorcycle_Controller::score = s.score;
        c.enter(s.who, s.cp);
        GameObject* last = Checkpoint::lastPoint.get();
        EXPECT_EQ(last ? last->name() : "", s.expected) << s.who << " -> " << s.cp;
        EXPECT_EQ(Checkpoint::scoreAtLastPoint, s.expectedScore) << s.who << " -> " << s.cp;
    }
    // Each reached marker went green on its own material; an unreached one sharing the file did not.
    expectColor(c.flag("CP1"), kGreen, "CP1");
    expectColor(c.flag("CP2"), kGreen, "CP2");
    expectColor(c.flag("CP3"), kRed, "CP3 never reached");
    EXPECT_TRUE(c.ctx.component<AudioSource>("CP2")->isPlaying());
    EXPECT_FALSE(c.ctx.component<AudioSource>("CP3")->isPlaying());
}

TEST(Checkpoint, APlayerFallingThroughTheVolumeReachesIt) {
    Course c;
    c.ctx.world().findIncludingInactive("Faller")->setActive(true);
    ASSERT_TRUE(c.ctx.runUntil([&] { return Checkpoint::lastPoint.get() != nullptr; }, 3.0));
    EXPECT_EQ(Checkpoint::lastPoint->name(), "CP3");
}

TEST(Checkpoint, CountsAsReachedOnlyWhileItsObjectExists) {
    Course c;
    c.enter("Player", "CP1");
    ASSERT_TRUE(Checkpoint::lastPoint);
    c.ctx.world().destroy(*c.ctx.find("CP1"));
    c.ctx.runFrames(1);
    EXPECT_FALSE(Checkpoint::lastPoint);
    EXPECT_EQ(Checkpoint::Reset(), nullptr);
    EXPECT_EQ(c.ctx.world().findWithTag("OurPlayer")->name(), "Other") << "no bike was made";
    // A scene reload leaves no reached checkpoint either.
    c.enter("Player", "CP2");
    ASSERT_TRUE(Checkpoint::lastPoint);
    ASSERT_EQ(c.ctx.loadScene("course"), "");
    EXPECT_FALSE(Checkpoint::lastPoint);
}

TEST(Checkpoint, ResetPlacesAFreshBikeAtTheCheckpointAndRestoresTheScore) {
    Course c;
    Motorcycle_Controller::score = 700;
    c.enter("Player", "CP2");  // at (30, 2, 1), turned 25 degrees
    Motorcycle_Controller::score = 12;
    GameObject* bike = Checkpoint::Reset();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(Motorcycle_Controller::score, 700);
    EXPECT_EQ(bike->name(), "Rig");
    EXPECT_EQ(bike->tag(), "OurPlayer");
    EXPECT_EQ(bike->transform().parent(), nullptr);
    EXPECT_EQ(bike->transform().position(), (Vec3{30, 2, 1}));
    EXPECT_EQ(bike->transform().rotation(), Quat::identity());
    // Its bodies come to life there: no jump from the template's pose on the first step.
    c.ctx.runFrames(1);
    auto* frame = bike->transform().find("Frame")->gameObject().getComponent<Rigidbody>();
    Vec3 p = frame->position();
    EXPECT_NEAR(p.x, 30, 1e-4f);
    EXPECT_NEAR(p.y, 2.5f, 1e-4f);
    EXPECT_NEAR(p.z, 1.3f, 1e-4f);
    EXPECT_LT(frame->velocity().magnitude(), 1e-3f);
    // A second reset makes a second, separate bike.
    GameObject* again = Checkpoint::Reset();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, bike);
}

TEST(Checkpoint, TheTemplateMayBeAnInstanceEntryWithOverrides) {
    Course c;
    auto* cp = c.ctx.component<Checkpoint>("CP1");
    c.enter("Player", "CP1");
    Checkpoint::moto = {{"template", "templates/rig.json"},
                        {"name", "Respawned"},
                        {"overrides", {{"Frame", {{"Rigidbody", {{"mass", 9}}}}}}}};
    GameObject* bike = Checkpoint::Reset();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->name(), "Respawned");
    EXPECT_EQ(bike->transform().find("Frame")->gameObject().getComponent<Rigidbody>()->mass, 9.0f);
    EXPECT_EQ(bike->transform().position(), cp->transform().position());
    // Nothing to build: no bike, one clear line.
    Checkpoint::moto = nullptr;
    EXPECT_EQ(Checkpoint::Reset(), nullptr);
    EXPECT_TRUE(c.ctx.log().contains("Checkpoint: no bike template to respawn"));
    Checkpoint::moto = "templates/missing.json";
    EXPECT_EQ(Checkpoint::Reset(), nullptr);
    EXPECT_TRUE(c.ctx.log().contains("Checkpoint: respawn failed"));
}

TEST(Checkpoint, EachCheckpointWritesItsTemplateAtStartTheLastOneWins) {
    Course c;
    // All three start with the same template file; a checkpoint added later overrides it.
    EXPECT_EQ(Checkpoint::moto, Json("templates/rig.json"));
    GameObject& late = c.ctx.world().createObject("Late");
    late.addComponent<Checkpoint>().motorcycleTemplate = "templates/other.json";
    c.ctx.runFrames(1);
    EXPECT_EQ(Checkpoint::moto, Json("templates/other.json"));
}

}  // namespace
}  // namespace vt::test
