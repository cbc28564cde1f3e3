// The level checker on every shipped level, on a small good fixture and on one broken copy of it
// per rule (each caught with exactly one line that names the level).
#include "LevelCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "LevelFiles.h"
#include "SceneTestContext.h"

namespace {

using vt::Json;

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Parses the file anew on each call, so a test may edit its copy without affecting the others.
Json fixture() {
    std::ifstream in(vt::test::testPath("tools/levelcheck/fixtures/small_level.json"));
    return Json::parse(in);
}

// Searches direct children only and returns a reference into the level, so edits land in the
// caller's JSON. Appending to the children array can invalidate that reference. A missing name
// throws, which stops a renamed fixture object from quietly turning an edit into nothing.
Json& child(Json& level, const std::string& name) {
    for (Json& c : level["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("fixture has no child " + name);
}

TEST(LevelCheck, EveryShippedLevelIsClean) {
    auto files = tools::levelFiles();
    for (const auto& f : files) {
        auto problems = tools::checkLevelFile(f);
        EXPECT_TRUE(problems.empty()) << join(problems);
    }
    // With no files the loop above checks nothing, so the test is reported as skipped rather than
    // passed.
    if (files.empty()) GTEST_SKIP() << "no levels under content/levels yet";
}

TEST(LevelCheck, TheSmallFixtureIsClean) {
    auto problems = tools::checkLevelJson(fixture(), "small_level.json");
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// One way to spoil the fixture: the edit is applied to a fresh copy, and the expected text must
// occur in the single line that results.
struct Broken {
    const char* name;
    std::function<void(Json&)> edit;
    const char* expected;  // part of the one line reported
};

class BrokenLevel : public testing::TestWithParam<Broken> {};

// Demands exactly one problem, so an edit must break one rule without disturbing another.
// Searching with rfind from position 0 tests for a prefix: the line has to begin with the file
// name passed in.
TEST_P(BrokenLevel, IsReportedOnceNamingTheLevel) {
    Json level = fixture();
    GetParam().edit(level);
    auto problems = tools::checkLevelJson(level, "broken_level.json");
    ASSERT_EQ(problems.size(), 1u) << join(problems);
    EXPECT_EQ(problems[0].rfind("broken_level.json: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().expected), std::string::npos) << problems[0];
}

const Broken kBroken[] = {
    {"MissingStar", [](Json& l) { child(l, "Star 2")["tag"] = "Untagged"; }, "no object tagged \"star2\""},
    {"TwoFinishes",
     [](Json& l) {
         // Takes a copy, not a reference, because the original finish must stay and the push_back
         // below may move the array's elements.
         Json f = child(l, "Finish Line");
         f["name"] = "Second Finish";
         f["position"] = {95, 0, 0};
         l["children"].push_back(f);
     },
     "2 objects tagged \"Finish\""},
    {"BikeInTheLevel",
     [](Json& l) {
         l["children"].push_back({{"name", "Stray Bike"}, {"tag", "BikeBody"}, {"position", {5, 3, 0}}});
     },
     "the bike is not part of a level"},
    {"StarWithoutTrigger", [](Json& l) { child(l, "Star 1")["components"][1]["isTrigger"] = false; },
     "has no trigger collider"},
    {"StarBehindTheSpawn",
     [](Json& l) {
         child(l, "Star 1")["position"] = {-6, 1, 0};
     },
     "not ahead of the spawn"},
    {"StarPastTheFinish",
     [](Json& l) {
         child(l, "Star 3")["position"] = {95, 1, 0};
     },
     "not before the finish"},
    {"SignalPastTheFinish",
     [](Json& l) {
         child(l, "Signal")["position"] = {92, 0, 0};
     },
     "not between the spawn and the finish"},
    {"KickerSunkIntoTheTable",
     [](Json& l) {
         child(l, "Kicker")["position"] = {28.5, 0.6, 0};
     },
     "pieces Small Level/Kicker and Small Level/Table overlap"},
    {"CratesInsideEachOtherInAFolder",
     [](Json& l) {
         // Picks the crate by its index within Props, so reordering that folder in the fixture
         // would move a different piece.
         child(l, "Props")["children"][1]["position"] = {60.5, 0.5, 0};
     },
     "pieces Small Level/Props/Crate A and Small Level/Props/Crate B overlap"},
    {"SomethingStandingOnTheSpawn",
     [](Json& l) {
         // A unit box centred at (0.5, 0.5) spans 0 to 1 in both x and y, so it reaches the origin
         // with its lower left edge.
         l["children"].push_back({{"name", "Rock"},
                                  {"position", {0.5, 0.5, 0}},
                                  {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
     },
     "the spawn at the origin is blocked by Small Level/Rock"},
    {"NoGroundUnderTheSpawn",
     [](Json& l) {
         // Only the place along x matters here: the height of -0.5 keeps the top at y 0, so the
         // ground is missing under the spawn rather than too low.
         child(l, "Ground")["position"] = {62, -0.5, 0};
     },
     "no ground under the spawn"},
    {"GroundBelowTheSpawn",
     [](Json& l) {
         // The ground's top lies 0.5 above its centre, so a centre at -0.9 puts it at -0.9 + 0.5 =
         // -0.40, the height expected in the message.
         child(l, "Ground")["position"] = {40, -0.9, 0};
     },
     "is at y -0.40"},
    {"MissingTemplate",
     [](Json& l) {
         l["children"].push_back({{"name", "Lost"}, {"template", "templates/pieces/no_such_piece.json"}});
     },
     "templates/pieces/no_such_piece.json"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EachRule, BrokenLevel, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

// Uses the same sunk position as KickerSunkIntoTheTable, so the marker is the only difference.
// Marking one piece of the pair is enough.
TEST(LevelCheck, PiecesMarkedAsMeantToOverlapAreNotReported) {
    Json level = fixture();
    Json& kicker = child(level, "Kicker");
    kicker["position"] = {28.5, 0.6, 0};
    kicker["components"].push_back({{"type", "MayOverlap"}});
    auto problems = tools::checkLevelJson(level, "meant_overlap.json");
    EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(LevelCheck, AFileThatCannotBeReadIsOneLine) {
    auto problems = tools::checkLevelFile("/nonexistent/level99.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "/nonexistent/level99.json: cannot be read");
}

}  // namespace
