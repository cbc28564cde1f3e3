// The start-up worker of WindowRenderer.h, and the record of which GL driver libraries a context
// loaded (GlDriverRecord.h). Loading the driver (Mesa's software rasteriser pulls in all of LLVM)
// is the largest single cost before the first frame; done here, it overlaps the engine's own set-up.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/render/LaunchClock.h"
#include "platform/render/WindowRenderer.h"
#include "platform/render/gl/GlDriverRecord.h"
#include "platform/render/gl/GlProgramCache.h"
#include "platform/ui/Font.h"

namespace vt {

namespace {

// Guards gWorker and gStarted. preload() itself does not take it, so finishWindowPreload() can
// hold it while joining.
std::mutex gMu;
std::thread gWorker;
// Never reset, so a process starts the worker at most once, even after it has been joined.
bool gStarted = false;

// Joins a worker still running when the process ends without having made a window.
struct JoinAtExit {
    // Destroying a thread that is still joinable ends the process with std::terminate. This object
    // is declared after gWorker and so is destroyed before it, which gives the join its chance.
    ~JoinAtExit() { finishWindowPreload(); }
} gJoinAtExit;

// Runs on the worker. The libraries come from the record an earlier run left through
// writeDriverRecord(); with no record the loop does nothing and only the fonts are prepared.
void preload() {
    for (const std::string& lib : readDriverRecord(driverRecordPath()))
        if (trustedDriverLibrary(lib)) ::dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);  // kept for the process
    markLaunch("preload: driver loaded");
    if (auto font = Font::cached(Font::defaultPath())) font->bakeAtlases();
    markLaunch("preload: fonts baked");
}

}  // namespace

void startWindowPreload() {
    std::lock_guard<std::mutex> lock(gMu);
    if (gStarted) return;
    gStarted = true;
    gWorker = std::thread(preload);
}

// May be called more than once, or with no worker started: after a join the thread is no longer
// joinable and the call returns at once.
void finishWindowPreload() {
    std::lock_guard<std::mutex> lock(gMu);
    if (gWorker.joinable()) gWorker.join();
}

// Decides whether preload() may open a recorded path. It must be absolute, have no "/../", and
// name a file with something before "_dri.so" and only letters, digits, '_' and '.'. A name such
// as "swrast_dri.so" fits; "_dri.so" alone or a name with a hyphen does not.
bool trustedDriverLibrary(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find("/../") != std::string::npos) return false;
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string suffix = "_dri.so";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    // Requires owner root, no write permission for group or others, and the expected kind. stat()
    // follows links, so the target is what counts; a failed stat() also means no.
    auto rootOwned = [](const std::string& p, bool dir) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
               (dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    };
    return rootOwned(path, false) && rootOwned(path.substr(0, path.rfind('/')), true);
}

// Swaps the last path component: ".../programs" becomes ".../gl-driver.txt". An empty result means
// no cache directory is known, and both the reader and the writer then do nothing.
std::string driverRecordPath() {
    std::string programs = GlProgramCache::defaultDirectory();  // .../vantrel/programs
    if (programs.empty()) return "";
    return programs.substr(0, programs.rfind('/')) + "/gl-driver.txt";
}

// Lists the driver libraries mapped into this process. A library usually has several mappings,
// hence several lines in the maps file, so repeats are dropped; order of first appearance is kept.
std::vector<std::string> loadedDriverLibraries() {
    std::vector<std::string> out;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string path = line.substr(slash);
        // 7 is the length of "_dri.so"; the size test also keeps the subtraction from wrapping.
        if (path.size() > 7 && path.compare(path.size() - 7, 7, "_dri.so") == 0 &&
            std::find(out.begin(), out.end(), path) == out.end())
            out.push_back(path);
    }
    return out;
}

// A missing file gives an empty list, and reading stops after eight non-empty lines.
std::vector<std::string> readDriverRecord(const std::string& file) {
    std::vector<std::string> out;
    if (file.empty()) return out;
    std::ifstream in(file);
    std::string line;
    while (out.size() < 8 && std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

void writeDriverRecord(const std::string& file, const std::vector<std::string>& libraries) {
    // An unchanged list costs only a read. An empty list with no record yet also compares equal,
    // so no file is made for it.
    if (file.empty() || readDriverRecord(file) == libraries) return;
    std::string dir = file.substr(0, file.rfind('/'));
    ::mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    // Written beside the record and renamed over it, so a reader does not meet a half-written
    // list. The process id keeps two running instances off each other's temporary file, and the
    // inner block closes the stream before the rename.
    const std::string tmp = file + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const std::string& l : libraries) out << l << "\n";
        if (!out) return;
    }
    std::rename(tmp.c_str(), file.c_str());
}

}  // namespace vt
