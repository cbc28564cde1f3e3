#pragma once
// How the game window is made (command line: --width, --height, --fullscreen, --no-vsync).
#include <string>

namespace vt {

struct WindowOptions {
    std::string title = "Vantrel";
    int width = 1280;  // window size in screen points; the drawable may be larger (high DPI)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // tests and benchmarks that only read pixels back
    bool gles = false;    // ask for OpenGL ES 3.0 only (what phones have; the shaders are written for both)
    // Multisampling: samples, 0 = none, -1 = choose (4 on a GPU, none on software GL, where it
    // doubles the frame time). Falls back to none when the driver refuses.
    int msaa = -1;
    int shadowMapSize = 0;  // pixels per side, 0 = choose (2048 on a GPU, 1024 on software GL)
    // Linked shader programs (driver program binaries) and material textures' mip chains kept
    // between runs: under cacheDir ("programs", "textures"), or with it empty in the per-user
    // cache directory. Off: every start compiles every shader and makes every texture.
    bool gpuCache = true;
    std::string cacheDir;
    // --screenshot: written from the frame drawn when the engine's frame count reaches
    // screenshotFrame (or, with -1, the frame in which a quit was requested).
    std::string screenshotPath;
    long long screenshotFrame = -1;
};

}  // namespace vt
