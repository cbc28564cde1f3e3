// Best rides, the ghost and split times, on the real gameplay scene and physics: a first ride is
// kept, a second ride shows it as a ghost that matches it part for part and frame for frame
// (within the packing grid of RidePoses.h) without changing the player's own ride, and splits
// compare with the best at each signal. The file format itself: tests/gameplay/ride.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "LevelTestSupport.h"
#include "frontend/MainMenu.h"
#include "gameplay/BestRide.h"
#include "gameplay/RideKeeper.h"
#include "gameplay/RidePoses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

RideKeeper& keeper(LevelScene& s) { return *s.ctx.engine().service<RideKeeper>(); }

std::vector<RidePose> playerPose(LevelScene& s) {
    std::vector<RidePose> out;
    GameObject* rig = s.ctx.world().findWithTag("OurPlayer");
    if (!rig) return out;
    for (MeshRenderer* r : rig->transform().root().gameObject().getComponentsInChildren<MeshRenderer>()) {
        const Transform& t = r->gameObject().transform();
        out.push_back({t.position(), t.rotation()});
    }
    return out;
}

std::vector<RidePose> ghostPose(LevelScene& s) { return keeper(s).ghostPose(); }

bool samePose(const std::vector<RidePose>& a, const std::vector<RidePose>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].position == b[i].position) || !(a[i].rotation == b[i].rotation)) return false;
    return true;
}

// The ghost draws the recorded positions as they are and the recorded turns normalized (as every
// transform keeps its rotation).
bool drawnAs(const std::vector<RidePose>& ghost, const std::vector<RidePose>& recorded) {
    std::vector<RidePose> expected = recorded;
    for (RidePose& p : expected) p.rotation = p.rotation.normalized();
    return samePose(ghost, expected);
}

// Within the grid the poses are packed on: each coordinate within half a step, and a point 1 m
// out from each part's origin within 0.1 mm (the rotation components are rounded to 1/32768).
::testing::AssertionResult nearPose(const std::vector<RidePose>& a, const std::vector<RidePose>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " parts against " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Vec3 d = a[i].position - b[i].position;
        for (float c : {d.x, d.y, d.z})
            if (std::abs(c) > bestride::kPositionError)
                return ::testing::AssertionFailure() << "part " << i << " off by " << c << " m";
        for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
            const Vec3 e = a[i].rotation.normalized() * v - b[i].rotation.normalized() * v;
            if (std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z) > 1e-4f)
                return ::testing::AssertionFailure()
                       << "part " << i << " turned off by " << e.x << ", " << e.y << ", " << e.z;
        }
    }
    return ::testing::AssertionSuccess();
}

std::uint64_t hashOf(LevelScene& s) { return s.ctx.engine().service<PhysicsWorld>()->stateHash(); }

void putBest(LevelScene& s, const std::string& file, int level) {
    std::string dest = bestride::path(s.ctx.dataDir(), level);
    fs::create_directories(fs::path(dest).parent_path());
    fs::copy_file(file, dest, fs::copy_options::overwrite_existing);
}

void ghostsOn(LevelScene& s) { s.ctx.engine().service<SettingsStore>()->setInt(RideKeeper::kGhostsKey, 1); }

bool finishedPlus(LevelScene& s, int& after) {
    if (s.level().completed()) ++after;
    return after > 30;
}

// Damage in a file of the first (plain text) kind: the line is named.
TEST(BestRideFile, DamagedFilesAreRefusedWithTheLine) {
    const std::string header =
        R"({"replay":"vantrel","version":1,"scene":"scene2","level":2,"bike":0,"time":9.5,"splits":[1]})";
    const std::string frame = R"({"dt":0.016666668,"input":{},"pose":[[1,2,3,0,0,0,1]]})";
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "no frames"},
        {"cut after the header", header + "\n", "no frames"},
        {"not JSON", header + "\n{\"dt\": 0.01", "line 2: not valid JSON"},
        {"another file", "{\"settings\": 1}\n" + frame, "line 1: not a replay file"},
        {"a tag of another type", "{\"replay\": [0.2]}\n" + frame, "line 1: not a replay file"},
        {"no finish time",
         R"({"replay":"vantrel","level":2,"bike":0})"
         "\n" +
             frame,
         "line 1: header: time"},
        {"short pose", header + "\n" + R"({"dt":0.01,"pose":[[1,2,3]]})", "line 2: pose"},
        {"bad frame time", header + "\n" + R"({"dt":-1})", "line 2: dt"},
    };
    std::string dir = fs::temp_directory_path() / "vantrel-bestride-bad";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        std::string file = dir + "/bad.replay";
        std::ofstream(file, std::ios::trunc) << c.text;
        std::string error;
        EXPECT_FALSE(bestride::read(file, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(file), std::string::npos) << c.name << ": the file is named";
    }
    fs::remove_all(dir);
}

