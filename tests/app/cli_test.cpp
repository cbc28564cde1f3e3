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

namespace {

struct Result {
    int status;
    std::string output;  // stdout and stderr
};

Result run(const std::string& args) {
    std::string cmd = std::string(VANTREL_BINARY) + " " + args + " 2>&1";
    Result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string tempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vantrel-cli-XXXXXX").string();
    return mkdtemp(t.data()) ? t : "";
}

TEST(CommandLine, HeadlessRunWritesTheReport) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    Result r = run("--headless --frames 120 --data-dir " + dir + " --report " + dir + "/report.json --log " + dir +
                   "/log.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/report.json");
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_NEAR(j["simulated_seconds"].get<double>(), 2.0, 1e-4);
    // The splash's bar takes 101 frames, then the menu loads: two seconds end in the menu.
    EXPECT_EQ(j["scene"]["index"], 1);
    EXPECT_EQ(j["scene"]["name"], "MainMenu");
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
        "--frames",           "--frames -3",     "--frames 12x",      "--fps 0",         "--fps abc",
        "--scene",            "--scene nowhere", "--scene 999",       "--seed -1",       "--bike 7",
        "--level 0",          "--bogus",         "--data-dir /nonexistent/vantrel-dir",
        "--record a --replay b",
    };
    for (const char* c : cases) {
        Result r = run(std::string("--headless --frames 1 ") + c);
        EXPECT_EQ(r.status, 2) << c << ": " << r.output;
        // One line that names the program.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c << ": " << r.output;
        EXPECT_EQ(r.output.rfind("vantrel: ", 0), 0u) << c << ": " << r.output;
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--headless", "--frames", "--fps", "--scene", "--data-dir", "--seed", "--log", "--report",
                            "--screenshot", "--record", "--replay"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

}  // namespace
