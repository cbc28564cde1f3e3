// Best rides, the ghost and split times, on the real gameplay scene and physics: a first ride is
// kept, a second ride shows it as a ghost that matches it part for part and frame for frame
// without changing the player's own ride, and splits compare with the best at each signal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "LevelTestSupport.h"
#include "frontend/MainMenu.h"
#include "gameplay/BestRide.h"
#include "gameplay/RideKeeper.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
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

TEST(BestRideFile, RoundTripsEveryBit) {
    BestRide r;
    r.level = 7;
    r.bike = 3;
    r.seed = 42;
    r.time = 12.345678901234;
    r.splits = {1.0 / 3.0, 7.1};
    RideFrame f;
    f.dt = 1.0f / 60.0f;
    f.pose = {{{0.1f, -2.7e-8f, 3.3333333f}, {0.70710677f, 0, -0.70710677f, 1e-7f}},
              // The two floats whose shortest digits do not come back through a double.
              {{7.038531e-26f, -7.038531e-26f, 1.17549435e-38f}, {3.4028235e38f, 1e-45f, -0.0f, 1}}};
    r.frames = {f, f};
    r.frames[1].pose.push_back({{5, 6, 7}, {0, 0, 0, 1}});
    std::string dir = fs::temp_directory_path() / "vantrel-bestride-rt";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string file = bestride::path(dir, r.level);
    std::string error;
    ASSERT_TRUE(bestride::write(file, r, error)) << error;
    EXPECT_EQ(fs::path(file).filename(), "level07.replay");
    auto back = bestride::read(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->bike, 3);
    EXPECT_EQ(back->seed, 42u);
    EXPECT_EQ(back->time, r.time);
    EXPECT_EQ(back->splits, r.splits);
    ASSERT_EQ(back->frames.size(), 2u);
    EXPECT_EQ(back->frames[0].dt, f.dt);
    EXPECT_TRUE(samePose(back->frames[0].pose, f.pose));
    EXPECT_TRUE(samePose(back->frames[1].pose, r.frames[1].pose));
    EXPECT_FALSE(bestride::read(dir + "/rides/level08.replay", error));
    EXPECT_EQ(error, "") << "a missing best ride is no error";
    fs::remove_all(dir);
}

// Poses are written in two forms (nine digits for everyday sizes, the shortest digits for the
// rest): floats of every size and sign, and the edges of the nine-digit range, come back bit for
// bit.
TEST(BestRideFile, FloatsOfEverySizeComeBackBitForBit) {
    std::vector<float> values;
    for (std::uint64_t u = 0; u < (1ull << 32); u += 65537) {
        float v;
        const auto bits = static_cast<std::uint32_t>(u);
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    for (float edge : {1e-4f, 1e-3f, 0.1f, 1.0f, 10.0f, 1e6f, 1e7f, 9999999.0f, 0.5f, 123456.789f}) {
        float v = edge;
        for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 9; ++i, v = std::nextafter(v, INFINITY)) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    values.push_back(-0.0f);
    BestRide r;
    r.level = 9;
    r.time = 1;
    RideFrame f;
    f.dt = 1.0f / 60.0f;
    for (std::size_t i = 0; i + 7 <= values.size(); i += 7)
        f.pose.push_back(
            {{values[i], values[i + 1], values[i + 2]}, {values[i + 3], values[i + 4], values[i + 5], values[i + 6]}});
    r.frames = {f};
    std::string dir = fs::temp_directory_path() / "vantrel-bestride-floats";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string file = bestride::path(dir, r.level), error;
    ASSERT_TRUE(bestride::write(file, r, error)) << error;
    auto back = bestride::read(file, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->frames.size(), 1u);
    ASSERT_EQ(back->frames[0].pose.size(), f.pose.size());
    int wrong = 0;
    for (std::size_t i = 0; i < f.pose.size(); ++i)
        wrong += std::memcmp(&back->frames[0].pose[i], &f.pose[i], sizeof(RidePose)) != 0;
    EXPECT_EQ(wrong, 0) << "of " << f.pose.size() << " poses";
    fs::remove_all(dir);
}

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
        ASSERT_TRUE(drawnAs(ghost, playerPose(b))) << "frame " << i << ": same inputs, same place";
        ++compared;
    }
    EXPECT_EQ(compared, best->frames.size());
    nlohmann::json r = keeper(b).report();
    EXPECT_EQ(r["ghost"]["shown"], true);
    EXPECT_EQ(r["best_time"], best->time);
    EXPECT_EQ(r["time"], best->time) << "the same inputs finish in the same time";
    EXPECT_EQ(r["new_best"], false) << "a tie is no new best";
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
        ASSERT_TRUE(samePose(playerPose(c), best->frames[i].pose)) << "frame " << i;
    }
    EXPECT_TRUE(c.level().completed());
    fs::remove(stored);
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
    std::string error;
    auto kept = bestride::read(file, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(keeper(s).report()["new_best"], true);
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