// One ride, then the same ride again with its ghost: the ghost is the stored ride part for part
// and frame for frame, and the player's world goes exactly as it did without it.
TEST(Ghost, FollowsTheBestRideAndNeverTouchesThePlayersRide) {
    std::vector<std::uint64_t> hashes;
    std::string stored = fs::temp_directory_path() / "vantrel-ghost-best.replay";
    {
        LevelScene a;
        ASSERT_EQ(a.load({2, 1, 4}), "");
        a.holdThrottle(true);
        int after = 0;
        while (!finishedPlus(a, after) && hashes.size() < 60 * 30) {
            a.ctx.runFrames(1);
            hashes.push_back(hashOf(a));
        }
        ASSERT_TRUE(a.level().completed());
        EXPECT_FALSE(keeper(a).ghostShown()) << "ghosts are off by default";
        nlohmann::json r = keeper(a).report();
        EXPECT_EQ(r["new_best"], true);
        EXPECT_TRUE(r["best_time"].is_null());
        EXPECT_GT(r["time"].get<double>(), 0.0);
        keeper(a).flushWrites();
        fs::copy_file(bestride::path(a.ctx.dataDir(), 2), stored, fs::copy_options::overwrite_existing);
    }
    std::string error;
    auto best = bestride::read(stored, error);
    ASSERT_TRUE(best) << error;
    EXPECT_EQ(best->level, 2);
    EXPECT_EQ(best->bike, 1);
    EXPECT_EQ(best->splits.size(), 1u) << "one signal on the short level";

    LevelScene b;
    putBest(b, stored, 2);
    ghostsOn(b);
    ASSERT_EQ(b.load({2, 1, 4}), "");
    b.holdThrottle(true);
    std::size_t compared = 0;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        b.ctx.runFrames(1);
        ASSERT_EQ(hashOf(b), hashes[i]) << "frame " << i << ": the ghost changed the player's world";
        if (i >= best->frames.size()) continue;
        std::vector<RidePose> ghost = ghostPose(b);
        ASSERT_FALSE(ghost.empty()) << "frame " << i;
        ASSERT_TRUE(drawnAs(ghost, best->frames[i].pose)) << "frame " << i << ": the ghost left its ride";
        ASSERT_TRUE(nearPose(ghost, playerPose(b))) << "frame " << i << ": same inputs, same place";
        ++compared;
    }
    EXPECT_EQ(compared, best->frames.size());
    nlohmann::json r = keeper(b).report();
    EXPECT_EQ(r["ghost"]["shown"], true);
    EXPECT_EQ(r["best_time"], best->time);
    EXPECT_EQ(r["time"], best->time) << "the same inputs finish in the same time";
    EXPECT_EQ(r["new_best"], false) << "a tie is no new best";
    keeper(b).flushWrites();
    auto after = bestride::read(bestride::path(b.ctx.dataDir(), 2), error);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->frames.size(), best->frames.size()) << "the best ride was not replaced";

    // The stored poses are what a plain replay of the stored inputs produces.
    LevelScene c;
    ASSERT_EQ(c.load({2, 1, 4}), "");
    for (std::size_t i = 0; i < best->frames.size(); ++i)
        c.in->setFrame(static_cast<long long>(i), best->frames[i].input);
    for (std::size_t i = 0; i < best->frames.size(); ++i) {
        c.ctx.engine().frame(best->frames[i].dt);
        ASSERT_TRUE(nearPose(playerPose(c), best->frames[i].pose)) << "frame " << i;
    }
    EXPECT_TRUE(c.level().completed());
    fs::remove(stored);
}

