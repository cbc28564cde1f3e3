#pragma once
// Whole-file reads and crash-safe replacement of small files (POSIX). Used by the settings store.
#include <string>
#include <string_view>

namespace vt::durable {

enum class Read { Ok, Missing, Failed };

// Reads the whole file into `out`. Failed (with *error) for anything but a missing file.
Read readFile(const std::string& path, std::string& out, std::string* error);

// Replaces `path` with `contents` so that a crash at any moment leaves either the old or the new
// file: `path`.tmp is written and fsynced, then renamed over `path`, then the directory is fsynced.
// When `backupPath` is not empty and `path` exists, the old file is first hard-linked as the backup
// (renamed when the file system has no hard links), so the backup is always a complete file.
bool replaceFile(const std::string& path, std::string_view contents, const std::string& backupPath,
                 std::string* error);

// rename() followed by an fsync of the directory of `to`.
bool moveFile(const std::string& from, const std::string& to, std::string* error);

// True when `dir` is a directory in which files can be created.
bool checkWritableDirectory(const std::string& dir, std::string* error);

bool exists(const std::string& path);
std::string directoryOf(const std::string& path);

}  // namespace vt::durable
