// The scene and template loader on any text: reading, parsing and building the objects (every
// registered component's fields, templates of the real content, references) must end in objects
// or one error line; a failed build leaves nothing behind. A scene that loads is then brought to
// life for a few frames (creation, start, physics steps, per-frame calls) and unloaded, so field
// values that load fine but break a component on its first frames are found too.
#include <cstdint>
#include <string>

#include "backends.h"
#include "fuzz_support.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace {

vt::Engine& engine() {
    static vt::Engine* e = [] {
        vt::EngineConfig cfg;  // the real content/, so templates and meshes resolve
        auto* eng = new vt::Engine(cfg);
        app::Options o;
        o.headless = true;
        o.dataDir = vt::fuzz::scratchDirectory("scene");
        std::string error;
        if (!app::installHeadlessBackends(*eng, o, error)) std::abort();
        return eng;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vt::Engine& e = engine();
    vt::SceneLoader loader(e);
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = loader.parseScene(text, "fuzz.json", error);
    if (!file) {
        if (error.empty()) std::abort();  // a failure must say why
        return 0;
    }
    const std::size_t before = e.world().objectCount();
    auto roots = loader.buildStaged(file->json, "fuzz.json", error);
    if (!roots) {
        if (error.empty()) std::abort();
        if (e.world().objectCount() != before) std::abort();  // a failed build half-applied
        return 0;
    }
    // Alive: the engine's own load path from here on.
    e.world().unloadScene();
    e.world().commitStaged(*roots);
    for (int i = 0; i < 3; ++i) e.frame(1.0f / 60);
    e.world().unloadScene();
    e.frame(1.0f / 60);  // deferred destruction
    return 0;
}
