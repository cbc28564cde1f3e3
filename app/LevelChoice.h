#pragma once
// --level N and --bike B: start the gameplay scene as the menu's level choice would (level N,
// bike B, B + 3 lives). Either option alone takes the other's default (level 1, bike 0); with
// --scene the statics are set but that scene opens. A level without its level file is one clear
// error line (exit status 2).
#include <string>

#include "Options.h"

namespace vt {
class Engine;
}

namespace app {

// Before the start scene loads. False with a one-line error; `scene` becomes "scene2" when the
// options choose a level and name no scene.
bool applyLevelChoice(const Options& options, vt::Engine& engine, std::string& scene, std::string& error);

}  // namespace app
