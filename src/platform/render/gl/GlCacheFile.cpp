/*
 * Stores a payload on disk behind a fixed header and gives it back only when kind, layout, key,
 * length and checksum all match. A caller builds a Key from the parts that determine the data,
 * gets the file name from pathFor, tries read, and after Missing or Bad can make the data again
 * and hand it to write. write and read must agree on the order of the header fields, since these
 * are raw bytes without names.
 */
#include "platform/render/gl/GlCacheFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/FileRead.h"

namespace vt::glcache {

namespace {

// Stored in each file and compared by read, so raising it after a format change turns older files
// into Bad instead of misreading them.
constexpr std::uint32_t kLayout = 1;
// kind, layout, key, payload length, payload checksum
constexpr std::size_t kHeader = 8 + 4 + 16 + 8 + 8;
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Takes the running hash and returns the new one, so calls chain over several pieces; with n of 0
// it returns h unchanged.
std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

template <class T>
void put(std::string& out, T v) {
    // Bytes go out in the machine's own order, so a file suits only machines of the same byte
    // order.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
T get(const std::string& in, std::size_t& at) {
    T v{};
    // Copied, not cast, because offsets are unaligned: the first key half starts at byte 12. There
    // is no bounds check here; the caller must have made sure the bytes exist.
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

// Makes each leading part in turn: "/a/b" creates "/a", then "/a/b". Starting at 1 skips the empty
// part before a leading slash. An empty dir fails at the stat below.
bool makeDirectories(const std::string& dir, std::string& error) {
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return error = std::strerror(errno), false;
    }
    // EEXIST is also what mkdir reports when a plain file has that name, so the result is checked
    // here.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return error = dir + " is not a directory", false;
    return true;
}

}  // namespace

KeyBuilder& KeyBuilder::add(const std::string& part) {
    const std::uint64_t n = part.size();
    key_.a = fnv1a(fnv1a(key_.a, &n, sizeof n), part.data(), part.size());
    // The second half runs over the bytes in the other order, so the two halves are independent.
    key_.b = fnv1a(key_.b, &n, sizeof n);
    for (std::size_t i = part.size(); i > 0; --i) key_.b = fnv1a(key_.b, &part[i - 1], 1);
    return *this;
}

std::string pathFor(const std::string& dir, const Key& key, const char* suffix) {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx%016llx", static_cast<unsigned long long>(key.a),
                  static_cast<unsigned long long>(key.b));
    return dir + "/" + name + suffix;
}

Read read(const std::string& path, const char (&kind)[8], const Key& key, std::string& payload, std::string& why) {
    std::string data;
    FileReadStatus st = readRegularFile(path, kMaxFileBytes, data, why);
    if (st == FileReadStatus::Missing) return Read::Missing;
    if (st != FileReadStatus::Ok) return Read::Bad;
    // The size check has to come first, as the get calls below read all 44 header bytes unchecked.
    if (data.size() < kHeader || std::memcmp(data.data(), kind, sizeof kind) != 0)
        return why = "is not a cache file of this kind", Read::Bad;
    std::size_t at = sizeof kind;
    const auto layout = get<std::uint32_t>(data, at);
    Key stored;
    stored.a = get<std::uint64_t>(data, at);
    stored.b = get<std::uint64_t>(data, at);
    const auto length = get<std::uint64_t>(data, at);
    const auto sum = get<std::uint64_t>(data, at);
    if (layout != kLayout || !(stored == key)) return why = "belongs to other data", Read::Bad;
    // Length is compared before the checksum runs, so a wrong stored length can't make fnv1a read
    // past the data.
    if (length != data.size() - kHeader || fnv1a(14695981039346656037ull, data.data() + kHeader, length) != sum)
        return why = "is damaged", Read::Bad;
    payload.assign(data, kHeader, std::string::npos);
    return Read::Ok;
}

bool write(const std::string& dir, const std::string& path, const char (&kind)[8], const Key& key,
           const std::string& payload, std::string& error) {
    if (!makeDirectories(dir, error)) return false;
    std::string data;
    data.reserve(kHeader + payload.size());
    data.append(kind, sizeof kind);
    put<std::uint32_t>(data, kLayout);
    put<std::uint64_t>(data, key.a);
    put<std::uint64_t>(data, key.b);
    put<std::uint64_t>(data, payload.size());
    put<std::uint64_t>(data, fnv1a(14695981039346656037ull, payload.data(), payload.size()));
    data += payload;
    // A reader sees the old file or the new one, never half of one. No fsync: a file torn by a
    // crash fails its checksum and is made again.
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    // The process id keeps two processes off the same temporary file. It sits beside the target
    // because rename can't cross filesystems.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return error = std::strerror(errno), false;
    std::size_t done = 0;
    // One call may take only part of the data, so the loop goes on from what was written.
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
    // close can report a late write error, so the old file is replaced only after it succeeds.
    if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Relative values are ignored; they would make the cache move with the working directory.
std::string userDirectory(const std::string& what) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/vantrel/" + what;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/vantrel/" + what;
    return "";
}

}  // namespace vt::glcache
