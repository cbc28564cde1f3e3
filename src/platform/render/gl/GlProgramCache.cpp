#include "platform/render/gl/GlProgramCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace vt {

namespace {

// File layout: magic, layout version, binary format, key (both halves), payload length, payload
// checksum, payload. Numbers little-endian as the machine writes them; a file from a machine of
// the other order fails the magic.
constexpr char kMagic[8] = {'V', 'T', 'P', 'R', 'O', 'G', 'B', '1'};
constexpr std::uint32_t kLayout = 1;
constexpr std::size_t kHeader = sizeof kMagic + 4 + 4 + 8 + 8 + 4 + 8;
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t fnv1a(std::uint64_t h, const std::string& s) {
    // The length first, so "ab"+"c" and "a"+"bc" differ.
    const std::uint64_t n = s.size();
    return fnv1a(fnv1a(h, &n, sizeof n), s.data(), s.size());
}

constexpr std::uint64_t kSeedA = 14695981039346656037ull;
constexpr std::uint64_t kSeedB = 0x9e3779b97f4a7c15ull;

template <class T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
T get(const std::string& in, std::size_t& at) {
    T v{};
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

// Drops pending GL errors; false if there were any. Bounded: a lost context keeps reporting.
bool clearErrors() {
    bool clean = true;
    for (int i = 0; i < 16 && gl::GetError() != GL_NO_ERROR; ++i) clean = false;
    return clean;
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
    return s ? s : "";
}

// Writes the whole file under a temporary name, then renames it into place: a reader sees the old
// file or the new one, never half of one. No fsync: a file torn by a crash fails its checksum.
bool writeAtomically(const std::string& path, const std::string& data, std::string& error) {
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return error = std::strerror(errno), false;
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "short write";
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// mkdir -p for the cache directory (0700: it is the user's own).
bool makeDirectories(const std::string& dir, std::string& error) {
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return error = std::strerror(errno), false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return error = "not a directory", false;
    return true;
}

}  // namespace

GlProgramCache::GlProgramCache(std::string dir, Log* log) : dir_(std::move(dir)), log_(log) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    if (dir_.empty() || !gl::GetProgramBinary || !gl::ProgramBinary || !gl::ProgramParameteri) return;
    // GL 3.3 without the extension answers with an error and leaves the count at 0.
    GLint formats = 0;
    gl::GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    clearErrors();
    if (formats <= 0) return;
    driver_ = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" + glString(GL_VERSION) + "\n" +
              glString(GL_SHADING_LANGUAGE_VERSION);
    enabled_ = true;
}

std::string GlProgramCache::defaultDirectory() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/vantrel/programs";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/vantrel/programs";
    return "";
}

GlProgramCache::Key GlProgramCache::keyFor(const std::string& vertex, const std::string& fragment) const {
    Key k;
    k.a = fnv1a(fnv1a(fnv1a(kSeedA, driver_), vertex), fragment);
    k.b = fnv1a(fnv1a(fnv1a(kSeedB, fragment), vertex), driver_);
    return k;
}

std::string GlProgramCache::pathFor(const std::string& vertex, const std::string& fragment) const {
    Key k = keyFor(vertex, fragment);
    char name[40];
    std::snprintf(name, sizeof name, "%016llx%016llx.bin", static_cast<unsigned long long>(k.a),
                  static_cast<unsigned long long>(k.b));
    return dir_ + "/" + name;
}

void GlProgramCache::note(const std::string& what) {
    if (noted_) return;
    noted_ = true;
    if (log_) log_->write("RENDER: shader program cache: " + what);
}

void GlProgramCache::prepareForSave(GLuint program) const {
    if (enabled_) gl::ProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

GLuint GlProgramCache::load(const std::string& vertex, const std::string& fragment) {
    if (!enabled_) return 0;
    const std::string path = pathFor(vertex, fragment);
    std::string data, error;
    FileReadStatus st = readRegularFile(path, kMaxFileBytes, data, error);
    if (st == FileReadStatus::Missing) {
        ++counts_.misses;
        return 0;
    }
    auto reject = [&](const std::string& why) -> GLuint {
        ++counts_.rejected;
        note("entry " + path + " " + why + "; compiling the shaders again");
        return 0;
    };
    if (st != FileReadStatus::Ok) return reject(error);
    if (data.size() < kHeader || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return reject("is not a program binary of this game");
    std::size_t at = sizeof kMagic;
    const auto layout = get<std::uint32_t>(data, at);
    const auto format = get<std::uint32_t>(data, at);
    Key stored;
    stored.a = get<std::uint64_t>(data, at);
    stored.b = get<std::uint64_t>(data, at);
    const auto length = get<std::uint32_t>(data, at);
    const auto sum = get<std::uint64_t>(data, at);
    const Key want = keyFor(vertex, fragment);
    if (layout != kLayout || stored.a != want.a || stored.b != want.b) return reject("belongs to other shaders");
    if (length != data.size() - kHeader || fnv1a(kSeedA, data.data() + kHeader, length) != sum)
        return reject("is damaged");

    GLuint program = gl::CreateProgram();
    gl::ProgramBinary(program, format, data.data() + kHeader, static_cast<GLsizei>(length));
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    // A driver that refuses the binary (another version, another GPU) may also raise an error.
    if (!clearErrors()) ok = 0;
    if (!ok) {
        gl::DeleteProgram(program);
        return reject("was refused by the driver");
    }
    ++counts_.hits;
    return program;
}

void GlProgramCache::save(GLuint program, const std::string& vertex, const std::string& fragment) {
    if (!enabled_ || !program) return;
    GLint length = 0;
    gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxFileBytes - kHeader) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    gl::GetProgramBinary(program, length, &got, &format, binary.data());
    if (!clearErrors() || got <= 0) return;

    std::string error;
    if (!madeDir_) {
        if (!makeDirectories(dir_, error)) {
            note("cannot use the directory " + dir_ + ": " + error);
            enabled_ = false;
            return;
        }
        madeDir_ = true;
    }
    const Key k = keyFor(vertex, fragment);
    std::string data;
    data.reserve(kHeader + static_cast<std::size_t>(got));
    data.append(kMagic, sizeof kMagic);
    put<std::uint32_t>(data, kLayout);
    put<std::uint32_t>(data, format);
    put<std::uint64_t>(data, k.a);
    put<std::uint64_t>(data, k.b);
    put<std::uint32_t>(data, static_cast<std::uint32_t>(got));
    put<std::uint64_t>(data, fnv1a(kSeedA, binary.data(), static_cast<std::size_t>(got)));
    data.append(binary.data(), static_cast<std::size_t>(got));
    if (!writeAtomically(pathFor(vertex, fragment), data, error)) {
        note("cannot write to " + dir_ + ": " + error);
        return;
    }
    ++counts_.saved;
}

}  // namespace vt
