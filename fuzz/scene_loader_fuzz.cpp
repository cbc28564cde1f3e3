// The scene and template loader on any text: reading, parsing and building the objects (every
// registered component's fields, templates of the real content, references) must end in objects
// or one error line; a failed build leaves nothing behind.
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
    e.world().discardStaged(*roots);
    return 0;
}
