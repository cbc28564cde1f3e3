#pragma once
// Material textures kept on disk with their whole mip chain as the driver made it. On software GL
// glGenerateMipmap compiles shaders the first time a run uses it (tens of ms at the first 3D
// frame); a texture from this cache is uploaded level by level instead, with the very pixels the
// driver made before. The key holds the texture's description (or the image file's path, size
// and modification time), the pattern code's version and the GL driver strings. Missing or bad
// files are made again (one log line per run at most). Desktop GL only (GLES cannot read a
// texture back). Private to the GL backend.
#include <string>

#include "platform/render/Texture.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlCacheFile.h"

namespace vt {

class Log;

class GlTextureCache {
public:
    // `dir` empty: no cache. Call with the context current.
    GlTextureCache(std::string dir, bool gles, Log* log);
    static std::string defaultDirectory();

    bool enabled() const { return enabled_; }
    // Fills `tex` (bound on the active unit) with the kept levels; false when none are kept.
    bool load(const Texture& t, GLuint tex);
    // Keeps the levels of `tex`, just made from a w x h base level by glGenerateMipmap.
    void save(const Texture& t, GLuint tex, int w, int h);

    struct Counts {
        int hits = 0, misses = 0, rejected = 0, saved = 0;
    };
    const Counts& counts() const { return counts_; }
    std::string pathFor(const Texture& t) const;

private:
    glcache::Key keyFor(const Texture& t) const;
    void note(const std::string& what);

    std::string dir_;
    Log* log_ = nullptr;
    std::string driver_;
    bool enabled_ = false;
    bool writable_ = true;
    bool noted_ = false;
    Counts counts_;
};

}  // namespace vt
