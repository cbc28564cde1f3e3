// Idle scenery: static colliders are not looked at every step and resting bodies sleep, yet what
// game code changes still takes effect.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsSettings.h"

namespace vt::test {
namespace {

// One way of changing a static collider and the outcome that proves it was noticed. `change` runs
// once the world has stepped a while; `expect` gets the ball's final height and the highest point
// it reached after first moving upward.
struct StaticChange {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::function<void(PhysicsScene&, BoxCollider& shelf)> change;
    std::function<void(float restY, float peakAfterLanding)> expect;
};

// Only the TEST_P below derives from this fixture. The plain TEST that shares its name runs on the
// default gtest fixture and has no parameter.
class IdleStatics : public ::testing::TestWithParam<StaticChange> {};

// The shelf is changed while the ball is still far above it (no pair, no contact), so only the
// watch on static colliders can notice.
TEST_P(IdleStatics, ChangesMadeWhileNothingIsNearTakeEffect) {
    PhysicsScene s;
    BoxCollider& shelf = s.staticBox("Shelf", {0, 0, 0}, {4, 0.2f, 4});
    Rigidbody& ball = s.ball("Ball", {0, 12, 0});
    ball.gameObject().setLayer(s.engine().layers().index("Ragdoll"));
    // Full bounciness on the ball alone still lets it come to rest, as the Unchanged case checks;
    // a high rebound needs the shelf to be bouncy too.
    ball.gameObject().getComponent<SphereCollider>()->material.bounciness = 1;
    // Steps first, so the shelf is already part of the running world when it changes, not freshly
    // added.
    s.step(10);
    GetParam().change(s, shelf);
    float peak = -1e9f;
    bool landed = false;
    for (int i = 0; i < 300; ++i) {
        s.step();
        float y = ball.transform().position().y;
        // The ball only falls until something stops it, so the first upward velocity marks the
        // landing. The peak counts from there; otherwise the 12 m drop height would pass for a
        // rebound.
        if (!landed && ball.velocity().y > 0) landed = true;
        if (landed) peak = std::max(peak, y);
    }
    GetParam().expect(ball.transform().position().y, peak);
}

// Rest heights are the shelf's centre plus its half thickness plus the ball's radius: 0 + 0.1 +
// 0.5 = 0.6, or -3 + 0.1 + 0.5 = -2.4 once lowered. Nothing lies under the shelf, so a ball that
// is let through falls on past -10.
INSTANTIATE_TEST_SUITE_P(
    Changes, IdleStatics,
    ::testing::Values(StaticChange{"Unchanged", [](PhysicsScene&, BoxCollider&) {},
                                   [](float y, float) { EXPECT_NEAR(y, 0.6f, 0.05f); }},
                      StaticChange{"Moved",
                                   [](PhysicsScene&, BoxCollider& c) {
                                       c.transform().setPosition({0, -3, 0});
                                   },
                                   [](float y, float) { EXPECT_NEAR(y, -2.4f, 0.05f); }},
                      StaticChange{"ParentMoved",
                                   [](PhysicsScene& s, BoxCollider& c) {
                                       GameObject& holder = s.object("Holder", {0, 0, 0});
                                       c.transform().setParent(&holder.transform());
                                       // Only the parent's transform is written after the
                                       // attachment, so the shelf's world position changes without
                                       // a call on the shelf itself.
                                       holder.transform().setPosition({0, -3, 0});
                                   },
                                   [](float y, float) { EXPECT_NEAR(y, -2.4f, 0.05f); }},
                      StaticChange{"MadeATrigger", [](PhysicsScene&, BoxCollider& c) { c.isTrigger = true; },
                                   [](float y, float) { EXPECT_LT(y, -10); }},
                      // Ragdoll ignores Ragdoll in the project's physics settings.
                      StaticChange{"MovedToAnIgnoredLayer",
                                   [](PhysicsScene& s, BoxCollider& c) {
                                       c.gameObject().setLayer(s.engine().layers().index("Ragdoll"));
                                   },
                                   [](float y, float) { EXPECT_LT(y, -10); }},
                      StaticChange{"MadeBouncy", [](PhysicsScene&, BoxCollider& c) { c.material.bounciness = 1; },
                                   [](float, float peak) { EXPECT_GT(peak, 3); }}),
    [](const auto& info) { return std::string(info.param.name); });

// No step runs between setting the flag and the second ray, so the query itself has to pick up the
// change. The first ray proves the box was hit while solid: its top is 4.5 m below the start,
// within the 10 m reach.
TEST(IdleStatics, RaysSeeAFarTriggerFlagAtOnce) {
    PhysicsScene s;
    BoxCollider& far = s.staticBox("Far", {50, 0, 0}, {1, 1, 1});
    s.step(3);
    ASSERT_TRUE(s.physics().raycast({50, 5, 0}, {0, -1, 0}, 10, kDefaultRaycastLayers, QueryTriggers::Ignore));
    far.isTrigger = true;
    EXPECT_FALSE(s.physics().raycast({50, 5, 0}, {0, -1, 0}, 10, kDefaultRaycastLayers, QueryTriggers::Ignore));
}

// A content folder whose project lets resting bodies sleep (except on its neverSleepLayers).
std::string sleepingContent() {
    namespace fs = std::filesystem;
    // Built on the first call and shared by later calls in the process. mkdtemp writes the unique
    // name over the X's in place, hence the mutable buffer.
    static const std::string dir = [] {
        std::string t = (fs::temp_directory_path() / "vantrel-sleep-XXXXXX").string();
        if (!mkdtemp(t.data())) return std::string();
        std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/project.json");
        nlohmann::json project = nlohmann::json::parse(in);
        // Only this key is overridden. The layers that never sleep still come from the real
        // project, and the tests below depend on them.
        project["physics"]["sleeping"] = true;
        std::ofstream(t + "/project.json") << project.dump();
        return t;
    }();
    return dir;
}

TEST(Sleeping, RestingBodiesSleepExceptOnTheBikesLayers) {
    PhysicsScene s(sleepingContent());
    s.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& crate = s.box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody& frame = s.box("Frame", {5, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    frame.gameObject().setLayer(s.engine().layers().index("Motorcycle"));
    Rigidbody& hips = s.box("Hips", {-5, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    hips.gameObject().setLayer(s.engine().layers().index("Ragdoll"));
    // The boxes start exactly on the ground (top at 0, half height 0.25), so these steps are spent
    // waiting out the sleep delay, not falling.
    s.step(150);
    EXPECT_TRUE(crate.isSleeping());
    EXPECT_FALSE(frame.isSleeping());
    EXPECT_FALSE(hips.isSleeping());
    // Even an explicit request does not last on such a layer: one step later the body is awake.
    frame.sleep();
    s.step();
    EXPECT_FALSE(frame.isSleeping());
}

// One crate goes through all the stages in turn. Each stage first waits for it to sleep again and
// asserts that, since waking means nothing for a body already awake.
TEST(Sleeping, ASleepingBodyWakesWhenHitMovedOrCalled) {
    PhysicsScene s(sleepingContent());
    s.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& crate = s.box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    s.step(150);
    ASSERT_TRUE(crate.isSleeping());

    // Hit: a ball dropped on its edge knocks it.
    s.ball("Ball", {0.2f, 3, 0}, 0.2f, 5);
    bool woke = false;
    // Stops at the first step that finds the crate awake, because it may settle and sleep again
    // before the 60 steps are over.
    for (int i = 0; i < 60 && !woke; ++i) {
        s.step();
        woke = !crate.isSleeping();
    }
    EXPECT_TRUE(woke);

    // Moved by game code: it falls from where it was put.
    s.step(200);
    ASSERT_TRUE(crate.isSleeping());
    // A crate that stayed asleep would hang at y = 3, so dropping below 2.5 shows the move woke
    // it.
    crate.transform().setPosition({10, 3, 0});
    s.step(20);
    EXPECT_LT(crate.transform().position().y, 2.5f);

    // A changed field on a sleeping body takes effect once it is woken by a call.
    s.step(200);
    ASSERT_TRUE(crate.isSleeping());
    // With gravity still acting, 1 m/s upward would lift the crate only about 0.05 m from its rest
    // height of 0.25. Passing 0.9 therefore shows that the new field value is in use.
    crate.useGravity = false;
    crate.wakeUp();
    crate.setVelocity({0, 1, 0});
    s.step(50);
    EXPECT_GT(crate.transform().position().y, 0.9f);
}

// The keys of idle and solver cost: good values are taken, a bad one keeps the default with one
// log line naming it.
TEST(IdleSettings, GoodValuesAreTakenBadOnesKeepTheDefault) {
    struct Case {
        const char* json;
        const char* logged;  // empty: no complaint
        float sleepDelay;
        std::size_t neverSleep, jointLayers;
    };
    // Rejected values leave the defaults: a delay of 2 and empty collections. A list with one bad
    // entry is refused whole, so ["Motorcycle", 3] yields no layers, not one.
    const Case cases[] = {
        {R"({"sleepDelay": 0.5, "neverSleepLayers": ["Motorcycle"], "jointSolverIterations": {"Ragdoll": 4}})", "",
         0.5f, 1, 1},
        {R"({"sleepDelay": 0})", "physics.sleepDelay: out of range", 2, 0, 0},
        {R"({"neverSleepLayers": "Motorcycle"})", "physics.neverSleepLayers: expected a list", 2, 0, 0},
        {R"({"neverSleepLayers": ["Motorcycle", 3]})", "physics.neverSleepLayers: expected a list", 2, 0, 0},
        {R"({"jointSolverIterations": {"Ragdoll": 0}})", "physics.jointSolverIterations: expected", 2, 0, 0},
        {R"({"jointSolverIterations": [4]})", "physics.jointSolverIterations: expected", 2, 0, 0},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        PhysicsSettings p = PhysicsSettings::fromJson(nlohmann::json::parse(c.json), s.engine().log());
        EXPECT_FLOAT_EQ(p.sleepDelay, c.sleepDelay) << c.json;
        EXPECT_EQ(p.neverSleepLayers.size(), c.neverSleep) << c.json;
        EXPECT_EQ(p.jointSolverIterations.size(), c.jointLayers) << c.json;
        if (*c.logged) EXPECT_TRUE(s.engine().log().contains(c.logged)) << c.json;
    }
}

}  // namespace
}  // namespace vt::test
