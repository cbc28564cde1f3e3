#pragma once
// The one place where backends are chosen. Headless: null renderer, null audio, scripted input,
// fixed frame time; window: SDL/GL/OpenAL. Physics and the settings store are the same in both.
#include <string>

#include "Options.h"
#include "platform/loop/Engine.h"

namespace app {

// False with a one-line error when the game cannot go on (e.g. no usable data directory).
bool installHeadlessBackends(vt::Engine& engine, const Options& options, std::string& error);
bool installWindowBackends(vt::Engine& engine, const Options& options, std::string& error);

// The two stand-in ad networks (content/ads.json, then --ads), after the input and the UI.
bool installAdNetworks(vt::Engine& engine, const Options& options, std::string& error);

// The per-user data directory: --data-dir, else the platform's; empty when there is none.
std::string dataDirectory(const Options& options);

// What both kinds share (physics, settings store, application services).
bool installCommonServices(vt::Engine& engine, const Options& options, std::string& error);

}  // namespace app
