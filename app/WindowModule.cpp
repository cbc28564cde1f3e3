/*
 * Gets hold of the table of functions through which the game reaches its window backend. A table
 * linked into the program wins; otherwise the first module file that exists is loaded and its
 * exported entry called. Either way the table passes checked() before a caller sees it. A loaded
 * table is kept for the life of the process, while a failure returns null with its reason and is
 * tried afresh on the next call.
 */
#include "WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

// Defined when the window backend is linked into the program itself.
extern "C" const vt::WindowModule* vantrel_window_module() __attribute__((weak));

namespace app {

namespace {

std::string executableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

const vt::WindowModule* checked(const vt::WindowModule* m, const std::string& what, std::string& error) {
    if (!m) {
        error = what + " hands back no table";
        return nullptr;
    }
    // Compared before any entry is read, since a table of another layout would put those pointers
    // elsewhere. The size catches a changed struct whose version number stayed the same.
    if (m->version != vt::kWindowModuleVersion || m->size != sizeof(vt::WindowModule)) {
        error = what + " is from another build (version " + std::to_string(m->version) + ", this game needs " +
                std::to_string(vt::kWindowModuleVersion) + "); rebuild it";
        return nullptr;
    }
    if (!m->createRenderer || !m->installInput || !m->createAppServices || !m->createAudio) {
        error = what + " lacks an entry";
        return nullptr;
    }
    return m;
}

}  // namespace

std::vector<std::string> windowModuleCandidates() {
    std::string dir = executableDir();
    if (dir.empty()) return {};
    std::filesystem::path d(dir);
    // For a binary in /opt/game/tests this gives /opt/game/tests first, then /opt/game.
    return {(d / kWindowModuleFile).string(), (d.parent_path() / kWindowModuleFile).string()};
}

const vt::WindowModule* loadWindowModule(const std::string& path, std::string& error) {
    // Every symbol bound now: a module that does not fit this binary fails here, not mid-game.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = "cannot load the window module: " + std::string(why ? why : path);
        return nullptr;
    }
    // Never closed: SDL and the GL driver keep threads and exit handlers in it.
    using Entry = const vt::WindowModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "vantrel_window_module"));
    if (!entry) {
        error = "the window module '" + path + "' has no entry point vantrel_window_module";
        return nullptr;
    }
    return checked(entry(), "the window module '" + path + "'", error);
}

const vt::WindowModule* windowModule(std::string& error) {
    // A weak symbol that nothing defines has a null address, so this test tells whether the
    // backend is linked in.
    if (vantrel_window_module) return checked(vantrel_window_module(), "the linked window backend", error);
    static std::mutex mutex;
    static const vt::WindowModule* loaded = nullptr;
    // Held during the load too, so a second thread waits and then gets the finished table.
    std::lock_guard lock(mutex);
    if (loaded) return loaded;
    std::vector<std::string> candidates = windowModuleCandidates();
    for (const std::string& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // The first existing file decides: if it fails to load, its error is returned and the
        // folder above is not tried.
        loaded = loadWindowModule(path, error);
        return loaded;
    }
    error = std::string("the window module ") + kWindowModuleFile + " is not next to the game (looked in " +
            (candidates.empty() ? std::string("nowhere: /proc/self/exe unreadable")
                                : candidates.front() + " and " + candidates.back()) +
            ")";
    return nullptr;
}

}  // namespace app
