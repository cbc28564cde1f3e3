/*
 * Finds the folder render assets are read from, looked up afresh on each call: a set override
 * first, then the running engine's config, then the built-in default.
 */
#include "platform/render/ContentDir.h"

#include "platform/loop/Engine.h"

namespace vt {

namespace {
std::string& overrideDir() {
    static std::string dir;
    return dir;
}
}  // namespace

std::string renderContentDir() {
    if (!overrideDir().empty()) return overrideDir();
    if (Engine* e = Engine::current()) return e->config().contentDir;
    return VANTREL_CONTENT_DIR;
}

void setRenderContentDir(std::string dir) { overrideDir() = std::move(dir); }

std::string withJsonExtension(std::string path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "v1.2/box" still gains ".json".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".json";
    return path;
}

}  // namespace vt
