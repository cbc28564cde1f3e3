// Sleeping bodies are left out of the step's walks, pairs and islands, so everything that wakes
// one must still reach it: the bike running into it, a kinematic body pushing it, a script, a
// joint or a stack it is part of. Contacts of resting bodies keep their state while they sleep.
// Static colliders are seen where game code put them after the broadphase rebuilt its tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "PhysicsTestSupport.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::test {
namespace {

std::string sleepingProject() {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        std::string t = (fs::temp_directory_path() / "vantrel-wake-XXXXXX").string();
        if (!mkdtemp(t.data())) return std::string();
        std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/project.json");
        nlohmann::json project = nlohmann::json::parse(in);
        project["physics"]["sleeping"] = true;
        std::ofstream(t + "/project.json") << project.dump();
        return t;
    }();
    return dir;
}

// A script that pushes its body at a given frame.
class Pusher : public Behaviour {
public:
    int atFrame = 0;
    Vec3 velocity;

protected:
    void fixedUpdate() override {
        if (++frame_ == atFrame) gameObject().getComponent<Rigidbody>()->setVelocity(velocity);
    }

private:
    int frame_ = 0;
};

struct Waker {
    const char* name;
    // Builds what wakes the crate (a sleeping 0.5 m box at the origin on the ground, with a second
    // sleeping crate 3 m to the +x side); returns the body expected to move.
    std::function<Rigidbody&(PhysicsScene&, Rigidbody& crate, Rigidbody& other)> start;
};

class SleepingCrate : public ::testing::TestWithParam<Waker> {};

TEST_P(SleepingCrate, IsWokenAndMoves) {
    PhysicsScene s(sleepingProject());
    s.staticBox("Ground", {0, -0.5f, 0}, {60, 1, 20});
    Rigidbody& crate = s.box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody& other = s.box("Other", {3, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    // Far props asleep too: most of the world is asleep, as on a level full of props.
    for (int i = 0; i < 40; ++i) s.box("Far" + std::to_string(i), {-20.0f + i, 0.25f, 8}, {0.5f, 0.5f, 0.5f});
    s.step(150);
    ASSERT_TRUE(crate.isSleeping());
    ASSERT_TRUE(other.isSleeping());
    Rigidbody& watched = GetParam().start(s, crate, other);
    const Vec3 before = watched.transform().position();
    s.step(90);
    const Vec3 after = watched.transform().position();
    EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 0.2f) << GetParam().name;
    EXPECT_TRUE(s.physics().impl().pairCache.consistent());
}

INSTANTIATE_TEST_SUITE_P(Wakers, SleepingCrate,
                         ::testing::Values(
                             // A body on the bike's layer (never sleeps) driven into it.
                             Waker{"Bike",
                                   [](PhysicsScene& s, Rigidbody& crate, Rigidbody&) -> Rigidbody& {
                                       Rigidbody& bike = s.ball("Bike", {-3, 0.3f, 0}, 0.3f, 20);
                                       bike.gameObject().setLayer(s.engine().layers().index("Motorcycle"));
                                       bike.setVelocity({8, 0, 0});
                                       return crate;
                                   }},
                             // A kinematic body moved through it by game code.
                             Waker{"Kinematic",
                                   [](PhysicsScene& s, Rigidbody& crate, Rigidbody&) -> Rigidbody& {
                                       Rigidbody& plow = s.box("Plow", {-2, 0.4f, 0}, {0.6f, 0.8f, 1});
                                       plow.isKinematic = true;
                                       struct Drive : Behaviour {
                                           void fixedUpdate() override {
                                               auto& t = transform();
                                               t.setPosition(t.position() + Vec3{0.05f, 0, 0});
                                           }
                                       };
                                       plow.gameObject().addComponent<Drive>();
                                       return crate;
                                   }},
                             // A script on the crate itself.
                             Waker{"Script",
                                   [](PhysicsScene&, Rigidbody& crate, Rigidbody&) -> Rigidbody& {
                                       auto& p = crate.gameObject().addComponent<Pusher>();
                                       p.atFrame = 5;
                                       p.velocity = {3, 2, 0};
                                       return crate;
                                   }},
                             // Jointed to a crate that a script throws away from it: the joint wakes it too, and it
                             // is dragged along (nothing else touches it).
                             Waker{"Joint",
                                   [](PhysicsScene& s, Rigidbody& crate, Rigidbody& other) -> Rigidbody& {
                                       auto& j = other.gameObject().addComponent<FixedJoint>();
                                       j.connectedBody = &crate;
                                       s.step(1);
                                       EXPECT_TRUE(crate.isSleeping());
                                       auto& p = other.gameObject().addComponent<Pusher>();
                                       p.atFrame = 3;
                                       p.velocity = {4, 3, 0};
                                       return crate;
                                   }},
                             // The bottom of a stack is pushed away by a script: the crate asleep on top falls.
                             Waker{"Stack",
                                   [](PhysicsScene& s, Rigidbody&, Rigidbody& other) -> Rigidbody& {
                                       Rigidbody& top = s.box("Top", {3, 0.75f, 0}, {0.5f, 0.5f, 0.5f});
                                       s.step(150);
                                       EXPECT_TRUE(top.isSleeping());
                                       EXPECT_TRUE(other.isSleeping());
                                       auto& p = other.gameObject().addComponent<Pusher>();
                                       p.atFrame = 3;
                                       p.velocity = {6, 0, 0};
                                       return top;
                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A resting pair keeps its state while its body sleeps: no second "hit" while the crate stays on
// the ground, one when it lands again; a trigger holding a sleeping crate hears one exit when the
// crate is destroyed.
TEST(SleepingCrate, RestingContactsKeepTheirState) {
    PhysicsScene s(sleepingProject());
    s.staticBox("Ground", {0, -0.5f, 0}, {60, 1, 20});
    BoxCollider& zone = s.staticBox("Zone", {5, 0.5f, 0}, {2, 1, 2});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().addComponent<ContactLog>();
    Rigidbody& crate = s.box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody& held = s.box("Held", {5, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    auto& log = crate.gameObject().addComponent<ContactLog>();
    s.step(150);
    ASSERT_TRUE(crate.isSleeping());
    ASSERT_TRUE(held.isSleeping());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"hit Ground Box"}));

    // Nudged along the ground: it slides and stays in touch.
    crate.setVelocity({1, 0, 0});
    s.step(30);
    EXPECT_EQ(log.lines.size(), 1u);
    // Thrown up: it leaves the ground and lands again.
    s.step(120);
    crate.setVelocity({0, 3, 0});
    s.step(120);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"hit Ground Box", "hit Ground Box"}));

    EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"enter Held"}));
    s.world().destroy(held.gameObject());
    s.step(2);
    EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"enter Held", "exit Held"}));
    EXPECT_TRUE(s.physics().impl().pairCache.consistent());
}

