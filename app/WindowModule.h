#pragma once
// Finds and loads the window module (libvantrel_window.so) the first time a window is asked for.
// It is looked for next to the running binary (/proc/self/exe), then one folder up (the build
// tree keeps the tools and tests in folders under the game's); never through a path from the
// environment or the command line.
#include <string>
#include <vector>

#include "platform/window/WindowModule.h"

namespace app {

inline constexpr const char* kWindowModuleFile = "libvantrel_window.so";

// The module's table; null with a one-line reason (missing, unloadable, wrong build). A program
// that links the window backend itself (the tests that draw) gets its own table, loading nothing.
const vt::WindowModule* windowModule(std::string& error);

// Where the module is looked for, in order.
std::vector<std::string> windowModuleCandidates();

// Loads the module file at `path`; null with the reason. Used by windowModule().
const vt::WindowModule* loadWindowModule(const std::string& path, std::string& error);

}  // namespace app
