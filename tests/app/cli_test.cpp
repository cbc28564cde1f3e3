// The game binary's command line: a headless run with a report, and one clear line with exit
// status 2 for every bad value.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunBinary.h"

namespace {

using vt::test::Result;
using vt::test::run;

std::string tempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vantrel-cli-XXXXXX").string();
    return mkdtemp(t.data()) ? t : "";
}

TEST(CommandLine, HeadlessRunWritesTheReport) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    // One second: the splash (build index 0) moves on to the menu after two.
    Result r =
        run("--headless --frames 60 --data-dir " + dir + " --report " + dir + "/report.json --log " + dir + "/log.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/report.json");
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 60);
    EXPECT_NEAR(j["simulated_seconds"].get<double>(), 1.0, 1e-4);
    EXPECT_EQ(j["scene"]["index"], 0);
    EXPECT_TRUE(j["scene"]["name"].is_string());
    EXPECT_TRUE(j["log_lines"].is_array());
    EXPECT_TRUE(std::filesystem::exists(dir + "/log.txt"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, HeadlessFrameRateSetsTheFrameTime) {
    std::string dir = tempDir();
    Result r = run("--headless --frames 30 --fps 30 --data-dir " + dir + " --report " + dir + "/r.json");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/r.json");
    EXPECT_NEAR(nlohmann::json::parse(in)["simulated_seconds"].get<double>(), 1.0, 1e-4);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadValuesAreOneLineAndStatusTwo) {
    const char* cases[] = {
        "--frames",
        "--frames -3",
        "--frames 12x",
        "--fps 0",
        "--fps abc",
        "--scene",
        "--scene nowhere",
        "--scene 999",
        "--seed -1",
        "--bike 7",
        "--level 0",
        "--level 999",
        "--level 999 --bike 2",
        "--bike -1",
        "--bogus",
        "--data-dir /nonexistent/vantrel-dir",
        "--record a --replay b",
        "--ads",
        "--ads fill=sometimes",
        "--ads house.result=skipped",
        "--width",
        "--width 10",
        "--height 99999",
        "--height tall",
        "--watch 0",
        "--watch 1 --level 2",
        "--watch 1 --data-dir /tmp",  // no best ride of level 1 kept there
        "--practice",                 // which level?
        "--practice --bike 2",
        "--practice --level 999",
        "--practice --level x",
        "--practice --watch 1",
    };
    for (const char* c : cases) {
        Result r = run(std::string("--headless --frames 1 ") + c);
        EXPECT_EQ(r.status, 2) << c << ": " << r.output;
        // One line that names the program.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c << ": " << r.output;
        EXPECT_EQ(r.output.rfind("vantrel: ", 0), 0u) << c << ": " << r.output;
    }
}

TEST(CommandLine, LevelAndBikeStartTheGameplaySceneAsALevelChoice) {
    struct Case {
        const char* args;
        int level, bike, lives;
    };
    const Case cases[] = {{"--level 2 --bike 3", 2, 3, 6}, {"--level 1", 1, 0, 3}, {"--bike 6", 1, 6, 9}};
    for (const Case& c : cases) {
        std::string dir = tempDir();
        Result r = run(std::string("--headless --frames 30 ") + c.args + " --data-dir " + dir + " --report " + dir +
                       "/r.json");
        ASSERT_EQ(r.status, 0) << c.args << ": " << r.output;
        std::ifstream in(dir + "/r.json");
        nlohmann::json j = nlohmann::json::parse(in);
        EXPECT_EQ(j["scene"]["name"], "scene2") << c.args;
        EXPECT_EQ(j["scene"]["index"], 2) << c.args;
        const nlohmann::json& level = j["level"];
        EXPECT_EQ(level["active"], true) << c.args;
        EXPECT_EQ(level["number"], c.level) << c.args;
        EXPECT_EQ(level["bike"], c.bike) << c.args;
        EXPECT_EQ(level["lives"], c.lives) << c.args;
        EXPECT_EQ(level["phase"], "countdown") << c.args;
        EXPECT_EQ(level["panel"], "none") << c.args;
        EXPECT_EQ(level["timeS"], 0) << c.args;
        EXPECT_TRUE(level["settings"].is_object()) << c.args;
        EXPECT_EQ(j["riding"]["bike"], true) << c.args;
        std::filesystem::remove_all(dir);
    }
}

TEST(CommandLine, LevelOneRiddenToTheCompletePanelPaysWhatTheReportSays) {
    // Level 1's sample ride (full throttle) from the countdown to the complete panel.
    std::string dir = tempDir();
    const std::string ride = std::string(VANTREL_CONTENT_DIR) + "/levels/rides/level01.json";
    Result r = run("--headless --level 1 --script " + ride + " --frames 4200 --data-dir " + dir + " --report " + dir +
                   "/r.json");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/r.json");
    const nlohmann::json level = nlohmann::json::parse(in)["level"];
    EXPECT_EQ(level["phase"], "finished");
    EXPECT_EQ(level["panel"], "complete");
    std::ifstream saved(dir + "/settings.json");
    const nlohmann::json settings = nlohmann::json::parse(saved);
    EXPECT_GT(level["coins"].get<int>(), 2000);
    EXPECT_EQ(settings.value("coins", -1), level["coins"].get<int>());
    EXPECT_EQ(settings.value("levels", -1), 1);
    EXPECT_EQ(settings.value("star0", -1), level["stars"].get<int>());
    EXPECT_EQ(level["settings"]["coins"], level["coins"]);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, ALevelRideRecordedReplaysWithItsLevelAndBike) {
    std::string dir = tempDir();
    std::filesystem::create_directories(dir + "/a");
    std::filesystem::create_directories(dir + "/b");
    const std::string ride = std::string(VANTREL_CONTENT_DIR) + "/levels/rides/level02.json";
    Result rec = run("--headless --level 2 --bike 3 --script " + ride + " --frames 900 --record " + dir +
                     "/r.replay --data-dir " + dir + "/a --report " + dir + "/a.json");
    ASSERT_EQ(rec.status, 0) << rec.output;
    // The replay brings level 2 and bike 3 along; nothing else is given.
    Result play = run("--headless --replay " + dir + "/r.replay --data-dir " + dir + "/b --report " + dir + "/b.json");
    ASSERT_EQ(play.status, 0) << play.output;
    std::ifstream ia(dir + "/a.json"), ib(dir + "/b.json");
    const nlohmann::json a = nlohmann::json::parse(ia), b = nlohmann::json::parse(ib);
    EXPECT_EQ(b["level"]["number"], 2);
    EXPECT_EQ(b["level"]["bike"], 3);
    EXPECT_EQ(b["level"], a["level"]);
    EXPECT_EQ(b["riding"]["pose_hash"], a["riding"]["pose_hash"]);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, AFinishedLevelKeepsItsBestRideAndWatchPlaysItBack) {
    std::string dir = tempDir();
    const std::string ride = std::string(VANTREL_CONTENT_DIR) + "/levels/rides/level01.json";
    Result first = run("--headless --level 1 --script " + ride + " --frames 4200 --data-dir " + dir + " --report " +
                       dir + "/a.json");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(std::filesystem::exists(dir + "/rides/level01.replay"));
    Result watch = run("--headless --watch 1 --data-dir " + dir + " --report " + dir + "/b.json");
    ASSERT_EQ(watch.status, 0) << watch.output;
    std::ifstream ia(dir + "/a.json"), ib(dir + "/b.json");
    const nlohmann::json a = nlohmann::json::parse(ia), b = nlohmann::json::parse(ib);
    EXPECT_EQ(a["ride"]["new_best"], true);
    ASSERT_TRUE(a["ride"]["time"].is_number());
    EXPECT_EQ(b["level"]["number"], 1);
    EXPECT_EQ(b["level"]["phase"], "finished");
    EXPECT_EQ(b["ride"]["time"], a["ride"]["time"]) << "the same ride, bit for bit";
    EXPECT_EQ(b["ride"]["best_time"], a["ride"]["time"]);
    EXPECT_EQ(b["ride"]["new_best"], false);
    std::filesystem::remove_all(dir);
}

// Level 1's sample ride as practice, with a rewind on the way (R tapped): it finishes and leaves
// the data directory without settings or a best ride; the same ride off practice writes both.
TEST(CommandLine, APracticeRideFinishesAndStoresNothing) {
    const std::string script = std::filesystem::temp_directory_path() / "vantrel-practice-ride.json";
    std::ofstream(script) << R"([{"frame": 10, "down": ["UpArrow"]}, {"frame": 900, "tap": ["R"]}])";
    for (bool practice : {true, false}) {
        SCOPED_TRACE(practice ? "practice" : "a normal ride");
        std::string dir = tempDir();
        Result r = run(std::string("--headless --level 1 ") + (practice ? "--practice " : "") + "--script " + script +
                       " --frames 4600 --data-dir " + dir + " --report " + dir + "/r.json");
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(dir + "/r.json");
        const nlohmann::json report = nlohmann::json::parse(in);
        EXPECT_EQ(report["level"]["phase"], "finished");
        EXPECT_EQ(report["level"]["panel"], "complete");
        EXPECT_EQ(report["practice"]["on"], practice);
        EXPECT_EQ(report["practice"]["rewinds"], practice ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(dir + "/rides/level01.replay"), !practice);
        if (practice) {
            EXPECT_TRUE(report["level"]["settings"].empty()) << report["level"]["settings"].dump();
            std::ifstream saved(dir + "/settings.json");
            const nlohmann::json settings = saved ? nlohmann::json::parse(saved) : nlohmann::json::object();
            for (const char* key : {"coins", "levels", "star0", "lives", "counter"})
                EXPECT_FALSE(settings.contains(key)) << key;
        } else {
            EXPECT_FALSE(report["level"]["settings"].empty());
        }
        std::filesystem::remove_all(dir);
    }
    std::filesystem::remove(script);
}

// A recorded practice session, rewind included, replays to the same end without --practice: the
// recording says it was practice. The rewind (some 9 s of ride replayed, more than one drawn
// frame's share) takes as many drawn frames when played back; `--frames` counts drawn frames,
// not the replayed ones.
TEST(CommandLine, ARecordedPracticeRideReplaysAsPractice) {
    const std::string script = std::filesystem::temp_directory_path() / "vantrel-practice-record.json";
    std::ofstream(script) << R"([{"frame": 10, "down": ["UpArrow"]}, {"frame": 700, "tap": ["R"]}])";
    std::string dir = tempDir();
    Result r = run("--headless --level 2 --practice --script " + script + " --frames 1200 --data-dir " + dir +
                   " --record " + dir + "/p.replay --report " + dir + "/r.json");
    ASSERT_EQ(r.status, 0) << r.output;
    Result play = run("--headless --replay " + dir + "/p.replay --data-dir " + dir + " --report " + dir + "/p.json");
    ASSERT_EQ(play.status, 0) << play.output;
    std::ifstream a(dir + "/r.json"), b(dir + "/p.json");
    const nlohmann::json recorded = nlohmann::json::parse(a), replayed = nlohmann::json::parse(b);
    EXPECT_EQ(recorded["practice"]["rewinds"], 1);
    EXPECT_EQ(replayed["practice"]["on"], true);
    EXPECT_EQ(replayed["practice"]["rewinds"], 1);
    EXPECT_EQ(replayed["riding"]["pose_hash"], recorded["riding"]["pose_hash"]);
    EXPECT_GT(recorded["practice"]["last_rewind_frames"].get<int>(), 480);
    EXPECT_EQ(recorded["frames"], 1200);
    EXPECT_EQ(replayed["frames"], 1200);
    // The clock that runs in every frame ran the replayed frames too.
    EXPECT_GT(recorded["simulated_seconds"].get<double>(), (1200 + 480) / 60.0);
    std::filesystem::remove_all(dir);
    std::filesystem::remove(script);
}

// A headless run ends without taking its world apart: every file it writes must be whole by
// then. A level ridden to its finish with a log and a recording: the log holds every line the
// report lists, the recording replays to the same end, the settings hold the finish, and the
// data directory is free for the next game at once.
TEST(CommandLine, AHeadlessRunLeavesEveryFileWholeAtExit) {
    std::string dir = tempDir();
    std::filesystem::create_directories(dir + "/again");
    const std::string ride = std::string(VANTREL_CONTENT_DIR) + "/levels/rides/level01.json";
    Result r = run("--headless --level 1 --script " + ride + " --frames 4200 --data-dir " + dir + " --report " + dir +
                   "/r.json --log " + dir + "/log.txt --record " + dir + "/r.replay");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/r.json");
    const nlohmann::json report = nlohmann::json::parse(in);
    ASSERT_EQ(report["level"]["phase"], "finished");
    std::ifstream logFile(dir + "/log.txt");
    std::vector<std::string> logged;
    for (std::string line; std::getline(logFile, line);) logged.push_back(line);
    EXPECT_EQ(nlohmann::json(logged), report["log_lines"]);
    std::ifstream saved(dir + "/settings.json");
    EXPECT_EQ(nlohmann::json::parse(saved).value("levels", -1), 1);
    // The same data directory at once (its lock went with the process), and the recording.
    Result play =
        run("--headless --replay " + dir + "/r.replay --data-dir " + dir + " --report " + dir + "/again/r.json");
    ASSERT_EQ(play.status, 0) << play.output;
    std::ifstream again(dir + "/again/r.json");
    const nlohmann::json replayed = nlohmann::json::parse(again);
    EXPECT_EQ(replayed["riding"]["pose_hash"], report["riding"]["pose_hash"]);
    EXPECT_EQ(replayed["level"]["phase"], "finished");
    // The best ride is written off the main thread: it is whole by the exit all the same, even
    // when the run ends a few frames after the finish.
    const int finishFrames = report["ride"]["frames"].get<int>() + 3;
    std::string early = tempDir();
    ASSERT_EQ(run("--headless --level 1 --script " + ride + " --frames " + std::to_string(finishFrames) +
                  " --data-dir " + early)
                  .status,
              0);
    Result watch = run("--headless --watch 1 --data-dir " + early + " --report " + dir + "/again/w.json");
    std::filesystem::remove_all(early);
    ASSERT_EQ(watch.status, 0) << watch.output;
    std::ifstream watched(dir + "/again/w.json");
    const nlohmann::json watchedReport = nlohmann::json::parse(watched);
    EXPECT_EQ(watchedReport["level"]["phase"], "finished");
    EXPECT_EQ(watchedReport["level"]["timeS"], report["level"]["timeS"]);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpListsEveryOption) {
    Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--headless", "--frames", "--fps", "--scene", "--data-dir", "--seed", "--log", "--report", "--screenshot",
          "--record", "--replay", "--watch", "--offline", "--ads", "--width", "--height", "--fullscreen", "--practice"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

}  // namespace
