/*
 * Starts an engine without a display for command-line tools and keeps any start-up failure as text
 * for ok() to hand out. The settings directory is a member declared before the engine, so it is
 * created first and removed only after the engine is destroyed.
 */
#include "HeadlessWorld.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "backends.h"

namespace tools {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-tool-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string contentRoot(const std::string& contentDir) {
    return contentDir.empty() ? std::string(VANTREL_CONTENT_DIR) : contentDir;
}

HeadlessWorld::HeadlessWorld(const std::string& contentDir) {
    app::Options options;
    options.headless = true;
    options.dataDir = data_.path();
    options.contentDir = contentRoot(contentDir);
    vt::EngineConfig cfg;
    cfg.contentDir = options.contentDir;
    engine_ = std::make_unique<vt::Engine>(cfg);
    if (!engine_->projectError().empty()) {
        error_ = engine_->projectError();
        // Stops before the backends are installed, so the project error is the one ok() reports.
        return;
    }
    app::installHeadlessBackends(*engine_, options, error_);
}

bool HeadlessWorld::ok(std::string& error) const {
    if (error_.empty()) return true;
    error = error_;
    return false;
}

}  // namespace tools
