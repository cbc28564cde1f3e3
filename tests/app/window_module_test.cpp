// The window's libraries (SDL, GL, X11, Wayland, sound) live in the window module, which only a
// run with a window loads: headless runs and the tools map none of them. A missing or broken
// module is one error line and exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = -1;
    std::string output;
    std::vector<std::string> libraries;  // every shared object the process loaded, dlopen() too
};

// Runs a command with the dynamic loader reporting every library it loads into a file of its own.
Ran runLogged(const std::string& command, const std::string& env = "") {
    char tmpl[] = "/tmp/vantrel-libs-XXXXXX";
    Ran r;
    if (!mkdtemp(tmpl)) return r;
    fs::path dir(tmpl);
    std::string cmd = "LD_DEBUG=libs LD_DEBUG_OUTPUT='" + (dir / "ld").string() + "' " + env + " " + command + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // "  1234:	calling init: /lib/x86_64-linux-gnu/libSDL2-2.0.so.0" and "file=libX11.so.6 [0];  ..."
    const std::regex init(R"(calling init: (\S+))"), file(R"(file=(\S+) \[)");
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, init) || std::regex_search(line, m, file))
                r.libraries.push_back(fs::path(m[1].str()).filename().string());
    }
    fs::remove_all(dir);
    return r;
}

// What only a window needs.
std::vector<std::string> windowLibraries(const std::vector<std::string>& libs) {
    const std::regex window(
        "^lib(SDL2|GL|EGL|GLX|GLdispatch|GLES|OpenGL|openal|X[a-zA-Z]|xcb|xkb|wayland|decor|pulse|asound|sndio|"
        "drm|gbm|vantrel_window|pipewire|jack)");
    std::vector<std::string> out;
    for (const auto& l : libs)
        if (std::regex_search(l, window)) out.push_back(l);
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
}

std::string q(const std::string& s) { return "'" + s + "'"; }

struct TempDir {
    fs::path path;
    // Under `parent` (the build tree, so the game can be hard-linked into it).
    explicit TempDir(const fs::path& parent) {
        std::string t = (parent / "module-test-XXXXXX").string();
        if (mkdtemp(t.data())) path = t;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The game's binary at dir/name: hard-linked (it is large), copied across file systems.
void placeGame(const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path());
    fs::create_hard_link(VANTREL_BINARY, to, ec);
    if (ec) fs::copy_file(VANTREL_BINARY, to);
}

const std::string kContent = VANTREL_CONTENT_DIR;

TEST(WindowModule, HeadlessRunsAndToolsMapNoWindowLibrary) {
    TempDir data(fs::temp_directory_path());
    ASSERT_FALSE(data.path.empty());
    const std::string dataDir = " --data-dir " + q(data.path.string());
    struct Case {
        const char* what;
        std::string command;
    };
    const Case cases[] = {
        {"a level's replay",
         q(VANTREL_BINARY) + " --headless --replay " + q(kContent + "/replays/levels/level10.replay") + dataDir},
        {"the menu", q(VANTREL_BINARY) + " --headless --frames 150" + dataDir},
        {"the proof player", q(VANTREL_PROVE_BINARY) + " " + q(kContent + "/levels/level01.json")},
        {"the level checker", q(VANTREL_LEVELCHECK_BINARY) + " " + q(kContent + "/levels/level01.json")},
        {"a headless test program", q(VANTREL_HEADLESS_TEST_BINARY) + " --gtest_filter=SettingsStoreDamageTest.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ran r = runLogged(c.command);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_FALSE(r.libraries.empty()) << "the loader's account is empty: " << r.output;
        EXPECT_NE(joined(r.libraries).find("libstdc++"), std::string::npos) << joined(r.libraries);
        EXPECT_EQ(joined(windowLibraries(r.libraries)), "") << "all: " << joined(r.libraries);
    }
}

TEST(WindowModule, AWindowLoadsItFromBesideTheGameOrOneFolderUp) {
    TempDir dir(fs::path(VANTREL_BINARY).parent_path());
    ASSERT_FALSE(dir.path.empty());
    // The game in dir/bin, the module in dir: the tools' and tests' layout in the build tree.
    const fs::path game = dir.path / "bin" / "vantrel";
    placeGame(game);
    fs::copy_file(VANTREL_WINDOW_MODULE, dir.path / "libvantrel_window.so");
    TempDir data(fs::temp_directory_path());
    Ran r = runLogged(q(game.string()) + " --frames 2 --data-dir " + q(data.path.string()),
                      "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string window = joined(windowLibraries(r.libraries));
    EXPECT_NE(window.find("libvantrel_window.so"), std::string::npos) << window;
    EXPECT_NE(window.find("libSDL2"), std::string::npos) << window;
}

TEST(WindowModule, MissingOrBrokenIsOneLineAndStatusTwo) {
    TempDir dir(fs::path(VANTREL_BINARY).parent_path());
    ASSERT_FALSE(dir.path.empty());
    const fs::path game = dir.path / "bin" / "vantrel";
    placeGame(game);
    const fs::path module = dir.path / "bin" / "libvantrel_window.so";
    struct Case {
        const char* what;
        std::function<void()> make;  // puts (or leaves out) the module beside the game
        const char* says;
    };
    const Case cases[] = {
        {"missing", [] {}, "the window module libvantrel_window.so is not next to the game"},
        {"not a library", [&] { std::ofstream(module) << "not a shared object\n"; }, "cannot load the window module"},
        {"empty", [&] { std::ofstream{module}; }, "cannot load the window module"},
        {"a library without the entry point", [&] { fs::copy_file(VANTREL_TEST_PLAIN_LIBRARY, module); },
         "has no entry point vantrel_window_module"},
        {"from another build", [&] { fs::copy_file(VANTREL_TEST_OLD_WINDOW_MODULE, module); }, "is from another build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(module, ec);
        c.make();
        TempDir data(fs::temp_directory_path());
        const std::string args = " --data-dir " + q(data.path.string());
        Ran r = runLogged(q(game.string()) + " --frames 2" + args, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.rfind("vantrel: no window: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // Headless needs no module, whatever lies there.
        Ran h = runLogged(q(game.string()) + " --headless --frames 2" + args);
        EXPECT_EQ(h.status, 0) << h.output;
    }
}

}  // namespace
