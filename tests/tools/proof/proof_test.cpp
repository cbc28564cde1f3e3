// The proof player's own failures. (Each shipped level's proof is its own ctest entry,
// proof.levelNN, running vantrel_prove on that level file.)
#include "Proof.h"

#include <gtest/gtest.h>

#include <fstream>

#include "HeadlessWorld.h"

namespace {

TEST(Proof, ALevelWithoutAReplayFailsNamingTheLevel) {
    tools::TempDir dir;
    const std::string level = dir.path() + "/level99.json";
    std::ofstream(level) << "{}";
    tools::ProofResult r = tools::proveLevel(level);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line.rfind(level + ": no proof replay ", 0), 0u) << r.line;
    EXPECT_NE(r.line.find("replays/levels/level99.replay"), std::string::npos) << r.line;
}

TEST(Proof, AFileThatIsNotALevelIsRefused) {
    tools::ProofResult r = tools::proveLevel("/tmp/course.json");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.line.find("not a level file name"), std::string::npos) << r.line;
}

}  // namespace
