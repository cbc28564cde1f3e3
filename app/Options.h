#pragma once
// The game's command line. A bad value is one clear error line and exit status 2.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Replay;

struct Options {
    bool headless = false;
    long long frames = -1;  // stop after N frames; -1 runs until quit
    double fps = 60;        // headless frame rate
    std::string scene;      // name or build index; empty = index 0
    std::string dataDir;    // settings store location; empty = the platform's per-user directory
    std::string contentDir;
    unsigned long long seed = 1;
    std::string logFile;
    std::string reportFile;
    std::string screenshot;
    std::string record;
    std::string replay;
    std::string script;     // scripted input file for headless runs
    std::string ads;        // --ads LIST: how the stand-in ad networks behave (AdSettings.h)
    int watch = -1;  // --watch N: play the stored best ride of level N
    int level = -1;
    int bike = -1;
    bool vsync = true;
    int width = 1280;  // window size in screen points
    int height = 720;
    bool fullscreen = false;
    bool offline = false;  // the network counts as unreachable (social rewards, tests)
    bool practice = false;  // --practice: the level is ridden as practice (gameplay/Practice.h)
    bool help = false;
    // The --replay file once read (by the runner, before the engine exists): read once, used thrice.
    std::shared_ptr<const Replay> loadedReplay;
    // Anything a later layer parses itself: "--name value" pairs not known here.
    std::vector<std::pair<std::string, std::string>> extra;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // one line, when options is empty
};

ParseResult parseOptions(int argc, char** argv);
std::string helpText();

}  // namespace app
