// Whole rides on the test track, recorded and replayed: a replay repeats the ride bit for bit,
// across processes and from a recording made through the SDL input path with uneven frame times.
// Compared: the report's riding section (which carries a hash of every object's final pose).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ReplayFile.h"
#include "SceneTestContext.h"
#include "backends.h"
#include "platform/input/SdlInput.h"
#include "platform/scene/SceneManager.h"
#include "riding/RidingReport.h"

namespace vt::test {
namespace {

using Json = nlohmann::json;

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-ride-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path = tmpl;
        std::filesystem::create_directory(path / "data");
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Runs the game binary; returns its exit status.
int vantrel(const TempDir& dir, const std::string& args) {
    std::string cmd =
        std::string(VANTREL_BINARY) + " --data-dir " + dir.file("data") + " " + args + " 2>" + dir.file("stderr.txt");
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

Json readJson(const std::string& path) {
    std::ifstream in(path);
    Json j = Json::parse(in, nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// Throttle, a boost, a jump and a lean: enough to make every part of the bike move.
constexpr const char* kRide = R"([
  {"frame": 20, "down": ["UpArrow"]},
  {"frame": 90, "tap": ["LeftShift"]},
  {"frame": 150, "tap": ["Space"]},
  {"frame": 160, "down": ["LeftArrow"]},
  {"frame": 185, "up": ["LeftArrow"]},
  {"frame": 260, "down": ["D"]},
  {"frame": 280, "up": ["D", "UpArrow"]}
])";

TEST(Replay, AScriptedRideRepeatsBitForBitInOtherProcesses) {
    TempDir dir;
    std::ofstream(dir.file("ride.json")) << kRide;
    ASSERT_EQ(vantrel(dir, "--headless --scene testtrack --frames 360 --script " + dir.file("ride.json") +
                               " --record " + dir.file("ride.replay") + " --report " + dir.file("a.json")),
              0);
    Json a = readJson(dir.file("a.json"));
    ASSERT_TRUE(a.contains("riding")) << a.dump();
    EXPECT_GT(a["riding"]["distance"].get<double>(), 20.0) << "the scripted ride went nowhere";
    for (const char* name : {"b.json", "c.json"}) {
        // No --scene, --frames or --fps: the replay brings its scene and runs to its end.
        ASSERT_EQ(vantrel(dir, "--headless --replay " + dir.file("ride.replay") + " --report " + dir.file(name)), 0);
        Json b = readJson(dir.file(name));
        EXPECT_EQ(b["frames"], a["frames"]) << name;
        EXPECT_EQ(b["scene"], a["scene"]) << name;
        EXPECT_EQ(b["riding"], a["riding"]) << name;
    }
}

TEST(Replay, ARideTakenThroughSdlInputWithUnevenFramesReplaysHeadless) {
    TempDir dir;
    // No window is needed for SDL's events; keep the choice to this process's own SDL.
    const bool hadDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!hadDriver) setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct Restore {
        bool had;
        ~Restore() {
            if (!had) unsetenv("SDL_VIDEODRIVER");
        }
    } restore{hadDriver};
    Json live;
    {
        // The window's input path without a window: SDL events in, SdlInput, the recorder.
        app::Options o;
        o.headless = true;
        o.dataDir = dir.file("data");
        Engine eng({VANTREL_CONTENT_DIR});
        std::string error;
        ASSERT_TRUE(app::installCommonServices(eng, o, error)) << error;
        auto sdl = std::make_shared<SdlInput>(eng);
        eng.provide<Input>(sdl);
        ASSERT_TRUE(eng.scenes().loadNow(eng.scenes().indexOf("testtrack"), &error)) << error;
        app::ReplayWriter rec;
        app::ReplayHeader h;
        h.scene = "testtrack";
        ASSERT_TRUE(rec.open(dir.file("sdl.replay"), h, error)) << error;
        auto key = [](SDL_Keycode k, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = k;
            SDL_PushEvent(&e);
        };
        for (int i = 0; i < 300; ++i) {
            if (i == 15) key(SDLK_UP, true);
            if (i == 100) key(SDLK_SPACE, true);
            if (i == 102) key(SDLK_SPACE, false);
            if (i == 130) key(SDLK_a, true);
            if (i == 150) key(SDLK_a, false);
            if (i == 250) key(SDLK_UP, false);
            // A window's frames: never quite even.
            const float dt = 1.0f / 60 + 0.0037f * static_cast<float>((i * 7) % 5 - 2);
            eng.frame(dt);
            rec.add(dt, sdl->frame());
        }
        ASSERT_TRUE(rec.close(error)) << error;
        live = eng.service<RidingReport>()->section();
    }
    EXPECT_GT(live["distance"].get<double>(), 10.0) << "the keys never reached the bike";
    ASSERT_EQ(vantrel(dir, "--headless --replay " + dir.file("sdl.replay") + " --report " + dir.file("r.json")), 0);
    Json r = readJson(dir.file("r.json"));
    EXPECT_EQ(r["frames"], 300);
    EXPECT_EQ(r["riding"], live);
}

// The game in its window, keys pressed on the real display (X test events through xdotool),
// recorded, then replayed headless: the same ride to the bit.
TEST(Replay, ARideRecordedInTheWindowReplaysHeadless) {
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a display and xdotool (scripts/run-tests starts Xvfb)";
    TempDir dir;
    // In the background; "pid" names the game, "done" appears once it has exited.
    const std::string run = "(env -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null " + std::string(VANTREL_BINARY) +
                            " --scene testtrack --frames 420 --data-dir " + dir.file("data") + " --record " +
                            dir.file("win.replay") + " --report " + dir.file("win.json") + " >" + dir.file("win.txt") +
                            " 2>&1 & echo $! >" + dir.file("pid") + "; wait; touch " + dir.file("done") + ") &";
    ASSERT_EQ(std::system(run.c_str()), 0);
    // Throttle as soon as the game's window is there (found by its process: other tests may have
    // windows open on the same display), a jump on the way, then let go.
    const std::string keys = "while [ ! -s " + dir.file("pid") + " ]; do sleep 0.05; done; " +
                             "W=$(xdotool search --sync --onlyvisible --pid $(cat " + dir.file("pid") +
                             ") | head -n 1) && xdotool windowfocus --sync $W && "
                             "xdotool keydown Up && sleep 1.5 && xdotool key space && sleep 1 && xdotool keyup Up";
    std::ofstream(dir.file("keys.sh")) << keys << "\n";
    EXPECT_EQ(std::system(("timeout 60 sh " + dir.file("keys.sh")).c_str()), 0);
    // The game stops by itself after its frames.
    for (int i = 0; i < 900 && !std::filesystem::exists(dir.file("done")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Json win = readJson(dir.file("win.json"));
    std::ifstream out(dir.file("win.txt"));
    std::stringstream ss;
    ss << out.rdbuf();
    ASSERT_TRUE(win.contains("riding")) << "no report from the window run: " << ss.str();
    std::string error;
    auto recorded = app::readReplay(dir.file("win.replay"), error);
    ASSERT_TRUE(recorded) << error;
    ASSERT_EQ(recorded->frames.size(), 420u);
    bool throttled = false;
    for (const auto& f : recorded->frames) throttled |= f.input.held[static_cast<std::size_t>(Key::UpArrow)];
    EXPECT_TRUE(throttled) << "the keys never reached the window";
    ASSERT_EQ(vantrel(dir, "--headless --replay " + dir.file("win.replay") + " --report " + dir.file("r.json")), 0);
    Json r = readJson(dir.file("r.json"));
    EXPECT_EQ(r["frames"], 420);
    EXPECT_EQ(r["riding"], win["riding"]);
}

TEST(Replay, BadReplaysStopTheGameWithOneLine) {
    TempDir dir;
    std::ofstream(dir.file("other.replay")) << R"({"replay": "vantrel", "version": 1, "scene": "Title"})"
                                               "\n";
    std::ofstream(dir.file("bad.replay")) << R"({"replay": "vantrel", "version": 1, "scene": "testtrack"})"
                                             "\n{\"dt\": \"soon\"}\n";
    struct Case {
        std::string args, expected;
    };
    const Case cases[] = {
        {"--headless --replay " + dir.file("missing.replay"), "cannot be read"},
        {"--headless --replay " + dir.file("bad.replay"), "line 2: dt"},
        {"--headless --scene testtrack --replay " + dir.file("other.replay"), "recorded in scene 'Title'"},
        {"--headless --replay " + dir.file("other.replay") + " --script " + dir.file("other.replay"),
         "--script and --replay cannot be used together"},
        {"--headless --scene testtrack --record " + dir.file("no/such/dir/r.replay"), "cannot write the replay file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vantrel(dir, c.args), 2) << c.args;
        std::ifstream in(dir.file("stderr.txt"));
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_NE(ss.str().find(c.expected), std::string::npos) << c.args << ": " << ss.str();
    }
}

TEST(Replay, ARecordingThatCannotBeWrittenSaysSo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    // The ride itself goes on to its end; the lost recording is one clear line and a failed run.
    EXPECT_EQ(vantrel(dir, "--headless --scene testtrack --frames 130 --record /dev/full"), 1);
    std::ifstream in(dir.file("stderr.txt"));
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("REPLAY: cannot write '/dev/full': the recording is incomplete"), std::string::npos)
        << ss.str();
}

}  // namespace
}  // namespace vt::test
