// The report's start-up stages of a real start in the window (offscreen): each one the game goes
// through before its first frame is listed once, in the order things must happen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "RunBinary.h"

namespace {

TEST(StartupStages, AWindowStartListsItsStagesInTheOrderTheyMustCome) {
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-stages-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // A display if there is one, else none at all; never a real sound card.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    vt::test::Result r = vt::test::run("--frames 3 --no-vsync --data-dir " + dir + " --report " + dir + "/r.json");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/r.json");
    const nlohmann::json startup = nlohmann::json::parse(in)["startup"];
    std::map<std::string, double> at;
    for (const auto& s : startup["stages"]) {
        const std::string name = s["stage"];
        EXPECT_EQ(at.count(name), 0u) << name << " is listed twice";
        at[name] = s["ms"].get<double>();
    }
    const char* order[] = {"main",
                           "window module loaded",
                           "input ready",
                           "window made",
                           "GL context made",
                           "UI programs made",
                           "start scene loaded",
                           "first frame drawn",
                           "first frame presented"};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        ASSERT_EQ(at.count(order[i]), 1u) << order[i] << " is missing: " << startup["stages"].dump();
        if (i > 0) {
            EXPECT_LE(at[order[i - 1]], at[order[i]]) << order[i - 1] << " after " << order[i];
        }
    }
    // The driver's load ends before the window that needs it is made.
    if (at.count("preload: driver loaded")) {
        EXPECT_LE(at["preload: driver loaded"], at["window made"]);
    }
    EXPECT_NEAR(at["first frame presented"], startup["first_frame_ms"].get<double>(), 5.0);
    std::filesystem::remove_all(dir);
}

}  // namespace