// Many static colliders make the broadphase build its tree of still objects again; one moved by
// game code afterwards is met where it is now, not where it was.
TEST(IdleStatics, AMovedColliderIsMetAtItsNewPlaceAfterTheTreeIsRebuilt) {
    PhysicsScene s;
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back(&s.staticBox("Box" + std::to_string(i), {-150.0f + i, 0, 10}, {0.8f, 0.8f, 0.8f}));
    BoxCollider& shelf = s.staticBox("Shelf", {0, 0, 0}, {2, 0.2f, 2});
    s.step(5);
    shelf.transform().setPosition({20, -3, 0});
    boxes[7]->transform().setPosition({0, 0, 0});
    Rigidbody& onOld = s.ball("OnOld", {0.1f, 3, 0.1f}, 0.2f);
    Rigidbody& onNew = s.ball("OnNew", {20, 0, 0}, 0.2f);
    s.step(120);
    EXPECT_NEAR(onOld.transform().position().y, 0.6f, 0.05f);   // on box 7, now at the origin
    EXPECT_NEAR(onNew.transform().position().y, -2.7f, 0.05f);  // on the shelf where it went
    // A ray finds them there too.
    auto hit = s.physics().raycast({20, 5, 0.8f}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, -2.9f, 0.01f);
    EXPECT_TRUE(s.physics().impl().pairCache.consistent());
}

// Pairs come and go in every order (bodies falling through a field of colliders, some destroyed
// on the way): the pair cache always knows each object's pairs at their places.
TEST(PairCache, KnowsEveryPairThroughChurn) {
    PhysicsScene s;
    for (int i = 0; i < 60; ++i)
        s.staticBox("Peg" + std::to_string(i), {-6.0f + 0.4f * static_cast<float>(i % 30), 1.0f + 2.0f * (i / 30), 0},
                    {0.2f, 0.2f, 2});
    s.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 10});
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 30; ++i)
        balls.push_back(&s.ball("Ball" + std::to_string(i), {-6.0f + 0.41f * i, 6.0f + 0.3f * (i % 5), 0}, 0.15f));
    auto& cache = s.physics().impl().pairCache;
    for (int f = 0; f < 200; ++f) {
        if (f % 20 == 10) s.world().destroy(balls[static_cast<std::size_t>(f / 20)]->gameObject());
        s.step();
        ASSERT_TRUE(cache.consistent()) << "frame " << f;
    }
    EXPECT_GT(cache.getNumOverlappingPairs(), 10);
}

}  // namespace
}  // namespace vt::test
