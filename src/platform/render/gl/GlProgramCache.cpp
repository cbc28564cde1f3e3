/*
 * Loads and saves linked programs as driver binaries, one file per pair of sources. The
 * constructor decides once whether the driver supports this; if not, load() returns 0 and save()
 * does nothing, so callers need no check of their own. A caller tries load(), and on 0 compiles,
 * calls prepareForSave() before linking and save() after it. Both directions derive path and key
 * from the same driver string and sources. The GL error queue is drained around the binary calls,
 * as errors there decide the outcome.
 */
#include "platform/render/gl/GlProgramCache.h"

#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace vt {

namespace {

constexpr char kKind[8] = {'V', 'T', 'P', 'R', 'O', 'G', 'B', '1'};
// 16 shifted left by 20 is 16,777,216 bytes (16 MiB); save() skips larger binaries.
constexpr std::size_t kMaxBinaryBytes = 16u << 20;

// Drops pending GL errors; false if there were any. Bounded: a lost context keeps reporting.
bool clearErrors() {
    bool clean = true;
    for (int i = 0; i < 16 && gl::GetError() != GL_NO_ERROR; ++i) clean = false;
    return clean;
}

// GetString may return null, from which a std::string must not be built.
std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
    return s ? s : "";
}

}  // namespace

// Each early return leaves enabled_ false, which turns the cache off. Trailing slashes go first,
// so "/a/b//" becomes "/a/b", while a lone "/" stays.
GlProgramCache::GlProgramCache(std::string dir, Log* log) : dir_(std::move(dir)), log_(log) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    if (dir_.empty() || !gl::GetProgramBinary || !gl::ProgramBinary || !gl::ProgramParameteri) return;
    // GL 3.3 without the extension answers with an error and leaves the count at 0.
    GLint formats = 0;
    gl::GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // An error left pending here would later make load() reject a good binary, since it counts any
    // error it finds.
    clearErrors();
    if (formats <= 0) return;
    // The newlines keep the strings apart, so that text moving from one to the next cannot give
    // the same result.
    driver_ = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" + glString(GL_VERSION) + "\n" +
              glString(GL_SHADING_LANGUAGE_VERSION);
    enabled_ = true;
}

std::string GlProgramCache::defaultDirectory() { return glcache::userDirectory("programs"); }

glcache::Key GlProgramCache::keyFor(const std::string& vertex, const std::string& fragment) const {
    return glcache::KeyBuilder().add(driver_).add(vertex).add(fragment).key();
}

std::string GlProgramCache::pathFor(const std::string& vertex, const std::string& fragment) const {
    return glcache::pathFor(dir_, keyFor(vertex, fragment), ".bin");
}

// Logs the first problem only; noted_ is shared by load() and save().
void GlProgramCache::note(const std::string& what) {
    if (noted_) return;
    noted_ = true;
    if (log_) log_->write("RENDER: shader program cache: " + what);
}

void GlProgramCache::prepareForSave(GLuint program) const {
    if (enabled_) gl::ProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

// Returns a program the caller owns, or 0 to have it compiled. Each call on an enabled cache
// raises exactly one of hits, misses and rejected.
GLuint GlProgramCache::load(const std::string& vertex, const std::string& fragment) {
    if (!enabled_) return 0;
    const std::string path = pathFor(vertex, fragment);
    std::string payload, why;
    switch (glcache::read(path, kKind, keyFor(vertex, fragment), payload, why)) {
        case glcache::Read::Missing:
            ++counts_.misses;
            return 0;
        case glcache::Read::Bad:
            ++counts_.rejected;
            note(path + " " + why + "; compiling the shaders again");
            return 0;
        case glcache::Read::Ok:
            break;
    }
    GLenum format = 0;
    // The payload is the format value followed by the binary, as save() writes it. With a 4-byte
    // GLenum, a payload of 4 bytes or fewer holds no binary.
    if (payload.size() <= sizeof format) {
        ++counts_.rejected;
        note(path + " is damaged; compiling the shaders again");
        return 0;
    }
    std::memcpy(&format, payload.data(), sizeof format);
    GLuint program = gl::CreateProgram();
    gl::ProgramBinary(program, format, payload.data() + sizeof format,
                      static_cast<GLsizei>(payload.size() - sizeof format));
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    // A driver that refuses the binary (another version, another GPU) may also raise an error.
    if (!clearErrors()) ok = 0;
    if (!ok) {
        gl::DeleteProgram(program);
        ++counts_.rejected;
        note(path + " was refused by the driver; compiling the shaders again");
        return 0;
    }
    ++counts_.hits;
    return program;
}

// Expects a program that has linked. A driver that keeps no binary reports length 0, and nothing
// is written.
void GlProgramCache::save(GLuint program, const std::string& vertex, const std::string& fragment) {
    if (!enabled_ || !writable_ || !program) return;
    GLint length = 0;
    gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxBinaryBytes) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    gl::GetProgramBinary(program, length, &got, &format, binary.data());
    // `got` is the size actually written and may be below `length`, so only that many bytes are
    // stored.
    if (!clearErrors() || got <= 0) return;
    std::string payload(reinterpret_cast<const char*>(&format), sizeof format);
    payload.append(binary.data(), static_cast<std::size_t>(got));
    std::string error;
    if (!glcache::write(dir_, pathFor(vertex, fragment), kKind, keyFor(vertex, fragment), payload, error)) {
        note("cannot write to " + dir_ + ": " + error);
        writable_ = false;  // one failed write says enough: the rest would fail alike
        return;
    }
    ++counts_.saved;
}

}  // namespace vt
