/*
 * Reads and writes texture levels as files, each found through a key built from the texture and
 * the driver strings. load checks the stored size against the payload before it uploads anything,
 * and a false return leaves the caller to make the texture and hand it to save. Both work only if
 * the constructor enabled the cache, and one failed write stops later saves but not loads.
 */
#include "platform/render/gl/GlTextureCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/ContentDir.h"

namespace vt {

namespace {

constexpr char kKind[8] = {'V', 'T', 'T', 'E', 'X', 'M', 'P', '1'};
constexpr int kMaxSide = 4096;

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
    return s ? s : "";
}

// Halves each side down to 1, so 8x2 gives 8x2, 4x1, 2x1 and 1x1: four levels.
int levelCount(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++n;
    }
    return n;
}

// Four bytes per RGBA8 pixel; a side shifted down to 0 counts as 1, so level 2 of 8x2 is 2x1, or 8
// bytes.
std::size_t levelBytes(int w, int h, int level) {
    return static_cast<std::size_t>(std::max(1, w >> level)) * static_cast<std::size_t>(std::max(1, h >> level)) * 4;
}

}  // namespace

GlTextureCache::GlTextureCache(std::string dir, bool gles, Log* log) : dir_(std::move(dir)), log_(log) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    if (dir_.empty() || gles || !gl::GetTexImage) return;
    // Goes into each key, so files made under another driver or GPU are not matched.
    driver_ = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" + glString(GL_VERSION);
    enabled_ = true;
}

std::string GlTextureCache::defaultDirectory() { return glcache::userDirectory("textures"); }

glcache::Key GlTextureCache::keyFor(const Texture& t) const {
    glcache::KeyBuilder k;
    k.add(driver_).add(Texture::patternsVersion()).add(t.key()).add(t.smooth ? "smooth" : "crisp");
    if (t.pattern == "image") {
        // An edited picture under the same name is another texture.
        struct stat st {};
        // If stat fails, the key rests on the description alone.
        const std::string full = renderContentDir() + "/" + t.file;
        if (::stat(full.c_str(), &st) == 0)
            k.add(std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                  std::to_string(st.st_mtim.tv_nsec));
    }
    return k.key();
}

std::string GlTextureCache::pathFor(const Texture& t) const { return glcache::pathFor(dir_, keyFor(t), ".tex"); }

void GlTextureCache::note(const std::string& what) {
    // Rejected files and failed writes share this flag, so whichever comes first is the one
    // logged.
    if (noted_) return;
    noted_ = true;
    if (log_) log_->write("RENDER: texture cache: " + what);
}

bool GlTextureCache::load(const Texture& t, GLuint tex) {
    if (!enabled_) return false;
    const std::string path = pathFor(t);
    std::string payload, why;
    glcache::Read r = glcache::read(path, kKind, keyFor(t), payload, why);
    if (r == glcache::Read::Missing) {
        ++counts_.misses;
        return false;
    }
    std::int32_t w = 0, h = 0;
    if (r == glcache::Read::Ok) {
        if (payload.size() >= 8) {
            std::memcpy(&w, payload.data(), 4);
            std::memcpy(&h, payload.data() + 4, 4);
        }
        // The header plus all levels: an 8x2 texture needs 8 + 64 + 16 + 8 + 4 = 100 bytes. Sides
        // out of range leave want at 8, which is refused below even when the payload is just a
        // header.
        std::size_t want = 8;
        if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)
            for (int l = 0; l < levelCount(w, h); ++l) want += levelBytes(w, h, l);
        if (want == 8 || payload.size() != want) {
            r = glcache::Read::Bad;
            why = "is damaged";
        }
    }
    if (r != glcache::Read::Ok) {
        ++counts_.rejected;
        note(path + " " + why + "; making the texture again");
        return false;
    }
    gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::size_t at = 8;
    for (int l = 0; l < levelCount(w, h); ++l) {
        gl::TexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, std::max(1, w >> l), std::max(1, h >> l), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, payload.data() + at);
        at += levelBytes(w, h, l);
    }
    ++counts_.hits;
    return true;
}

void GlTextureCache::save(const Texture& t, GLuint tex, int w, int h) {
    if (!enabled_ || !writable_ || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return;
    std::string payload;
    const std::int32_t w32 = w, h32 = h;
    payload.append(reinterpret_cast<const char*>(&w32), 4);
    payload.append(reinterpret_cast<const char*>(&h32), 4);
    // Software GL makes the levels when it flushes; reading them before that reads zeros.
    gl::Finish();
    gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int l = 0; l < levelCount(w, h); ++l) {
        const std::size_t at = payload.size();
        payload.resize(at + levelBytes(w, h, l));
        gl::GetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, payload.data() + at);
    }
    // An error raised here or left over from earlier GL calls means the pixels may be wrong, so
    // nothing is written; later saves are still tried.
    if (gl::GetError() != GL_NO_ERROR) return;
    std::string error;
    if (!glcache::write(dir_, pathFor(t), kKind, keyFor(t), payload, error)) {
        note("cannot write to " + dir_ + ": " + error);
        writable_ = false;
        return;
    }
    ++counts_.saved;
}

}  // namespace vt
