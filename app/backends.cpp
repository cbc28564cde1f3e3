#include "backends.h"

namespace app {

bool installCommonServices(vt::Engine& engine, const Options& options, std::string& error) {
    (void)engine;
    (void)options;
    (void)error;
    // physics:
    // settings store:
    return true;
}

bool installHeadlessBackends(vt::Engine& engine, const Options& options, std::string& error) {
    if (!installCommonServices(engine, options, error)) return false;
    // input (scripted):
    // renderer (null):
    // audio (null):
    return true;
}

bool installWindowBackends(vt::Engine& engine, const Options& options, std::string& error) {
    if (!installCommonServices(engine, options, error)) return false;
    // input (SDL):
    // renderer (GL window):
    // audio (OpenAL, silent fallback):
    return true;
}

}  // namespace app
