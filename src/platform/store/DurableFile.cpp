#include "platform/store/DurableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/FileRead.h"

namespace vt::durable {
namespace {

std::string describe(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

bool fail(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = describe(what, path, err);
    return false;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool syncDirectory(const std::string& dir, std::string* error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(error, "cannot open directory", dir, errno);
    // Some file systems cannot sync a directory (EINVAL); their renames are as durable as it gets.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int err = errno;
    ::close(fd);
    return ok || fail(error, "cannot sync directory", dir, err);
}

// A name no other save uses, in this process or another: two games on one data directory (or two
// stores in one process) never write into each other's temporary file.
std::string uniqueTemporary(const std::string& path) {
    static std::atomic<unsigned long long> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

// Makes `backupPath` another name of the current `path`, replacing any older backup.
bool keepBackup(const std::string& path, const std::string& backupPath, std::string* error) {
    const std::string linkTmp = uniqueTemporary(backupPath);
    // link() fails with ENOENT when another game renames a new file over `path` at that very
    // moment (the old file's last name goes while it is linked); the new file is there: again.
    int linked = -1;
    for (int attempt = 0; attempt < 8 && linked != 0; ++attempt) {
        linked = ::link(path.c_str(), linkTmp.c_str());
        if (linked != 0 && errno != ENOENT) break;
    }
    if (linked == 0) {
        if (::rename(linkTmp.c_str(), backupPath.c_str()) == 0) {
            // When the backup already was this very file (another game kept it a moment ago),
            // rename() leaves both names: drop ours.
            ::unlink(linkTmp.c_str());
            return true;
        }
        int err = errno;
        ::unlink(linkTmp.c_str());
        return fail(error, "cannot keep backup", backupPath, err);
    }
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
        // No hard links here: move the old file; until the new one is renamed in, the backup is
        // the only (complete) copy.
        if (::rename(path.c_str(), backupPath.c_str()) == 0) return true;
    }
    return fail(error, "cannot keep backup", backupPath, errno);
}

}  // namespace

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Read readFile(const std::string& path, std::string& out, std::string* error, std::size_t maxBytes) {
    std::string why;
    switch (readRegularFile(path, maxBytes, out, why)) {
        case FileReadStatus::Ok:
            return Read::Ok;
        case FileReadStatus::Missing:
            return Read::Missing;
        case FileReadStatus::Failed:
            break;
    }
    const std::string prefix = "cannot be read: ";
    if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
    if (error) *error = "cannot read '" + path + "': " + why;
    return Read::Failed;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string dir = directoryOf(path);
    const std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        for (const std::string& stem : {base + ".tmp", base + ".bak.tmp"}) {
            if (name.rfind(stem, 0) != 0) continue;
            std::string rest = name.substr(stem.size());
            if (rest.empty()) {
                stale.push_back(name);  // the fixed name of older builds
            } else if (rest[0] == '.') {
                long pid = std::strtol(rest.c_str() + 1, nullptr, 10);
                if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
            }
        }
    }
    ::closedir(d);
    for (const std::string& name : stale) ::unlink((dir + "/" + name).c_str());
}

std::unique_ptr<DirectoryLock> DirectoryLock::acquire(const std::string& dir, std::string* error) {
    if (!checkWritableDirectory(dir, error)) return nullptr;
    const std::string path = dir + "/.vantrel.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail(error, "cannot create the lock file", path, errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (error)
                *error = "data directory '" + dir + "' is in use by another running game (one game per data directory)";
        } else {
            fail(error, "cannot lock", path, err);
        }
        return nullptr;
    }
    return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd, dir));
}

DirectoryLock::~DirectoryLock() { ::close(fd_); }

bool replaceFile(const std::string& path, std::string_view contents, const std::string& backupPath,
                 std::string* error) {
    const std::string tmp = uniqueTemporary(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create", tmp, errno);
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(error, "cannot write", tmp, err);
    }
    if (!backupPath.empty() && exists(path) && !keepBackup(path, backupPath, error)) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return fail(error, "cannot replace", path, err);
    }
    return syncDirectory(directoryOf(path), error);
}

bool moveFile(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(error, "cannot move", from, errno);
    return syncDirectory(directoryOf(to), error);
}

bool checkWritableDirectory(const std::string& dir, std::string* error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            if (error) *error = "data directory '" + dir + "' does not exist";
            return false;
        }
        return fail(error, "cannot reach data directory", dir, errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        if (error) *error = "data directory '" + dir + "' is not a directory";
        return false;
    }
    // Permission bits don't tell the whole story (read-only mounts, root): try it.
    const std::string probe = dir + "/.write-test-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot write in data directory", dir, errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace vt::durable
