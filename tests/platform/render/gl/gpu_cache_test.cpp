// Shader programs and texture mip chains kept on disk between runs: a start that finds them draws
// the very pixels of a start that made them, and a missing, damaged, foreign or unwritable cache
// costs time only (at most one log line per cache), never a failed window or another picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Everything a cache could get wrong in one small picture: lit and unlit meshes, a smooth noise
// texture seen far off (its small mip levels), crisp stripes, see-through textures (made while
// the opaque draws of the frame are still pending: the driver's mip levels must be read back only
// once made), smoke, the sky, and UI with rounded corners, plain panels and text.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Sun", "rotation": [40, 20, 0], "components": [{"type": "Light"}]},
  {"name": "Sky", "components": [{"type": "Sky", "fog": false}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [400, 400]},
     "materials": [{"color": "#a0c080", "texture": {"pattern": "noise", "scale": 8, "seed": 5}, "tiling": [40, 40]}]}]},
  {"name": "Box", "position": [1.5, 1, 0], "rotation": [20, 30, 0], "components": [{"type": "MeshRenderer", "mesh": "box",
     "materials": [{"texture": {"pattern": "stripes", "count": 6, "colors": ["#ff8040", "#203040"]}}]}]},
  {"name": "Sign", "position": [-2, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "box",
     "materials": [{"shader": "unlit", "texture": {"pattern": "checker", "count": 4, "smooth": false}}]}]},
  {"name": "Glass", "position": [0, 1.2, -2], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1.5, 1, 0.2]},
     "materials": [{"blend": "transparent", "texture": {"pattern": "stripes", "count": 6, "colors": ["#2e86de00", "#2e86deff"]}}]}]},
  {"name": "Far glass", "position": [30, 3, 120], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [6, 4, 0.2]},
     "materials": [{"blend": "transparent", "texture": {"pattern": "stripes", "count": 8, "colors": ["#ffd24a00", "#ffd24aff"]}}]}]},
  {"name": "Smoke", "position": [0, 0.5, 0], "components": [{"type": "ParticleSystem", "preset": "smoke"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [320, 180]}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, -20], "sizeDelta": [180, 40], "anchor": "top"},
                                     {"type": "Image", "color": [0.1, 0.2, 0.5, 0.8], "cornerRadius": 12}]},
    {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, -20], "sizeDelta": [180, 40], "anchor": "top"},
                                     {"type": "Text", "text": "Cached 123", "fontSize": 22, "color": "#ffffff"}]},
    {"name": "Strip", "components": [{"type": "RectTransform", "anchoredPosition": [0, 10], "sizeDelta": [300, 8], "anchor": "bottom"},
                                     {"type": "Image", "color": "#ffd040"}]}]}]})";

struct Start {
    bool made = false;
    std::string why;
    std::vector<std::uint8_t> pixels;
    nlohmann::json startup;
    std::vector<std::string> cacheLines;  // log lines of either cache
};

// One start of a renderer on `cacheDir` ("" = caches off): the scene, a few frames, the picture.
Start start(const std::string& cacheDir) {
    Start r;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Engine engine(EngineConfig{VANTREL_CONTENT_DIR});
    engine.provide<Input>(std::make_shared<ScriptedInput>(Vec2{320, 180}));
    auto ui = std::make_shared<UiSystem>(engine);
    engine.provide<UiSystem>(ui);
    WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.hidden = true;
    o.vsync = false;
    o.msaa = 0;
    o.gpuCache = !cacheDir.empty();
    o.cacheDir = cacheDir;
    auto renderer = createWindowRenderer(engine, o, r.why);
    if (!chosen) unsetenv("SDL_VIDEODRIVER");
    if (!renderer) return r;
    r.made = true;
    engine.provide<Renderer>(renderer).addUiSource(*ui);
    std::string err;
    Json scene = Json::parse(kScene);
    engine.scenes().loadJsonNow(scene, "fixture", &err);
    EXPECT_EQ(err, "");
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->capturePixels(r.pixels, w, h, err)) << err;
    r.startup = engine.report()["startup"];
    for (const std::string& line : engine.log().lines())
        if (line.find("cache") != std::string::npos) r.cacheLines.push_back(line);
    EXPECT_FALSE(engine.log().contains("cannot be made")) << "a shader failed";
    return r;
}

int count(const Start& r, const char* cache, const char* what) { return r.startup[cache][what].get<int>(); }

class GpuCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vantrel-gpu-cache-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        reference_ = start("");
        if (!reference_.made) GTEST_SKIP() << "no GL context: " << reference_.why;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }
    std::vector<fs::path> files(const char* sub) const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_ / sub)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    Start reference_;  // no caches at all
};

TEST_F(GpuCache, ACachedStartDrawsTheSamePixelsAsAnUncachedOne) {
    Start cold = start(dir());
    ASSERT_TRUE(cold.made) << cold.why;
    if (!cold.startup["program_cache"]["enabled"].get<bool>()) GTEST_SKIP() << "the driver keeps no program binaries";
    EXPECT_GT(count(cold, "program_cache", "saved"), 0);
    EXPECT_EQ(count(cold, "program_cache", "hits"), 0);
    EXPECT_EQ(count(cold, "texture_cache", "saved"), 4);  // the smooth textures; crisp ones are not kept
    EXPECT_TRUE(cold.cacheLines.empty()) << cold.cacheLines.front();

    Start warm = start(dir());
    ASSERT_TRUE(warm.made) << warm.why;
    EXPECT_EQ(count(warm, "program_cache", "hits"), count(cold, "program_cache", "saved"));
    EXPECT_EQ(count(warm, "program_cache", "misses") + count(warm, "program_cache", "saved"), 0);
    EXPECT_EQ(count(warm, "texture_cache", "hits"), 4);
    EXPECT_TRUE(warm.cacheLines.empty());

    // Byte for byte: the mip chains are the driver's own, read back once it has made them.
    EXPECT_TRUE(cold.pixels == reference_.pixels) << "making the cache changed the picture";
    EXPECT_TRUE(warm.pixels == reference_.pixels) << "a start from the cache draws another picture";
}

