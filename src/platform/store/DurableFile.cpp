#include "platform/store/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Makes `backupPath` another name of the current `path`, replacing any older backup.
bool keepBackup(const std::string& path, const std::string& backupPath, std::string* error) {
    const std::string linkTmp = backupPath + ".tmp";
    ::unlink(linkTmp.c_str());  // left by a crash between link and rename
    if (::link(path.c_str(), linkTmp.c_str()) == 0) {
        if (::rename(linkTmp.c_str(), backupPath.c_str()) == 0) return true;
        int err = errno;
        ::unlink(linkTmp.c_str());
        return fail(error, "cannot keep backup", backupPath, err);
    }
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV ||
        errno == EMLINK) {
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

Read readFile(const std::string& path, std::string& out, std::string* error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Missing;
        fail(error, "cannot open", path, errno);
        return Read::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, "cannot read", path, errno);
            ::close(fd);
            return Read::Failed;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Read::Ok;
}

bool replaceFile(const std::string& path, std::string_view contents, const std::string& backupPath,
                 std::string* error) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
