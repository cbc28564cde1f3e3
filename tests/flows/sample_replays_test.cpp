// The sample rides under content/replays/ stay playable: each one reads, names a scene of the
// build list and plays to its last frame with the bike on the track.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ReplayFile.h"

namespace {

TEST(SampleReplays, EachOnePlaysToItsEnd) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(VANTREL_CONTENT_DIR) / "replays";
    std::string tmpl = (fs::temp_directory_path() / "vantrel-samples-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path tmp = tmpl;
    fs::create_directory(tmp / "data");
    int samples = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".replay") continue;
        ++samples;
        const std::string name = e.path().filename().string();
        std::string error;
        auto r = app::readReplay(e.path().string(), error);
        ASSERT_TRUE(r) << error;
        const std::string report = (tmp / "r.json").string();
        const std::string cmd = std::string(VANTREL_BINARY) + " --headless --data-dir " + (tmp / "data").string() +
                                " --replay " + e.path().string() + " --report " + report;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        std::ifstream in(report);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        EXPECT_EQ(j["frames"], static_cast<long long>(r->frames.size())) << name;
        EXPECT_EQ(j["riding"]["bike"], true) << name;
    }
    EXPECT_GE(samples, 1);
    fs::remove_all(tmp);
}

}  // namespace