// What a damaged cache file does to the next start, for each way a file goes bad.
TEST_F(GpuCache, BadCacheFilesAreMadeAgainWithOneLogLine) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& file, const fs::path& other);
    };
    const Case cases[] = {
        {"emptied", [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::trunc); }},
        {"cut short", [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"a byte flipped",
         [](const fs::path& f, const fs::path&) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekg(-7, std::ios::end);
             char c = 0;
             io.read(&c, 1);
             io.seekp(-7, std::ios::end);
             c = static_cast<char>(c ^ 0x5a);
             io.write(&c, 1);
         }},
        {"another entry's file",
         [](const fs::path& f, const fs::path& o) { fs::copy_file(o, f, fs::copy_options::overwrite_existing); }},
        {"not a cache file", [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::trunc) << "hello"; }},
        {"a directory",
         [](const fs::path& f, const fs::path&) {
             fs::remove(f);
             fs::create_directory(f);
         }},
    };
    Start cold = start(dir());
    ASSERT_TRUE(cold.made) << cold.why;
    if (!cold.startup["program_cache"]["enabled"].get<bool>()) GTEST_SKIP() << "the driver keeps no program binaries";
    for (const Case& c : cases) {
        for (const char* sub : {"programs", "textures"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + sub);
            const char* cache = std::string(sub) == "programs" ? "program_cache" : "texture_cache";
            auto list = files(sub);
            ASSERT_GE(list.size(), 2u);
            c.spoil(list[0], list[1]);

            Start next = start(dir());
            ASSERT_TRUE(next.made) << next.why;
            EXPECT_EQ(count(next, cache, "rejected"), 1);
            EXPECT_EQ(next.cacheLines.size(), 1u);
            if (!next.cacheLines.empty()) EXPECT_NE(next.cacheLines[0].find("again"), std::string::npos);
            EXPECT_TRUE(next.pixels == reference_.pixels);
            // A directory in the way stays (the cache only replaces files); every other file is good again.
            if (!fs::is_directory(list[0])) {
                Start after = start(dir());
                EXPECT_EQ(count(after, cache, "rejected"), 0);
                EXPECT_TRUE(after.cacheLines.empty());
            } else {
                fs::remove(list[0]);
            }
        }
    }
}

TEST_F(GpuCache, AMissingEntryIsMadeSilentlyAndAnUnwritableDirectoryIsSaidOnce) {
    Start cold = start(dir());
    ASSERT_TRUE(cold.made) << cold.why;
    if (!cold.startup["program_cache"]["enabled"].get<bool>()) GTEST_SKIP() << "the driver keeps no program binaries";
    auto programs = files("programs");
    fs::remove(programs[0]);
    Start missing = start(dir());
    EXPECT_EQ(count(missing, "program_cache", "misses"), 1);
    EXPECT_EQ(count(missing, "program_cache", "saved"), 1);
    EXPECT_TRUE(missing.cacheLines.empty());
    EXPECT_TRUE(missing.pixels == reference_.pixels);

    // A file where the cache directory should be: nothing can be kept, the picture is the same.
    const fs::path blocked = dir_ / "blocked";
    std::ofstream(blocked) << "x";
    Start unwritable = start(blocked.string());
    ASSERT_TRUE(unwritable.made) << unwritable.why;
    EXPECT_EQ(count(unwritable, "program_cache", "saved"), 0);
    EXPECT_EQ(count(unwritable, "texture_cache", "saved"), 0);
    // One line per cache at most, each naming the directory.
    EXPECT_LE(unwritable.cacheLines.size(), 2u);
    EXPECT_GE(unwritable.cacheLines.size(), 1u);
    for (const std::string& l : unwritable.cacheLines) EXPECT_NE(l.find("blocked"), std::string::npos) << l;
    EXPECT_TRUE(unwritable.pixels == reference_.pixels);
}

// The game itself on level 1's proof, 300 frames in: textures are made in the middle of frames
// there, which is where reading mip levels back too early once kept zeros.
TEST_F(GpuCache, TheGameOnALevelDrawsTheSamePictureFromItsCaches) {
    auto shot = [&](const std::string& cacheHome, const std::string& name) {
        const fs::path png = dir_ / name, data = dir_ / ("data-" + name);
        fs::create_directories(data);
        std::string cmd =
            "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_CACHE_HOME='" + cacheHome + "' '" +
            std::string(VANTREL_BINARY) + "' --replay '" + std::string(VANTREL_CONTENT_DIR) +
            "/replays/levels/level01.replay' --frames 300 --no-vsync --data-dir '" +
            data.string() + "' --screenshot '" + png.string() + "' >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::ifstream in(png, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A file as the cache home: nothing can be kept, every start makes everything.
    const fs::path nowhere = dir_ / "not-a-directory";
    fs::create_directories(dir_);
    std::ofstream(nowhere) << "x";
    const std::string reference = shot(nowhere.string(), "reference.png");
    ASSERT_FALSE(reference.empty());
    const std::string home = (dir_ / "home").string();
    EXPECT_TRUE(shot(home, "cold.png") == reference) << "making the caches changed the picture";
    ASSERT_TRUE(fs::exists(dir_ / "home/vantrel/textures"));
    EXPECT_TRUE(shot(home, "warm.png") == reference) << "the picture from the caches differs";
}

}  // namespace
}  // namespace vt
