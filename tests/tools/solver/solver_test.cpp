// The solver on a short fixture course whose straight full-throttle ride fails (the jump hits a
// low roof and drops into the pit): it must find a finishing ride within a bounded number of
// rides, write a replay that finishes when played back, and do the same whatever the number of
// processes.
#include "Solver.h"

#include <gtest/gtest.h>

#include <fstream>

#include "HeadlessWorld.h"
#include "SceneTestContext.h"

namespace {

tools::RideTarget fixtureCourse() {
    std::ifstream in(vt::test::testPath("tools/solver/fixtures/kicker_gap.json"));
    tools::RideTarget t;
    t.fixture = vt::Json::parse(in);
    t.label = "kicker_gap";
    return t;
}

tools::SolverOptions options(int jobs) {
    tools::SolverOptions o;
    o.jobs = jobs;
    o.lambda = 12;
    o.seed = 7;
    o.maxEvaluations = 2500;
    o.maxRideSeconds = 40;
    return o;
}

TEST(Solver, FullThrottleAloneDoesNotFinishTheFixture) {
    tools::Outcome o = tools::rideAll(fixtureCourse(), {tools::Plan{}}, options(1))[0];
    EXPECT_FALSE(o.finished);
    EXPECT_TRUE(o.failed);
    EXPECT_LT(o.maxX, 70.0f);
}

TEST(Solver, FindsAFinishingRideWithinTheBudgetAndItsReplayFinishes) {
    tools::TempDir dir;
    const tools::RideTarget course = fixtureCourse();
    tools::SolverResult r = tools::solve(course, options(3));
    ASSERT_TRUE(r.found) << r.error;
    EXPECT_LE(r.evaluations, 2500);

    const std::string path = dir.path() + "/kicker_gap.replay";
    std::string error;
    ASSERT_TRUE(tools::writeProof(course, r.plan, options(3), path, error)) << error;
    tools::Outcome played;
    ASSERT_TRUE(tools::rideReplay(course, path, played, error)) << error;
    EXPECT_TRUE(played.finished);
    EXPECT_FALSE(played.failed);

    // The same seed with another number of processes searches the same way.
    tools::SolverResult again = tools::solve(course, options(2));
    EXPECT_EQ(again.plan, r.plan);
    EXPECT_EQ(again.evaluations, r.evaluations);
}

TEST(Solver, ACourseThatCannotStartIsOneClearError) {
    tools::RideTarget t;
    t.fixture = vt::Json::parse(R"({"name": "broken", "objects": [{"template": "templates/no_such_bike.json"}]})");
    t.label = "broken";
    tools::SolverResult r = tools::solve(t, options(2));
    EXPECT_FALSE(r.found);
    EXPECT_NE(r.error.find("the course does not start"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("no_such_bike.json"), std::string::npos) << r.error;
    EXPECT_EQ(r.evaluations, 0);
}

TEST(Solver, AReplayThatDoesNotExistIsAnError) {
    tools::Outcome o;
    std::string error;
    EXPECT_FALSE(tools::rideReplay(fixtureCourse(), "/nonexistent/x.replay", o, error));
    EXPECT_NE(error.find("/nonexistent/x.replay"), std::string::npos) << error;
}

}  // namespace
