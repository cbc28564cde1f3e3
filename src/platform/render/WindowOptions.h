#pragma once
// How the game window is made (command line: --width, --height, --fullscreen, --no-vsync).
#include <string>

namespace vt {

struct WindowOptions {
    std::string title = "Vantrel";
    int width = 1280;   // window size in screen points; the drawable may be larger (high DPI)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // tests and benchmarks that only read pixels back
    int msaa = 4;         // samples, 0 = none (falls back to none when the driver refuses)
    int shadowMapSize = 2048;
};

}  // namespace vt
