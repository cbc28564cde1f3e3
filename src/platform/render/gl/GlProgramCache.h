#pragma once
// Linked shader programs kept on disk as driver program binaries (GL 4.1 / GLES 3.0), so a later
// start links each program from its binary instead of compiling GLSL. One file per program under
// the cache directory, named by a hash of both stages' full sources and the GL vendor, renderer
// and version strings: a new driver or a changed shader simply finds no file. A file that is
// short, damaged, from another build or refused by the driver is compiled again and replaced;
// the first such problem of a run is logged (one line), none ever fails the program.
// Private to the GL backend.
#include <cstdint>
#include <string>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlCacheFile.h"

namespace vt {

class Log;

class GlProgramCache {
public:
    // `dir` empty: no cache (every program compiles). Call with the context current.
    GlProgramCache(std::string dir, Log* log);

    // The per-user default: $XDG_CACHE_HOME/vantrel/programs, else ~/.cache/vantrel/programs;
    // empty when neither is known.
    static std::string defaultDirectory();

    // Whether the driver can hand out program binaries at all (and a directory is set).
    bool enabled() const { return enabled_; }
    const std::string& directory() const { return dir_; }

    // A program linked from the cached binary for these sources, or 0 (nothing usable kept).
    GLuint load(const std::string& vertex, const std::string& fragment);
    // Keeps the binary of a freshly linked program (made with prepareForSave). Failures are
    // logged once and otherwise ignored: the cache only saves time.
    void save(GLuint program, const std::string& vertex, const std::string& fragment);
    // Asks the driver to keep the program's binary retrievable; call before linking.
    void prepareForSave(GLuint program) const;

    // What happened this run (tests and the report).
    struct Counts {
        int hits = 0, misses = 0, rejected = 0, saved = 0;
    };
    const Counts& counts() const { return counts_; }
    // The file that holds (or would hold) the program of these sources.
    std::string pathFor(const std::string& vertex, const std::string& fragment) const;

private:
    glcache::Key keyFor(const std::string& vertex, const std::string& fragment) const;
    void note(const std::string& what);

    std::string dir_;
    Log* log_ = nullptr;
    std::string driver_;  // vendor, renderer and version, part of every key
    bool enabled_ = false;
    bool noted_ = false;
    bool writable_ = true;
    Counts counts_;
};

}  // namespace vt