// What the keeper records each frame is where the parts are drawn, to the bit: the ghost and the
// rewind's trail are made of it.
TEST(Ghost, TheRecordedPosesAreThePartsWorldPosesExactly) {
    LevelScene s;
    ASSERT_EQ(s.load({2, 1, 4}), "");
    s.holdThrottle(true);
    std::size_t recorded = 0;
    for (int f = 0; f < 60 * 30; ++f) {
        s.ctx.runFrames(1);
        const auto& frames = keeper(s).recording().frames;
        if (frames.size() == recorded) break;  // the finish: the recording ends there
        recorded = frames.size();
        const std::vector<RidePose> now = playerPose(s);
        const std::vector<RidePose>& kept = frames.back().pose;
        ASSERT_EQ(kept.size(), now.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            const RidePose &a = kept[i], &b = now[i];
            ASSERT_TRUE(a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
                        a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y &&
                        a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w)
                << "frame " << f << ", part " << i;
        }
    }
    EXPECT_GT(recorded, 120u) << "a ride of some seconds was compared";
    EXPECT_TRUE(s.level().completed());
}

TEST(Ghost, ADamagedBestRideIsOneLogLineAndIsReplacedByTheNextFinish) {
    LevelScene s;
    std::string file = bestride::path(s.ctx.dataDir(), 2);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "{\"replay\":\"vantrel\",\"level\":2,\"bike\":1,\"time\":4}\n{\"dt\":0.0";
    ghostsOn(s);
    ASSERT_EQ(s.load({2, 1, 4}), "");
    s.holdThrottle(true);
    ASSERT_TRUE(s.ctx.runUntil([&] { return s.level().completed(); }, 30));
    s.ctx.runFrames(2);
    std::size_t lines = 0;
    for (const std::string& l : s.ctx.log().lines())
        if (l.rfind("RIDE:", 0) == 0 && l.find("line 2") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_FALSE(keeper(s).ghostShown());
    keeper(s).flushWrites();
    std::string error;
    auto kept = bestride::read(file, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(keeper(s).report()["new_best"], true);
}

// The file goes out on a thread of its own; a failure there still ends as one log line, and the
// ride goes on meanwhile.
TEST(Ghost, ABestRideThatCannotBeWrittenIsOneLogLine) {
    LevelScene s;
    std::ofstream(s.ctx.dataDir() + "/rides") << "a file where the folder should be";
    ASSERT_EQ(s.load({2, 1, 4}), "");
    s.holdThrottle(true);
    ASSERT_TRUE(s.ctx.runUntil([&] { return s.level().completed(); }, 30));
    s.ctx.runFrames(2);
    keeper(s).flushWrites();
    std::size_t lines = 0;
    for (const std::string& l : s.ctx.log().lines())
        if (l.rfind("RIDE: best ride '", 0) == 0 && l.find("the best ride is not kept") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(keeper(s).report()["new_best"], true) << "still the best of this run";
}

// A tool's throwaway rides (the solver's, the proofs'): no file read, none written, the ride in
// memory all the same.
TEST(Ghost, AKeeperWithoutFilesNeitherReadsNorWrites) {
    LevelScene s;
    const std::string file = bestride::path(s.ctx.dataDir(), 2);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "not a ride";
    keeper(s).setKeepsFiles(false);
    ghostsOn(s);
    ASSERT_EQ(s.load({2, 1, 4}), "");
    s.holdThrottle(true);
    ASSERT_TRUE(s.ctx.runUntil([&] { return s.level().completed(); }, 30));
    s.ctx.runFrames(2);
    keeper(s).flushWrites();
    EXPECT_FALSE(s.ctx.log().contains("RIDE: best ride")) << "the damaged file was not even read";
    nlohmann::json r = keeper(s).report();
    EXPECT_TRUE(r["best_time"].is_null());
    EXPECT_EQ(r["new_best"], true);
    EXPECT_GT(r["frames"].get<int>(), 60);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a ride") << "nothing written";
}

// A file of the first kind kept from a ride whose bike was carried off lists other parts for
// those frames: the ghost is not drawn there rather than drawn as the wrong things.
TEST(Ghost, FramesOfOtherPartsDrawNoGhost) {
    std::optional<BestRide> best;
    {
        LevelScene a;
        ASSERT_EQ(a.load({2, 1, 4}), "");
        a.holdThrottle(true);
        ASSERT_TRUE(a.ctx.runUntil([&] { return a.level().completed(); }, 30));
        a.ctx.runFrames(2);
        keeper(a).flushWrites();
        std::string error;
        best = bestride::read(bestride::path(a.ctx.dataDir(), 2), error);
        ASSERT_TRUE(best) << error;
    }
    nlohmann::json h = {{"replay", "vantrel"}, {"version", 1}, {"scene", "scene2"},
                        {"level", 2},          {"bike", 1},    {"time", best->time}};
    std::string text = h.dump() + "\n";
    for (std::size_t i = 0; i < best->frames.size(); ++i) {
        const RideFrame& f = best->frames[i];
        nlohmann::json pose = nlohmann::json::array();
        for (const RidePose& p : f.pose)
            pose.push_back(
                {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
        if (i >= 60 && i < 90) pose.push_back({0, 0, 0, 0, 0, 0, 1});  // the frames on a "vehicle"
        text += nlohmann::json{{"dt", f.dt}, {"input", f.input.toJson()}, {"pose", pose}}.dump() + "\n";
    }
    LevelScene b;
    const std::string file = bestride::path(b.ctx.dataDir(), 2);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << text;
    ghostsOn(b);
    ASSERT_EQ(b.load({2, 1, 4}), "");
    b.holdThrottle(true);
    for (std::size_t i = 0; i < 120; ++i) {
        b.ctx.runFrames(1);
        const bool other = i >= 60 && i < 90;
        ASSERT_EQ(ghostPose(b).empty(), other) << "frame " << i;
        if (!other) {
            ASSERT_TRUE(drawnAs(ghostPose(b), best->frames[i].pose)) << "frame " << i;
        }
    }
}

// Restarts read the kept file once, yet a file replaced or removed in between is what the next
// attempt compares with.
TEST(Ghost, EachAttemptComparesWithTheFileAsItIsNow) {
    LevelScene s;
    ghostsOn(s);
    ASSERT_EQ(s.load({2, 1, 4}), "");
    s.holdThrottle(true);
    ASSERT_TRUE(s.ctx.runUntil([&] { return s.level().completed(); }, 30));
    s.ctx.runFrames(2);
    keeper(s).flushWrites();
    const std::string file = bestride::path(s.ctx.dataDir(), 2);
    std::string error;
    auto kept = bestride::read(file, error);
    ASSERT_TRUE(kept) << error;
    // As the restart button does it: the load runs at the next frame's start.
    auto bestTimeAfterLoad = [&] {
        EXPECT_TRUE(s.ctx.engine().scenes().loadScene("scene2"));
        s.ctx.runFrames(2);
        return keeper(s).report()["best_time"];
    };
    EXPECT_EQ(bestTimeAfterLoad(), kept->time);
    EXPECT_EQ(bestTimeAfterLoad(), kept->time) << "read again from memory";
    BestRide other = *kept;
    other.time = 1.25;
    ASSERT_TRUE(bestride::write(file, other, error)) << error;
    EXPECT_EQ(bestTimeAfterLoad(), 1.25) << "a replaced file is read again";
    fs::remove(file);
    EXPECT_TRUE(bestTimeAfterLoad().is_null()) << "a removed file is no best";
}

// Level 40's proof ends on a ferry: the bike is parented to the vehicle for the last seconds. The
// best ride keeps the bike's own parts all through (not the vehicle's and the level's beside
// them), so the ghost stays a bike to the finish.
TEST(Ghost, ABikeCarriedOffKeepsItsParts) {
    const std::string dir = fs::temp_directory_path() / ("vantrel-ghost-ferry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd = std::string(VANTREL_BINARY) + " --headless --replay " + VANTREL_CONTENT_DIR +
                            "/replays/levels/level40.replay --data-dir " + dir + " >" + dir + "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    auto best = bestride::read(bestride::path(dir, 40), error);
    ASSERT_TRUE(best) << error;
    const std::size_t parts = best->frames.front().pose.size();
    EXPECT_GT(parts, 10u);
    for (std::size_t i = 0; i < best->frames.size(); ++i)
        ASSERT_EQ(best->frames[i].pose.size(), parts) << "frame " << i;
    // Where the finish is, not at the level's origin where the level's own meshes sit.
    const std::vector<RidePose>& last = best->frames.back().pose;
    for (std::size_t p = 0; p < parts; ++p) EXPECT_NEAR(last[p].position.x, last[0].position.x, 3.0f) << "part " << p;
    EXPECT_GT(last[0].position.x, 100.0f);
    fs::remove_all(dir);
}

TEST(Splits, EachSignalAgainstTheBestRide) {
    std::string stored = fs::temp_directory_path() / "vantrel-splits-best.replay";
    std::vector<double> bestSplits;
    {
        LevelScene a;
        ASSERT_EQ(a.load({3, 0, 3}, "two_signals.json"), "");
        a.holdThrottle(true);
        ASSERT_TRUE(a.ctx.runUntil([&] { return a.level().completed(); }, 30));
        a.ctx.runFrames(1);
        const auto& splits = keeper(a).splits();
        ASSERT_EQ(splits.size(), 2u);
        for (const auto& sp : splits) EXPECT_FALSE(sp.diff) << "no best ride to compare with";
        EXPECT_LT(splits[0].time, splits[1].time);
        bestSplits = {splits[0].time, splits[1].time};
        EXPECT_EQ(a.ctx.find("Split"), nullptr) << "with the setting off the HUD shows no splits";
        keeper(a).flushWrites();
        fs::copy_file(bestride::path(a.ctx.dataDir(), 3), stored, fs::copy_options::overwrite_existing);
    }
    // The same ride, but the throttle opens a second later: behind at both posts.
    LevelScene b;
    putBest(b, stored, 3);
    ghostsOn(b);
    ASSERT_EQ(b.load({3, 0, 3}, "two_signals.json"), "");
    b.in->keyDown(Key::UpArrow, 60);
    ASSERT_TRUE(b.ctx.runUntil([&] { return keeper(b).splits().size() == 1; }, 30));
    Text* shown = b.ctx.component<Text>("Split");
    ASSERT_NE(shown, nullptr) << "the split shows in the HUD";
    EXPECT_NE(shown->text.find("+"), std::string::npos) << shown->text;
    EXPECT_GT(shown->color.r, shown->color.g) << "red: behind";
    ASSERT_TRUE(b.ctx.runUntil([&] { return keeper(b).splits().size() == 2; }, 30));
    b.ctx.runSeconds(RideKeeper::kSplitSeconds + 0.1);
    EXPECT_EQ(b.ctx.find("Split"), nullptr) << "only for a moment";
    ASSERT_TRUE(b.ctx.runUntil([&] { return b.level().completed(); }, 30));
    b.ctx.runSeconds(4.5);
    ASSERT_EQ(b.panel(), "complete");
    Text* result = b.ctx.component<Text>("Best Time");
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->text.find("best"), std::string::npos) << result->text;
    EXPECT_EQ(result->text.find("new best"), std::string::npos) << result->text;
    const auto& splits = keeper(b).splits();
    ASSERT_EQ(splits.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(splits[i].diff) << "signal " << i + 1;
        EXPECT_GT(*splits[i].diff, 0.3) << "signal " << i + 1 << ": behind";
        EXPECT_DOUBLE_EQ(*splits[i].diff, splits[i].time - bestSplits[i]);
    }
    EXPECT_EQ(keeper(b).report()["new_best"], false);
    keeper(b).flushWrites();
    std::string error;
    auto kept = bestride::read(bestride::path(b.ctx.dataDir(), 3), error);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->splits, bestSplits) << "a slower ride keeps the best";
    EXPECT_TRUE(b.ctx.log().contains("RIDE: signal 2 at"));
    fs::remove(stored);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

TEST(GhostSwitch, TheSettingsPanelButtonTurnsGhostsOnAndOff) {
    SceneTestContext ctx;
    ASSERT_EQ(ctx.loadScene("MainMenu"), "");
    ctx.runFrames(2);
    GameObject* canvas = ctx.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    Transform* box = canvas->transform().find("settingPanel/Box");  // the panel is closed: inactive
    ASSERT_NE(box, nullptr);
    MainMenu::instance->MainMenuButtons("setting");
    ctx.runFrames(2);
    GameObject* button = &box->find("Ghost")->gameObject();
    auto* store = ctx.engine().service<SettingsStore>();
    auto* label = box->find("Ghost/Label")->gameObject().getComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "GHOST: OFF");
    EXPECT_EQ(store->getInt(RideKeeper::kGhostsKey), 0) << "off until turned on";
    struct Step {
        int stored;
        const char* text;
    } steps[] = {{1, "GHOST: ON"}, {0, "GHOST: OFF"}, {1, "GHOST: ON"}};
    for (const Step& s : steps) {
        button->getComponent<Button>()->click();
        ctx.runFrames(1);
        EXPECT_EQ(store->getInt(RideKeeper::kGhostsKey), s.stored);
        EXPECT_EQ(label->text, s.text);
    }
}

}  // namespace
}  // namespace vt::test
