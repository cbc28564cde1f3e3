#pragma once
// Whole-file reads and crash-safe replacement of small files (POSIX). Used by the settings store.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vt::durable {

enum class Read { Ok, Missing, Failed };

// Reads the whole file into `out`. Failed (with *error) for anything but a missing file, also for
// a file that is not a regular file (a FIFO would block, a device never end) or one larger than
// `maxBytes`.
Read readFile(const std::string& path, std::string& out, std::string* error, std::size_t maxBytes = 4u << 20);

// Replaces `path` with `contents` so that a crash at any moment leaves either the old or the new
// file: a temporary file of this save alone (`path`.tmp.<pid>.<n>) is written and fsynced, then
// renamed over `path`, then the directory is fsynced.
// When `backupPath` is not empty and `path` exists, the old file is first hard-linked as the backup
// (renamed when the file system has no hard links), so the backup is always a complete file.
bool replaceFile(const std::string& path, std::string_view contents, const std::string& backupPath, std::string* error);

// rename() followed by an fsync of the directory of `to`.
bool moveFile(const std::string& from, const std::string& to, std::string* error);

// True when `dir` is a directory in which files can be created.
bool checkWritableDirectory(const std::string& dir, std::string* error);

bool exists(const std::string& path);

// Removes temporary files that an interrupted save of `path` left, its backup's included
// (`path`.tmp.* and `path`.bak.tmp.*): those of processes that no longer run (and of older
// builds, which used one fixed name). One scan of the directory.
void removeStaleTemporaries(const std::string& path);

// An exclusive hold on a data directory for as long as it lives (a lock file that the system
// releases when the process ends, however it ends), so two running games never write the same
// files. The directory is checked first (checkWritableDirectory): a held lock means a writable
// directory, so the settings store opened under it need not test it again. Null with *error when
// the directory is unusable or another process holds it.
class DirectoryLock {
public:
    static std::unique_ptr<DirectoryLock> acquire(const std::string& dir, std::string* error);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    const std::string& directory() const { return dir_; }

private:
    DirectoryLock(int fd, std::string dir) : fd_(fd), dir_(std::move(dir)) {}
    int fd_;
    std::string dir_;
};
std::string directoryOf(const std::string& path);

}  // namespace vt::durable
